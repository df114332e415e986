#include "platform/app/FingerPress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Three buttons bound to one handler, side by side on the canvas: two under a parent, one after
// it at the root.
struct FingerPressFixture : ::testing::Test {
  test::TestWorld w;
  std::string pressed;

  void button(GameObject& o, float x) {
    o.addComponent<UiRect>().offset = {x, 0, 0};
    o.addComponent<Button>().bindings.push_back(
        {"Menu.go", std::nullopt, [this, &o] { pressed += o.name(); }});
  }
  void SetUp() override {
    w.addScene("Menu", [this](Scene& s) {
      GameObject& panel = s.createObject("Panel");
      button(panel.addChild("A"), -300);
      button(panel.addChild("B"), 0);
      button(s.createObject("C"), 300);
    });
    w.load("Menu");
  }
  std::string press() {
    pressed.clear();
    if (!pressWithFinger(w.rt, "Menu.go").pressed) return "none";
    w.frames(1);
    return pressed;
  }
};

TEST_F(FingerPressFixture, TheFirstReachableButtonInTreeOrderIsPressed) {
  EXPECT_EQ(press(), "A");
  w.object("A").setActive(false);
  EXPECT_EQ(press(), "B");
  w.object("A").setActive(true);
  w.object("A").getComponent<Button>()->setEnabled(false);
  EXPECT_EQ(press(), "B");
  w.object("Panel").setActive(false);
  EXPECT_EQ(press(), "C");
  w.object("Panel").setActive(true);
  w.rt.destroy(w.object("B"));  // still in the tree until the frame ends, but going
  EXPECT_EQ(press(), "C");
  w.rt.destroy(w.object("C"));
  w.frames(1);
  EXPECT_EQ(press(), "none");
}

}  // namespace
}  // namespace patrol
