// What the renderer's own source files share: the objects one frame draws, and the layout of a
// particle's instance data.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/Mipmaps.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderer.h"

namespace patrol {

class Camera;
class GameObject;
class Light;
class MeshRenderer;

constexpr int kParticleFloats = 12;

// Fills the bound 2D texture with the chain's levels.
void uploadMipChain(const Gl& gl, GLint internalFormat, GLenum format, const MipChain& chain);
// Fills the bound 2D texture with `texels` (`channels` bytes a texel, rows in order) and all its
// mipmap levels, made on the CPU when the sides are powers of two and by the driver otherwise.
void uploadMipmapped(const Gl& gl, GLint internalFormat, GLenum format, int channels, int width,
                     int height, const std::uint8_t* texels);
// The noise every procedural surface is grained with: RGBA, repeating seamlessly.
MipChain makeNoiseTexels();

// Everything one frame draws, found in one walk over the live objects.
struct Renderer::Gathered {
  struct Item {
    const GameObject* object;
    const MeshRenderer* mesh;
    glm::mat4 world;
    Color tint;  // as shapeColor gives it
    bool lit;    // a shape tint (a light bar) is showing its light
  };
  struct Board {
    unsigned texture;
    Color tint;
    glm::vec3 centre;
    float half;
    float distance;
  };
  struct Lamp {
    float distance;
    glm::vec4 where;
    glm::vec3 color;
  };
  Camera* camera = nullptr;
  Light* light = nullptr;
  std::vector<Item> items;
  std::vector<const GameObject*> sprites;
  std::vector<EmitterView> emitters;
  std::vector<glm::vec3> movers;  // vehicles and animals: the ground is darker under them
};

}  // namespace patrol
