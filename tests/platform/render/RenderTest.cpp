#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/trigonometric.hpp>
#include <set>

#include "platform/app/Window.h"
#include "platform/core/Camera.h"
#include "platform/core/Settings.h"
#include "platform/paths/PathFollower.h"
#include "platform/render/Beacon.h"
#include "platform/render/DriverAllocations.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "support/ScreenCheck.h"
#include "support/TestWorld.h"
#include "vehicles/LightBarLamp.h"
#include "vehicles/PoliceSiren.h"

namespace patrol {
namespace {

TEST(RenderCamera, TheEnabledCameraOfHighestDepthOnAnActiveObjectIsTheView) {
  test::TestWorld w;
  Camera *follow = nullptr, *shot = nullptr, *overhead = nullptr;
  w.addScene("S", [&](Scene& s) {
    follow = &s.createObject("FollowCamera").addComponent<Camera>();
    GameObject& shotObject = s.createObject("Shot1");
    shotObject.setActiveQuiet(false);
    shot = &shotObject.addComponent<Camera>();
    overhead = &s.createObject("Overhead").addComponent<Camera>();
    overhead->depth = 5;
    overhead->setEnabledQuiet(false);
  });
  w.load("S");
  EXPECT_EQ(viewCamera(w.rt), follow);
  // A cut-scene shot shows through its own camera while it is active.
  w.object("Shot1").setActiveQuiet(true);
  EXPECT_EQ(viewCamera(w.rt), shot);
  overhead->setEnabledQuiet(true);
  EXPECT_EQ(viewCamera(w.rt), overhead);
  w.object("Overhead").setActiveQuiet(false);
  w.object("Shot1").setActiveQuiet(false);
  EXPECT_EQ(viewCamera(w.rt), follow);
}

TEST(RenderCamera, NarrowScreensKeepTheWidthOfTheSixteenByNineView) {
  EXPECT_FLOAT_EQ(verticalFieldOfView(60, 16.0f / 9), 60);
  EXPECT_FLOAT_EQ(verticalFieldOfView(60, 2340.0f / 1080), 60);  // wider: more at the sides
  // Upright phone: the horizontal half-angle's tangent stays that of 16:9.
  for (float aspect : {1.0f, 1080.0f / 2340, 4.0f / 3}) {
    float want = std::tan(glm::radians(30.0f)) * 16 / 9;
    float got = std::tan(glm::radians(verticalFieldOfView(60, aspect)) / 2) * aspect;
    EXPECT_NEAR(got, want, 1e-4f) << aspect;
  }
  EXPECT_LE(verticalFieldOfView(170, 0.1f), 179);
}

TEST(RenderPrimitives, EveryShapeIsWellFormedAndFitsTheUnitCube) {
  for (const char* name :
       {"box", "sphere", "cylinder", "plane", "capsule", "cone", "wedge", "rounded"})
    for (bool coarse : {false, true}) {
      auto shape = parseMeshShape(name);
      ASSERT_TRUE(shape) << name;
      MeshData m = makePrimitive(*shape, coarse);
      std::size_t vertices = m.vertices.size() / 6;
      ASSERT_GT(m.indices.size(), 0u) << name;
      EXPECT_EQ(m.indices.size() % 3, 0u) << name;
      for (auto i : m.indices)
        ASSERT_LT(i, vertices) << name;
      for (std::size_t v = 0; v < vertices; ++v) {
        const float* p = &m.vertices[v * 6];
        for (int k = 0; k < 3; ++k)
          EXPECT_LE(std::fabs(p[k]), 0.5f + 1e-5f) << name;
        EXPECT_NEAR(std::sqrt(p[3] * p[3] + p[4] * p[4] + p[5] * p[5]), 1.0f, 1e-4f) << name;
      }
      // Every triangle spans an area: none collapses to a line at a pole, a seam or a tip.
      for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        auto corner = [&](int k) {
          const float* p = &m.vertices[static_cast<std::size_t>(m.indices[t + k]) * 6];
          return Vec3{p[0], p[1], p[2]};
        };
        EXPECT_GT(cross(corner(1) - corner(0), corner(2) - corner(0)).length(), 1e-6f)
            << name << " triangle " << t / 3;
      }
    }
  EXPECT_FALSE(parseMeshShape("teapot"));
  // Far away a round shape has fewer sides.
  EXPECT_LT(makePrimitive(MeshShape::Sphere, true).indices.size(),
            makePrimitive(MeshShape::Sphere).indices.size() / 4);
}

TEST(RenderPrimitives, AClosedShapesTrianglesPartByWindingWithTheirCornersAsMade) {
  for (bool coarse : {false, true})
    for (int s = 0; s < kMeshShapeCount; ++s) {
      auto shape = static_cast<MeshShape>(s);
      if (shape == MeshShape::Plane) continue;
      MeshData m = makePrimitive(shape, coarse);
      WoundTriangles w = byWinding(m);
      ASSERT_EQ(w.indices.size(), m.indices.size()) << s;
      ASSERT_LE(w.counterClockwise, w.indices.size()) << s;
      auto corner = [&](std::uint32_t i) {
        const float* p = &m.vertices[static_cast<std::size_t>(i) * 6];
        return Vec3{p[0], p[1], p[2]};
      };
      std::multiset<std::array<std::uint32_t, 3>> made, parted;
      for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        made.insert({m.indices[t], m.indices[t + 1], m.indices[t + 2]});
        std::uint32_t a = w.indices[t], b = w.indices[t + 1], c = w.indices[t + 2];
        parted.insert({a, b, c});
        // Outward from the middle of a shape that holds its centre: the first part turns
        // counter-clockwise about it, the rest clockwise.
        Vec3 middle = (corner(a) + corner(b) + corner(c)) / 3.0f;
        if (shape == MeshShape::Capsule || shape == MeshShape::Sphere || shape == MeshShape::Box ||
            shape == MeshShape::Cylinder || shape == MeshShape::Rounded) {
          float turn = dot(cross(corner(b) - corner(a), corner(c) - corner(a)), middle);
          EXPECT_EQ(turn > 0, t < w.counterClockwise) << s << " triangle " << t / 3;
        }
      }
      // The same triangles, each with its corners in the order it was made with.
      EXPECT_EQ(parted, made) << s;
    }
}

