/*
 * Holds the root objects of one scene and searches the trees below them. Searches try the roots in
 * list order, so among equal names the earlier root wins. Moving a root in or out bumps the
 * runtime's treeVersion_.
 */
#include "platform/core/Scene.h"

#include "platform/core/Runtime.h"

namespace patrol {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex, std::uint64_t loadId)
    : runtime_(runtime), name_(std::move(name)), buildIndex_(buildIndex), loadId_(loadId) {}

Scene::~Scene() {
  // Last created goes first, mirroring construction.
  while (!roots_.empty())
    roots_.pop_back();
}

GameObject& Scene::createObject(std::string name) {
  auto obj = std::make_unique<GameObject>(runtime_, std::move(name));
  obj->scene_ = this;
  GameObject& ref = *obj;
  roots_.push_back(std::move(obj));
  // Runs last, when the object already has its scene pointer and its place in roots_.
  ref.propagateActive(live_);
  return ref;
}

GameObject* Scene::findPath(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    // For "A/B/C" the root must be named A and then resolves "B/C"; a second root named A is tried
    // if the first lacks that path.
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* g = r->findPath(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

GameObject* Scene::findByName(std::string_view name) const {
  for (auto& r : roots_) {
    if (r->name() == name) return r.get();
    if (GameObject* g = r->findChild(name)) return g;
  }
  return nullptr;
}

namespace {
void walk(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  // Indexing with a fresh size on each pass keeps the loop valid when fn appends children.
  for (std::size_t i = 0; i < o.children().size(); ++i)
    walk(*o.children()[i], fn);
}
}  // namespace

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    walk(*roots_[i], fn);
}

// Ownership passes to the caller; nullptr means the object is not a root here.
std::unique_ptr<GameObject> Scene::takeRoot(GameObject& object) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == &object) {
      auto owned = std::move(*it);
      roots_.erase(it);
      ++runtime_.treeVersion_;
      return owned;
    }
  }
  return nullptr;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> object) {
  roots_.push_back(std::move(object));
  ++runtime_.treeVersion_;
}

}  // namespace patrol
