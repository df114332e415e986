#include "platform/ui/AdOverlay.h"

#include <gtest/gtest.h>

#include "platform/ads/ScreenAds.h"
#include "platform/core/Runtime.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(ScreenAds, InterstitialsAreSpacedAtLeastThirtySecondsApart) {
  ScreenAds ads;
  ads.ShowInterstitial();
  EXPECT_TRUE(ads.interstitialShowing());
  struct Step {
    double after;  // seconds since the previous request
    int shownSoFar;
  };
  // Asked at 0, 10, 29.5, 30, 45, 61: shown at 0, 30 and 61.
  for (Step s : {Step{10, 1}, Step{19.5, 1}, Step{0.5, 2}, Step{15, 2}, Step{16, 3}}) {
    ads.advance(s.after);
    ads.ShowInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), s.shownSoFar) << "after " << s.after;
  }
  EXPECT_EQ(ads.interstitialsDropped(), 3);
}

TEST(ScreenAds, AnInterstitialClosesByItselfOrOnAClick) {
  ScreenAds ads;
  AdOverlay overlay(ads);
  EXPECT_FALSE(overlay.click(10, 10));  // nothing up: the click goes to the game
  ads.ShowInterstitial();
  ads.advance(ScreenAds::kInterstitialDuration - 0.1);
  EXPECT_TRUE(overlay.blocksInput());
  ads.advance(0.2);
  EXPECT_FALSE(ads.interstitialShowing());

  ads.advance(ScreenAds::kInterstitialSpacing);
  ads.ShowInterstitial();
  EXPECT_TRUE(overlay.click(640, 360));
  EXPECT_FALSE(ads.interstitialShowing());
  EXPECT_FALSE(overlay.blocksInput());
}

// Shows the top banner on the first scene's start, so the banner must outlive the scene.
class ShowsBanner : public Behaviour {
 public:
  PATROL_COMPONENT(ShowsBanner)
  void start() override { runtime().ads().ShowAdaptiveTopBanner(); }
};

TEST(ScreenAds, BannersStayUpAcrossSceneLoadsUntilHidden) {
  test::TestWorld w;
  ScreenAds ads;
  w.rt.setAdBackend(&ads);
  w.addScene("Menu", [](Scene& s) { s.createObject("Manager").addComponent<ShowsBanner>(); });
  w.addScene("Next", [](Scene& s) { s.createObject("Empty"); });
  w.load("Menu");
  w.frames(1);
  w.rt.loadScene("Next");
  w.frames(2);
  ASSERT_EQ(w.rt.activeScene().name, "Next");
  AdOverlay overlay(ads);
  UiFrame f = layoutUi(w.rt, 1280, 720);
  overlay.append(f);
  EXPECT_FALSE(f.draws.empty());

  // Hiding what is not shown does nothing; hiding what is shown takes it away.
  w.rt.ads().HideBottomLeftBanner();
  EXPECT_TRUE(ads.topBanner());
  w.rt.ads().HideTopBanner();
  UiFrame g = layoutUi(w.rt, 1280, 720);
  overlay.append(g);
  EXPECT_TRUE(g.draws.empty());
}

TEST(ScreenAds, BannersKeepToTheTopEdgeAndTheBottomLeftCorner) {
  // Phone and desktop shapes: the right half of the lower screen (throttle, brake) stays clear,
  // the top banners stay in a thin strip, the rectangle in the left quarter.
  for (auto [w, h] :
       {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}, std::pair{640, 360}}) {
    UiFrame f;
    f.width = w;
    f.height = h;
    f.scale = canvasScale(w, h);
    UiBox pedals{w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f};
    for (AdPlacement p : {AdPlacement::TopBanner, AdPlacement::TopLeftBanner}) {
      UiBox b = AdOverlay::placement(p, f);
      EXPECT_LE(b.y + b.h, h * 0.12f) << w << "x" << h;
      EXPECT_GE(b.x, 0);
      EXPECT_LE(b.x + b.w, w);
    }
    UiBox r = AdOverlay::placement(AdPlacement::BottomLeftRectangle, f);
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y + r.h, static_cast<float>(h));
    EXPECT_LE(r.x + r.w, w * 0.3f) << w << "x" << h;
    EXPECT_FALSE(r.overlaps(pedals));
  }
}

}  // namespace
}  // namespace patrol
