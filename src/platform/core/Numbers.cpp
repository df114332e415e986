/*
 * Converts doubles to short text that reads back to the same value, and parses such text. Where
 * the standard library has the floating-point overloads the public functions forward to them,
 * otherwise to the portable pair in detail. The portable writer finds the shortest digits, lays
 * them out in fixed and scientific form and keeps the shorter; the portable reader filters the
 * start of the input and leaves the rest to strtod.
 */
#include "platform/core/Numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace patrol {

namespace detail {

namespace {

// Writes no terminating null. If the text does not fit, nothing is written and the result points
// at last.
std::to_chars_result put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size())
    return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// The fewest significant digits that read back to `value` (at most 17), and the decimal
// exponent of the first of them.
void shortestDigits(double value, std::string& digits, int& exponent) {
  char buf[40];
  // Precision counts digits after the point, so the loop tries 1 to 17 significant digits; 17 are
  // enough for any double. 0.1 stops at once with "1e-01", giving digits "1" and exponent -1.
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  const char* e = std::strchr(buf, 'e');
  exponent = std::atoi(e + 1);
  digits.clear();
  // Copying digits alone drops the decimal separator, whichever one the locale uses.
  for (const char* p = buf; p < e; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
}

// Digits "15" with exponent -7 give "1.5e-07"; the exponent has at least two digits.
std::string scientific(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) text += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + exp;
}

// A whole number is written out exactly, as printf's %.0f does (the digits past the shortest
// ones are those of the double's exact value).
std::string fixed(double value, const std::string& digits, int exponent) {
  const int n = static_cast<int>(digits.size());
  // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the digits.
  if (exponent < 0)
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  if (exponent + 1 >= n) {
    // Room for the largest double, which has 309 digits before the point.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  // 12.5 has digits "125" and exponent 1, so the point goes after two digits.
  return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<std::size_t>(exponent + 1));
}

}  // namespace

std::to_chars_result portableDoubleToChars(char* first, char* last, double value) {
  if (std::isnan(value)) return put(first, last, std::signbit(value) ? "-nan" : "nan");
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return put(first, last, sign + "inf");
  if (value == 0) return put(first, last, sign + "0");
  std::string digits;
  int exponent = 0;
  shortestDigits(std::fabs(value), digits, exponent);
  std::string a = fixed(std::fabs(value), digits, exponent);
  std::string b = scientific(digits, exponent);
  // A tie goes to the fixed form: 10000 stays as it is, being as long as "1e+04", while 100000
  // becomes "1e+05".
  return put(first, last, sign + (a.size() <= b.size() ? a : b));
}

std::from_chars_result portableDoubleFromChars(const char* first, const char* last, double& value) {
  // strtod reads more than from_chars does: leading space, '+', hexadecimal. Refuse those.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    value = p == first ? 0.0 : -0.0;  // "0x1" is a zero followed by other text
    return {p + 1, std::errc()};
  }
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                     *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  // strtod needs a terminating null, which the caller's range may lack.
  std::string text(first, last);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would be
  // misread.
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  // end points into the copy; its offset is carried over to the caller's buffer.
  const char* stop = first + (end - text.c_str());
  // Returns before the assignment, so value keeps what it held, as it does for invalid input.
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)

std::to_chars_result doubleToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}

std::from_chars_result doubleFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

std::to_chars_result doubleToChars(char* first, char* last, double value) {
  return detail::portableDoubleToChars(first, last, value);
}

std::from_chars_result doubleFromChars(const char* first, const char* last, double& value) {
  return detail::portableDoubleFromChars(first, last, value);
}

#endif

}  // namespace patrol
