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
#include "platform/render/MeshRenderer.h"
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

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL 3.3 core (or ES 3.0) context. Without the font the UI has no text
  // but still draws; any other failure is returned with a message.
  bool init(Gl::Loader loader, const std::string& fontFile, std::string* error);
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
  // Waits until every drawing command given so far is done.
  void finish();
  // The bound framebuffer's pixels as RGBA, top row first.
  std::vector<std::uint8_t> readPixels(int width, int height);
  const std::string& fontError() const { return fontError_; }
  // Where UI pictures are looked up (`Sprite.image` is relative to the content folder).
  void setContentDir(std::string dir) { contentDir_ = std::move(dir); }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
  };
  unsigned compile(const char* vertex, const char* fragment, std::string* error);
  void drawWorld(const Runtime& runtime, int width, int height);
  void drawBillboards(const Runtime& runtime, const Camera& camera, const glm::mat4& viewProj,
                      const glm::vec3& fog);
  void drawUi(const UiFrame& ui);
  // The picture's texture, loaded on first use and kept; 0 if it cannot be drawn (said once).
  unsigned imageTexture(const std::string& name);
  void dropTarget();

  Gl gl_;
  bool ready_ = false;
  std::string header_;  // GLSL version line for this context
  unsigned worldProgram_ = 0, uiProgram_ = 0, billboardProgram_ = 0;
  unsigned billboardVao_ = 0, billboardVbo_ = 0;
  std::array<GpuMesh, kMeshShapeCount> meshes_{};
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
