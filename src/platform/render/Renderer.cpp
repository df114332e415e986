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
#include "platform/render/ChaseCamera.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Primitives.h"
#include "platform/render/ShapeTint.h"
#include "platform/render/ViewMatrices.h"
#include "platform/render/ViewVolume.h"
#include "platform/render/WorldShaders.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"

namespace patrol {

namespace {

// Floats per instance of a shape: four columns of the model matrix carrying the colour, then
// material, decal layer, seed and glow.
constexpr int kInstanceFloats = 20;
constexpr int kParticleFloats = 12;
// A shape nearer to nothing than this share of its distance covers less than a pixel or so.
constexpr float kSmallestShare = 0.0012f;

// Written for GLSL 3.30 core and GLSL ES 3.00 alike; the version line is put in front.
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

glm::mat4 localMatrix(const Transform& t) {
  const Quat& q = t.localRotation;
  glm::mat4 m = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  m[0] *= t.localScale.x;
  m[1] *= t.localScale.y;
  m[2] *= t.localScale.z;
  m[3] = glm::vec4(t.localPosition.x, t.localPosition.y, t.localPosition.z, 1);
  return m;
}

glm::vec3 linear(const Color& c) {
  return {c.r * c.r, c.g * c.g, c.b * c.b};
}

float luminance(const Color& c) {
  return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

bool startsWith(const std::string& s, std::string_view prefix) {
  return s.rfind(prefix, 0) == 0;
}

// A stable number in [0, 1) for an object, so neighbouring buildings differ in their details.
float seedOf(const glm::vec3& p) {
  float h = std::sin(p.x * 12.9898f + p.y * 78.233f + p.z * 37.719f) * 43758.5453f;
  return h - std::floor(h);
}

// The program group (see the world shader) a material is drawn with.
int groupOf(Material m) {
  switch (m) {
    case Material::Plain:
    case Material::Fur:
    case Material::Cloth:
      return 0;
    case Material::Glass:
    case Material::Metal:
    case Material::CarPaint:
      return 1;
    case Material::Lamp:
      return 2;
    case Material::Asphalt:
      return 3;
    case Material::Paint:
      return 4;
    case Material::Pavement:
      return 5;
    case Material::Grass:
      return 6;
    case Material::Dirt:
      return 7;
    case Material::Bark:
      return 8;
    case Material::Leaves:
      return 9;
    case Material::Facade:
      return 10;
    case Material::Roof:
      return 11;
  }
  return 0;
}

}  // namespace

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
  if (msaa_.fbo) {
    gl_.DeleteRenderbuffers(1, &msaa_.color);
    gl_.DeleteRenderbuffers(1, &msaa_.depth);
    gl_.DeleteFramebuffers(1, &msaa_.fbo);
  }
  if (shadow_.fbo) {
    gl_.DeleteTextures(1, &shadow_.depth);
    gl_.DeleteFramebuffers(1, &shadow_.fbo);
  }
  if (plain_.fbo) {
    gl_.DeleteTextures(1, &plain_.color);
    gl_.DeleteRenderbuffers(1, &plain_.depth);
    gl_.DeleteFramebuffers(1, &plain_.fbo);
  }
  for (auto& m : meshes_) {
    gl_.DeleteBuffers(1, &m.vbo);
    gl_.DeleteBuffers(1, &m.ibo);
    gl_.DeleteVertexArrays(1, &m.vao);
  }
  gl_.DeleteBuffers(1, &instanceVbo_);
  gl_.DeleteVertexArrays(1, &skyVao_);
  gl_.DeleteBuffers(1, &particleQuad_);
  gl_.DeleteBuffers(1, &particleVbo_);
  gl_.DeleteVertexArrays(1, &particleVao_);
  gl_.DeleteBuffers(1, &billboardVbo_);
  gl_.DeleteVertexArrays(1, &billboardVao_);
  gl_.DeleteProgram(billboardProgram_);
  gl_.DeleteBuffers(1, &uiVbo_);
  gl_.DeleteVertexArrays(1, &uiVao_);
  gl_.DeleteTextures(1, &atlas_);
  gl_.DeleteTextures(1, &noise_);
  for (auto& [name, texture] : images_)
    if (texture) gl_.DeleteTextures(1, &texture);
  for (auto& [key, w] : worldPrograms_)
    gl_.DeleteProgram(w.id);
  for (unsigned p :
       {shadowProgram_, skyProgram_, skyPlainProgram_, particleProgram_, smoothProgram_})
    gl_.DeleteProgram(p);
  gl_.DeleteProgram(uiProgram_);
}

unsigned Renderer::compile(const char* vertex, const char* fragment, std::string* error,
                           const std::string& defines) {
  auto stage = [&](GLenum type, const char* body) -> GLuint {
    GLuint s = gl_.CreateShader(type);
    const char* parts[] = {header_.c_str(), defines.c_str(), shaders::kNoise, body};
    gl_.ShaderSource(s, 4, parts, nullptr);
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

const Renderer::WorldProgram* Renderer::worldProgram(int group, bool detail, bool shadows,
                                                     bool night, std::string* error) {
  int key = group * 8 + (detail ? 4 : 0) + (shadows ? 2 : 0) + (night ? 1 : 0);
  if (auto it = worldPrograms_.find(key); it != worldPrograms_.end())
    return it->second.id ? &it->second : nullptr;
  WorldProgram& w = worldPrograms_[key];
  std::string defines = "#define GROUP " + std::to_string(group) + "\n";
  if (detail) defines += "#define DETAIL\n";
  if (shadows) defines += software_ ? "#define SHADOWS\n#define ONE_TAP\n" : "#define SHADOWS\n";
  if (night) defines += "#define NIGHT\n";
  std::string why;
  w.id = compile(shaders::kWorldVertex, shaders::kWorldFragment, &why, defines);
  if (!w.id) {
    // Said once: that group of surfaces is not drawn.
    std::cerr << "patrolshift: " << why << '\n';
    if (error) *error = why;
    return nullptr;
  }
  auto loc = [&](const char* name) { return gl_.GetUniformLocation(w.id, name); };
  w.viewProj = loc("uViewProj");
  w.shadowMatrix = loc("uShadowMatrix");
  w.lightDir = loc("uLightDir");
  w.lightColor = loc("uLightColor");
  w.skyAmbient = loc("uSkyAmbient");
  w.groundAmbient = loc("uGroundAmbient");
  w.skyColor = loc("uSkyColor");
  w.eye = loc("uEye");
  w.fogColor = loc("uFogColor");
  w.fog = loc("uFog");
  w.night = loc("uNight");
  w.exposure = loc("uExposure");
  w.shadowInfo = loc("uShadowInfo");
  w.shadow = loc("uShadow");
  w.noise = loc("uNoise");
  w.lampCount = loc("uLampCount");
  w.occluderCount = loc("uOccluderCount");
  w.head = loc("uHead");
  w.headDir = loc("uHeadDir");
  w.lamps = loc("uLamps");
  w.lampColors = loc("uLampColors");
  w.occluders = loc("uOccluders");
  return &w;
}

bool Renderer::init(Gl::Loader loader, const std::string& fontFile, std::string* error) {
  if (!gl_.load(loader, error)) return false;
  auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
  bool es = version && std::strstr(version, "OpenGL ES");
  auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
  software_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                           std::strstr(renderer, "SwiftShader"));
  header_ = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               : "#version 330 core\n";
  // The plain surfaces' program now, so a driver that cannot build the world's shaders says so
  // here; the others are made when first needed.
  if (!worldProgram(0, false, false, false, error)) return false;
  shadowProgram_ = compile(shaders::kShadowVertex, shaders::kShadowFragment, error);
  if (!shadowProgram_) return false;
  skyProgram_ = compile(shaders::kSkyVertex, shaders::kSkyFragment, error, "#define CLOUDS\n");
  if (!skyProgram_) return false;
  skyPlainProgram_ = compile(shaders::kSkyVertex, shaders::kSkyFragment, error);
  if (!skyPlainProgram_) return false;
  particleProgram_ = compile(shaders::kParticleVertex, shaders::kParticleFragment, error);
  if (!particleProgram_) return false;
  smoothProgram_ = compile(shaders::kSmoothVertex, shaders::kSmoothFragment, error);
  if (!smoothProgram_) return false;
  uiProgram_ = compile(kUiVertex, kUiFragment, error);
  if (!uiProgram_) return false;
  billboardProgram_ = compile(kBillboardVertex, kBillboardFragment, error);
  if (!billboardProgram_) return false;

  gl_.GenBuffers(1, &instanceVbo_);
  for (int i = 0; i < 2 * kMeshShapeCount; ++i) {
    auto shape = static_cast<MeshShape>(i % kMeshShapeCount);
    MeshData data = makePrimitive(shape, i >= kMeshShapeCount);
    GpuMesh& m = meshes_[static_cast<std::size_t>(i)];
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
    // The instance attributes step once per instance; drawInstances points them at its range.
    for (GLuint a = 2; a <= 6; ++a) {
      gl_.EnableVertexAttribArray(a);
      gl_.VertexAttribDivisor(a, 1);
    }
    m.count = static_cast<int>(data.indices.size());
  }

  gl_.GenVertexArrays(1, &skyVao_);
  makeNoise();

  gl_.GenVertexArrays(1, &particleVao_);
  gl_.BindVertexArray(particleVao_);
  gl_.GenBuffers(1, &particleQuad_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particleQuad_);
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  gl_.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  gl_.EnableVertexAttribArray(0);
  gl_.GenBuffers(1, &particleVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  for (GLuint a = 1; a <= 3; ++a) {
    gl_.VertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                            reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
    gl_.EnableVertexAttribArray(a);
    gl_.VertexAttribDivisor(a, 1);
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

void Renderer::makeNoise() {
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
  gl_.GenTextures(1, &noise_);
  gl_.BindTexture(GL_TEXTURE_2D, noise_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

bool Renderer::ensureMultisample(int width, int height, int samples) {
  if (msaa_.failed) return false;
  if (msaa_.fbo && msaa_.width == width && msaa_.height == height && msaa_.samples == samples)
    return true;
  if (msaa_.fbo) {
    gl_.DeleteRenderbuffers(1, &msaa_.color);
    gl_.DeleteRenderbuffers(1, &msaa_.depth);
    gl_.DeleteFramebuffers(1, &msaa_.fbo);
    msaa_ = {};
  }
  GLint most = 0;
  gl_.GetIntegerv(GL_MAX_SAMPLES, &most);
  samples = std::min(samples, static_cast<int>(most));
  if (samples < 2) {
    msaa_.failed = true;
    return false;
  }
  GLint previous = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  gl_.GenFramebuffers(1, &msaa_.fbo);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
  gl_.GenRenderbuffers(1, &msaa_.color);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, msaa_.color);
  gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_.color);
  gl_.GenRenderbuffers(1, &msaa_.depth);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, msaa_.depth);
  gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              msaa_.depth);
  bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  msaa_.width = width;
  msaa_.height = height;
  msaa_.samples = samples;
  if (!ok) {
    gl_.DeleteRenderbuffers(1, &msaa_.color);
    gl_.DeleteRenderbuffers(1, &msaa_.depth);
    gl_.DeleteFramebuffers(1, &msaa_.fbo);
    msaa_ = {};
    msaa_.failed = true;
  }
  return ok;
}

bool Renderer::ensureUnsmoothed(int width, int height) {
  if (plain_.failed) return false;
  if (plain_.fbo && plain_.width == width && plain_.height == height) return true;
  if (plain_.fbo) {
    gl_.DeleteTextures(1, &plain_.color);
    gl_.DeleteRenderbuffers(1, &plain_.depth);
    gl_.DeleteFramebuffers(1, &plain_.fbo);
    plain_ = {};
  }
  GLint previous = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  gl_.GenTextures(1, &plain_.color);
  gl_.BindTexture(GL_TEXTURE_2D, plain_.color);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenFramebuffers(1, &plain_.fbo);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, plain_.fbo);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, plain_.color, 0);
  gl_.GenRenderbuffers(1, &plain_.depth);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, plain_.depth);
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              plain_.depth);
  bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  plain_.width = width;
  plain_.height = height;
  if (!ok) {
    gl_.DeleteTextures(1, &plain_.color);
    gl_.DeleteRenderbuffers(1, &plain_.depth);
    gl_.DeleteFramebuffers(1, &plain_.fbo);
    plain_ = {};
    plain_.failed = true;
  }
  return ok;
}

