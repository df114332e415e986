#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <iostream>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/ShapeTint.h"
#include "platform/render/ViewMatrices.h"
#include "platform/render/ViewVolume.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"

namespace patrol {

namespace {

// Written for GLSL 3.30 core and GLSL ES 3.00 alike; the version line is put in front.
const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProj * world;
}
)";

const char* kWorldFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, -uLightDir), 0.0);
  // A little light from the sky on surfaces facing up, so shade is never flat black.
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = uColor.rgb * (uAmbient * (0.6 + 0.4 * sky) + uLightColor * sun);
  float dist = length(vWorld - uEye);
  float haze = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor, haze), uColor.a);
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform int uPicture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uAtlas, vUv);
  // The glyph atlas holds coverage in red; a picture is tinted by the vertex colour.
  fragColor = uPicture == 1 ? vColor * t : vec4(vColor.rgb, vColor.a * t.r);
}
)";

// Pictures standing in the world (a checkpoint's marker), always facing the camera.
const char* kBillboardVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kBillboardFragment = R"(
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uImage;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec4 c = texture(uImage, vUv) * uColor;
  if (c.a < 0.01) discard;
  float haze = clamp((length(vWorld - uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(c.rgb, uFogColor, haze), c.a);
}
)";

void forEachLive(const Runtime& runtime, const std::function<void(GameObject&)>& fn) {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    fn(o);
    for (auto& child : o.children())
      walk(*child);
  };
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      walk(*root);
  for (auto& root : runtime.persistentObjects())
    walk(*root);
}

glm::mat4 modelMatrix(const Transform& t) {
  Quat q = t.rotation();
  glm::mat4 m = glm::translate(glm::mat4(1.0f), toGlm(t.position()));
  m = m * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  return glm::scale(m, toGlm(t.lossyScale()));
}

}  // namespace

const Sprite* worldTint(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o == &object ? o->parent() : nullptr)
    if (auto* sprite = o->getComponent<Sprite>(); sprite && sprite->enabled()) return sprite;
  return nullptr;
}

Color shapeColor(const GameObject& object, const MeshRenderer& mesh) {
  if (const Sprite* sprite = worldTint(object)) return sprite->color;
  if (auto* light = object.getComponent<ShapeTint>(); light && light->enabled())
    if (std::optional<Color> lit = light->tint()) return {lit->r, lit->g, lit->b, mesh.color.a};
  return mesh.color;
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (!ready_) return;
  dropTarget();
  for (auto& m : meshes_) {
    gl_.DeleteBuffers(1, &m.vbo);
    gl_.DeleteBuffers(1, &m.ibo);
    gl_.DeleteVertexArrays(1, &m.vao);
  }
  gl_.DeleteBuffers(1, &billboardVbo_);
  gl_.DeleteVertexArrays(1, &billboardVao_);
  gl_.DeleteProgram(billboardProgram_);
  gl_.DeleteBuffers(1, &uiVbo_);
  gl_.DeleteVertexArrays(1, &uiVao_);
  gl_.DeleteTextures(1, &atlas_);
  for (auto& [name, texture] : images_)
    if (texture) gl_.DeleteTextures(1, &texture);
  gl_.DeleteProgram(worldProgram_);
  gl_.DeleteProgram(uiProgram_);
}

unsigned Renderer::compile(const char* vertex, const char* fragment, std::string* error) {
  auto stage = [&](GLenum type, const char* body) -> GLuint {
    GLuint s = gl_.CreateShader(type);
    const char* parts[] = {header_.c_str(), body};
    gl_.ShaderSource(s, 2, parts, nullptr);
    gl_.CompileShader(s);
    GLint ok = 0;
    gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl_.GetShaderInfoLog(s, sizeof log, nullptr, log);
      if (error) *error = std::string("shader does not compile: ") + log;
      gl_.DeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint vs = stage(GL_VERTEX_SHADER, vertex);
  if (!vs) return 0;
  GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
  if (!fs) {
    gl_.DeleteShader(vs);
    return 0;
  }
  GLuint p = gl_.CreateProgram();
  gl_.AttachShader(p, vs);
  gl_.AttachShader(p, fs);
  gl_.LinkProgram(p);
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  GLint ok = 0;
  gl_.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl_.GetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    gl_.DeleteProgram(p);
    return 0;
  }
  return p;
}

