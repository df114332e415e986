// The settings store: integers under string keys that outlive the application. The store on
// disk is the app layer's (platform/app/FileSettings.h); the engine sees only this interface.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace patrol {

// The outcome of a write. A rejected write changes nothing, in memory or on disk.
struct SettingsWrite {
  bool ok = true;
  std::string error;  // empty when ok
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The value under `key`; a key never written reads 0.
  virtual int getInt(std::string_view key) const = 0;
  virtual SettingsWrite setInt(std::string_view key, int value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;

  // Keys are 1 to 128 characters of letters, digits, '_', '-' and '.'.
  static std::optional<std::string> validateKey(std::string_view key);
};

class MemorySettings final : public SettingsStore {
 public:
  int getInt(std::string_view key) const override;
  SettingsWrite setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) const override;
  const std::map<std::string, int, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace patrol
