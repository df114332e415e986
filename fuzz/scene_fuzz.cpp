// Any bytes as a scene file of the game's content folder (its includes resolve there), checked
// with every component kind and rule of the game, then built as a load would build it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "GameComponents.h"
#include "GameContent.h"
#include "platform/content/EngineKinds.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace {

const patrol::ComponentRegistry& registry() {
  static const patrol::ComponentRegistry r = [] {
    patrol::ComponentRegistry out;
    patrol::registerEngineComponents(out);
    patrol::registerGameComponents(out);
    return out;
  }();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  patrol::ContentLibrary library(registry(), patrol::gameVocabulary());
  patrol::addGameContentRules(library);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  library.loadSceneText("scenes/Fuzz.yaml", text, PATROL_CONTENT_DIR);
  patrol::Runtime runtime;
  std::uint64_t load = 0;
  for (const std::string& name : library.sceneNames()) {
    patrol::Scene scene(runtime, name, 0, ++load);
    library.instantiate(name, scene);
  }
  return 0;
}
