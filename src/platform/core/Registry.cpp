/*
 * Turns a kind name into a live component, handing its ownership to the object.
 */
#include "platform/core/Registry.h"

namespace patrol {

Component* ComponentRegistry::create(std::string_view kind, GameObject& object) const {
  const ComponentInfo* info = find(kind);
  if (!info) return nullptr;
  return object.attachComponent(info->create());
}

}  // namespace patrol
