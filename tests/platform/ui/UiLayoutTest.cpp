/*
 * Checks how layoutUi turns a scene's UI components into a UiFrame, which holds the draws in
 * back-to-front order and answers which button takes a press at a point. Apart from the scale
 * table, the tests build a scene in a TestWorld, load it, lay it out for a given window size and
 * read the frame. A frame is a snapshot, so after changing a component they lay the scene out
 * again. Several tests pick draws by index, so adding an object, or changing the order in which
 * objects are created, shifts what they look at.
 */
#include "platform/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/Label.h"
#include "platform/ui/SchemeChoice.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/ControlScheme.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Sets just the placement, so colour, blocksInput and hidesBeneath keep their defaults; the tests
// that count draws rely on the default colour giving a visible fill. The returned reference lets a
// caller set the colour in the same statement.
UiRect& rect(GameObject& o, Vec3 anchor, Vec3 offset, Vec3 size) {
  auto& r = o.addComponent<UiRect>();
  r.anchor = anchor;
  r.offset = offset;
  r.size = size;
  return r;
}

// The binding copies the handler name but keeps the raw log pointer, so the vector has to outlive
// any frame that may still run a press.
Button& button(GameObject& o, std::string handler, std::vector<std::string>* log) {
  auto& b = o.addComponent<Button>();
  b.bindings.push_back({handler, std::nullopt, [log, handler] { log->push_back(handler); }});
  return b;
}

void expectBox(const UiBox& got, UiBox want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.w, want.w, 0.01f);
  EXPECT_NEAR(got.h, want.h, 0.01f);
}

// The scale is the shorter side divided by 720: 2340x1080 and 1080x2340 both give 1080 / 720 =
// 1.5. A window with no width falls back to 1 instead of 0, which would shrink the whole canvas to
// nothing.
TEST(UiLayout, ReferenceCanvasScalesWithTheWindow) {
  struct Case {
    int w, h;
    float scale;
  };
  // By the short side, so a phone held upright keeps the size of its controls.
  for (Case c : {Case{1280, 720, 1}, Case{2560, 1440, 2}, Case{640, 360, 0.5f},
                 Case{1280, 1440, 1280 / 720.0f}, Case{2340, 1080, 1.5f}, Case{1080, 2340, 1.5f},
                 Case{720, 1280, 1}, Case{0, 720, 1}})
    EXPECT_NEAR(canvasScale(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h;
}

TEST(UiLayout, AnchorsPlaceRectanglesInsideTheirParentAndScaleWithTheWindow) {
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& corner = s.createObject("Corner");
    rect(corner, {1, 1, 0}, {-20, -20, 0}, {100, 50, 0});
    GameObject& panel = s.createObject("Panel");
    rect(panel, {0.5f, 0.5f, 0}, {0, 0, 0}, {400, 200, 0});
    // A size of zero or less is measured from the parent: 0 takes its full width, and -40 takes
    // its height less 40 units.
    rect(panel.addChild("Fill"), {0, 0, 0}, {0, 0, 0}, {0, -40, 0});
    rect(panel.addChild("TopLeft"), {0, 0, 0}, {10, 10, 0}, {50, 20, 0});
  });
  w.load("S");
  // Everything doubles at 2560x1440; children hang from their parent, not the screen.
  UiFrame f = layoutUi(w.rt, 2560, 1440);
  ASSERT_EQ(f.draws.size(), 4u);
  // The anchor names a point of the parent and the same point of the rectangle itself. At scale 2
  // the corner's x is 2560 - 200 - 40 = 2320 and its y is 1440 - 100 - 40 = 1300.
  expectBox(f.draws[0].box, {2320, 1300, 200, 100});
  expectBox(f.draws[1].box, {880, 520, 800, 400});
  // Fill is 400 - 2 * 40 = 320 high. TopLeft starts from the panel's corner, 880 + 20 and 520 +
  // 20, so the scale applies to offsets as well as sizes.
  expectBox(f.draws[2].box, {880, 520, 800, 320});
  expectBox(f.draws[3].box, {900, 540, 100, 40});
}

