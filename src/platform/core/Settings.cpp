/*
 * Sets the rule for settings keys and implements the store that lives in memory. Writes check the
 * key first; reads do not, since a key that breaks the rule is simply not found.
 */
#include "platform/core/Settings.h"

namespace patrol {

namespace {
bool keyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}
}  // namespace

std::optional<std::string> SettingsStore::validateKey(std::string_view key) {
  if (key.empty()) return std::string("a settings key cannot be empty");
  // Length is tested before content, so an overlong key is quoted by its first 32 characters and
  // not in full.
  if (key.size() > 128)
    return "settings key \"" + std::string(key.substr(0, 32)) +
           "...\" is longer than 128 characters";
  for (char c : key)
    if (!keyChar(c))
      return "settings key \"" + std::string(key) +
             "\" may hold only letters, digits, '_', '-' and '.'";
  return std::nullopt;
}

// ---- MemorySettings -----------------------------------------------------------------------

int MemorySettings::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

SettingsWrite MemorySettings::setInt(std::string_view key, int value) {
  if (auto why = validateKey(key)) return {false, *why};
  values_.insert_or_assign(std::string(key), value);
  return {};
}

// Tells a stored 0 from a key never written, which getInt cannot.
bool MemorySettings::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

}  // namespace patrol
