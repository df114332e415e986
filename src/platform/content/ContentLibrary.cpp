#include "platform/content/ContentLibrary.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>
#include <variant>

#include "platform/audio/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Slots.h"
#include "platform/ui/Button.h"
#include "state/Catalogue.h"

namespace fs = std::filesystem;

namespace patrol {
namespace content {

// A place in a file: the file's index in the library's file list, 1-based line and column.
struct Loc {
  int file = -1;
  int line = 0;
  int column = 0;
};

using FieldValue = std::variant<float, int, bool, std::string, Vec3, Color, std::vector<Vec3>,
                                std::vector<float>, std::vector<std::string>>;

struct SlotDef {
  std::vector<std::pair<std::string, Loc>> paths;  // as written; "" for an entry left unbound
  std::vector<int> targets;                        // object indices, -1 unbound
  Loc loc;
};

struct HandlerDef {
  std::string text;  // as written
  Loc loc;
  std::string handler;  // "Class.handler"
  std::optional<int> arg;
  int target = -1;  // component index in the scene
  std::function<void(Component&, int)> call;
};

struct ComponentDef {
  const ComponentInfo* info = nullptr;
  int object = -1;
  bool enabled = true;
  std::map<std::string, FieldValue, std::less<>> fields;
  std::map<std::string, SlotDef, std::less<>> slots;
  std::vector<HandlerDef> onPress;
  Loc loc;
};

struct ObjectDef {
  std::string name;
  std::string tag{state::tag::kUntagged};
  bool active = true;
  Vec3 position;
  Vec3 rotation;
  Vec3 scale{1, 1, 1};
  int parent = -1;
  std::vector<int> components;
  std::vector<int> children;
  Loc loc;
};

// One scene file after templates are expanded and every name is resolved: objects in tree
// order (a parent before its children), so building is one pass.
struct SceneDef {
  std::string name;
  std::vector<ObjectDef> objects;
  std::vector<ComponentDef> components;
};

}  // namespace content

using namespace content;

namespace {

// ---- Raw trees, as read from YAML, before templates are applied ---------------------------

struct RawValue {
  YAML::Node node;
  int file = -1;

  RawValue() = default;
  RawValue(YAML::Node n, int f) : node(std::move(n)), file(f) {}
  RawValue(const RawValue&) = default;
  // noexcept, so that vectors of raw objects move them on growth instead of copying subtrees.
  RawValue(RawValue&& o) noexcept : node(o.node), file(o.file) {}
  // A YAML::Node assigned to writes through to the node it refers to, which would change the
  // template an instance was copied from; rebinding keeps every copy independent.
  RawValue& operator=(const RawValue& o) {
    node.reset(o.node);
    file = o.file;
    return *this;
  }
  RawValue& operator=(RawValue&& o) { return *this = static_cast<const RawValue&>(o); }
};

struct RawEntry {
  std::string key;
  Loc keyLoc;
  RawValue value;
};

struct RawComponent {
  std::string kind;
  Loc loc;
  std::vector<RawEntry> values;  // everything but `kind`
};

struct RawObject {
  std::optional<RawValue> name, tag, active, position, rotation, scale, templ;
  std::vector<RawComponent> components;
  std::vector<RawObject> children;
  Loc loc;

  // A copy of this object's own keys and components; the children are expanded one by one.
  RawObject withoutChildren() const {
    RawObject out;
    out.name = name;
    out.tag = tag;
    out.active = active;
    out.position = position;
    out.rotation = rotation;
    out.scale = scale;
    out.templ = templ;
    out.components = components;
    out.loc = loc;
    return out;
  }
  std::optional<std::string> nameText() const {
    if (name && name->node.IsScalar()) return name->node.Scalar();
    return std::nullopt;
  }
};

struct Template {
  RawObject raw;
  Loc loc;
  bool expanding = false;
  bool expandedOnce = false;
  std::optional<RawObject> expanded;
};
using TemplateScope = std::map<std::string, std::shared_ptr<Template>, std::less<>>;

struct IncludeFile {
  bool loading = false;
  std::vector<std::pair<std::string, std::shared_ptr<Template>>> templates;  // own and nested
};

enum class FieldType {
  Float,
  Int,
  Bool,
  String,
  Vector,
  Colour,
  VectorList,
  FloatList,
  StringList,
  Object,
  ObjectList,
  ComponentRef,
  ComponentList,
};

bool isSlot(FieldType t) {
  return t >= FieldType::Object;
}
bool isList(FieldType t) {
  return t == FieldType::ObjectList || t == FieldType::ComponentList;
}

const char* typeWords(FieldType t) {
  switch (t) {
    case FieldType::Float:
      return "a number";
    case FieldType::Int:
      return "a whole number";
    case FieldType::Bool:
      return "true or false";
    case FieldType::String:
      return "a text value";
    case FieldType::Vector:
      return "three numbers [x, y, z]";
    case FieldType::Colour:
      return "a colour [r, g, b] or [r, g, b, a]";
    case FieldType::VectorList:
      return "a list of [x, y, z]";
    case FieldType::FloatList:
      return "a list of numbers";
    case FieldType::StringList:
      return "a list of text values";
    case FieldType::Object:
      return "an object path";
    case FieldType::ObjectList:
      return "a list of object paths";
    case FieldType::ComponentRef:
      return "the path of an object carrying the component";
    case FieldType::ComponentList:
      return "a list of paths of objects carrying the component";
  }
  return "a value";
}

struct SchemaEntry {
  std::string name;
  FieldType type = FieldType::Float;
  std::string accepted;  // component slots: the kind they accept
  ComponentSlotBase* componentSlot = nullptr;
  ComponentListSlotBase* componentList = nullptr;
};

// What a kind's inspect() visits, read once from a probe instance.
struct Schema {
  Component* probe = nullptr;
  std::vector<SchemaEntry> entries;
  bool button = false;
  const SchemaEntry* find(std::string_view name) const {
    for (auto& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }
};

class SchemaReader final : public Inspector {
 public:
  explicit SchemaReader(std::vector<SchemaEntry>& out) : out_(out) {}
  void slot(std::string_view n, ObjectSlot&) override { add(n, FieldType::Object); }
  void slot(std::string_view n, ObjectListSlot&) override { add(n, FieldType::ObjectList); }
  void slot(std::string_view n, ComponentSlotBase& s) override {
    add(n, FieldType::ComponentRef).componentSlot = &s;
    out_.back().accepted = std::string(s.acceptedKind());
  }
  void slot(std::string_view n, ComponentListSlotBase& s) override {
    add(n, FieldType::ComponentList).componentList = &s;
    out_.back().accepted = std::string(s.acceptedKind());
  }
  void field(std::string_view n, float&) override { add(n, FieldType::Float); }
  void field(std::string_view n, int&) override { add(n, FieldType::Int); }
  void field(std::string_view n, bool&) override { add(n, FieldType::Bool); }
  void field(std::string_view n, std::string&) override { add(n, FieldType::String); }
  void field(std::string_view n, Vec3&) override { add(n, FieldType::Vector); }
  void field(std::string_view n, Color&) override { add(n, FieldType::Colour); }
  void field(std::string_view n, std::vector<Vec3>&) override { add(n, FieldType::VectorList); }
  void field(std::string_view n, std::vector<float>&) override { add(n, FieldType::FloatList); }
  void field(std::string_view n, std::vector<std::string>&) override {
    add(n, FieldType::StringList);
  }

