#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/audio/AnimalVoices.h"
#include "platform/audio/SynthParts.h"
#include "platform/core/Numbers.h"

namespace patrol {

namespace {

using namespace synth;

constexpr double kMusicSeconds = 96;
constexpr double kAmbienceSeconds = 12;

// Makes a loop of `seconds` from a sound made `fade` seconds longer: its tail is blended into
// its head, so the seam is not heard.
std::vector<float> looped(std::vector<float> s, double seconds, double fade, int rate) {
  std::size_t n = count(seconds, rate), f = count(fade, rate);
  s.resize(n + f, 0.0f);
  for (std::size_t i = 0; i < f; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(f);
    s[i] = s[i] * g + s[n + i] * (1 - g);
  }
  s.resize(n);
  return s;
}

std::vector<float> tone(double hz, int rate) {
  std::vector<float> s(count(1.0, rate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = 0.4f * static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(i) / rate));
  return s;
}

std::vector<float> click(int rate) {
  std::vector<float> s(count(0.04, rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    s[i] = static_cast<float>(0.5 * std::exp(-t * 120) * sine(1800 * t));
  }
  return s;
}

// Reedy notes (band-limited saws) held for `seconds`: a horn.
std::vector<float> horn(std::initializer_list<double> notes, double seconds, int rate) {
  std::vector<float> s(count(seconds, rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate, x = 0;
    for (double hz : notes)
      for (int k = 1; k * hz < 5000; ++k)
        x += sine(k * hz * t) / k;
    s[i] = static_cast<float>(x);
  }
  normalise(s, 0.45f);
  fadeEnds(s, 0.015, rate);
  return s;
}

// A siren whose pitch follows `hzAt(t)` over a loop of `seconds`.
template <class F>
std::vector<float> siren(double seconds, int rate, F hzAt) {
  std::vector<float> s(count(seconds, rate));
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    phase += hzAt(t) / rate;
    s[i] = static_cast<float>(0.3 * sine(phase) + 0.1 * sine(2 * phase) + 0.06 * sine(3 * phase));
  }
  // The phase wanders off by the end; a short blend hides the seam.
  return looped(s, seconds - 0.02, 0.02, rate);
}

// An engine at idle: firing pulses through an exhaust's resonance, with a little roughness
// from cycle to cycle and some intake hiss. Whole-number firing rates repeat every second.
struct EngineVoice {
  int firing;        // pulses a second at idle
  int tone1, tone2;  // the pulse's ringing, as multiples of the firing rate
  double decay;      // how fast each pulse dies, per cycle
  double rough;      // cycle-to-cycle unevenness
  double hiss;       // noise mixed in
  double hissHz;     // where the noise sits
  std::uint64_t seed;
};

std::vector<float> engine(const EngineVoice& e, int rate) {
  Noise noise(e.seed);
  std::vector<double> strength(static_cast<std::size_t>(e.firing));
  for (double& a : strength)
    a = 1 - e.rough * noise.uniform();
  BandPass band(e.hissHz, 1.2, rate);
  std::vector<float> s(count(1.05, rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double cycles = t * e.firing;
    auto cycle = static_cast<long long>(cycles);
    double ph = cycles - static_cast<double>(cycle);
    double env = std::exp(-ph * e.decay) * strength[static_cast<std::size_t>(cycle % e.firing)];
    // Every other firing is a shade weaker, as a four-stroke's uneven beat.
    if (cycle % 2) env *= 0.85;
    double body = 0.6 * sine(e.tone1 * ph) + 0.35 * sine(e.tone2 * ph) + 0.5 * sine(ph);
    double air = band(noise.white()) * e.hiss * (0.4 + env);
    s[i] = static_cast<float>(env * body + air);
  }
  s = looped(s, 1.0, 0.05, rate);
  normalise(s, 0.5f);
  return s;
}

std::vector<float> skid(int rate) {
  Noise noise(7);
  BandPass a(2400, 6, rate), b(3300, 8, rate);
  std::vector<float> s(count(1.1, rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double wobble = 0.75 + 0.25 * sine(7 * t);
    double n = noise.white();
    s[i] = static_cast<float>(wobble * (a(n) + 0.7 * b(n)) +
                              0.15 * sine((1900 + 60 * std::sin(kTwoPi * 5 * t)) * t));
  }
  s = looped(s, 1.0, 0.1, rate);
  normalise(s, 0.4f);
  return s;
}

std::vector<float> impact(int rate) {
  Noise noise(11);
  LowPass body(500, rate), crack(4000, rate);
  std::vector<float> s(count(0.5, rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate, n = noise.white();
    double thud = sine((70 - 30 * t) * t) * std::exp(-t * 14);
    double crunch = body(n) * std::exp(-t * 10) * 2.5 + crack(n) * std::exp(-t * 30) * 0.5;
    // Metal ringing a little after the hit.
    double ring = sine(870 * t) * sine(1230 * t) * std::exp(-t * 9);
    s[i] = static_cast<float>(thud + crunch + 0.2 * ring);
  }
  normalise(s, 0.8f);
  fadeEnds(s, 0.002, rate);
  return s;
}

std::vector<float> explosion(int rate) {
  Noise noise(13);
  LowPass low(180, rate), mid(900, rate), rumble(60, rate);
  std::vector<float> s(count(2.2, rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate, n = noise.white();
    double attack = std::min(1.0, t / 0.004);
    double blast = mid(n) * std::exp(-t * 6) * 1.2 + low(n) * std::exp(-t * 2.2) * 4;
    double roll = rumble(noise.white()) * 6 * std::exp(-t * 1.3);
    // Debris patter in the tail.
    double patter = (noise.uniform() < 0.0015 * std::exp(-t)) ? noise.white() * 0.6 : 0;
    s[i] = static_cast<float>(attack * (blast + roll) + patter);
  }
  normalise(s, 0.9f);
  fadeEnds(s, 0.05, rate);
  return s;
}

// An old telephone's double ring: two bursts, then a pause; three seconds.
std::vector<float> phone(int rate) {
  std::vector<float> s(count(3.0, rate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    bool on = (t < 0.4) || (t >= 0.6 && t < 1.0);
    if (!on) continue;
    double bell = sine(440 * t) + sine(480 * t);
    // The bell's hammer: a 20 Hz warble.
    double hammer = 0.6 + 0.4 * sine(20 * t);
    s[i] = static_cast<float>(0.22 * bell * hammer);
  }
  for (double start : {0.0, 0.6}) {
    std::size_t a = count(start, rate), n = count(0.005, rate), len = count(0.4, rate);
    for (std::size_t i = 0; i < n; ++i) {
      float g = static_cast<float>(i) / static_cast<float>(n);
      s[a + i] *= g;
      s[a + len - 1 - i] *= g;
    }
  }
  return s;
}

// A struck bell: a few inharmonic partials that die away.
void bell(std::vector<float>& s, double at, double hz, double gain, double decay, int rate) {
  static constexpr std::array<std::pair<double, double>, 4> kPartials{
      {{1, 1}, {2.76, 0.4}, {5.4, 0.2}, {8.93, 0.08}}};
  std::size_t start = count(at, rate);
  std::size_t end = std::min(s.size(), start + count(6.0 / decay, rate));
  for (std::size_t i = start; i < end; ++i) {
    double t = static_cast<double>(i - start) / rate, x = 0;
    for (auto [ratio, g] : kPartials)
      x += g * sine(hz * ratio * t) * std::exp(-t * decay * ratio);
    s[i] += static_cast<float>(gain * x * std::min(1.0, t / 0.002));
  }
}

// A dog's two sharp barks: a voiced "wuff" whose pitch drops, through a mouth's resonance, with
// breath in it.
std::vector<float> bark(int rate) {
  Noise noise(17);
  std::vector<float> s(count(0.7, rate), 0.0f);
  for (double at : {0.0, 0.3}) {
    BandPass mouth(1100, 1.4, rate), chest(420, 2.0, rate);
    double phase = 0;
    std::size_t from = count(at, rate), len = count(0.22, rate);
    for (std::size_t i = 0; i < len && from + i < s.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      phase += (560 - 1000 * t) / rate;
      double voice = 0;
      for (int k = 1; k <= 10; ++k)
        voice += sine(k * phase) / k;
      double env = std::min(1.0, t / 0.006) * std::exp(-t * 16);
      double x = voice + noise.white() * 0.6;
      s[from + i] += static_cast<float>(env * (mouth(x) * 1.5 + chest(x)));
    }
  }
  normalise(s, 0.7f);
  fadeEnds(s, 0.003, rate);
  return s;
}

// A gate's barrier arm lifted by its motor: two seconds of quiet (the guard's moment; the arm
// starts two seconds after the horn), a geared whirr rising as the arm goes up, and the knock of
// the arm reaching the top, all within the four seconds the entry shot lasts.
std::vector<float> barrier(int rate) {
  Noise noise(19);
  LowPass gears(700, rate), knock(300, rate);
  std::vector<float> s(count(3.98, rate), 0.0f);
  double phase = 0;
  for (std::size_t i = count(2.0, rate); i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate - 2.0;
    if (t < 1.75) {
      phase += (95 + 25 * t) / rate;
      double saw = 2 * (phase - std::floor(phase)) - 1;
      double env = std::min(1.0, t / 0.15) * std::min(1.0, (1.75 - t) / 0.1);
      s[i] += static_cast<float>(env * 0.5 * gears(saw + 0.3 * noise.white()));
    } else {
      double k = t - 1.75;
      s[i] += static_cast<float>(std::exp(-k * 25) * (sine(90 * k) + 1.5 * knock(noise.white())));
    }
  }
  normalise(s, 0.6f);
  fadeEnds(s, 0.01, rate);
  return s;
}

std::vector<float> chime(int rate) {
  std::vector<float> s(count(0.9, rate), 0.0f);
  bell(s, 0.0, 1318.5, 0.3, 5, rate);
  bell(s, 0.09, 1760.0, 0.3, 4, rate);
  fadeEnds(s, 0.01, rate);
  return s;
}

// ---- Ambience ------------------------------------------------------------------------------

// A bird's call: a few quick chirps sweeping about `hz`.
void chirps(std::vector<float>& s, double at, double hz, int n, double gain, Noise& noise,
            int rate) {
  double t0 = at;
  for (int c = 0; c < n; ++c) {
    double len = 0.05 + 0.06 * noise.uniform(), sweep = (noise.uniform() - 0.3) * hz * 0.5;
    std::size_t a = count(t0, rate), m = count(len, rate);
    double phase = 0;
    for (std::size_t i = 0; i < m && a + i < s.size(); ++i) {
      double u = static_cast<double>(i) / static_cast<double>(m);
      phase += kTwoPi * (hz + sweep * u) / rate;
      s[a + i] += static_cast<float>(gain * std::sin(phase) * std::sin(3.14159 * u));
    }
    t0 += len + 0.03 + 0.08 * noise.uniform();
  }
}

// Wind: low noise whose strength drifts.
void wind(std::vector<float>& s, double gain, double hz, std::uint64_t seed, int rate) {
  Noise noise(seed);
  LowPass a(hz, rate), b(hz * 1.7, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double gust = 0.6 + 0.25 * sine(t / 6.0) + 0.15 * sine(t / 2.4 + 1);
    double n = noise.white();
    s[i] += static_cast<float>(gain * gust * (a(n) * 3 + (b(n) - a.y) * 1.5));
  }
}

std::vector<float> ambience(std::string_view which, int rate) {
  const double len = kAmbienceSeconds + 1;
  std::vector<float> s(count(len, rate), 0.0f);
  Noise noise(which.size() * 131 + static_cast<std::uint64_t>(which.front()));
  if (which == "city") {
    // A low hum of the city, traffic swelling by in the distance, now and then a far horn.
    Noise n2(3);
    LowPass hum(120, rate), road(700, rate);
    for (std::size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      double swell = 0.5 + 0.3 * sine(t / 4.3) + 0.2 * sine(t / 1.7 + 2);
      s[i] += static_cast<float>(hum(n2.white()) * 2.2 + road(n2.white()) * 0.45 * swell +
                                 0.03 * sine(50 * t));
    }
    for (double at : {2.5, 8.2}) {
      std::vector<float> h = horn({349, 440}, 0.35, rate);
      std::size_t a = count(at, rate);
      for (std::size_t i = 0; i < h.size() && a + i < s.size(); ++i)
        s[a + i] += 0.06f * h[i];
    }
  } else if (which == "forest") {
    wind(s, 0.5, 300, 5, rate);
    for (double at = 0.4; at < len - 1; at += 0.8 + 1.6 * noise.uniform())
      chirps(s, at, 2500 + 2500 * noise.uniform(), 2 + static_cast<int>(noise.uniform() * 4),
             0.05 + 0.05 * noise.uniform(), noise, rate);
  } else if (which == "village") {
    wind(s, 0.25, 250, 9, rate);
    for (double at = 1.0; at < len - 1; at += 2.0 + 2.0 * noise.uniform())
      chirps(s, at, 3000 + 1500 * noise.uniform(), 2 + static_cast<int>(noise.uniform() * 3), 0.04,
             noise, rate);
    // A cow bell on the green and a cockerel far off.
    for (double at : {3.1, 3.6, 9.4})
      bell(s, at, 720, 0.05, 6, rate);
    {
      std::size_t a = count(6.0, rate), m = count(0.9, rate);
      double phase = 0;
      for (std::size_t i = 0; i < m; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(m);
        double hz = u < 0.3 ? 600 + 300 * u / 0.3 : 900 - 250 * (u - 0.3);
        phase += kTwoPi * hz / rate;
        double saw = std::fmod(phase / kTwoPi, 1.0) * 2 - 1;
        s[a + i] += static_cast<float>(0.03 * saw * std::sin(3.14159 * u));
      }
    }
  } else {  // night
    wind(s, 0.15, 200, 17, rate);
    // Crickets: trains of short high pulses.
    for (std::size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      double train = std::fmod(t * 2.5, 1.0) < 0.35 ? 1 : 0;
      double pulse = std::fmod(t * 60, 1.0) < 0.5 ? 1 : 0;
      s[i] += static_cast<float>(0.02 * train * pulse * sine(4700 * t));
    }
    // An owl: two soft hoots.
    for (double at : {4.0, 4.9, 10.5}) {
      std::size_t a = count(at, rate), m = count(0.45, rate);
      for (std::size_t i = 0; i < m; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(m);
        double t = static_cast<double>(i) / rate;
        s[a + i] += static_cast<float>(0.08 * sine((380 - 40 * u) * t) * std::sin(3.14159 * u));
      }
    }
  }
  s = looped(s, kAmbienceSeconds, 1.0, rate);
  normalise(s, 0.3f);
  return s;
}

// ---- Music ---------------------------------------------------------------------------------

double noteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds a note: a soft square-ish lead, a plucked arpeggio or a round bass.
enum class Timbre { Lead, Pluck, Bass, Pad };

// One note's samples at unit gain.
std::vector<float> renderNote(double seconds, int midi, Timbre kind, int rate) {
  double hz = noteHz(midi);
  double tail = kind == Timbre::Pad ? 0.6 : 0.12;
  std::vector<float> out(count(seconds + tail, rate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double env = 0, x = 0;
    double release = t > seconds ? std::exp(-(t - seconds) / (tail / 4)) : 1;
    switch (kind) {
      case Timbre::Lead: {
        env = std::min(1.0, t / 0.01) * (0.7 + 0.3 * std::exp(-t * 4)) * release;
        double vib = 1 + 0.004 * sine(5.5 * t) * std::min(1.0, t / 0.3);
        double p = hz * vib * t;
        x = sine(p) + 0.3 * sine(3 * p) + 0.12 * sine(5 * p);
        break;
      }
      case Timbre::Pluck: {
        env = std::min(1.0, t / 0.003) * std::exp(-t * 7) * release;
        double p = hz * t;
        x = sine(p) + 0.5 * sine(2 * p) * std::exp(-t * 10) +
            0.25 * sine(4 * p) * std::exp(-t * 20);
        break;
      }
      case Timbre::Bass: {
        env = std::min(1.0, t / 0.006) * (0.6 + 0.4 * std::exp(-t * 5)) * release;
        double p = hz * t;
        x = sine(p) + 0.25 * sine(2 * p);
        break;
      }
      case Timbre::Pad: {
        env = std::min(1.0, t / 0.4) * release;
        for (double detune : {0.997, 1.004})
          x += sine(hz * detune * t) + 0.2 * sine(2 * hz * detune * t);
        x /= 2;
        break;
      }
    }
    out[i] = static_cast<float>(env * x);
  }
  return out;
}

// The band plays the same notes again and again: each is made once and added where it falls.
class NoteCache {
 public:
  explicit NoteCache(int rate) : rate_(rate) {}
  void add(std::vector<float>& s, double at, double seconds, int midi, double gain, Timbre kind) {
    auto key = std::make_tuple(static_cast<int>(kind), midi, count(seconds, rate_));
    auto it = notes_.find(key);
    if (it == notes_.end()) it = notes_.emplace(key, renderNote(seconds, midi, kind, rate_)).first;
    const std::vector<float>& n = it->second;
    std::size_t a = count(at, rate_);
    auto g = static_cast<float>(gain);
    for (std::size_t i = 0; i < n.size() && a + i < s.size(); ++i)
      s[a + i] += g * n[i];
  }

 private:
  int rate_;
  std::map<std::tuple<int, int, std::size_t>, std::vector<float>> notes_;
};

void drum(std::vector<float>& s, double at, int kind, Noise& noise, int rate) {
  std::size_t a = count(at, rate);
  std::size_t m = count(kind == 0 ? 0.3 : kind == 1 ? 0.2 : 0.05, rate);
  LowPass snareTone(3000, rate);
  for (std::size_t i = 0; i < m && a + i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate, x = 0;
    if (kind == 0) {  // kick
      x = 0.5 * sine((50 + 90 * std::exp(-t * 30)) * t) * std::exp(-t * 12);
    } else if (kind == 1) {  // snare
      x = 0.18 * snareTone(noise.white()) * std::exp(-t * 18) +
          0.08 * sine(190 * t) * std::exp(-t * 25);
    } else {  // hat
      double n = noise.white();
      x = 0.04 * (n - snareTone(n)) * std::exp(-t * 70);
    }
    s[a + i] += static_cast<float>(x);
  }
}

// 96 seconds at 110 beats a minute: 44 bars in sections (intro, theme, answer, bridge, theme
// again, coda) over a few chord progressions; melodies are drawn from each chord's notes and the
// scale by a seeded generator, so the tune does not come round again for the whole loop.
std::vector<float> music(int rate) {
  const double beat = 60.0 / 110.0, bar = 4 * beat;
  const int bars = static_cast<int>(std::lround(kMusicSeconds / bar));  // 44
  std::vector<float> s(count(kMusicSeconds + 1.5, rate), 0.0f);
  Noise noise(2024);
  NoteCache notes(rate);
  // Chords as MIDI roots with a minor flag, in C major / A minor.
  struct Chord {
    int root;
    bool minor;
  };
  const std::array<std::array<Chord, 4>, 4> progressions{{
      {{{60, false}, {57, true}, {53, false}, {55, false}}},  // C Am F G
      {{{57, true}, {53, false}, {60, false}, {55, false}}},  // Am F C G
      {{{53, false}, {55, false}, {52, true}, {57, true}}},   // F G Em Am
      {{{50, true}, {55, false}, {60, false}, {57, true}}},   // Dm G C Am
  }};
  // Which progression each group of four bars uses, and how full the band is.
  const std::array<int, 11> plan{0, 0, 1, 0, 2, 3, 1, 2, 0, 3, 1};
  const std::array<int, 11> density{0, 1, 2, 2, 1, 2, 3, 3, 2, 2, 1};
  const std::array<int, 7> scale{0, 2, 4, 5, 7, 9, 11};
  int lastMelody = 72;
  for (int b = 0; b < bars; ++b) {
    int group = std::min(b / 4, static_cast<int>(plan.size()) - 1);
    Chord c = progressions[static_cast<std::size_t>(plan[static_cast<std::size_t>(group)])]
                          [static_cast<std::size_t>(b % 4)];
    int fill = density[static_cast<std::size_t>(group)];
    if (b == bars - 1) fill = 0;  // the last bar breathes before it all starts again
    double t0 = b * bar;
    std::array<int, 3> triad{c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
    // Pad on the chord, always.
    for (int n : triad)
      notes.add(s, t0, bar, n, 0.035, Timbre::Pad);
    // Bass: root on the beats, a fifth or octave walk on the off beats.
    if (fill >= 1) {
      for (int k = 0; k < 4; ++k) {
        int n = c.root - 24 + (k == 3 && noise.uniform() < 0.5 ? 7 : 0) + (k == 2 ? 12 : 0);
        notes.add(s, t0 + k * beat, beat * 0.8, n, 0.16, Timbre::Bass);
      }
    }
    // Arpeggio in eighths, its pattern changing by section.
    if (fill >= 1) {
      const std::array<int, 8> up{0, 1, 2, 1, 0, 1, 2, 1}, roll{0, 2, 1, 2, 0, 2, 1, 2};
      const auto& pattern = group % 2 ? roll : up;
      for (int k = 0; k < 8; ++k) {
        int n = triad[static_cast<std::size_t>(pattern[static_cast<std::size_t>(k)])] +
                (k >= 4 && group >= 5 ? 12 : 0);
        notes.add(s, t0 + k * beat / 2, beat / 2, n, 0.05, Timbre::Pluck);
      }
    }
    // Melody: a seeded walk that lands on chord notes on the strong beats.
    if (fill >= 2) {
      double at = 0;
      while (at < 4 - 1e-9) {
        double len = noise.uniform() < 0.35 ? 1.0 : 0.5;
        if (noise.uniform() < 0.12) {  // a rest
          at += len;
          continue;
        }
        bool strong = std::fmod(at, 2.0) < 1e-9;
        int target;
        if (strong) {
          int pick = triad[static_cast<std::size_t>(noise.next() % 3)] + 12;
          while (pick - lastMelody > 7)
            pick -= 12;
          while (lastMelody - pick > 7)
            pick += 12;
          target = pick;
        } else {
          int stepBy = static_cast<int>(noise.next() % 5) - 2;
          int degree = 0;
          int pc = ((lastMelody % 12) + 12) % 12;
          for (std::size_t d = 0; d < scale.size(); ++d)
            if (scale[d] <= pc) degree = static_cast<int>(d);
          int nd = degree + stepBy;
          int octave = lastMelody / 12;
          while (nd < 0) {
            nd += 7;
            --octave;
          }
          while (nd >= 7) {
            nd -= 7;
            ++octave;
          }
          target = octave * 12 + scale[static_cast<std::size_t>(nd)];
        }
        target = std::clamp(target, 67, 86);
        lastMelody = target;
        notes.add(s, t0 + at * beat, len * beat * 0.9, target, fill >= 3 ? 0.075 : 0.06,
                  Timbre::Lead);
        at += len;
      }
    }
    // Drums from the answer on.
    if (fill >= 2) {
      for (int k = 0; k < 4; ++k) {
        if (k == 0 || k == 2 || (k == 3 && b % 4 == 3)) drum(s, t0 + k * beat, 0, noise, rate);
        if (k == 1 || k == 3) drum(s, t0 + k * beat, 1, noise, rate);
      }
      for (int k = 0; k < 8; ++k)
        drum(s, t0 + k * beat / 2, 2, noise, rate);
    }
  }
  // The tail of the last notes wraps round into the start, so the loop is seamless.
  std::size_t n = count(kMusicSeconds, rate);
  for (std::size_t i = n; i < s.size(); ++i)
    s[i - n] += s[i];
  s.resize(n);
  normalise(s, 0.6f);
  return s;
}

std::vector<float> make(std::string_view name, int rate) {
  if (name.starts_with("tone:")) {
    double hz = 0;
    auto digits = name.substr(5);
    auto [end, err] = doubleFromChars(digits.data(), digits.data() + digits.size(), hz);
    if (err != std::errc() || end != digits.data() + digits.size() || !(hz > 0) || hz > 20000)
      return {};
    return tone(hz, rate);
  }
  if (name == "click") return click(rate);
  if (name == "horn") return horn({415, 523}, 0.6, rate);
  if (name == "bushorn") return horn({185, 233, 277}, 1.1, rate);
  if (name == "siren" || name == "siren:wail")
    return siren(4.0, rate, [](double t) { return 900 - 420 * std::cos(kTwoPi * t / 4.0); });
  if (name == "siren:yelp")
    return siren(2.0, rate, [](double t) { return 1000 - 400 * std::cos(kTwoPi * t * 3.0); });
  if (name == "siren:hilo")
    return siren(2.0, rate, [](double t) { return std::fmod(t, 1.0) < 0.5 ? 960.0 : 720.0; });
  if (name == "engine" || name == "engine:car")
    return engine({30, 2, 5, 4, 0.15, 0.08, 900, 1}, rate);
  if (name == "engine:bike") return engine({44, 3, 7, 6, 0.2, 0.1, 1500, 2}, rate);
  if (name == "engine:bus") return engine({16, 2, 3, 3, 0.1, 0.18, 2500, 3}, rate);
  if (name == "engine:jeep") return engine({22, 2, 4, 4, 0.35, 0.1, 700, 4}, rate);
  if (name == "skid") return skid(rate);
  if (name == "impact") return impact(rate);
  if (name == "explosion") return explosion(rate);
  if (name == "phone") return phone(rate);
  if (name == "chime") return chime(rate);
  if (name == "bark") return bark(rate);
  if (name == "barrier") return barrier(rate);
  if (isAnimalVoice(name)) return animalVoice(name, rate);
  if (name == "ambience:city" || name == "ambience:forest" || name == "ambience:village" ||
      name == "ambience:night")
    return ambience(name.substr(9), rate);
  if (name == "music") return music(rate);
  return {};
}

}  // namespace

bool isBuiltInSound(std::string_view name) {
  static constexpr std::array<std::string_view, 24> kNames{
      "click",          "horn",        "bushorn",       "siren",           "siren:wail",
      "siren:yelp",     "siren:hilo",  "engine",        "engine:bike",     "engine:car",
      "engine:bus",     "engine:jeep", "skid",          "impact",          "explosion",
      "phone",          "chime",       "ambience:city", "ambience:forest", "ambience:village",
      "ambience:night", "music",       "bark",          "barrier"};
  for (std::string_view n : kNames)
    if (n == name) return true;
  if (isAnimalVoice(name)) return true;
  // A tone is checked by making a hundredth of it.
  return name.starts_with("tone:") && !make(name, 100).empty();
}

std::vector<float> synthesize(std::string_view name, int rate) {
  return make(name, rate);
}

double synthesizedSeconds(std::string_view name) {
  if (name == "music") return kMusicSeconds;
  if (name == "ambience:city" || name == "ambience:forest" || name == "ambience:village" ||
      name == "ambience:night")
    return kAmbienceSeconds;
  return animalVoiceSeconds(name);
}

}  // namespace patrol