bool Renderer::init(Gl::Loader loader, const std::string& fontFile, std::string* error) {
  if (!gl_.load(loader, error)) return false;
  auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
  bool es = version && std::strstr(version, "OpenGL ES");
  header_ = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  worldProgram_ = compile(kWorldVertex, kWorldFragment, error);
  if (!worldProgram_) return false;
  uiProgram_ = compile(kUiVertex, kUiFragment, error);
  if (!uiProgram_) return false;
  billboardProgram_ = compile(kBillboardVertex, kBillboardFragment, error);
  if (!billboardProgram_) return false;

  for (int i = 0; i < kMeshShapeCount; ++i) {
    auto shape = static_cast<MeshShape>(i);
    MeshData data = makePrimitive(shape);
    GpuMesh& m = meshes_[static_cast<std::size_t>(shape)];
    gl_.GenVertexArrays(1, &m.vao);
    gl_.BindVertexArray(m.vao);
    gl_.GenBuffers(1, &m.vbo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                   data.vertices.data(), GL_STATIC_DRAW);
    gl_.GenBuffers(1, &m.ibo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                            reinterpret_cast<void*>(3 * sizeof(float)));
    gl_.EnableVertexAttribArray(1);
    m.count = static_cast<int>(data.indices.size());
  }

  gl_.GenVertexArrays(1, &billboardVao_);
  gl_.BindVertexArray(billboardVao_);
  gl_.GenBuffers(1, &billboardVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
  gl_.EnableVertexAttribArray(1);

  gl_.GenVertexArrays(1, &uiVao_);
  gl_.BindVertexArray(uiVao_);
  gl_.GenBuffers(1, &uiVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = 8 * sizeof(float);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
  gl_.EnableVertexAttribArray(2);
  gl_.BindVertexArray(0);

  // Without the font the atlas is one solid texel: fills still draw, text does not.
  if (!font_.load(fontFile, &fontError_)) {
    // The game's font unreadable: DejaVu Sans, which every machine with the game has, before none.
    std::string fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string why;
    if (fontFile != fallback && font_.load(fallback, &why))
      std::cerr << "patrolshift: " << fontError_ << "; the UI uses DejaVu Sans instead\n";
    else
      font_ = Font();
    if (font_.loaded()) fontError_.clear();
  }
  std::vector<unsigned char> solid{255};
  const auto& pixels = font_.loaded() ? font_.atlas() : solid;
  int aw = font_.loaded() ? Font::kAtlasWidth : 1, ah = font_.loaded() ? Font::kAtlasHeight : 1;
  gl_.GenTextures(1, &atlas_);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, aw, ah, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  // Glyphs are baked large and mipmapped, so both titles and small print stay crisp. Fills
  // sample the solid texel with no change of coordinates across them, so at full detail.
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  ready_ = true;
  return true;
}

void Renderer::render(const Runtime& runtime, int width, int height, const UiFrame& ui) {
  if (!ready_ || width <= 0 || height <= 0) return;
  gl_.Viewport(0, 0, width, height);
  drawWorld(runtime, width, height);
  drawUi(ui);
}

void Renderer::drawWorld(const Runtime& runtime, int width, int height) {
  Camera* camera = viewCamera(runtime);
  Color sky = camera ? camera->background : Color{0.08f, 0.09f, 0.12f, 1};
  gl_.ClearColor(sky.r, sky.g, sky.b, 1);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) return;

  glm::vec3 eyePos = toGlm(camera->transform().position());
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  glm::mat4 viewProj = viewProjection(*camera, aspect);
  ViewVolume volume(*camera, aspect);

  Light* light = nullptr;
  forEachLive(runtime, [&](GameObject& o) {
    if (auto* l = o.getComponent<Light>(); l && l->enabled() && !light) light = l;
  });
  glm::vec3 lightDir = light ? toGlm(light->transform().forward()) : glm::vec3(0.35f, -1, 0.25f);
  lightDir = glm::normalize(lightDir);
  glm::vec3 lightColor(1, 0.97f, 0.9f), ambient(0.38f, 0.4f, 0.45f);
  if (light) {
    lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
    ambient = {light->ambient.r, light->ambient.g, light->ambient.b};
  }

  gl_.UseProgram(worldProgram_);
  auto loc = [&](const char* name) { return gl_.GetUniformLocation(worldProgram_, name); };
  gl_.UniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.Uniform3fv(loc("uLightDir"), 1, glm::value_ptr(lightDir));
  gl_.Uniform3fv(loc("uLightColor"), 1, glm::value_ptr(lightColor));
  gl_.Uniform3fv(loc("uAmbient"), 1, glm::value_ptr(ambient));
  gl_.Uniform3fv(loc("uEye"), 1, glm::value_ptr(eyePos));
  glm::vec3 fog(sky.r, sky.g, sky.b);
  gl_.Uniform3fv(loc("uFogColor"), 1, glm::value_ptr(fog));
  gl_.Uniform2f(loc("uFog"), camera->fogStart, std::max(camera->fogEnd, camera->fogStart));
  GLint modelLoc = loc("uModel"), normalLoc = loc("uNormalMatrix"), colorLoc = loc("uColor");

  // Shapes are closed or flat; with a left-handed world the winding flips, so draw both faces.
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LESS);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // Opaque shapes first, then see-through ones over them without hiding what lies behind.
  for (int pass = 0; pass < 2; ++pass) {
    gl_.DepthMask(pass == 0 ? GL_TRUE : GL_FALSE);
    forEachLive(runtime, [&](GameObject& o) {
      for (auto& c : o.components()) {
        auto* mesh = dynamic_cast<MeshRenderer*>(c.get());
        if (!mesh || !mesh->enabled()) continue;
        // A marker's sprite colours its shape and the shapes of its parts, so the game's tint
        // changes show in the world; a siren's light bar flashes while it is on.
        Color tint = shapeColor(o, *mesh);
        if (tint.a <= 0 || (tint.a < 1) != (pass == 1)) continue;
        auto shape = parseMeshShape(mesh->shape);
        if (!shape) {
          // Said once per name, so the level designer hears of it without a flood.
          if (badShapes_.insert(mesh->shape).second)
            std::cerr << "patrolshift: MeshRenderer on \"" << o.path() << "\" has shape \""
                      << mesh->shape
                      << "\", which is not drawn; use box, sphere, cylinder, plane, capsule, "
                         "cone or wedge\n";
          continue;
        }
        const Transform& t = o.transform();
        if (!volume.mayShow(t.position(), ViewVolume::boundingRadius(t.lossyScale()))) continue;
        const GpuMesh& gpu = meshes_[static_cast<std::size_t>(*shape)];
        glm::mat4 model = modelMatrix(t);
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        gl_.UniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(model));
        gl_.UniformMatrix3fv(normalLoc, 1, GL_FALSE, glm::value_ptr(normal));
        float color[4] = {tint.r, tint.g, tint.b, tint.a};
        gl_.Uniform4fv(colorLoc, 1, color);
        gl_.BindVertexArray(gpu.vao);
        gl_.DrawElements(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr);
      }
    });
  }
  drawBillboards(runtime, *camera, viewProj, fog);
  gl_.DepthMask(GL_TRUE);
  gl_.BindVertexArray(0);
}

