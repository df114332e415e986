// Per-frame work of the window that is not the GPU's: laying out the UI of a busy screen and
// mixing a frame of sound for a street full of sources.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"

namespace patrol {
namespace {

// A level-selection screen: `state.range(0)` panels of 12 buttons with captions.
void BM_LayoutUi(benchmark::State& state) {
  Runtime rt;
  rt.addScene("S", [&](Scene& s) {
    for (int p = 0; p < state.range(0); ++p) {
      GameObject& panel = s.createObject("Panel" + std::to_string(p));
      panel.addComponent<UiRect>().size = {0, 0, 0};
      for (int b = 0; b < 12; ++b) {
        GameObject& button = panel.addChild("Level" + std::to_string(b));
        auto& r = button.addComponent<UiRect>();
        r.anchor = {(b % 4) / 3.0f, (b / 4) / 2.0f, 0};
        button.addComponent<Button>().label = "Level " + std::to_string(b + 1);
        button.addChild("Lock").addComponent<Label>().text = "Locked";
      }
    }
  });
  rt.loadSceneNow("S");
  for (auto _ : state)
    benchmark::DoNotOptimize(layoutUi(rt, 1920, 1080));
}
BENCHMARK(BM_LayoutUi)->Arg(1)->Arg(8);

// One 60 Hz frame of sound (735 samples) from `state.range(0)` looping sources.
void BM_MixFrame(benchmark::State& state) {
  Runtime rt;
  rt.addScene("S", [&](Scene& s) {
    for (int i = 0; i < state.range(0); ++i) {
      auto& a = s.createObject("Car" + std::to_string(i)).addComponent<AudioSource>();
      a.clip = i % 2 ? "engine" : "siren";
      a.loop = true;
      a.playOnEnable = true;
    }
  });
  rt.loadSceneNow("S");
  Mixer mixer(rt, "");
  for (auto _ : state)
    benchmark::DoNotOptimize(mixer.mix(735));
}
BENCHMARK(BM_MixFrame)->Arg(4)->Arg(32);

}  // namespace
}  // namespace patrol

BENCHMARK_MAIN();