 private:
  SchemaEntry& add(std::string_view n, FieldType t) {
    out_.push_back({std::string(n), t, {}, nullptr, nullptr});
    return out_.back();
  }
  std::vector<SchemaEntry>& out_;
};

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
    if (slots_) return;
    auto it = def_.fields.find(n);
    if (it == def_.fields.end()) return;
    if (const T* p = std::get_if<T>(&it->second)) v = *p;
  }
  const SlotDef* find(std::string_view n) const {
    if (!slots_) return nullptr;
    auto it = def_.slots.find(n);
    return it == def_.slots.end() ? nullptr : &it->second;
  }
  GameObject* object(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < objects_.size() ? objects_[i] : nullptr;
  }
  static void bindComponent(ComponentSlotBase& s, GameObject* o) {
    if (!o) return;
    for (auto& c : o->components())
      if (s.bind(c.get()) && s.bound()) return;
  }

  const ComponentDef& def_;
  const std::vector<GameObject*>& objects_;
  bool slots_;
};

void build(const SceneDef& def, Scene& scene) {
  std::vector<GameObject*> objects(def.objects.size(), nullptr);
  std::vector<Component*> components(def.components.size(), nullptr);
  for (std::size_t i = 0; i < def.objects.size(); ++i) {
    const ObjectDef& os = def.objects[i];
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
      if (h.target < 0 || !h.call) continue;
      Component* target = components[static_cast<std::size_t>(h.target)];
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

bool isFileField(std::string_view name) {
  static const std::set<std::string, std::less<>> exact{"clip", "image", "font",   "file",
                                                        "mesh", "model", "texture"};
  if (exact.count(name)) return true;
  for (std::string_view suffix : {"Clip", "Image", "File", "Path"})
    if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
  return false;
}

std::string joinNames(const std::vector<std::string>& names, std::size_t max = 12) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < max; ++i)
    out += (i ? ", " : "") + names[i];
  if (names.size() > max) out += ", ...";
  return out.empty() ? "(none)" : out;
}

std::vector<std::string> tagNames() {
  std::vector<std::string> out;
  for (auto t : state::kTags)
    out.emplace_back(t);
  return out;
}

// The deepest nesting of the text, counted roughly (indentation levels, sequence dashes and
// open brackets), so a hostile file is turned away before the parser recurses into it.
// Returns the 1-based line that goes too deep, or 0.
int tooDeep(std::string_view text, int limit) {
  std::vector<std::size_t> indents;
  int flow = 0;
  int line = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    ++line;
    pos = end + 1;
    std::size_t indent = l.find_first_not_of(' ');
    if (indent == std::string_view::npos || l[indent] == '#') {
      if (end == text.size()) break;
      continue;
    }
    int dashes = 0;
    if (flow == 0) {
      while (!indents.empty() && indents.back() >= indent)
        indents.pop_back();
      indents.push_back(indent);
      std::size_t p = indent;
      while (p < l.size() && l[p] == '-' && (p + 1 == l.size() || l[p + 1] == ' ')) {
        ++dashes;
        p = l.find_first_not_of(' ', p + 1);
        if (p == std::string_view::npos) break;
      }
    }
    char quote = 0;
    int deepest = flow;
    for (std::size_t i = indent; i < l.size(); ++i) {
      char c = l[i];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '"' || c == '\'')
        quote = c;
      else if (c == '#' && (i == 0 || l[i - 1] == ' '))
        break;
      else if (c == '[' || c == '{')
        deepest = std::max(deepest, ++flow);
      else if ((c == ']' || c == '}') && flow > 0)
        --flow;
    }
    if (static_cast<int>(indents.size()) + dashes + deepest > limit) return line;
    if (end == text.size()) break;
  }
  return 0;
}

}  // namespace

// ---- The loader's working state ------------------------------------------------------------

struct ContentLibrary::Impl {
  Impl(const ComponentRegistry& r, std::vector<Diagnostic>& d) : registry(r), diagnostics(d) {
    probeHost = std::make_unique<GameObject>(probeRuntime, "probe");
  }
  ~Impl() { probeHost.reset(); }

  const ComponentRegistry& registry;
  std::vector<Diagnostic>& diagnostics;
  std::set<std::string> seen;  // formatted diagnostics, so a template's fault is said once
  std::vector<std::string> files;
  fs::path root;
  // Components are probed on an object of a private runtime: their inspect() tells the loader
  // which fields and slots they have, and binding a probe tells whether a slot accepts a kind.
  Runtime probeRuntime;
  std::unique_ptr<GameObject> probeHost;
  std::map<std::string, Schema, std::less<>> schemas;
  std::map<std::tuple<std::string, std::string, std::string>, bool> bindable;
  std::map<std::string, std::shared_ptr<IncludeFile>> includes;

  // Per scene being read.
  int sceneFile = -1;
  std::size_t rawObjects = 0;
  bool rawOver = false;
  TemplateScope scope;
  std::size_t budget = 0;
  bool overBudget = false;

  // ---- Messages ----
  int addFile(std::string name) {
    files.push_back(std::move(name));
    return static_cast<int>(files.size()) - 1;
  }
  static Loc at(const YAML::Node& n, int file) {
    if (!n.IsDefined()) return {file, 0, 0};
    YAML::Mark m = n.Mark();
    if (m.is_null()) return {file, 0, 0};
    return {file, m.line + 1, m.column + 1};
  }
  static Loc at(const RawValue& v) { return at(v.node, v.file); }
  void report(Severity s, Loc loc, std::string what, std::string fix) {
    Diagnostic d{s,
                 loc.file >= 0 ? files[static_cast<std::size_t>(loc.file)] : std::string(),
                 loc.line,
                 loc.column,
                 std::move(what),
                 std::move(fix)};
    if (seen.insert(formatDiagnostic(d)).second) diagnostics.push_back(std::move(d));
  }
  void error(Loc loc, std::string what, std::string fix = {}) {
    report(Severity::Error, loc, std::move(what), std::move(fix));
  }
  void warn(Loc loc, std::string what, std::string fix = {}) {
    report(Severity::Warning, loc, std::move(what), std::move(fix));
  }

  // ---- YAML ----
  std::optional<YAML::Node> parse(std::string_view text, int file) {
    if (int line = tooDeep(text, kMaxTextDepth)) {
      error({file, line, 1}, "nesting deeper than " + std::to_string(kMaxTextDepth) + " levels",
            "flatten the file: objects may nest at most " + std::to_string(kMaxObjectDepth) +
                " deep and values need no deep lists");
      return std::nullopt;
    }
    try {
      YAML::Node n = YAML::Load(std::string(text));
      if (n.IsNull() || !n.IsDefined()) {
        error({file, 1, 1}, "the file is empty", "start it with scene: <Name> and objects:");
        return std::nullopt;
      }
      return n;
    } catch (const YAML::DeepRecursion& e) {
      error({file, e.mark.line + 1, e.mark.column + 1}, "nesting too deep for the parser",
            "flatten the file");
    } catch (const YAML::Exception& e) {
      Loc loc = e.mark.is_null() ? Loc{file, 1, 1} : Loc{file, e.mark.line + 1, e.mark.column + 1};
      error(
          loc, "YAML syntax: " + e.msg,
          "check indentation, closing brackets and quotes here (a file cut short ends like this)");
    }
    return std::nullopt;
  }

  // Calls fn(key, keyLoc, value) for each entry of a map; non-text and repeated keys are errors.
  template <class F>
  void forEachKey(const YAML::Node& map, int file, F&& fn) {
    std::map<std::string, Loc> keys;
    for (auto it = map.begin(); it != map.end(); ++it) {
      Loc kl = at(it->first, file);
      if (!it->first.IsScalar()) {
        error(kl, "a key must be a plain name", "write name: value");
        continue;
      }
      const std::string& key = it->first.Scalar();
      if (auto [k, fresh] = keys.emplace(key, kl); !fresh) {
        error(
            kl,
            "\"" + key + "\" is given twice (first at line " + std::to_string(k->second.line) + ")",
            "keep one of them");
        continue;
      }
      fn(key, kl, it->second);
    }
  }

