#include "frontend/MainMenu.h"

#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

void MainMenu::start() {
  Runtime& rt = runtime();
  rt.setScreenNeverSleep(true);
  rt.setTimeScale(1);
  // Until the player has switched the sound off once, the menu is audible by default.
  if (rt.prefs().getInt(state::kMusic) == 0) rt.prefs().setInt(state::kSound, 1);
  if (rt.prefs().getInt(state::kSound) == 1) {
    soundon->setActive(false);
    soundoff->setActive(true);
    rt.setMasterVolume(1);
  } else if (rt.prefs().getInt(state::kSound) == 0) {
    soundoff->setActive(false);
    soundon->setActive(true);
    rt.setMasterVolume(0);
  }
  // Any other stored value leaves the toggles and the volume as the previous scene left them.
  rt.ads().ShowAdaptiveTopBanner();
}

void MainMenu::StartButton() {
  click->play();
  startSequence("play", play());
}

Sequence MainMenu::play() {
  loadingpanel->setActive(true);
  co_await wait(3);
  runtime().loadScene(state::kModeSelect);
}

void MainMenu::setting() {
  click->play();
  Play->setActive(false);
  Setting->setActive(true);
  runtime().ads().ShowBottomLeftRectangle();
  runtime().ads().HideTopBanner();
}

void MainMenu::settingback() {
  click->play();
  Play->setActive(true);
  Setting->setActive(false);
  runtime().ads().HideBottomLeftBanner();
  runtime().ads().ShowAdaptiveTopBanner();
}

void MainMenu::exit() {
  click->play();
  Play->setActive(false);
  Exit->setActive(true);
  runtime().ads().HideTopBanner();
  runtime().ads().ShowBottomLeftRectangle();
}

void MainMenu::exitno() {
  click->play();
  Play->setActive(true);
  Exit->setActive(false);
  runtime().ads().HideBottomLeftBanner();
  runtime().ads().ShowAdaptiveTopBanner();
}

void MainMenu::exityes() {
  click->play();
  runtime().app().quit();
}

// The toggles are swapped only at the next start of the menu (or by the scene's own bindings).
void MainMenu::Soundoff() {
  runtime().prefs().setInt(state::kMusic, 1);
  runtime().prefs().setInt(state::kSound, 0);
  runtime().setMasterVolume(0);
}

void MainMenu::Soundon() {
  runtime().prefs().setInt(state::kSound, 1);
  runtime().setMasterVolume(1);
}

void MainMenu::steering() {
  control->SetControlScheme(ControlScheme::kSteeringWheel);
}

void MainMenu::buttons() {
  control->SetControlScheme(ControlScheme::kButtons);
}

void MainMenu::garrage() {
  click->play();
  runtime().loadScene(state::kPoliceMeeting);
}

// The application layer opens only http and https addresses, never through a shell.
void MainMenu::PrivacyPolicy() {
  runtime().app().openUrl(PrivacyPolicyAddress);
}

void MainMenu::MoreGames() {
  runtime().app().openUrl(MoreGamesAddress);
}

void MainMenu::RateUs() {
  runtime().app().openUrl(StorePageAddress + runtime().app().applicationId());
}

}  // namespace patrol
