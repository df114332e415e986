// The world's pass: the shapes batched into instances by material and mesh, the sun's shadow
// map, the sky, then what is see-through, the billboards and the particles.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <iostream>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/render/ChaseCamera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RendererParts.h"
#include "platform/render/ViewMatrices.h"
#include "platform/render/ViewVolume.h"

namespace patrol {

namespace {

// Floats per instance of a shape: four columns of the model matrix carrying the colour, then
// material, decal layer, seed and glow.
constexpr int kInstanceFloats = 20;
// Leaving out the far sides of this many triangles pays for a draw call.
constexpr int kTrianglesWorthADraw = 200;
// Metres the sun's shadow map reaches towards the sun and away from it, from the middle of the
// view's shadows.
constexpr float kShadowDepth = 400;
// A shape nearer to nothing than this share of its distance covers less than a pixel or so.
constexpr float kSmallestShare = 0.0012f;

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

void Renderer::drawInstances(int firstFloat, int instances, int mesh, bool farSide) {
  if (instances <= 0) return;
  const GpuMesh& gpu = meshes_[static_cast<std::size_t>(mesh)];
  assert(farSide || gpu.woundVao);
  gl_.BindVertexArray(farSide ? gpu.vao : gpu.woundVao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint a = 0; a < 5; ++a)
    gl_.VertexAttribPointer(
        2 + a, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
        reinterpret_cast<void*>((static_cast<std::size_t>(firstFloat) + a * 4) * sizeof(float)));
  if (farSide) {
    gl_.DrawElementsInstanced(GL_TRIANGLES, gpu.count, GL_UNSIGNED_INT, nullptr, instances);
    ++stats_.drawCalls;
    return;
  }
  // Each part of the mesh with the winding that faces the camera: turning counter-clockwise
  // about the outward normal shows clockwise on the screen, as the world is left-handed. The
  // triangles a closed solid shows from outside never overlap, so their order does not matter.
  struct Part {
    GLenum front;
    int first, count;
  };
  for (Part p : {Part{GL_CW, 0, gpu.counterClockwise},
                 Part{GL_CCW, gpu.counterClockwise, gpu.count - gpu.counterClockwise}}) {
    if (p.count == 0) continue;
    gl_.FrontFace(p.front);
    gl_.DrawElementsInstanced(
        GL_TRIANGLES, p.count, GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(p.first) * sizeof(std::uint32_t)),
        instances);
    ++stats_.drawCalls;
  }
}

void Renderer::drawWorld(const Runtime& runtime, int width, int height) {
  if (!gathered_) gathered_ = std::make_unique<Gathered>();
  Gathered& g = *gathered_;
  g.reset();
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
                      lc.y + shadowRadius, -lc.z - kShadowDepth, -lc.z + kShadowDepth);
  float shadowMargin = 3 * texel + 0.1f;
  glm::mat4 lightViewProj = lightProj * lightView;

  // Instances by mesh (shape, then coarse), as (distance, index in the pool).
  std::vector<float>& pool = g.pool;
  constexpr int kMeshes = Gathered::kMeshes, kBuckets = Gathered::kBuckets;
  auto &opaque = g.opaque, &clear = g.clear;
  auto& casters = g.casters;
  // Whether every opaque instance of a bucket is seen from outside: its object not mirrored,
  // the camera's eye and near plane clear of it. Then its far side, always behind its near side,
  // need not be drawn.
  std::array<bool, kBuckets> outside;
  outside.fill(true);
  float tanHalf = std::tan(glm::radians(verticalFieldOfView(camera->fieldOfView, aspect)) / 2);
  float nearReach = 2 * std::max(camera->nearPlane, 0.001f) *
                    std::sqrt(1 + tanHalf * tanHalf * (1 + aspect * aspect));
  std::vector<Gathered::Lamp>& lamps = g.lamps;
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
      // Only where its shadow can fall on something seen: from the shape on along the light to
      // the far end of the map, widened by the texels a lookup filters over and the lookup's
      // lift off the surface.
      castsShadow =
          castsShadow && volume.mayShade({centre.x, centre.y, centre.z}, radius + shadowMargin,
                                         {lightDir.x, lightDir.y, lightDir.z},
                                         std::max(ls.z - (lc.z - kShadowDepth), 0.0f));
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
      if (opaqueShape && (distance <= radius + nearReach || glm::determinant(glm::mat3(m)) <= 0))
        outside[bucket] = false;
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
  auto put = [&](Gathered::Order& order, bool nearFirst) {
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
  bool culling = false;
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
        // Closed solids seen from outside without their far sides (the plane is not closed). A
        // shape whose triangles turn both ways takes a draw call for each way: worth it only
        // when that leaves out enough triangles.
        const GpuMesh& gpu = meshes_[static_cast<std::size_t>(k)];
        bool twoWays = gpu.counterClockwise != 0 && gpu.counterClockwise != gpu.count;
        bool cull = pass == 0 && outside[static_cast<std::size_t>(group * kMeshes + k)] &&
                    (!twoWays || r.count * gpu.count / 3 >= kTrianglesWorthADraw);
        if (cull != culling) {
          if (cull)
            gl_.Enable(GL_CULL_FACE);
          else
            gl_.Disable(GL_CULL_FACE);
          culling = cull;
        }
        drawInstances(r.first, r.count, k, !cull);
      }
    }
  };
  gl_.CullFace(GL_BACK);
  drawGroups(opaqueRuns, 0);
  gl_.Disable(GL_CULL_FACE);
  culling = false;
  gl_.FrontFace(GL_CCW);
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
  // The flames and smoke of a scene go with it: a level started again does not open under the
  // smoke of the wrecks of the one before.
  if (std::uint64_t scene = runtime.activeScene().loadId; scene != particlesScene_) {
    particles_.clear();
    particlesScene_ = scene;
  }
  particles_.update(g.emitters, now, q.particleShare);
  drawParticles(*camera, viewProj, fog);
  gl_.DepthMask(GL_TRUE);
  gl_.BindVertexArray(0);
}

}  // namespace patrol