TEST(UiLayout, InactiveObjectsAndTheirChildrenAreNotDrawn) {
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& panel = s.createObject("Panel");
    rect(panel, {0, 0, 0}, {}, {100, 100, 0});
    rect(panel.addChild("Child"), {0, 0, 0}, {}, {10, 10, 0});
    GameObject& shown = s.createObject("Shown");
    rect(shown, {1, 1, 0}, {}, {10, 10, 0});
  });
  w.load("S");
  // Child's own active flag stays set, so the single remaining draw, Shown, proves that the
  // parent's state counts for its children.
  w.object("Panel").setActiveQuiet(false);
  EXPECT_EQ(layoutUi(w.rt, 1280, 720).draws.size(), 1u);
}

TEST(UiLayout, AFullScreenPanelHidesWhatItsEarlierSiblingsDrawWhileItShows) {
  test::TestWorld w;
  std::vector<std::string> log;
  w.addScene("S", [&](Scene& s) {
    GameObject& hud = s.createObject("Hud");
    GameObject& notice = hud.addChild("Notice");
    rect(notice, {0.5f, 0.5f, 0}, {}, {400, 200, 0}).color = {0.1f, 0.1f, 0.2f, 0.9f};
    notice.addComponent<Label>().text = "An advertisement follows.";
    GameObject& panel = hud.addChild("Fail");
    // Hud has no UiRect, so a size of zero here fills the whole window.
    rect(panel, {0.5f, 0.5f, 0}, {}, {0, 0, 0}).color = {0, 0, 0, 0.8f};
    panel.getComponent<UiRect>()->hidesBeneath = true;
    GameObject& retry = panel.addChild("Retry");
    rect(retry, {0.5f, 0.5f, 0}, {}, {200, 80, 0});
    button(retry, "Career.retry", &log);
    rect(hud.addChild("After"), {0, 0, 0}, {}, {50, 50, 0});
  });
  w.load("S");
  // Looks for a draw that belongs to the named object and has some opacity, so a draw left in the
  // list with zero alpha also counts as hidden.
  auto shown = [](const UiFrame& f, std::string_view name) {
    for (const UiDraw& d : f.draws)
      if (d.object && d.object->name() == name && d.color.a > 0) return true;
    return false;
  };
  UiFrame f = layoutUi(w.rt, 1280, 720);
  EXPECT_FALSE(shown(f, "Notice"));
  EXPECT_TRUE(shown(f, "Fail"));
  EXPECT_TRUE(shown(f, "Retry"));
  EXPECT_TRUE(shown(f, "After"));  // drawn on top of the panel: not beneath it
  // The panel's own button still takes the press over the hidden notice.
  EXPECT_NE(f.hit(640, 360), nullptr);

  // The hiding lasts no longer than the panel is active; Notice itself was never changed, so it
  // comes back with the next layout.
  w.object("Fail").setActiveQuiet(false);
  EXPECT_TRUE(shown(layoutUi(w.rt, 1280, 720), "Notice"));
}

struct UiHitTest : ::testing::Test {
  test::TestWorld w;
  std::vector<std::string> log;
  Button* under = nullptr;
  Button* over = nullptr;
  void SetUp() override {
    // Two overlapping buttons: "Over" is drawn later, so it is on top where they overlap.
    w.addScene("S", [this](Scene& s) {
      GameObject& a = s.createObject("Under");
      rect(a, {0, 0, 0}, {0, 0, 0}, {200, 100, 0});
      under = &button(a, "Menu.under", &log);
      GameObject& b = s.createObject("Over");
      rect(b, {0, 0, 0}, {100, 0, 0}, {200, 100, 0});
      over = &button(b, "Menu.over", &log);
    });
    w.load("S");
  }
  // Lays the UI out afresh for each query, so a changed component counts at once, without running
  // a frame. The pointer returned is to the scene's own Button, which outlives the temporary
  // UiFrame.
  Button* hitAt(float x, float y) { return layoutUi(w.rt, 1280, 720).hit(x, y); }
};

// Under covers x 0..200 and Over 100..300, so 150 lies in both, 250 in Over alone and 350 in
// neither.
TEST_F(UiHitTest, TheTopmostButtonUnderThePointerTakesIt) {
  EXPECT_EQ(hitAt(50, 50), under);
  EXPECT_EQ(hitAt(150, 50), over);
  EXPECT_EQ(hitAt(250, 50), over);
  EXPECT_EQ(hitAt(350, 50), nullptr);
  EXPECT_EQ(hitAt(150, 100), nullptr);  // the bottom edge is outside
}

