// One run at a time writes a data folder: a lock taken at start and held until the run ends.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace patrol {

// An advisory lock on a file in the data folder ("patrolshift.lock"), released by the system
// when the process ends however it ends, so a crash never leaves the folder locked. Where the
// platform has no such lock (a browser's storage), every run holds it.
class DataFolderLock {
 public:
  enum class State {
    Held,         // this run may write the folder
    Busy,         // another run holds it
    Unavailable,  // the lock file cannot be made (the folder cannot be written either)
  };

  // Takes the lock, waiting up to `wait` for another run to let it go.
  static DataFolderLock acquire(const std::filesystem::path& folder,
                                std::chrono::milliseconds wait);

  DataFolderLock() = default;
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  // What stands in the way, for one line on standard error; empty when held.
  const std::string& why() const { return why_; }

 private:
  void release();

  State state_ = State::Unavailable;
  std::string why_;
  int fd_ = -1;
};

}  // namespace patrol
