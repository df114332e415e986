// The shipped scenes' UI on the screens players have: 16:9 and 4:3 monitors and phones held
// either way. Every button a player can see is wholly on screen, no two that take presses
// overlap, and none that takes presses lies under an advertising banner that is up. On phones
// every text is at least 18 px high and every button that takes presses at least 48 dp across
// both ways.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/ShippedContent.h"
#include "platform/ads/ScreenAds.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/ControlScheme.h"
#include "state/Catalogue.h"

namespace patrol {
namespace {

struct Screen {
  int w, h;
  bool phone;
};
constexpr Screen kScreens[] = {{1280, 720, false}, {1920, 1080, false}, {1024, 768, false},
                               {2340, 1080, true}, {1080, 2340, true},  {720, 1280, true}};

std::string describe(const UiHit& hit) {
  std::ostringstream out;
  const UiBox& b = hit.box;
  out << hit.button.get()->gameObject().path() << " at (" << b.x << ", " << b.y << ") " << b.w
      << " x " << b.h;
  return out.str();
}

// The banners up now, where the overlay draws them.
std::vector<std::pair<std::string, UiBox>> banners(const ScreenAds& ads, const UiFrame& f) {
  std::vector<std::pair<std::string, UiBox>> out;
  if (ads.topBanner())
    out.push_back({"top banner", AdOverlay::placement(AdPlacement::TopBanner, f)});
  if (ads.topLeftBanner())
    out.push_back({"top-left banner", AdOverlay::placement(AdPlacement::TopLeftBanner, f)});
  if (ads.bottomLeftRectangle())
    out.push_back({"rectangle", AdOverlay::placement(AdPlacement::BottomLeftRectangle, f)});
  return out;
}

// Problems of the frame's buttons that lie under `within` (every button when it is null).
std::vector<std::string> problems(const UiFrame& f, const GameObject* within, const ScreenAds& ads,
                                  bool phone) {
  auto inside = [&](const UiHit& hit) {
    if (!within) return true;
    for (const GameObject* o = &hit.button.get()->gameObject(); o; o = o->parent())
      if (o == within) return true;
    return false;
  };
  std::vector<const UiHit*> shown;
  for (const UiHit& hit : f.buttons)
    if (hit.button.get() && inside(hit)) shown.push_back(&hit);
  std::vector<std::string> out;
  const float slack = 0.5f;
  for (const UiHit* hit : shown) {
    const UiBox& b = hit->box;
    if (b.x < -slack || b.y < -slack || b.x + b.w > f.width + slack || b.y + b.h > f.height + slack)
      out.push_back("off screen: " + describe(*hit));
    if (hit->button.get()->interactable())
      for (auto& [name, box] : banners(ads, f))
        if (box.overlaps(b)) out.push_back("under the " + name + ": " + describe(*hit));
    float touch = 48 * dpPixels(f.width, f.height);
    if (phone && hit->button.get()->interactable() && (b.w < touch - slack || b.h < touch - slack))
      out.push_back("smaller than 48 dp: " + describe(*hit));
  }
  if (phone && !within)
    for (const UiDraw& d : f.draws)
      if (d.kind == UiDraw::Kind::Text && !d.text.empty() && d.textSize < 18 - 0.01f)
        out.push_back("text under 18 px: \"" + d.text + "\" at " + std::to_string(d.textSize));
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      Button* a = shown[i]->button.get();
      Button* b = shown[j]->button.get();
      if (!a->interactable() || !b->interactable()) continue;
      if (shown[i]->box.overlaps(shown[j]->box))
        out.push_back("overlap: " + describe(*shown[i]) + " and " + describe(*shown[j]));
    }
  return out;
}

bool hasButton(const GameObject& o) {
  if (o.getComponent<Button>()) return true;
  for (const auto& c : o.children())
    if (hasButton(*c)) return true;
  return false;
}

// The objects the scene shows and hides as panels: hidden ones that hold buttons.
void hiddenPanels(GameObject& o, std::vector<GameObject*>& out) {
  if (!o.activeSelf() && hasButton(o)) out.push_back(&o);
  for (const auto& c : o.children())
    hiddenPanels(*c, out);
}

void expectClean(const UiFrame& f, const GameObject* within, const ScreenAds& ads,
                 const std::string& what, bool phone) {
  auto found = problems(f, within, ads, phone);
  EXPECT_TRUE(found.empty()) << what << " at " << f.width << "x" << f.height << ":\n  "
                             << ::testing::PrintToString(found);
}

// The scene as it opens, and then each of its hidden panels shown on its own (with the objects
// above it), laid out at every screen size, under either control scheme.
TEST(ScenesLayout, ButtonsAreOnScreenAndApartOnMonitorsAndPhones) {
  test::ShippedContent& c = test::ShippedContent::get();
  ASSERT_TRUE(c.clean);
  for (int scheme : {ControlScheme::kButtons, ControlScheme::kSteeringWheel}) {
    auto world = c.world();
    test::TestWorld& w = *world;
    ScreenAds ads;
    w.rt.setAdBackend(&ads);
    w.rt.settingsStore().setInt(ControlScheme::kSettingKey, scheme);
    for (auto sceneName : state::kScenes) {
      std::string scene(sceneName);
      w.load(scene);
      w.frames(1);
      for (Screen s : kScreens)
        expectClean(layoutUi(w.rt, s.w, s.h), nullptr, ads,
                    scene + " as it opens, scheme " + std::to_string(scheme), s.phone);
      std::vector<GameObject*> panels;
      for (const auto& root : w.scene().roots())
        hiddenPanels(*root, panels);
      for (GameObject* panel : panels) {
        // Show the panel and whatever hides it from above, as the game does to show it.
        std::vector<GameObject*> shown;
        for (GameObject* o = panel; o; o = o->parent())
          if (!o->activeSelf()) {
            o->setActiveQuiet(true);
            shown.push_back(o);
          }
        for (Screen s : kScreens)
          expectClean(layoutUi(w.rt, s.w, s.h), panel, ads,
                      scene + " panel " + panel->path() + ", scheme " + std::to_string(scheme),
                      s.phone);
        for (GameObject* o : shown)
          o->setActiveQuiet(false);
      }
    }
  }
}

}  // namespace
}  // namespace patrol
