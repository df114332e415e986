// The game's shared vocabulary: settings keys, level keys, duties, scene names and tags.
// Every other part of the game takes these names from here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "state/Names.h"

namespace patrol::state {

// Settings keys, scene names, tags and the goal tags come from the one list of names,
// src/state/Vocabulary.txt, through the generated state/Names.h.

// ---- Duties -----------------------------------------------------------------------------
enum class Duty { None = 0, Traffic = 1, Forest = 2, Village = 3 };

// The duty a stored "mode" names; None for any other value.
constexpr Duty dutyFromMode(int mode) {
  return mode >= 1 && mode <= 3 ? static_cast<Duty>(mode) : Duty::None;
}

struct DutyInfo {
  Duty duty;
  std::string_view levelKeyPrefix;  // "Level1" ...
  std::string_view world;           // world object of the career scene
  std::string_view vehicle;         // player vehicle activated ("" for none)
  std::string_view levelList;       // level list slot of the career controller
  std::string_view controls;        // driving controls shown when the drive starts
};

inline constexpr std::array<DutyInfo, 3> kDuties{{
    {Duty::Traffic, "Level1", "CityMode", "BikePlayer", "TrafficLevels", "BikeUI"},
    {Duty::Forest, "Level2", "ForestMode", "playerCar", "ForestLevels", "CarUI"},
    {Duty::Village, "Level3", "VillageMode", "", "VillageLevels", "CarUI"},
}};

constexpr const DutyInfo* dutyInfo(Duty duty) {
  for (const auto& d : kDuties)
    if (d.duty == duty) return &d;
  return nullptr;
}

// The level key of a duty and 0-based level index: the duty's prefix followed by the index in
// decimal without leading zeros ("Level2" + 1 = "Level21"). nullopt for no duty or a negative
// index, which name no level.
std::optional<std::string> levelKey(Duty duty, int index);
// The same, by the stored "mode" value.
std::optional<std::string> levelKeyForMode(int mode, int index);

constexpr bool isKnownTag(std::string_view t) {
  for (auto k : kTags)
    if (k == t) return true;
  return false;
}

}  // namespace patrol::state