void Renderer::drawBillboards(const Runtime& runtime, const Camera& camera,
                              const glm::mat4& viewProj, const glm::vec3& fog) {
  const Transform& eye = camera.transform();
  glm::vec3 eyePos = toGlm(eye.position()), right = toGlm(eye.right()), up = toGlm(eye.up());
  struct Board {
    unsigned texture;
    Color tint;
    glm::vec3 centre;
    float half;
    float distance;
  };
  std::vector<Board> boards;
  forEachLive(runtime, [&](GameObject& o) {
    auto* sprite = o.getComponent<Sprite>();
    if (!sprite || !sprite->enabled() || sprite->image.empty() || sprite->color.a <= 0) return;
    if (o.getComponent<UiRect>()) return;  // a UI picture, drawn with the UI
    unsigned texture = imageTexture(sprite->image);
    if (!texture) return;
    Vec3 scale = o.transform().lossyScale();
    float radius = std::max(std::fabs(scale.x), std::fabs(scale.y)) / 2;
    glm::vec3 at = toGlm(o.transform().position());
    glm::vec3 toEye = eyePos - at;
    float distance = glm::length(toEye);
    if (distance < 1e-3f) return;
    // Just in front of the object's own shape, and a little larger, so it rings the shape.
    boards.push_back(
        {texture, sprite->color, at + toEye / distance * radius, radius * 1.3f, distance});
  });
  if (boards.empty()) return;
  // Farthest first, so nearer pictures blend over farther ones.
  std::sort(boards.begin(), boards.end(),
            [](const Board& a, const Board& b) { return a.distance > b.distance; });
  gl_.UseProgram(billboardProgram_);
  auto loc = [&](const char* name) { return gl_.GetUniformLocation(billboardProgram_, name); };
  gl_.UniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.Uniform3fv(loc("uEye"), 1, glm::value_ptr(eyePos));
  gl_.Uniform3fv(loc("uFogColor"), 1, glm::value_ptr(fog));
  gl_.Uniform2f(loc("uFog"), camera.fogStart, std::max(camera.fogEnd, camera.fogStart));
  gl_.Uniform1i(loc("uImage"), 0);
  GLint colorLoc = loc("uColor");
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(billboardVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  gl_.DepthMask(GL_FALSE);
  for (const Board& b : boards) {
    glm::vec3 r = right * b.half, u = up * b.half;
    glm::vec3 p[4] = {b.centre - r + u, b.centre + r + u, b.centre + r - u, b.centre - r - u};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float v[6 * 5];
    int corners[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
      const glm::vec3& c = p[corners[i]];
      float* out = &v[i * 5];
      out[0] = c.x, out[1] = c.y, out[2] = c.z;
      out[3] = uv[corners[i]][0], out[4] = uv[corners[i]][1];
    }
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    float color[4] = {b.tint.r, b.tint.g, b.tint.b, b.tint.a};
    gl_.Uniform4fv(colorLoc, 1, color);
    gl_.BindTexture(GL_TEXTURE_2D, b.texture);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
  }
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
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

void Renderer::drawUi(const UiFrame& ui) {
  if (ui.draws.empty() || ui.width <= 0 || ui.height <= 0) return;
  uiVertices_.clear();
  // Runs of vertices drawn with one texture: the atlas (0 here) or a picture.
  struct Batch {
    unsigned picture;
    std::size_t first;
  };
  std::vector<Batch> batches{{0, 0}};
  auto use = [&](unsigned picture) {
    if (batches.back().picture == picture) return;
    std::size_t at = uiVertices_.size() / 8;
    if (batches.back().first == at)
      batches.back().picture = picture;
    else
      batches.push_back({picture, at});
  };
  float su = font_.loaded() ? font_.solidU() : 0.5f, sv = font_.loaded() ? font_.solidV() : 0.5f;
  auto quad = [&](float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                  const Color& c) {
    const float v[6][4] = {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1},
                           {x0, y0, s0, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}};
    for (auto& p : v)
      uiVertices_.insert(uiVertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
  };
  std::vector<Font::Quad> glyphs;
  for (const UiDraw& d : ui.draws) {
    if (d.kind == UiDraw::Kind::Fill) {
      unsigned picture = d.image.empty() ? 0 : imageTexture(d.image);
      use(picture);
      if (picture)
        quad(d.box.x, d.box.y, d.box.x + d.box.w, d.box.y + d.box.h, 0, 0, 1, 1, d.color);
      else
        quad(d.box.x, d.box.y, d.box.x + d.box.w, d.box.y + d.box.h, su, sv, su, sv, d.color);
      continue;
    }
    use(0);
    if (d.kind == UiDraw::Kind::Shape) {
      for (std::size_t i = 0; i + 1 < d.points.size(); i += 2)
        uiVertices_.insert(uiVertices_.end(), {d.points[i], d.points[i + 1], su, sv, d.color.r,
                                               d.color.g, d.color.b, d.color.a});
      continue;
    }
    if (!font_.loaded() || d.textSize <= 0) continue;
    auto lines = font_.wrap(d.text, d.textSize, d.box.w);
    float lh = font_.lineHeight(d.textSize);
    float total = lh * static_cast<float>(lines.size());
    float y = d.valign == VAlign::Top      ? d.box.y
              : d.valign == VAlign::Bottom ? d.box.y + d.box.h - total
                                           : d.box.y + (d.box.h - total) / 2;
    for (auto& line : lines) {
      float w = font_.width(line, d.textSize);
      float x = d.halign == HAlign::Left    ? d.box.x
                : d.halign == HAlign::Right ? d.box.x + d.box.w - w
                                            : d.box.x + (d.box.w - w) / 2;
      glyphs.clear();
      font_.layoutLine(line, x, y + font_.ascent(d.textSize), d.textSize, glyphs);
      if (d.outline.a > 0) {
        // The glyphs in the outline colour, nudged round eight ways, under the text itself.
        float o = std::max(1.0f, d.textSize / 16);
        for (auto [ox, oy] : {std::pair{-o, 0.f},
                              {o, 0.f},
                              {0.f, -o},
                              {0.f, o},
                              {-o, -o},
                              {o, -o},
                              {-o, o},
                              {o, o}})
          for (auto& g : glyphs)
            quad(g.x0 + ox, g.y0 + oy, g.x1 + ox, g.y1 + oy, g.s0, g.t0, g.s1, g.t1, d.outline);
      }
      for (auto& g : glyphs)
        quad(g.x0, g.y0, g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, d.color);
      y += lh;
    }
  }
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_.UseProgram(uiProgram_);
  gl_.Uniform2f(gl_.GetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(ui.width),
                static_cast<float>(ui.height));
  gl_.Uniform1i(gl_.GetUniformLocation(uiProgram_, "uAtlas"), 0);
  GLint pictureLoc = gl_.GetUniformLocation(uiProgram_, "uPicture");
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindVertexArray(uiVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)),
                 uiVertices_.data(), GL_STREAM_DRAW);
  std::size_t total = uiVertices_.size() / 8;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    std::size_t end = i + 1 < batches.size() ? batches[i + 1].first : total;
    if (end <= batches[i].first) continue;
    gl_.BindTexture(GL_TEXTURE_2D, batches[i].picture ? batches[i].picture : atlas_);
    gl_.Uniform1i(pictureLoc, batches[i].picture ? 1 : 0);
    gl_.DrawArrays(GL_TRIANGLES, static_cast<GLint>(batches[i].first),
                   static_cast<GLsizei>(end - batches[i].first));
  }
  gl_.BindVertexArray(0);
  gl_.Enable(GL_DEPTH_TEST);
}

