// Vertex data of the primitive shapes (positions and normals), made on the CPU.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace patrol {

struct MeshData {
  std::vector<float> vertices;  // x y z nx ny nz per vertex
  std::vector<std::uint32_t> indices;
};

// `coarse`: the round shapes with fewer sides, for far away and for the shadow map.
MeshData makePrimitive(MeshShape shape, bool coarse = false);

}  // namespace patrol
