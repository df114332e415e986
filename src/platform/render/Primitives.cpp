/*
 * Builds each primitive as indexed triangles that fit within half a unit of the origin on every
 * axis. makePrimitive sets the detail and has a Builder append vertices and indices to its single
 * mesh, then dropSlivers removes the triangles that collapsed to a line or point. The shapes do
 * not agree on which way their triangles turn, so byWinding sorts a finished mesh by comparing
 * each triangle with its vertex normals. Two parsers turn text into the shape and material values.
 */
#include "platform/render/Primitives.h"

#include <cmath>

namespace patrol {

namespace {

// Adjacent faces do not share vertices where their normals differ, which is what keeps flat faces
// flat under the light. `segments` has to be set before a round shape is added.
struct Builder {
  MeshData mesh;
  int segments = 24;  // round the round shapes
  std::uint32_t vertex(Vec3 p, Vec3 n) {
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    // The index is the count of six-float vertices less one: the first vertex leaves 6 floats and
    // returns 0.
    return static_cast<std::uint32_t>(mesh.vertices.size() / 6 - 1);
  }
  // The corners must follow one another around the edge, since the quad is split along the
  // diagonal from a to c.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
  }
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }

  void box() {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
      // Two axes spanning the face.
      Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
      // With v = n x u, u x v gives n back, so the corners below turn counter-clockwise seen from
      // outside. For n = (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1). The y faces need another u,
      // as a parallel one would make this product zero.
      Vec3 v = cross(n, u);
      Vec3 c = n * 0.5f;
      auto a = vertex(c - u * 0.5f - v * 0.5f, n);
      auto b = vertex(c + u * 0.5f - v * 0.5f, n);
      auto d = vertex(c + u * 0.5f + v * 0.5f, n);
      auto e = vertex(c - u * 0.5f + v * 0.5f, n);
      quad(a, b, d, e);
    }
  }

  // A box of the unit cube whose edges are cut at `bevel` from each face. The cut strips take
  // the normals of the faces they join, so the light rounds the edges.
  void rounded(float bevel) {
    // Half the side of each flat face: a bevel of 0.12 leaves faces reaching 0.38 each way on
    // planes at 0.5.
    float h = 0.5f - bevel;
    auto axisVec = [](int axis, float value) {
      Vec3 v;
      (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
      return v;
    };
    auto point = [&](int axis, float sign, int a, float av, int c, float cv) {
      return axisVec(axis, sign * 0.5f) + axisVec(a, av) + axisVec(c, cv);
    };
    for (int axis = 0; axis < 3; ++axis)
      for (float s : {-1.0f, 1.0f}) {
        int a = (axis + 1) % 3, c = (axis + 2) % 3;
        Vec3 n = axisVec(axis, s);
        // C++ leaves the order of these vertex calls open. Each index still reaches its own
        // parameter, so only the numbering of the vertices can vary, not the shape.
        quad(vertex(point(axis, s, a, -h, c, -h), n), vertex(point(axis, s, a, h, c, -h), n),
             vertex(point(axis, s, a, h, c, h), n), vertex(point(axis, s, a, -h, c, h), n));
      }
    // The twelve edge strips: three pairs of axes, four sign choices each. The strip runs along
    // the remaining axis k, so i = 0 and j = 2 give k = 1.
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) {
        int k = 3 - i - j;
        for (float si : {-1.0f, 1.0f})
          for (float sj : {-1.0f, 1.0f}) {
            Vec3 ni = axisVec(i, si), nj = axisVec(j, sj);
            quad(vertex(point(i, si, j, sj * h, k, -h), ni),
                 vertex(point(i, si, j, sj * h, k, h), ni),
                 vertex(point(j, sj, i, si * h, k, h), nj),
                 vertex(point(j, sj, i, si * h, k, -h), nj));
          }
      }
    // One triangle closes each of the eight corners, with a vertex on each of the three faces that
    // meet there. Its turn flips with every change of sign.
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          tri(vertex({sx * 0.5f, sy * h, sz * h}, {sx, 0, 0}),
              vertex({sx * h, sy * 0.5f, sz * h}, {0, sy, 0}),
              vertex({sx * h, sy * h, sz * 0.5f}, {0, 0, sz}));
  }

  // A single face at y = 0 with its normal up. Its corners turn clockwise seen from above, so
  // byWinding puts both triangles in the second part.
  void plane() {
    Vec3 up{0, 1, 0};
    quad(vertex({-0.5f, 0, -0.5f}, up), vertex({0.5f, 0, -0.5f}, up), vertex({0.5f, 0, 0.5f}, up),
         vertex({-0.5f, 0, 0.5f}, up));
  }

  void wedge() {
    // The two sloping roofs, the floor, and the two triangular ends.
    Vec3 ridgeB{0, 0.5f, -0.5f}, ridgeF{0, 0.5f, 0.5f};
    Vec3 lb{-0.5f, -0.5f, -0.5f}, lf{-0.5f, -0.5f, 0.5f}, rb{0.5f, -0.5f, -0.5f},
        rf{0.5f, -0.5f, 0.5f};
    // Perpendicular to the roof: the left slope rises by (0.5, 1) from eave to ridge, and its dot
    // product with (-1, 0.5) is 0.
    Vec3 nl = Vec3{-1, 0.5f, 0}.normalized(), nr = Vec3{1, 0.5f, 0}.normalized();
    quad(vertex(lb, nl), vertex(lf, nl), vertex(ridgeF, nl), vertex(ridgeB, nl));
    quad(vertex(rf, nr), vertex(rb, nr), vertex(ridgeB, nr), vertex(ridgeF, nr));
    Vec3 down{0, -1, 0};
    quad(vertex(lb, down), vertex(rb, down), vertex(rf, down), vertex(lf, down));
    Vec3 front{0, 0, 1}, back{0, 0, -1};
    tri(vertex(lf, front), vertex(rf, front), vertex(ridgeF, front));
    tri(vertex(rb, back), vertex(lb, back), vertex(ridgeB, back));
  }

  // A surface of revolution about Y: profile points (radius, height) with their normals.
  void lathe(const std::vector<std::pair<float, float>>& profile,
             const std::vector<std::pair<float, float>>& normals) {
    std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size() / 6);
    for (std::size_t i = 0; i < profile.size(); ++i) {
      // One point more than there are segments: the last repeats the first at a full turn, so the
      // quads below can join s to s + 1 without wrapping round.
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / segments;
        float ca = std::cos(a), sa = std::sin(a);
        auto [r, y] = profile[i];
        auto [nr, ny] = normals[i];
        vertex({r * ca, y, r * sa}, Vec3{nr * ca, ny, nr * sa}.normalized());
      }
    }
    // With 24 segments a ring is 25 vertices, so for base 0 the quad at i = 1, s = 0 joins 25, 26,
    // 51 and 50.
    std::uint32_t ring = segments + 1;
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i)
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        quad(base + i * ring + s, base + i * ring + s + 1, base + (i + 1) * ring + s + 1,
             base + (i + 1) * ring + s);
  }

  // The rim gets vertices of its own because its normal differs from the side's. The triangles
  // turn the same way whatever `ny` is, so upper and lower caps end up in different parts of
  // byWinding.
  void disc(float y, float radius, float ny) {
    auto centre = vertex({0, y, 0}, {0, ny, 0});
    std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size() / 6);
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / segments;
      vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
      tri(centre, first + s, first + s + 1);
  }

  void sphere(float radius, float yLow, float yHigh, int rings) {
    // The lower half is centred at yLow, the upper at yHigh: apart for a capsule, equal for a
    // sphere. The equator ring appears once for each half.
    std::vector<std::pair<float, float>> p, n;
    // `rings` must be even for the middle ring to lie on the equator: with 16, i = 8 gives t = 0
    // and the full radius.
    int half = rings / 2;
    for (int i = 0; i <= rings; ++i) {
      float t = kPi * static_cast<float>(i) / static_cast<float>(rings) - kPi / 2;
      float r = radius * std::cos(t), y = radius * std::sin(t);
      // At i == half both branches run, so 16 rings give 18 profile points. In a capsule the quads
      // between the two equators form the straight side; in a sphere they have no height and
      // dropSlivers takes them out.
      if (i <= half) {
        p.emplace_back(r, yLow + y);
        n.emplace_back(std::cos(t), std::sin(t));
      }
      if (i >= half) {
        p.emplace_back(r, yHigh + y);
        n.emplace_back(std::cos(t), std::sin(t));
      }
    }
    lathe(p, n);
  }
};

