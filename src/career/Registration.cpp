#include "career/Registration.h"

#include "career/CareerGamePlay.h"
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
  registerTrafficHandlers(career);
  registerForestHandlers(career);
  registry.add<PlayerGamePlay>();
}

}  // namespace patrol
