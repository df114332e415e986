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

// A closed mesh's triangles by the way their corners turn seen from outside: first those turning
// counter-clockwise about the outward normal, then the clockwise ones, each in the mesh's own
// order and with its corners as they are (so each is drawn exactly as before), for leaving out
// the far side of the shape by winding, one part at a time.
struct WoundTriangles {
  std::vector<std::uint32_t> indices;
  std::size_t counterClockwise = 0;  // indices of the first part
};
WoundTriangles byWinding(const MeshData& mesh);

}  // namespace patrol
