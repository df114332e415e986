// The sound mixer: plays the scene's audio sources through SDL audio, or keeps their time silently.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace patrol {

class AudioSource;
class Runtime;

// A decoded sound: mono float samples at the mixer's rate.
struct SoundClip {
  std::vector<float> samples;
  double seconds() const;
};

// Built-in sounds, so content can make noise before it has files: "tone:<hz>" (one second of a
// sine), "siren", "horn", "click", "engine", "music". Nothing (empty) for any other name.
SoundClip synthesizeClip(std::string_view name);

class Mixer {
 public:
  static constexpr int kRate = 44100;

  // WAV clips are read from under `contentDir`.
  Mixer(Runtime& runtime, std::string contentDir);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the sound device. False when there is none (or SDL_AUDIODRIVER=dummy): the mixer then
  // only keeps the sources' time, as it does headless.
  bool openDevice();
  bool deviceOpen() const { return device_ != 0; }

  // Once a frame: feeds the device with what plays now and moves every playing source on by
  // `seconds` of real time (a non-looping source stops at its clip's end).
  void update(double seconds);

  // Mixes the next `frames` samples of what plays now (what the device gets), moving the mixer's
  // own read positions on but not the sources' clocks. Master volume times source volume, each
  // clamped to 0..1; the sum clamped to -1..1.
  std::vector<float> mix(std::size_t frames);

  // The clip a source names (cached); nullptr for a name that is neither built in nor a
  // readable WAV file inside the content folder.
  const SoundClip* clip(const std::string& name);

 private:
  struct Voice {
    Ref<AudioSource> source;
    unsigned starts = 0;  // the source's start count when its cursor was set
    double cursor = 0;    // next sample to mix
    bool seen = false;
  };
  void collect();
  void mixInto(std::vector<float>& out);

  Runtime& runtime_;
  std::string contentDir_;
  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> clips_;
  std::map<const AudioSource*, Voice> voices_;
  unsigned device_ = 0;
  bool audioInit_ = false;
};

}  // namespace patrol
