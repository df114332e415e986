// Scene objects: name, tag, active flags, a place in the tree, a transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace patrol {

class Component;
class GameObject;
class Runtime;
class Scene;

// Position, rotation and scale relative to the parent object.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};

  GameObject& gameObject() const { return owner_; }

  // Rotates about the object's own local axes by Euler degrees (Z, then X, then Y).
  void rotate(Vec3 eulerDegrees) {
    localRotation = (localRotation * Quat::euler(eulerDegrees)).normalized();
  }
  void setLocalEuler(Vec3 degrees) { localRotation = Quat::euler(degrees); }
  Vec3 localEuler() const { return localRotation.eulerDegrees(); }

  Vec3 position() const;  // world space
  Quat rotation() const;  // world space
  Vec3 lossyScale() const;
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  // World-space point from a point in this object's local space.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
  Vec3 right() const { return rotation().rotate({1, 0, 0}); }
  Vec3 up() const { return rotation().rotate({0, 1, 0}); }

 private:
  GameObject& owner_;
};

class GameObject {
 public:
  GameObject(Runtime& runtime, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Game-facing activation: traced on every call, changed or not.
  void setActive(bool active);
  // Engine-side activation (content loading, tests' set-up): same effect, not traced.
  void setActiveQuiet(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject& addChild(std::string name);
  // Depth-first search of the subtree (this object excluded) by name; nullptr if absent.
  GameObject* findChild(std::string_view name) const;
  // Path relative to this object, segments separated by '/'.
  GameObject* findPath(std::string_view path) const;
  std::string path() const;

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  // Adds an already made component (the registry's factories use this).
  Component* attachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    attach(std::move(component));
    return c;
  }
  // The first component of type T (or derived), nullptr if none.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // The first component of type T; throws UnboundSlot naming the object if it has none.
  template <class T>
  T& component() const {
    if (auto* t = getComponent<T>()) return *t;
    throw UnboundSlot(name_ + ":" + std::string(T::kKind));
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Runtime& runtime() const { return runtime_; }
  Scene* scene() const { return scene_; }
  Ref<GameObject> ref() { return Ref<GameObject>(this, life_); }
  bool markedForRemoval() const { return removing_; }

 private:
  friend class Runtime;
  friend class Scene;
  void attach(std::unique_ptr<Component> component);
  void propagateActive(bool parentActive);
  void setSceneRecursive(Scene* scene);

  Runtime& runtime_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the object joins a live scene
  bool removing_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

}  // namespace patrol
