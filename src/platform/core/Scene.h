// A loaded scene: the tree of objects that one load of a scene file created.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace patrol {

class Runtime;

class Scene {
 public:
  Scene(Runtime& runtime, std::string name, int buildIndex, std::uint64_t loadId);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  std::uint64_t loadId() const { return loadId_; }
  // True once the scene's objects have been awakened; objects built before that wait.
  bool live() const { return live_; }

  GameObject& createObject(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // "Root/Child/Grandchild"; nullptr if any segment is missing.
  GameObject* findPath(std::string_view path) const;
  // First object of that name anywhere in the tree (depth first), nullptr if none.
  GameObject* findByName(std::string_view name) const;
  // Every object in tree order.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;

 private:
  friend class Runtime;
  friend class GameObject;
  std::unique_ptr<GameObject> takeRoot(GameObject& object);
  void adoptRoot(std::unique_ptr<GameObject> object);

  Runtime& runtime_;
  std::string name_;
  int buildIndex_;
  std::uint64_t loadId_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// A value naming one load of a scene; two refer to the same scene when they name the same load.
struct SceneRef {
  std::string name;
  int buildIndex = -1;
  std::uint64_t loadId = 0;
  bool valid() const { return loadId != 0; }
  bool operator==(const SceneRef& o) const { return loadId != 0 && loadId == o.loadId; }
};

// Builds a scene's objects into an empty scene.
using SceneBuilder = std::function<void(Scene&)>;

}  // namespace patrol
