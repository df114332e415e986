// The renderer's textures: the noise every procedural surface is grained with, and the pictures
// the UI and the world's billboards show.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

#include "platform/render/Image.h"
#include "platform/render/Mipmaps.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererParts.h"

namespace patrol {

namespace {

std::uint32_t mixBits(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// A number in [0, 1) for lattice point (x, y) of `layer`, repeating every `period` points.
float lattice(int x, int y, int period, std::uint32_t layer) {
  auto wrap = [&](int v) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
  std::uint32_t h = mixBits(wrap(x) * 73856093U ^ wrap(y) * 19349663U ^ layer * 83492791U);
  return static_cast<float>(h >> 8) / 16777216.0f;
}

// Smooth value noise over a square of `size` texels holding `period` cells each way.
float valueNoise(int px, int py, int size, int period, std::uint32_t layer) {
  float cell = static_cast<float>(size) / static_cast<float>(period);
  float fx = static_cast<float>(px) / cell, fy = static_cast<float>(py) / cell;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = lattice(ix, iy, period, layer), b = lattice(ix + 1, iy, period, layer);
  float c = lattice(ix, iy + 1, period, layer), d = lattice(ix + 1, iy + 1, period, layer);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace

void uploadMipChain(const Gl& gl, GLint internalFormat, GLenum format, const MipChain& chain) {
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int width = chain.width, height = chain.height;
  for (std::size_t level = 0; level < chain.levels.size(); ++level) {
    gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internalFormat, width, height, 0,
                  format, GL_UNSIGNED_BYTE, chain.levels[level].data());
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
}

void uploadMipmapped(const Gl& gl, GLint internalFormat, GLenum format, int channels, int width,
                     int height, const std::uint8_t* texels) {
  if (halvesEvenly(width, height)) {
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                       static_cast<std::size_t>(channels);
    uploadMipChain(gl, internalFormat, format,
                   mipChain({texels, texels + bytes}, width, height, channels));
    return;
  }
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                texels);
  gl.GenerateMipmap(GL_TEXTURE_2D);
}

MipChain makeNoiseTexels() {
  // Made here, not loaded: the grain of every procedural surface, repeating seamlessly.
  constexpr int kSize = 256;
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSize) * kSize * 4);
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      std::uint8_t* t = &texels[(static_cast<std::size_t>(y) * kSize + x) * 4];
      t[0] = byte(valueNoise(x, y, kSize, 32, 1));
      t[1] = byte(valueNoise(x, y, kSize, 128, 2));
      t[2] = byte(0.5f * valueNoise(x, y, kSize, 4, 3) + 0.3f * valueNoise(x, y, kSize, 8, 4) +
                  0.2f * valueNoise(x, y, kSize, 16, 5));
      t[3] = byte(lattice(x, y, kSize, 6));
    }
  return mipChain(std::move(texels), kSize, kSize, 4);
}

RendererAssets makeRendererAssets(const std::string& fontFile) {
  RendererAssets a;
  if (!a.font.load(fontFile, &a.fontError)) {
    // The game's font unreadable: DejaVu Sans, which every machine with the game has, before none.
    std::string fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string why;
    if (fontFile != fallback && a.font.load(fallback, &why))
      a.fontNote = a.fontError + "; the UI uses DejaVu Sans instead";
    else
      a.font = Font();
    if (a.font.loaded()) a.fontError.clear();
  }
  // Without the font the atlas is one solid texel: fills still draw, text does not. Only as many
  // levels as the gap between glyphs keeps apart (smaller ones would blend each glyph's edge with
  // its neighbours').
  if (a.font.loaded())
    a.atlas = mipChain(a.font.atlas(), Font::kAtlasWidth, Font::kAtlasHeight, 1, Font::kMipLevels);
  else
    a.atlas = mipChain({255}, 1, 1, 1);
  a.noise = makeNoiseTexels();
  return a;
}

void Renderer::makeNoise(const MipChain& texels) {
  gl_.GenTextures(1, &noise_);
  gl_.BindTexture(GL_TEXTURE_2D, noise_);
  uploadMipChain(gl_, GL_RGBA8, GL_RGBA, texels);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

unsigned Renderer::imageTexture(const std::string& name) {
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  unsigned& texture = images_[name];
  Image image;
  std::string why;
  std::string file = contentDir_.empty() ? name : contentDir_ + "/" + name;
  if (!loadImage(file, image, &why)) {
    // Said once per picture; the rectangle is drawn in its plain colour meanwhile.
    std::cerr << "patrolshift: image \"" << name << "\" (" << file << "): " << why
              << "; drawing its plain colour instead\n";
    return texture = 0;
  }
  gl_.GenTextures(1, &texture);
  gl_.BindTexture(GL_TEXTURE_2D, texture);
  uploadMipmapped(gl_, GL_RGBA8, GL_RGBA, 4, image.width, image.height, image.rgba.data());
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace patrol
