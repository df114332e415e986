/*
 * Checks the portable double writer and reader against std::to_chars and std::from_chars. Fixed
 * cases cover close choices, extreme values and malformed input, while random values cover a wide
 * range of magnitudes. The last test joins the two halves by writing doubles with portableText()
 * and reading them back to exactly the same value.
 */
#include "platform/core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace patrol {
namespace {

std::string portableText(double v) {
  char buf[64];
  auto res = detail::portableDoubleToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(res.ec, std::errc());
  // The result runs up to res.ptr, so the string is built from that range and needs no terminator
  // in the buffer.
  return std::string(buf, res.ptr);
}

std::string standardText(double v) {
  // The shortest text of a double has at most 24 characters, as in "-1.7976931348623157e+308", so
  // 64 leaves ample room.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// The portable writer gives the standard library's text: the shortest that reads back, fixed or
// scientific whichever is shorter (fixed on a tie), in cases where the choice is close.
TEST(Numbers, ThePortableWriterMatchesTheStandardOne) {
  // For example, 100000 takes six characters in fixed form and five as "1e+05", so scientific
  // wins; 0.001 and "1e-03" both take five, so fixed wins the tie.
  const double cases[] = {0.0,
                          -0.0,
                          1.0,
                          -1.5,
                          0.1,
                          1.0 / 3,
                          100000.0,
                          1e5,
                          123456.0,
                          1e16,
                          1e21,
                          1e22,
                          0.0001,
                          0.001,
                          1e-5,
                          1.5e-7,
                          12.5e-4,
                          2.0 / 3e9,
                          6.02e23,
                          5e-324,
                          1e308,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          9007199254740993.0,
                          0.30000000000000004,
                          1234.5678,
                          60.0,
                          1.0 / 60};
  for (double v : cases)
    EXPECT_EQ(portableText(v), standardText(v)) << v;
  std::mt19937_64 random(19);
  for (int i = 0; i < 20000; ++i) {
    // Scaling by a power of two from -80 to 80 spreads the values over many magnitudes, which a
    // plain draw between -1 and 1 would seldom reach.
    double v = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                          std::uniform_int_distribution<int>(-80, 80)(random));
    ASSERT_EQ(portableText(v), standardText(v)) << v;
  }
  EXPECT_EQ(portableText(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(portableText(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(Numbers, ThePortableWriterReportsAShortBuffer) {
  char buf[4];
  // Even the shorter form, "1234.5", needs six characters and the buffer holds four.
  auto res = detail::portableDoubleToChars(buf, buf + sizeof buf, 1234.5);
  EXPECT_EQ(res.ec, std::errc::value_too_large);
}

// The reader takes what from_chars takes, stops where it stops, and refuses what it refuses.
TEST(Numbers, ThePortableReaderAcceptsWhatTheStandardOneDoes) {
  struct Case {
    const char* text;
    bool ok;
    double value;
    std::size_t used;
  };
  // In "1e" the exponent has no digits, so reading stops after the 1; "0x10" gives 0 and stops at
  // the x. "1e999" has a valid form but overflows, so it fails after all five characters.
  const Case cases[] = {{"1.5", true, 1.5, 3}, {"-2e3", true, -2000, 4}, {".25", true, 0.25, 3},
                        {"7x", true, 7, 1},    {"1e", true, 1, 1},       {"+1", false, 0, 0},
                        {" 1", false, 0, 0},   {"", false, 0, 0},        {"-", false, 0, 0},
                        {"0x10", true, 0, 1},  {"abc", false, 0, 0},     {"1e999", false, 0, 5}};
  for (const Case& c : cases) {
    std::string text = c.text;
    double portable = 0, standard = 0;
    auto a = detail::portableDoubleFromChars(text.data(), text.data() + text.size(), portable);
    auto b = std::from_chars(text.data(), text.data() + text.size(), standard);
    EXPECT_EQ(a.ec == std::errc(), c.ok) << text;
    EXPECT_EQ(a.ec == std::errc(), b.ec == std::errc()) << text;
    // The stopping point must match on failure too: at the start for text that is no number, past
    // the digits for one out of range.
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    // A refused text yields no number, so values are compared only on success.
    if (c.ok) {
      EXPECT_EQ(portable, c.value) << text;
      EXPECT_EQ(portable, standard) << text;
    }
  }
  // Every written double reads back to itself.
  std::mt19937_64 random(7);
  for (int i = 0; i < 2000; ++i) {
    // The exponent cycles from -100 to 99, so 2000 rounds use each one ten times; i = 250 gives
    // -50.
    double v = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), i % 200 - 100);
    std::string text = portableText(v);
    double back = 0;
    detail::portableDoubleFromChars(text.data(), text.data() + text.size(), back);
    // Equality is exact, with no tolerance, because the shortest text must still identify one
    // double.
    ASSERT_EQ(back, v) << text;
  }
}

}  // namespace
}  // namespace patrol
