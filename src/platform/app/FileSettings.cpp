/*
 * Keeps integer settings in memory and writes the whole set to a text file on each change.
 * Construction loads the file once; after that reads come from values_, and setInt builds a
 * changed copy, saves it through writeThrough and then adopts it. parse and serialize must agree
 * on the format, because a file that parse refuses is moved aside and the run starts from
 * defaults. persistent_ remembers whether saving works, so that a lasting failure is reported once
 * and not on every change. A read-only store takes changes in memory and leaves the disk alone.
 */
#include "platform/app/FileSettings.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

namespace patrol {

namespace {
constexpr std::string_view kHeader = "# patrolshift settings 1";

std::string errnoText() {
  return std::strerror(errno);
}

// write may take only part of the data: if 600 of 1000 bytes go out, the loop comes round with the
// other 400. An interrupted call wrote nothing and is repeated.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// UTC, so the names do not shift with the time zone or daylight saving.
std::string stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}
}  // namespace

// ---- FileSettings -------------------------------------------------------------------------

FileSettings::FileSettings(std::filesystem::path folder, std::string fileName,
                           SettingsAccess access)
    : folder_(std::move(folder)), file_(folder_ / fileName), access_(access) {
  // A read-only store never writes: the run that holds the folder does.
  if (readOnly()) persistent_ = false;
  load();
}

// A missing key reads as 0; hasKey tells it from a stored 0.
int FileSettings::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool FileSettings::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

SettingsWrite FileSettings::setInt(std::string_view key, int value) {
  if (auto why = validateKey(key)) return {false, *why};
  auto next = values_;
  next.insert_or_assign(std::string(key), value);
  if (readOnly()) {
    values_ = std::move(next);
    return {};
  }
  std::string why;
  // Messages mark changes of state only. If two saves fail and a third works, the first failure
  // and the recovery are reported and the second failure is silent.
  if (writeThrough(next, &why)) {
    if (!persistent_) report("patrolshift: settings are being saved again to " + file_.string());
    persistent_ = true;
  } else if (persistent_) {
    persistent_ = false;
    report("patrolshift: cannot save settings to " + file_.string() + " (" + why +
           "); progress is kept for this run only");
  }
  // The value is adopted even when the save failed, and the caller gets the same result either
  // way. The next save that works writes the whole map, including what was missed.
  values_ = std::move(next);
  return {};
}

// All or nothing: one bad line refuses the whole file, with the reason in `why` when the caller
// passed one.
std::optional<std::map<std::string, int, std::less<>>> FileSettings::parse(std::string_view text,
                                                                           std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<std::map<std::string, int, std::less<>>> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  std::map<std::string, int, std::less<>> values;
  std::size_t lineNo = 0;
  bool sawHeader = false;
  while (!text.empty()) {
    auto nl = text.find('\n');
    // Catches a file that was cut short. "key=120" cut to "key=12" would otherwise pass as a valid
    // but wrong number.
    if (nl == std::string_view::npos) return fail("the file ends in the middle of a line");
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    ++lineNo;
    if (lineNo == 1) {
      if (line != kHeader) return fail("line 1 is not the settings header");
      sawHeader = true;
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string_view::npos)
      return fail("line " + std::to_string(lineNo) + " is not key=value");
    std::string_view key = line.substr(0, eq);
    std::string_view num = line.substr(eq + 1);
    if (validateKey(key)) return fail("line " + std::to_string(lineNo) + " has a malformed key");
    int v = 0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    // from_chars stops at the first character it cannot use and still reports success, so "12a" is
    // caught by the end pointer. A number too large for an int is caught by the error code.
    if (num.empty() || res.ec != std::errc() || res.ptr != num.data() + num.size())
      return fail("line " + std::to_string(lineNo) + " has a value that is not a whole number");
    if (!values.emplace(std::string(key), v).second)
      return fail("key \"" + std::string(key) + "\" appears twice");
  }
  if (!sawHeader) return fail("the file is empty");
  return values;
}