std::vector<std::uint8_t> Renderer::readPixels(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  if (!ready_ || width <= 0 || height <= 0) return rgba;
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top; images run top to bottom.
  std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    auto* a = rgba.data() + static_cast<std::size_t>(y) * row;
    auto* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // The image is opaque whatever alpha the blending left behind.
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    rgba[i] = 255;
  return rgba;
}

bool Renderer::renderOffscreen(const Runtime& runtime, int width, int height, const UiFrame& ui,
                               std::string* error) {
  if (!ready_) {
    if (error) *error = "the renderer is not initialised";
    return false;
  }
  if (target_.fbo == 0 || target_.width != width || target_.height != height) {
    dropTarget();
    gl_.GenFramebuffers(1, &target_.fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    gl_.GenRenderbuffers(1, &target_.color);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, target_.color);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                target_.color);
    gl_.GenRenderbuffers(1, &target_.depth);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, target_.depth);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                target_.depth);
    target_.width = width;
    target_.height = height;
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      dropTarget();
      if (error)
        *error = "cannot make an offscreen framebuffer of " + std::to_string(width) + "x" +
                 std::to_string(height);
      return false;
    }
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  render(runtime, width, height, ui);
  return true;
}

bool Renderer::renderToImage(const Runtime& runtime, int width, int height, const UiFrame& ui,
                             std::vector<std::uint8_t>& rgba, std::string* error) {
  if (!renderOffscreen(runtime, width, height, ui, error)) return false;
  finish();
  rgba = readPixels(width, height);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void Renderer::finish() {
  if (ready_) gl_.Finish();
}

void Renderer::dropTarget() {
  if (target_.fbo == 0) return;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.DeleteRenderbuffers(1, &target_.color);
  gl_.DeleteRenderbuffers(1, &target_.depth);
  gl_.DeleteFramebuffers(1, &target_.fbo);
  target_ = {};
}

}  // namespace patrol