bool Renderer::ensureShadowMap(int size) {
  if (shadow_.fbo && shadow_.size == size) return true;
  if (shadow_.fbo) {
    gl_.DeleteTextures(1, &shadow_.depth);
    gl_.DeleteFramebuffers(1, &shadow_.fbo);
    shadow_ = {};
  }
  GLint previous = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  gl_.GenTextures(1, &shadow_.depth);
  gl_.BindTexture(GL_TEXTURE_2D, shadow_.depth);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
  // Compared in the lookup, filtered: each tap is already a 2 x 2 percentage-closer filter.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl_.GenFramebuffers(1, &shadow_.fbo);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
  GLenum none = GL_NONE;
  gl_.DrawBuffers(1, &none);
  gl_.ReadBuffer(GL_NONE);
  bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  shadow_.size = size;
  if (!ok) {
    gl_.DeleteTextures(1, &shadow_.depth);
    gl_.DeleteFramebuffers(1, &shadow_.fbo);
    shadow_ = {};
  }
  return ok;
}

GraphicsQuality Renderer::quality(const Runtime& runtime) const {
  GraphicsQuality q =
      forcedQuality_ ? graphicsQuality(forcedQuality_) : graphicsQuality(runtime.settingsStore());
  // On the CPU every shadow texel costs: a software renderer draws the sun's map at most
  // 1024 texels a side, over 50 m.
  if (software_) {
    q.shadowSize = std::min(q.shadowSize, 1024);
    q.shadowDistance = std::min(q.shadowDistance, 50.0f);
  }
  return q;
}

