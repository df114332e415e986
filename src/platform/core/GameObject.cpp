/*
 * Keeps the object tree: world transforms worked out from local ones, activity passed down from
 * parent to child, lookup by name, and attaching components. World values are not cached; each
 * call walks up the parents. An object is active in the hierarchy when its own flag, its parent
 * and its scene all allow it, and propagateActive is where that result is stored and the
 * components are told. Constructors and destructors write to the runtime's tree version, so the
 * runtime must outlive its objects.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Slots.h"

namespace patrol {

Vec3 Transform::position() const {
  const GameObject* p = owner_.parent();
  return p ? p->transform().transformPoint(localPosition) : localPosition;
}

Quat Transform::rotation() const {
  const GameObject* p = owner_.parent();
  return p ? (p->transform().rotation() * localRotation).normalized() : localRotation;
}

Vec3 Transform::lossyScale() const {
  const GameObject* p = owner_.parent();
  if (!p) return localScale;
  Vec3 s = p->transform().lossyScale();
  return {s.x * localScale.x, s.y * localScale.y, s.z * localScale.z};
}

// Scales, rotates, then moves the point into the parent's space, and lets the parent do the same
// up to the root. With scale 2, no rotation and localPosition (5,0,0), the point (1,0,0) becomes
// (7,0,0) there.
Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
  Vec3 inParent = localRotation.rotate(scaled) + localPosition;
  const GameObject* p = owner_.parent();
  return p ? p->transform().transformPoint(inParent) : inParent;
}

// Undoes the parent's position, rotation and scale in that order; the conjugate is the inverse of
// a unit quaternion. Under an unrotated parent at x = 10 with scale 2, world x = 14 gives local x
// = 2. An axis with scale 0 gets 0 instead of a division by zero.
void Transform::setPosition(Vec3 world) {
  const GameObject* p = owner_.parent();
  if (!p) {
    localPosition = world;
    return;
  }
  const Transform& pt = p->transform();
  Vec3 rel = pt.rotation().conjugate().rotate(world - pt.position());
  Vec3 s = pt.lossyScale();
  localPosition = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0,
                   s.z != 0 ? rel.z / s.z : 0};
}

void Transform::setRotation(Quat world) {
  const GameObject* p = owner_.parent();
  localRotation = p ? (p->transform().rotation().conjugate() * world).normalized() : world;
}

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)), transform_(*this) {
  ++runtime_.treeVersion_;
}

GameObject::~GameObject() {
  ++runtime_.treeVersion_;
  // Marked dead first, so destructors of children and components that check the token already see
  // this object as gone.
  life_->alive = false;
  // Children first, then our own components, so no child outlives the parent it points at.
  children_.clear();
  components_.clear();
}

void GameObject::setName(std::string name) {
  name_ = std::move(name);
  ++runtime_.treeVersion_;
}

void GameObject::setActive(bool active) {
  if (runtime_.tracing()) runtime_.trace(active ? "activate" : "deactivate", {{"object", name_}});
  setActiveQuiet(active);
}

void GameObject::setActiveQuiet(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to ask: it follows its scene, or counts as allowed when it has none.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ == nullptr || scene_->live());
  propagateActive(parentActive);
}

void GameObject::propagateActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && (scene_ == nullptr || scene_->live());
  if (now != activeInHierarchy_) {
    // Stored, and runnable states refreshed, before any hook runs, so hooks see the new state on
    // this object.
    activeInHierarchy_ = now;
    for (auto& c : components_)
      if (Behaviour* b = c->behaviour_) runtime_.refreshRunnable(*b);
    if (!now) runtime_.objectBecameInactive(*this);
    // Indexed on purpose: a hook may add a component, and the growing vector would invalidate
    // iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      if (activeInHierarchy_ != now) return;  // a hook changed our state; its call finished the job
      Component& c = *components_[i];
      c.changeActiveEnabled(now && c.enabled_);
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->propagateActive(activeInHierarchy_);
}

GameObject& GameObject::addChild(std::string name) {
  auto child = std::make_unique<GameObject>(runtime_, std::move(name));
  child->parent_ = this;
  child->scene_ = scene_;
  GameObject& ref = *child;
  children_.push_back(std::move(child));
  ref.propagateActive(activeInHierarchy_);
  return ref;
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (GameObject* g = c->findChild(name)) return g;
  }
  return nullptr;
}

// Follows the first child matching each segment and does not go back, so with two children named
// "A" only the first one's subtree is tried for "A/B". An empty path gives this object.
GameObject* GameObject::findPath(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name_ == seg) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

// The back pointers are set first because the steps after them and the hooks rely on them. A
// behaviour is registered before it can be enabled, since enabling may queue its start. On an
// inactive object no hook runs yet; propagateActive calls them later.
void GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  c.runtime_ = &runtime_;
  components_.push_back(std::move(component));
  ++runtime_.treeVersion_;
  nameSlots(c);
  if (auto* b = dynamic_cast<Behaviour*>(&c)) runtime_.registerBehaviour(*b);
  if (activeInHierarchy_) c.changeActiveEnabled(c.enabled_);
}

void GameObject::setSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_)
    c->setSceneRecursive(scene);
}

}  // namespace patrol
