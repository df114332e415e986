// The keyboard and gamepad controls and the window's routing of pause, focus loss and adverts,
// on a small drive screen: a throttle control, a pause button and the scene's control scheme.
#include "platform/app/InputMap.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ads/ScreenAds.h"
#include "platform/core/Settings.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/ControlScheme.h"
#include "support/ScreenCheck.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Throttle in the bottom-right corner (1180..1280 x 620..720), Pause in the top-right corner.
struct DriveScreen : ::testing::Test {
  // Members are built in declaration order, so ads, overlay and ui exist before the pointer and
  // input that are given them. Keep that order when adding members.
  test::TestWorld w;
  ScreenAds ads;
  AdOverlay overlay{ads};
  UiFrame ui;
  PointerInput pointer{ui, &overlay};
  GameInput input{ui, pointer, &overlay};
  std::vector<std::string> log;
  // Points into the loaded scene, which owns the component; it is set while the scene is being
  // built.
  ControlScheme* scheme = nullptr;

  void SetUp() override {
    w.addScene("Drive", [this](Scene& s) {
      button(s, "Throttle", {1, 1, 0}, "Drive.throttle").addComponent<TouchControl>().action =
          "throttle";
      button(s, "Pause", {1, 0, 0}, "CareerGamePlay.pause");
      scheme = &s.createObject("controls").addComponent<ControlScheme>();
    });
    w.load("Drive");
    layout();
  }
  // The handler name is both the binding's name and what a press appends to the log, so a test can
  // tell from the log which button was pressed. The lambda copies it because the parameter is gone
  // by the time of a press.
  GameObject& button(Scene& s, const std::string& name, Vec3 anchor, const std::string& handler) {
    GameObject& o = s.createObject(name);
    auto& r = o.addComponent<UiRect>();
    r.anchor = anchor;
    r.size = {100, 100, 0};
    o.addComponent<Button>().bindings.push_back(
        {handler, std::nullopt, [this, handler] { log.push_back(handler); }});
    return o;
  }
  // layoutUi replaces the whole frame, so the advert overlay has to be appended again each time.
  // Call this after any change to the scene or adverts that the next input should see.
  void layout() {
    ui = layoutUi(w.rt, 1280, 720);
    overlay.append(ui);
  }
  // Held pointers are updated against the layout the player last saw, then the game runs a frame,
  // in which queued presses reach their handlers, and the result is laid out for the next input.
  void frame() {
    pointer.updateHeld();
    w.frames(1);
    layout();
  }
};

HeldInput keys(std::initializer_list<Key> list, std::vector<PadState> pads = {}) {
  HeldInput h;
  for (Key k : list)
    h.hold(k);
  h.pads = std::move(pads);
  return h;
}

PadState stick(float x) {
  PadState p;
  p.leftX = x;
  return p;
}