  void unknownKey(Loc kl, const std::string& key, const std::vector<std::string>& known,
                  std::string_view where) {
    error(kl, "unknown key \"" + key + "\" in " + std::string(where) + didYouMean(key, known),
          "the keys here are " + joinNames(known));
  }

  // ---- Raw objects ----
  std::optional<RawComponent> readComponent(const YAML::Node& n, int file) {
    Loc loc = at(n, file);
    if (!n.IsMap()) {
      error(loc, "a component must be a map starting with kind:", "write - kind: <Kind>");
      return std::nullopt;
    }
    RawComponent c;
    c.loc = loc;
    bool hasKind = false;
    forEachKey(n, file, [&](const std::string& key, Loc kl, const YAML::Node& v) {
      if (key == "kind") {
        if (!v.IsScalar()) {
          error(at(v, file), "kind must be a component kind name", "write kind: <Kind>");
          return;
        }
        c.kind = v.Scalar();
        c.loc = at(v, file);
        hasKind = true;
      } else {
        c.values.push_back({key, kl, {v, file}});
      }
    });
    if (!hasKind) {
      error(loc, "a component needs kind:", "add kind: <Kind> (the component's class name)");
      return std::nullopt;
    }
    return c;
  }

  std::optional<RawObject> readObject(const YAML::Node& n, int file, int depth) {
    Loc loc = at(n, file);
    // YAML aliases can repeat a subtree without repeating its text, so count what is read.
    if (++rawObjects > kMaxObjects) {
      if (!rawOver)
        error(loc, "the file holds more than " + std::to_string(kMaxObjects) + " objects",
              "split it (aliases such as *name count once per use)");
      rawOver = true;
      return std::nullopt;
    }
    if (depth > kMaxObjectDepth) {
      error(loc, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels",
            "move these children higher up the tree");
      return std::nullopt;
    }
    if (!n.IsMap()) {
      error(loc, "an object must be a map (name:, components:, children: ...)",
            "write - name: <Name>");
      return std::nullopt;
    }
    static const std::vector<std::string> keys{"name",       "tag",      "active",  "transform",
                                               "components", "children", "template"};
    static const std::vector<std::string> transformKeys{"position", "rotation", "scale"};
    RawObject o;
    o.loc = loc;
    forEachKey(n, file, [&](const std::string& key, Loc kl, const YAML::Node& v) {
      RawValue rv{v, file};
      if (key == "name")
        o.name = rv;
      else if (key == "tag")
        o.tag = rv;
      else if (key == "active")
        o.active = rv;
      else if (key == "template")
        o.templ = rv;
      else if (key == "transform") {
        if (!v.IsMap()) {
          error(at(v, file), "transform must be a map",
                "write transform: {position: [x, y, z], rotation: [x, y, z], scale: [x, y, z]}");
          return;
        }
        forEachKey(v, file, [&](const std::string& tk, Loc tkl, const YAML::Node& tv) {
          RawValue trv{tv, file};
          if (tk == "position")
            o.position = trv;
          else if (tk == "rotation")
            o.rotation = trv;
          else if (tk == "scale")
            o.scale = trv;
          else
            unknownKey(tkl, tk, transformKeys, "transform");
        });
      } else if (key == "components") {
        if (!v.IsSequence()) {
          if (!v.IsNull())
            error(at(v, file), "components must be a list", "write components: [- kind: <Kind>]");
          return;
        }
        for (const auto& cn : v)
          if (auto c = readComponent(cn, file)) o.components.push_back(std::move(*c));
      } else if (key == "children") {
        if (!v.IsSequence()) {
          if (!v.IsNull())
            error(at(v, file), "children must be a list of objects",
                  "write children: [- name: <Name>]");
          return;
        }
        for (const auto& cn : v)
          if (auto c = readObject(cn, file, depth + 1)) o.children.push_back(std::move(*c));
      } else {
        unknownKey(kl, key, keys, "an object");
      }
    });
    return o;
  }

  void readTemplates(const YAML::Node& n, int file,
                     std::vector<std::pair<std::string, std::shared_ptr<Template>>>& out) {
    if (!n.IsMap()) {
      error(at(n, file), "templates must be a map of name: object",
            "write templates: {Shot: {...}}");
      return;
    }
    forEachKey(n, file, [&](const std::string& key, Loc kl, const YAML::Node& v) {
      auto raw = readObject(v, file, 1);
      if (!raw) return;
      auto t = std::make_shared<Template>();
      t->raw = std::move(*raw);
      t->loc = kl;
      out.emplace_back(key, std::move(t));
    });
  }

  // A relative path that stays inside the content folder; reports and returns nullopt if not.
  std::optional<fs::path> contentPath(const std::string& value, Loc loc, std::string_view what) {
    fs::path p(value);
    bool absolute = p.is_absolute() || p.has_root_name() || p.has_root_directory() ||
                    (!value.empty() && (value[0] == '/' || value[0] == '\\' || value[0] == '~'));
    fs::path normal = p.lexically_normal();
    bool climbs = !normal.empty() && *normal.begin() == "..";
    if (absolute || climbs) {
      error(loc, std::string(what) + " \"" + value + "\" is outside the content folder",
            "give a path relative to the content folder, without leading / or ..");
      return std::nullopt;
    }
    if (!root.empty()) {
      std::error_code ec;
      fs::path full = root / normal;
      if (fs::exists(full, ec)) {
        // A link inside the folder must not lead out of it either.
        fs::path real = fs::weakly_canonical(full, ec);
        fs::path realRoot = fs::weakly_canonical(root, ec);
        auto rel = real.lexically_relative(realRoot);
        if (!ec && (rel.empty() || *rel.begin() == "..")) {
          error(loc, std::string(what) + " \"" + value + "\" leads outside the content folder",
                "keep the file itself inside the content folder");
          return std::nullopt;
        }
      }
      return full;
    }
    return normal;
  }

  std::shared_ptr<IncludeFile> loadInclude(const std::string& value, Loc loc, int depth) {
    auto path = contentPath(value, loc, "included file");
    if (!path) return nullptr;
    if (root.empty()) {
      error(loc, "include needs a content folder", "load the scene from its content folder");
      return nullptr;
    }
    std::string key = path->lexically_normal().generic_string();
    if (auto it = includes.find(key); it != includes.end()) {
      if (it->second->loading) {
        error(loc, "\"" + value + "\" includes itself", "remove the circular include");
        return nullptr;
      }
      return it->second;
    }
    auto inc = std::make_shared<IncludeFile>();
    includes[key] = inc;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) {
      error(loc, "included file \"" + value + "\" not found", "create it or fix the path");
      return inc;
    }
    if (fs::file_size(*path, ec) > kMaxFileBytes) {
      error(loc, "included file \"" + value + "\" is too large", "split it");
      return inc;
    }
    if (depth > 8) {
      error(loc, "includes nested deeper than 8 files", "include the shared files directly");
      return inc;
    }
    std::ifstream in(*path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    int file = addFile(key);
    inc->loading = true;
    if (auto n = parse(ss.str(), file)) {
      if (!n->IsMap()) {
        error({file, 1, 1}, "an included file is a map with templates:", "write templates: ...");
      } else {
        forEachKey(*n, file, [&](const std::string& k, Loc kl, const YAML::Node& v) {
          if (k == "templates")
            readTemplates(v, file, inc->templates);
          else if (k == "include") {
            for (auto& [name, nl] : includeList(v, file))
              if (auto sub = loadInclude(name, nl, depth + 1))
                inc->templates.insert(inc->templates.begin(), sub->templates.begin(),
                                      sub->templates.end());
          } else {
            unknownKey(kl, k, {"templates", "include"}, "an included file");
          }
        });
      }
    }
    inc->loading = false;
    return inc;
  }

