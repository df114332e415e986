#include "platform/ui/PointerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/ScreenAds.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/VehicleInput.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Two driving controls side by side: Left at x 0..100, Right at x 100..200 (1280x720 window).
struct UiPointerTest : ::testing::Test {
  test::TestWorld w;
  ScreenAds ads;
  AdOverlay overlay{ads};
  UiFrame ui;
  PointerInput input{ui, &overlay};
  std::vector<std::string> log;
  Button* left = nullptr;
  Button* right = nullptr;

  void SetUp() override {
    w.addScene("S", [this](Scene& s) {
      left = &control(s, "Left", 0);
      right = &control(s, "Right", 100);
    });
    w.load("S");
    ui = layoutUi(w.rt, 1280, 720);
  }
  Button& control(Scene& s, const std::string& name, float x) {
    GameObject& o = s.createObject(name);
    auto& r = o.addComponent<UiRect>();
    r.anchor = {0, 1, 0};
    r.offset = {x, 0, 0};
    r.size = {100, 100, 0};
    auto& b = o.addComponent<Button>();
    b.bindings.push_back({"Drive." + name, std::nullopt, [this, name] { log.push_back(name); }});
    return b;
  }
  void frame() {
    input.updateHeld();
    w.frames(1);
  }
};

TEST_F(UiPointerTest, AClickIsDownAndUpOverTheSameButton) {
  input.down(PointerInput::kMouse, 50, 650);
  input.up(PointerInput::kMouse, 60, 660);
  // Went down on Left, let go over Right: no click at all.
  input.down(PointerInput::kMouse, 50, 650);
  input.up(PointerInput::kMouse, 150, 650);
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"Left"});
}

TEST_F(UiPointerTest, FingersHoldTheControlsTheyAreOn) {
  input.down(1, 50, 650);
  input.down(2, 150, 650);
  frame();
  EXPECT_TRUE(left->held());
  EXPECT_TRUE(right->held());
  // Sliding the first finger onto Right leaves Left free; lifting both frees everything.
  input.move(1, 150, 660);
  frame();
  EXPECT_FALSE(left->held());
  EXPECT_TRUE(right->held());
  input.up(1, 150, 660);
  input.up(2, 150, 650);
  frame();
  EXPECT_FALSE(right->held());
  EXPECT_EQ(log, std::vector<std::string>{"Right"});  // finger 2 went down and up on Right

  input.down(3, 50, 650);
  input.cancelAll();  // focus lost: let go, no click
  input.up(3, 50, 650);
  frame();
  EXPECT_FALSE(left->held());
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(UiPointerTest, NothingBeneathAnInterstitialTakesAPressUntilItIsClosed) {
  input.down(1, 150, 650);  // a finger already on Right when the advert comes up
  frame();
  ads.ShowInterstitial();
  overlay.append(ui);
  frame();
  EXPECT_FALSE(right->held());  // let go, and lifting it later is no click
  input.up(1, 150, 650);
  input.down(PointerInput::kMouse, 50, 650);
  input.up(PointerInput::kMouse, 50, 650);
  frame();
  EXPECT_TRUE(log.empty());

  UiBox close = AdOverlay::placement(AdPlacement::InterstitialClose, ui);
  ads.advance(ScreenAds::kCloseDelay);
  input.down(PointerInput::kMouse, close.x + 4, close.y + 4);
  input.up(PointerInput::kMouse, close.x + 4, close.y + 4);
  EXPECT_FALSE(ads.interstitialShowing());
  input.down(PointerInput::kMouse, 50, 650);
  input.up(PointerInput::kMouse, 50, 650);
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"Left"});
}

TEST_F(UiPointerTest, HeldDrivingControlsDriveAlongWithTheKeyboard) {
  left->gameObject().addComponent<TouchControl>().action = "left";
  right->gameObject().addComponent<TouchControl>().action = "throttle";
  auto drive = [&](VehicleInput keys) {
    input.updateHeld();
    applyTouchControls(ui, keys);
    return keys;
  };
  EXPECT_EQ(drive({}).throttle, 0);
  input.down(1, 50, 650);
  input.down(2, 150, 650);
  VehicleInput both = drive({});
  EXPECT_EQ(both.steer, -1);
  EXPECT_EQ(both.throttle, 1);
  // Steering right on the keyboard while the left control is held cancels out.
  VehicleInput keys;
  keys.steer = 1;
  EXPECT_EQ(drive(keys).steer, 0);
  // A control that cannot be pressed does not drive.
  right->setInteractableQuiet(false);
  EXPECT_EQ(drive({}).throttle, 0);
}

}  // namespace
}  // namespace patrol
