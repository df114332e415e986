// What a player sees as the bot plays the real game from launch to the first completion panel:
// frames drawn offscreen at 1280x720 at the moments that matter, looked at pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Game.h"
#include "autoplay/AutoplayBot.h"
#include "platform/app/Headless.h"
#include "platform/app/Window.h"
#include "platform/core/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/ScreenCheck.h"

namespace patrol {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

bool shown(const Runtime& rt, const char* name) {
  GameObject* o = rt.find(name);
  return o && o->activeInHierarchy();
}

bool inside(const GameObject& object, const char* ancestor) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->name() == ancestor) return true;
  return false;
}

// A moment to look at: when it has come, and what the player must see then.
struct Moment {
  std::string name;
  std::function<bool(const Runtime&)> come;
  std::function<void(const Runtime&, const test::Image&, const UiFrame&)> check;
  bool seen = false;
};

// The bot, until every moment has been seen.
class BotUntilSeen final : public Player {
 public:
  explicit BotUntilSeen(const std::vector<Moment>& moments) : bot_(log_), moments_(moments) {}
  bool beforeFrame(Runtime& rt) override {
    bool all = std::all_of(moments_.begin(), moments_.end(), [](auto& m) { return m.seen; });
    return !all && bot_.beforeFrame(rt);
  }
  int verdict() const override { return 0; }

 private:
  std::ostringstream log_;
  AutoplayBot bot_;
  const std::vector<Moment>& moments_;
};

// Each button of `handlers` is laid out and drawn where it is laid out, inside `panel`.
void expectButtons(const test::Image& image, const UiFrame& ui, const char* panel,
                   std::initializer_list<const char*> handlers) {
  for (const char* handler : handlers) {
    const UiHit* hit = test::buttonFor(ui, handler);
    ASSERT_NE(hit, nullptr) << "no button bound to " << handler << " is laid out";
    EXPECT_TRUE(inside(hit->button.get()->gameObject(), panel)) << handler;
    EXPECT_TRUE(test::showsButton(image, ui, *hit)) << handler;
  }
  EXPECT_TRUE(test::textClearOfButtons(ui));
}

void mainMenu(const Runtime&, const test::Image& image, const UiFrame& ui) {
  expectButtons(image, ui, "Play",
                {"MainMenu.StartButton", "MainMenu.garrage", "MainMenu.setting", "MainMenu.exit",
                 "MainMenu.PrivacyPolicy", "MainMenu.MoreGames", "MainMenu.RateUs"});
  // The station and its street behind the menu: a scene, not a flat backdrop.
  EXPECT_GT(test::distinctColours(image, image.whole()), 100u);
}

void cutScene(const Runtime& rt, const test::Image& image, const UiFrame& ui) {
  const GameObject* shot = rt.find("Scene111Level1");
  // The shot is seen through its own camera.
  const Camera* view = viewCamera(rt);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(inside(view->gameObject(), "Scene111Level1")) << view->gameObject().name();
  const auto* line = shot->getComponent<Label>();
  ASSERT_NE(line, nullptr);
  auto text = std::find_if(ui.draws.begin(), ui.draws.end(), [&](const UiDraw& d) {
    return d.kind == UiDraw::Kind::Text && d.text == line->text;
  });
  ASSERT_NE(text, ui.draws.end()) << "the shot's line is not laid out";
  ASSERT_NE(text, ui.draws.begin());
  const UiDraw& strip = *(text - 1);
  ASSERT_EQ(strip.kind, UiDraw::Kind::Fill);
  // A strip along the bottom of the screen...
  EXPECT_GT(strip.box.y, kHeight * 0.7f);
  EXPECT_LE(strip.box.y + strip.box.h, static_cast<float>(kHeight));
  // ...with the line's letters on it, light on dark...
  auto letter = [](test::Rgb c) { return test::luminance(c) > 200; };
  double letters = test::share(image, strip.box, letter);
  EXPECT_GT(letters, 0.01);
  EXPECT_LT(letters, 0.4);
  // ...darker than the shot just above it.
  UiBox above{strip.box.x, strip.box.y - strip.box.h, strip.box.w, strip.box.h};
  double under = test::meanLuminance(image, strip.box, [&](test::Rgb c) { return !letter(c); });
  EXPECT_LT(under, 0.7 * test::meanLuminance(image, above));
  EXPECT_GT(test::distinctColours(image, image.whole()), 200u);
}

