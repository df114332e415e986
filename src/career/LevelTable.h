// Each scripted level as data, next to its script: its shots and how long each stays up, its
// call panel, the volumes and targets that move it on. The career controller's scene start,
// skip, the player's contact handler and the autoplay bot all read these tables, so nothing
// hand-kept has to agree with the scripts.
//
// A level file (levels/traffic/TrafficLevel1.cpp ...) defines its table and the sequences only
// it has (finales, chases, catches); what levels share (opening, accept) is read from the table.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"
#include "state/Catalogue.h"

namespace patrol {

class CareerGamePlay;

namespace levels {

// A slot of the career controller (the scene binds them), and a sequence it runs.
using Slot = ObjectSlot CareerGamePlay::*;
using Script = Sequence (CareerGamePlay::*)();
using Handler = void (CareerGamePlay::*)();

// A button handler of the controller, under the name scene files bind it by.
struct NamedHandler {
  std::string_view name;
  Handler handler;
};

// One shot of a cut-scene and how long it stays up before the transition.
struct ShotRow {
  Slot shot;
  float seconds;
};

// A volume whose entry starts a sequence (once: the volume goes with it), or a target whose
// touch starts one (every time); `name` is the sequence's name as traces and tests know it.
struct TriggerRow {
  std::string_view tag;
  std::string_view name;
  Script sequence;
};

struct Level {
  state::Duty duty;
  int index;  // 0-based, within its duty
  // The opening: `Skip` and these shots, ending on the call panel.
  std::string_view openingName;
  std::span<const ShotRow> opening;
  Slot callPanel;
  // The accept answer: the call panel goes, these shots, then the drive.
  std::string_view acceptName;
  std::span<const ShotRow> accept;
  // The finale's shots, where the finale is a plain chain of shots (empty for a chase).
  std::span<const ShotRow> finale{};
  // The volumes of the level in the order the player reaches them (a station gate, the goal).
  std::span<const TriggerRow> triggers;
  // The fleeing target the player catches, if any.
  std::span<const TriggerRow> catches{};
  // The answers to the call: accept (starts `accept`) and decline.
  NamedHandler yes;
  NamedHandler no;
};

// Scripted levels per duty, by level index. Defined by the level files.
extern const Level kTrafficLevel1, kTrafficLevel2, kTrafficLevel3, kTrafficLevel4, kTrafficLevel5;
extern const Level kForestLevel1, kForestLevel2, kForestLevel3, kForestLevel4, kForestLevel5;

// Every scripted level: the traffic levels, then the forest levels, each by index.
std::span<const Level* const> allLevels();
// The scripted level of a duty by index; nullptr when there is none (the village, an index out
// of range).
const Level* level(state::Duty duty, int index);

// Derived from the tables (made once, on first use).
// Every volume of every level, level by level.
const std::vector<TriggerRow>& triggers();
// Every catch target of every level.
const std::vector<TriggerRow>& catches();
// Their tags: what a player heads for once the route is done, and what they chase down.
const std::vector<std::string_view>& goalTags();
const std::vector<std::string_view>& catchTags();

}  // namespace levels
}  // namespace patrol
