#include "platform/core/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace patrol {

namespace {
void pickCamera(GameObject& o, Camera*& best) {
  if (!o.activeInHierarchy()) return;
  for (auto& c : o.components())
    if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled())
      if (!best || cam->depth >= best->depth) best = cam;
  for (auto& child : o.children())
    pickCamera(*child, best);
}
}  // namespace

Camera* viewCamera(const Runtime& runtime) {
  Camera* best = nullptr;
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      pickCamera(*root, best);
  for (auto& root : runtime.persistentObjects())
    pickCamera(*root, best);
  return best;
}

}  // namespace patrol
