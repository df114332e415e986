#include "frontend/AdsController.h"

#include <gtest/gtest.h>

#include "frontend/FrontendKit.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(Ads, EveryShowingOfThePanelSwapsTheTopBannerForTheRectangleAndShowsAnInterstitial) {
  test::TestWorld w;
  AdsController* ads = nullptr;
  w.addScene("S", [&](Scene& s) {
    GameObject& panel = s.createObject("Panel");
    panel.setActiveQuiet(false);
    ads = &panel.addComponent<AdsController>();
  });
  w.load("S");
  EXPECT_TRUE(test::adCalls(w.trace).empty());  // a hidden panel asks for nothing

  const std::vector<std::string> once{"HideTopBanner", "ShowBottomLeftRectangle",
                                      "ShowInterstitial"};
  GameObject& panel = w.object("Panel");
  panel.setActive(true);
  EXPECT_EQ(test::adCalls(w.trace), once);

  w.trace.clear();
  panel.setActive(false);
  EXPECT_TRUE(test::adCalls(w.trace).empty());
  panel.setActive(true);
  EXPECT_EQ(test::adCalls(w.trace), once);

  // Switching the component itself off and on counts as a new showing too.
  w.trace.clear();
  ads->setEnabled(false);
  ads->setEnabled(true);
  EXPECT_EQ(test::adCalls(w.trace), once);
  EXPECT_EQ(w.ads.interstitials, 3);
}

}  // namespace
}  // namespace patrol
