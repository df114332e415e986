// Inside the content library: the paths, slots and handlers of a scene resolved to the objects
// and components they name, once the whole tree is known. Only the content folder includes this.
#pragma once

#include "platform/content/ContentDefs.h"
#include "platform/content/FieldSchema.h"
#include "platform/core/Registry.h"

namespace patrol::content {

// Fills every slot's targets and every handler's target and call, reporting what names nothing,
// names more than one thing, or names something of the wrong kind.
void resolveReferences(SceneDef& def, FieldSchemas& schemas, const ComponentRegistry& registry,
                       Reporter& report);

}  // namespace patrol::content
