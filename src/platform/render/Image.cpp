/*
 * Decodes a PNG in two passes, header first and pixels second, and writes to the output only once
 * both have succeeded.
 */
#include "platform/render/Image.h"

#include <cstdio>

// The library is C and does not build clean under our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wconversion"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace patrol {

bool loadImage(const std::string& file, Image& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(file.c_str(), &w, &h, &channels)) {
    // stbi_info fails alike for a file that cannot be opened and one that is no PNG; a second open
    // tells them apart.
    FILE* probe = std::fopen(file.c_str(), "rb");
    if (!probe) return fail("no such file");
    std::fclose(probe);
    return fail(std::string("not a PNG image (") + stbi_failure_reason() + ")");
  }
  // Checked from the header, before memory for the pixels is taken: 4096 x 4096 needs 64 MiB as
  // RGBA.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return fail(std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than " +
                std::to_string(kMaxImageSide) + " on a side");
  // The 4 asks for RGBA whatever channels the file has.
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!pixels) return fail(std::string("cannot decode it (") + stbi_failure_reason() + ")");
  out.width = w;
  out.height = h;
  // Copies the pixels, since stb_image's buffer has to go back through stbi_image_free.
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace patrol
