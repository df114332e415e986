// Collider pairs to small numbers, in one flat open-addressed table: a city's thousands of
// trigger contacts are looked up every physics step, and a lookup here is one or two probes of
// adjacent memory.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace patrol {

class PairIndex {
 public:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

  // The value of `key`, or kMissing.
  std::uint32_t find(Key key) const {
    if (slots_.empty()) return kMissing;
    for (std::size_t i = home(key);; i = next(i)) {
      const Slot& s = slots_[i];
      if (s.value == kMissing) return kMissing;
      if (s.a == key.first && s.b == key.second) return s.value;
    }
  }

  // Inserts `key` or changes its value (which must not be kMissing).
  void set(Key key, std::uint32_t value) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    for (std::size_t i = home(key);; i = next(i)) {
      Slot& s = slots_[i];
      if (s.value == kMissing) {
        s = {key.first, key.second, value};
        ++size_;
        return;
      }
      if (s.a == key.first && s.b == key.second) {
        s.value = value;
        return;
      }
    }
  }

  void erase(Key key) {
    if (slots_.empty()) return;
    std::size_t i = home(key);
    for (;; i = next(i)) {
      if (slots_[i].value == kMissing) return;
      if (slots_[i].a == key.first && slots_[i].b == key.second) break;
    }
    // Close the gap: later entries of the same run that could sit here move back.
    for (std::size_t j = next(i);; j = next(j)) {
      Slot& s = slots_[j];
      if (s.value == kMissing) break;
      std::size_t h = home({s.a, s.b});
      // The entry at j may fill the gap at i unless its home lies cyclically in (i, j].
      bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = s;
      i = j;
    }
    slots_[i].value = kMissing;
    --size_;
  }

  std::size_t size() const { return size_; }
  void clear() {
    slots_.clear();
    size_ = 0;
  }

 private:
  struct Slot {
    std::uint64_t a = 0, b = 0;
    std::uint32_t value = kMissing;
  };

  std::size_t home(Key key) const {
    std::uint64_t h = key.first * 0x9E3779B97F4A7C15ull ^ (key.second + 0x632BE59BD9B4E019ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
  }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    size_ = 0;
    for (const Slot& s : old)
      if (s.value != kMissing) set({s.a, s.b}, s.value);
  }

  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::size_t size_ = 0;
};

}  // namespace patrol