void Renderer::render(const Runtime& runtime, int width, int height, const UiFrame& ui) {
  if (!ready_ || width <= 0 || height <= 0) return;
  stats_ = {};
  GraphicsQuality q = quality(runtime);
  // Drawn into a multisampled picture and resolved into the bound framebuffer: the window and
  // the screenshots show the same smoothed edges.
  GLint target = 0;
  gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  // A software renderer shades every sample of a multisampled picture: four times the work, so
  // it draws without.
  bool smooth = q.samples > 0 && !software_ && ensureMultisample(width, height, q.samples);
  if (!smooth && q.samples > 0 && software_ && ensureUnsmoothed(width, height)) {
    // The world into a picture of its own, smoothed along its edges into the target, the UI
    // over it (text is drawn smooth already).
    gl_.BindFramebuffer(GL_FRAMEBUFFER, plain_.fbo);
    gl_.Viewport(0, 0, width, height);
    drawWorld(runtime, width, height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_BLEND);
    gl_.UseProgram(smoothProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(smoothProgram_, "uImage"), 0);
    gl_.Uniform2f(gl_.GetUniformLocation(smoothProgram_, "uTexel"),
                  1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, plain_.color);
    gl_.BindVertexArray(skyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    gl_.Enable(GL_DEPTH_TEST);
    drawUi(ui);
    return;
  }
  if (smooth) gl_.BindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
  gl_.Viewport(0, 0, width, height);
  drawWorld(runtime, width, height);
  drawUi(ui);
  if (!smooth) return;
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  while (gl_.GetError() != GL_NO_ERROR) {
  }
  gl_.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  bool resolved = gl_.GetError() == GL_NO_ERROR;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  if (resolved) return;
  // The target cannot take the resolved picture (a multisampled window): draw it directly
  // from now on.
  std::cerr << "patrolshift: cannot resolve the multisampled picture; drawing without it\n";
  msaa_.failed = true;
  drawWorld(runtime, width, height);
  drawUi(ui);
}

namespace {

struct Walked {
  std::vector<GameObject*> objects;
  std::vector<glm::mat4> worlds;
  std::vector<int> parents;  // index of each object's parent; -1 for a root
};

void walk(GameObject& o, const glm::mat4& parent, int parentIndex, Walked& w) {
  if (!o.activeInHierarchy()) return;
  glm::mat4 world = parent * localMatrix(o.transform());
  int index = static_cast<int>(w.objects.size());
  w.objects.push_back(&o);
  w.worlds.push_back(world);
  w.parents.push_back(parentIndex);
  for (auto& child : o.children())
    walk(*child, world, index, w);
}

}  // namespace

void Renderer::gather(const Runtime& runtime, Gathered& g) {
  Walked w;
  w.objects.reserve(4096);
  w.worlds.reserve(4096);
  w.parents.reserve(4096);
  glm::mat4 identity(1.0f);
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      walk(*root, identity, -1, w);
  for (auto& root : runtime.persistentObjects())
    walk(*root, identity, -1, w);
  // Each object's first sprite (whose tint colours its shapes and its children's, as worldTint
  // says) and shape tint, found while its components are looked at anyway.
  std::vector<const Sprite*> sprites(w.objects.size(), nullptr);
  for (std::size_t i = 0; i < w.objects.size(); ++i) {
    GameObject& o = *w.objects[i];
    const ShapeTint* shapeTint = nullptr;
    std::size_t firstItem = g.items.size();
    for (auto& c : o.components()) {
      std::string_view kind = c->kind();
      if (kind == MeshRenderer::kKind) {
        auto* mesh = static_cast<MeshRenderer*>(c.get());
        if (mesh->enabled()) g.items.push_back({&o, mesh, w.worlds[i], mesh->color, false});
      } else if (kind == "Rigidbody" || kind == "PathFollower") {
        g.movers.emplace_back(w.worlds[i][3]);
      } else if (kind == Sprite::kKind) {
        auto* sprite = static_cast<Sprite*>(c.get());
        if (!sprites[i]) sprites[i] = sprite;
        if (sprite->enabled() && !sprite->image.empty() && sprite->color.a > 0 &&
            !o.getComponent<UiRect>())
          g.sprites.push_back(&o);
      } else if (kind == Camera::kKind) {
        auto* cam = static_cast<Camera*>(c.get());
        if (cam->enabled() && (!g.camera || cam->depth >= g.camera->depth)) g.camera = cam;
      } else if (kind == Light::kKind) {
        auto* light = static_cast<Light*>(c.get());
        if (light->enabled() && !g.light) g.light = light;
      } else if (kind == ParticleEmitter::kKind) {
        auto* emitter = static_cast<ParticleEmitter*>(c.get());
        if (emitter->enabled())
          g.emitters.push_back({&o, emitter, glm::vec3(w.worlds[i][3]),
                                glm::normalize(glm::vec3(w.worlds[i][2]) + glm::vec3(1e-6f))});
      } else if (auto* t = dynamic_cast<const ShapeTint*>(c.get()); t && !shapeTint) {
        shapeTint = t;
      }
    }
    if (firstItem == g.items.size()) continue;
    const Sprite* tintBy = sprites[i] && sprites[i]->enabled() ? sprites[i] : nullptr;
    if (!tintBy && w.parents[i] >= 0) {
      const Sprite* up = sprites[static_cast<std::size_t>(w.parents[i])];
      if (up && up->enabled()) tintBy = up;
    }
    std::optional<Color> lit;
    if (!tintBy && shapeTint && shapeTint->enabled()) lit = shapeTint->tint();
    for (std::size_t k = firstItem; k < g.items.size(); ++k) {
      Gathered::Item& item = g.items[k];
      if (tintBy) {
        item.tint = tintBy->color;
      } else if (lit) {
        item.tint = {lit->r, lit->g, lit->b, item.mesh->color.a};
        item.lit = true;
      }
    }
  }
}

void Renderer::drawInstances(int firstFloat, int instances, int mesh) {
  if (instances <= 0) return;
  const GpuMesh& gpu = meshes_[static_cast<std::size_t>(mesh)];
  gl_.BindVertexArray(gpu.vao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint a = 0; a < 5; ++a)
    gl_.VertexAttribPointer(
        2 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
        reinterpret_cast<void*>((static_cast<std::size_t>(firstFloat) + a * 4) * sizeof(float)));
  gl_.DrawElementsInstanced(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr, instances);
  ++stats_.drawCalls;
}

void Renderer::drawWorld(const Runtime& runtime, int width, int height) {
  Gathered g;
  gather(runtime, g);
  Camera* camera = g.camera;
  Color sky = camera ? camera->background : Color{0.08f, 0.09f, 0.12f, 1};
  gl_.ClearColor(sky.r, sky.g, sky.b, 1);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) return;
  GraphicsQuality q = quality(runtime);
  double now = runtime.time();

  glm::vec3 eyePos = toGlm(camera->transform().position());
  glm::vec3 eyeForward = toGlm(camera->transform().forward());
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  glm::mat4 viewProj = viewProjection(*camera, aspect);
  ViewVolume volume(*camera, aspect);
  float night = 1 - std::clamp((luminance(sky) - 0.12f) / 0.18f, 0.0f, 1.0f);

  Light* light = g.light;
  glm::vec3 lightDir = light ? toGlm(light->transform().forward()) : glm::vec3(0.35f, -1, 0.25f);
  lightDir = glm::normalize(lightDir);
  Color lightTint{1, 0.97f, 0.9f, 1}, ambientTint{0.38f, 0.4f, 0.45f, 1};
  float intensity = 1;
  if (light) {
    lightTint = light->color;
    ambientTint = light->ambient;
    intensity = light->intensity;
  }
  glm::vec3 lightColor = linear(lightTint) * intensity * 1.1f;
  glm::vec3 skyAmbient = linear(ambientTint) * 1.5f;
  glm::vec3 groundAmbient = skyAmbient * glm::vec3(0.5f, 0.48f, 0.42f);

  // ---- what is seen: shapes by shape, opaque and see-through; the shadow's casters
  bool shadows = q.shadowSize > 0 && lightDir.y < -0.08f && ensureShadowMap(q.shadowSize);
  float shadowRadius = q.shadowDistance * 0.6f;
  glm::vec3 flat(eyeForward.x, 0, eyeForward.z);
  flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
  glm::vec3 shadowCentre = eyePos + flat * (q.shadowDistance * 0.42f);
  shadowCentre.y = 0;
  glm::vec3 lightUp = std::fabs(lightDir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAtRH(glm::vec3(0), lightDir, lightUp);
  glm::vec3 lc = glm::vec3(lightView * glm::vec4(shadowCentre, 1));
  // Moved only in whole texels, so the shadows' edges stand still while the view drives on.
  float texel = 2 * shadowRadius / static_cast<float>(std::max(q.shadowSize, 1));
  lc.x = std::round(lc.x / texel) * texel;
  lc.y = std::round(lc.y / texel) * texel;
  glm::mat4 lightProj =
      glm::orthoRH_NO(lc.x - shadowRadius, lc.x + shadowRadius, lc.y - shadowRadius,
                      lc.y + shadowRadius, -lc.z - 400, -lc.z + 400);
  glm::mat4 lightViewProj = lightProj * lightView;

  // Instances by mesh (shape, then coarse), as (distance, index in the pool).
  std::vector<float> pool;
  pool.reserve(g.items.size() * kInstanceFloats);
  constexpr int kMeshes = 2 * kMeshShapeCount, kBuckets = kMaterialGroups * kMeshes;
  std::array<std::vector<std::pair<float, std::uint32_t>>, kBuckets> opaque, clear;
  std::array<std::vector<std::pair<float, std::uint32_t>>, kMeshes> casters;
  std::vector<Gathered::Lamp> lamps;
  const GameObject* player = nullptr;
  if (auto* chase = camera->gameObject().getComponent<ChaseCamera>())
    player = chase->targetObject();
  auto underPlayer = [&](const GameObject* o) {
    for (; o; o = o->parent())
      if (o == player) return true;
    return false;
  };
  for (auto& [object, lamp] : tailLamps_)
    lamp.seen = false;
  for (const Gathered::Item& item : g.items) {
    const GameObject& o = *item.object;
    const MeshRenderer& mesh = *item.mesh;
    Color tint = item.tint;
    if (tint.a <= 0) continue;
    auto shape = parseMeshShape(mesh.shape);
    if (!shape) {
      // Said once per name, so the level designer hears of it without a flood.
      if (badShapes_.insert(mesh.shape).second)
        std::cerr << "patrolshift: MeshRenderer on \"" << o.path() << "\" has shape \""
                  << mesh.shape
                  << "\", which is not drawn; use box, sphere, cylinder, plane, capsule, "
                     "cone, wedge or rounded\n";
      continue;
    }
    auto material = parseMaterial(mesh.material);
    if (!material) {
      if (badMaterials_.insert(mesh.material).second)
        std::cerr << "patrolshift: MeshRenderer on \"" << o.path() << "\" has material \""
                  << mesh.material << "\", which is not known; drawing it plain\n";
      material = Material::Plain;
    }
    const glm::mat4& m = item.world;
    glm::vec3 centre(m[3]);
    float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(m[0]), glm::vec3(m[0])) +
                                    glm::dot(glm::vec3(m[1]), glm::vec3(m[1])) +
                                    glm::dot(glm::vec3(m[2]), glm::vec3(m[2])));
    float distance = glm::length(centre - eyePos);
    bool inView = volume.mayShow({centre.x, centre.y, centre.z}, radius) &&
                  radius >= distance * kSmallestShare;
    bool opaqueShape = tint.a >= 1;
    // The ground itself (a box of grass under everything) and what lies flat on it cast no
    // shadow worth its texels.
    int group = groupOf(*material);
    bool castsShadow = shadows && opaqueShape && *shape != MeshShape::Plane &&
                       *material != Material::Lamp && !(group >= 3 && group <= 7) && radius > 0.3f;
    glm::vec3 ls;
    if (castsShadow) {
      ls = glm::vec3(lightView * glm::vec4(centre, 1));
      castsShadow = std::fabs(ls.x - lc.x) < shadowRadius + radius &&
                    std::fabs(ls.y - lc.y) < shadowRadius + radius;
    }
    if (!inView && !castsShadow) {
      ++stats_.culled;
      continue;
    }
    float layer = 0;
    if (*shape == MeshShape::Plane && std::fabs(centre.y) < 0.2f)
      layer = std::clamp(std::round(centre.y / 0.005f), 0.0f, 40.0f);
    float glow = 0;
    if (*material == Material::Lamp && startsWith(o.name(), "Tail")) {
      // Tail lights brighten while their vehicle slows down.
      TailLamp& t = tailLamps_[&o];
      t.seen = true;
      if (t.time >= 0 && now > t.time) {
        float dt = static_cast<float>(now - t.time);
        float speed = glm::length(centre - t.last) / dt;
        bool braking = t.speed - speed > 2.5f * dt && speed > 0.3f;
        t.glow = braking ? 1.0f : std::max(0.0f, t.glow - dt * 3);
        t.speed = speed;
      }
      if (now != t.time) {
        t.last = centre;
        t.time = now;
      }
      glow = t.glow;
    }
    if (*material == Material::Lamp && night > 0 && inView && distance < 70 && !underPlayer(&o))
      lamps.push_back({distance, glm::vec4(centre, 4.0f), linear(tint)});
    if (item.lit) glow = 1;
    // A house's windows are lit at night, most of them.
    if (*material == Material::Glass && startsWith(o.name(), "Window"))
      glow = seedOf(centre) < 0.7f ? 1.0f : 0.0f;
    float data[kInstanceFloats] = {m[0][0],
                                   m[0][1],
                                   m[0][2],
                                   tint.r,
                                   m[1][0],
                                   m[1][1],
                                   m[1][2],
                                   tint.g,
                                   m[2][0],
                                   m[2][1],
                                   m[2][2],
                                   tint.b,
                                   m[3][0],
                                   m[3][1],
                                   m[3][2],
                                   tint.a,
                                   static_cast<float>(*material),
                                   layer,
                                   seedOf(centre),
                                   glow};
    auto at = static_cast<std::uint32_t>(pool.size() / kInstanceFloats);
    pool.insert(pool.end(), data, data + kInstanceFloats);
    auto s = static_cast<std::size_t>(*shape);
    // Round shapes far away, or small on screen, with fewer sides; casters always so.
    bool coarse = distance > 40 || radius < distance * 0.01f;
    std::size_t k = s + (coarse ? kMeshShapeCount : 0);
    std::size_t bucket = static_cast<std::size_t>(group) * kMeshes + k;
    if (inView) {
      ++stats_.shapes;
      (opaqueShape ? opaque : clear)[bucket].push_back({distance, at});
    }
    if (castsShadow) {
      ++stats_.shadowShapes;
      casters[s + kMeshShapeCount].push_back({distance, at});
    }
  }
  std::erase_if(tailLamps_, [](const auto& entry) { return !entry.second.seen; });

  // One buffer of instances for the frame: per mesh its opaque run (near to far, so hidden
  // surfaces are not shaded), its see-through run (far to near) and its casters.
  instanceData_.clear();
  struct Run {
    int first = 0, count = 0;
  };
  std::array<Run, kBuckets> opaqueRuns, clearRuns;
  std::array<Run, kMeshes> casterRuns;
  auto put = [&](std::vector<std::pair<float, std::uint32_t>>& order, bool nearFirst) {
    if (nearFirst)
      std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    else
      std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    Run r{static_cast<int>(instanceData_.size()), static_cast<int>(order.size())};
    for (auto& [d, at] : order) {
      auto first = pool.begin() + static_cast<long>(at) * kInstanceFloats;
      instanceData_.insert(instanceData_.end(), first, first + kInstanceFloats);
    }
    return r;
  };
  for (std::size_t b = 0; b < kBuckets; ++b) {
    opaqueRuns[b] = put(opaque[b], true);
    clearRuns[b] = put(clear[b], false);
  }
  for (std::size_t k = 0; k < kMeshes; ++k)
    casterRuns[k] = put(casters[k], true);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                 instanceData_.data(), GL_STREAM_DRAW);

  // ---- the sun's shadow map
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LESS);
  if (shadows) {
    GLint target = 0;
    gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // Not bound for reading while it is drawn into.
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    gl_.Viewport(0, 0, shadow_.size, shadow_.size);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(1.5f, 4.0f);
    gl_.UseProgram(shadowProgram_);
    gl_.UniformMatrix4fv(gl_.GetUniformLocation(shadowProgram_, "uLightViewProj"), 1, GL_FALSE,
                         glm::value_ptr(lightViewProj));
    for (int k = 0; k < kMeshes; ++k)
      drawInstances(casterRuns[k].first, casterRuns[k].count, k);
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    gl_.Viewport(0, 0, width, height);
  }

  // ---- the world
  glm::vec3 fog(sky.r, sky.g, sky.b);
  glm::mat4 bias(0.5f);
  bias[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1);
  glm::mat4 shadowMatrix = bias * lightViewProj;
  // Headlights at night, from the vehicle the camera follows.
  glm::vec4 head(0);
  glm::vec3 headDir(0, 0, 1);
  if (player && night > 0) {
    Vec3 f = player->transform().forward(), u = player->transform().up();
    glm::vec3 p = toGlm(player->transform().position());
    head = glm::vec4(p + toGlm(f) * 2.0f + toGlm(u) * 0.6f, night);
    headDir = glm::normalize(toGlm(f) - toGlm(u) * 0.12f);
  }
  std::sort(lamps.begin(), lamps.end(),
            [](const auto& a, const auto& b) { return a.distance < b.distance; });
  float lampData[8 * 4] = {}, lampColors[8 * 3] = {};
  for (std::size_t i = 0; i < std::min<std::size_t>(lamps.size(), 8); ++i) {
    glm::vec4 where = lamps[i].where;
    where.w *= night;
    std::memcpy(&lampData[i * 4], glm::value_ptr(where), sizeof(float) * 4);
    std::memcpy(&lampColors[i * 3], glm::value_ptr(lamps[i].color), sizeof(float) * 3);
  }
  std::sort(g.movers.begin(), g.movers.end(), [&](const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - eyePos) < glm::length(b - eyePos);
  });
  float occluders[8 * 4] = {};
  int occluderCount = 0;
  for (const glm::vec3& p : g.movers) {
    if (occluderCount == 8 || glm::length(p - eyePos) > 60) break;
    float* o = &occluders[occluderCount++ * 4];
    o[0] = p.x, o[1] = p.y, o[2] = p.z, o[3] = 2.6f;
  }
  bool nightProgram = night > 0.05f;
  // Every program of the frame gets the same light, haze and lamps.
  auto use = [&](int group) -> bool {
    const WorldProgram* wp = worldProgram(group, q.surfaceDetail, shadows, nightProgram, nullptr);
    if (!wp) return false;
    const WorldProgram& w = *wp;
    gl_.UseProgram(w.id);
    gl_.UniformMatrix4fv(w.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl_.UniformMatrix4fv(w.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    gl_.Uniform3fv(w.lightDir, 1, glm::value_ptr(lightDir));
    gl_.Uniform3fv(w.lightColor, 1, glm::value_ptr(lightColor));
    gl_.Uniform3fv(w.skyAmbient, 1, glm::value_ptr(skyAmbient));
    gl_.Uniform3fv(w.groundAmbient, 1, glm::value_ptr(groundAmbient));
    gl_.Uniform3fv(w.skyColor, 1, glm::value_ptr(fog));
    gl_.Uniform3fv(w.eye, 1, glm::value_ptr(eyePos));
    gl_.Uniform3fv(w.fogColor, 1, glm::value_ptr(fog));
    gl_.Uniform2f(w.fog, camera->fogStart, std::max(camera->fogEnd, camera->fogStart));
    gl_.Uniform1f(w.night, night);
    gl_.Uniform1f(w.exposure, 1.8f);
    gl_.Uniform4f(w.shadowInfo, 1.0f / static_cast<float>(std::max(q.shadowSize, 1)),
                  shadowCentre.x, shadowCentre.z, shadowRadius);
    gl_.Uniform1i(w.shadow, 1);
    gl_.Uniform1i(w.noise, 2);
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, shadows ? shadow_.depth : 0);
    gl_.ActiveTexture(GL_TEXTURE2);
    gl_.BindTexture(GL_TEXTURE_2D, noise_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.Uniform4fv(w.head, 1, glm::value_ptr(head));
    gl_.Uniform3fv(w.headDir, 1, glm::value_ptr(headDir));
    gl_.Uniform1i(w.lampCount, static_cast<int>(std::min<std::size_t>(lamps.size(), 8)));
    gl_.Uniform4fv(w.lamps, 8, lampData);
    gl_.Uniform3fv(w.lampColors, 8, lampColors);
    gl_.Uniform1i(w.occluderCount, occluderCount);
    gl_.Uniform4fv(w.occluders, 8, occluders);
    return true;
  };
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DepthMask(GL_TRUE);
  // Solid blocks first, the flat layers on the ground last: what they hide is never shaded.
  auto drawGroups = [&](const std::array<Run, kBuckets>& runs, int pass) {
    for (int group = 0; group < kMaterialGroups; ++group) {
      bool any = false;
      for (int k = 0; k < kMeshes; ++k) {
        const Run& r = runs[static_cast<std::size_t>(group * kMeshes + k)];
        if (r.count == 0) continue;
        if (pass >= 0 && (k % kMeshShapeCount == static_cast<int>(MeshShape::Plane)) != (pass == 1))
          continue;
        if (!any && !use(group)) break;
        any = true;
        drawInstances(r.first, r.count, k);
      }
    }
  };
  drawGroups(opaqueRuns, 0);
  drawGroups(opaqueRuns, 1);

  // ---- the sky, behind everything drawn so far
  unsigned skyProgram = q.clouds ? skyProgram_ : skyPlainProgram_;
  gl_.UseProgram(skyProgram);
  auto skyLoc = [&](const char* name) { return gl_.GetUniformLocation(skyProgram, name); };
  glm::mat4 inverse = glm::inverse(viewProj);
  gl_.UniformMatrix4fv(skyLoc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
  gl_.Uniform3fv(skyLoc("uHorizon"), 1, glm::value_ptr(fog));
  glm::vec3 zenith = fog * glm::mix(glm::vec3(0.62f, 0.74f, 0.98f), glm::vec3(0.55f), night);
  gl_.Uniform3fv(skyLoc("uZenith"), 1, glm::value_ptr(zenith));
  glm::vec3 toSun = -lightDir;
  gl_.Uniform3fv(skyLoc("uSunDir"), 1, glm::value_ptr(toSun));
  glm::vec3 sunColor(lightTint.r, lightTint.g, lightTint.b);
  gl_.Uniform3fv(skyLoc("uSunColor"), 1, glm::value_ptr(sunColor));
  gl_.Uniform1f(skyLoc("uNight"), night);
  gl_.Uniform1f(skyLoc("uTime"), static_cast<float>(std::fmod(now, 10000.0)));
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_FALSE);
  gl_.BindVertexArray(skyVao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  gl_.DepthFunc(GL_LESS);

  // ---- see-through shapes over them, without hiding what lies behind
  drawGroups(clearRuns, -1);

  drawBillboards(g, *camera, viewProj, fog);
  particles_.update(g.emitters, now, q.particleShare);
  drawParticles(*camera, viewProj, fog);
  gl_.DepthMask(GL_TRUE);
  gl_.BindVertexArray(0);
}

void Renderer::drawParticles(const Camera& camera, const glm::mat4& viewProj,
                             const glm::vec3& fog) {
  glm::vec3 eyePos = toGlm(camera.transform().position());
  particles_.instances(eyePos, particleData_);
  int count = static_cast<int>(particleData_.size() / kParticleFloats);
  stats_.particles = count;
  if (count == 0) return;
  gl_.UseProgram(particleProgram_);
  auto loc = [&](const char* name) { return gl_.GetUniformLocation(particleProgram_, name); };
  gl_.UniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glm::vec3 right = toGlm(camera.transform().right()), up = toGlm(camera.transform().up());
  gl_.Uniform3fv(loc("uRight"), 1, glm::value_ptr(right));
  gl_.Uniform3fv(loc("uUp"), 1, glm::value_ptr(up));
  gl_.Uniform3fv(loc("uEye"), 1, glm::value_ptr(eyePos));
  gl_.Uniform3fv(loc("uFogColor"), 1, glm::value_ptr(fog));
  gl_.Uniform2f(loc("uFog"), camera.fogStart, std::max(camera.fogEnd, camera.fogStart));
  gl_.BindVertexArray(particleVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                 particleData_.data(), GL_STREAM_DRAW);
  gl_.DepthMask(GL_FALSE);
  gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  ++stats_.drawCalls;
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::drawBillboards(const Gathered& g, const Camera& camera, const glm::mat4& viewProj,
                              const glm::vec3& fog) {
  const Transform& eye = camera.transform();
  glm::vec3 eyePos = toGlm(eye.position()), right = toGlm(eye.right()), up = toGlm(eye.up());
  std::vector<Gathered::Board> boards;
  for (const GameObject* o : g.sprites) {
    auto* sprite = o->getComponent<Sprite>();
    unsigned texture = imageTexture(sprite->image);
    if (!texture) continue;
    Vec3 scale = o->transform().lossyScale();
    float radius = std::max(std::fabs(scale.x), std::fabs(scale.y)) / 2;
    glm::vec3 at = toGlm(o->transform().position());
    glm::vec3 toEye = eyePos - at;
    float distance = glm::length(toEye);
    if (distance < 1e-3f) continue;
    // Just in front of the object's own shape, and a little larger, so it rings the shape.
    boards.push_back(
        {texture, sprite->color, at + toEye / distance * radius, radius * 1.3f, distance});
  }
  if (boards.empty()) return;
  // Farthest first, so nearer pictures blend over farther ones.
  std::sort(boards.begin(), boards.end(),
            [](const auto& a, const auto& b) { return a.distance > b.distance; });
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
  for (const auto& b : boards) {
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
    ++stats_.drawCalls;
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
    ++stats_.drawCalls;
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
