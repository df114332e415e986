// On-screen driving as the window runs it: pointers on the laid-out UI, held controls and the
// steering wheel fill the registered vehicle input, the control scheme picks what steers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameContent.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Camera.h"
#include "platform/physics/PhysicsKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/TargetPointer.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/VehicleInput.h"

namespace patrol {
namespace {

// Builds the drive controls of a 1280x720 window: Left at x 0..100 and Right at 100..200 along
// the bottom, Throttle in the bottom-right corner, the wheel a 200 px circle at (200..400,
// 300..500), and the scene's ControlScheme.
struct TouchPanel {
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  GameObject* throttle = nullptr;
  SteeringWheel* wheel = nullptr;
  ControlScheme* scheme = nullptr;

  static GameObject& control(Scene& s, const std::string& name, Vec3 anchor, Vec3 offset,
                             const std::string& action) {
    GameObject& o = s.createObject(name);
    auto& r = o.addComponent<UiRect>();
    r.anchor = anchor;
    r.offset = offset;
    r.size = {100, 100, 0};
    o.addComponent<Button>();
    o.addComponent<TouchControl>().action = action;
    return o;
  }
  void build(Scene& s) {
    left = &control(s, "Left", {0, 1, 0}, {0, 0, 0}, "left");
    right = &control(s, "Right", {0, 1, 0}, {100, 0, 0}, "right");
    throttle = &control(s, "Throttle", {1, 1, 0}, {0, 0, 0}, "throttle");
    GameObject& w = s.createObject("Wheel");
    auto& r = w.addComponent<UiRect>();
    r.anchor = {0, 0, 0};
    r.offset = {200, 300, 0};
    r.size = {200, 200, 0};
    r.color = {0, 0, 0, 0};
    wheel = &w.addComponent<SteeringWheel>();
    scheme = &s.createObject("controls").addComponent<ControlScheme>();
  }
};

// The window's loop without the window: the keyboard's input, then touch on top, then a frame,
// then the UI laid out for the next frame's pointers.
struct TouchRig {
  test::TestWorld& w;
  UiFrame ui;
  PointerInput pointer{ui, nullptr};
  VehicleInput vehicle;
  VehicleInput keys;

  explicit TouchRig(test::TestWorld& world) : w(world) { w.rt.setService<VehicleInput>(&vehicle); }
  ~TouchRig() { w.rt.setService<VehicleInput>(nullptr); }
  TouchRig(const TouchRig&) = delete;
  TouchRig& operator=(const TouchRig&) = delete;

  void layout() { ui = layoutUi(w.rt, 1280, 720); }
  void frame() {
    pointer.updateHeld();
    vehicle = keys;
    applyTouchControls(ui, vehicle);
    w.frames(1);
    layout();
  }
  bool shows(const GameObject& o) const {
    for (auto& hit : ui.buttons)
      if (hit.button.get() && &hit.button.get()->gameObject() == &o) return true;
    return false;
  }
};

float headingDegrees(const Transform& t) {
  Vec3 f = t.forward();
  return std::atan2(f.x, f.z) * 57.29578f;
}

TEST(TouchDriving, HeldControlsDriveTheVehicleAndLettingGoStopsAsking) {
  test::PhysicsTestWorld pw;
  TouchPanel panel;
  PoliceBike* bike = nullptr;
  pw.w.addScene("City", [&](Scene& s) {
    test::makeRoad(s);
    bike = &test::makeBike(s);
    panel.build(s);
  });
  pw.w.load("City");
  pw.w.seconds(0.5);  // settled on its wheels
  TouchRig rig(pw.w);
  rig.layout();
  Vec3 start = bike->transform().position();

  // A finger on the throttle and the mouse on the right-hand control, for a second.
  rig.pointer.down(7, 1230, 670);
  rig.pointer.down(PointerInput::kMouse, 150, 670);
  for (int i = 0; i < 60; ++i)
    rig.frame();
  EXPECT_EQ(rig.vehicle.throttle, 1);
  EXPECT_EQ(rig.vehicle.steer, 1);
  Vec3 moved = bike->transform().position() - start;
  EXPECT_GT(moved.z, 1);
  EXPECT_GT(moved.x, 0.1f);  // off to the right
  EXPECT_GT(headingDegrees(bike->transform()), 5);

  rig.pointer.up(7, 1230, 670);
  rig.pointer.up(PointerInput::kMouse, 150, 670);
  rig.frame();
  EXPECT_EQ(rig.vehicle.throttle, 0);
  EXPECT_EQ(rig.vehicle.steer, 0);
}

struct SteeringWheelScene : ::testing::Test {
  test::TestWorld w;
  TouchPanel panel;
  TouchRig rig{w};

