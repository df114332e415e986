// Inside the content library: a checked scene built into live objects. Only the content folder
// includes this.
#pragma once

#include <vector>

#include "platform/content/ContentDefs.h"
#include "platform/core/Scene.h"

namespace patrol::content {

// Builds the scene's objects into `scene` with quiet setters only, so loading leaves no trace.
// `built`, if given, receives the objects in the order of def.objects.
void buildScene(const SceneDef& def, Scene& scene, std::vector<GameObject*>* built = nullptr);

}  // namespace patrol::content
