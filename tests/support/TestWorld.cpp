/*
 * Sets up a runtime with recording services and steps it frame by frame, so tests control time
 * exactly. It also fills a component's slots: the component's inspect() presents each slot to a
 * NameBinder, which finds or makes an object of that name and binds it. Lookups by name fail
 * loudly, while trace queries report absence as a value.
 */
#include "support/TestWorld.h"

#include <cmath>
#include <stdexcept>

#include "GameComponents.h"
#include "platform/content/EngineKinds.h"

namespace patrol::test {

TestWorld::TestWorld() {
  // The runtime is given the addresses of this object's own members, so a TestWorld has to stay
  // where it was constructed.
  rt.setTraceSink(&trace);
  rt.setAdBackend(&ads);
  rt.setAppBackend(&app);
  registerEngineComponents(registry);
  registerGameComponents(registry);
}

void TestWorld::frames(int n) {
  for (int i = 0; i < n; ++i)
    rt.frame(1.0 / fps);
}

void TestWorld::seconds(double s) {
  // Rounds to whole frames: at 60 fps, 0.01 s runs one frame and 0.005 s runs none.
  int n = static_cast<int>(std::llround(s * fps));
  frames(n);
}

void TestWorld::untilTime(double t) {
  do {
    // The small margin absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame. Game time must be advancing, or the loop does not end.
    rt.frame(1.0 / fps);
  } while (rt.time() + 1e-9 < t);
}

GameObject& TestWorld::object(const std::string& name) {
  GameObject* o = rt.find(name);
  if (!o) throw std::runtime_error("no object named " + name);
  return *o;
}

double TestWorld::firstTime(const std::string& event, const std::string& who) const {
  auto hits = trace.find(event, who);
  return hits.empty() ? -1 : hits.front()->time;
}

std::size_t TestWorld::count(const std::string& event, const std::string& who) const {
  return trace.find(event, who).size();
}

namespace {

class NameBinder final : public Inspector {
 public:
  NameBinder(GameObject& parent, const ComponentRegistry& registry, const BindOptions& options)
      : parent_(parent), registry_(registry), options_(options) {}

  void slot(std::string_view name, ObjectSlot& s) override {
    if (skip(name)) return;
    s.bind(&objectNamed(std::string(name)));
  }
  void slot(std::string_view name, ObjectListSlot& s) override {
    if (skip(name)) return;
    // The list must have its full size before its entries can be bound; a size of 5 gives names
    // from "[0]" to "[4]".
    s.resize(options_.listSize);
    for (std::size_t i = 0; i < options_.listSize; ++i)
      s.items()[i].bind(&objectNamed(std::string(name) + "[" + std::to_string(i) + "]"));
  }
  void slot(std::string_view name, ComponentSlotBase& s) override {
    if (skip(name)) return;
    s.bind(componentOn(objectNamed(std::string(name)), s.acceptedKind()));
  }
  void slot(std::string_view name, ComponentListSlotBase& s) override {
    if (skip(name)) return;
    s.resize(options_.listSize);
    for (std::size_t i = 0; i < options_.listSize; ++i)
      s.entry(i).bind(componentOn(objectNamed(std::string(name) + "[" + std::to_string(i) + "]"),
                                  s.acceptedKind()));
  }

 private:
  bool skip(std::string_view name) const {
    return options_.leaveUnbound.count(std::string(name)) > 0;
  }

  GameObject& objectNamed(const std::string& name) {
    // The whole scene is searched before anything is made, so objects prepared beforehand are
    // reused with their active state untouched, and two slots of the same name share one object.
    if (Scene* scene = parent_.scene())
      if (GameObject* found = scene->findByName(name)) return *found;
    if (GameObject* found = parent_.findChild(name)) return *found;
    GameObject& made = parent_.addChild(name);
    made.setActiveQuiet(options_.activeObjects);
    return made;
  }

  Component* componentOn(GameObject& object, std::string_view kind) {
    // A component of exactly this kind already on the object is reused, which keeps any setup done
    // to it; otherwise the registry adds one.
    for (auto& c : object.components())
      if (c->kind() == kind) return c.get();
    Component* made = registry_.create(kind, object);
    if (!made)
      throw std::runtime_error("fixture cannot make a component of kind " + std::string(kind));
    return made;
  }

  GameObject& parent_;
  const ComponentRegistry& registry_;
  // Held by reference, so the binder must not outlive the call that supplied the options;
  // bindSlotsByName uses it only within its own body.
  const BindOptions& options_;
};

}  // namespace

void bindSlotsByName(Component& component, GameObject& parent, const ComponentRegistry& registry,
                     const BindOptions& options) {
  NameBinder binder(parent, registry, options);
  component.inspect(binder);
}

}  // namespace patrol::test
