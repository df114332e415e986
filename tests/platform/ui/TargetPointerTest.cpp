#include "platform/ui/TargetPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Camera.h"
#include "platform/ui/UiLayout.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Stands in for whatever a game marks its next stop with.
class Beacon : public Component {
 public:
  PATROL_COMPONENT(Beacon)
};

// A car at the origin heading +z with its chase camera, and the pointer watching that camera.
struct TargetPointerScene : ::testing::Test {
  test::TestWorld w;
  GameObject* car = nullptr;
  GameObject* chase = nullptr;
  TargetPointer* pointer = nullptr;
  std::function<void(Scene&)> extra;

  void build() {
    w.addScene("S", [this](Scene& s) {
      car = &s.createObject("Car");
      car->setTag("Player");
      chase = &car->addChild("ChaseCamera");
      chase->transform().localPosition = {0, 3, -8};
      chase->addComponent<Camera>();
      pointer = &s.createObject("Pointer").addComponent<TargetPointer>();
      pointer->driverCamera.bind(chase);
      pointer->targetKinds = {"Beacon"};
      pointer->targetTags = {"Goal", "Player"};
      if (extra) extra(s);
    });
    w.load("S");
  }
  static GameObject& place(Scene& s, const std::string& name, Vec3 at, bool beacon,
                           const std::string& tag = "") {
    GameObject& o = s.createObject(name);
    o.transform().localPosition = at;
    if (beacon) o.addComponent<Beacon>();
    if (!tag.empty()) o.setTag(tag);
    return o;
  }
  std::string target() {
    auto r = pointer->read();
    return r ? r->target->name() : "";
  }
};

TEST_F(TargetPointerScene, ChoosesTheNearestLiveMarkedObjectElseTheNearestTaggedOne) {
  extra = [](Scene& s) {
    place(s, "Far", {0, 0, 60}, true);
    place(s, "Near", {30, 0, 0}, true);
    place(s, "Passed", {0, 0, 5}, true).setActive(false);
    place(s, "Off", {0, 0, 6}, true).getComponent<Beacon>()->setEnabledQuiet(false);
    place(s, "Goal", {0, 0, 10}, false, "Goal");
    place(s, "Goal2", {0, 0, 20}, false, "Goal");
  };
  build();
  // The tagged goal is nearer, but a marked object comes first; inactive or disabled ones never.
  EXPECT_EQ(target(), "Near");
  w.object("Near").setActive(false);
  EXPECT_EQ(target(), "Far");
  // With no marked object left: the nearest tagged one, never the car itself (tagged Player).
  w.object("Far").setActive(false);
  EXPECT_EQ(target(), "Goal");
  w.object("Goal").setActive(false);
  w.object("Goal2").setActive(false);
  EXPECT_EQ(target(), "");
}

TEST_F(TargetPointerScene, ShowsOnlyWhileTheDriverCameraIsTheView) {
  extra = [](Scene& s) { place(s, "Stop", {0, 0, 40}, true); };
  build();
  EXPECT_EQ(target(), "Stop");
  // A cut-scene camera of higher depth takes the view: hidden.
  GameObject& shot = w.scene().createObject("Shot");
  shot.addComponent<Camera>().depth = 5;
  EXPECT_EQ(target(), "");
  shot.setActive(false);
  EXPECT_EQ(target(), "Stop");
  // Not bound to a camera (or bound to an object without one): hidden, no error.
  pointer->driverCamera.bind(car);
  EXPECT_EQ(target(), "");
  pointer->driverCamera.bind(nullptr);
  EXPECT_EQ(target(), "");
}

TEST_F(TargetPointerScene, GivesTheBearingFromTheHeadingAndTheGroundDistanceFromTheCar) {
  extra = [](Scene& s) { place(s, "Stop", {30, 12, 40}, true); };
  build();
  auto r = pointer->read();
  ASSERT_TRUE(r);
  // Measured from the car, not the camera 8 m behind it, and along the ground.
  EXPECT_NEAR(r->metres, 50, 1e-3);
  EXPECT_NEAR(r->degrees, std::atan2(30.0, 40.0) * 57.29578, 1e-3);
  // The car turned to face +x: the stop is now ahead on the left.
  car->transform().setLocalEuler({0, 90, 0});
  EXPECT_NEAR(pointer->read()->degrees, -std::atan2(40.0, 30.0) * 57.29578, 1e-3);
}

TEST(TargetPointer, GroundBearing) {
  struct Case {
    Vec3 forward, to;
    float degrees;
  } cases[] = {
      {{0, 0, 1}, {0, 0, 10}, 0},    {{0, 0, 1}, {10, 0, 0}, 90},
      {{0, 0, 1}, {-10, 0, 0}, -90}, {{0, 0, 1}, {0, 0, -10}, 180},
      {{1, 0, 0}, {0, 0, 10}, -90},  {{0, -0.5f, 1}, {10, 50, 10}, 45},  // height ignored
      {{0, 1, 0}, {10, 0, 0}, 0},  // looking straight down: no heading
      {{0, 0, 1}, {0, 7, 0}, 0},   // right overhead: no direction
  };
  for (const Case& c : cases) {
    float got = groundBearing(c.forward, {0, 0, 0}, c.to);
    // Straight behind is 180 either way round.
    if (std::fabs(c.degrees) == 180) got = std::fabs(got);
    EXPECT_NEAR(got, c.degrees, 1e-3) << c.to.x << "," << c.to.y << "," << c.to.z;
  }
}

TEST_F(TargetPointerScene, DrawsAnArrowAndTheDistanceAlongTheTop) {
  extra = [](Scene& s) { place(s, "Stop", {0, 0, 123.4f}, true); };
  build();
  UiFrame ui = layoutUi(w.rt, 1280, 720);
  int shapes = 0;
  std::string text;
  for (auto& d : ui.draws) {
    if (d.kind == UiDraw::Kind::Shape) ++shapes;
    if (d.kind == UiDraw::Kind::Text) text = d.text;
    EXPECT_LT(d.box.y + d.box.h, 360);  // in the top half
  }
  EXPECT_EQ(shapes, 2);  // its backing disc and the arrow
  EXPECT_EQ(text, "123 m");
  w.object("Stop").setActive(false);
  EXPECT_TRUE(layoutUi(w.rt, 1280, 720).draws.empty());
}

}  // namespace
}  // namespace patrol
