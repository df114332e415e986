// Scene content: reading and checking the whole content folder (once, at launch) against
// building one scene from its parsed form (on every load).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameComponents.h"
#include "GameContent.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/EngineKinds.h"
#include "platform/core/Runtime.h"

namespace patrol {
namespace {

const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "content";

ComponentRegistry& registry() {
  static ComponentRegistry r = [] {
    ComponentRegistry out;
    registerEngineComponents(out);
    registerGameComponents(out);
    return out;
  }();
  return r;
}

void BM_ReadContentFolder(benchmark::State& state) {
  for (auto _ : state) {
    ContentLibrary library(registry(), gameVocabulary());
    addGameContentRules(library);
    benchmark::DoNotOptimize(library.loadDirectory(kContent));
  }
}
BENCHMARK(BM_ReadContentFolder)->Unit(benchmark::kMillisecond);

void BM_BuildScene(benchmark::State& state, const char* name) {
  ContentLibrary library(registry(), gameVocabulary());
  library.loadDirectory(kContent);
  if (!library.hasScene(name)) {
    state.SkipWithError("scene not in the content folder");
    return;
  }
  Runtime rt;
  std::uint64_t id = 1;
  for (auto _ : state) {
    // The scene is destroyed at the end of each pass, so its teardown counts in the time.
    Scene scene(rt, name, 0, id++);
    library.instantiate(name, scene);
    benchmark::DoNotOptimize(scene.roots().size());
  }
}
BENCHMARK_CAPTURE(BM_BuildScene, MainMenu, "MainMenu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildScene, CityLevelSelect, "CityLevelSelect")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildScene, CareerGamePlay, "CareerGamePlay")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace patrol

BENCHMARK_MAIN();
