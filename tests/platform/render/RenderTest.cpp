#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/app/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/PoliceSiren.h"
#include "support/TestWorld.h"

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

TEST(RenderPrimitives, EveryShapeIsWellFormedAndFitsTheUnitCube) {
  for (const char* name : {"box", "sphere", "cylinder", "plane", "capsule", "cone", "wedge"}) {
    auto shape = parseMeshShape(name);
    ASSERT_TRUE(shape) << name;
    MeshData m = makePrimitive(*shape);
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
  }
  EXPECT_FALSE(parseMeshShape("teapot"));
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

#if defined(__SANITIZE_ADDRESS__)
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

TEST(RenderOffscreen, AFrameShowsTheSceneAndItsUi) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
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
  });
  w.load("S");
  std::vector<std::uint8_t> rgba;
  std::string error;
  bool captured = false;
  {
    DriverAllocations driver;
    captured = captureFrame(w.rt, 320, 180, rgba, &error, PATROL_CONTENT_DIR);
  }
  if (!captured) GTEST_SKIP() << "no OpenGL context here: " << error;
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
  if (const char* keep = std::getenv("PATROL_KEEP_SCREENSHOT")) {
    EXPECT_TRUE(writePng(keep, 320, 180, rgba));
  }
}

TEST(RenderOffscreen, TheWindowsScreenshotModeRunsTheGameBeforeItShoots) {
  headlessVideo();
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    s.createObject("Backdrop").addComponent<UiRect>().size = {0, 0, 0};
  });
  auto file = std::filesystem::path(::testing::TempDir()) / "window_shot.png";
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
  if (status != 0) GTEST_SKIP() << "no window or OpenGL context here";
  // The scene was loaded and played 90 frames before the shot; the PNG is on disk.
  EXPECT_EQ(w.rt.activeScene().name, "S");
  EXPECT_EQ(w.rt.frameCount(), 90u);
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace patrol
