#include "platform/ui/AdOverlay.h"

#include <gtest/gtest.h>

#include "platform/ads/ScreenAds.h"
#include "platform/core/Runtime.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(ScreenAds, InterstitialsAreSpacedAtLeastThirtySecondsApartAndDroppedOnesAreTraced) {
  test::TestWorld w;
  ScreenAds ads(&w.rt);
  ads.ShowInterstitial();
  EXPECT_TRUE(ads.interstitialShowing());
  struct Step {
    double after;  // seconds since the previous request
    int shownSoFar;
  };
  // Asked at 0, 10, 29.5, 30, 45, 61: shown at 0, 30 and 61. The spacing runs from the last one
  // shown, however soon it was closed.
  for (Step s : {Step{10, 1}, Step{19.5, 1}, Step{0.5, 2}, Step{15, 2}, Step{16, 3}}) {
    ads.advance(s.after);
    ads.closeInterstitial();
    ads.ShowInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), s.shownSoFar) << "after " << s.after;
  }
  EXPECT_EQ(ads.interstitialsDropped(), 3);
  // Each dropped request says so in the trace, with how long since the last one shown.
  auto dropped = w.trace.find("ad_dropped");
  ASSERT_EQ(dropped.size(), 3u);
  EXPECT_EQ(dropped[0]->get("operation"), "ShowInterstitial");
  EXPECT_EQ(dropped[0]->get("value"), "10");
  EXPECT_EQ(dropped[1]->get("value"), "29.5");
  EXPECT_EQ(dropped[2]->get("value"), "15");
}

struct InterstitialTest : ::testing::Test {
  ScreenAds ads;
  AdOverlay overlay{ads};
  UiFrame frame;
  UiBox close;

  void SetUp() override {
    redraw();
    close = AdOverlay::placement(AdPlacement::InterstitialClose, frame);
  }
  void redraw() {
    frame = UiFrame{};
    frame.width = 1280;
    frame.height = 720;
    overlay.append(frame);
  }
  void click(float x, float y) {
    overlay.down(1, x, y);
    overlay.up(1, x, y);
  }
  void clickClose() { click(close.x + close.w / 2, close.y + close.h / 2); }
  // The text drawn in the close control's place.
  std::string closeText() {
    redraw();
    for (auto& d : frame.draws)
      if (d.kind == UiDraw::Kind::Text && close.contains(d.box.x + 1, d.box.y + 1)) return d.text;
    return "";
  }
};

TEST_F(InterstitialTest, TheCloseControlShowsAfterThreeSecondsAndOnlyAClickOnItCloses) {
  EXPECT_FALSE(overlay.down(1, 10, 10));  // nothing up: the pointer goes to the game
  EXPECT_FALSE(overlay.up(1, 10, 10));
  ads.ShowInterstitial();
  EXPECT_EQ(closeText(), "3");
  // Before the close control shows, a countdown stands in its place and clicks on it do nothing.
  ads.advance(1.2);
  EXPECT_EQ(closeText(), "2");
  clickClose();
  EXPECT_TRUE(
      overlay.back());  // Escape is taken (it reaches no pause button) but does not close it
  EXPECT_TRUE(ads.interstitialShowing());
  ads.advance(1.7);
  EXPECT_EQ(closeText(), "1");
  clickClose();
  EXPECT_TRUE(ads.interstitialShowing());

  ads.advance(0.1);
  EXPECT_EQ(closeText(), "X");
  // A click elsewhere on the advert, or one that goes down on the control and leaves it, does
  // nothing; it stays up as long as nobody closes it.
  click(640, 360);
  overlay.down(2, close.x + 5, close.y + 5);
  overlay.up(2, 640, 360);
  ads.advance(60);
  EXPECT_TRUE(ads.interstitialShowing());
  EXPECT_TRUE(overlay.blocksInput());
  clickClose();
  EXPECT_FALSE(ads.interstitialShowing());
  EXPECT_FALSE(overlay.blocksInput());
}

TEST_F(InterstitialTest, EscapeClosesItOnceItCanBeClosedAndUnattendedItClosesItself) {
  ads.ShowInterstitial();
  ads.advance(ScreenAds::kCloseDelay);
  EXPECT_TRUE(overlay.back());
  EXPECT_FALSE(ads.interstitialShowing());
  EXPECT_FALSE(overlay.back());  // nothing up: Escape goes to the game

  ads.setUnattended(true);
  ads.advance(ScreenAds::kInterstitialSpacing);
  ads.ShowInterstitial();
  ads.advance(ScreenAds::kUnattendedClose - 0.1);
  EXPECT_TRUE(ads.interstitialShowing());
  ads.advance(0.2);
  EXPECT_FALSE(ads.interstitialShowing());
}

TEST_F(InterstitialTest, ABannerTakesTheTapsOnItButNoOthers) {
  ads.ShowBottomLeftRectangle();
  redraw();
  EXPECT_TRUE(overlay.down(1, 100, 600));  // on the rectangle
  EXPECT_TRUE(overlay.up(1, 100, 600));
  EXPECT_FALSE(overlay.down(2, 400, 600));  // beside it
  EXPECT_FALSE(overlay.up(2, 400, 600));
  ads.HideBottomLeftBanner();
  EXPECT_FALSE(overlay.down(3, 100, 600));
}

TEST_F(InterstitialTest, EveryPlacementIsMarkedAsATestAdvert) {
  ads.ShowAdaptiveTopBanner();
  ads.ShowTopLeftBanner();
  ads.ShowBottomLeftRectangle();
  ads.ShowInterstitial();
  redraw();
  int marks = 0;
  for (auto& d : frame.draws)
    if (d.text == "TEST AD") ++marks;
  EXPECT_EQ(marks, 5);  // three banners, the interstitial's card and its corner badge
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
  // An interstitial asked for just before a scene change (the level selection's loading
  // screen) stays up over the next scene too.
  w.rt.ads().ShowInterstitial();
  w.rt.loadScene("Next");
  w.frames(2);
  ASSERT_EQ(w.rt.activeScene().name, "Next");
  EXPECT_TRUE(ads.interstitialShowing());
  ads.advance(ScreenAds::kCloseDelay);
  ads.closeInterstitial();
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
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1080, 2340},
                      std::pair{1024, 768}, std::pair{640, 360}}) {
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