  std::vector<std::pair<std::string, Loc>> includeList(const YAML::Node& v, int file) {
    std::vector<std::pair<std::string, Loc>> out;
    if (v.IsScalar())
      out.emplace_back(v.Scalar(), at(v, file));
    else if (v.IsSequence()) {
      for (const auto& e : v) {
        if (e.IsScalar())
          out.emplace_back(e.Scalar(), at(e, file));
        else
          error(at(e, file), "an include is a file path", "write include: [shared/ui.yaml]");
      }
    } else {
      error(at(v, file), "include must be a file path or a list of them",
            "write include: [shared/ui.yaml]");
    }
    return out;
  }

  // ---- Templates ----
  static std::size_t count(const RawObject& o) {
    std::size_t n = 1;
    for (auto& c : o.children)
      n += count(c);
    return n;
  }

  std::optional<RawObject> expand(const RawObject& o, int depth) {
    if (overBudget) return std::nullopt;
    if (depth > kMaxObjectDepth) {
      error(o.loc,
            "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                " levels (templates included)",
            "move these children higher up the tree");
      return std::nullopt;
    }
    if (!o.templ) {
      RawObject out = o.withoutChildren();
      for (auto& c : o.children)
        if (auto e = expand(c, depth + 1)) out.children.push_back(std::move(*e));
      return out;
    }
    Loc tl = Impl::at(*o.templ);
    if (!o.templ->node.IsScalar()) {
      error(tl, "template must be a template name", "write template: <Name>");
      return std::nullopt;
    }
    const std::string& name = o.templ->node.Scalar();
    auto it = scope.find(name);
    if (it == scope.end()) {
      std::vector<std::string> names;
      for (auto& [k, v] : scope)
        names.push_back(k);
      error(
          tl, "unknown template \"" + name + "\"" + didYouMean(name, names),
          "define it under templates: (or include the file that does); known: " + joinNames(names));
      return std::nullopt;
    }
    Template& t = *it->second;
    if (t.expanding) {
      error(tl, "template \"" + name + "\" uses itself", "break the cycle of template: entries");
      return std::nullopt;
    }
    if (!t.expandedOnce) {
      t.expanding = true;
      t.expanded = expand(t.raw, depth);
      t.expanding = false;
      t.expandedOnce = true;
    }
    if (!t.expanded) return std::nullopt;
    std::size_t size = count(*t.expanded);
    if (size > budget) {
      overBudget = true;
      error(tl,
            "the scene has more than " + std::to_string(kMaxObjects) +
                " objects once templates are expanded",
            "use fewer template instances (or templates inside templates)");
      return std::nullopt;
    }
    budget -= size;
    RawObject out = *t.expanded;
    apply(out, o, depth);
    return out;
  }

  // Applies an instance's keys over a copy of its template.
  void apply(RawObject& base, const RawObject& over, int depth) {
    if (over.name) base.name = over.name;
    if (over.tag) base.tag = over.tag;
    if (over.active) base.active = over.active;
    if (over.position) base.position = over.position;
    if (over.rotation) base.rotation = over.rotation;
    if (over.scale) base.scale = over.scale;
    std::vector<bool> matched(base.components.size(), false);
    for (const RawComponent& oc : over.components) {
      std::size_t i = 0;
      while (i < base.components.size() && (matched[i] || base.components[i].kind != oc.kind))
        ++i;
      if (i == base.components.size()) {
        base.components.push_back(oc);
        matched.push_back(true);  // an added component is not a template's to match again
        continue;
      }
      matched[i] = true;
      RawComponent& bc = base.components[i];
      for (const RawEntry& e : oc.values) {
        auto same = std::find_if(bc.values.begin(), bc.values.end(),
                                 [&](const RawEntry& b) { return b.key == e.key; });
        if (same != bc.values.end())
          *same = e;
        else
          bc.values.push_back(e);
      }
    }
    for (const RawObject& oc : over.children) {
      auto name = oc.nameText();
      auto same = base.children.end();
      if (name)
        same = std::find_if(base.children.begin(), base.children.end(),
                            [&](const RawObject& b) { return b.nameText() == name; });
      if (oc.templ || same == base.children.end()) {
        auto e = expand(oc, depth + 1);
        if (!e) continue;
        if (same != base.children.end())
          *same = std::move(*e);
        else
          base.children.push_back(std::move(*e));
      } else {
        apply(*same, oc, depth + 1);
      }
    }
  }

  // ---- Schemas ----
  Schema& schema(const ComponentInfo& info) {
    auto it = schemas.find(info.kind);
    if (it != schemas.end()) return it->second;
    Schema s;
    s.probe = probeHost->attachComponent(info.create());
    SchemaReader reader(s.entries);
    s.probe->inspect(reader);
    s.button = dynamic_cast<Button*>(s.probe) != nullptr;
    return schemas.emplace(info.kind, std::move(s)).first->second;
  }

  bool accepts(const ComponentInfo& owner, const SchemaEntry& slot, const ComponentInfo& target) {
    auto key = std::make_tuple(owner.kind, slot.name, target.kind);
    if (auto it = bindable.find(key); it != bindable.end()) return it->second;
    Component* probe = schema(target).probe;
    bool ok = false;
    if (slot.componentSlot) {
      ok = slot.componentSlot->bind(probe) && slot.componentSlot->bound();
      slot.componentSlot->bind(nullptr);
    } else if (slot.componentList) {
      slot.componentList->resize(1);
      ok = slot.componentList->entry(0).bind(probe) && slot.componentList->entry(0).bound();
      slot.componentList->resize(0);
    }
    bindable[key] = ok;
    return ok;
  }

  // ---- Values ----
  bool number(const RawValue& v, double& out) {
    return v.node.IsScalar() && YAML::convert<double>::decode(v.node, out);
  }

