// The career controller's own part: scene start, skip and its advert pause, completion, failure,
// pause and the buttons of the level panels. The level scripts live under levels/.
#include "career/CareerGamePlay.h"

#include <array>
#include <string_view>

#include "career/LevelTable.h"
#include "frontend/CityLevelSelect.h"
#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

namespace {

bool inList(const ObjectListSlot& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

// ---- Scene start ----------------------------------------------------------------------------

void CareerGamePlay::start() {
  Runtime& rt = runtime();
  rt.setScreenNeverSleep(true);
  rt.setTimeScale(1);
  rt.setMasterVolume(1);

  // A selected index outside the duty's list names no level: nothing of a level is started,
  // while the world, the vehicle and the banner still are.
  auto startLevel = [this](ObjectListSlot& list, state::Duty duty, int index) {
    if (!inList(list, index)) return;
    list.at(index)->setActive(true);
    if (const levels::Level* level = levels::level(duty, index))
      startSequence(level->openingName, opening(chainOf(level->opening), this->*level->callPanel));
  };

  switch (state::dutyFromMode(rt.prefs().getInt(state::kMode))) {
    case state::Duty::Traffic:
      BikePlayer->setActive(true);
      CityMode->setActive(true);
      startLevel(TrafficLevels, state::Duty::Traffic, CityLevelSelect::Trafficlevel);
      break;
    case state::Duty::Forest:
      playerCar->setActive(true);
      ForestMode->setActive(true);
      startLevel(ForestLevels, state::Duty::Forest, CityLevelSelect::ForestLevel);
      break;
    case state::Duty::Village:
      VillageMode->setActive(true);
      startLevel(VillageLevels, state::Duty::Village, CityLevelSelect::VillageLevel);
      break;
    case state::Duty::None:
      break;
  }
  rt.ads().ShowTopLeftBanner();
}

// ---- Skip -----------------------------------------------------------------------------------

void CareerGamePlay::skip() {
  // Only the controller's own sequences end; the contact handler's finales and chases go on.
  stopAllSequences();
  MainCamera.component<Camera>().setEnabled(true);

  // Every level's opening and accept shots, and the forest call panels: whichever is up goes
  // (left up, a shot's camera would stand over the drive). The traffic call panels stay, so a
  // call already showing can still be answered.
  for (const levels::Level* level : levels::allLevels()) {
    for (const levels::ShotRow& row : level->opening)
      (this->*row.shot)->setActive(false);
    if (level->duty == state::Duty::Forest) (this->*level->callPanel)->setActive(false);
    for (const levels::ShotRow& row : level->accept)
      (this->*row.shot)->setActive(false);
  }
  // A transition caught half-way would otherwise stay over the whole drive: the sequence that
  // was to take it down has just been stopped.
  Transition->setActive(false);

  Dog->setActive(levels::level(state::Duty::Forest, CityLevelSelect::ForestLevel) != nullptr);

  switch (state::dutyFromMode(runtime().prefs().getInt(state::kMode))) {
    case state::Duty::Traffic:
      BikeUI->setActive(true);
      break;
    case state::Duty::Forest:
    case state::Duty::Village:
      CarUI->setActive(true);
      break;
    case state::Duty::None:
      break;
  }
  Skip->setActive(false);
  startSequence("StartSkipLoading", StartSkipLoading());
}

Sequence CareerGamePlay::StartSkipLoading() {
  AdvertizementPanel->setActive(true);
  co_await wait(3);
  runtime().ads().ShowInterstitial();
  co_await wait(0.3f);
  AdvertizementPanel->setActive(false);
}

// ---- End of a level -------------------------------------------------------------------------

Sequence CareerGamePlay::complete() {
  const int mode = runtime().prefs().getInt(state::kMode);
  int index = 0;
  switch (state::dutyFromMode(mode)) {
    case state::Duty::Traffic:
      index = CityLevelSelect::Trafficlevel;
      break;
    case state::Duty::Forest:
      index = CityLevelSelect::ForestLevel;
      break;
    case state::Duty::Village:
      index = CityLevelSelect::VillageLevel;
      break;
    case state::Duty::None:
      break;
  }
  if (auto key = state::levelKeyForMode(mode, index)) runtime().prefs().setInt(*key, 1);
  co_await wait(0);
  Complete->setActive(true);
  runtime().setTimeScale(1);
  runtime().setMasterVolume(0);
}

bool CareerGamePlay::levelCompleted() const {
  return Complete.bound() && Complete->activeInHierarchy();
}

Sequence CareerGamePlay::fail() {
  // A completed level stays completed: a failure zone reached behind the completion panel, or
  // one whose second runs out after the panel came up, fails nothing.
  if (levelCompleted()) co_return;
  co_await wait(1);
  if (levelCompleted()) co_return;
  Fail->setActive(true);
  runtime().setTimeScale(0);
}

// ---- Panel buttons --------------------------------------------------------------------------

void CareerGamePlay::restart() {
  click->play();
  runtime().loadScene(runtime().activeScene().buildIndex);
  runtime().ads().HideBottomLeftBanner();
}

void CareerGamePlay::retry() {
  click->play();
  runtime().loadScene(runtime().activeScene().buildIndex);
  runtime().setMasterVolume(1);
  runtime().ads().HideBottomLeftBanner();
}

void CareerGamePlay::home() {
  click->play();
  runtime().loadScene(state::kMainMenu);
  runtime().ads().HideBottomLeftBanner();
  runtime().ads().HideTopLeftBanner();
}

void CareerGamePlay::next() {
  click->play();
  runtime().setMasterVolume(1);

  int* index = nullptr;
  ObjectListSlot* levels = nullptr;
  switch (state::dutyFromMode(runtime().prefs().getInt(state::kMode))) {
    case state::Duty::Traffic:
      index = &CityLevelSelect::Trafficlevel;
      levels = &TrafficLevels;
      break;
    case state::Duty::Forest:
      index = &CityLevelSelect::ForestLevel;
      levels = &ForestLevels;
      break;
    case state::Duty::Village:
      index = &CityLevelSelect::VillageLevel;
      levels = &VillageLevels;
      break;
    case state::Duty::None:
      break;
  }
  if (index) {
    const long long last = static_cast<long long>(levels->size()) - 1;
    if (*index < last) {
      ++*index;
      runtime().loadScene(runtime().activeScene().buildIndex);
    } else {
      runtime().loadScene(state::kMainMenu);
      runtime().ads().HideTopLeftBanner();
    }
  }
  runtime().ads().HideBottomLeftBanner();
}

void CareerGamePlay::pause() {
  click->play();
  Pause->setActive(true);
  runtime().setTimeScale(0);
  runtime().setMasterVolume(0);
}

void CareerGamePlay::resume() {
  click->play();
  Pause->setActive(false);
  runtime().setTimeScale(1);
  runtime().setMasterVolume(1);
  runtime().ads().HideBottomLeftBanner();
  runtime().ads().HideTopLeftBanner();
}

void CareerGamePlay::steering() {
  controls->SetControlScheme(ControlScheme::kSteeringWheel);
}

void CareerGamePlay::buttons() {
  controls->SetControlScheme(ControlScheme::kButtons);
}

void CareerGamePlay::hornsound1() {
  bushorn1->play();
}

}  // namespace patrol
