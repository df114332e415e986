// The pieces the game's synthesised sounds are made of: a sine table, seeded noise, filters and
// the sample arithmetic. Shared by the files that make sounds; not for game code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace patrol::synth {

inline constexpr double kTwoPi = 6.283185307179586;

// sin(2 pi x) from a table: the music and bells need many, and the table is plenty exact for
// the ear.
inline double sine(double cycles) {
  static constexpr int kSize = 4096;
  static const std::vector<double> table = [] {
    std::vector<double> t(kSize + 1);
    for (int i = 0; i <= kSize; ++i)
      t[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / kSize);
    return t;
  }();
  double x = (cycles - std::floor(cycles)) * kSize;
  auto i = static_cast<std::size_t>(x);
  double f = x - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// A small seeded generator, so noise is the same on every run.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double white() { return uniform() * 2 - 1; }

 private:
  std::uint64_t s_;
};

// One-pole low-pass: `hz` is where it starts to fall.
struct LowPass {
  double a = 0, y = 0;
  LowPass(double hz, int rate) : a(1 - std::exp(-kTwoPi * hz / rate)) {}
  double operator()(double x) { return y += a * (x - y); }
};

// A resonant band-pass (the usual two-pole biquad), unity gain at its centre.
struct BandPass {
  double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(double hz, double q, int rate) {
    double w = kTwoPi * hz / rate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double operator()(double x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

inline std::size_t count(double seconds, int rate) {
  return static_cast<std::size_t>(std::llround(seconds * rate));
}

inline void fadeEnds(std::vector<float>& s, double seconds, int rate) {
  std::size_t n = std::min(count(seconds, rate), s.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// Scales so the loudest sample is `peak`.
inline void normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float x : s)
    m = std::max(m, std::fabs(x));
  if (m > 0)
    for (float& x : s)
      x *= peak / m;
}

}  // namespace patrol::synth
