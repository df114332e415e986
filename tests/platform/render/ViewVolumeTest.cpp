/*
 * Checks the two culling questions put to a ViewVolume made from a camera and an aspect ratio: may
 * a bounding sphere be seen, and may its shadow fall into the view. Both tests set the eye at (0,
 * 2, 0) looking along +x, so x is distance ahead, y height and z sideways. Each runs a table of
 * spheres past the volume.
 */
#include "platform/render/ViewVolume.h"

#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(ViewVolume, KeepsWhatTheCameraMayShowAndDropsWhatIsOffScreenOrLostInTheHaze) {
  test::TestWorld w;
  Camera* camera = nullptr;
  w.addScene("S", [&](Scene& s) {
    GameObject& eye = s.createObject("Eye");
    eye.transform().localPosition = {0, 2, 0};
    eye.transform().setLocalEuler({0, 90, 0});  // looking east, along +x
    // Null until this builder has run, so the camera is read only after the load.
    camera = &eye.addComponent<Camera>();
    camera->fieldOfView = 60;
    camera->fogStart = 80;
    camera->fogEnd = 450;
  });
  w.load("S");
  ViewVolume v(*camera, 16.0f / 9.0f);
  // Haze is judged by the sphere's near side: at 470 ahead, radius 1 reaches back to 469, past
  // fogEnd at 450, but radius 30 reaches 440 and is kept.
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    bool shown;
  } cases[] = {
      {"ahead", {50, 2, 0}, 1, true},
      {"behind the camera", {-50, 2, 0}, 1, false},
      {"far to the side", {20, 2, 60}, 1, false},
      {"just off the side but big enough to reach in", {20, 2, 22}, 8, true},
      {"above the top of the view", {20, 40, 0}, 1, false},
      {"beyond the haze", {470, 2, 0}, 1, false},
      {"a tower beyond the haze that reaches back into it", {470, 2, 0}, 30, true},
      {"round the eye itself", {0, 2, 0}, 0.5f, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(v.mayShow(c.centre, c.radius), c.shown) << c.what;
  // Without haze (fogEnd 0) only the frustum counts.
  camera->fogEnd = 0;
  camera->fogStart = 0;
  // Built anew, so the result does not depend on whether v follows later changes to the camera.
  EXPECT_TRUE(ViewVolume(*camera, 16.0f / 9.0f).mayShow({470, 2, 0}, 1));
  // A unit shape's bound reaches its corners.
  EXPECT_FLOAT_EQ(ViewVolume::boundingRadius({2, 2, 1}), 1.5f);
}

TEST(ViewVolume, AShapeShadesTheViewWhenItsShadowCanFallIntoIt) {
  test::TestWorld w;
  Camera* camera = nullptr;
  w.addScene("S", [&](Scene& s) {
    GameObject& eye = s.createObject("Eye");
    eye.transform().localPosition = {0, 2, 0};
    eye.transform().setLocalEuler({0, 90, 0});  // looking east, along +x
    camera = &eye.addComponent<Camera>();
    camera->fieldOfView = 60;
    camera->fogStart = 80;
    camera->fogEnd = 450;
  });
  w.load("S");
  ViewVolume v(*camera, 16.0f / 9.0f);
  // A low evening sun from behind the camera, shining east and down.
  Vec3 eastward = Vec3{1, -0.3f, 0}.normalized(), westward = Vec3{-1, -0.3f, 0}.normalized();
  struct Case {
    const char* what;
    Vec3 centre;
    Vec3 light;
    // How far the shadow is followed along the light: from x = -30, a length of 5 ends near x =
    // -25, still behind the eye.
    float length;
    bool shades;
  } cases[] = {
      {"in view", {30, 2, 0}, eastward, 100, true},
      {"behind the camera, its shadow thrown forward", {-10, 4, 0}, eastward, 100, true},
      {"behind the camera, its shadow thrown back", {-10, 4, 0}, westward, 100, false},
      {"behind the camera, the map ending before the view", {-30, 4, 0}, eastward, 5, false},
      {"far to the side, its shadow thrown along it", {20, 2, 200}, eastward, 100, false},
      {"beyond the haze: its shadow may still be half seen", {470, 30, 0}, eastward, 100, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(v.mayShade(c.centre, 1, c.light, c.length), c.shades) << c.what;
}

}  // namespace
}  // namespace patrol
