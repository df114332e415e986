/*
 * Adds the career controller and the player's contact handler to the component registry and ties
 * handler names to member functions. The controller gets its fixed buttons first, then a yes and a
 * no handler for each level in the level table, and its entry is then handed to the traffic and
 * forest registration functions.
 */
#include "career/Registration.h"

#include <string>

#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"
#include "career/PlayerGamePlay.h"

namespace patrol {

void registerCareerComponents(ComponentRegistry& registry) {
  auto career = registry.add<CareerGamePlay>();
  career.controller()
      .handler("skip", &CareerGamePlay::skip)
      .handler("restart", &CareerGamePlay::restart)
      .handler("retry", &CareerGamePlay::retry)
      .handler("home", &CareerGamePlay::home)
      .handler("next", &CareerGamePlay::next)
      .handler("pause", &CareerGamePlay::pause)
      .handler("resume", &CareerGamePlay::resume)
      .handler("steering", &CareerGamePlay::steering)
      .handler("buttons", &CareerGamePlay::buttons)
      .handler("hornsound1", &CareerGamePlay::hornsound1);
  // Each level's answers to its call, under the names its table gives them.
  for (const levels::Level* level : levels::allLevels())
    career.handler(std::string(level->yes.name), level->yes.handler)
        .handler(std::string(level->no.name), level->no.handler);
  registerTrafficHandlers(career);
  registerForestHandlers(career);
  registry.add<PlayerGamePlay>();
}

}  // namespace patrol