TEST(RenderPrimitives, ARoundedBoxKeepsItsFacesAndCutsItsEdges) {
  MeshData m = makePrimitive(MeshShape::Rounded);
  bool corner = false, face = false;
  for (std::size_t v = 0; v < m.vertices.size() / 6; ++v) {
    const float* p = &m.vertices[v * 6];
    int onFaces = 0;
    for (int k = 0; k < 3; ++k)
      onFaces += std::fabs(std::fabs(p[k]) - 0.5f) < 1e-5f;
    // No vertex sits on an edge or corner of the cube: every edge is cut.
    EXPECT_LE(onFaces, 1);
    face = face || onFaces == 1;
    corner = corner || std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]) > 1.2f;
  }
  EXPECT_TRUE(face);
  EXPECT_TRUE(corner);
}

TEST(RenderMaterials, SurfacesAreNamedAndAnUnknownNameIsNone) {
  EXPECT_EQ(parseMaterial(""), Material::Plain);
  struct Case {
    const char* name;
    Material material;
  };
  for (Case c : {Case{"asphalt", Material::Asphalt}, Case{"pavement", Material::Pavement},
                 Case{"facade", Material::Facade}, Case{"leaves", Material::Leaves},
                 Case{"cloth", Material::Cloth}, Case{"lamp", Material::Lamp}})
    EXPECT_EQ(parseMaterial(c.name), c.material) << c.name;
  EXPECT_FALSE(parseMaterial("velvet"));
  EXPECT_FALSE(parseMaterial("Asphalt"));
}

TEST(RenderGraphics, TheLevelsFromLowToHighAndHighWhenUnset) {
  MemorySettings store;
  EXPECT_EQ(graphicsQuality(store).level, 3);  // absent: high
  store.setInt(kGraphicsKey, 0);
  EXPECT_EQ(graphicsQuality(store).level, 3);
  store.setInt(kGraphicsKey, 1);
  GraphicsQuality low = graphicsQuality(store);
  EXPECT_EQ(low.level, 1);
  EXPECT_EQ(low.shadowSize, 0);
  EXPECT_EQ(low.samples, 0);
  EXPECT_FALSE(low.surfaceDetail);
  GraphicsQuality medium = graphicsQuality(2), high = graphicsQuality(3);
  EXPECT_GT(medium.shadowSize, 0);
  EXPECT_GT(high.shadowSize, medium.shadowSize);
  EXPECT_GT(high.samples, 0);
  EXPECT_LT(low.particleShare, medium.particleShare);
  // Out of range: the nearest level.
  EXPECT_EQ(graphicsQuality(9).level, 3);
  EXPECT_EQ(graphicsQuality(-2).level, 3);
}

