// The shipped content folder, parsed and checked once for the content tests; each test plays it
// in a fresh world, so nothing a scene leaves behind (the music object) reaches other tests.
#pragma once

#include <memory>

#include "GameComponents.h"
#include "GameContent.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineKinds.h"
#include "support/TestWorld.h"

namespace patrol::test {

struct ShippedContent {
  ComponentRegistry registry;
  ContentLibrary library{registry, gameVocabulary()};
  bool clean = false;

  static ShippedContent& get() {
    static ShippedContent content;
    return content;
  }

  // A new test world whose catalogue holds every shipped scene.
  std::unique_ptr<TestWorld> world() const {
    auto w = std::make_unique<TestWorld>();
    library.addScenesTo(w->rt);
    return w;
  }

 private:
  ShippedContent() {
    registerEngineComponents(registry);
    registerGameComponents(registry);
    addGameContentRules(library);
    clean = library.loadDirectory(PATROL_CONTENT_DIR);
  }
};

}  // namespace patrol::test