TEST_F(DriveScreen, KeysAndPadsDriveTheSameUnderEitherControlScheme) {
  PadState triggers;
  triggers.rightTrigger = 0.6f;
  triggers.leftTrigger = 1;
  PadState face;
  face.a = face.x = face.y = true;
  // The expected values follow VehicleInput's order: throttle, brake, steer, handbrake, horn,
  // reset.
  struct Case {
    const char* what;
    HeldInput held;
    VehicleInput want;
  };
  // The stick rows fix a dead zone of 0.15 with the rest stretched to full range: -0.575 gives
  // -(0.575 - 0.15) / 0.85 = -0.5. Steering adds up across sources and is then clamped: two pads
  // at -0.5 give -1, and D with a full stick gives 1, not 2. W with a trigger at 0.6 gives a
  // throttle of 1, not 1.6.
  const Case cases[] = {
      {"nothing", keys({}), {}},
      {"W", keys({Key::W}), {1, 0, 0, false, false, false}},
      {"up arrow", keys({Key::Up}), {1, 0, 0, false, false, false}},
      {"S", keys({Key::S}), {0, 1, 0, false, false, false}},
      {"down arrow", keys({Key::Down}), {0, 1, 0, false, false, false}},
      {"A", keys({Key::A}), {0, 0, -1, false, false, false}},
      {"left arrow", keys({Key::Left}), {0, 0, -1, false, false, false}},
      {"D", keys({Key::D}), {0, 0, 1, false, false, false}},
      {"right arrow", keys({Key::Right}), {0, 0, 1, false, false, false}},
      {"A and right arrow cancel", keys({Key::A, Key::Right}), {}},
      {"space", keys({Key::Space}), {0, 0, 0, true, false, false}},
      {"H", keys({Key::H}), {0, 0, 0, false, true, false}},
      {"R", keys({Key::R}), {0, 0, 0, false, false, true}},
      {"stick inside its dead zone", keys({}, {stick(0.14f)}), {}},
      {"stick halfway past its dead zone",
       keys({}, {stick(-0.575f)}),
       {0, 0, -0.5f, false, false, false}},
      {"stick full right", keys({}, {stick(1)}), {0, 0, 1, false, false, false}},
      {"D and the stick clamp at full", keys({Key::D}, {stick(1)}), {0, 0, 1, false, false, false}},
      {"triggers", keys({}, {triggers}), {0.6f, 1, 0, false, false, false}},
      {"W beats a light trigger", keys({Key::W}, {triggers}), {1, 1, 0, false, false, false}},
      {"A, X, Y", keys({}, {face}), {0, 0, 0, true, true, true}},
      {"two pads steer together",
       keys({}, {stick(-0.575f), stick(-0.575f)}),
       {0, 0, -1, false, false, false}},
  };
  // 0 and 1 are the buttons (any scheme but the wheel is), 2 the wheel.
  for (int s : {ControlScheme::kButtons, 1, ControlScheme::kSteeringWheel}) {
    scheme->SetControlScheme(s);
    // The frame laid out under the previous scheme is out of date once the scheme changes.
    layout();
    for (const Case& c : cases) {
      VehicleInput got = input.drive(c.held);
      SCOPED_TRACE(std::string(c.what) + ", scheme " + std::to_string(s));
      EXPECT_NEAR(got.throttle, c.want.throttle, 1e-5f);
      EXPECT_NEAR(got.brake, c.want.brake, 1e-5f);
      EXPECT_NEAR(got.steer, c.want.steer, 1e-5f);
      EXPECT_EQ(got.handbrake, c.want.handbrake);
      EXPECT_EQ(got.horn, c.want.horn);
      EXPECT_EQ(got.reset, c.want.reset);
    }
  }
}

// These are the fixed commands, apart from driving and menu focus: W and pad A give None here
// although both act elsewhere, W as the throttle and A as the handbrake or a press of the focused
// button.
TEST(InputMap, EscapeBackAndStartPauseF12SavesAScreenshot) {
  EXPECT_EQ(commandForKey(Key::Escape), Command::Pause);
  EXPECT_EQ(commandForKey(Key::Back), Command::Pause);
  EXPECT_EQ(commandForKey(Key::F12), Command::Screenshot);
  for (Key k : {Key::W, Key::Space, Key::H, Key::R})
    EXPECT_EQ(commandForKey(k), Command::None);
  EXPECT_EQ(commandForPad(PadButton::Start), Command::Pause);
  for (PadButton b : {PadButton::A, PadButton::B, PadButton::X, PadButton::Y, PadButton::Other})
    EXPECT_EQ(commandForPad(b), Command::None);
}

TEST_F(DriveScreen, EscapeAndStartPressTheVisiblePauseButton) {
  input.key(Key::Escape);
  frame();
  input.pad(PadButton::Start);
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"CareerGamePlay.pause", "CareerGamePlay.pause"}));
  // Once the pause button is gone (the pause panel is up), Escape presses nothing.
  w.object("Pause").setActiveQuiet(false);
  // The last layout still contains the pause button, so it must be rebuilt before Escape is tried
  // again.
  layout();
  input.key(Key::Escape);
  frame();
  EXPECT_EQ(log.size(), 2u);
  input.key(Key::F12);
  // Taking the request clears it, so one F12 yields one screenshot.
  EXPECT_TRUE(input.takeScreenshotRequest());
  EXPECT_FALSE(input.takeScreenshotRequest());
}