// Leaves out the triangles with two corners in one place (at a sphere's poles, along the seam
// of its two halves, at a cone's tip): they cover no pixel, yet each costs the driver its setup.
void dropSlivers(MeshData& mesh) {
  auto at = [&](std::uint32_t i) { return &mesh.vertices[static_cast<std::size_t>(i) * 6]; };
  auto same = [&](std::uint32_t a, std::uint32_t b) {
    const float *p = at(a), *q = at(b);
    float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    // Squared distance, so points within about 1e-6 count as one. An exact test could miss a pole,
    // where the rounded cosine need not be zero.
    return dx * dx + dy * dy + dz * dz < 1e-12f;
  };
  // Compacts in place: `kept` never passes i, and the three indices are copied out before any is
  // written. Vertices stay, even those no triangle uses any more.
  std::size_t kept = 0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (same(a, b) || same(b, c) || same(a, c)) continue;
    mesh.indices[kept++] = a;
    mesh.indices[kept++] = b;
    mesh.indices[kept++] = c;
  }
  mesh.indices.resize(kept);
}

}  // namespace

std::optional<MeshShape> parseMeshShape(std::string_view name) {
  if (name == "box" || name == "cube") return MeshShape::Box;
  if (name == "sphere") return MeshShape::Sphere;
  if (name == "cylinder") return MeshShape::Cylinder;
  if (name == "plane" || name == "quad") return MeshShape::Plane;
  if (name == "capsule") return MeshShape::Capsule;
  if (name == "cone") return MeshShape::Cone;
  if (name == "wedge") return MeshShape::Wedge;
  if (name == "rounded") return MeshShape::Rounded;
  return std::nullopt;
}

