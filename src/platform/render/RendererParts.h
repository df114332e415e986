// What the renderer's own source files share: the objects one frame draws, and the layout of a
// particle's instance data.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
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
class Sprite;

constexpr int kParticleFloats = 12;

// Fills the bound 2D texture with the chain's levels.
void uploadMipChain(const Gl& gl, GLint internalFormat, GLenum format, const MipChain& chain);
// Fills the bound 2D texture with `texels` (`channels` bytes a texel, rows in order) and all its
// mipmap levels, made on the CPU when the sides are powers of two and by the driver otherwise.
void uploadMipmapped(const Gl& gl, GLint internalFormat, GLenum format, int channels, int width,
                     int height, const std::uint8_t* texels);
// The noise every procedural surface is grained with: RGBA, repeating seamlessly.
MipChain makeNoiseTexels();

// Everything one frame draws, found in one walk over the live objects, and the lists the world's
// pass sorts it into. Kept from frame to frame, so the lists keep their room.
struct Renderer::Gathered {
  static constexpr int kMeshes = 2 * kMeshShapeCount, kBuckets = kMaterialGroups * kMeshes;
  // Instances by where they are in `pool` (in floats over the instance size), with distance.
  using Order = std::vector<std::pair<float, std::uint32_t>>;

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

  // The walk: the live objects, their world matrices, their parents' places (-1 for a root) and
  // their first sprites.
  std::vector<GameObject*> objects;
  std::vector<glm::mat4> worlds;
  std::vector<int> parents;
  std::vector<const Sprite*> firstSprites;

  // The world's pass: the frame's instances, and per bucket (material group and mesh) the
  // opaque and see-through ones, per mesh the shadow's casters.
  std::vector<float> pool;
  std::array<Order, kBuckets> opaque, clear;
  std::array<Order, kMeshes> casters;
  std::vector<Lamp> lamps;

  // Empties every list for the next frame, keeping their room.
  void reset() {
    camera = nullptr;
    light = nullptr;
    items.clear();
    sprites.clear();
    emitters.clear();
    movers.clear();
    objects.clear();
    worlds.clear();
    parents.clear();
    firstSprites.clear();
    pool.clear();
    for (auto& o : opaque)
      o.clear();
    for (auto& o : clear)
      o.clear();
    for (auto& o : casters)
      o.clear();
    lamps.clear();
  }
};

}  // namespace patrol
