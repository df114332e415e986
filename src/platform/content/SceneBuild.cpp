/*
 * Turns a resolved scene definition into live objects in two passes. The first creates the
 * objects, attaches their components and copies plain values; the second binds slots and button
 * handlers, which hold indices into the definition's lists, so the tables of built pointers must
 * be full by then. Values and slots both travel through a component's own inspect(), which names
 * its members to an Applier that looks them up in the definition.
 */
#include "platform/content/SceneBuild.h"

#include "platform/core/GameObject.h"
#include "platform/core/Slots.h"
#include "platform/ui/Button.h"

namespace patrol::content {

namespace {

// Copies the parsed values into a fresh component (fields pass), or binds its slots to the
// built objects (slots pass).
class Applier final : public Inspector {
 public:
  Applier(const ComponentDef& def, const std::vector<GameObject*>& objects, bool slots)
      : def_(def), objects_(objects), slots_(slots) {}

  void slot(std::string_view n, ObjectSlot& s) override {
    if (const SlotDef* ss = find(n); ss && !ss->targets.empty()) s.bind(object(ss->targets[0]));
  }
  void slot(std::string_view n, ObjectListSlot& s) override {
    const SlotDef* ss = find(n);
    if (!ss) return;
    // One entry for each target, in the definition's order; a target of -1 binds its entry to null
    // instead of shortening the list.
    s.resize(ss->targets.size());
    for (std::size_t i = 0; i < ss->targets.size(); ++i)
      s.items()[i].bind(object(ss->targets[i]));
  }
  void slot(std::string_view n, ComponentSlotBase& s) override {
    if (const SlotDef* ss = find(n); ss && !ss->targets.empty())
      bindComponent(s, object(ss->targets[0]));
  }
  void slot(std::string_view n, ComponentListSlotBase& s) override {
    const SlotDef* ss = find(n);
    if (!ss) return;
    s.resize(ss->targets.size());
    for (std::size_t i = 0; i < ss->targets.size(); ++i)
      bindComponent(s.entry(i), object(ss->targets[i]));
  }
  void field(std::string_view n, float& v) override { set(n, v); }
  void field(std::string_view n, int& v) override { set(n, v); }
  void field(std::string_view n, bool& v) override { set(n, v); }
  void field(std::string_view n, std::string& v) override { set(n, v); }
  void field(std::string_view n, Vec3& v) override { set(n, v); }
  void field(std::string_view n, Color& v) override { set(n, v); }
  void field(std::string_view n, std::vector<Vec3>& v) override { set(n, v); }
  void field(std::string_view n, std::vector<float>& v) override { set(n, v); }
  void field(std::string_view n, std::vector<std::string>& v) override { set(n, v); }

 private:
  template <class T>
  void set(std::string_view n, T& v) {
    // The slots pass runs inspect() again and must not write values twice. A name missing from the
    // definition, or a value held as another type than T, leaves v as the component had it.
    if (slots_) return;
    auto it = def_.fields.find(n);
    if (it == def_.fields.end()) return;
    if (const T* p = std::get_if<T>(&it->second)) v = *p;
  }
  const SlotDef* find(std::string_view n) const {
    // Null in the fields pass makes every slot() overload do nothing then.
    if (!slots_) return nullptr;
    auto it = def_.slots.find(n);
    return it == def_.slots.end() ? nullptr : &it->second;
  }
  GameObject* object(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < objects_.size() ? objects_[i] : nullptr;
  }
  static void bindComponent(ComponentSlotBase& s, GameObject* o) {
    if (!o) return;
    // The slot names an object, and the first of its components that bind() takes and that leaves
    // the slot bound wins; later matches aren't tried.
    for (auto& c : o->components())
      if (s.bind(c.get()) && s.bound()) return;
  }

  const ComponentDef& def_;
  const std::vector<GameObject*>& objects_;
  bool slots_;
};

}  // namespace

void buildScene(const SceneDef& def, Scene& scene, std::vector<GameObject*>* built) {
  std::vector<GameObject*> objects(def.objects.size(), nullptr);
  std::vector<Component*> components(def.components.size(), nullptr);
  for (std::size_t i = 0; i < def.objects.size(); ++i) {
    const ObjectDef& os = def.objects[i];
    // A parent must stand before its children in def.objects, as only entries built so far are
    // filled. A null entry would send the child to scene.createObject() instead.
    GameObject* parent = os.parent >= 0 ? objects[static_cast<std::size_t>(os.parent)] : nullptr;
    GameObject& o = parent ? parent->addChild(os.name) : scene.createObject(os.name);
    objects[i] = &o;
    o.setTag(os.tag);
    o.transform().localPosition = os.position;
    o.transform().setLocalEuler(os.rotation);
    o.transform().localScale = os.scale;
    o.setActiveQuiet(os.active);
    for (int ci : os.components) {
      const ComponentDef& cs = def.components[static_cast<std::size_t>(ci)];
      Component* c = o.attachComponent(cs.info->create());
      components[static_cast<std::size_t>(ci)] = c;
      Applier fields(cs, objects, false);
      c->inspect(fields);
      c->setEnabledQuiet(cs.enabled);
    }
  }
  if (built) *built = objects;
  // Slots and handlers once every object exists, as they may point anywhere in the tree.
  for (std::size_t ci = 0; ci < def.components.size(); ++ci) {
    const ComponentDef& cs = def.components[ci];
    Component* c = components[ci];
    if (!c) continue;
    if (!cs.slots.empty()) {
      Applier slots(cs, objects, true);
      c->inspect(slots);
    }
    auto* button = dynamic_cast<Button*>(c);
    if (!button) continue;
    for (const HandlerDef& h : cs.onPress) {
      // A handler without a target or a call adds no binding.
      if (h.target < 0 || !h.call) continue;
      Component* target = components[static_cast<std::size_t>(h.target)];
      // The target is looked up through ref at each press, and null throws UnboundSlot with the
      // handler's name. The closure has its own arg, call and name and doesn't reach back into h;
      // a missing argument is passed as 0.
      Ref<Component> ref(target, target->life());
      int arg = h.arg.value_or(0);
      auto call = h.call;
      std::string name = h.handler;
      button->bindings.push_back({h.handler, h.arg, [ref, arg, call, name] {
                                    Component* t = ref.get();
                                    if (!t) throw UnboundSlot(name);
                                    call(*t, arg);
                                  }});
    }
  }
}

}  // namespace patrol::content
