/*
 * Adds the frontend's component kinds to the registry. Kinds that buttons act on are marked as
 * controllers and get a table from handler name to member function. A button's binding holds its
 * handler as text, so changing a string here cuts off the buttons bound to it, while renaming only
 * the member function does not.
 */
#include "frontend/Registration.h"

#include "frontend/AdsController.h"
#include "frontend/CityLevelSelect.h"
#include "frontend/LevelRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ModeSelect.h"
#include "frontend/MusicPlayer.h"
#include "frontend/SettingsScreen.h"
#include "frontend/Splace.h"

namespace patrol {

void registerFrontendComponents(ComponentRegistry& registry) {
  registry.add<Splace>().controller();
  registry.add<MainMenu>()
      .controller()
      .handler("StartButton", &MainMenu::StartButton)
      .handler("setting", &MainMenu::setting)
      .handler("settingback", &MainMenu::settingback)
      .handler("exit", &MainMenu::exit)
      .handler("exitno", &MainMenu::exitno)
      .handler("exityes", &MainMenu::exityes)
      .handler("Soundoff", &MainMenu::Soundoff)
      .handler("Soundon", &MainMenu::Soundon)
      .handler("steering", &MainMenu::steering)
      .handler("buttons", &MainMenu::buttons)
      .handler("garrage", &MainMenu::garrage)
      .handler("PrivacyPolicy", &MainMenu::PrivacyPolicy)
      .handler("MoreGames", &MainMenu::MoreGames)
      .handler("RateUs", &MainMenu::RateUs);
  registry.add<MusicPlayer>();
  // Five of these take an int: music and effects a signed number of steps, graphics a level,
  // textSize a percentage and remap an action's index.
  registry.add<SettingsScreen>()
      .controller()
      .handler("open", &SettingsScreen::open)
      .handler("save", &SettingsScreen::save)
      .handler("cancel", &SettingsScreen::cancel)
      .handler("music", &SettingsScreen::music)
      .handler("effects", &SettingsScreen::effects)
      .handler("graphics", &SettingsScreen::graphics)
      .handler("textSize", &SettingsScreen::textSize)
      .handler("keys", &SettingsScreen::keys)
      .handler("keysBack", &SettingsScreen::keysBack)
      .handler("remap", &SettingsScreen::remap);
  // No handlers for these three: they work from their own start, update and collision callbacks.
  registry.add<HitCounter>();
  registry.add<LevelRecord>();
  registry.add<LevelCard>();
  registry.add<AdsController>();
  registry.add<ModeSelect>()
      .controller()
      .handler("CareerMode", &ModeSelect::CareerMode)
      .handler("modeback", &ModeSelect::modeback);
  // DisableAllLevels is a handler of its own and also a step inside levelselect.
  registry.add<CityLevelSelect>()
      .controller()
      .handler("levelselect", &CityLevelSelect::levelselect)
      .handler("Slectbutton", &CityLevelSelect::Slectbutton)
      .handler("levelback", &CityLevelSelect::levelback)
      .handler("DisableAllLevels", &CityLevelSelect::DisableAllLevels);
}

}  // namespace patrol
