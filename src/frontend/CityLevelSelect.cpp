#include "frontend/CityLevelSelect.h"

#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "state/Catalogue.h"

namespace patrol {

void CityLevelSelect::start() {
  runtime().setScreenNeverSleep(true);
  // "mode" is read afresh for each duty, as the three tests are independent of one another.
  unlockDuty(1, TrafficLevelPanel, TrafficLevels);
  unlockDuty(2, ForestLevelPanel, ForrestLevels);
  unlockDuty(3, VillageLevelPanel, VillageLevels);
}

void CityLevelSelect::unlockDuty(int duty, ObjectSlot& panel, ObjectListSlot& buttons) {
  if (runtime().prefs().getInt(state::kMode) != duty) return;
  panel->setActive(true);
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    auto key = state::levelKeyForMode(duty, static_cast<int>(k));
    // Only a key reading exactly 1 unlocks; anything else leaves the button as the scene set it.
    if (key && runtime().prefs().getInt(*key) == 1)
      buttons.at(static_cast<long long>(k)).component<Button>().setInteractable(true);
  }
}

void CityLevelSelect::levelselect(int level) {
  click->play();
  DisableAllLevels();
  // A button bound to an index with no marker picks nothing: the markers stay hidden and the
  // previous pick (indices and continue control) stands.
  if (level < 0 || static_cast<std::size_t>(level) >= levelnoImages.size()) return;
  levelnoImages.at(level)->setActive(true);
  Trafficlevel = level;
  ForestLevel = level;
  VillageLevel = level;
  SelectButton->setActive(true);
}

void CityLevelSelect::DisableAllLevels() {
  for (std::size_t i = 0; i < levelnoImages.size(); ++i)
    levelnoImages.at(static_cast<long long>(i))->setActive(false);
}

void CityLevelSelect::Slectbutton() {
  SelectButton->setActive(false);
  startSequence("loadingPanel", loadingPanel());
}

void CityLevelSelect::levelback() {
  click->play();
  runtime().loadScene(state::kMainMenu);
  runtime().ads().HideTopBanner();
}

Sequence CityLevelSelect::loadingPanel() {
  loadingpanel->setActive(true);
  co_await wait(3);
  runtime().ads().ShowInterstitial();
  co_await wait(3);
  runtime().loadScene(state::kCareerGamePlay);
  runtime().ads().HideTopBanner();
}

}  // namespace patrol