TEST(RenderPrimitives, AWedgeIsAGableFromTheBottomEdgesToTheRidgeWithNormalsFacingOut) {
  MeshData m = makePrimitive(MeshShape::Wedge);
  bool ridge = false;
  for (std::size_t v = 0; v < m.vertices.size() / 6; ++v) {
    const float* p = &m.vertices[v * 6];
    // Every corner is on the floor or on the ridge line above the middle.
    EXPECT_TRUE(std::fabs(p[1] + 0.5f) < 1e-5f || (std::fabs(p[1] - 0.5f) < 1e-5f && p[0] == 0));
    ridge = ridge || p[1] > 0;
  }
  EXPECT_TRUE(ridge);
  // Each triangle's normals point away from the prism's middle, so the sun lights the roof side
  // that faces it.
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 centre, normal;
    for (std::size_t k = 0; k < 3; ++k) {
      const float* p = &m.vertices[m.indices[i + k] * 6];
      centre += Vec3{p[0], p[1], p[2]} / 3;
      normal = Vec3{p[3], p[4], p[5]};
    }
    EXPECT_GT(dot(normal, centre - Vec3{0, -1.0f / 6, 0}), 0) << "triangle " << i / 3;
  }
}

TEST(RenderTint, AMarkersSpriteColoursItsShapeAndItsPartsButNoFurther) {
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& marker = s.createObject("Marker");
    marker.addComponent<Sprite>();
    GameObject& ring = marker.addChild("Ring");
    ring.addChild("Bolt");
    s.createObject("Post");
  });
  w.load("S");
  const Sprite* sprite = w.object("Marker").getComponent<Sprite>();
  EXPECT_EQ(worldTint(w.object("Marker")), sprite);
  EXPECT_EQ(worldTint(w.object("Ring")), sprite);
  EXPECT_EQ(worldTint(w.object("Bolt")), nullptr);
  EXPECT_EQ(worldTint(w.object("Post")), nullptr);
  // A part with a sprite of its own keeps its own colour; a disabled sprite tints nothing.
  auto& own = w.object("Ring").addComponent<Sprite>();
  EXPECT_EQ(worldTint(w.object("Ring")), &own);
  w.object("Marker").getComponent<Sprite>()->setEnabledQuiet(false);
  EXPECT_EQ(worldTint(w.object("Marker")), nullptr);
}

TEST(RenderTint, ASirensLightBarFlashesRedAndBlueWhileOnAndKeepsItsColourWhenOff) {
  test::TestWorld w;
  PoliceSiren* siren = nullptr;
  MeshRenderer* bar = nullptr;
  w.addScene("S", [&](Scene& s) {
    GameObject& o = s.createObject("Siren");
    siren = &o.addComponent<PoliceSiren>();
    bar = &o.addComponent<MeshRenderer>();
    bar->color = {0.1f, 0.3f, 1, 1};
  });
  w.load("S");
  GameObject& o = w.object("Siren");
  EXPECT_EQ(shapeColor(o, *bar), bar->color);
  siren->SetSiren(true);
  Color first = shapeColor(o, *bar);
  EXPECT_GT(first.r, 0.9f);  // red first
  w.seconds(siren->flashSeconds * 1.5);
  Color second = shapeColor(o, *bar);
  EXPECT_GT(second.b, 0.9f);
  EXPECT_LT(second.r, 0.2f);
  siren->SetSiren(false);
  EXPECT_EQ(shapeColor(o, *bar), bar->color);
}

TEST(RenderTint, ABeaconBlinksItsShapesOnTheGameClock) {
  test::TestWorld w;
  Beacon* beacon = nullptr;
  MeshRenderer* lamp = nullptr;
  w.addScene("S", [&](Scene& s) {
    GameObject& o = s.createObject("LightBlue");
    lamp = &o.addComponent<MeshRenderer>();
    lamp->color = {0.1f, 0.3f, 1, 0.8f};
    beacon = &o.addComponent<Beacon>();
    beacon->color = lamp->color;
    beacon->period = 0.5f;
  });
  w.load("S");
  GameObject& o = w.object("LightBlue");
  Color lit = shapeColor(o, *lamp);
  w.seconds(0.3);  // into the dark half
  Color dim = shapeColor(o, *lamp);
  EXPECT_GT(lit.b, 0.9f);
  EXPECT_LT(dim.b, 0.5f);
  EXPECT_FLOAT_EQ(dim.a, 0.8f);  // the mesh's own alpha stays
  w.seconds(0.25);
  EXPECT_GT(shapeColor(o, *lamp).b, 0.9f);
  beacon->setEnabledQuiet(false);  // off: the shape's own colour
  EXPECT_EQ(shapeColor(o, *lamp), lamp->color);
}

