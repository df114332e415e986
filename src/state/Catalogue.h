// The game's shared vocabulary: settings keys, level keys, duties, scene names and tags.
// Every other part of the game takes these names from here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace patrol::state {

// ---- Settings keys ----------------------------------------------------------------------
inline constexpr std::string_view kMode = "mode";    // chosen duty: 1 traffic, 2 forest, 3 village
inline constexpr std::string_view kSound = "sound";  // 1 menus audible, 0 silent
inline constexpr std::string_view kMusic = "music";  // 1 once sound was switched off at least once
// Loudness of the music and of everything else, 0..100 percent on top of the master volume;
// absent means 100. The mixer reads them.
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";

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

// ---- Scenes -----------------------------------------------------------------------------
inline constexpr std::string_view kStartupScene = "Splash";
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kModeSelect = "ModeSelect";
inline constexpr std::string_view kPoliceMeeting = "PoliceMeeting";
inline constexpr std::string_view kCityLevelSelect = "CityLevelSelect";
inline constexpr std::string_view kCareerGamePlay = "CareerGamePlay";

// In build order: the start-up scene first, as the application opens with it.
inline constexpr std::array<std::string_view, 6> kScenes{
    kStartupScene, kMainMenu, kModeSelect, kPoliceMeeting, kCityLevelSelect, kCareerGamePlay};

// ---- Tags -------------------------------------------------------------------------------
namespace tag {
inline constexpr std::string_view kFail = "fail";
inline constexpr std::string_view kStationBarrier1 = "StationBarrier1";
inline constexpr std::string_view kStationBarrier2 = "StationBarrier2";
inline constexpr std::string_view kCompleteTraffic1 = "CompleteTraffic1";
inline constexpr std::string_view kChaseJeep = "ChaseJeep";
inline constexpr std::string_view kCompleteTraffic3 = "CompleteTraffic3";
inline constexpr std::string_view kCompleteTraffic4 = "CompleteTraffic4";
inline constexpr std::string_view kCompleteTraffic5 = "CompleteTraffic5";
inline constexpr std::string_view kStationBarrier1F = "StationBarrier1F";
inline constexpr std::string_view kStationBarrier2F = "StationBarrier2F";
inline constexpr std::string_view kCompleteForest1 = "CompleteForest1";
inline constexpr std::string_view kCompleteForest2 = "CompleteForest2";
inline constexpr std::string_view kChaseTiger = "ChaseTiger";
inline constexpr std::string_view kCompleteForest4 = "CompleteForest4";
inline constexpr std::string_view kChaseMonkey = "ChaseMonkey";
inline constexpr std::string_view kPoliceCatchLevel2 = "PoliceCatchLevel2";
inline constexpr std::string_view kTigerCatchLevel3 = "TigerCatchLevel3";
inline constexpr std::string_view kMonkeyCatchLevel5 = "MonkeyCatchLevel5";
inline constexpr std::string_view kHornOpenPoliceBarrier = "HornOpenPoliceBarrier";
inline constexpr std::string_view kPoliceMeeting = "PoliceMeeting";
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kTraffic = "Traffic";
inline constexpr std::string_view kPolicestop = "policestop";
inline constexpr std::string_view kBus = "Bus";
inline constexpr std::string_view kUntagged = "Untagged";
}  // namespace tag

// Every tag a scene object may bear.
inline constexpr std::array<std::string_view, 25> kTags{tag::kUntagged,
                                                        tag::kFail,
                                                        tag::kStationBarrier1,
                                                        tag::kStationBarrier2,
                                                        tag::kCompleteTraffic1,
                                                        tag::kChaseJeep,
                                                        tag::kCompleteTraffic3,
                                                        tag::kCompleteTraffic4,
                                                        tag::kCompleteTraffic5,
                                                        tag::kStationBarrier1F,
                                                        tag::kStationBarrier2F,
                                                        tag::kCompleteForest1,
                                                        tag::kCompleteForest2,
                                                        tag::kChaseTiger,
                                                        tag::kCompleteForest4,
                                                        tag::kChaseMonkey,
                                                        tag::kPoliceCatchLevel2,
                                                        tag::kTigerCatchLevel3,
                                                        tag::kMonkeyCatchLevel5,
                                                        tag::kHornOpenPoliceBarrier,
                                                        tag::kPoliceMeeting,
                                                        tag::kPlayer,
                                                        tag::kTraffic,
                                                        tag::kPolicestop,
                                                        tag::kBus};

constexpr bool isKnownTag(std::string_view t) {
  for (auto k : kTags)
    if (k == t) return true;
  return false;
}

}  // namespace patrol::state
