// Screenshots of a headless run: PNGs of the frames at chosen moments, drawn offscreen by one
// hidden OpenGL context kept for the whole run.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace patrol {

class OffscreenView;
class Runtime;

struct TimedScreenshot {
  double time = 0;   // seconds of the run (the clock of script waits and --max-seconds)
  std::string file;  // the PNG to write
};

class HeadlessScreenshots {
 public:
  // Messages (each shot written, and anything that fails) go to `log`.
  HeadlessScreenshots(std::vector<TimedScreenshot> shots, std::string contentDir, std::ostream& log,
                      int width = 1280, int height = 720);
  ~HeadlessScreenshots();
  HeadlessScreenshots(const HeadlessScreenshots&) = delete;
  HeadlessScreenshots& operator=(const HeadlessScreenshots&) = delete;

  // Opens the offscreen view; false, with the reason logged, if none can be had. Open it before
  // the run, so a run that cannot take its shots fails at once rather than at the first shot.
  bool open();
  // Shots of the world alone, without the UI and ads; set before `open`.
  void setWorldOnly(bool on) { worldOnly_ = on; }
  // For HeadlessHooks::draw: writes the frame as each shot whose time has come (the first frame
  // that ends at or after it). False, with the reason logged, if one cannot be made.
  bool draw(const Runtime& runtime, double runTime);
  // After the run: logs each shot whose time never came; false if there was one.
  bool allTaken() const;

 private:
  std::vector<TimedScreenshot> shots_;  // by time
  std::size_t next_ = 0;
  std::string contentDir_;
  std::ostream& log_;
  int width_, height_;
  double lastTime_ = 0;
  std::unique_ptr<OffscreenView> view_;
  bool worldOnly_ = false;
};

}  // namespace patrol
