// The career controller's own part: scene start, skip and its advert pause, completion, failure,
// pause and the buttons of the level panels. The level scripts live under levels/.
#include "career/CareerGamePlay.h"

#include <array>
#include <string_view>

#include "frontend/CityLevelSelect.h"
#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

namespace {

using Opening = Sequence (CareerGamePlay::*)();

struct NamedOpening {
  std::string_view name;
  Opening sequence;
};

bool inList(const ObjectListSlot& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// Level index in range of the scripted levels (five per scripted duty).
constexpr int kScriptedLevels = 5;

}  // namespace

// ---- Scene start ----------------------------------------------------------------------------

void CareerGamePlay::start() {
  Runtime& rt = runtime();
  rt.setScreenNeverSleep(true);
  rt.setTimeScale(1);
  rt.setMasterVolume(1);

  // One opening per scripted level, by level index.
  static constexpr std::array<NamedOpening, kScriptedLevels> kTrafficOpenings{{
      {"cutscenelevel1", &CareerGamePlay::cutscenelevel1},
      {"cutscenelevel2", &CareerGamePlay::cutscenelevel2},
      {"cutscenelevel3", &CareerGamePlay::cutscenelevel3},
      {"cutscenelevel4", &CareerGamePlay::cutscenelevel4},
      {"cutscenelevel5", &CareerGamePlay::cutscenelevel5},
  }};
  static constexpr std::array<NamedOpening, kScriptedLevels> kForestOpenings{{
      {"cutscenelevel1F", &CareerGamePlay::cutscenelevel1F},
      {"cutscenelevel2F", &CareerGamePlay::cutscenelevel2F},
      {"cutscenelevel3F", &CareerGamePlay::cutscenelevel3F},
      {"cutscenelevel4F", &CareerGamePlay::cutscenelevel4F},
      {"cutscenelevel5F", &CareerGamePlay::cutscenelevel5F},
  }};

  // A selected index outside the duty's list names no level: nothing of a level is started,
  // while the world, the vehicle and the banner still are.
  auto startLevel = [this](ObjectListSlot& levels, int index,
                           const std::array<NamedOpening, kScriptedLevels>* openings) {
    if (!inList(levels, index)) return;
    levels.at(index)->setActive(true);
    if (openings && index < kScriptedLevels) {
      const NamedOpening& opening = (*openings)[static_cast<std::size_t>(index)];
      startSequence(opening.name, (this->*opening.sequence)());
    }
  };

  switch (state::dutyFromMode(rt.prefs().getInt(state::kMode))) {
    case state::Duty::Traffic:
      BikePlayer->setActive(true);
      CityMode->setActive(true);
      startLevel(TrafficLevels, CityLevelSelect::Trafficlevel, &kTrafficOpenings);
      break;
    case state::Duty::Forest:
      playerCar->setActive(true);
      ForestMode->setActive(true);
      startLevel(ForestLevels, CityLevelSelect::ForestLevel, &kForestOpenings);
      break;
    case state::Duty::Village:
      VillageMode->setActive(true);
      startLevel(VillageLevels, CityLevelSelect::VillageLevel, nullptr);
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

  // Opening and accept shots of both duties and the forest call panels. The traffic call
  // panels stay, so a call already showing can still be answered.
  for (ObjectSlot* shot : {
           &Scene11Level1,     &Scene111Level1,      &Scene1111Level1, &Scene11111Level1,
           &Scene111111Level1, &Scene1Level2,        &Scene2Level2,    &Scene3Level2,
           &Scene4Level2,      &Scene1Level3,        &Scene2Level3,    &Scene3Level3,
           &Scene4Level3,      &Scene1Level4,        &Scene2Level4,    &Scene3Level4,
           &Scene4Level4,      &Scene5Level4,        &Scene2Level4D,   &Scene1Level5,
           &Scene2Level5,      &Scene111111Level1D5, &Scene011Level1F, &Scene1Level1F,
           &Scene2Level1F,     &Scene3Level1F,       &PoliceCalling1F, &Scene4Level2D1,
           &Scene1Level2F,     &Scene2Level2F,       &PoliceCalling2F, &Scene4Level2D2F,
           &Scene44Level12F,   &Scene1Level3F,       &Scene2Level3F,   &PoliceCalling3F,
           &Scene4Level2D3F,   &Scene44Level13F,     &Scene1Level4F,   &Scene2Level4F,
           &Scene3Level4F,     &Scene4Level4F,       &PoliceCalling4F, &Scene4Level2D4F,
           &Scene44Level14F,   &Scene1Level5F,       &Scene2Level5F,   &PoliceCalling5F,
           &Scene4Level2D5F,   &Scene44Level15F,
       })
    (*shot)->setActive(false);
  // Three more shots can be up while the skip button shows (traffic level 4's third opening
  // shot and its accept shot, forest level 1's second accept shot); left up, their cameras
  // would stand over the drive.
  for (ObjectSlot* shot : {&Scene5Level3D, &Scene111111Level1D, &Scene44Level1F})
    (*shot)->setActive(false);
  // A transition caught half-way would otherwise stay over the whole drive: the sequence that
  // was to take it down has just been stopped.
  Transition->setActive(false);

  const int forestLevel = CityLevelSelect::ForestLevel;
  Dog->setActive(forestLevel >= 0 && forestLevel < kScriptedLevels);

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
