// Tiny component kinds for the content tests: one of every field type, and a controller with
// one of every slot type and two handlers.
#pragma once

#include <string>
#include <vector>

#include "platform/content/EngineKinds.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Slots.h"

namespace patrol::test {

class TestProbe : public Component {
 public:
  PATROL_COMPONENT(TestProbe)
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  std::string clip;
  Vec3 offset;
  Color tint;
  std::vector<Vec3> points;
  std::vector<float> times;
  std::vector<std::string> lines;

  // An Inspector sees a field only through its own line here, so a field added above without one
  // stays out of whatever walks this kind.
  void inspect(Inspector& in) override {
    PATROL_FIELD(in, speed);
    PATROL_FIELD(in, count);
    PATROL_FIELD(in, flag);
    PATROL_FIELD(in, label);
    PATROL_FIELD(in, clip);
    PATROL_FIELD(in, offset);
    PATROL_FIELD(in, tint);
    PATROL_FIELD(in, points);
    PATROL_FIELD(in, times);
    PATROL_FIELD(in, lines);
  }
};

// Has no fields and no inspect override, so its type is all that sets it apart from TestProbe, the
// type that both component slots below are declared for.
class TestOther : public Component {
 public:
  PATROL_COMPONENT(TestOther)
};

class TestController : public Behaviour {
 public:
  PATROL_COMPONENT(TestController)
  ObjectSlot Panel;
  ObjectListSlot Levels;
  ComponentSlot<TestProbe> Probe;
  ComponentListSlot<TestProbe> Probes;
  // Neither presses nor chosen is passed to the Inspector; they only record handler calls. Two
  // presses and choose(3) leave presses at 2 and chosen as {3}.
  int presses = 0;
  std::vector<int> chosen;

  void press() { ++presses; }
  void choose(int n) { chosen.push_back(n); }
  void inspect(Inspector& in) override {
    PATROL_SLOT(in, Panel);
    PATROL_SLOT(in, Levels);
    PATROL_SLOT(in, Probe);
    PATROL_SLOT(in, Probes);
  }
};

inline void registerTestKinds(ComponentRegistry& registry) {
  registry.add<TestProbe>();
  registry.add<TestOther>();
  // The two handlers cover both signatures, one with no argument and one taking an int.
  registry.add<TestController>()
      .controller()
      .handler("press", &TestController::press)
      .handler("choose", &TestController::choose);
}

}  // namespace patrol::test
