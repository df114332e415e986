#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Runtime.h"

namespace patrol {

namespace {

// How far ahead of the speaker the device queue is kept: long enough to ride out a slow
// frame, short enough that a horn sounds when the key goes down.
constexpr double kQueueAhead = 0.08;
// A move further than this in one frame is a jump (a reset, a cut), not a speed.
constexpr float kJumpMetres = 40;
// How much of the full left-right swing a source straight to one side gets.
constexpr float kPanWidth = 0.8f;
// Slower than this (metres a second) a source heard only while moving is standing still.
constexpr float kMovingSpeed = 1;
// How long it may stand before it falls silent: physics moves things in steps that need not
// fall in every frame, and a voice should not stutter with them.
constexpr double kStillSeconds = 0.25;

std::size_t samplesFor(double seconds) {
  return static_cast<std::size_t>(seconds * Mixer::kRate);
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

// A volume setting in percent as a factor; absent means full.
float percentSetting(Runtime& rt, std::string_view key) {
  SettingsStore& store = rt.settingsStore();
  if (!store.hasKey(key)) return 1;
  return static_cast<float>(std::clamp(store.getInt(key), 0, 100)) / 100.0f;
}

// The speed of something from where it was a frame ago; none across a jump or a pause.
Vec3 speedOf(Vec3 now, Vec3 before, double seconds) {
  Vec3 moved = now - before;
  if (!(seconds > 0) || moved.length() > kJumpMetres) return {};
  return moved / static_cast<float>(seconds);
}

}  // namespace

double SoundClip::seconds() const {
  return static_cast<double>(samples.size()) / Mixer::kRate;
}

SoundClip synthesizeClip(std::string_view name) {
  return {synthesize(name, Mixer::kRate)};
}

Mixer::Mixer(Runtime& runtime, std::string contentDir)
    : runtime_(runtime), contentDir_(std::move(contentDir)) {}

void Mixer::makeInBackground(const std::string& name) {
#ifdef __EMSCRIPTEN__
  (void)name;  // no threads in the page: made when first heard
#else
  if (clips_.count(name) || making_.count(name)) return;
  making_.emplace(name, std::async(std::launch::async, [name] { return synthesize(name, kRate); }));
#endif
}

const SoundClip* Mixer::clipToMix(const std::string& name) {
  if (auto it = making_.find(name); it != making_.end()) {
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    clips_[name] = std::make_unique<SoundClip>(SoundClip{it->second.get()});
    making_.erase(it);
  } else if (device_ && !recorder_ && !clips_.count(name) && synthesizedSeconds(name) > 0) {
    // The music and the ambience take a good part of a frame or more to make: off the game
    // thread, so a drive or the first menu frame never stalls on them. A recording waits.
    makeInBackground(name);
    return nullptr;
  }
  return clip(name);
}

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
  want.channels = kChannels;
  want.samples = 1024;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) return false;
  SDL_PauseAudioDevice(device_, 0);
  makeInBackground("music");  // the menu plays it first thing
  return true;
}

const SoundClip* Mixer::clip(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto made = making_.find(name); made != making_.end()) {
    clips_[name] = std::make_unique<SoundClip>(SoundClip{made->second.get()});
    making_.erase(made);
  }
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
                << "\": name a WAV file under the content folder, or a built-in sound (see "
                   "docs/screen-and-sound.md)\n";
    it = clips_.emplace(name, std::move(made)).first;
  }
  return it->second.get();
}

void Mixer::collect(double seconds) {
  for (AudioSource* s : runtime_.extension<AudioSources>().items()) {
    AudioSource::Voice& v = s->voice_;
    s->beforeMix(seconds);
    if (!s->isPlaying()) {
      v.live = false;
      continue;
    }
    // A new voice, or the source was started again: read from its clock.
    if (!v.live || v.starts != s->starts()) {
      v.live = true;
      v.starts = s->starts();
      v.cursor = s->position() * kRate;
      v.left = v.right = -1;  // no gains reached yet: the first block starts at its targets
      v.hasPosition = false;
      v.stillFor = 1e9;
    }
    if (s->spatial) {
      Vec3 now = s->transform().position();
      v.velocity = v.hasPosition ? speedOf(now, v.lastPosition, seconds) : Vec3{};
      v.lastPosition = now;
      v.hasPosition = true;
      v.stillFor = v.velocity.length() >= kMovingSpeed ? 0 : v.stillFor + seconds;
    }
  }
  Listener found;
  bool has = findListener_ && findListener_(found);
  if (has && hasListener_ && found.identity == listener_.identity)
    listenerVelocity_ = speedOf(found.position, listener_.position, seconds);
  else
    listenerVelocity_ = {};
  hasListener_ = has;
  if (has) listener_ = found;
}

