// A small seedable random source with the same sequence on every platform.
#pragma once

#include <cstdint>

namespace patrol {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { this->seed(seed); }
  void seed(std::uint64_t s) { state_ = s ? s : 0x9E3779B97F4A7C15ull; }
  std::uint64_t next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi); lo when the range is empty.
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    auto span = static_cast<std::uint64_t>(static_cast<long long>(hi) - lo);
    return static_cast<int>(lo + static_cast<long long>(next() % span));
  }
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }

 private:
  std::uint64_t state_;
};

}  // namespace patrol
