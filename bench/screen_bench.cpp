// Per-frame work of the window that is not the GPU's: laying out the UI of a busy screen and
// mixing a frame of sound for a street full of sources.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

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

// One 60 Hz frame of sound (735 stereo frames) from `state.range(0)` looping sources.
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
BENCHMARK(BM_MixFrame)->Arg(4)->Arg(32)->Arg(64);

// The same with the worst case of every source: in the world round a moving listener, each
// moving (distance, side and Doppler change every frame) and pitched (engines revving).
void BM_MixFrameInTheWorld(benchmark::State& state) {
  Runtime rt;
  std::vector<AudioSource*> sources;
  rt.addScene("S", [&](Scene& s) {
    for (int i = 0; i < state.range(0); ++i) {
      auto& a = s.createObject("Car" + std::to_string(i)).addComponent<AudioSource>();
      a.clip = i % 4 == 0 ? "siren:wail" : "engine:car";
      a.loop = true;
      a.playOnEnable = true;
      a.spatial = true;
      a.transform().localPosition = {static_cast<float>(i % 8) * 10, 0,
                                     static_cast<float>(i / 8) * 10};
      sources.push_back(&a);
    }
  });
  rt.loadSceneNow("S");
  Mixer mixer(rt, "");
  float t = 0;
  mixer.setListener([&](Listener& l) {
    l.position = {30 + 20 * std::sin(t), 0, 20};
    return true;
  });
  for (auto _ : state) {
    t += 0.2f;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      sources[i]->transform().localPosition.z = static_cast<float>(i / 8) * 10 + 5 * std::sin(t);
      sources[i]->pitch = 1 + 0.5f * std::sin(t + static_cast<float>(i));
    }
    benchmark::DoNotOptimize(mixer.mix(735));
  }
}
BENCHMARK(BM_MixFrameInTheWorld)->Arg(64);

}  // namespace
}  // namespace patrol

BENCHMARK_MAIN();
