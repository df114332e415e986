// Pictures from the content folder (PNG, decoded with stb_image) as RGBA pixels for the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace patrol {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top first, four bytes a pixel
};

// Images larger than this on a side are refused: UI pictures are small, and a huge or broken
// file must not take the game's memory.
constexpr int kMaxImageSide = 4096;

// Decodes the file; false with a message that says what is wrong if it is missing, not an image
// or too large.
bool loadImage(const std::string& file, Image& out, std::string* error);

}  // namespace patrol
