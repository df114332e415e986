// Scene slots: the fields of a controller that the scene binds, and the visitor that binds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"

namespace patrol {

// A slot holding one scene object. Using it while unbound (or after its object was removed)
// throws UnboundSlot with the slot's name.
class ObjectSlot {
 public:
  ObjectSlot() = default;
  explicit ObjectSlot(std::string name) : name_(std::move(name)) {}

  void bind(GameObject* object) { ref_ = object ? object->ref() : Ref<GameObject>(); }
  bool bound() const { return ref_.get() != nullptr; }
  // The object, or nullptr while unbound.
  GameObject* tryGet() const { return ref_.get(); }
  GameObject& get() const {
    if (GameObject* o = ref_.get()) return *o;
    throw UnboundSlot(name_);
  }
  GameObject* operator->() const { return &get(); }
  GameObject& operator*() const { return get(); }
  // The object's component of type T; throws UnboundSlot if the slot or the component is missing.
  template <class T>
  T& component() const {
    return get().component<T>();
  }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
  Ref<GameObject> ref_;
};

// A slot holding a list of scene objects.
class ObjectListSlot {
 public:
  std::size_t size() const { return items_.size(); }
  // Entry i; an index outside the list throws UnboundSlot instead of reading out of bounds.
  ObjectSlot& at(long long i) {
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size())
      throw UnboundSlot(name_ + "[" + std::to_string(i) + "]");
    return items_[static_cast<std::size_t>(i)];
  }
  void resize(std::size_t n) {
    items_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      items_[i].setName(name_ + "[" + std::to_string(i) + "]");
  }
  std::vector<ObjectSlot>& items() { return items_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
  std::vector<ObjectSlot> items_;
};

// Type-erased view of a component slot, for binding.
class ComponentSlotBase {
 public:
  virtual ~ComponentSlotBase() = default;
  // The kind this slot accepts (`AudioSource`, `CareerGamePlay`, ...).
  virtual std::string_view acceptedKind() const = 0;
  // Binds to `c` if it is of the accepted kind; false (and unbound) otherwise.
  virtual bool bind(Component* c) = 0;
  virtual bool bound() const = 0;
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

template <class T>
class ComponentSlot final : public ComponentSlotBase {
 public:
  std::string_view acceptedKind() const override { return T::kKind; }
  bool bind(Component* c) override {
    T* t = c ? dynamic_cast<T*>(c) : nullptr;
    ref_ = t ? Ref<T>(t, c->life()) : Ref<T>();
    return t != nullptr || c == nullptr;
  }
  bool bound() const override { return ref_.get() != nullptr; }
  T& get() const {
    if (T* t = ref_.get()) return *t;
    throw UnboundSlot(name());
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }

 private:
  Ref<T> ref_;
};

// A slot holding a list of components of one kind.
class ComponentListSlotBase {
 public:
  virtual ~ComponentListSlotBase() = default;
  virtual std::string_view acceptedKind() const = 0;
  virtual void resize(std::size_t n) = 0;
  virtual std::size_t size() const = 0;
  virtual ComponentSlotBase& entry(std::size_t i) = 0;
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

template <class T>
class ComponentListSlot final : public ComponentListSlotBase {
 public:
  std::string_view acceptedKind() const override { return T::kKind; }
  void resize(std::size_t n) override {
    items_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      items_[i].setName(name() + "[" + std::to_string(i) + "]");
  }
  std::size_t size() const override { return items_.size(); }
  ComponentSlotBase& entry(std::size_t i) override { return items_.at(i); }
  ComponentSlot<T>& at(long long i) {
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size())
      throw UnboundSlot(name() + "[" + std::to_string(i) + "]");
    return items_[static_cast<std::size_t>(i)];
  }

 private:
  std::vector<ComponentSlot<T>> items_;
};

// Visits the slots and designer-set values of a component, in declaration order.
class Inspector {
 public:
  virtual ~Inspector() = default;
  virtual void slot(std::string_view name, ObjectSlot& s) = 0;
  virtual void slot(std::string_view name, ObjectListSlot& s) = 0;
  virtual void slot(std::string_view name, ComponentSlotBase& s) = 0;
  virtual void slot(std::string_view name, ComponentListSlotBase& s) = 0;
  virtual void field(std::string_view, float&) {}
  virtual void field(std::string_view, int&) {}
  virtual void field(std::string_view, bool&) {}
  virtual void field(std::string_view, std::string&) {}
  virtual void field(std::string_view, Vec3&) {}
  virtual void field(std::string_view, Color&) {}
  virtual void field(std::string_view, std::vector<Vec3>&) {}
  virtual void field(std::string_view, std::vector<float>&) {}
  virtual void field(std::string_view, std::vector<std::string>&) {}
};

// Declares a slot under its member's own name, so scene files and code cannot drift apart.
#define PATROL_SLOT(inspector, member) (inspector).slot(#member, member)
#define PATROL_FIELD(inspector, member) (inspector).field(#member, member)

// Gives every slot of a component its name (the runtime does this when the component attaches).
void nameSlots(Component& component);

}  // namespace patrol
