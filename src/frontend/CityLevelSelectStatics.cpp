/*
 * Defines the selected levels, starting each duty at its first level.
 */
#include "frontend/CityLevelSelect.h"

namespace patrol {

int CityLevelSelect::Trafficlevel = 0;
int CityLevelSelect::ForestLevel = 0;
int CityLevelSelect::VillageLevel = 0;

}  // namespace patrol
