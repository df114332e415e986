// The settings store on disk: one text file in the data folder, written through on each change.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Settings.h"

namespace patrol {

// Whether a file store may change its file. A run that does not hold the data folder's lock
// (another run does) reads the file and keeps its own changes in memory.
enum class SettingsAccess { ReadWrite, ReadOnly };

// A file store that writes every change through before returning: a temporary file of its own
// (a unique name in the same folder), flushed and synced, renamed over the old file, then the
// folder synced. A crash at any point leaves the old or the new file whole, and two processes
// writing at once each replace the whole file. Loading touches no temporary file: one may be
// another process's write in progress.
//
// A file that cannot be read or parsed is moved aside ("settings.txt.corrupt-<time>"), one line
// saying so goes to standard error, and the store starts empty. A folder that cannot be written
// keeps the store working on its in-memory values, with one message.
class FileSettings final : public SettingsStore {
 public:
  explicit FileSettings(std::filesystem::path folder, std::string fileName = "settings.txt",
                        SettingsAccess access = SettingsAccess::ReadWrite);

  int getInt(std::string_view key) const override;
  SettingsWrite setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) const override;

  const std::filesystem::path& file() const { return file_; }
  // False once a write to disk has failed; the values stay available in memory.
  bool persistent() const { return persistent_; }
  bool readOnly() const { return access_ == SettingsAccess::ReadOnly; }
  // The messages this store printed (also written to standard error).
  const std::string& messages() const { return messages_; }

  // Parses the file format; nullopt (with a reason) if any line is malformed.
  static std::optional<std::map<std::string, int, std::less<>>> parse(std::string_view text,
                                                                      std::string* why = nullptr);
  static std::string serialize(const std::map<std::string, int, std::less<>>& values);

 private:
  void load();
  bool writeThrough(const std::map<std::string, int, std::less<>>& values, std::string* why);
  void report(const std::string& line);

  std::filesystem::path folder_;
  std::filesystem::path file_;
  SettingsAccess access_;
  std::map<std::string, int, std::less<>> values_;
  bool persistent_ = true;
  std::string messages_;
};

}  // namespace patrol
