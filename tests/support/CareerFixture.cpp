/*
 * Builds a career scene in code and plays the part of the physics engine for it. The constructor
 * only registers the scenes; load() writes the mode and level indices, and loading then runs
 * build(), which makes the objects, binds the controller's slots and calls the test's own hook.
 * After that, enter() and collide() send contacts to whichever vehicle the stored mode selects.
 * Options must be set before load(), since build() reads them at that point.
 */
#include "support/CareerFixture.h"

#include <stdexcept>

#include "frontend/CityLevelSelect.h"
#include "platform/core/Camera.h"
#include "platform/paths/Animation.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Rigidbody.h"
#include "props/Rotatewheels.h"
#include "state/Catalogue.h"

namespace patrol::test {

namespace {

GameObject& child(GameObject& parent, const std::string& name, bool active) {
  GameObject& made = parent.addChild(name);
  made.setActiveQuiet(active);
  return made;
}

// Called on both construction and destruction, so a level chosen by one test does not carry over
// into the next.
void resetLevelIndices() {
  CityLevelSelect::Trafficlevel = 0;
  CityLevelSelect::ForestLevel = 0;
  CityLevelSelect::VillageLevel = 0;
}

}  // namespace

CareerWorld::CareerWorld() {
  resetLevelIndices();
  w.addScene(std::string(state::kMainMenu), [](Scene& s) { s.createObject("MainMenuRoot"); });
  // The builder captures this and runs at load time, so options changed after construction still
  // count, and each reload of the scene builds it afresh.
  w.addScene(std::string(state::kCareerGamePlay), [this](Scene& s) { build(s); });
}

CareerWorld::~CareerWorld() {
  resetLevelIndices();
}

void CareerWorld::build(Scene& scene) {
  GameObject& root = scene.createObject(kController);
  auto& career = root.addComponent<CareerGamePlay>();

  // The objects whose components the controller and the level scripts reach for, made before
  // the binder so it finds them by name. Vehicles start inactive: scene start picks one.
  for (const char* name : {"BikePlayer", "playerCar"}) {
    GameObject& vehicle = child(root, name, false);
    vehicle.setTag(std::string(state::tag::kPlayer));
    vehicle.addComponent<Rigidbody>();
    vehicle.addComponent<Collider>();
    vehicle.addComponent<PlayerGamePlay>().manager.bind(&career);
  }
  child(root, "MainCamera", true).addComponent<Camera>();
  for (const char* name : {"barrieranimatorstation1", "barrieranimatorstation2",
                           "barrieranimatorstation1F", "barrieranimatorstation2F"})
    child(root, name, true).addComponent<Animation>().setEnabledQuiet(false);
  {
    GameObject& jeep = child(root, "jeepchase", false);
    jeep.addComponent<PathFollower>().setEnabledQuiet(false);
    auto& wheels = jeep.addComponent<Rotatewheels>();
    wheels.setEnabledQuiet(false);
    // child() adds a new object on every call, so the four slots get four separate wheels although
    // these share one name.
    for (ObjectSlot* wheel : {&wheels.FL, &wheels.BL, &wheels.FR, &wheels.BR})
      wheel->bind(&child(jeep, "jeepchaseWheel", true));
  }
  for (const char* name : {"ChaseTiger", "chaseMonkey"}) {
    GameObject& animal = child(root, name, false);
    animal.addComponent<PathFollower>().setEnabledQuiet(false);
    animal.addComponent<Animation>().setEnabledQuiet(false);
  }

  BindOptions bind;
  bind.leaveUnbound = options.leaveUnbound;
  bind.listSize = options.listSize;
  bindSlotsByName(career, root, w.registry, bind);
  // Sounds and the control scheme live on objects that are up from the start, as in the game.
  for (const char* name : {"click", "HornEntry", "bushorn1", "controls"})
    if (GameObject* o = root.findChild(name)) o->setActiveQuiet(true);
  if (options.dress) options.dress(scene, career);
}

void CareerWorld::load() {
  // Mode and indices go in before the scene loads, because its start code runs within this call
  // and the frame after it.
  w.rt.prefs().setInt(state::kMode, options.mode);
  CityLevelSelect::Trafficlevel = options.trafficLevel;
  CityLevelSelect::ForestLevel = options.forestLevel;
  CityLevelSelect::VillageLevel = options.villageLevel;
  w.load(std::string(state::kCareerGamePlay));
  w.frames(1);
}

CareerGamePlay& CareerWorld::career() {
  return w.object(kController).component<CareerGamePlay>();
}

GameObject& CareerWorld::vehicle() {
  // Reads the stored mode rather than options.mode, so a test that changes the setting after
  // load() gets the other vehicle.
  return w.object(w.rt.prefs().getInt(state::kMode) == 1 ? "BikePlayer" : "playerCar");
}

GameObject& CareerWorld::volume(const std::string& tag, const std::string& name) {
  GameObject& made = w.scene().createObject(name.empty() ? tag : name);
  made.setTag(tag);
  made.addComponent<Collider>().isTrigger = true;
  return made;
}

GameObject& CareerWorld::target(const std::string& tag, const std::string& name) {
  GameObject& made = w.scene().createObject(name.empty() ? tag : name);
  made.setTag(tag);
  made.addComponent<Collider>();
  return made;
}

void CareerWorld::enter(GameObject& volume) {
  w.rt.sendTriggerEnter(vehicle(), volume.component<Collider>());
}

Ref<GameObject> CareerWorld::enter(const std::string& tag) {
  // The counter is shared with collide() and raised first, so each made object has its own name,
  // such as "BusVolume1" and then "BusTarget2".
  GameObject& made = volume(tag, tag + "Volume" + std::to_string(++volumes_));
  // The handle is taken before the contact is delivered, because the contact may remove the object
  // and leave the plain reference dangling.
  Ref<GameObject> ref = made.ref();
  enter(made);
  return ref;
}

void CareerWorld::collide(GameObject& target) {
  // Just the collider and the object touched are filled in; the other fields of the collision keep
  // their defaults.
  Collision hit;
  hit.collider = &target.component<Collider>();
  hit.other = &target;
  w.rt.sendCollisionEnter(vehicle(), hit);
}

Ref<GameObject> CareerWorld::collide(const std::string& tag) {
  GameObject& made = target(tag, tag + "Target" + std::to_string(++volumes_));
  Ref<GameObject> ref = made.ref();
  collide(made);
  return ref;
}

}  // namespace patrol::test
