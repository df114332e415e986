/*
 * Guards a data folder with a flock on a file inside it, tried without blocking until a deadline
 * passes. acquire begins with an Unavailable lock and turns it into Held or Busy at the end of the
 * matching path, so an early return is a refusal with its reason in why_. The open descriptor is
 * what holds the lock, so moves hand it over and release closes it. The browser build touches no
 * file and reports the lock as held.
 */
#include "platform/app/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace patrol {

namespace fs = std::filesystem;

// The source is left with -1, so its destructor closes nothing and the lock survives the move.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : state_(other.state_), why_(std::move(other.why_)), fd_(std::exchange(other.fd_, -1)) {
  other.state_ = State::Unavailable;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    // Lets go of this object's own lock first, or its descriptor would leak when fd_ is
    // overwritten.
    release();
    state_ = std::exchange(other.state_, State::Unavailable);
    why_ = std::move(other.why_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  release();
}

#if defined(__EMSCRIPTEN__)

// A browser's tabs share no lock a page can hold for its lifetime: each run holds its own.
DataFolderLock DataFolderLock::acquire(const fs::path&, std::chrono::milliseconds) {
  DataFolderLock lock;
  lock.state_ = State::Held;
  return lock;
}

void DataFolderLock::release() {}

#else

namespace {

// The process id the holder wrote into the lock file, or empty.
std::string holderOf(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string text(buf, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  // Anything but digits gives an empty result, and the message then leaves the process out.
  for (char c : text)
    if (c < '0' || c > '9') return {};
  return text;
}

}  // namespace

DataFolderLock DataFolderLock::acquire(const fs::path& folder, std::chrono::milliseconds wait) {
  DataFolderLock lock;
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::path file = folder / "patrolshift.lock";
  if (ec) {
    lock.why_ = "cannot create " + folder.string() + ": " + ec.message();
    return lock;
  }
  lock.fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock.fd_ < 0) {
    lock.why_ = "cannot open " + file.string() + ": " + std::strerror(errno);
    return lock;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // The deadline is looked at after a failed try, so a wait of 0 still tries once.
    if (::flock(lock.fd_, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      lock.why_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
      lock.release();
      return lock;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      std::string pid = holderOf(lock.fd_);
      lock.state_ = State::Busy;
      lock.why_ = "another Patrol Shift" +
                  (pid.empty() ? std::string() : " (process " + pid + ")") +
                  " is using the data folder " + folder.string();
      lock.release();
      return lock;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Who holds it, for the message a second run prints; the lock itself is the flock.
  std::string pid = std::to_string(::getpid()) + "\n";
  // Without the truncation a shorter id would leave old bytes behind: "812" and a newline over
  // "40213" keeps the 3.
  if (::ftruncate(lock.fd_, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(lock.fd_, pid.data(), pid.size(), 0);
  }
  lock.state_ = State::Held;
  return lock;
}

void DataFolderLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the flock
  fd_ = -1;
}

#endif

}  // namespace patrol