// The map is ordered, so equal settings give identical bytes. The last line needs its newline too,
// or parse would refuse the file.
std::string FileSettings::serialize(const std::map<std::string, int, std::less<>>& values) {
  std::string out(kHeader);
  out += '\n';
  for (auto& [k, v] : values) {
    out += k;
    out += '=';
    out += std::to_string(v);
    out += '\n';
  }
  return out;
}

void FileSettings::load() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Temporary files next to the settings file are left alone: one may be another process's
  // write in progress, and a rename of it is how that process replaces the file.
  fs::file_status status = fs::status(file_, ec);
  // Tested before ec, which may also be set for a missing file. No file is the normal first run
  // and is not reported.
  if (status.type() == fs::file_type::not_found) return;
  std::string why;
  std::optional<std::map<std::string, int, std::less<>>> parsed;
  if (ec) {
    why = ec.message();
  } else if (!fs::is_regular_file(status)) {
    // Nothing to move aside or replace: a folder (or a device) where the file belongs stays as
    // it is, and writes cannot land there.
    persistent_ = false;
    report("patrolshift: the settings path " + file_.string() + " is " +
           (fs::is_directory(status) ? "a folder" : "not a regular file") +
           "; starting from defaults and keeping progress for this run only (move it away to "
           "save again)");
    return;
  } else if (std::ifstream in(file_, std::ios::binary); !in) {
    why = errnoText();
  } else {
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
      why = "read error";
    else
      parsed = parse(ss.str(), &why);
  }
  if (parsed) {
    values_ = std::move(*parsed);
    return;
  }
  // Another run may be using the file, so a read-only store must not rename it.
  if (readOnly()) {
    report("patrolshift: settings file " + file_.string() + " is unreadable (" + why +
           "); starting from defaults (the run that holds the folder deals with the file)");
    return;
  }
  fs::path aside = file_.string() + ".corrupt-" + stamp();
  // A rename would replace an earlier file of the same name, so a second one within the same
  // second gets "-1", the next "-2".
  for (int n = 1; fs::exists(aside, ec); ++n)
    aside = file_.string() + ".corrupt-" + stamp() + "-" + std::to_string(n);
  fs::rename(file_, aside, ec);
  if (ec) {
    report("patrolshift: settings file " + file_.string() + " is unreadable (" + why +
           ") and could not be moved aside (" + ec.message() + "); starting from defaults");
  } else {
    report("patrolshift: settings file " + file_.string() + " is unreadable (" + why +
           "); kept as " + aside.string() + "; starting from defaults");
  }
}

// Replaces the file in one step: the data goes to a temporary file in the same folder, is flushed,
// and is renamed over the old one. A failure before the rename leaves the old settings as they
// were.
bool FileSettings::writeThrough(const std::map<std::string, int, std::less<>>& values,
                                std::string* why) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    // The real cause (a read-only disk, no permission), not the missing folder it leads to.
    *why = "cannot create " + folder_.string() + ": " + ec.message();
    return false;
  }
  // A name no other write uses, this process's or another's: two writers never share a file.
  std::string tmp = file_.string() + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    *why = errnoText();
    return false;
  }
  std::string data = serialize(values);
  // The flush comes before the rename, or a power cut could leave the new name pointing at data
  // that never reached the disk.
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  if (!ok) *why = errnoText();
  // close can report a late write error. It runs even after a failure, but the first reason is the
  // one kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    *why = errnoText();
  }
  if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) {
    ok = false;
    *why = errnoText();
  }
  if (!ok) {
    ::unlink(tmp.c_str());  // ours: nobody else knows its name
    return false;
  }
  // Flushing the folder makes the rename itself last through a power cut. It is best effort: the
  // new file is already in place, so a failure here does not fail the save.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Each line goes both to messages_, where it is kept, and to standard error at once.
void FileSettings::report(const std::string& line) {
  messages_ += line;
  messages_ += '\n';
  std::cerr << line << '\n';
}

}  // namespace patrol