TEST_F(UiHitTest, ButtonsThatCannotTakeAPressLetTheOneBelowHaveIt) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  for (auto& c : {Case{"not interactable", [this] { over->setInteractableQuiet(false); }},
                  Case{"disabled", [this] { over->setEnabledQuiet(false); }},
                  Case{"inactive", [this] { over->gameObject().setActiveQuiet(false); }}}) {
    // All three states are restored first because the case before left its change in place;
    // otherwise a later case could pass for an earlier one's reason.
    over->setInteractableQuiet(true);
    over->setEnabledQuiet(true);
    over->gameObject().setActiveQuiet(true);
    c.change();
    EXPECT_EQ(hitAt(150, 50), under) << c.what;
  }
}

TEST_F(UiHitTest, AFilledPanelOverAButtonKeepsThePressFromIt) {
  // A dialog over both buttons, with its own button on it.
  GameObject& dialog = w.scene().createObject("Dialog");
  // The dialog is created after both buttons, so it is drawn over them, and it spans x 0..400 to
  // cover both. Its own button, at 300..400, is drawn after the fill and so still takes a press.
  UiRect& fill = rect(dialog, {0, 0, 0}, {0, 0, 0}, {400, 100, 0});
  GameObject& ok = dialog.addChild("Ok");
  rect(ok, {0, 0, 0}, {300, 0, 0}, {100, 100, 0});
  Button& okButton = button(ok, "Dialog.ok", &log);
  EXPECT_EQ(hitAt(50, 50), nullptr);
  EXPECT_EQ(hitAt(150, 50), nullptr);
  EXPECT_EQ(hitAt(350, 50), &okButton);
  fill.color.a = 0;  // an invisible frame lets presses through
  EXPECT_EQ(hitAt(50, 50), under);
  fill.color.a = 1;
  // Visible again, but blocksInput alone is enough to let the press reach the buttons.
  fill.blocksInput = false;
  EXPECT_EQ(hitAt(150, 50), over);
}

TEST_F(UiHitTest, AClickedButtonRunsItsHandlerInTheNextFrameInput) {
  // press() leaves the handler for the next frame to run, so the log must still be empty before
  // w.frames(1).
  hitAt(150, 50)->press();
  EXPECT_TRUE(log.empty());
  w.frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"Menu.over"});
}

TEST_F(UiHitTest, ButtonsShowWhetherTheyCanBePressedAndWhereThePointerIs) {
  // The channels are deliberately unequal: greying pulls red and blue together, which could not be
  // seen on a colour that is already grey.
  over->gameObject().getComponent<UiRect>()->color = {0.2f, 0.4f, 0.6f, 1};
  // Draw 1 is Over's fill, since Under is drawn first. In UiPointer the first button is the one
  // hovered and the second the one pressed.
  auto colour = [&](UiPointer p) { return layoutUi(w.rt, 1280, 720, p).draws[1].color; };
  auto brightness = [](Color c) { return c.r + c.g + c.b; };
  Color normal = colour({});
  EXPECT_GT(brightness(colour({over, nullptr})), brightness(normal));  // hovered: lit
  EXPECT_LT(brightness(colour({over, over})), brightness(normal));     // pressed: darker
  over->setInteractableQuiet(false);
  Color grey = colour({over, nullptr});  // greyed, hovered or not
  EXPECT_LT(grey.a, normal.a);
  EXPECT_LT(std::fabs(grey.r - grey.b), std::fabs(normal.r - normal.b));
}

TEST(UiLayout, EscapeFindsOnlyAVisibleButtonBoundToPause) {
  test::TestWorld w;
  std::vector<std::string> log;
  Button* pause = nullptr;
  w.addScene("S", [&](Scene& s) {
    GameObject& lookalike = s.createObject("Lookalike");
    rect(lookalike, {0, 0, 0}, {}, {50, 50, 0});
    // Begins with the same word and comes first in the scene, so a search by prefix would return
    // this button. The part after the dot has to match whole.
    button(lookalike, "CareerGamePlay.pausemenu", &log);
    GameObject& p = s.createObject("Pause");
    rect(p, {1, 0, 0}, {}, {50, 50, 0});
    pause = &button(p, "CareerGamePlay.pause", &log);
  });
  w.load("S");
  EXPECT_EQ(layoutUi(w.rt, 1280, 720).buttonForHandler("pause"), pause);
  pause->gameObject().setActiveQuiet(false);
  EXPECT_EQ(layoutUi(w.rt, 1280, 720).buttonForHandler("pause"), nullptr);
}

