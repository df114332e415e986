// The sound mixer: plays the scene's audio sources through SDL audio, or keeps their time silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace patrol {

class AudioSource;
class Runtime;
class WavWriter;

// A decoded sound: mono float samples at the mixer's rate.
struct SoundClip {
  std::vector<float> samples;
  double seconds() const;
};

// Built-in sounds, so content needs no recorded files (see Synth.h for the names). Nothing
// (empty) for any other name.
SoundClip synthesizeClip(std::string_view name);

// Where the sound is heard from: the camera that is the view.
struct Listener {
  Vec3 position;
  Vec3 right{1, 0, 0};
  const void* identity = nullptr;  // a new listener (a cut) has no speed in its first frame
};

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;  // interleaved left, right
  static constexpr float kSpeedOfSound = 343;
  // Settings keys (0..100 percent; absent means 100) on top of the master volume.
  static constexpr std::string_view kMusicVolumeKey = "MusicVolume";
  static constexpr std::string_view kEffectsVolumeKey = "EffectsVolume";

  // WAV clips are read from under `contentDir`.
  Mixer(Runtime& runtime, std::string contentDir);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the sound device. False when there is none (or SDL_AUDIODRIVER=dummy): the mixer then
  // only keeps the sources' time, as it does headless. Prints nothing; the caller says it.
  bool openDevice();
  bool deviceOpen() const { return device_ != 0; }

  // Finds the listener each frame; without one (or when it finds none) spatial sources are
  // heard at full loudness from straight ahead.
  void setListener(std::function<bool(Listener&)> find) { findListener_ = std::move(find); }

  // Also mixes each frame's share of samples (its time at the mixer's rate) into `out`: what
  // the device would play, the same on every run. Use it without a device.
  void setRecorder(WavWriter* out) { recorder_ = out; }

  // Once a frame: feeds the device (or the recorder) with what plays now and moves every
  // playing source on by `seconds` of real time (a non-looping source stops at its clip's end).
  void update(double seconds);

  // Mixes the next `frames` stereo frames of what plays now (what the device gets), moving the
  // mixer's own read positions on but not the sources' clocks; speeds are judged over the
  // block's time. Each source: master volume times
  // the music or effects setting times its volume and level, each clamped to 0..1, then its
  // distance and side; the sum clamped to -1..1.
  std::vector<float> mix(std::size_t frames);

  // The clip a source names (cached); nullptr for a name that is neither built in nor a
  // readable WAV file inside the content folder.
  const SoundClip* clip(const std::string& name);
  // Its length, without making the long built-in ones.
  double clipSeconds(const std::string& name);

 private:
  void collect(double seconds);
  void mixInto(std::vector<float>& out);
  // The clip to mix now: while a long built-in one is still being made for the device, nothing
  // (the source waits at its start, silent, for the few frames that takes).
  const SoundClip* clipToMix(const std::string& name);
  void makeInBackground(const std::string& name);

  Runtime& runtime_;
  std::string contentDir_;
  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> clips_;
  std::map<std::string, std::future<std::vector<float>>, std::less<>> making_;
  std::function<bool(Listener&)> findListener_;
  Listener listener_;
  bool hasListener_ = false;
  Vec3 listenerVelocity_;
  WavWriter* recorder_ = nullptr;
  double recordedSeconds_ = 0;
  std::uint64_t recordedFrames_ = 0;
  unsigned device_ = 0;
  bool audioInit_ = false;
};

}  // namespace patrol
