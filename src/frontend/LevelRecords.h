// Best times and stars: the clock and hit count of a drive, the record written when a level is
// finished, and the level cards of the level selection that show it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"
#include "state/Catalogue.h"

namespace patrol {

class SettingsStore;

// One level's result: its drive time and the hits the vehicle took.
struct LevelResult {
  double seconds = 0;
  int hits = 0;
};

// Stars for a result: three, less one for any hit, one more for more than three hits, and one
// for a time over `parSeconds` (0: no par); never fewer than one.
int starsFor(const LevelResult& result, double parSeconds);

// The best record of a level, as stored.
struct BestRecord {
  int millis = 0;  // best drive time
  int stars = 0;   // most stars, 1..3
};

// The stored best of a duty's level; nullopt when there is none. A stored value out of range
// (a hand-edited file) is left out with one warning on standard error.
std::optional<BestRecord> readBest(const SettingsStore& store, state::Duty duty, int index);
// Keeps the better of the stored and the new: the shorter time and the more stars, each written
// the moment it improves. Returns the record as stored afterwards.
BestRecord saveBest(SettingsStore& store, state::Duty duty, int index, const LevelResult& result,
                    int stars);

// "1:23.4"
std::string formatDriveTime(double seconds);

// Counts the collisions of its vehicle with anything but the tags of the level's goals (a
// caught jeep or tiger is no hit). The count starts again with every scene load.
class HitCounter : public Behaviour {
 public:
  PATROL_COMPONENT(HitCounter)

  std::vector<std::string> ignoreTags;
  int hits() const { return hits_; }

  void inspect(Inspector& in) override { PATROL_FIELD(in, ignoreTags); }

 protected:
  void onCollisionEnter(const Collision& collision) override;

 private:
  int hits_ = 0;
};

// On an object that stays active through a career level: times the drive (game time while any
// of `drive` is shown) and, in the frame one of `panels` (the completion panels) comes up,
// writes the record of the level being played and shows it on the panel's "Record" label and
// "Stars" rating. `trafficPar`, `forestPar` and `villagePar` are the seconds a level may take
// for full stars, one for each level of the duty. After a duty's last level the panel's button
// that goes on (bound to `CareerGamePlay.next`, which then leads to the main menu) reads
// `lastNextLabel` instead, and its "Text" line `lastLine`, where given. Writes go straight to the
// settings store, untraced: they are no part of the game's own story.
class LevelRecord : public Behaviour {
 public:
  PATROL_COMPONENT(LevelRecord)

  ObjectListSlot drive;
  ObjectListSlot vehicles;
  ObjectListSlot panels;
  std::vector<float> trafficPar;
  std::vector<float> forestPar;
  std::vector<float> villagePar;
  std::string lastNextLabel;
  std::string lastLine;

  double driveSeconds() const { return seconds_; }

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, drive);
    PATROL_SLOT(in, vehicles);
    PATROL_SLOT(in, panels);
    PATROL_FIELD(in, trafficPar);
    PATROL_FIELD(in, forestPar);
    PATROL_FIELD(in, villagePar);
    PATROL_FIELD(in, lastNextLabel);
    PATROL_FIELD(in, lastLine);
  }

 protected:
  void update() override;
  void lateUpdate() override;

 private:
  void finish(GameObject& panel);

  double seconds_ = 0;
  bool done_ = false;
};

// On a level button of the level selection: shows the level's best time on its "Best" label and
// its stars on its "Stars" rating when the scene starts, and draws the card as chosen while the
// object at `marker` (the selection's marker of this level) is shown.
class LevelCard : public Behaviour {
 public:
  PATROL_COMPONENT(LevelCard)

  int duty = 1;  // 1 traffic, 2 forest, 3 village
  int index = 0;
  std::string marker;  // object path

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, duty);
    PATROL_FIELD(in, index);
    PATROL_FIELD(in, marker);
  }

 protected:
  void start() override;
  void update() override;
};

}  // namespace patrol