TEST(RenderTint, ACarsLightBarIsDarkUntilItsChaseSirenSoundsThenFlashes) {
  test::TestWorld w;
  LightBarLamp* lamp = nullptr;
  MeshRenderer* mesh = nullptr;
  PathFollower* flee = nullptr;
  w.addScene("S", [&](Scene& s) {
    GameObject& car = s.createObject("Car");
    auto& wail = car.addChild("ChaseWail").addComponent<ChaseSiren>();
    GameObject& red = car.addChild("LightRed");
    mesh = &red.addComponent<MeshRenderer>();
    mesh->color = {0.95f, 0.1f, 0.1f, 1};
    lamp = &red.addComponent<LightBarLamp>();
    lamp->color = mesh->color;
    lamp->period = 0.5f;
    GameObject& jeep = s.createObject("Jeep");
    flee = &jeep.addComponent<PathFollower>();
    flee->setEnabledQuiet(false);
    wail.chased.resize(1);
    wail.chased.items()[0].bind(&jeep);
  });
  w.load("S");
  GameObject& red = w.object("Car/LightRed");
  Color dark = shapeColor(red, *mesh);
  EXPECT_LT(dark.r, 0.3f);  // no siren to follow: dark, even in the lit half of a flash
  lamp->siren.bind(w.object("Car/ChaseWail").getComponent<ChaseSiren>());
  EXPECT_EQ(shapeColor(red, *mesh), dark);  // no chase yet
  flee->setEnabledQuiet(true);              // the chase is on
  Color lit = shapeColor(red, *mesh);
  EXPECT_GT(lit.r, 0.9f);
  EXPECT_NE(lit, dark);
  w.seconds(0.3);  // into the dark half of the flash
  EXPECT_EQ(shapeColor(red, *mesh), dark);
  w.seconds(0.25);
  EXPECT_EQ(shapeColor(red, *mesh), lit);
  w.object("Jeep").setActiveQuiet(false);  // caught
  EXPECT_EQ(shapeColor(red, *mesh), dark);
}

#if PATROL_ASAN
// The OpenGL driver keeps allocations for the life of the process (and unloads before the
// leak check can name it); what it allocates is not ours to answer for.
struct DriverAllocations {
  __lsan::ScopedDisabler quiet;
};
#else
struct DriverAllocations {
  DriverAllocations() {}  // user-provided, so a guard variable is not "unused"
};
#endif

void headlessVideo() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// A red box under a sun against a blue sky, a green panel with a caption in the top-left corner.
void buildBoxAndPanel(Scene& s) {
  GameObject& eye = s.createObject("Camera");
  eye.transform().localPosition = {0, 1, -5};
  eye.addComponent<Camera>().background = {0.2f, 0.4f, 0.8f, 1};
  s.createObject("Sun").transform().setLocalEuler({50, 30, 0});
  s.findByName("Sun")->addComponent<Light>();
  GameObject& car = s.createObject("Car");
  car.transform().localPosition = {0, 1, 0};
  car.transform().localScale = {2, 2, 2};
  car.addComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1};
  GameObject& panel = s.createObject("Panel");
  auto& r = panel.addComponent<UiRect>();
  r.anchor = {0, 0, 0};
  r.size = {400, 120, 0};
  r.color = {0.1f, 0.8f, 0.1f, 1};
  panel.addComponent<Label>().text = "Patrol";
}

// What buildBoxAndPanel looks like at 320 x 180.
void expectBoxAndPanel(const std::vector<std::uint8_t>& rgba) {
  ASSERT_EQ(rgba.size(), 320u * 180u * 4u);
  auto px = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * 320 + x) * 4]; };
  // The box in the middle is red, the sky in the bottom-right corner is blue, the panel in the
  // top-left corner green (its text darker).
  EXPECT_GT(px(160, 90)[0], 100);
  EXPECT_LT(px(160, 90)[2], 80);
  EXPECT_GT(px(315, 175)[2], 150);
  EXPECT_GT(px(3, 3)[1], 150);
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
  EXPECT_GT(colours.size(), 10u);  // shading and text, not flat fills
}