TEST(UiLayout, ALabelWithoutARectangleIsASubtitleAlongTheBottom) {
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& shot = s.createObject("Shot1");
    shot.addChild("Line").addComponent<Label>().text = "Officer, we have a call.";
    GameObject& panel = s.createObject("Panel");
    // Zero alpha gives no draw for the panel, but its rectangle still places the label below it.
    // Caption has no UiRect of its own and takes the parent's box, which is also what keeps it
    // from becoming a subtitle.
    rect(panel, {0, 0, 0}, {}, {300, 100, 0}).color = {0, 0, 0, 0};
    auto& caption = panel.addChild("Caption").addComponent<Label>();
    caption.text = "Accept?";
    caption.alignment = "top-left";
  });
  w.load("S");
  UiFrame f = layoutUi(w.rt, 1280, 720);
  // The subtitle comes first, on its strip, beneath every panel (a pause panel or a dialog
  // covers it); the transparent panel has no fill and its label fills it.
  ASSERT_EQ(f.draws.size(), 3u);
  EXPECT_EQ(f.draws[0].kind, UiDraw::Kind::Fill);
  EXPECT_EQ(f.draws[1].text, "Officer, we have a call.");
  EXPECT_GT(f.draws[1].box.y, 720 * 0.7f);
  EXPECT_GT(f.draws[1].color.r, 0.9f);  // the default dark text is made readable on the strip
  EXPECT_EQ(f.draws[2].text, "Accept?");
  expectBox(f.draws[2].box, {0, 0, 300, 100});
  EXPECT_EQ(f.draws[2].halign, HAlign::Left);
  EXPECT_EQ(f.draws[2].valign, VAlign::Top);

  // A second line at the same time goes above the first, not over it.
  w.object("Shot1").addChild("Line2").addComponent<Label>().text = "Copy that.";
  // The second line adds a strip and a text, taking the count from 3 to 5. Touching boxes are
  // allowed; overlapping ones are not.
  UiFrame g = layoutUi(w.rt, 1280, 720);
  ASSERT_EQ(g.draws.size(), 5u);
  EXPECT_LE(g.draws[2].box.y + g.draws[2].box.h, g.draws[0].box.y);
}

}  // namespace
}  // namespace patrol

namespace patrol {
namespace {

// The choice of driving controls shows which one is on, and follows the player's choice.
TEST(UiLayout, TheChosenControlSchemesButtonIsDrawnAsChosen) {
  test::TestWorld w;
  ControlScheme* scheme = nullptr;
  w.addScene("Menu", [&](Scene& s) {
    scheme = &s.createObject("control").addComponent<ControlScheme>();
    for (auto [name, value] : {std::pair{"Wheel", ControlScheme::kSteeringWheel},
                               std::pair{"Buttons", ControlScheme::kButtons}}) {
      auto& o = s.createObject(name);
      // Around the window's centre at x 640, the choice with value 0 spans 740..940 and the other
      // 340..540, so probing at 840 and 440 hits one each.
      rect(o, {0.5f, 0.5f, 0}, {value == 0 ? 200.0f : -200.0f, 0, 0}, {200, 60, 0}).color = {
          0.1f, 0.3f, 0.8f, 1};
      o.addComponent<Button>();
      o.addComponent<SchemeChoice>().scheme = value;
    }
  });
  w.load("Menu");
  auto fillAt = [&](float x) {
    UiFrame ui = layoutUi(w.rt, 1280, 720);
    for (const UiDraw& d : ui.draws)
      if (d.kind == UiDraw::Kind::Fill && d.box.contains(x, 360) && d.box.w == 200) return d.color;
    return Color{};
  };
  // Read before any SetControlScheme call, so this also pins buttons as the starting scheme. Both
  // fills were given a red of 0.1, so a value above 0.9 can come only from the highlight.
  EXPECT_GT(fillAt(840).r, 0.9f);  // buttons chosen: amber
  EXPECT_LT(fillAt(440).r, 0.2f);
  scheme->SetControlScheme(ControlScheme::kSteeringWheel);
  EXPECT_LT(fillAt(840).r, 0.2f);
  EXPECT_GT(fillAt(440).r, 0.9f);
}

}  // namespace
}  // namespace patrol

