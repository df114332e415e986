/*
 * Restores normal time on entry, then leads on or back: CareerMode() starts a sequence that shows
 * the loading panel for a wait of 3, while modeback() loads the main menu at once.
 */
#include "frontend/ModeSelect.h"

#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

int ModeSelect::modeno = 0;

void ModeSelect::start() {
  runtime().setScreenNeverSleep(true);
  runtime().setTimeScale(1);
}

void ModeSelect::CareerMode() {
  click->play();
  startSequence("Career", Career());
}

Sequence ModeSelect::Career() {
  loadingpanel->setActive(true);
  co_await wait(3);
  runtime().loadScene(state::kPoliceMeeting);
}

void ModeSelect::modeback() {
  click->play();
  runtime().loadScene(state::kMainMenu);
  runtime().setMasterVolume(1);
  runtime().ads().HideTopBanner();
}

}  // namespace patrol