TEST(RenderOffscreen, AFrameShowsTheSceneAndItsUi) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", buildBoxAndPanel);
  w.load("S");
  std::vector<std::uint8_t> rgba;
  std::string error;
  bool captured = false;
  {
    DriverAllocations driver;
    captured = captureFrame(w.rt, 320, 180, rgba, &error, PATROL_CONTENT_DIR);
  }
  PATROL_NEED_GL(captured, error);
  expectBoxAndPanel(rgba);
  if (const char* keep = std::getenv("PATROL_KEEP_SCREENSHOT")) {
    EXPECT_TRUE(writePng(keep, 320, 180, rgba));
  }
}

// A large letter drawn from the atlas's smaller mipmap levels shows nothing of its neighbours
// in the atlas beside it: on a plain panel every row through an "L" (whose neighbour is the
// straight stem of the M) crosses one run of ink, not a second thin one at the edge of its quad.
TEST(RenderOffscreen, ASolidShowsFromOutsideMirroredAndFromWithin) {
  headlessVideo();
  struct Case {
    const char* what;
    Vec3 scale;
    Vec3 eye;
  } cases[] = {
      {"seen from outside", {2, 2, 2}, {0, 1, -5}},
      {"mirrored", {-2, 2, 2}, {0, 1, -5}},
      {"from within: its walls", {20, 20, 20}, {0, 1, 0}},
      {"its near plane cutting the wall", {2, 2, 2}, {0, 1, -1.005f}},
  };
  std::vector<std::array<int, 3>> middles;
  for (const Case& c : cases) {
    test::TestWorld w;
    w.addScene("S", [&](Scene& s) {
      s.createObject("Sun").transform().setLocalEuler({50, 30, 0});
      s.findByName("Sun")->addComponent<Light>();
      GameObject& eye = s.createObject("Camera");
      eye.transform().localPosition = c.eye;
      auto& camera = eye.addComponent<Camera>();
      camera.background = {0.2f, 0.4f, 0.8f, 1};
      camera.nearPlane = 0.01f;
      GameObject& box = s.createObject("Box");
      box.transform().localPosition = {0, 1, 0};
      box.transform().localScale = c.scale;
      box.addComponent<MeshRenderer>().color = {0.9f, 0.1f, 0.1f, 1};
    });
    w.load("S");
    std::vector<std::uint8_t> rgba;
    std::string error;
    bool captured = false;
    {
      DriverAllocations driver;
      captured = captureFrame(w.rt, 64, 36, rgba, &error, PATROL_CONTENT_DIR);
    }
    PATROL_NEED_GL(captured, error);
    const std::uint8_t* middle = &rgba[(18 * 64 + 32) * 4];
    EXPECT_GT(middle[0], 2 * middle[2]) << c.what;  // the red box, not the blue sky
    middles.push_back({middle[0], middle[1], middle[2]});
  }
  // Mirrored, the same face is seen in the same light, not the inside of the far one.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(middles[1][k], middles[0][k], 6) << k;
}

TEST(RenderOffscreen, ALargeLetterHasNoHairlineBesideIt) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& panel = s.createObject("Panel");
    auto& r = panel.addComponent<UiRect>();
    r.size = {0, 0, 0};  // the whole canvas
    r.color = {0.1f, 0.15f, 0.35f, 1};
    auto& label = panel.addComponent<Label>();
    label.text = "L";
    label.size = 96;
    label.color = {1, 1, 1, 1};
  });
  w.load("S");
  for (auto size :
       {std::pair{640, 360}, std::pair{427, 240}, std::pair{320, 180}, std::pair{1280, 720}}) {
    // Plain names, not a structured binding: Clang 14 cannot capture those in the lambda below.
    const int width = size.first, height = size.second;
    std::vector<std::uint8_t> rgba;
    std::string error;
    bool captured = false;
    {
      DriverAllocations driver;
      captured = captureFrame(w.rt, width, height, rgba, &error, PATROL_CONTENT_DIR);
    }
    PATROL_NEED_GL(captured, error);
    const std::uint8_t* bg = &rgba[0];
    auto ink = [&](int x, int y) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      return std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 12;
    };
    int inked = 0, doubled = 0;
    for (int y = 0; y < height; ++y) {
      int runs = 0;
      for (int x = 0; x < width; ++x)
        if (ink(x, y) && (x == 0 || !ink(x - 1, y))) ++runs;
      if (runs > 0) ++inked;
      if (runs > 1) ++doubled;
    }
    EXPECT_GT(inked, height / 15) << width << "x" << height;
    EXPECT_EQ(doubled, 0) << width << "x" << height;
  }
}

