// Doubles to and from text, as std::to_chars and std::from_chars do them (shortest text that
// reads back to the same double; no locale, no leading space or '+'), and a float's bits. Standard
// libraries without the floating-point overloads (libc++ 13, the web build's) get the portable
// versions.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>

namespace patrol {

std::to_chars_result doubleToChars(char* first, char* last, double value);
std::from_chars_result doubleFromChars(const char* first, const char* last, double& value);

// A float's bits, for telling values apart exactly (-0 from 0, one NaN from another). The web
// build's standard library has no std::bit_cast.
inline std::uint32_t floatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

namespace detail {
// The portable versions, built everywhere so both can be checked against each other.
std::to_chars_result portableDoubleToChars(char* first, char* last, double value);
std::from_chars_result portableDoubleFromChars(const char* first, const char* last, double& value);
}  // namespace detail

}  // namespace patrol
