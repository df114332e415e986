// The mode selection: career mode, the game's one mode, leads to the police station.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"

namespace patrol {

class ModeSelect : public Behaviour {
 public:
  PATROL_COMPONENT(ModeSelect)

  // Kept for the scene's sake; the game neither reads nor writes it.
  static int modeno;

  ObjectSlot loadingpanel;
  ComponentSlot<AudioSource> click;

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, loadingpanel);
    PATROL_SLOT(in, click);
  }

  // Button handlers.
  void CareerMode();
  void modeback();

  // Shows the loading panel, then loads the police station.
  Sequence Career();

 protected:
  void start() override;
};

}  // namespace patrol
