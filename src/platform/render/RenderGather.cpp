// One walk over the live objects finds what a frame draws: shapes, pictures, emitters, the
// camera and the light.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RendererParts.h"
#include "platform/render/ShapeTint.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRect.h"

namespace patrol {

namespace {

// Translation times rotation times scale: scaling the columns of the rotation applies the scale
// first, in the object's own axes.
glm::mat4 localMatrix(const Transform& t) {
  const Quat& q = t.localRotation;
  glm::mat4 m = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  m[0] *= t.localScale.x;
  m[1] *= t.localScale.y;
  m[2] *= t.localScale.z;
  m[3] = glm::vec4(t.localPosition.x, t.localPosition.y, t.localPosition.z, 1);
  return m;
}

}  // namespace

const Sprite* worldTint(const GameObject& object) {
  // Looks at the object and its direct parent only; a grandparent's sprite has no effect. A
  // disabled sprite on the object lets the parent's through.
  for (const GameObject* o = &object; o; o = o == &object ? o->parent() : nullptr)
    if (auto* sprite = o->getComponent<Sprite>(); sprite && sprite->enabled()) return sprite;
  return nullptr;
}

// A sprite replaces the whole colour, alpha included, while a shape tint keeps the mesh's alpha.
// gather repeats this precedence for whole frames, so the two have to change together.
Color shapeColor(const GameObject& object, const MeshRenderer& mesh) {
  if (const Sprite* sprite = worldTint(object)) return sprite->color;
  if (auto* light = object.getComponent<ShapeTint>(); light && light->enabled())
    if (std::optional<Color> lit = light->tint()) return {lit->r, lit->g, lit->b, mesh.color.a};
  return mesh.color;
}

// Flattens the object trees first, then scans the components of each object once. Apart from
// firstSprites, the lists in `g` are appended to and not cleared here.
void Renderer::gather(const Runtime& runtime, Gathered& g) {
  Gathered& w = g;
  // The lambda receives itself as `self` in order to recurse. An inactive object drops its whole
  // subtree. Objects, worlds and parents grow in step, with a parent always before its children
  // and -1 marking a root.
  auto walk = [&](auto& self, GameObject& o, const glm::mat4& parent, int parentIndex) -> void {
    if (!o.activeInHierarchy()) return;
    glm::mat4 world = parent * localMatrix(o.transform());
    int index = static_cast<int>(w.objects.size());
    w.objects.push_back(&o);
    w.worlds.push_back(world);
    w.parents.push_back(parentIndex);
    for (auto& child : o.children())
      self(self, *child, world, index);
  };
  glm::mat4 identity(1.0f);
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      walk(walk, *root, identity, -1);
  for (auto& root : runtime.persistentObjects())
    walk(walk, *root, identity, -1);
  // Each object's first sprite (whose tint colours its shapes and its children's, as worldTint
  // says) and shape tint, found while its components are looked at anyway.
  std::vector<const Sprite*>& sprites = g.firstSprites;
  // Since parents come first, a parent's entry is already filled in when its child looks it up
  // below.
  sprites.assign(w.objects.size(), nullptr);
  for (std::size_t i = 0; i < w.objects.size(); ++i) {
    GameObject& o = *w.objects[i];
    const ShapeTint* shapeTint = nullptr;
    // Tinting waits until all components have been seen, because a sprite or shape tint may follow
    // the mesh it colours. This marks where the object's own items begin.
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
        // The first sprite is kept even when disabled, so a later enabled one on the same object
        // does not tint.
        if (!sprites[i]) sprites[i] = sprite;
        if (sprite->enabled() && !sprite->image.empty() && sprite->color.a > 0 &&
            !o.getComponent<UiRect>())
          g.sprites.push_back(&o);
      } else if (kind == Camera::kKind) {
        auto* cam = static_cast<Camera*>(c.get());
        // The greatest depth wins and a tie goes to the later camera: of depths 0, 1 and 1 the
        // third is taken. For lights the first enabled one stays.
        if (cam->enabled() && (!g.camera || cam->depth >= g.camera->depth)) g.camera = cam;
      } else if (kind == Light::kKind) {
        auto* light = static_cast<Light*>(c.get());
        if (light->enabled() && !g.light) g.light = light;
      } else if (kind == ParticleEmitter::kKind) {
        auto* emitter = static_cast<ParticleEmitter*>(c.get());
        // The direction is the object's z axis. The tiny offset keeps normalize from dividing by
        // zero when the z scale is 0.
        if (emitter->enabled())
          g.emitters.push_back({&o, emitter, glm::vec3(w.worlds[i][3]),
                                glm::normalize(glm::vec3(w.worlds[i][2]) + glm::vec3(1e-6f))});
      } else if (auto* t = dynamic_cast<const ShapeTint*>(c.get()); t && !shapeTint) {
        // Matched by dynamic_cast, so classes derived from ShapeTint count too; the first one
        // found is kept.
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
    // A sprite's colour takes precedence, so tint() is not even asked for when there is one.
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

}  // namespace patrol
