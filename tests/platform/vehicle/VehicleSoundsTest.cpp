/*
 * Drives a car along a road while mixing its sound frame by frame, then checks what is heard
 * against what the car is doing. The fixture puts the engine, tyre and impact sounds on children
 * of the car, and drive() moves the world and the mixer on together, so a level or start count is
 * read only after a drive() call. Tests set the car's input, drive, then read either a component's
 * state or the pitch that toneHz() finds in the returned samples. The pitch curve itself is
 * checked at the end without a world.
 */
#include "platform/vehicle/VehicleSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/PhysicsKit.h"

namespace patrol {
namespace {

// The pitch of a pure tone from its zero crossings (left channel of a stereo mix).
double toneHz(const std::vector<float>& s) {
  int n = 0;
  for (std::size_t i = 2; i < s.size(); i += 2)
    if ((s[i - 2] < 0) != (s[i] < 0)) ++n;
  // A tone crosses zero twice a cycle, so half the crossings over the seconds gives hertz. For the
  // quarter second drive() returns, 100 crossings make 100 / 2 / 0.25 = 200 Hz, and one crossing
  // more or less shifts the result by 2 Hz.
  return n / 2.0 / (static_cast<double>(s.size() / 2) / Mixer::kRate);
}

struct VehicleSounds : ::testing::Test {
  test::PhysicsTestWorld pw;
  test::TestWorld& w = pw.w;
  PoliceCar* car = nullptr;
  EngineSound* engine = nullptr;
  SkidSound* skid = nullptr;
  ImpactSound* knock = nullptr;
  // Built on the runtime inside `pw`, so it is declared after it: members are destroyed in reverse
  // order and the mixer goes first.
  std::unique_ptr<Mixer> mixer;

  void SetUp() override {
    w.addScene("Forest", [this](Scene& s) {
      test::makeRoad(s);
      test::makeBox(s, "Wall", {0, 1.5f, 120}, {60, 3, 1}).isStatic = true;
      car = &test::makeCar(s);
      engine = &car->gameObject().addChild("Engine").addComponent<EngineSound>();
      engine->clip = "tone:200";  // a pure tone, so the pitch can be read off the sound
      skid = &car->gameObject().addChild("Tyres").addComponent<SkidSound>();
      knock = &car->gameObject().addChild("Knock").addComponent<ImpactSound>();
    });
    w.load("Forest");
    mixer = std::make_unique<Mixer>(w.rt, "");
    drive(0.5);
  }