  std::optional<Vec3> vec3(const RawValue& v, const std::string& what) {
    std::optional<Vec3> out;
    if (v.node.IsSequence() && v.node.size() == 3) {
      double xyz[3];
      bool ok = true;
      for (std::size_t i = 0; i < 3 && ok; ++i)
        ok = number({v.node[i], v.file}, xyz[i]);
      if (ok) {
        for (double d : xyz) {
          if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            error(at(v), what + " has a value that is not a finite number",
                  "use ordinary numbers (no .nan or .inf)");
            return std::nullopt;
          }
        }
        return Vec3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]),
                    static_cast<float>(xyz[2]));
      }
    }
    error(at(v), what + " must be three numbers [x, y, z]", "write [0, 0, 0]");
    return out;
  }

  std::optional<FieldValue> convert(const SchemaEntry& e, const RawValue& v,
                                    const std::string& what) {
    auto wrong = [&] {
      error(at(v), what + " must be " + typeWords(e.type), "");
      return std::nullopt;
    };
    switch (e.type) {
      case FieldType::Float: {
        double d;
        if (!number(v, d)) return wrong();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
          error(at(v), what + " is not a finite number",
                "use an ordinary number (no .nan or .inf)");
          return std::nullopt;
        }
        return FieldValue(static_cast<float>(d));
      }
      case FieldType::Int: {
        long long i;
        if (!v.node.IsScalar() || !YAML::convert<long long>::decode(v.node, i)) return wrong();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
          error(at(v), what + " is out of range", "use a smaller whole number");
          return std::nullopt;
        }
        return FieldValue(static_cast<int>(i));
      }
      case FieldType::Bool: {
        bool b;
        if (!v.node.IsScalar() || !YAML::convert<bool>::decode(v.node, b)) return wrong();
        return FieldValue(b);
      }
      case FieldType::String: {
        if (!v.node.IsScalar()) return wrong();
        if (isFileField(e.name) && !v.node.Scalar().empty() &&
            !(e.name == "clip" && isBuiltInSound(v.node.Scalar()))) {
          auto p = contentPath(v.node.Scalar(), at(v), "file");
          if (!p) return std::nullopt;
          std::error_code ec;
          if (!root.empty() && !fs::exists(*p, ec))
            warn(at(v), "file \"" + v.node.Scalar() + "\" not found in the content folder",
                 "add the file or fix the path");
        }
        return FieldValue(v.node.Scalar());
      }
      case FieldType::Vector: {
        auto x = vec3(v, what);
        if (!x) return std::nullopt;
        return FieldValue(*x);
      }
      case FieldType::Colour: {
        if (!v.node.IsSequence() || (v.node.size() != 3 && v.node.size() != 4)) return wrong();
        double c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.node.size(); ++i)
          if (!number({v.node[i], v.file}, c[i]) || !std::isfinite(c[i])) return wrong();
        return FieldValue(Color{static_cast<float>(c[0]), static_cast<float>(c[1]),
                                static_cast<float>(c[2]), static_cast<float>(c[3])});
      }
      case FieldType::VectorList: {
        if (!v.node.IsSequence()) return wrong();
        std::vector<Vec3> out;
        for (const auto& n : v.node) {
          auto x = vec3({n, v.file}, what + " entry");
          if (!x) return std::nullopt;
          out.push_back(*x);
        }
        return FieldValue(std::move(out));
      }
      case FieldType::FloatList: {
        if (!v.node.IsSequence()) return wrong();
        std::vector<float> out;
        for (const auto& n : v.node) {
          double d;
          if (!number({n, v.file}, d) || !std::isfinite(d)) {
            error(at(n, v.file), what + " entries must be finite numbers", "");
            return std::nullopt;
          }
          out.push_back(static_cast<float>(d));
        }
        return FieldValue(std::move(out));
      }
      case FieldType::StringList: {
        if (!v.node.IsSequence()) return wrong();
        std::vector<std::string> out;
        for (const auto& n : v.node) {
          if (!n.IsScalar()) {
            error(at(n, v.file), what + " entries must be text values", "");
            return std::nullopt;
          }
          out.push_back(n.Scalar());
        }
        return FieldValue(std::move(out));
      }
      default:
        return wrong();
    }
  }

  std::optional<SlotDef> readSlot(const SchemaEntry& e, const RawValue& v,
                                  const std::string& what) {
    SlotDef s;
    s.loc = at(v);
    auto one = [&](const YAML::Node& n) {
      if (n.IsNull())
        s.paths.emplace_back("", at(n, v.file));
      else if (n.IsScalar())
        s.paths.emplace_back(n.Scalar(), at(n, v.file));
      else
        return false;
      return true;
    };
    if (isList(e.type)) {
      if (v.node.IsNull()) return s;
      if (!v.node.IsSequence()) {
        error(at(v), what + " is a list slot: it takes a list of object paths",
              "write [" + (v.node.IsScalar() ? v.node.Scalar() : std::string("Path/To/Object")) +
                  "]");
        return std::nullopt;
      }
      for (const auto& n : v.node) {
        if (!one(n)) {
          error(at(n, v.file), what + " entries must be object paths", "write Parent/Child");
          return std::nullopt;
        }
      }
      return s;
    }
    if (!one(v.node)) {
      error(at(v), what + " takes one object path", "write Parent/Child or a unique object name");
      return std::nullopt;
    }
    return s;
  }

  // ---- Scenes ----
  void flatten(const RawObject& o, int parent, int depth, SceneDef& def,
               std::map<std::string, Loc>& siblings) {
    if (depth > kMaxObjectDepth) {
      error(o.loc, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels",
            "move these children higher up the tree");
      return;
    }
    if (def.objects.size() >= kMaxObjects) {
      if (!overBudget)
        error(o.loc, "the scene has more than " + std::to_string(kMaxObjects) + " objects",
              "split it");
      overBudget = true;
      return;
    }
    ObjectDef obj;
    obj.parent = parent;
    obj.loc = o.loc;
    if (!o.name) {
      error(o.loc, "an object needs a name", "add name: <Name>");
      return;
    }
    Loc nl = at(*o.name);
    if (!o.name->node.IsScalar() || o.name->node.Scalar().empty()) {
      error(nl, "name must be a non-empty text", "write name: <Name>");
      return;
    }
    obj.name = o.name->node.Scalar();
    if (obj.name.find('/') != std::string::npos) {
      error(nl, "name \"" + obj.name + "\" contains '/', which separates path segments",
            "use another character");
      return;
    }
    if (auto [it, fresh] = siblings.emplace(obj.name, nl); !fresh) {
      error(nl,
            "duplicate name \"" + obj.name + "\": a sibling at line " +
                std::to_string(it->second.line) + " has it already",
            "give each child of one parent its own name, so every path names one object");
      return;
    }
    if (o.tag) {
      if (!o.tag->node.IsScalar()) {
        error(at(*o.tag), "tag must be a tag name", "write tag: Untagged");
      } else if (!state::isKnownTag(o.tag->node.Scalar())) {
        error(at(*o.tag),
              "unknown tag \"" + o.tag->node.Scalar() + "\"" +
                  didYouMean(o.tag->node.Scalar(), tagNames()),
              "tags are those of the game's catalogue: " + joinNames(tagNames(), 30));
      } else {
        obj.tag = o.tag->node.Scalar();
      }
    }
    if (o.active) {
      bool b;
      if (o.active->node.IsScalar() && YAML::convert<bool>::decode(o.active->node, b))
        obj.active = b;
      else
        error(at(*o.active), "active must be true or false", "write active: false");
    }
    if (o.position)
      if (auto v = vec3(*o.position, "transform position")) obj.position = *v;
    if (o.rotation)
      if (auto v = vec3(*o.rotation, "transform rotation")) obj.rotation = *v;
    if (o.scale)
      if (auto v = vec3(*o.scale, "transform scale")) obj.scale = *v;

    int index = static_cast<int>(def.objects.size());
    def.objects.push_back(std::move(obj));
    if (parent >= 0) def.objects[static_cast<std::size_t>(parent)].children.push_back(index);
    for (const RawComponent& rc : o.components)
      readComponentDef(rc, index, def);
    std::map<std::string, Loc> children;
    for (const RawObject& c : o.children)
      flatten(c, index, depth + 1, def, children);
  }

  void readComponentDef(const RawComponent& rc, int object, SceneDef& def) {
    const ComponentInfo* info = registry.find(rc.kind);
    if (!info) {
      error(rc.loc,
            "unknown component kind \"" + rc.kind + "\"" + didYouMean(rc.kind, registry.kinds()),
            "use the class name of a registered component kind");
      return;
    }
    Schema& sc = schema(*info);
    ComponentDef cs;
    cs.info = info;
    cs.object = object;
    cs.loc = rc.loc;
    for (const RawEntry& e : rc.values) {
      std::string what = rc.kind + "." + e.key;
      if (e.key == "enabled") {
        bool b;
        if (e.value.node.IsScalar() && YAML::convert<bool>::decode(e.value.node, b))
          cs.enabled = b;
        else
          error(at(e.value), "enabled must be true or false", "write enabled: false");
        continue;
      }
      if (e.key == "on_press") {
        if (!sc.button) {
          error(e.keyLoc, "on_press belongs on a Button, not on " + rc.kind,
                "add a kind: Button component to this object and move on_press there");
          continue;
        }
        auto add = [&](const YAML::Node& n) {
          if (n.IsScalar())
            cs.onPress.push_back({n.Scalar(), at(n, e.value.file), {}, {}, -1, {}});
          else
            error(at(n, e.value.file), "a handler is written Class.handler [argument]",
                  "write \"MainMenu.setting\"");
        };
        if (e.value.node.IsSequence())
          for (const auto& n : e.value.node)
            add(n);
        else if (!e.value.node.IsNull())
          add(e.value.node);
        continue;
      }
      const SchemaEntry* se = sc.find(e.key);
      if (!se) {
        std::vector<std::string> names{"enabled"};
        if (sc.button) names.push_back("on_press");
        for (auto& s : sc.entries)
          names.push_back(s.name);
        error(e.keyLoc,
              rc.kind + " has no field or slot \"" + e.key + "\"" + didYouMean(e.key, names),
              "its names are: " + joinNames(names, 40));
        continue;
      }
      if (isSlot(se->type)) {
        if (auto s = readSlot(*se, e.value, what)) cs.slots[e.key] = std::move(*s);
      } else if (auto v = convert(*se, e.value, what)) {
        cs.fields[e.key] = std::move(*v);
      }
    }
    int ci = static_cast<int>(def.components.size());
    def.components.push_back(std::move(cs));
    def.objects[static_cast<std::size_t>(object)].components.push_back(ci);
  }

  // Paths, slots and handlers, once the whole tree is known.
  void resolve(SceneDef& def) {
    std::map<std::string, std::vector<int>, std::less<>> byName;
    for (std::size_t i = 0; i < def.objects.size(); ++i)
      byName[def.objects[i].name].push_back(static_cast<int>(i));
    std::vector<std::string> allNames;
    for (auto& [k, v] : byName)
      allNames.push_back(k);
    auto fullPath = [&](int i) {
      std::string p;
      for (int o = i; o >= 0; o = def.objects[static_cast<std::size_t>(o)].parent)
        p = def.objects[static_cast<std::size_t>(o)].name + (p.empty() ? "" : "/" + p);
      return p;
    };
    std::vector<int> roots;
    for (std::size_t i = 0; i < def.objects.size(); ++i)
      if (def.objects[i].parent < 0) roots.push_back(static_cast<int>(i));
    auto childNamed = [&](int parent, std::string_view name) {
      const std::vector<int>& list =
          parent < 0 ? roots : def.objects[static_cast<std::size_t>(parent)].children;
      for (int c : list)
        if (def.objects[static_cast<std::size_t>(c)].name == name) return c;
      return -1;
    };
    auto childNames = [&](int parent) {
      std::vector<std::string> out;
      for (int c : def.objects[static_cast<std::size_t>(parent)].children)
        out.push_back(def.objects[static_cast<std::size_t>(c)].name);
      return out;
    };
    // Objects are in tree order, so the subtree of i is the range [i, subtreeEnd[i]).
    std::vector<int> subtreeEnd(def.objects.size());
    for (std::size_t i = 0; i < def.objects.size(); ++i)
      subtreeEnd[i] = static_cast<int>(i) + 1;
    for (std::size_t i = def.objects.size(); i-- > 0;)
      if (int p = def.objects[i].parent; p >= 0)
        subtreeEnd[static_cast<std::size_t>(p)] =
            std::max(subtreeEnd[static_cast<std::size_t>(p)], subtreeEnd[i]);

    // A path is looked up from the binding component's own object outwards: in its subtree,
    // then its parent's, up to the whole scene. The first level where it names anything decides,
    // and there it must name one object; so a template's slots find the instance's own parts.
    auto resolvePath = [&](const std::string& path, Loc loc, const std::string& what,
                           int owner) -> int {
      std::vector<std::string> segs;
      std::size_t start = 0;
      while (true) {
        std::size_t slash = path.find('/', start);
        segs.push_back(
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      for (auto& s : segs) {
        if (s.empty()) {
          error(loc, what + ": path \"" + path + "\" has an empty segment", "write Parent/Child");
          return -1;
        }
      }
      std::string failure;
      auto follow = [&](int from) {
        int cur = from;
        for (std::size_t i = 1; i < segs.size(); ++i) {
          int next = childNamed(cur, segs[i]);
          if (next < 0) {
            if (failure.empty())
              failure = "\"" + fullPath(cur) + "\" has no child named \"" + segs[i] + "\"" +
                        didYouMean(segs[i], childNames(cur));
            return -1;
          }
          cur = next;
        }
        return cur;
      };
      auto ambiguous = [&](const std::vector<int>& matches) {
        std::vector<std::string> paths;
        for (int m : matches)
          paths.push_back(fullPath(m));
        if (segs.size() == 1)
          error(loc,
                what + ": " + std::to_string(matches.size()) + " objects are named \"" + segs[0] +
                    "\" (" + joinNames(paths) + ")",
                "write the full path of the one you mean");
        else
          error(loc,
                what + ": path \"" + path + "\" names more than one object (" + joinNames(paths) +
                    ")",
                "write the full path from the root");
        return -1;
      };
      auto found = byName.find(segs[0]);
      if (found == byName.end()) {
        error(loc,
              what + ": no object named \"" + segs[0] + "\" in this scene" +
                  didYouMean(segs[0], allNames),
              "bind an existing object by its path or unique name");
        return -1;
      }
      const std::vector<int>& named = found->second;  // ascending, as objects are numbered
      for (int level = owner; level >= 0;
           level = def.objects[static_cast<std::size_t>(level)].parent) {
        auto first = std::lower_bound(named.begin(), named.end(), level);
        auto last =
            std::lower_bound(first, named.end(), subtreeEnd[static_cast<std::size_t>(level)]);
        std::vector<int> matches;
        for (auto it = first; it != last; ++it)
          if (int m = follow(*it); m >= 0) matches.push_back(m);
        if (matches.size() == 1) return matches[0];
        if (matches.size() > 1) return ambiguous(matches);
      }
      // The whole scene: a path from a root wins, else the name must lead to one object.
      if (int root = childNamed(-1, segs[0]); root >= 0)
        if (int m = follow(root); m >= 0) return m;
      std::vector<int> matches;
      for (int n : named)
        if (int m = follow(n);
            m >= 0 && std::find(matches.begin(), matches.end(), m) == matches.end())
          matches.push_back(m);
      if (matches.size() == 1) return matches[0];
      if (matches.size() > 1) return ambiguous(matches);
      error(loc, what + ": unresolved path \"" + path + "\": " + failure, "fix the path");
      return -1;
    };

    std::map<std::string, std::vector<int>, std::less<>> byKind;
    for (std::size_t ci = 0; ci < def.components.size(); ++ci)
      byKind[def.components[ci].info->kind].push_back(static_cast<int>(ci));

    for (std::size_t ci = 0; ci < def.components.size(); ++ci) {
      ComponentDef& cs = def.components[ci];
      Schema& sc = schema(*cs.info);
      std::string where = fullPath(cs.object);
      for (const SchemaEntry& se : sc.entries) {
        if (!isSlot(se.type)) continue;
        std::string what = cs.info->kind + "." + se.name;
        auto it = cs.slots.find(se.name);
        if (it == cs.slots.end()) {
          warn(cs.loc,
               "slot " + se.name + " of " + cs.info->kind + " on " + where + " is not bound",
               "bind it: " + se.name + ": <path of an object named " + se.name + ">");
          continue;
        }
        SlotDef& ss = it->second;
        ss.targets.clear();
        for (std::size_t k = 0; k < ss.paths.size(); ++k) {
          auto& [path, loc] = ss.paths[k];
          std::string entry = isList(se.type) ? what + "[" + std::to_string(k) + "]" : what;
          if (path.empty()) {
            warn(loc, "slot " + entry + " on " + where + " is left unbound",
                 "give it an object path");
            ss.targets.push_back(-1);
            continue;
          }
          int target = resolvePath(path, loc, entry, cs.object);
          if (target >= 0 && (se.componentSlot || se.componentList)) {
            bool ok = false;
            std::vector<std::string> kinds;
            for (int tc : def.objects[static_cast<std::size_t>(target)].components) {
              const ComponentInfo& ti = *def.components[static_cast<std::size_t>(tc)].info;
              kinds.push_back(ti.kind);
              if (accepts(*cs.info, se, ti)) ok = true;
            }
            if (!ok) {
              error(loc,
                    entry + " takes a " + se.accepted + ", but " + fullPath(target) +
                        " carries none (it has: " + joinNames(kinds) + ")",
                    "bind an object with a " + se.accepted +
                        " component, or add kind: " + se.accepted + " to " + fullPath(target));
              target = -1;
            }
          }
          ss.targets.push_back(target);
        }
        if (!isList(se.type) && ss.paths.empty())
          warn(ss.loc, "slot " + what + " on " + where + " is left unbound",
               "give it an object path");
      }

      for (HandlerDef& h : cs.onPress)
        resolveHandler(h, def, byKind, fullPath);
    }
  }

  template <class PathFn>
  void resolveHandler(HandlerDef& h, const SceneDef& def,
                      const std::map<std::string, std::vector<int>, std::less<>>& byKind,
                      const PathFn& fullPath) {
    std::istringstream words(h.text);
    std::string name, argText, extra;
    words >> name >> argText >> extra;
    std::size_t dot = name.find('.');
    if (name.empty() || !extra.empty() || dot == std::string::npos || dot == 0 ||
        dot + 1 == name.size()) {
      error(h.loc, "handler \"" + h.text + "\" is not of the form Class.handler [argument]",
            "write \"MainMenu.setting\" or \"CityLevelSelect.levelselect 2\"");
      return;
    }
    std::string cls = name.substr(0, dot), handler = name.substr(dot + 1);
    const ComponentInfo* info = registry.find(cls);
    if (!info) {
      std::vector<std::string> withHandlers;
      for (auto& k : registry.kinds())
        if (auto* i = registry.find(k); i && !i->handlers.empty()) withHandlers.push_back(k);
      error(h.loc, "unknown handler class \"" + cls + "\"" + didYouMean(cls, withHandlers),
            "classes with handlers: " + joinNames(withHandlers, 30));
      return;
    }
    auto hi = info->handlers.find(handler);
    if (hi == info->handlers.end()) {
      std::vector<std::string> names;
      for (auto& [k, v] : info->handlers)
        names.push_back(k);
      std::string hint = didYouMean(handler, names);
      if (hint.empty()) {
        // A handler written under the wrong class is a likely slip too.
        for (auto& k : registry.kinds())
          if (auto* other = registry.find(k); other && other->handlers.count(handler)) {
            hint = " (did you mean \"" + k + "." + handler + "\"?)";
            break;
          }
      }
      error(h.loc, cls + " has no handler \"" + handler + "\"" + hint,
            "handlers of " + cls + ": " + joinNames(names, 60));
      return;
    }
    if (!argText.empty()) {
      int arg = 0;
      auto [p, ec] = std::from_chars(argText.data(), argText.data() + argText.size(), arg);
      if (ec != std::errc() || p != argText.data() + argText.size()) {
        error(h.loc, "the argument of " + name + " must be a whole number, not \"" + argText + "\"",
              "write \"" + name + " 0\"");
        return;
      }
      h.arg = arg;
    }
    if (hi->second.takesInt && !h.arg) {
      error(h.loc, name + " takes a whole-number argument", "write \"" + name + " 0\"");
      return;
    }
    if (!hi->second.takesInt && h.arg) {
      error(h.loc, name + " takes no argument", "write \"" + name + "\"");
      return;
    }
    auto owners = byKind.find(cls);
    if (owners == byKind.end()) {
      error(h.loc, "no " + cls + " component in this scene for " + name + " to run on",
            "add kind: " + cls + " to an object of this scene");
      return;
    }
    if (owners->second.size() > 1) {
      std::vector<std::string> paths;
      for (int c : owners->second)
        paths.push_back(fullPath(def.components[static_cast<std::size_t>(c)].object));
      error(h.loc,
            std::to_string(owners->second.size()) + " " + cls + " components in this scene (" +
                joinNames(paths) + "): " + name + " needs exactly one",
            "keep one " + cls + " per scene");
      return;
    }
    h.handler = name;
    h.target = owners->second[0];
    h.call = hi->second.call;
  }

  std::shared_ptr<SceneDef> readScene(const std::string& fileName, std::string_view text) {
    int file = sceneFile = addFile(fileName);
    rawObjects = 0;
    rawOver = false;
    if (text.size() > kMaxFileBytes) {
      error({file, 0, 0}, "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB",
            "split it into templates in included files");
      return nullptr;
    }
    auto node = parse(text, file);
    if (!node) return nullptr;
    if (!node->IsMap()) {
      error(at(*node, file),
            "a scene file is a map with scene: and objects:", "start the file with scene: <Name>");
      return nullptr;
    }
    std::string stem = fs::path(fileName).stem().string();
    auto def = std::make_shared<SceneDef>();
    std::optional<YAML::Node> objects, templates, include;
    bool named = false;
    forEachKey(*node, file, [&](const std::string& key, Loc kl, const YAML::Node& v) {
      if (key == "scene") {
        if (!v.IsScalar() || v.Scalar().empty()) {
          error(at(v, file), "scene must be the scene's name", "write scene: " + stem);
          return;
        }
        def->name = v.Scalar();
        named = true;
        if (def->name != stem)
          error(at(v, file), "scene \"" + def->name + "\" is in a file named \"" + stem + ".yaml\"",
                "name the file after the scene (" + def->name + ".yaml) or write scene: " + stem);
      } else if (key == "objects")
        objects = v;
      else if (key == "templates")
        templates = v;
      else if (key == "include")
        include = v;
      else
        unknownKey(kl, key, {"scene", "include", "templates", "objects"}, "a scene file");
    });
    if (!named) {
      error({file, 1, 1}, "the file does not say which scene it is", "add scene: " + stem);
      def->name = stem;
    }

    scope.clear();
    budget = kMaxObjects;
    overBudget = false;
    if (include)
      for (auto& [name, loc] : includeList(*include, file))
        if (auto inc = loadInclude(name, loc, 1))
          for (auto& [k, t] : inc->templates) {
            auto copy = std::make_shared<Template>();
            copy->raw = t->raw;
            copy->loc = t->loc;
            scope[k] = copy;
          }
    if (templates) {
      std::vector<std::pair<std::string, std::shared_ptr<Template>>> own;
      readTemplates(*templates, file, own);
      for (auto& [k, t] : own)
        scope[k] = t;
    }
    std::vector<RawObject> roots;
    if (!objects) {
      error({file, 1, 1},
            "the scene has no objects:", "add objects: with the scene's root objects");
    } else if (objects->IsSequence()) {
      for (const auto& n : *objects)
        if (auto raw = readObject(n, file, 1))
          if (auto e = expand(*raw, 1)) roots.push_back(std::move(*e));
    } else if (!objects->IsNull()) {
      error(at(*objects, file), "objects must be a list of objects",
            "write objects: [- name: <Name>]");
    }
    std::map<std::string, Loc> rootNames;
    for (const RawObject& r : roots)
      flatten(r, -1, 1, *def, rootNames);
    resolve(*def);
    scope.clear();
    return def;
  }
};

// ---- ContentLibrary ------------------------------------------------------------------------

ContentLibrary::ContentLibrary(const ComponentRegistry& registry)
    : impl_(std::make_unique<Impl>(registry, diagnostics_)) {}

ContentLibrary::~ContentLibrary() = default;

std::size_t ContentLibrary::errorCount() const {
  return static_cast<std::size_t>(
      std::count_if(diagnostics_.begin(), diagnostics_.end(),
                    [](auto& d) { return d.severity == Severity::Error; }));
}

std::size_t ContentLibrary::warningCount() const {
  return diagnostics_.size() - errorCount();
}

bool ContentLibrary::loadSceneText(const std::string& fileName, std::string_view text,
                                   const fs::path& contentRoot) {
  std::size_t before = errorCount();
  impl_->root = contentRoot;
  auto def = impl_->readScene(fileName, text);
  if (def) {
    if (auto it = scenes_.find(def->name); it != scenes_.end())
      impl_->error({impl_->sceneFile, 1, 1}, "a second file for scene \"" + def->name + "\"",
                   "keep one file per scene");
    else
      scenes_.emplace(def->name, std::move(def));
  }
  return errorCount() == before;
}

bool ContentLibrary::loadDirectory(const fs::path& contentDir) {
  std::size_t before = errorCount();
  std::error_code ec;
  auto display = [&](const fs::path& p) { return p.lexically_normal().generic_string(); };
  if (!fs::is_directory(contentDir, ec)) {
    impl_->error({impl_->addFile(display(contentDir)), 0, 0}, "no content folder here",
                 "give the folder that holds scenes/ (the game's content folder)");
    return false;
  }
  impl_->root = contentDir;
  fs::path game = contentDir / "game.yaml";
  int gameFile = -1;
  if (fs::is_regular_file(game, ec)) {
    int file = gameFile = impl_->addFile(display(game));
    std::ifstream in(game, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (auto n = impl_->parse(ss.str(), file)) {
      if (!n->IsMap()) {
        impl_->error({file, 1, 1}, "game.yaml is a map of settings", "write application_id: ...");
      } else {
        impl_->forEachKey(
            *n, file, [&](const std::string& key, content::Loc kl, const YAML::Node& v) {
              auto text = [&](std::string& out) {
                if (v.IsScalar())
                  out = v.Scalar();
                else
                  impl_->error(Impl::at(v, file), key + " must be a text value", "");
              };
              if (key == "application_id")
                text(config_.applicationId);
              else if (key == "start_scene")
                text(config_.startScene);
              else if (key == "scenes") {
                if (!v.IsSequence()) {
                  impl_->error(Impl::at(v, file), "scenes must be a list of scene names", "");
                  return;
                }
                for (const auto& s : v) {
                  if (s.IsScalar())
                    config_.sceneOrder.push_back(s.Scalar());
                  else
                    impl_->error(Impl::at(s, file), "a scene name must be text", "");
                }
              } else {
                impl_->unknownKey(kl, key, {"application_id", "start_scene", "scenes"},
                                  "game.yaml");
              }
            });
      }
    }
  }
  fs::path dir = contentDir / "scenes";
  if (!fs::is_directory(dir, ec)) {
    // A common slip: giving the scenes folder itself.
    fs::path normal = contentDir.lexically_normal();
    if (normal.filename().empty()) normal = normal.parent_path();
    bool isScenes = normal.filename() == "scenes";
    impl_->error({impl_->addFile(display(dir)), 0, 0}, "no scenes folder",
                 isScenes ? "give the content folder that holds scenes/, not scenes/ itself"
                          : "put one file per scene in " + display(dir) + "/<Scene>.yaml");
    return false;
  }
  std::vector<fs::path> files;
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".yaml" && entry.is_regular_file(ec))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    if (fs::file_size(f, ec) > kMaxFileBytes) {
      impl_->error({impl_->addFile(display(f)), 0, 0},
                   "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB",
                   "split it into templates in included files");
      continue;
    }
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    loadSceneText(display(f), ss.str(), contentDir);
  }
  checkRules();
  if (!config_.startScene.empty() && !hasScene(config_.startScene))
    impl_->error({gameFile, 0, 0}, "start_scene \"" + config_.startScene + "\" has no scene file",
                 "add scenes/" + config_.startScene + ".yaml or fix start_scene");
  return errorCount() == before;
}

