#include "platform/core/Camera.h"

#include <vector>

#include "platform/core/Runtime.h"

namespace patrol {

namespace {

using Cameras = ActiveList<Camera>;

// Where a component stands in the tree's walking order: scene before persistent objects, then
// the child indices from the root down, then its place among its object's components.
std::vector<std::size_t> treePlace(const Runtime& rt, const Component& c) {
  std::vector<std::size_t> place;
  const GameObject& o = c.gameObject();
  for (std::size_t i = 0; i < o.components().size(); ++i)
    if (o.components()[i].get() == &c) place.push_back(i);
  const GameObject* at = &o;
  while (const GameObject* parent = at->parent()) {
    for (std::size_t i = 0; i < parent->children().size(); ++i)
      if (parent->children()[i].get() == at) place.push_back(i);
    at = parent;
  }
  auto indexIn = [&](const std::vector<std::unique_ptr<GameObject>>& roots) -> std::size_t {
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == at) return i;
    return roots.size();
  };
  bool persistent = false;
  std::size_t root = rt.scene() ? indexIn(rt.scene()->roots()) : 0;
  if (!rt.scene() || root == rt.scene()->roots().size()) {
    persistent = true;
    root = indexIn(rt.persistentObjects());
  }
  place.push_back(root);
  place.push_back(persistent ? 1 : 0);
  return {place.rbegin(), place.rend()};
}

}  // namespace

Camera::~Camera() {
  if (activeListIndex_ != kAbsentFromList) runtime().extension<Cameras>().remove(*this);
}

void Camera::onEnable() {
  runtime().extension<Cameras>().add(*this);
}

void Camera::onDisable() {
  runtime().extension<Cameras>().remove(*this);
}

Camera* viewCamera(const Runtime& runtime) {
  Camera* best = nullptr;
  bool tie = false;
  for (Camera* c : runtime.extension<Cameras>().items()) {
    if (!best || c->depth > best->depth) {
      best = c;
      tie = false;
    } else if (c->depth == best->depth) {
      tie = true;
    }
  }
  if (!tie) return best;
  // Rare: settle ties by the order of the tree, as the renderer's walk does.
  std::vector<std::size_t> bestPlace;
  best = nullptr;
  for (Camera* c : runtime.extension<Cameras>().items()) {
    if (best && c->depth < best->depth) continue;
    std::vector<std::size_t> place = treePlace(runtime, *c);
    if (!best || c->depth > best->depth || place > bestPlace) {
      best = c;
      bestPlace = std::move(place);
    }
  }
  return best;
}

}  // namespace patrol