TEST_F(DriveScreen, LosingFocusDuringADriveLetsGoOfTheControlsAndPauses) {
  // The point is the centre of the throttle, which spans 1180..1280 by 620..720.
  pointer.down(1, 1230, 670);  // a finger on the throttle
  frame();
  EXPECT_EQ(input.drive(keys({})).throttle, 1);
  // Does two things: it drops the held finger, so the throttle falls to 0, and it presses the
  // visible pause button, which reaches the log in the next frame.
  input.focusLost();
  frame();
  EXPECT_EQ(input.drive(keys({})).throttle, 0);
  EXPECT_EQ(log, std::vector<std::string>{"CareerGamePlay.pause"});
  // A click here would append "Drive.throttle", since the throttle is a Button as well as a
  // TouchControl.
  pointer.up(1, 1230, 670);  // the finger lifted while away is no click
  frame();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(DriveScreen, AnInterstitialTakesEscapeAndTheControlsButNotFocusLoss) {
  // The advert enters the frame through layout(), so that has to follow before input is tried.
  ads.ShowInterstitial();
  layout();
  EXPECT_EQ(input.drive(keys({Key::W}, {stick(1)})).throttle, 0);
  EXPECT_EQ(input.drive(keys({Key::D})).steer, 0);
  // The close delay has not passed yet, so Escape neither closes the advert nor reaches the pause
  // button beneath it.
  input.key(Key::Escape);
  frame();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(ads.interstitialShowing());
  // Losing focus still pauses the drive beneath, so it does not run on unwatched.
  input.focusLost();
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"CareerGamePlay.pause"});
  // Moves the advert's clock to the point where it may be closed.
  ads.advance(ScreenAds::kCloseDelay);
  input.key(Key::Escape);  // closes the advert, and only that
  frame();
  EXPECT_FALSE(ads.interstitialShowing());
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(input.drive(keys({Key::W})).throttle, 1);
}

}  // namespace
}  // namespace patrol

namespace patrol {
namespace {

// Keys are stored as character codes. A value that is no usable key, or one another control
// already holds, leaves its control on the default and puts a warning with the setting's name and
// number in the stream.
TEST(InputMap, ThePlayersOwnDrivingKeysComeFromTheSettingsAndBadOnesAreLeftOut) {
  MemorySettings store;
  store.setInt("KeyThrottle", 'I');
  store.setInt("KeyBrake", 'k');  // a lower-case letter is the same key
  store.setInt("KeyLeft", 7);     // no letter
  store.setInt("KeyRight", 'I');  // the throttle's already
  // No handbrake key is stored, yet its default still counts as taken, so the horn stays on H.
  store.setInt("KeyHorn", ' ');   // Space, which the handbrake has by default
  std::ostringstream warn;
  // Carries what has been reported from one reading to the next; the second call below passes the
  // same set and adds nothing to the stream.
  std::set<std::string> warned;
  KeyBindings keys = keyBindingsFrom(store, warn, &warned);
  EXPECT_EQ(keys.throttle, Key::I);
  EXPECT_EQ(keys.brake, Key::K);
  EXPECT_EQ(keys.left, Key::A);
  EXPECT_EQ(keys.right, Key::D);
  EXPECT_EQ(keys.handbrake, Key::Space);
  EXPECT_EQ(keys.horn, Key::H);
  EXPECT_EQ(keys.reset, Key::R);
  std::string said = warn.str();
  EXPECT_NE(said.find("KeyLeft=7"), std::string::npos) << said;
  EXPECT_NE(said.find("KeyRight=73"), std::string::npos) << said;
  EXPECT_NE(said.find("KeyHorn=32"), std::string::npos) << said;
  // Each is said once, however often the bindings are read.
  keyBindingsFrom(store, warn, &warned);
  EXPECT_EQ(warn.str(), said);

  HeldInput held;
  held.hold(Key::I);
  held.hold(Key::W);  // no longer the throttle's
  EXPECT_EQ(drivingInput(held, keys).throttle, 1);
  // Clears I, which would otherwise keep the throttle at 1 and hide whether W still counts.
  held = {};
  held.hold(Key::W);
  EXPECT_EQ(drivingInput(held, keys).throttle, 0);
  held.hold(Key::Up);  // the arrows always drive
  EXPECT_EQ(drivingInput(held, keys).throttle, 1);
}

// A menu of three buttons in a column and one to the right of the middle one.
struct MenuScreen : ::testing::Test {
  test::TestWorld w;
  UiFrame ui;
  // This screen has no adverts, so pointer and input get a null overlay.
  PointerInput pointer{ui, nullptr};
  GameInput input{ui, pointer, nullptr};
  std::vector<std::string> log;

