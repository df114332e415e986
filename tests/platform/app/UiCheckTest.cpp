#include "platform/app/UiCheck.h"

#include <gtest/gtest.h>

#include "platform/app/Window.h"
#include "platform/content/EngineKinds.h"

namespace patrol {
namespace {

// A menu as it starts: a button under a dialog, a caption too long for its box, a grey line on
// a grey panel, and beside them what is fine (a button clear of the dialog, white on dark blue).
constexpr const char* kMenu = R"(scene: Menu
objects:
  - name: Hidden
    components:
      - {kind: UiRect, offset: [0, 200, 0], size: [200, 60, 0]}
      - {kind: Button, label: "Go"}
  - name: Clear
    components:
      - {kind: UiRect, offset: [0, -250, 0], size: [200, 60, 0], color: [0.12, 0.32, 0.75, 1]}
      - {kind: Button, label: "Fine"}
  - name: Dialog
    components:
      - {kind: UiRect, offset: [0, 200, 0], size: [500, 200, 0], color: [0.2, 0.2, 0.2, 1]}
  - name: Caption
    components:
      - {kind: UiRect, offset: [0, -100, 0], size: [120, 30, 0], color: [0, 0, 0, 1]}
      - {kind: Label, text: "A caption far longer than its little box", size: 28, color: [1, 1, 1, 1]}
  - name: Faint
    components:
      - {kind: UiRect, offset: [400, 0, 0], size: [300, 60, 0], color: [0.5, 0.5, 0.5, 1]}
      - {kind: Label, text: "Grey on grey", size: 20, color: [0.6, 0.6, 0.6, 1]}
)";

struct UiCheckFixture : ::testing::Test {
  ComponentRegistry registry;
  std::unique_ptr<ContentLibrary> library;
  std::vector<Diagnostic> found;

  void SetUp() override {
    registerEngineComponents(registry);
    library = std::make_unique<ContentLibrary>(registry);
    ASSERT_TRUE(library->loadSceneText("Menu.yaml", kMenu));
    checkUi(*library, {{"Menu", {}, ""}}, uiFontFile(""), found);
  }
  std::string said(int line) const {
    std::string out;
    for (const Diagnostic& d : found)
      if (d.line == line) out += d.what + "\n";
    return out;
  }
};

TEST_F(UiCheckFixture, SaysWhereAButtonIsCoveredTextOverflowsAndTextIsFaint) {
  EXPECT_NE(said(3).find("the button \"Hidden\" is covered by \"Dialog\""), std::string::npos)
      << said(3);
  EXPECT_NE(said(14).find("does not fit"), std::string::npos) << said(14);
  EXPECT_NE(said(18).find("\"Grey on grey\" is hard to read"), std::string::npos) << said(18);
  EXPECT_NE(said(18).find("below 4.5:1"), std::string::npos) << said(18);
  EXPECT_EQ(found.size(), 3u);  // nothing about the button clear of the dialog
  for (const Diagnostic& d : found) {
    EXPECT_EQ(d.file, "Menu.yaml");
    EXPECT_EQ(d.severity, Severity::Error);
  }
}

TEST(UiCheck, ContrastRunsFromOneForTheSameColourToTwentyOneForBlackOnWhite) {
  EXPECT_NEAR(contrastRatio({0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}), 1, 1e-5);
  EXPECT_NEAR(contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-3);
  EXPECT_NEAR(contrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21, 1e-3);
}

}  // namespace
}  // namespace patrol
