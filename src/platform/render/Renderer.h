// The OpenGL renderer: the scene's shapes with a sun and distance haze, then the UI on top.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Mipmaps.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ViewMatrices.h"

namespace patrol {

class Camera;
class GameObject;
class Runtime;
class Sprite;
struct UiFrame;

// The sprite whose tint a world shape is drawn in: the object's own, else its parent's (the
// parts of a checkpoint marker share its colour); nullptr when neither has an enabled one.
const Sprite* worldTint(const GameObject& object);
// The colour a shape is drawn in: its sprite's tint (see worldTint); else what an enabled
// ShapeTint of its object gives (a flashing light bar); else the mesh's own colour.
Color shapeColor(const GameObject& object, const MeshRenderer& mesh);

// What the renderer makes on the CPU before it can draw: the UI font baked into its glyph atlas
// and the noise every procedural surface is grained with, each with its mipmap levels. It needs
// no OpenGL, so it can be made on another thread while a window and its context open.
struct RendererAssets {
  Font font;              // not loaded: the UI draws no text
  std::string fontError;  // why the font is not loaded
  std::string fontNote;   // said when the renderer starts: the font taken instead of the one asked
  MipChain atlas, noise;
};
RendererAssets makeRendererAssets(const std::string& fontFile);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL 3.3 core (or ES 3.0) context. Without the font the UI has no text
  // but still draws; any other failure is returned with a message.
  bool init(Gl::Loader loader, const std::string& fontFile, std::string* error);
  // The same with the assets made beforehand (makeRendererAssets).
  bool init(Gl::Loader loader, RendererAssets assets, std::string* error);
  // Draws one frame into the bound framebuffer.
  void render(const Runtime& runtime, int width, int height, const UiFrame& ui);
  // Draws one frame into the renderer's own offscreen framebuffer (kept from call to call, remade
  // when the size changes) and leaves it bound, so `readPixels` reads it. The drawing may still be
  // under way when this returns; `finish` waits for it.
  bool renderOffscreen(const Runtime& runtime, int width, int height, const UiFrame& ui,
                       std::string* error);
  // Draws one frame offscreen and reads it back as RGBA, top row first.
  bool renderToImage(const Runtime& runtime, int width, int height, const UiFrame& ui,
                     std::vector<std::uint8_t>& rgba, std::string* error);
  // Readies a software driver, a step at a time, for the programs and states the world's pass
  // draws with at the current quality, so that the first frame of a scene does not stall while
  // the driver builds its code for them. Shows nothing: call it between frames, with the
  // window's framebuffer bound and its size. `step` counts from 0; false once all are done (at
  // once for a driver that builds its code when the shaders are linked).
  bool warmUp(const Runtime& runtime, int width, int height, int step);
  // Waits until every drawing command given so far is done.
  void finish();
  // The bound framebuffer's pixels as RGBA, top row first.
  std::vector<std::uint8_t> readPixels(int width, int height);
  const std::string& fontError() const { return fontError_; }
  const RenderStats& stats() const { return stats_; }
  // The quality to draw at; by default the one the runtime's settings store holds, read each
  // frame. Forcing one (a benchmark, a test) overrides the store until cleared with 0.
  void forceQuality(int level) { forcedQuality_ = level; }
  // Where UI pictures are looked up (`Sprite.image` is relative to the content folder).
  void setContentDir(std::string dir) { contentDir_ = std::move(dir); }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    // The same triangles by their winding seen from outside, counter-clockwise ones first
    // (none for the plane, which is not closed).
    unsigned woundVao = 0, woundIbo = 0;
    int count = 0, counterClockwise = 0;
  };
  struct Gathered;
  struct WorldProgram {
    unsigned id = 0;
    int viewProj = -1, shadowMatrix = -1, lightDir = -1, lightColor = -1, skyAmbient = -1,
        groundAmbient = -1, skyColor = -1, eye = -1, fogColor = -1, fog = -1, night = -1,
        exposure = -1, shadowInfo = -1, shadow = -1, noise = -1, head = -1, headDir = -1,
        lampCount = -1, lamps = -1, lampColors = -1, occluderCount = -1, occluders = -1;
  };
  unsigned compile(const char* vertex, const char* fragment, std::string* error,
                   const std::string& defines = "");
  // The world's program for a group of materials, made on first use; nullptr if it cannot be.
  const WorldProgram* worldProgram(int group, bool detail, bool shadows, bool night,
                                   std::string* error);
  static constexpr int kMaterialGroups = 12;
  void gather(const Runtime& runtime, Gathered& g);
  void drawWorld(const Runtime& runtime, int width, int height);
  void drawBillboards(const Gathered& g, const Camera& camera, const glm::mat4& viewProj,
                      const glm::vec3& fog);
  void drawParticles(const Camera& camera, const glm::mat4& viewProj, const glm::vec3& fog);
  // `farSide`: without the far side of the closed mesh (face culling on).
  void drawInstances(int firstFloat, int instances, int mesh, bool farSide = true);
  bool ensureShadowMap(int size);
  void makeNoise(const MipChain& texels);
  GraphicsQuality quality(const Runtime& runtime) const;
  bool ensureMultisample(int width, int height, int samples);
  void drawUi(const UiFrame& ui);
  // The picture's texture, loaded on first use and kept; 0 if it cannot be drawn (said once).
  unsigned imageTexture(const std::string& name);
  void dropTarget();

  Gl gl_;
  bool ready_ = false;
  std::string header_;  // GLSL version line for this context
  std::map<int, WorldProgram> worldPrograms_;
  unsigned uiProgram_ = 0, billboardProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0,
           skyPlainProgram_ = 0, particleProgram_ = 0;
  unsigned instanceVbo_ = 0, skyVao_ = 0, particleVao_ = 0, particleQuad_ = 0, particleVbo_ = 0;
  std::unique_ptr<Gathered> gathered_;  // the frame's lists, kept for the next
  std::vector<float> instanceData_;
  std::vector<float> particleData_;
  struct ShadowMap {
    unsigned fbo = 0, depth = 0;
    int size = 0;
  } shadow_;
  struct Multisample {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool failed = false;
  } msaa_;
  // The picture before edge smoothing (software renderers at high quality).
  struct Unsmoothed {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool failed = false;
  } plain_;
  unsigned smoothProgram_ = 0;
  bool ensureUnsmoothed(int width, int height);
  int forcedQuality_ = 0;
  bool software_ = false;  // the driver draws on the CPU (Mesa's llvmpipe, say)
  RenderStats stats_;
  Particles particles_;
  std::uint64_t particlesScene_ = 0;  // the load of the scene whose particles these are
  std::set<std::string> badMaterials_;
  struct TailLamp {
    glm::vec3 last{0};
    float speed = 0, glow = 0;
    double time = -1;
    bool seen = false;
  };
  std::map<const GameObject*, TailLamp> tailLamps_;
  unsigned billboardVao_ = 0, billboardVbo_ = 0;
  // Each shape twice: as made, then coarse (for far away and the shadow map).
  std::array<GpuMesh, 2 * kMeshShapeCount> meshes_{};
  unsigned noise_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0, atlas_ = 0;
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  } target_;
  Font font_;
  std::string fontError_;
  std::vector<float> uiVertices_;
  std::set<std::string> badShapes_;
  std::string contentDir_;
  std::map<std::string, unsigned, std::less<>> images_;
};

// Writes RGBA pixels (top row first) as a PNG; false if the file cannot be written.
bool writePng(const std::string& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace patrol