void drive(const Runtime& rt, const test::Image& image, const UiFrame&) {
  // Shaded, grained and dithered surfaces under a sky, not flat fills (those held 3,000 to
  // 10,000 colours).
  EXPECT_GT(test::distinctColours(image, image.whole()), 20000u);
  const Camera* view = viewCamera(rt);
  ASSERT_NE(view, nullptr);
  // The sky above the street.
  test::Rgb sky = test::toRgb(view->background);
  double skyShare = test::share(image, {0, 0, kWidth, kHeight * 0.4f},
                                [&](test::Rgb c) { return test::near(c, sky, 12); });
  EXPECT_GT(skyShare, 0.05);
  // The road ahead of the bike: grey asphalt across the bottom middle.
  UiBox ahead{kWidth * 0.3f, kHeight * 0.8f, kWidth * 0.4f, kHeight * 0.15f};
  double road = test::share(image, ahead, [](test::Rgb c) {
    return test::saturation(c) < 20 && test::luminance(c) > 25 && test::luminance(c) < 150;
  });
  EXPECT_GT(road, 0.4);
  // The motorbike, near the lower centre, drawn there.
  const GameObject* bike = rt.find("BikePlayer");
  ASSERT_NE(bike, nullptr);
  auto at = test::project(*view, bike->transform().position(), kWidth, kHeight);
  ASSERT_TRUE(at) << "the bike is behind the camera";
  EXPECT_GT(at->x, kWidth * 0.35f);
  EXPECT_LT(at->x, kWidth * 0.65f);
  EXPECT_GT(at->y, kHeight * 0.5f);
  EXPECT_LT(at->y, kHeight * 0.95f);
  UiBox around{at->x - 40, at->y - 120, 80, 140};
  double body = test::share(image, around, [](test::Rgb c) {
    return test::luminance(c) > 150 || test::saturation(c) > 80;
  });
  EXPECT_GT(body, 0.1);
}

void completion(const Runtime&, const test::Image& image, const UiFrame& ui) {
  expectButtons(image, ui, "Complete",
                {"CareerGamePlay.next", "CareerGamePlay.restart", "CareerGamePlay.home"});
}

TEST(CampaignScreens, FromLaunchToTheFirstCompletionEachScreenShowsWhatThePlayerNeeds) {
  OffscreenView view(PATROL_CONTENT_DIR);
  PATROL_NEED_GL(view.ok(), view.error());

  Game game;
  std::ostringstream err;
  ASSERT_TRUE(game.init({PATROL_CONTENT_DIR, {}, true}, err)) << err.str();
  double bikeUiSince = -1;
  std::vector<Moment> moments{
      {"main-menu",
       [](const Runtime& rt) {
         return rt.activeScene().name == "MainMenu" && shown(rt, "Play") &&
                !shown(rt, "loadingpanel");
       },
       mainMenu},
      {"cut-scene",
       [](const Runtime& rt) {
         return rt.activeScene().name == "CareerGamePlay" && shown(rt, "Scene111Level1") &&
                !shown(rt, "Transition");
       },
       cutScene},
      // Well into the ride: the bot has had the controls for a few seconds and is moving.
      {"drive",
       [&](const Runtime& rt) {
         if (!shown(rt, "BikeUI")) return false;
         if (bikeUiSince < 0) bikeUiSince = rt.time();
         const GameObject* bike = rt.find("BikePlayer");
         const auto* body = bike ? bike->getComponent<Rigidbody>() : nullptr;
         return rt.time() - bikeUiSince > 4 && body && body->velocity.length() > 5;
       },
       drive},
      {"completion", [](const Runtime& rt) { return shown(rt, "Complete"); }, completion},
  };

  HeadlessHooks hooks;
  hooks.draw = [&](const Runtime& rt, double) {
    for (Moment& m : moments) {
      if (m.seen || !m.come(rt)) continue;
      m.seen = true;
      SCOPED_TRACE(m.name);
      test::Image image{kWidth, kHeight, {}};
      std::string error;
      EXPECT_TRUE(view.capture(rt, kWidth, kHeight, image.rgba, &error)) << error;
      if (image.rgba.size() != static_cast<std::size_t>(kWidth) * kHeight * 4) continue;
      test::keepImage(image, m.name);
      m.check(rt, image, layoutUi(rt, kWidth, kHeight));
    }
    return true;
  };
  HeadlessOptions options;
  options.contentDir = PATROL_CONTENT_DIR;
  options.maxSeconds = 400;  // traffic level 1 ends at about 230 s
  BotUntilSeen bot(moments);
  runHeadless(game.runtime(), options, &bot, hooks);
  for (const Moment& m : moments)
    EXPECT_TRUE(m.seen) << m.name << " never came";
}

}  // namespace
}  // namespace patrol
