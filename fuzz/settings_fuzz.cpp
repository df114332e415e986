// Any bytes as a settings file: what parses must write back and parse again to the same values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/FileSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = patrol::FileSettings::parse(text);
  if (!parsed) return 0;
  std::string again = patrol::FileSettings::serialize(*parsed);
  auto reparsed = patrol::FileSettings::parse(again);
  if (!reparsed || *reparsed != *parsed) __builtin_trap();
  for (const auto& [key, value] : *parsed)
    if (patrol::SettingsStore::validateKey(key)) __builtin_trap();
  return 0;
}