void Mixer::mixInto(std::vector<float>& out) {
  const std::size_t frames = out.size() / kChannels;
  if (frames == 0) return;
  const float master = std::clamp(runtime_.masterVolume(), 0.0f, 1.0f);
  const float musicVolume = percentSetting(runtime_, kMusicVolumeKey);
  const float effectsVolume = percentSetting(runtime_, kEffectsVolumeKey);
  const float step = 1.0f / static_cast<float>(frames);
  for (AudioSource* s : runtime_.extension<AudioSources>().items()) {
    AudioSource::Voice& v = s->voice_;
    if (!v.live) continue;
    const SoundClip* c = clipToMix(s->clip);
    if (!c || c->samples.empty()) continue;
    const auto n = static_cast<double>(c->samples.size());
    if (!s->loop && v.cursor >= n) continue;

    float gain = master * (s->music ? musicVolume : effectsVolume) *
                 std::clamp(s->volume, 0.0f, 1.0f) * std::clamp(s->level, 0.0f, 1.0f);
    float left = 1, right = 1;
    float rate = std::clamp(s->pitch, 0.1f, 4.0f);
    if (s->whileMoving && (!s->spatial || v.stillFor > kStillSeconds)) gain = 0;
    if (s->spatial && hasListener_ && v.hasPosition) {
      Vec3 toSource = v.lastPosition - listener_.position;
      float d = toSource.length();
      float near = std::max(s->minDistance, 0.1f);
      float far = std::max(s->maxDistance, near * 1.5f);
      // Inverse distance beyond `near`, faded out over the last fifth before `far`.
      gain *= d <= near ? 1.0f : near / d;
      gain *= std::clamp((far - d) / (0.2f * far), 0.0f, 1.0f);
      if (d > 0.01f) {
        Vec3 dir = toSource / d;
        float side = std::clamp(dot(dir, listener_.right), -1.0f, 1.0f) * kPanWidth;
        left = std::min(1.0f, std::sqrt(1 - side));
        right = std::min(1.0f, std::sqrt(1 + side));
        // Doppler: speeds along the line between them, towards each other raising the pitch.
        const float limit = 0.5f * kSpeedOfSound;
        float sourceTowards = std::clamp(dot(v.velocity, -dir), -limit, limit);
        float listenerTowards = std::clamp(dot(listenerVelocity_, dir), -limit, limit);
        rate *= (kSpeedOfSound + listenerTowards) / (kSpeedOfSound - sourceTowards);
      }
    }
    const float targetLeft = gain * left, targetRight = gain * right;
    // Gains and pitch glide across the block from where the last one ended, so they never click.
    float gl = v.left < 0 ? targetLeft : v.left;
    float gr = v.left < 0 ? targetRight : v.right;
    float r = v.left < 0 ? rate : v.rate;
    const float dl = (targetLeft - gl) * step, dr = (targetRight - gr) * step,
                drate = (rate - r) * step;
    v.left = targetLeft;
    v.right = targetRight;
    v.rate = rate;
    if (targetLeft <= 0 && targetRight <= 0 && gl <= 0 && gr <= 0) {
      // Silent: only the read position moves on.
      v.cursor += static_cast<double>(frames) * static_cast<double>(rate);
      if (s->loop) v.cursor = std::fmod(v.cursor, n);
      continue;
    }
    const float* data = c->samples.data();
    const std::size_t last = c->samples.size() - 1;
    double cursor = v.cursor;
    for (std::size_t i = 0; i < frames; ++i) {
      if (cursor >= n) {
        if (!s->loop) break;
        cursor = std::fmod(cursor, n);
      }
      auto at = static_cast<std::size_t>(cursor);
      auto frac = static_cast<float>(cursor - static_cast<double>(at));
      float next = at < last ? data[at + 1] : (s->loop ? data[0] : 0.0f);
      float x = data[at] + (next - data[at]) * frac;
      out[2 * i] += gl * x;
      out[2 * i + 1] += gr * x;
      gl += dl;
      gr += dr;
      r += drate;
      cursor += static_cast<double>(r);
    }
    if (s->loop && cursor >= n) cursor = std::fmod(cursor, n);
    v.cursor = cursor;
  }
  for (float& x : out)
    x = std::clamp(x, -1.0f, 1.0f);
}

std::vector<float> Mixer::mix(std::size_t frames) {
  collect(static_cast<double>(frames) / kRate);
  std::vector<float> out(frames * kChannels, 0.0f);
  mixInto(out);
  return out;
}

void Mixer::update(double seconds) {
  // Nobody hears a run with neither device nor recording: only the sources' clocks move on.
  if (recorder_ || device_) collect(seconds);
  if (recorder_) {
    // Each frame gets the samples of its own stretch of time, so the recording's clock is the
    // run's clock to the sample.
    recordedSeconds_ += seconds;
    auto upTo = static_cast<std::uint64_t>(std::llround(recordedSeconds_ * kRate));
    if (upTo > recordedFrames_) {
      std::vector<float> out((upTo - recordedFrames_) * kChannels, 0.0f);
      mixInto(out);
      recorder_->write(out);
      recordedFrames_ = upTo;
    }
  } else if (device_) {
    auto queued = SDL_GetQueuedAudioSize(device_) / (sizeof(float) * kChannels);
    std::size_t target = samplesFor(kQueueAhead);
    if (queued < target) {
      std::vector<float> out((target - queued) * kChannels, 0.0f);
      mixInto(out);
      SDL_QueueAudio(device_, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
    }
  }
  for (AudioSource* s : runtime_.extension<AudioSources>().items())
    if (s->isPlaying()) s->advance(seconds, clipSeconds(s->clip));
}

double Mixer::clipSeconds(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end())
    return it->second ? it->second->seconds() : 0;
  if (double known = synthesizedSeconds(name); known > 0) return known;
  const SoundClip* c = clip(name);
  return c ? c->seconds() : 0;
}

}  // namespace patrol
