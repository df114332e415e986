/*
 * Drives the particle system without a renderer: a small fixture loads a scene with one emitter
 * and hands its position to the particles step by step, at times the test chooses. The tests then
 * read the particle count or the instance floats to see what was born, moved or died.
 */
#include "platform/render/Particles.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/ParticleEmitter.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// One emitter on a bare object; positions are given per step as the renderer would see them.
struct Emitting {
  test::TestWorld w;
  ParticleEmitter* emitter = nullptr;
  GameObject* object = nullptr;
  Particles particles;
  explicit Emitting(const char* effect) {
    // The scene's builder holds the effect's name by reference, so the scene is loaded within the
    // constructor, while that name is still there.
    w.addScene("S", [&](Scene& s) {
      object = &s.createObject("Source");
      emitter = &object->addComponent<ParticleEmitter>();
      emitter->effect = effect;
    });
    w.load("S");
  }
  // The time is the clock's reading, not a step's length. Without present the list is empty, as
  // when the emitter has gone.
  void step(double time, glm::vec3 at = glm::vec3(0), bool present = true) {
    std::vector<EmitterView> views;
    if (present) views.push_back({object, emitter, at, {0, 0, 1}});
    particles.update(views, time, 1);
  }
  std::vector<float> seen() const {
    std::vector<float> out;
    particles.instances({0, 0, -10}, out);
    return out;
  }
};

TEST(RenderParticles, FlamesRiseOnTheGameClockAndStandStillWhilePaused) {
  Emitting e("fire");
  for (int i = 0; i <= 30; ++i)
    e.step(i / 60.0);
  ASSERT_GT(e.particles.count(), 5u);
  std::vector<float> before = e.seen();
  float highest = 0;
  // An instance takes 12 floats, the second of them its height.
  for (std::size_t i = 0; i < before.size(); i += 12)
    highest = std::max(highest, before[i + 1]);
  EXPECT_GT(highest, 0.3f);  // they rise from where they are born
  // The clock stands still: nothing moves, nothing is born.
  e.step(30 / 60.0);
  e.step(30 / 60.0);
  EXPECT_EQ(e.seen(), before);
}

TEST(RenderParticles, AGoneEmittersParticlesFadeAndItIsForgotten) {
  Emitting e("smoke");
  for (int i = 0; i <= 30; ++i)
    e.step(i / 60.0);
  ASSERT_GT(e.particles.count(), 0u);
  // Eight more seconds with no emitter in view.
  for (int i = 31; i <= 31 + 60 * 8; ++i)
    e.step(i / 60.0, {}, false);
  EXPECT_EQ(e.particles.count(), 0u);
}

TEST(RenderParticles, DustOnlyWhileMovingAndSparksWhenStoppedShort) {
  struct Case {
    const char* effect;
    float speedBefore, speedAfter;  // metres a second, before and after the 30th frame
    bool emits;
  };
  for (Case c :
       {Case{"dust", 0, 0, false}, Case{"dust", 12, 12, true}, Case{"sparks", 15, 15, false},
        Case{"sparks", 15, 0, true}, Case{"sparks", 3, 0, false}}) {
    Emitting e(c.effect);
    float z = 0;
    for (int i = 0; i <= 40; ++i) {
      // Speed reaches the particles only as a change of position: 12 metres a second is 0.2 a
      // frame.
      z += (i < 30 ? c.speedBefore : c.speedAfter) / 60.0f;
      e.step(i / 60.0, {0, 0, z});
    }
    // Counted ten frames after the change of speed, so sparks must still be alive then.
    EXPECT_EQ(e.particles.count() > 0, c.emits)
        << c.effect << " " << c.speedBefore << " -> " << c.speedAfter;
  }
}

}  // namespace
}  // namespace patrol