std::optional<std::size_t> ContentLibrary::listSlotSize(const ListSlotRef& ref) const {
  auto it = scenes_.find(ref.scene);
  if (it == scenes_.end()) return std::nullopt;
  const SceneDef& s = *it->second;
  for (const ComponentDef& c : s.components) {
    if (c.info->kind != ref.kind) continue;
    auto slot = c.slots.find(ref.slot);
    return slot == c.slots.end() ? 0 : slot->second.paths.size();
  }
  return std::nullopt;
}

void ContentLibrary::checkRules() {
  for (const ListLengthRule& r : rules_) {
    auto longer = listSlotSize(r.longer);
    auto shorter = listSlotSize(r.shorter);
    if (!longer || !shorter || *longer >= *shorter) continue;
    // Point at the list that is too short, or at its component when the list is not written.
    content::Loc loc;
    const SceneDef& s = *scenes_.find(r.longer.scene)->second;
    for (const ComponentDef& c : s.components) {
      if (c.info->kind != r.longer.kind) continue;
      auto slot = c.slots.find(r.longer.slot);
      loc = slot == c.slots.end() ? c.loc : slot->second.loc;
      break;
    }
    impl_->error(loc,
                 r.longer.kind + "." + r.longer.slot + " has " + std::to_string(*longer) +
                     " entries but " + r.shorter.kind + "." + r.shorter.slot + " of scene " +
                     r.shorter.scene + " has " + std::to_string(*shorter) +
                     (r.why.empty() ? std::string() : ": " + r.why),
                 "add entries to " + r.longer.slot + " (or remove the extra ones from " +
                     r.shorter.slot + ")");
  }
}

std::vector<std::string> ContentLibrary::sceneNames() const {
  std::vector<std::string> out;
  auto add = [&](const std::string& n) {
    if (hasScene(n) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  };
  if (!config_.startScene.empty()) add(config_.startScene);
  for (auto& n : config_.sceneOrder)
    add(n);
  for (auto& [n, s] : scenes_)
    add(n);
  return out;
}

bool ContentLibrary::hasScene(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

void ContentLibrary::instantiate(std::string_view name, Scene& scene) const {
  auto it = scenes_.find(name);
  if (it != scenes_.end()) build(*it->second, scene);
}

SceneBuilder ContentLibrary::builder(std::string_view name) const {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return [](Scene&) {};
  std::shared_ptr<const SceneDef> def = it->second;
  return [def](Scene& scene) { build(*def, scene); };
}

void ContentLibrary::addScenesTo(Runtime& runtime) const {
  for (const std::string& name : sceneNames())
    runtime.addScene(name, builder(name));
}

}  // namespace patrol