  void SetUp() override {
    w.addScene("Menu", [this](Scene& s) {
      // Offsets run from the canvas centre (640, 360) with y downwards, so Top spans y 160..260,
      // Middle 310..410 and Bottom 460..560, all at x 490..790. Side is level with Middle at x
      // 890..1190.
      button(s, "Top", {0, -150, 0});
      button(s, "Middle", {0, 0, 0});
      button(s, "Bottom", {0, 150, 0});
      button(s, "Side", {400, 0, 0});
    });
    w.load("Menu");
    ui = layoutUi(w.rt, 1280, 720);
  }
  void button(Scene& s, const std::string& name, Vec3 offset) {
    GameObject& o = s.createObject(name);
    auto& r = o.addComponent<UiRect>();
    r.offset = offset;
    r.size = {300, 100, 0};
    o.addComponent<Button>().bindings.push_back(
        {"Menu." + name, std::nullopt, [this, name] { log.push_back(name); }});
  }
  // An empty name means that nothing has the focus.
  std::string focused() {
    Button* b = input.focused();
    return b ? b->gameObject().name() : "";
  }
};

TEST_F(MenuScreen, ArrowsAndTheDpadMoveTheFocusAndEnterOrAPressesIt) {
  input.key(Key::Down);
  EXPECT_EQ(focused(), "Top");  // the first arrow finds the top-left button
  input.key(Key::Down);
  EXPECT_EQ(focused(), "Middle");
  input.key(Key::Right);
  EXPECT_EQ(focused(), "Side");
  input.key(Key::Right);
  EXPECT_EQ(focused(), "Side");  // nothing further that way
  // From Side the focus goes left to Middle and then down to Bottom.
  input.pad(PadButton::DpadLeft);
  input.pad(PadButton::DpadDown);
  EXPECT_EQ(focused(), "Bottom");
  input.key(Key::Enter);
  // The press reaches its handler when the frame runs, so each press gets a frame before the next
  // input.
  w.frames(1);
  input.pad(PadButton::DpadUp);
  input.pad(PadButton::A);
  w.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Bottom", "Middle"}));
  // The focus shows on the button it is on.
  EXPECT_EQ(input.highlight({}).focused, input.focused());
}

TEST_F(MenuScreen, AGreyedButtonIsPassedOver) {
  w.object("Middle").getComponent<Button>()->setInteractableQuiet(false);
  // The greyed state has to be in the laid-out frame before the arrows are used.
  ui = layoutUi(w.rt, 1280, 720);
  // The first press finds Top; the second would land on Middle but goes on to Bottom.
  input.key(Key::Down);
  input.key(Key::Down);
  EXPECT_EQ(focused(), "Bottom");
}

TEST_F(DriveScreen, KeysPutTheTouchControlsAwayUntilTheNextTouchAndDoNotMoveAFocus) {
  EXPECT_FALSE(input.highlight({}).touchHidden);
  input.key(Key::Up);
  EXPECT_EQ(input.focused(), nullptr);  // arrows drive here
  UiPointer p = input.highlight({});
  EXPECT_TRUE(p.touchHidden);
  // Laid out with the highlight state and kept apart from the fixture's ui. The throttle drops out
  // because it has a TouchControl; the pause button has none.
  UiFrame hidden = layoutUi(w.rt, 1280, 720, p);
  EXPECT_EQ(test::buttonFor(hidden, "Drive.throttle"), nullptr);
  EXPECT_NE(test::buttonFor(hidden, "CareerGamePlay.pause"), nullptr);  // the rest stays
  input.touched();
  EXPECT_FALSE(input.highlight({}).touchHidden);
  // A pad button puts the touch controls away just as a key does.
  input.pad(PadButton::X);
  EXPECT_TRUE(input.highlight({}).touchHidden);
}

}  // namespace
}  // namespace patrol