// Phones and browsers offer OpenGL ES 3.0 only: the same shaders build and draw the same frame
// on such a context.
TEST(RenderOffscreen, TheShadersBuildAndDrawOnOpenGlEs3) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", buildBoxAndPanel);
  w.load("S");
  DriverAllocations driver;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  std::string why = context ? "" : SDL_GetError();
  std::vector<std::uint8_t> rgba;
  std::string version, error;
  bool drawn = false;
  if (context) {
    auto loader = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    Renderer renderer;
    if (renderer.init(loader, uiFontFile(PATROL_CONTENT_DIR), &error)) {
      auto glGetString = reinterpret_cast<const unsigned char* (*)(unsigned)>(
          SDL_GL_GetProcAddress("glGetString"));
      version = reinterpret_cast<const char*>(glGetString(0x1F02));  // GL_VERSION
      drawn = renderer.renderToImage(w.rt, 320, 180, layoutUi(w.rt, 320, 180), rgba, &error);
    }
  }
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_GL_ResetAttributes();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  PATROL_NEED_GL(context != nullptr, "no OpenGL ES 3.0 context: " + why);
  ASSERT_TRUE(drawn) << error;
  EXPECT_NE(version.find("OpenGL ES"), std::string::npos) << version;
  expectBoxAndPanel(rgba);
}

// The warm-up between frames draws nothing that shows and leaves no state behind: a frame after
// all its steps is the frame before them, pixel for pixel.
TEST(RenderOffscreen, WarmingUpBetweenFramesLeavesTheNextFrameAsItWas) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", buildBoxAndPanel);
  w.load("S");
  DriverAllocations driver;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window =
      SDL_CreateWindow("warm", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  std::string why = context ? "" : SDL_GetError();
  std::vector<std::uint8_t> before, after;
  std::string error;
  bool drawn = false;
  int steps = 0;
  if (context) {
    auto loader = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    Renderer renderer;
    if (renderer.init(loader, uiFontFile(PATROL_CONTENT_DIR), &error)) {
      UiFrame ui = layoutUi(w.rt, 320, 180);
      drawn = renderer.renderToImage(w.rt, 320, 180, ui, before, &error);
      // The window's framebuffer stays bound: the window's frames draw into whatever is.
      auto glGetIntegerv =
          reinterpret_cast<void (*)(unsigned, int*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
      int bound = 0;
      while (drawn && steps < 100 && renderer.warmUp(w.rt, 320, 180, steps)) {
        glGetIntegerv(0x8CA6, &bound);  // GL_DRAW_FRAMEBUFFER_BINDING
        EXPECT_EQ(bound, 0) << "after step " << steps;
        ++steps;
      }
      drawn = drawn && renderer.renderToImage(w.rt, 320, 180, ui, after, &error);
    }
  }
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_GL_ResetAttributes();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  PATROL_NEED_GL(context != nullptr, "no OpenGL 3.3 context: " + why);
  ASSERT_TRUE(drawn) << error;
  EXPECT_LT(steps, 100);  // the steps come to an end
  expectBoxAndPanel(before);
  EXPECT_TRUE(before == after);
}

TEST(RenderOffscreen, TheWindowsScreenshotModeRunsTheGameBeforeItShoots) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    s.createObject("Backdrop").addComponent<UiRect>().size = {0, 0, 0};
  });
  auto file = std::filesystem::path(::testing::TempDir()) /
              ("window_shot-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(file);
  WindowOptions o;
  o.width = 160;
  o.height = 90;
  o.screenshot = file.string();
  o.screenshotAfter = 1.5;
  o.contentDir = PATROL_CONTENT_DIR;
  int status = 0;
  {
    DriverAllocations driver;
    status = runWindow(w.rt, o);
  }
  PATROL_NEED_GL(status == 0, "no hidden window with an OpenGL context");
  // The scene was loaded and played 90 frames before the shot; the PNG is on disk.
  EXPECT_EQ(w.rt.activeScene().name, "S");
  EXPECT_EQ(w.rt.frameCount(), 90u);
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  std::filesystem::remove(file);
}

