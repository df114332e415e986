/*
 * Checks that a jeep whose path follower is disabled stays at the start of its path until
 * jeepstart() enables it.
 */
#include "props/jeepenable.h"

#include <gtest/gtest.h>

#include "props/PropsKit.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(JeepEnable, JeepstartSetsTheJeepMovingAlongItsPath) {
  test::TestWorld w;
  test::Car jeep;
  jeepenable* starter = nullptr;
  w.addScene("Road", [&](Scene& s) {
    jeep = test::makeCar(s, "jeepchase", "Untagged");
    jeep.follower->setEnabledQuiet(false);
    starter = &s.createObject("JeepStarter").addComponent<jeepenable>();
    starter->jeep.bind(jeep.object);
  });
  w.load("Road");
  w.seconds(1);
  // A whole second has passed without movement, so the distance below is due to jeepstart() alone.
  EXPECT_FLOAT_EQ(jeep.follower->distance(), 0);
  starter->jeepstart();
  EXPECT_TRUE(jeep.follower->enabled());
  w.seconds(1);
  EXPECT_GT(jeep.follower->distance(), 5);
}

}  // namespace
}  // namespace patrol
