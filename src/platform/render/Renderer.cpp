/*
 * Sets up OpenGL, owns the GPU objects and steers how a frame reaches the bound framebuffer.
 * `init` has to succeed first: it loads the entry points, builds programs, uploads meshes and the
 * glyph atlas, and sets `ready_` as its last act; the drawing methods test that flag. `render`
 * draws the world, then the UI, either straight into the target, through a multisampled picture,
 * or through a plain one smoothed afterwards. `renderOffscreen` binds a framebuffer of its own and
 * calls `render`, and `renderToImage` adds the read back. The calls need the context to be current
 * on the calling thread.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "platform/core/Runtime.h"
#include "platform/render/Primitives.h"
#include "platform/render/RendererParts.h"
#include "platform/render/WorldShaders.h"

namespace patrol {

namespace {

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

// One program serves text, fills and pictures, chosen by `uPicture`. For anything but 1 the
// texture changes only the alpha: a vertex alpha of 0.8 over a coverage of 0.5 gives 0.4, with the
// colour left as it is.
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

// Haze grows linearly from 0 at distance `uFog.x` to 1 at `uFog.y`: with 100 and 300, a point 200
// away is mixed half with the fog colour. The `max` keeps the division defined when both distances
// are equal. Almost transparent texels are discarded, so they leave neither colour nor depth
// behind. Alpha is not hazed, so the picture keeps its outline.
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

}  // namespace

// Defined here and not in the header, because `Gathered` is only declared there and the
// `unique_ptr` to it needs the complete type wherever it may be destroyed.
Renderer::Renderer() = default;

// The context must still be current here. Before `init` has finished, `ready_` is false and no GL
// function is called, as the entry points may not be loaded.
Renderer::~Renderer() {
  if (!ready_) return;
  dropTarget();
  // The multisampled, shadow and plain framebuffers are made on demand, so a zero `fbo` means
  // there is nothing to delete.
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
  // Goes over the full and the coarse meshes alike. The plane has no wound arrays; their names
  // stay 0, which OpenGL's delete calls ignore.
  for (auto& m : meshes_) {
    gl_.DeleteBuffers(1, &m.vbo);
    gl_.DeleteBuffers(1, &m.ibo);
    gl_.DeleteVertexArrays(1, &m.vao);
    gl_.DeleteBuffers(1, &m.woundIbo);
    gl_.DeleteVertexArrays(1, &m.woundVao);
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
  // A program that failed to build is kept in the map with id 0, and deleting program 0 does
  // nothing.
  for (auto& [key, w] : worldPrograms_)
    gl_.DeleteProgram(w.id);
  for (unsigned p :
       {shadowProgram_, skyProgram_, skyPlainProgram_, particleProgram_, smoothProgram_})
    gl_.DeleteProgram(p);
  gl_.DeleteProgram(uiProgram_);
}

// Returns the linked program, or 0 with the driver's log in `error` when that is not null. Each
// failing path deletes what was made before it, so the caller has nothing to clean up.
unsigned Renderer::compile(const char* vertex, const char* fragment, std::string* error,
                           const std::string& defines) {
  auto stage = [&](GLenum type, const char* body) -> GLuint {
    GLuint s = gl_.CreateShader(type);
    // The order matters: GLSL wants the version line first, and the defines must come before the
    // noise code and the body that may test them. The null length array passed below means that
    // each string ends at its zero byte.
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
  // The linked program no longer needs the stages. While they are attached OpenGL only marks them
  // for deletion and frees them along with the program.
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

// Looks up a variant of the world's shaders by its switches and builds it on a miss. The returned
// pointer stays good while further variants are added, since a `std::map` does not move its
// elements.
const Renderer::WorldProgram* Renderer::worldProgram(int group, bool detail, bool shadows,
                                                     bool night, std::string* error) {
  // The three switches fill the low three bits and the group sits above them, so no two
  // combinations share a key: group 3 with detail and night, but no shadows, is 24 + 4 + 1 = 29.
  int key = group * 8 + (detail ? 4 : 0) + (shadows ? 2 : 0) + (night ? 1 : 0);
  if (auto it = worldPrograms_.find(key); it != worldPrograms_.end())
    return it->second.id ? &it->second : nullptr;
  // The entry is made before compiling, so a failure stays behind as id 0. The lookup above then
  // returns nullptr at once, without compiling and printing the message again on each frame.
  WorldProgram& w = worldPrograms_[key];
  std::string defines = "#define GROUP " + std::to_string(group) + "\n";
  if (detail) defines += "#define DETAIL\n";
  // A software renderer gets `ONE_TAP` besides `SHADOWS`, which makes it a different program text
  // under the same key. That works because `software_` is settled in `init` before the first
  // program is built.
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
  // Variants may lack some of these uniforms. The location is then -1, and OpenGL silently ignores
  // a value set there, so callers can set them without asking which variant they hold.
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

// Makes the assets on the calling thread, before any OpenGL call, and hands them to the overload
// below.
bool Renderer::init(Gl::Loader loader, const std::string& fontFile, std::string* error) {
  return init(loader, makeRendererAssets(fontFile), error);
}

// Stops at the first program that cannot be built, leaving `ready_` false. `software_` and
// `header_` have to be known before the first compile, because `compile` and `worldProgram` read
// them.
bool Renderer::init(Gl::Loader loader, RendererAssets assets, std::string* error) {
  if (!gl_.load(loader, error)) return false;
  // `GetString` can return null, for instance without a usable context, so both strings are tested
  // before they are searched.
  auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
  bool es = version && std::strstr(version, "OpenGL ES");
  auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
  software_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                           std::strstr(renderer, "SwiftShader"));
  // GLSL ES has no default float precision in fragment shaders and would reject the bodies without
  // these lines; the desktop header needs none.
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
  // Shape number s is stored at s, and its coarse form at s + `kMeshShapeCount`. Code that picks a
  // mesh relies on this layout.
  for (int i = 0; i < 2 * kMeshShapeCount; ++i) {
    auto shape = static_cast<MeshShape>(i % kMeshShapeCount);
    MeshData data = makePrimitive(shape, i >= kMeshShapeCount);
    GpuMesh& m = meshes_[static_cast<std::size_t>(i)];
    gl_.GenBuffers(1, &m.vbo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                   data.vertices.data(), GL_STATIC_DRAW);
    // The vertices with one order of their corners: the vertex array and its index buffer.
    auto arrays = [&](unsigned& vao, unsigned& ibo, const std::vector<std::uint32_t>& indices) {
      // The vertex array is bound before the index buffer because the element buffer binding is
      // stored in the vertex array. Both arrays of a mesh read the same `vbo`, so only the indices
      // are held twice.
      gl_.GenVertexArrays(1, &vao);
      gl_.BindVertexArray(vao);
      gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
      gl_.GenBuffers(1, &ibo);
      gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
      gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
      // A vertex is six floats, 24 bytes: attribute 0 takes the three at byte 0 and attribute 1
      // the three at byte 12.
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
    };
    arrays(m.vao, m.ibo, data.indices);
    // Every shape but the plane is closed: its far side can be left out by winding.
    if (shape != MeshShape::Plane) {
      // The second index order groups the triangles by winding. `counterClockwise` is where the
      // first group ends, so one group can be drawn as a plain range of the index buffer.
      WoundTriangles wound = byWinding(data);
      arrays(m.woundVao, m.woundIbo, wound.indices);
      m.counterClockwise = static_cast<int>(wound.counterClockwise);
    }
    m.count = static_cast<int>(data.indices.size());
  }

  // Gets no attributes. It is bound for draws without vertex buffers, such as the three vertices
  // of the smoothing pass in `render`, because a core context refuses to draw with no vertex array
  // bound.
  gl_.GenVertexArrays(1, &skyVao_);
  makeNoise(assets.noise);

  gl_.GenVertexArrays(1, &particleVao_);
  gl_.BindVertexArray(particleVao_);
  gl_.GenBuffers(1, &particleQuad_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particleQuad_);
  // The corners run in the order of a triangle strip. Attribute 0 keeps a divisor of 0 and so
  // steps per corner, while attributes 1 to 3 below step once per particle.
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  gl_.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  gl_.EnableVertexAttribArray(0);
  gl_.GenBuffers(1, &particleVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Each attribute takes four floats, one after the other: attribute 3 starts at float 8, byte 32.
  // `kParticleFloats` is the distance between particles, so it must cover these twelve floats.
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
  // Five floats a vertex, 20 bytes: the world position at byte 0 and the texture coordinates at
  // byte 12, matching the inputs of `kBillboardVertex`.
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
  gl_.EnableVertexAttribArray(1);

  gl_.GenVertexArrays(1, &uiVao_);
  gl_.BindVertexArray(uiVao_);
  gl_.GenBuffers(1, &uiVbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // Two floats of position, two of texture coordinates and four of colour make 32 bytes, with the
  // parts at bytes 0, 8 and 16. What fills `uiVertices_` must keep to this layout and to the
  // inputs of `kUiVertex`.
  const GLsizei stride = 8 * sizeof(float);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
  gl_.EnableVertexAttribArray(2);
  // Unbound so that later buffer setup cannot change the UI's vertex array by accident.
  gl_.BindVertexArray(0);

  // Only the font and its error are moved out; the atlas in `assets` is still whole for the upload
  // below.
  font_ = std::move(assets.font);
  fontError_ = std::move(assets.fontError);
  if (!assets.fontNote.empty()) std::cerr << "patrolshift: " << assets.fontNote << '\n';
  gl_.GenTextures(1, &atlas_);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  // Glyphs are baked large and mipmapped, so both titles and small print stay crisp. Fills
  // sample the solid texel with no change of coordinates across them, so at full detail.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                    static_cast<GLint>(assets.atlas.levels.size()) - 1);
  uploadMipChain(gl_, GL_R8, GL_RED, assets.atlas);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Set last, so that the other methods see either a fully built renderer or one that refuses to
  // draw.
  ready_ = true;
  return true;
}

// A forced level other than 0 wins over the settings store. The software limits apply to both, so
// forcing a level does not lift them.
GraphicsQuality Renderer::quality(const Runtime& runtime) const {
  GraphicsQuality q =
      forcedQuality_ ? graphicsQuality(forcedQuality_) : graphicsQuality(runtime.settingsStore());
  // On the CPU every shadow texel costs: a software renderer draws the sun's map at most
  // 1024 texels a side, over 50 m.
  if (software_) {
    // The limits only lower a value: a map of 2048 becomes 1024, while one of 512 stays.
    q.shadowSize = std::min(q.shadowSize, 1024);
    q.shadowDistance = std::min(q.shadowDistance, 50.0f);
  }
  return q;
}

// Draws into whatever framebuffer is bound on entry and leaves that one bound on return. An empty
// size draws nothing and keeps the previous statistics.
void Renderer::render(const Runtime& runtime, int width, int height, const UiFrame& ui) {
  if (!ready_ || width <= 0 || height <= 0) return;
  stats_ = {};
  GraphicsQuality q = quality(runtime);
  // Drawn into a multisampled picture and resolved into the bound framebuffer: the window and
  // the screenshots show the same smoothed edges.
  GLint target = 0;
  // The target is asked for and not assumed to be 0, since `renderOffscreen` calls this with its
  // own framebuffer bound. It must be read before the intermediate pictures are made or bound.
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
    // The smoothing pass covers the whole target and must replace what is there: a depth test
    // could reject it against old depth values, and blending would let the old picture show
    // through.
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_BLEND);
    gl_.UseProgram(smoothProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(smoothProgram_, "uImage"), 0);
    // The size of one pixel in texture coordinates, by which the shader can step to a neighbour:
    // at a width of 1280 it is 1/1280.
    gl_.Uniform2f(gl_.GetUniformLocation(smoothProgram_, "uTexel"),
                  1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, plain_.color);
    gl_.BindVertexArray(skyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Undoes the switch made for the smoothing pass before the UI is drawn.
    gl_.Enable(GL_DEPTH_TEST);
    drawUi(ui);
    return;
  }
  if (smooth) gl_.BindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
  gl_.Viewport(0, 0, width, height);
  drawWorld(runtime, width, height);
  drawUi(ui);
  if (!smooth) return;
  // Reading and drawing are bound apart, so the blit goes from the multisampled picture to the
  // caller's target.
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  // Empties the queue of earlier errors, so that the check after the blit judges the blit alone.
  while (gl_.GetError() != GL_NO_ERROR) {
  }
  // Both rectangles have the same size because a multisampled source cannot be scaled. Only colour
  // is resolved; the depth has served its purpose by now.
  gl_.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  bool resolved = gl_.GetError() == GL_NO_ERROR;
  // Binds the target for reading as well as drawing, so `readPixels` afterwards reads the resolved
  // picture and not the multisampled one.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  if (resolved) return;
  // The target cannot take the resolved picture (a multisampled window): draw it directly
  // from now on.
  std::cerr << "patrolshift: cannot resolve the multisampled picture; drawing without it\n";
  msaa_.failed = true;
  // The frame is drawn again, now into the target itself, so it is not lost to the failed blit.
  drawWorld(runtime, width, height);
  drawUi(ui);
}

// Reads from the framebuffer bound for reading, so it has to be called while the wanted picture is
// still bound. Before `init`, the result is a zeroed buffer of the asked size.
std::vector<std::uint8_t> Renderer::readPixels(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  if (!ready_ || width <= 0 || height <= 0) return rgba;
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top; images run top to bottom.
  std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in. With a height of 5, rows 0 and 4 change places, then 1 and 3,
  // and the middle row 2 stays.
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

// A true result leaves the offscreen framebuffer bound; a failure to make it leaves framebuffer 0
// bound. A size of zero fails too, as OpenGL counts empty attachments as incomplete.
bool Renderer::renderOffscreen(const Runtime& runtime, int width, int height, const UiFrame& ui,
                               std::string* error) {
  if (!ready_) {
    if (error) *error = "the renderer is not initialised";
    return false;
  }
  // The buffers are reused while the size stays the same, so repeated captures do not allocate
  // anew.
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
      // Clears the record along with the buffers. Otherwise the next call of the same size would
      // take the incomplete framebuffer for a usable one.
      dropTarget();
      if (error)
        *error = "cannot make an offscreen framebuffer of " + std::to_string(width) + "x" +
                 std::to_string(height);
      return false;
    }
  }
  // Needed for a reused target, where another framebuffer may have been bound since the last call;
  // `render` takes its target from this binding.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  render(runtime, width, height, ui);
  return true;
}

// When the drawing fails, `rgba` is left untouched. On success the default framebuffer is bound
// again, so the next `render` goes to the window unless the caller binds something else.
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

// Leaves framebuffer 0 bound if there was a target. The reset brings `fbo` back to 0, which makes
// a second call harmless and tells `renderOffscreen` to build a new one.
void Renderer::dropTarget() {
  if (target_.fbo == 0) return;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.DeleteRenderbuffers(1, &target_.color);
  gl_.DeleteRenderbuffers(1, &target_.depth);
  gl_.DeleteFramebuffers(1, &target_.fbo);
  target_ = {};
}

}  // namespace patrol
