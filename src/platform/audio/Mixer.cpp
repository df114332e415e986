#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>

#include "platform/audio/AudioSource.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"

namespace patrol {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// How far ahead of the speaker the device queue is kept: long enough to ride out a slow
// frame, short enough that a horn sounds when the key goes down.
constexpr double kQueueAhead = 0.08;

std::size_t samplesFor(double seconds) {
  return static_cast<std::size_t>(seconds * Mixer::kRate);
}

// A short fade at both ends so one-shot sounds start and stop without a click.
void fadeEnds(std::vector<float>& s, double seconds) {
  std::size_t n = std::min(samplesFor(seconds), s.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

SoundClip tone(double hz) {
  SoundClip c;
  c.samples.resize(samplesFor(1.0));
  for (std::size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] = 0.4f * static_cast<float>(std::sin(kTwoPi * hz * i / Mixer::kRate));
  return c;
}

// Two seconds of a wailing siren: the pitch sweeps up and down once, so the loop is seamless.
SoundClip siren() {
  SoundClip c;
  c.samples.resize(samplesFor(2.0));
  double phase = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    double t = static_cast<double>(i) / Mixer::kRate;
    double hz = 950 - 350 * std::cos(kTwoPi * t / 2.0);
    phase += kTwoPi * hz / Mixer::kRate;
    c.samples[i] = static_cast<float>(0.3 * std::sin(phase) + 0.08 * std::sin(3 * phase));
  }
  return c;
}

SoundClip horn() {
  SoundClip c;
  c.samples.resize(samplesFor(0.6));
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    double t = static_cast<double>(i) / Mixer::kRate;
    // Two reedy notes a third apart, like a car's twin horn.
    double a = std::fmod(t * 415, 1.0) * 2 - 1;
    double b = std::fmod(t * 523, 1.0) * 2 - 1;
    c.samples[i] = static_cast<float>(0.18 * (a + b));
  }
  fadeEnds(c.samples, 0.01);
  return c;
}

SoundClip click() {
  SoundClip c;
  c.samples.resize(samplesFor(0.04));
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    double t = static_cast<double>(i) / Mixer::kRate;
    c.samples[i] = static_cast<float>(0.5 * std::exp(-t * 120) * std::sin(kTwoPi * 1800 * t));
  }
  return c;
}

// A second of idling engine: whole-number frequencies, so it loops without a seam.
SoundClip engine() {
  SoundClip c;
  c.samples.resize(samplesFor(1.0));
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    double t = static_cast<double>(i) / Mixer::kRate;
    double saw = std::fmod(t * 46, 1.0) * 2 - 1;
    double throb = 0.75 + 0.25 * std::sin(kTwoPi * 8 * t);
    c.samples[i] = static_cast<float>(0.22 * throb * (saw + 0.5 * std::sin(kTwoPi * 92 * t)));
  }
  return c;
}

// Eight seconds of a light loop: an arpeggio over four chords and a bass line.
SoundClip music() {
  SoundClip c;
  c.samples.assign(samplesFor(8.0), 0.0f);
  const double chords[4][3] = {{261.63, 329.63, 392.00},
                               {220.00, 261.63, 329.63},
                               {174.61, 220.00, 261.63},
                               {196.00, 246.94, 293.66}};
  const double beat = 0.25;  // eighth notes at 120 beats a minute
  for (int bar = 0; bar < 4; ++bar) {
    for (int step = 0; step < 8; ++step) {
      double hz = chords[bar][step % 3] * (step >= 4 ? 2 : 1);
      std::size_t start = samplesFor((bar * 8 + step) * beat);
      std::size_t len = samplesFor(beat);
      for (std::size_t i = 0; i < len && start + i < c.samples.size(); ++i) {
        double t = static_cast<double>(i) / Mixer::kRate;
        double tri = 2 * std::fabs(2 * std::fmod(t * hz, 1.0) - 1) - 1;
        c.samples[start + i] += static_cast<float>(0.16 * std::exp(-t * 9) * tri);
      }
    }
    double bass = chords[bar][0] / 2;
    std::size_t start = samplesFor(bar * 2.0);
    for (std::size_t i = 0; i < samplesFor(2.0) && start + i < c.samples.size(); ++i) {
      double t = static_cast<double>(i) / Mixer::kRate;
      c.samples[start + i] +=
          static_cast<float>(0.12 * std::exp(-t * 1.5) * std::sin(kTwoPi * bass * t));
    }
  }
  return c;
}

// A relative path that stays inside the content folder.
bool safeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::unique_ptr<SoundClip> loadWav(const std::string& file) {
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &data, &length)) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, Mixer::kRate) <
      0) {
    SDL_FreeWAV(data);
    return nullptr;
  }
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) * std::max(1, cvt.len_mult));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
  std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  auto clip = std::make_unique<SoundClip>();
  clip->samples.resize(bytes / sizeof(float));
  std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
  return clip;
}

