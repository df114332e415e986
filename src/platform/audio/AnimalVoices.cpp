#include "platform/audio/AnimalVoices.h"

#include <array>
#include <utility>

#include "platform/audio/SynthParts.h"

namespace patrol {

namespace {

using namespace synth;

// The loudness of a buzzing voice's harmonics: the k-th at 1/k^tilt (smaller tilt is brighter).
struct Harmonics {
  std::array<double, 65> gain{};
  explicit Harmonics(double tilt) {
    for (std::size_t k = 1; k < gain.size(); ++k)
      gain[k] = 1 / std::pow(static_cast<double>(k), tilt);
  }
};

// A band-limited sawtooth at `phase` cycles whose pitch is `hz`: harmonics up to `top` Hz.
double saw(double phase, double hz, double top, const Harmonics& h) {
  double x = 0;
  for (std::size_t k = 1; static_cast<double>(k) * hz < top && k < h.gain.size(); ++k)
    x += sine(static_cast<double>(k) * phase) * h.gain[k];
  return x;
}

// A big cat's throat: a low buzzing voice, made rough by the throat's flutter (a noisy tremble
// of loudness and pitch), through the resonances of a wide open mouth, with breath in it.
struct Throat {
  Noise noise;
  LowPass flutter, breathColour;
  BandPass low, mid, high;
  double phase = 0;
  Throat(std::uint64_t seed, int rate)
      : noise(seed),
        flutter(35, rate),
        breathColour(1800, rate),
        low(320, 1.1, rate),
        mid(780, 1.6, rate),
        high(1900, 2.5, rate) {}
  double operator()(double hz, double roughness, double breath, int rate) {
    double tremble = flutter(noise.white()) * 6;  // about -1..1
    hz *= 1 + 0.04 * roughness * tremble;
    phase += hz / rate;
    static const Harmonics kThroat(0.85);
    double voice = saw(phase, hz, 4000, kThroat) * (1 + roughness * tremble);
    double x = voice + breath * breathColour(noise.white()) * 3;
    return low(x) * 1.2 + mid(x) * 0.9 + high(x) * 0.35;
  }
};

// The roar: the pitch climbs as the chest opens, holds, and sinks as the breath runs out.
void roar(std::vector<float>& s, double at, double gain, int rate) {
  Throat throat(23, rate);
  const double len = 2.0;
  std::size_t from = count(at, rate), n = count(len, rate);
  for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double hz = t < 0.35 ? 95 + 165 * t : 153 - 35 * (t - 0.35);
    double env = std::min(1.0, t / 0.12) * std::exp(-std::max(0.0, t - 0.6) * 1.6) *
                 std::min(1.0, (len - t) / 0.3);
    s[from + i] += static_cast<float>(gain * env * throat(hz, 0.5, 0.35, rate));
  }
}

// The growl: a breath out and a breath in, low and rough, the second a little lower.
void growl(std::vector<float>& s, double at, double gain, int rate) {
  Throat throat(29, rate);
  for (auto [start, len, hz] :
       std::array<std::array<double, 3>, 2>{{{0, 1.2, 78}, {1.35, 1.05, 68}}}) {
    std::size_t from = count(at + start, rate), n = count(len, rate);
    for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
      double t = static_cast<double>(i) / rate;
      double env = std::min(1.0, t / 0.2) * std::min(1.0, (len - t) / 0.35);
      double pitch = hz * (1 + 0.06 * sine(t * 0.9));
      s[from + i] += static_cast<float>(gain * env * throat(pitch, 0.9, 0.5, rate));
    }
  }
}

