// Any bytes as a headless script, run against a small scene: a button, the player's car and a
// trigger zone. Frames asked for are counted (a negative count is a fault) and a few are run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/app/Script.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

namespace {

// Feeds arbitrary text to the script parser and, if it parses, plays the commands against a small
// fixed scene. The scene has buttons bound with and without an argument, a tagged player body and
// a tagged trigger, so commands have something to act on. ScriptPlayer reaches the Runtime's
// frames and scene loading through the two callbacks given to it.
void buildScene(patrol::Scene& s) {
  auto& go = s.createObject("Go");
  go.addComponent<patrol::UiRect>();
  go.addComponent<patrol::Button>().bindings.push_back({"Menu.go", std::nullopt, [] {}});
  auto& pick = s.createObject("Pick");
  pick.addComponent<patrol::UiRect>().offset = {0, 200, 0};
  pick.addComponent<patrol::Button>().bindings.push_back({"Menu.pick", 1, [] {}});
  auto& car = s.createObject("Car");
  car.setTag("Player");
  car.addComponent<patrol::Rigidbody>();
  car.addComponent<patrol::BoxCollider>();
  auto& zone = s.createObject("Zone");
  zone.setTag("Finish");
  zone.addComponent<patrol::BoxCollider>().isTrigger = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  patrol::ScriptParse parsed = patrol::parseScript(text, "fuzz.script");
  // A script that does not parse is an ordinary result, so the input ends here.
  if (!parsed.error.empty()) return 0;
  patrol::Runtime runtime;
  runtime.addScene("Start", buildScene);
  bool started = false;
  patrol::ScriptPlayer player(runtime, 60,
                              {[&](long long frames) {
                                 // The trap aborts the process, which the fuzzer records as a
                                 // crash.
                                 if (frames < 0) __builtin_trap();
                                 // A request for 1,000,000 frames runs 3, so a large number in the
                                 // input cannot stall the fuzzer.
                                 for (long long i = 0; i < std::min(frames, 3LL); ++i)
                                   runtime.frame(1.0 / 60);
                               },
                               [&] {
                                 // Later calls do nothing, so the scene is loaded at most once per
                                 // input.
                                 if (!started) runtime.loadSceneNow("Start");
                                 started = true;
                               }});
  player.run(parsed.commands, "fuzz.script");
  return 0;
}