void forEachSource(const Runtime& runtime, const std::function<void(AudioSource&)>& fn) {
  auto visit = [&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
      if (auto* s = dynamic_cast<AudioSource*>(c.get())) fn(*s);
  };
  if (Scene* scene = runtime.scene()) scene->forEachObject(visit);
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    visit(o);
    for (auto& child : o.children())
      walk(*child);
  };
  for (auto& root : runtime.persistentObjects())
    walk(*root);
}

}  // namespace

double SoundClip::seconds() const {
  return static_cast<double>(samples.size()) / Mixer::kRate;
}

SoundClip synthesizeClip(std::string_view name) {
  if (name.starts_with("tone:")) {
    double hz = 0;
    auto digits = name.substr(5);
    auto [end, err] = doubleFromChars(digits.data(), digits.data() + digits.size(), hz);
    if (err != std::errc() || end != digits.data() + digits.size() || !(hz > 0) || hz > 20000)
      return {};
    return tone(hz);
  }
  if (name == "siren") return siren();
  if (name == "horn") return horn();
  if (name == "click") return click();
  if (name == "engine") return engine();
  if (name == "music") return music();
  return {};
}

Mixer::Mixer(Runtime& runtime, std::string contentDir)
    : runtime_(runtime), contentDir_(std::move(contentDir)) {}

Mixer::~Mixer() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Mixer::openDevice() {
  if (device_) return true;
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && std::string_view(driver) == "dummy") return false;
  if (!audioInit_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioInit_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) return false;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

const SoundClip* Mixer::clip(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    std::unique_ptr<SoundClip> made;
    SoundClip built = synthesizeClip(name);
    if (!built.samples.empty()) {
      made = std::make_unique<SoundClip>(std::move(built));
    } else if (safeRelative(name) && !contentDir_.empty()) {
      // Needs SDL's audio conversion only, which works without the audio subsystem.
      made = loadWav(contentDir_ + "/" + name);
    }
    // A missing clip is remembered too, so a bad name is not looked up (or told) every frame.
    if (!made)
      std::cerr << "patrolshift: no sound \"" << name
                << "\": name a WAV file under the content folder, or one of tone:<hz>, siren, "
                   "horn, click, engine, music\n";
    it = clips_.emplace(name, std::move(made)).first;
  }
  return it->second.get();
}

void Mixer::collect() {
  for (auto& [key, v] : voices_)
    v.seen = false;
  forEachSource(runtime_, [&](AudioSource& s) {
    if (!s.isActiveAndEnabled() || !s.isPlaying()) return;
    Voice& v = voices_[&s];
    // A new voice, or the source was started again: read from its clock.
    if (v.source.get() != &s || v.starts != s.starts()) {
      v = Voice{s.refAs(&s), s.starts(), s.position() * kRate, false};
    }
    v.seen = true;
  });
  std::erase_if(voices_, [](const auto& entry) { return !entry.second.seen; });
}

void Mixer::mixInto(std::vector<float>& out) {
  float master = std::clamp(runtime_.masterVolume(), 0.0f, 1.0f);
  for (auto& [key, v] : voices_) {
    AudioSource* s = v.source.get();
    if (!s) continue;
    const SoundClip* c = clip(s->clip);
    if (!c || c->samples.empty()) continue;
    float gain = master * std::clamp(s->volume, 0.0f, 1.0f);
    std::size_t n = c->samples.size();
    auto pos = static_cast<std::size_t>(std::max(0.0, v.cursor));
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::size_t at = pos + i;
      if (at >= n) {
        if (!s->loop) break;
        at %= n;
      }
      if (gain > 0) out[i] += gain * c->samples[at];
    }
    v.cursor += static_cast<double>(out.size());
    if (s->loop) v.cursor = std::fmod(v.cursor, static_cast<double>(n));
  }
  for (float& x : out)
    x = std::clamp(x, -1.0f, 1.0f);
}

std::vector<float> Mixer::mix(std::size_t frames) {
  collect();
  std::vector<float> out(frames, 0.0f);
  mixInto(out);
  return out;
}

void Mixer::update(double seconds) {
  collect();
  if (device_) {
    auto queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    std::size_t target = samplesFor(kQueueAhead);
    if (queued < target) {
      std::vector<float> out(target - queued, 0.0f);
      mixInto(out);
      SDL_QueueAudio(device_, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
    }
  }
  for (auto& [key, v] : voices_) {
    AudioSource* s = v.source.get();
    if (!s) continue;
    const SoundClip* c = clip(s->clip);
    s->advance(seconds, c ? c->seconds() : 0);
  }
}

}  // namespace patrol
