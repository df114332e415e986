// Small scene pieces for the physics, vehicle and path tests: a road, a police car, boxes and a
// behaviour that writes down every contact it is told about.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "vehicles/PoliceBike.h"
#include "vehicles/PoliceCar.h"

namespace patrol::test {

// Writes "enter X", "exit X", "hit X" for each notification, X the other object's name.
class ContactLog : public Behaviour {
 public:
  PATROL_COMPONENT(ContactLog)
  std::vector<std::string> events;
  std::function<void(ContactLog&, const std::string&)> onEvent;

  std::size_t count(const std::string& event) const {
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
  }

 protected:
  void onTriggerEnter(Collider& other) override { note("enter " + other.gameObject().name()); }
  void onTriggerExit(Collider& other) override { note("exit " + other.gameObject().name()); }
  void onCollisionEnter(const Collision& c) override { note("hit " + c.gameObject().name()); }

 private:
  void note(const std::string& e) {
    events.push_back(e);
    if (onEvent) onEvent(*this, e);
  }
};

// A test world with physics: the runtime steps it at 0.02 s of game time.
struct PhysicsTestWorld {
  TestWorld w;
  PhysicsWorld physics{w.rt};
};

// A flat road 400 m long whose surface is y = 0.
inline GameObject& makeRoad(Scene& s) {
  GameObject& road = s.createObject("Road");
  road.transform().localPosition = {0, -0.5f, 100};
  auto& box = road.addComponent<BoxCollider>();
  box.size = {200, 1, 400};
  box.isStatic = true;
  return road;
}

inline BoxCollider& makeBox(Scene& s, const std::string& name, Vec3 at, Vec3 size,
                            bool trigger = false) {
  GameObject& o = s.createObject(name);
  o.transform().localPosition = at;
  auto& box = o.addComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return box;
}

inline Rigidbody& addBody(GameObject& o, float mass) {
  auto& rb = o.addComponent<Rigidbody>();
  rb.mass = mass;
  return rb;
}

// A police car standing on the road at `at`, facing +z, with a ContactLog.
inline PoliceCar& makeCar(Scene& s, Vec3 at = {0, 0.55f, 0}, const std::string& name = "Players") {
  GameObject& o = s.createObject(name);
  o.setTag("Player");
  o.transform().localPosition = at;
  addBody(o, 1200);
  auto& chassis = o.addComponent<BoxCollider>();
  chassis.size = {1.8f, 1.0f, 4.2f};
  chassis.center = {0, 0.6f, 0};
  o.addComponent<ContactLog>();
  return o.addComponent<PoliceCar>();
}

inline PoliceBike& makeBike(Scene& s, Vec3 at = {0, 0.55f, 0}) {
  GameObject& o = s.createObject("BikePlayer");
  o.setTag("Player");
  o.transform().localPosition = at;
  addBody(o, 250);
  auto& chassis = o.addComponent<BoxCollider>();
  chassis.size = {0.5f, 0.9f, 2.0f};
  chassis.center = {0, 0.6f, 0};
  o.addComponent<ContactLog>();
  return o.addComponent<PoliceBike>();
}

inline ContactLog& logOf(GameObject& o) {
  return *o.getComponent<ContactLog>();
}

}  // namespace patrol::test
