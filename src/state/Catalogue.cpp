/*
 * Joins a duty's key prefix from kDuties and a level index into a level key.
 */
#include "state/Catalogue.h"

#include "platform/audio/Mixer.h"

namespace patrol::state {

static_assert(kMusicVolume == Mixer::kMusicVolumeKey && kEffectsVolume == Mixer::kEffectsVolumeKey,
              "the mixer reads the volume settings under the game's own names");

std::optional<std::string> levelKey(Duty duty, int index) {
  const DutyInfo* info = dutyInfo(duty);
  if (!info || index < 0) return std::nullopt;
  return std::string(info->levelKeyPrefix) + std::to_string(index);
}

// An unknown mode becomes Duty::None, which has no entry in kDuties, so the result is nullopt.
std::optional<std::string> levelKeyForMode(int mode, int index) {
  return levelKey(dutyFromMode(mode), index);
}

}  // namespace patrol::state
