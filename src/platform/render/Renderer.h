// The OpenGL renderer: the scene's shapes with a sun and distance haze, then the UI on top.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"

namespace patrol {

class Camera;
class GameObject;
class Runtime;
class Sprite;
struct UiFrame;

// The camera the player sees through: among enabled cameras on objects active in hierarchy,
// the one of highest depth (on a tie, the later in tree order, so a cut-scene shot placed after
// the world wins). nullptr if there is none: only the sky and the UI are drawn.
Camera* viewCamera(const Runtime& runtime);

// The sprite whose tint a world shape is drawn in: the object's own, else its parent's (the
// parts of a checkpoint marker share its colour); nullptr when neither has an enabled one.
const Sprite* worldTint(const GameObject& object);
// The colour a shape is drawn in: its sprite's tint (see worldTint); on a police siren that is
// on, the lit half of the light bar, red or blue in turn; else the mesh's own colour.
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
  // Draws one frame into an offscreen framebuffer and reads it back as RGBA, top row first.
  bool renderToImage(const Runtime& runtime, int width, int height, const UiFrame& ui,
                     std::vector<std::uint8_t>& rgba, std::string* error);
  // The bound framebuffer's pixels as RGBA, top row first.
  std::vector<std::uint8_t> readPixels(int width, int height);
  const std::string& fontError() const { return fontError_; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;
  };
  unsigned compile(const char* vertex, const char* fragment, std::string* error);
  void drawWorld(const Runtime& runtime, int width, int height);
  void drawUi(const UiFrame& ui);

  Gl gl_;
  bool ready_ = false;
  std::string header_;  // GLSL version line for this context
  unsigned worldProgram_ = 0, uiProgram_ = 0;
  std::array<GpuMesh, kMeshShapeCount> meshes_{};
  unsigned uiVao_ = 0, uiVbo_ = 0, atlas_ = 0;
  Font font_;
  std::string fontError_;
  std::vector<float> uiVertices_;
  std::set<std::string> badShapes_;
};

// Writes RGBA pixels (top row first) as a PNG; false if the file cannot be written.
bool writePng(const std::string& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace patrol