  // Runs `seconds` of frames with the sound of each mixed after it, as the window does; returns
  // the engine's sound over the last quarter second.
  std::vector<float> drive(double seconds) {
    std::vector<float> last;
    // Rounded, not truncated, so a product that lands just under a whole number does not lose a
    // frame.
    const auto frames = static_cast<int>(std::lround(seconds * w.fps));
    for (int i = 0; i < frames; ++i) {
      w.frames(1);
      // The slice is fixed at a sixtieth of a second, so sound and game time keep step only while
      // w.fps is 60.
      std::vector<float> m = mixer->mix(Mixer::kRate / 60);
      // Fifteen slices of 1/60 s are the quarter second; a shorter drive returns all it mixed.
      if (i >= frames - 15) last.insert(last.end(), m.begin(), m.end());
    }
    return last;
  }
};

TEST_F(VehicleSounds, TheEnginesPitchRisesUnderAHeldThrottleAndFallsBackWhenLetGo) {
  // toneHz() counts the crossings of the whole mix, so the other sounds must be silent for it to
  // read the engine alone.
  skid->volume = knock->volume = 0;
  const double idle = toneHz(drive(0.5));
  EXPECT_NEAR(idle, 200, 10);
  car->input.throttle = 1;
  const double early = toneHz(drive(0.4));
  const double later = toneHz(drive(2.0));
  EXPECT_GT(early, idle * 1.1);
  EXPECT_GT(later, idle * 1.5);
  EXPECT_GT(car->forwardSpeed(), 10);
  car->input = {};
  // The handbrake holds the car at rest, where a held foot brake would go on into reverse and rev
  // the engine again.
  car->input.handbrake = true;
  drive(6);
  EXPECT_LT(std::fabs(car->forwardSpeed()), 0.5f);
  EXPECT_NEAR(toneHz(drive(0.5)), idle, 10);
}

TEST_F(VehicleSounds, TyresScreechOnlyUnderHardBrakingAtSpeed) {
  car->input.throttle = 1;
  drive(2.5);
  EXPECT_EQ(skid->level, 0);  // accelerating
  car->input = {};
  car->input.brake = 0.3f;
  drive(0.3);
  EXPECT_LT(skid->level, 0.01f);  // slowing gently
  car->input.brake = 1;
  drive(0.3);
  EXPECT_GT(skid->level, 0.3f);
  drive(3);
  EXPECT_LT(skid->level, 0.01f);  // stopped
}

TEST_F(VehicleSounds, HittingAWallKnocksButBrakingDoesNot) {
  car->input.throttle = 1;
  drive(2);
  car->input = {};
  car->input.brake = 1;
  drive(3);
  EXPECT_EQ(knock->starts(), 0u);
  car->input = {};
  car->input.throttle = 1;
  // Steps a frame at a time and ends on the frame of the first knock, so the level below is read
  // at the hit. The limit of 1200 frames keeps a car that never arrives from looping for ever.
  for (int i = 0; i < 20 * 60 && knock->starts() == 0; ++i)
    drive(1.0 / 60);
  // The near face of the wall is at z = 119.5, so a knock before 110 would have come from
  // something else.
  EXPECT_GT(car->transform().position().z, 110);
  EXPECT_EQ(knock->starts(), 1u);
  EXPECT_GT(knock->level, 0.25f);
}

// What the car counts as a checkpoint in these tests.
class Gate : public Component {
 public:
  PATROL_COMPONENT(Gate)
};

TEST_F(VehicleSounds, PassingACheckpointChimesOnceForEachOne) {
  auto& chime = car->gameObject().addChild("Chime").addComponent<ChimeSound>();
  // Names the component that marks a checkpoint; the hydrant has none, so entering it must not
  // chime.
  car->resetKind = "Gate";
  auto& gate = test::makeBox(w.scene(), "CP1", {0, 1, 10}, {8, 3, 1}, true);
  gate.gameObject().addComponent<Gate>();
  auto& plain = test::makeBox(w.scene(), "Hydrant", {0, 1, 40}, {8, 3, 1}, true);
  drive(0.1);
  EXPECT_EQ(chime.starts(), 0u);
  w.rt.sendTriggerEnter(car->gameObject(), gate);
  drive(0.1);
  EXPECT_EQ(chime.starts(), 1u);
  EXPECT_TRUE(chime.isPlaying());
  w.rt.sendTriggerEnter(car->gameObject(), plain);  // a volume, not a checkpoint
  drive(0.1);
  EXPECT_EQ(chime.starts(), 1u);
  // The same gate again: each entry counts, not each different gate.
  w.rt.sendTriggerEnter(car->gameObject(), gate);
  drive(0.1);
  EXPECT_EQ(chime.starts(), 2u);
}

TEST_F(VehicleSounds, TheChaseSirenWailsWhileTheChasedOneRunsAndFadesWhenItStops) {
  auto& wail = car->gameObject().addChild("ChaseWail").addComponent<ChaseSiren>();
  GameObject& jeep = w.scene().createObject("Jeep");
  auto& flee = jeep.addComponent<PathFollower>();
  // The jeep is there but not yet moving along its path, which must keep the siren quiet.
  flee.setEnabledQuiet(false);
  wail.chased.resize(1);
  wail.chased.items()[0].bind(&jeep);
  drive(1);
  EXPECT_LT(wail.level, 0.01f);  // waiting for the chase
  flee.setEnabledQuiet(true);
  drive(2);
  EXPECT_GT(wail.level, 0.9f);
  jeep.setActiveQuiet(false);  // caught: the level takes the jeep away
  drive(2);
  EXPECT_LT(wail.level, 0.1f);
}

TEST(EnginePitch, EachKindRevsFromIdleTowardsItsTopAndRisesWithThrottle) {
  for (const char* kind : {"bike", "car", "bus", "jeep"}) {
    EngineModel m = engineModel(kind);
    // Pitch is a multiple of the idle sound, so at rest without throttle it is exactly 1.
    EXPECT_FLOAT_EQ(enginePitch(m, 0, 0), 1) << kind;
    EXPECT_GT(enginePitch(m, 0, 1), 1) << kind;
    // Twice the top speed must not push the pitch past the cap.
    EXPECT_LE(enginePitch(m, m.topSpeed * 2, 1), m.topRev) << kind;
    EXPECT_GT(enginePitch(m, m.topSpeed, 1), enginePitch(m, m.topSpeed * 0.1f, 1)) << kind;
  }
  EXPECT_GT(engineModel("bike").topRev, engineModel("bus").topRev);
}

}  // namespace
}  // namespace patrol