// A monkey's call: a short nasal squeal that sweeps from `from` Hz to `to` Hz.
void call(std::vector<float>& s, double at, double len, double from, double to, double gain,
          Noise& noise, int rate) {
  BandPass nose(1600, 2.0, rate), mouth(3200, 2.5, rate);
  double phase = 0;
  std::size_t start = count(at, rate), n = count(len, rate);
  for (std::size_t i = 0; i < n && start + i < s.size(); ++i) {
    double u = static_cast<double>(i) / static_cast<double>(n);
    double hz = from + (to - from) * u;
    phase += hz / static_cast<double>(rate);
    static const Harmonics kNasal(1.2);
    double x = saw(phase, hz, 9000, kNasal) + 0.25 * noise.white();
    double env = std::sin(3.14159265 * std::min(1.0, u * 1.4)) * (1 - 0.3 * u);
    s[start + i] += static_cast<float>(gain * env * (nose(x) * 1.4 + mouth(x) * 0.8 + 0.15 * x));
  }
}

// Chatter: eight to ten quick calls, rising and falling, each a little different.
void chatter(std::vector<float>& s, double at, double gain, int rate) {
  Noise noise(31);
  double t = at;
  for (int k = 0; k < 9; ++k) {
    double len = 0.06 + 0.04 * noise.uniform();
    double lowHz = 650 + 350 * noise.uniform(), highHz = lowHz * (1.3 + 0.4 * noise.uniform());
    bool up = k % 3 != 2;
    call(s, t, len, up ? lowHz : highHz, up ? highHz : lowHz, gain, noise, rate);
    t += len + 0.05 + 0.08 * noise.uniform();
  }
}

// A screech: a high shriek that leaps up, wavers and falls back.
void screech(std::vector<float>& s, double at, double gain, int rate) {
  Noise noise(37);
  LowPass waver(30, rate);
  for (auto [start, len, hz] :
       std::array<std::array<double, 3>, 2>{{{0, 0.38, 1500}, {0.48, 0.34, 1700}}}) {
    BandPass nose(2400, 1.5, rate), mouth(4200, 2.0, rate);
    double phase = 0;
    std::size_t from = count(at + start, rate), n = count(len, rate);
    for (std::size_t i = 0; i < n && from + i < s.size(); ++i) {
      double u = static_cast<double>(i) / static_cast<double>(n);
      double pitch = hz * (1 + 0.45 * std::sin(3.14159265 * u)) * (1 + 0.5 * waver(noise.white()));
      phase += pitch / rate;
      static const Harmonics kShriek(1.1);
      double x = saw(phase, pitch, 10000, kShriek) + 0.4 * noise.white();
      double env = std::min(1.0, u / 0.08) * std::min(1.0, (1 - u) / 0.25);
      s[from + i] += static_cast<float>(gain * env * (nose(x) * 1.3 + mouth(x) * 0.7));
    }
  }
}

std::vector<float> finish(std::vector<float> s, int rate) {
  normalise(s, 0.7f);
  fadeEnds(s, 0.01, rate);
  return s;
}

}  // namespace

double animalVoiceSeconds(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, double>, 6> kVoices{
      {{"tiger:roar", 2.0},
       {"tiger:growl", 2.5},
       {"tiger:chase", 6.0},
       {"monkey:chatter", 1.5},
       {"monkey:screech", 0.9},
       {"monkey:chase", 4.0}}};
  for (auto [n, seconds] : kVoices)
    if (n == name) return seconds;
  return 0;
}

bool isAnimalVoice(std::string_view name) {
  return animalVoiceSeconds(name) > 0;
}

std::vector<float> animalVoice(std::string_view name, int rate) {
  if (!isAnimalVoice(name)) return {};
  std::vector<float> s(count(animalVoiceSeconds(name), rate), 0.0f);
  if (name == "tiger:roar") {
    roar(s, 0, 1, rate);
  } else if (name == "tiger:growl") {
    growl(s, 0, 1, rate);
  } else if (name == "tiger:chase") {
    roar(s, 0, 1, rate);
    growl(s, 3.1, 0.8, rate);
  } else if (name == "monkey:chatter") {
    chatter(s, 0, 1, rate);
  } else if (name == "monkey:screech") {
    screech(s, 0, 1, rate);
  } else {
    screech(s, 0, 1, rate);
    chatter(s, 1.2, 0.8, rate);
  }
  return finish(std::move(s), rate);
}

}  // namespace patrol
