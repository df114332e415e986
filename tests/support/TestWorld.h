// A runtime for tests: recording services, a memory trace, explicit frames, and a binder that
// gives every slot of a controller an object named after the slot.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/ads/RecordingAds.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Slots.h"

namespace patrol::test {

struct TestWorld {
  Runtime rt;
  MemoryTrace trace;
  RecordingAds ads;
  RecordingApp app;
  ComponentRegistry registry;
  double fps = 60;

  TestWorld();

  // Adds a scene to the catalogue (built by `build`) and returns its build index.
  int addScene(const std::string& name, SceneBuilder build) {
    return rt.addScene(name, std::move(build));
  }
  void load(const std::string& name) { rt.loadSceneNow(name); }
  void frames(int n);
  // Runs frames at `fps` until `seconds` of real time have passed.
  void seconds(double s);
  // Runs frames until the game time reaches `t` (at least one frame).
  void untilTime(double t);
  Scene& scene() { return *rt.scene(); }
  GameObject& object(const std::string& pathOrName);
  bool active(const std::string& name) { return object(name).activeInHierarchy(); }
  // Game time of the first trace record matching event (and object/name), or -1.
  double firstTime(const std::string& event, const std::string& who = "") const;
  std::size_t count(const std::string& event, const std::string& who = "") const;
};

// How SlotBinder lays out objects for the slots it binds.
struct BindOptions {
  std::set<std::string> leaveUnbound;  // slots to leave unbound
  std::size_t listSize = 5;            // entries created for each object list
  bool activeObjects = false;          // objects created for slots start active
};

// Binds every slot of `component` to an object named after the slot, found anywhere in the scene
// or created under `parent`. List entries are named "<slot>[i]". Component slots get an object
// of that name carrying a component of the accepted kind, made by the registry.
void bindSlotsByName(Component& component, GameObject& parent, const ComponentRegistry& registry,
                     const BindOptions& options = {});

}  // namespace patrol::test