// A 4 x 2 picture: the left half red, the right half blue, the bottom-right pixel clear.
std::vector<std::uint8_t> twoColours() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      bool left = x < 2;
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(left ? 255 : 0), 0,
                               static_cast<std::uint8_t>(left ? 0 : 255),
                               static_cast<std::uint8_t>(y == 1 && x == 3 ? 0 : 255)});
    }
  return rgba;
}

// The flames and smoke of a scene go with it: the next scene (a level played again) does not
// open under smoke that was burning in the last one.
TEST(RenderOffscreen, ParticlesDoNotOutliveTheirScene) {
  headlessVideo();
  test::TestWorld w;
  auto camera = [](Scene& s) {
    GameObject& eye = s.createObject("Camera");
    eye.transform().localPosition = {0, 2, -8};
    eye.addComponent<Camera>();
  };
  w.addScene("Burning", [&](Scene& s) {
    camera(s);
    s.createObject("Wreck").addComponent<ParticleEmitter>().effect = "fire";
  });
  w.addScene("Calm", camera);
  w.load("Burning");
  DriverAllocations driver;
  OffscreenView view(PATROL_CONTENT_DIR);
  PATROL_NEED_GL(view.ok(), view.error());
  std::string error;
  for (int i = 0; i < 30; ++i) {
    w.frames(1);
    ASSERT_TRUE(view.draw(w.rt, 160, 90, &error)) << error;
  }
  EXPECT_GT(view.renderStats().particles, 0);
  w.load("Calm");
  w.frames(1);
  ASSERT_TRUE(view.draw(w.rt, 160, 90, &error)) << error;
  EXPECT_EQ(view.renderStats().particles, 0);
}

TEST(RenderImage, PngFilesDecodeAndBadOnesSayWhy) {
  auto dir = std::filesystem::path(::testing::TempDir());
  std::string png = (dir / ("two_colours-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(writePng(png, 4, 2, twoColours()));
  Image image;
  std::string error;
  ASSERT_TRUE(loadImage(png, image, &error)) << error;
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.rgba, twoColours());

  std::string text = (dir / "not_a_picture.png").string();
  std::ofstream(text) << "hello";
  struct Case {
    std::string file;
    const char* says;
  };
  for (const Case& c :
       {Case{(dir / "missing.png").string(), "no such file"}, Case{text, "not a PNG image"}}) {
    Image none;
    EXPECT_FALSE(loadImage(c.file, none, &error)) << c.file;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(none.rgba.empty());
  }
  std::string huge = (dir / "huge.png").string();
  ASSERT_TRUE(writePng(huge, kMaxImageSide + 1, 1,
                       std::vector<std::uint8_t>((kMaxImageSide + 1) * 4, 255)));
  Image none;
  EXPECT_FALSE(loadImage(huge, none, &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(RenderOffscreen, ASpriteShowsItsPictureTintedAndAMissingOneItsPlainColour) {
  headlessVideo();
  auto content = std::filesystem::path(::testing::TempDir()) /
                 ("sprite_content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(content / "images");
  ASSERT_TRUE(writePng((content / "images/two.png").string(), 4, 2, twoColours()));
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    auto sprite = [&](const char* name, float x, const char* image, Color tint) {
      GameObject& o = s.createObject(name);
      auto& r = o.addComponent<UiRect>();
      r.anchor = {0, 0, 0};
      r.offset = {x, 0, 0};
      r.size = {400, 200, 0};
      auto& sp = o.addComponent<Sprite>();
      sp.image = image;
      sp.color = tint;
    };
    sprite("Picture", 0, "images/two.png", {1, 1, 1, 1});
    sprite("Tinted", 400, "images/two.png", {0.5f, 0.5f, 0.5f, 1});
    sprite("Missing", 800, "images/none.png", {0, 1, 0, 1});
  });
  w.load("S");
  std::vector<std::uint8_t> rgba;
  std::string error;
  bool captured = false;
  ::testing::internal::CaptureStderr();
  {
    DriverAllocations driver;
    captured = captureFrame(w.rt, 1280, 720, rgba, &error, content.string());
  }
  std::string said = ::testing::internal::GetCapturedStderr();
  PATROL_NEED_GL(captured, error);
  auto px = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * 1280 + x) * 4]; };
  // The picture fills its rectangle: red on the left, blue on the right.
  EXPECT_GT(px(50, 50)[0], 200);
  EXPECT_LT(px(50, 50)[2], 50);
  EXPECT_GT(px(350, 50)[2], 200);
  EXPECT_LT(px(350, 50)[0], 50);
  // Tinted at half: the same picture, darker.
  EXPECT_NEAR(px(450, 50)[0], 128, 12);
  EXPECT_LT(px(450, 50)[2], 50);
  // No such picture: the rectangle in its plain tint, and one line saying so.
  EXPECT_GT(px(1000, 100)[1], 200);
  EXPECT_LT(px(1000, 100)[0], 50);
  EXPECT_NE(said.find("images/none.png"), std::string::npos) << said;
  std::filesystem::remove_all(content);
}

