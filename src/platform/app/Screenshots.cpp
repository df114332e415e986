/*
 * Sorts the requested shots by time and walks them with one index as the frames of the run end. A
 * draw call with nothing due returns at once; otherwise it captures the frame a single time and
 * writes that image for each shot that has come due. The offscreen view is made by `open`, or by
 * the first draw that needs it, and is then kept. A failure is logged and leaves the index on the
 * failed shot, so `allTaken` counts it among the missing.
 */
#include "platform/app/Screenshots.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "platform/app/Window.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"

namespace patrol {

namespace {

// Frame ends are whole frames over the frame rate; a shot asked for at exactly such a time
// must not miss its frame by a rounding error.
constexpr double kTimeSlack = 1e-9;

}  // namespace

HeadlessScreenshots::HeadlessScreenshots(std::vector<TimedScreenshot> shots, std::string contentDir,
                                         std::ostream& log, int width, int height)
    : shots_(std::move(shots)),
      contentDir_(std::move(contentDir)),
      log_(log),
      width_(width),
      height_(height) {
  // `draw` looks only at the shot under `next_`, so an unsorted list would hold back earlier
  // shots. The stable sort keeps shots with the same time in the order they were given.
  std::stable_sort(
      shots_.begin(), shots_.end(),
      [](const TimedScreenshot& a, const TimedScreenshot& b) { return a.time < b.time; });
}

// Defined here because the header only forward-declares OffscreenView, and unique_ptr needs the
// complete type to delete it.
HeadlessScreenshots::~HeadlessScreenshots() = default;

bool HeadlessScreenshots::open() {
  if (!view_) view_ = std::make_unique<OffscreenView>(contentDir_);
  view_->setWorldOnly(worldOnly_);
  if (view_->ok()) return true;
  log_ << "patrolshift: cannot take screenshots: " << view_->error() << '\n';
  return false;
}

bool HeadlessScreenshots::draw(const Runtime& rt, double runTime) {
  lastTime_ = runTime;
  if (next_ >= shots_.size() || shots_[next_].time > runTime + kTimeSlack) return true;
  if (!view_ && !open()) return false;
  std::vector<std::uint8_t> rgba;
  std::string error;
  if (!view_->capture(rt, width_, height_, rgba, &error)) {
    log_ << "patrolshift: cannot draw the screenshot " << shots_[next_].file << ": " << error
         << '\n';
    return false;
  }
  // Several shots can share one frame: at 60 frames a second, shots at 1.005 s and 1.010 s both
  // get the frame that ends at 1.0167 s.
  for (; next_ < shots_.size() && shots_[next_].time <= runTime + kTimeSlack; ++next_) {
    const std::string& file = shots_[next_].file;
    if (!writePng(file, width_, height_, rgba)) {
      log_ << "patrolshift: cannot write the screenshot " << file << '\n';
      return false;
    }
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.2fs]", rt.time());
    log_ << stamp << " screenshot " << file << '\n';
  }
  return true;
}

bool HeadlessScreenshots::allTaken() const {
  for (std::size_t i = next_; i < shots_.size(); ++i) {
    char when[64];
    std::snprintf(when, sizeof when, "%g s", shots_[i].time);
    char ended[64];
    std::snprintf(ended, sizeof ended, "%.2f s", lastTime_);
    log_ << "patrolshift: no screenshot " << shots_[i].file << ": the run ended at " << ended
         << ", before " << when << '\n';
  }
  return next_ >= shots_.size();
}

}  // namespace patrol