  void SetUp() override {
    w.addScene("S", [this](Scene& s) { panel.build(s); });
    w.load("S");
  }
  void scheme(int value) {
    panel.scheme->SetControlScheme(value);
    rig.layout();
  }
  // Takes the wheel on its right-hand side and goes a quarter turn clockwise, to its bottom.
  void quarterTurn(std::int64_t id) {
    rig.pointer.down(id, 390, 400);
    rig.pointer.move(id, 370, 470);
    rig.pointer.move(id, 300, 490);
  }
};

TEST_F(SteeringWheelScene, TheSchemeChoosesWheelOrButtonsAndKeysAlwaysSteer) {
  // Buttons: no wheel to take, the steering buttons steer.
  scheme(ControlScheme::kButtons);
  EXPECT_TRUE(rig.ui.wheels.empty());
  EXPECT_TRUE(rig.shows(*panel.left));
  quarterTurn(1);
  EXPECT_EQ(panel.wheel->degrees(), 0);
  rig.pointer.up(1, 300, 490);
  rig.pointer.down(2, 50, 670);
  rig.frame();
  EXPECT_EQ(rig.vehicle.steer, -1);
  rig.pointer.up(2, 50, 670);

  // Wheel: the steering buttons are gone, a quarter turn of a 180-degree lock is half steering.
  scheme(ControlScheme::kSteeringWheel);
  ASSERT_EQ(rig.ui.wheels.size(), 1u);
  EXPECT_FALSE(rig.shows(*panel.left));
  EXPECT_FALSE(rig.shows(*panel.right));
  EXPECT_TRUE(rig.shows(*panel.throttle));
  quarterTurn(3);
  rig.frame();
  EXPECT_NEAR(panel.wheel->degrees(), 90, 0.5f);
  EXPECT_NEAR(rig.vehicle.steer, 0.5f, 0.01f);
  // The keyboard adds to it, clamped to full lock.
  rig.keys.steer = 1;
  rig.frame();
  EXPECT_EQ(rig.vehicle.steer, 1);
  rig.keys.steer = -1;
  rig.frame();
  EXPECT_NEAR(rig.vehicle.steer, -0.5f, 0.01f);

  // Back to buttons while the wheel is still turned: the wheel hides and steers nothing.
  scheme(ControlScheme::kButtons);
  rig.keys.steer = 0;
  rig.frame();
  EXPECT_EQ(rig.vehicle.steer, 0);
  EXPECT_TRUE(rig.ui.wheels.empty());
}

TEST_F(SteeringWheelScene, DraggedRoundItsCentreItTurnsUpToItsLockAndSpringsBack) {
  scheme(ControlScheme::kSteeringWheel);
  quarterTurn(1);
  // On round past the left-hand side (where the angle wraps): still one way, stopped at the lock.
  rig.pointer.move(1, 210, 400);
  EXPECT_NEAR(panel.wheel->degrees(), 180, 0.5f);
  rig.pointer.move(1, 300, 310);
  EXPECT_NEAR(panel.wheel->degrees(), 180, 0.5f);
  // Back a quarter from there turns it back a quarter at once.
  rig.pointer.move(1, 210, 400);
  EXPECT_NEAR(panel.wheel->degrees(), 90, 0.5f);
  // Through the middle means nothing, nor does a wander off the wheel change who holds it.
  rig.pointer.move(1, 302, 401);
  EXPECT_NEAR(panel.wheel->degrees(), 90, 0.5f);
  rig.pointer.move(1, 900, 400);  // due right of the centre again, far off the wheel
  EXPECT_TRUE(panel.wheel->grabbed());
  // A second finger on the held wheel does not take it.
  rig.pointer.down(2, 300, 310);
  rig.pointer.up(2, 300, 310);
  EXPECT_TRUE(panel.wheel->grabbed());

  // Held, it stays; let go, it springs back to straight (540 degrees a second) and no further.
  w.seconds(0.5);
  float held = panel.wheel->degrees();
  EXPECT_NE(held, 0);
  rig.pointer.up(1, 900, 400);
  EXPECT_FALSE(panel.wheel->grabbed());
  w.frames(3);
  EXPECT_LT(std::fabs(panel.wheel->degrees()), std::fabs(held));
  w.seconds(1);
  EXPECT_EQ(panel.wheel->degrees(), 0);

  // Losing focus lets the wheel go too.
  quarterTurn(4);
  rig.pointer.cancelAll();
  EXPECT_FALSE(panel.wheel->grabbed());
}

TEST_F(SteeringWheelScene, IsDrawnAsARingWithASpokeThatTurns) {
  scheme(ControlScheme::kSteeringWheel);
  auto spokeTip = [&] {
    // The last shape drawn is the wheel; its last four corners are the spoke's.
    const UiDraw* shape = nullptr;
    for (auto& d : rig.ui.draws)
      if (d.kind == UiDraw::Kind::Shape) shape = &d;
    EXPECT_NE(shape, nullptr);
    if (!shape) return std::pair<float, float>{0, 0};
    EXPECT_EQ(shape->points.size() % 6, 0u);
    const auto& p = shape->points;
    return std::pair<float, float>{p[p.size() - 2], p[p.size() - 1]};
  };
  auto [x0, y0] = spokeTip();
  EXPECT_LT(y0, 400 - 50);  // pointing up from the centre (300, 400)
  quarterTurn(1);
  rig.layout();
  auto [x1, y1] = spokeTip();
  EXPECT_GT(x1, 300 + 50);  // a quarter turn clockwise points it right
  EXPECT_NEAR(y1, 400, 12);
}

TEST(TouchDriving, SceneFilesSetUpTheWheelAndThePointer) {
  test::TestWorld w;
  ContentLibrary library(w.registry, gameVocabulary());
  ASSERT_TRUE(library.loadSceneText("Drive.yaml", R"(scene: Drive
objects:
  - name: Car
    children:
      - name: CarCamera
        components: [{kind: Camera}]
  - name: Wheel
    components:
      - {kind: UiRect, size: [260, 260, 0]}
      - {kind: SteeringWheel, maxDegrees: 270, returnSpeed: 300, color: [1, 0, 0, 1]}
  - name: Pointer
    components:
      - {kind: TargetPointer, driverCamera: Car/CarCamera, targetKinds: [Stop], targetTags: [Goal]}
  - name: Default
    components: [{kind: TargetPointer}]
)"));
  w.addScene("Drive", library.builder("Drive"));
  w.load("Drive");
  auto* wheel = w.object("Wheel").getComponent<SteeringWheel>();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->maxDegrees, 270);
  EXPECT_EQ(wheel->returnSpeed, 300);
  EXPECT_EQ(wheel->color, (Color{1, 0, 0, 1}));
  auto* pointer = w.object("Pointer").getComponent<TargetPointer>();
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(&pointer->driverCamera.get(), &w.object("Car/CarCamera"));
  EXPECT_EQ(pointer->targetKinds, std::vector<std::string>{"Stop"});
  EXPECT_EQ(pointer->targetTags, std::vector<std::string>{"Goal"});
  auto* fallback = w.object("Default").getComponent<TargetPointer>();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->targetKinds, std::vector<std::string>{"CheckPoint"});
  EXPECT_TRUE(fallback->targetTags.empty());
}

}  // namespace
}  // namespace patrol