TEST(RenderOffscreen, AWorldSpriteStandsAsAPictureFacingTheCameraRoundItsShape) {
  headlessVideo();
  auto content = std::filesystem::path(::testing::TempDir()) /
                 ("marker_content-" + std::to_string(::getpid()));
  std::filesystem::create_directories(content / "images");
  // A white ring: opaque near the edge, clear in the middle and the corners.
  std::vector<std::uint8_t> ring;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float r = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
      ring.insert(ring.end(),
                  {255, 255, 255, static_cast<std::uint8_t>(r > 0.75f && r < 1 ? 255 : 0)});
    }
  ASSERT_TRUE(writePng((content / "images/ring.png").string(), 32, 32, ring));
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& eye = s.createObject("Camera");
    eye.transform().localPosition = {0, 1, -6};
    eye.addComponent<Camera>().background = {0.2f, 0.4f, 0.8f, 1};
    GameObject& marker = s.createObject("Marker");
    marker.transform().localPosition = {0, 1, 0};
    marker.transform().localScale = {2, 2, 2};
    marker.addComponent<MeshRenderer>().shape = "sphere";
    auto& sprite = marker.addComponent<Sprite>();
    sprite.image = "images/ring.png";
    sprite.color = {0.1f, 0.9f, 0.1f, 1};
  });
  w.load("S");
  std::vector<std::uint8_t> rgba;
  std::string error;
  bool captured = false;
  {
    DriverAllocations driver;
    captured = captureFrame(w.rt, 320, 180, rgba, &error, content.string());
  }
  PATROL_NEED_GL(captured, error);
  if (const char* keep = std::getenv("PATROL_KEEP_SCREENSHOT")) writePng(keep, 320, 180, rgba);
  auto px = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * 320 + x) * 4]; };
  // Along the middle row from the centre outwards: the shaded green ball, a gap of sky, the
  // picture's green ring round it, then sky again.
  auto green = [&](int x) { return px(x, 90)[1] > px(x, 90)[2] && px(x, 90)[1] > px(x, 90)[0]; };
  std::string seen;
  for (int x = 160; x < 320; ++x) {
    char now = green(x) ? 'g' : 's';
    if (seen.empty() || seen.back() != now) seen += now;
  }
  EXPECT_EQ(seen, "gsgs");
  std::filesystem::remove_all(content);
}

TEST(RenderWindow, F12SavesEachScreenshotUnderItsOwnNameInTheDataFoldersScreenshots) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", [](Scene& s) { s.createObject("Camera").addComponent<Camera>(); });
  auto data =
      std::filesystem::path(::testing::TempDir()) / ("f12-data-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  WindowOptions o;
  o.width = 160;
  o.height = 90;
  o.sound = false;
  o.dataDir = data.string();
  o.maxSeconds = 0.5;
  o.contentDir = PATROL_CONTENT_DIR;
  int frame = 0;
  // F12 twice, in two frames: within the same second, so the names must differ.
  o.beforeFrame = [&frame](Runtime&) {
    if (++frame > 2) return;
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = SDL_SCANCODE_F12;  // keys are read by position
    press.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&press);
  };
  int status = 0;
  {
    DriverAllocations driver;
    status = runWindow(w.rt, o);
  }
  PATROL_NEED_GL(status == 0, "no window with an OpenGL context");
  std::vector<std::filesystem::path> shots;
  for (auto& entry : std::filesystem::directory_iterator(data / "screenshots"))
    shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 2u);
  for (auto& file : shots) {
    EXPECT_EQ(file.extension(), ".png");
    EXPECT_EQ(file.filename().string().rfind("patrolshift-", 0), 0u) << file;
    EXPECT_GT(std::filesystem::file_size(file), 100u);
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace patrol
