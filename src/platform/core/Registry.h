// The component registry: every component kind a scene file can name, with its handlers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace patrol {

// A public handler a button can be bound to, written `Class.handler` in scene files.
struct HandlerInfo {
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

struct ComponentInfo {
  std::string kind;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, HandlerInfo, std::less<>> handlers;
  bool controller = false;  // a game controller (one per scene, bound by slots and buttons)
};

template <class T>
class ComponentInfoBuilder {
 public:
  explicit ComponentInfoBuilder(ComponentInfo& info) : info_(info) {}
  ComponentInfoBuilder& handler(std::string name, void (T::*method)()) {
    info_.handlers[std::move(name)] = {
        false, [method](Component& c, int) { (static_cast<T&>(c).*method)(); }};
    return *this;
  }
  ComponentInfoBuilder& handler(std::string name, void (T::*method)(int)) {
    info_.handlers[std::move(name)] = {
        true, [method](Component& c, int arg) { (static_cast<T&>(c).*method)(arg); }};
    return *this;
  }
  ComponentInfoBuilder& controller() {
    info_.controller = true;
    return *this;
  }

 private:
  ComponentInfo& info_;
};

class ComponentRegistry {
 public:
  template <class T>
  ComponentInfoBuilder<T> add() {
    ComponentInfo& info = kinds_[std::string(T::kKind)];
    info.kind = std::string(T::kKind);
    info.create = [] { return std::make_unique<T>(); };
    return ComponentInfoBuilder<T>(info);
  }
  const ComponentInfo* find(std::string_view kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? nullptr : &it->second;
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (auto& [k, v] : kinds_)
      out.push_back(k);
    return out;
  }
  // Adds a component of a registered kind to an object; nullptr for an unknown kind.
  Component* create(std::string_view kind, GameObject& object) const;

 private:
  std::map<std::string, ComponentInfo, std::less<>> kinds_;
};

}  // namespace patrol
