// Mipmap levels made on the CPU, so a texture needs no driver-side generation (which a software
// renderer pays for with shader compiles the first time it is asked).
#pragma once

#include <cstdint>
#include <vector>

namespace patrol {

// Whether nextMipLevel can halve pictures of this size down to one texel: both sides powers of
// two.
bool halvesEvenly(int width, int height);

// The level below a picture whose sides are powers of two (`channels` bytes a texel, rows in
// order): each side halved, a side of 1 kept. A texel is the rounded mean of the rounded means
// of its two pairs side by side, the order Mesa's renderers average in, so the levels match what
// glGenerateMipmap makes there texel for texel.
std::vector<std::uint8_t> nextMipLevel(const std::uint8_t* texels, int width, int height,
                                       int channels);

// A picture and the levels below it, largest first.
struct MipChain {
  int width = 0, height = 0, channels = 0;
  std::vector<std::vector<std::uint8_t>> levels;
};

// The picture (sides powers of two) and its levels down to `maxLevel`, or to one texel, whichever
// comes first.
MipChain mipChain(std::vector<std::uint8_t> texels, int width, int height, int channels,
                  int maxLevel = 1000);

}  // namespace patrol
