// The speedometer and the minimap of the driving HUD, on a car at the origin heading north.
#include "platform/ui/HudWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Holds no data: it gives the checkpoint a component kind for the minimap to look for, so its name
// must match the string in targetKinds.
class Beacon : public Component {
 public:
  PATROL_COMPONENT(Beacon)
};

// Both widgets follow the same car and camera. The pixel positions the tests expect come from the
// sizes, anchors and range set here together with the 1280 by 720 frame.
struct Hud : ::testing::Test {
  test::TestWorld w;
  void SetUp() override {
    w.addScene("S", [](Scene& s) {
      GameObject& car = s.createObject("Car");
      car.addComponent<Rigidbody>().velocity = {6, 0, 8};  // 10 m/s
      GameObject& camera = car.addChild("ChaseCamera");
      camera.addComponent<Camera>();
      GameObject& roads = s.createObject("Roads");
      GameObject& road = roads.addChild("Road1");
      road.transform().localPosition = {0, 0, 0};
      road.transform().localScale = {10, 1, 1000};  // runs far past the map's edge
      // Sits under Roads like the road, but its name does not match the "Road" in pieces, so it
      // must be left out.
      roads.addChild("Dash1").transform().localScale = {1, 1, 1};
      s.createObject("Checkpoint").addComponent<Beacon>();
      s.findByName("Checkpoint")->transform().localPosition = {30, 0, 0};
      // Found by its tag, where the checkpoint is found by its component, so both ways of naming a
      // target are used.
      s.createObject("Finish").setTag("Goal");
      s.findByName("Finish")->transform().localPosition = {0, 0, 500};

      GameObject& meter = s.createObject("Meter");
      auto& mr = meter.addComponent<UiRect>();
      mr.anchor = {0, 0, 0};
      mr.size = {130, 130, 0};
      // Fully clear, so the rectangle itself adds nothing to a frame that has to come out empty.
      mr.color = {0, 0, 0, 0};
      auto& speed = meter.addComponent<Speedometer>();
      speed.vehicle.bind(&car);
      speed.driverCamera.bind(&camera);

      GameObject& map = s.createObject("Map");
      auto& r = map.addComponent<UiRect>();
      r.anchor = {1, 0, 0};
      r.size = {200, 200, 0};
      r.color = {0, 0, 0, 0};
      auto& m = map.addComponent<Minimap>();
      m.driverCamera.bind(&camera);
      m.roads = {"Roads"};
      m.pieces = {"Road"};
      m.targetKinds = {"Beacon"};
      m.targetTags = {"Goal"};
      // Metres from the middle of the map to its edge: 200 px span 200 m.
      m.range = 100;
    });
    w.load("S");
  }
  UiFrame frame() { return layoutUi(w.rt, 1280, 720); }
};

// The centre of a shape's points.
std::pair<float, float> centre(const UiDraw& d) {
  // Averages the corners, stored as x, y pairs in one flat list. The shape needs at least one
  // point, since the sum is divided by their number.
  float x = 0, y = 0;
  for (std::size_t i = 0; i + 1 < d.points.size(); i += 2) {
    x += d.points[i];
    y += d.points[i + 1];
  }
  float n = static_cast<float>(d.points.size() / 2);
  return {x / n, y / n};
}

// The speed is the length of the velocity, sqrt(6² + 8²) = 10 m/s, and 10 * 3.6 = 36.
TEST_F(Hud, TheSpeedometerShowsKilometresAnHourOfTheVehicle) {
  UiFrame f = frame();
  EXPECT_TRUE(std::any_of(f.draws.begin(), f.draws.end(), [](const UiDraw& d) {
    return d.kind == UiDraw::Kind::Text && d.text == "36";
  }));
}

TEST_F(Hud, TheMinimapDrawsTheRoadsClippedAndTheCheckpointAndGoalWhereTheyLie) {
  UiFrame f = frame();
  const UiBox map{1080, 0, 200, 200};  // 1 px a metre, the car in the middle
  const UiDraw* roads = nullptr;
  const UiDraw* white = nullptr;
  const UiDraw* red = nullptr;
  for (const UiDraw& d : f.draws) {
    // The box's left edge tells the map's shapes from the speedometer's.
    if (d.kind != UiDraw::Kind::Shape || d.box.x != map.x) continue;
    // A pure white marker would pass this test too, so the first match is taken as the roads and
    // later white shapes fall through to the next branch. This relies on the roads being drawn
    // before the markers.
    if (d.color.r > 0.7f && d.color.g > 0.7f && d.color.b > 0.7f && d.color.a > 0.85f && !roads)
      roads = &d;
    else if (d.color.r == 1 && d.color.g == 1 && d.color.b == 1)
      white = &d;
    else if (d.color.r == 1 && d.color.g < 0.5f)
      red = &d;
  }
  ASSERT_NE(roads, nullptr);
  ASSERT_FALSE(roads->points.empty());
  // Only the road piece (not the dash), cut at the map's edges: 10 m wide, the map's height.
  float minY = 1e9f, maxY = -1e9f;
  for (std::size_t i = 0; i + 1 < roads->points.size(); i += 2) {
    EXPECT_GE(roads->points[i], map.x - 0.01f);
    EXPECT_LE(roads->points[i], map.x + map.w + 0.01f);
    // Every corner lies 5 px either side of the middle, at x = 1175 or 1185; a corner of the 1 m
    // dash would lie only 0.5 px away.
    EXPECT_NEAR(std::fabs(roads->points[i] - (map.x + 100)), 5, 0.01f);
    minY = std::min(minY, roads->points[i + 1]);
    maxY = std::max(maxY, roads->points[i + 1]);
  }
  EXPECT_NEAR(minY, 0, 0.01f);
  EXPECT_NEAR(maxY, 200, 0.01f);
  // The checkpoint 30 m east; the goal 500 m north, pinned to the top edge.
  ASSERT_NE(white, nullptr);
  EXPECT_NEAR(centre(*white).first, map.x + 130, 0.5f);
  EXPECT_NEAR(centre(*white).second, 100, 0.5f);
  ASSERT_NE(red, nullptr);
  EXPECT_NEAR(centre(*red).first, map.x + 100, 0.5f);
  // Unpinned it would lie at y = 100 - 500 = -400, far above the map.
  EXPECT_LT(centre(*red).second, 10);
}

// The new camera's higher depth makes it the view in place of the driver's camera, and both
// widgets then draw nothing at all.
TEST_F(Hud, NeitherShowsWhileAnotherCameraIsTheView) {
  GameObject& shot = w.scene().createObject("Shot");
  shot.addComponent<Camera>().depth = 5;
  UiFrame f = frame();
  EXPECT_TRUE(f.draws.empty());
}

}  // namespace
}  // namespace patrol
