// The main menu: career start, settings (sound, driving controls), exit confirmation, a direct
// jump to the police station and the three web links.
#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"
#include "platform/vehicle/ControlScheme.h"

namespace patrol {

class MainMenu : public Behaviour {
 public:
  PATROL_COMPONENT(MainMenu)

  ObjectSlot Play;
  ObjectSlot Setting;
  ObjectSlot Exit;
  ObjectSlot loadingpanel;
  ObjectSlot soundon;
  ObjectSlot soundoff;
  ComponentSlot<AudioSource> click;
  ComponentSlot<ControlScheme> control;

  // The link addresses; a scene may set its own. The store address ends in "?id=" so the
  // application identifier can follow it directly.
  std::string PrivacyPolicyAddress = "https://sites.google.com/view/patrolshift/privacy-policy";
  std::string MoreGamesAddress = "https://play.google.com/store/apps/developer?id=Patrol+Shift";
  std::string StorePageAddress = "https://play.google.com/store/apps/details?id=";

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, Play);
    PATROL_SLOT(in, Setting);
    PATROL_SLOT(in, Exit);
    PATROL_SLOT(in, loadingpanel);
    PATROL_SLOT(in, soundon);
    PATROL_SLOT(in, soundoff);
    PATROL_SLOT(in, click);
    PATROL_SLOT(in, control);
    PATROL_FIELD(in, PrivacyPolicyAddress);
    PATROL_FIELD(in, MoreGamesAddress);
    PATROL_FIELD(in, StorePageAddress);
  }

  // Button handlers.
  void StartButton();
  void setting();
  void settingback();
  void exit();
  void exitno();
  void exityes();
  void Soundoff();
  void Soundon();
  void steering();
  void buttons();
  void garrage();
  void PrivacyPolicy();
  void MoreGames();
  void RateUs();

  // Shows the loading panel, then loads the mode selection.
  Sequence play();

 protected:
  void start() override;
};

}  // namespace patrol