namespace patrol {
namespace {

TEST(UiLayout, ATweenSlidesAndFadesTheDrawingInOverItsTimeAndThenBlinks) {
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& bar = s.createObject("Bar");
    UiRect& r = rect(bar, {0, 0, 0}, {100, 0, 0}, {50, 10, 0});
    r.color = {0, 0, 1, 1};
    auto& t = bar.addComponent<UiTween>();
    // The slide runs from this offset to the rectangle's own offset of 100. With a delay of 1 and
    // a duration of 1 it ends at 2 seconds.
    t.fromOffset = {0, 0, 0};
    t.delay = 1;
    t.duration = 1;
    t.blinkPeriod = 0.5f;
    t.blinkColor = {1, 0, 0, 1};
  });
  w.load("S");
  w.frames(1);
  // During the delay the bar is still in the draw list, at its starting place with zero alpha and
  // marked fadingIn, so at(0) finds it.
  UiDraw before = layoutUi(w.rt, 1280, 720).draws.at(0);
  EXPECT_NEAR(before.box.x, 0, 0.01f);
  EXPECT_NEAR(before.color.a, 0, 0.01f);
  EXPECT_TRUE(before.fadingIn);
  w.untilTime(2.1);
  UiDraw after = layoutUi(w.rt, 1280, 720).draws.at(0);
  EXPECT_NEAR(after.box.x, 100, 0.01f);
  EXPECT_NEAR(after.color.a, 1, 0.01f);
  EXPECT_EQ(after.color.b, 1);  // its own colour first
  // The samples at 2.1 and 2.6 are one blinkPeriod apart and differ in colour, so 0.5 is how long
  // each colour holds, not the length of the full cycle.
  w.untilTime(2.6);
  EXPECT_EQ(layoutUi(w.rt, 1280, 720).draws.at(0).color.r, 1);  // then the blink colour
}

TEST(UiLayout, ALockedCardShowsItsLockInsteadOfItsStars) {
  test::TestWorld w;
  w.addScene("S", [](Scene& s) {
    GameObject& card = s.createObject("Card");
    rect(card, {0.5f, 0.5f, 0}, {}, {210, 160, 0});
    card.addComponent<Button>();
    GameObject& stars = card.addChild("Stars");
    // The transparent fills leave just the shapes of the stars and the lock to be found.
    rect(stars, {0.5f, 1, 0}, {}, {150, 40, 0}).color = {0, 0, 0, 0};
    stars.addComponent<StarRating>().hideWhenLocked = true;
    GameObject& lock = card.addChild("Lock");
    rect(lock, {0.5f, 1, 0}, {}, {48, 48, 0}).color = {0, 0, 0, 0};
    auto& icon = lock.addComponent<Icon>();
    icon.shape = "lock";
    icon.color = {1, 0, 1, 1};
    icon.whenLocked = true;
  });
  w.load("S");
  // What is drawn: stars (gold) and the lock (magenta here).
  auto drawn = [&](float r, float g) {
    // Red and green are enough to tell the two apart: gold is 1, 0.8 and the lock's magenta is 1,
    // 0.
    for (const UiDraw& d : layoutUi(w.rt, 1280, 720).draws)
      if (d.kind == UiDraw::Kind::Shape && d.color.r == r && d.color.g == g) return true;
    return false;
  };
  EXPECT_TRUE(drawn(1, 0.8f));
  EXPECT_FALSE(drawn(1, 0));
  // Locked means that the card's button is not interactable. Stars and Lock have no button of
  // their own, so they take this state from their parent, and one change swaps which of them is
  // drawn.
  w.object("Card").getComponent<Button>()->setInteractableQuiet(false);
  EXPECT_FALSE(drawn(1, 0.8f));
  EXPECT_TRUE(drawn(1, 0));
}

}  // namespace
}  // namespace patrol
