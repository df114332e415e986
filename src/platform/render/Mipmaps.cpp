/*
 * Builds mipmap levels by repeated halving: mipChain moves the picture in as level 0 and makes
 * each further level from the one before it.
 */
#include "platform/render/Mipmaps.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace patrol {

namespace {

// A power of two has a single bit set, so clearing the lowest leaves 0: 8 & 7 is 0, but 6 & 5 is
// 4.
bool powerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

}  // namespace

bool halvesEvenly(int width, int height) {
  return powerOfTwo(width) && powerOfTwo(height);
}

std::vector<std::uint8_t> nextMipLevel(const std::uint8_t* texels, int width, int height,
                                       int channels) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  // A side of 1 takes the same texel twice, which leaves it as it is.
  const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
  const auto stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                static_cast<std::size_t>(channels));
  std::uint8_t* o = out.data();
  for (int y = 0; y < h; ++y) {
    // Row y of the result reads rows 2y and 2y + 1, or row 0 twice when the height is 1.
    const std::uint8_t* top = texels + static_cast<std::size_t>(y * (1 + dy)) * stride;
    const std::uint8_t* bottom = top + static_cast<std::size_t>(dy) * stride;
    for (int x = 0; x < w; ++x) {
      const auto left = static_cast<std::size_t>(x * (1 + dx) * channels);
      const auto right = left + static_cast<std::size_t>(dx * channels);
      for (int c = 0; c < channels; ++c) {
        // Halves round up at both stages: 0 and 1 above 0 and 0 give 1 and 0, then 1, where a
        // single rounded mean of all four would give 0.
        int upper = (top[left + c] + top[right + c] + 1) >> 1;
        int lower = (bottom[left + c] + bottom[right + c] + 1) >> 1;
        *o++ = static_cast<std::uint8_t>((upper + lower + 1) >> 1);
      }
    }
  }
  return out;
}

MipChain mipChain(std::vector<std::uint8_t> texels, int width, int height, int channels,
                  int maxLevel) {
  MipChain chain{width, height, channels, {}};
  chain.levels.push_back(std::move(texels));
  // An 8 x 2 picture is followed by 4 x 1, 2 x 1 and 1 x 1; maxLevel 0 keeps just the picture.
  for (int level = 1; level <= maxLevel && (width > 1 || height > 1); ++level) {
    chain.levels.push_back(nextMipLevel(chain.levels.back().data(), width, height, channels));
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  return chain;
}

}  // namespace patrol
