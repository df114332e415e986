#include "platform/render/Primitives.h"

#include <cmath>

namespace patrol {

namespace {

constexpr int kSegments = 24;

struct Builder {
  MeshData mesh;
  std::uint32_t vertex(Vec3 p, Vec3 n) {
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return static_cast<std::uint32_t>(mesh.vertices.size() / 6 - 1);
  }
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
      Vec3 v = cross(n, u);
      Vec3 c = n * 0.5f;
      auto a = vertex(c - u * 0.5f - v * 0.5f, n);
      auto b = vertex(c + u * 0.5f - v * 0.5f, n);
      auto d = vertex(c + u * 0.5f + v * 0.5f, n);
      auto e = vertex(c - u * 0.5f + v * 0.5f, n);
      quad(a, b, d, e);
    }
  }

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
      for (int s = 0; s <= kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        float ca = std::cos(a), sa = std::sin(a);
        auto [r, y] = profile[i];
        auto [nr, ny] = normals[i];
        vertex({r * ca, y, r * sa}, Vec3{nr * ca, ny, nr * sa}.normalized());
      }
    }
    std::uint32_t ring = kSegments + 1;
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i)
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s)
        quad(base + i * ring + s, base + i * ring + s + 1, base + (i + 1) * ring + s + 1,
             base + (i + 1) * ring + s);
  }

  void disc(float y, float radius, float ny) {
    auto centre = vertex({0, y, 0}, {0, ny, 0});
    std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size() / 6);
    for (int s = 0; s <= kSegments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / kSegments;
      vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s)
      tri(centre, first + s, first + s + 1);
  }

  void sphere(float radius, float yLow, float yHigh, int rings) {
    // The lower half is centred at yLow, the upper at yHigh: apart for a capsule, equal for a
    // sphere. The equator ring appears once for each half.
    std::vector<std::pair<float, float>> p, n;
    int half = rings / 2;
    for (int i = 0; i <= rings; ++i) {
      float t = kPi * static_cast<float>(i) / static_cast<float>(rings) - kPi / 2;
      float r = radius * std::cos(t), y = radius * std::sin(t);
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

}  // namespace

std::optional<MeshShape> parseMeshShape(std::string_view name) {
  if (name == "box" || name == "cube") return MeshShape::Box;
  if (name == "sphere") return MeshShape::Sphere;
  if (name == "cylinder") return MeshShape::Cylinder;
  if (name == "plane" || name == "quad") return MeshShape::Plane;
  if (name == "capsule") return MeshShape::Capsule;
  if (name == "cone") return MeshShape::Cone;
  if (name == "wedge") return MeshShape::Wedge;
  return std::nullopt;
}

MeshData makePrimitive(MeshShape shape) {
  Builder b;
  switch (shape) {
    case MeshShape::Box:
      b.box();
      break;
    case MeshShape::Plane:
      b.plane();
      break;
    case MeshShape::Sphere:
      b.sphere(0.5f, 0, 0, 16);
      break;
    case MeshShape::Capsule:
      b.sphere(0.25f, -0.25f, 0.25f, 16);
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
  }
  return b.mesh;
}

}  // namespace patrol
