// The level selection: shows the chosen duty's level buttons, unlocks the completed ones and
// remembers the picked level for the career scene.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"

namespace patrol {

class CityLevelSelect : public Behaviour {
 public:
  PATROL_COMPONENT(CityLevelSelect)

  // The selected level of each duty, 0-based. They live for the whole run of the application
  // (the career scene reads them after it loads) and are never stored.
  static int Trafficlevel;
  static int ForestLevel;
  static int VillageLevel;

  ObjectListSlot TrafficLevels;
  ObjectListSlot ForrestLevels;
  ObjectListSlot VillageLevels;
  ObjectListSlot levelnoImages;
  ComponentSlot<AudioSource> click;
  ObjectSlot TrafficLevelPanel;
  ObjectSlot ForestLevelPanel;
  ObjectSlot VillageLevelPanel;
  ObjectSlot SelectButton;
  ObjectSlot loadingpanel;

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, TrafficLevels);
    PATROL_SLOT(in, ForrestLevels);
    PATROL_SLOT(in, VillageLevels);
    PATROL_SLOT(in, levelnoImages);
    PATROL_SLOT(in, click);
    PATROL_SLOT(in, TrafficLevelPanel);
    PATROL_SLOT(in, ForestLevelPanel);
    PATROL_SLOT(in, VillageLevelPanel);
    PATROL_SLOT(in, SelectButton);
    PATROL_SLOT(in, loadingpanel);
  }

  // Button handlers.
  void levelselect(int level);
  void Slectbutton();
  void levelback();
  // Hides every level marker.
  void DisableAllLevels();

  Sequence loadingPanel();

 protected:
  void start() override;

 private:
  // Shows a duty's panel and makes the buttons of its completed levels selectable.
  void unlockDuty(int duty, ObjectSlot& panel, ObjectListSlot& buttons);
};

}  // namespace patrol