std::optional<Material> parseMaterial(std::string_view name) {
  // The position in this list is cast straight to Material, so its order must be that of the enum.
  static constexpr std::string_view kNames[kMaterialCount] = {
      "plain",  "asphalt", "paint", "pavement", "grass", "dirt",     "bark", "leaves",
      "facade", "roof",    "glass", "metal",    "lamp",  "carpaint", "fur",  "cloth"};
  if (name.empty()) return Material::Plain;
  for (int i = 0; i < kMaterialCount; ++i)
    if (kNames[i] == name) return static_cast<Material>(i);
  return std::nullopt;
}

MeshData makePrimitive(MeshShape shape, bool coarse) {
  Builder b;
  // For a sphere this means 80 triangles instead of 720 once the slivers are gone. Box, plane,
  // wedge and rounded come out the same either way.
  b.segments = coarse ? 8 : 24;
  int rings = coarse ? 6 : 16;
  switch (shape) {
    case MeshShape::Box:
      b.box();
      break;
    case MeshShape::Plane:
      b.plane();
      break;
    case MeshShape::Sphere:
      b.sphere(0.5f, 0, 0, rings);
      break;
    case MeshShape::Capsule:
      // Halves of radius 0.25 centred at -0.25 and 0.25 give a total height of 1.
      b.sphere(0.25f, -0.25f, 0.25f, rings);
      break;
    case MeshShape::Cylinder:
      b.lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}});
      b.disc(0.5f, 0.5f, 1);
      b.disc(-0.5f, 0.5f, -1);
      break;
    case MeshShape::Cone: {
      // The side's normal leans up by the slope (radius 0.5 over height 1).
      float nr = 1, ny = 0.5f;
      b.lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, {{nr, ny}, {nr, ny}});
      b.disc(-0.5f, 0.5f, -1);
      break;
    }
    case MeshShape::Wedge:
      b.wedge();
      break;
    case MeshShape::Rounded:
      b.rounded(0.12f);
      break;
  }
  dropSlivers(b.mesh);
  return b.mesh;
}

WoundTriangles byWinding(const MeshData& mesh) {
  auto corner = [&](std::uint32_t i) {
    const float* p = &mesh.vertices[static_cast<std::size_t>(i) * 6];
    return Vec3{p[0], p[1], p[2]};
  };
  auto normal = [&](std::uint32_t i) {
    const float* p = &mesh.vertices[static_cast<std::size_t>(i) * 6 + 3];
    return Vec3{p[0], p[1], p[2]};
  };
  WoundTriangles out;
  std::vector<std::uint32_t> clockwise;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    // Outward is where the corners' normals point.
    Vec3 turn = cross(corner(b) - corner(a), corner(c) - corner(a));
    // The sum of the three normals also serves triangles whose corners carry different ones, such
    // as the corners of the rounded box. A zero result counts as counter-clockwise.
    auto& part = dot(turn, normal(a) + normal(b) + normal(c)) >= 0 ? out.indices : clockwise;
    part.insert(part.end(), {a, b, c});
  }
  // Taken before the clockwise part is appended, and counted in indices, not triangles: a box
  // gives 36.
  out.counterClockwise = out.indices.size();
  out.indices.insert(out.indices.end(), clockwise.begin(), clockwise.end());
  return out;
}

}  // namespace patrol
