/*
 * Writes RGBA pixels to a PNG file and reads a PNG back as RGBA, both through the stb libraries,
 * whose implementations are compiled into this unit. Loading checks the size in the header before
 * it decodes, so an oversized picture is refused before its pixels are unpacked. Both functions
 * report failure by returning false.
 */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The library is C and does not build clean under our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/render/Image.h"

namespace patrol {

bool writePng(const std::string& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  // The cast turns the whole product into size_t, so large sides do not overflow int. A longer
  // buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
    return false;
  return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool loadImage(const std::string& file, Image& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(file.c_str(), &w, &h, &channels)) {
    FILE* probe = std::fopen(file.c_str(), "rb");
    if (!probe) return fail("no such file");
    std::fclose(probe);
    return fail(std::string("not a PNG image (") + stbi_failure_reason() + ")");
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return fail(std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than " +
                std::to_string(kMaxImageSide) + " on a side");
  // The last argument forces four channels whatever the file holds; `channels` receives the file's
  // own count.
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!pixels) return fail(std::string("cannot decode it (") + stbi_failure_reason() + ")");
  // `out` is touched only from here on, so a failed load leaves the caller's image as it was.
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace patrol
