/*
 * Learns which fields and slots a component kind has by letting its inspect() visit a recording
 * inspector, then checks written YAML values against that record. The first request for a kind
 * attaches a component to a private probe object and caches the schema. Slot entries point into
 * that probe, so they are usable only while the FieldSchemas object lives. Plain fields go through
 * convert, which yields typed values; slots go through readSlot, which only collects paths for
 * resolveReferences to look up later.
 */
#include "platform/content/FieldSchema.h"

#include <cmath>
#include <limits>
#include <set>

#include "platform/audio/Synth.h"
#include "platform/ui/Button.h"

namespace fs = std::filesystem;

namespace patrol::content {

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
  // Reached only by a value outside the enum; a new FieldType needs its own case above or its
  // messages will say just this.
  return "a value";
}

namespace {

// The overload that inspect() picks tells the type, so the values passed in are ignored. For
// component slots it also keeps the slot's address, which accepts() later uses to try a binding.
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
    // The initialisers follow the member order of SchemaEntry. The returned reference is good only
    // until the next add, so the slot overloads use it at once.
    out_.push_back({std::string(n), t, {}, nullptr, nullptr});
    return out_.back();
  }
  std::vector<SchemaEntry>& out_;
};

// Decides by name alone whether a text field holds a file. A suffix must have something before it:
// "engineClip" matches, while a field called just "Path" does not.
bool isFileField(std::string_view name) {
  static const std::set<std::string, std::less<>> exact{"clip", "image", "font",   "file",
                                                        "mesh", "model", "texture"};
  if (exact.count(name)) return true;
  for (std::string_view suffix : {"Clip", "Image", "File", "Path"})
    if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
  return false;
}

bool number(const RawValue& v, double& out) {
  return v.node.IsScalar() && decodeDouble(v.node, out);
}

}  // namespace

FieldSchemas::FieldSchemas(Reporter& report, YamlTree& tree) : report_(report), tree_(tree) {
  probeHost_ = std::make_unique<GameObject>(probeRuntime_, "probe");
}

// Releases the probe object while the runtime it was created with still exists.
FieldSchemas::~FieldSchemas() {
  probeHost_.reset();
}

// Returned references stay valid as more kinds are added, because a std::map does not move its
// elements. Moving the Schema into the map is harmless too: its slot pointers lead into the probe,
// not into the Schema.
Schema& FieldSchemas::schema(const ComponentInfo& info) {
  auto it = schemas_.find(info.kind);
  if (it != schemas_.end()) return it->second;
  Schema s;
  s.probe = probeHost_->attachComponent(info.create());
  SchemaReader reader(s.entries);
  s.probe->inspect(reader);
  s.button = dynamic_cast<Button*>(s.probe) != nullptr;
  return schemas_.emplace(info.kind, std::move(s)).first->second;
}

// Answers by experiment: it binds the target kind's probe to the owner's probe slot and looks
// whether that held. The slot entry must come from this object's own schema for the owner. Answers
// are cached by owner kind, slot name and target kind.
bool FieldSchemas::accepts(const ComponentInfo& owner, const SchemaEntry& slot,
                           const ComponentInfo& target) {
  auto key = std::make_tuple(owner.kind, slot.name, target.kind);
  if (auto it = bindable_.find(key); it != bindable_.end()) return it->second;
  Component* probe = schema(target).probe;
  bool ok = false;
  if (slot.componentSlot) {
    ok = slot.componentSlot->bind(probe) && slot.componentSlot->bound();
    // Both branches empty the slot again, so the next trial does not start from this one's
    // binding.
    slot.componentSlot->bind(nullptr);
  } else if (slot.componentList) {
    // A list slot has no entry to bind to until it is given one.
    slot.componentList->resize(1);
    ok = slot.componentList->entry(0).bind(probe) && slot.componentList->entry(0).bound();
    slot.componentList->resize(0);
  }
  bindable_[key] = ok;
  return ok;
}

std::optional<Vec3> FieldSchemas::vec3(const RawValue& v, const std::string& what) {
  std::optional<Vec3> out;
  if (v.node.IsSequence() && v.node.size() == 3) {
    double xyz[3];
    bool ok = true;
    for (std::size_t i = 0; i < 3 && ok; ++i)
      ok = number({v.node[i], v.file}, xyz[i]);
    if (ok) {
      for (double d : xyz) {
        // Checked before narrowing, because converting a double beyond float's range is undefined:
        // 1e39 is finite as a double but above float's maximum of about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
          report_.error(at(v), what + " has a value that is not a finite number",
                        "use ordinary numbers (no .nan or .inf)");
          return std::nullopt;
        }
      }
      return Vec3(static_cast<float>(xyz[0]), static_cast<float>(xyz[1]),
                  static_cast<float>(xyz[2]));
    }
  }
  report_.error(at(v), what + " must be three numbers [x, y, z]", "write [0, 0, 0]");
  return out;
}

// Gives the value in the C++ type that the entry calls for. The wrong() helper covers values of
// the wrong shape; cases that can say more, such as a number out of range, report on their own.
std::optional<FieldValue> FieldSchemas::convert(const SchemaEntry& e, const RawValue& v,
                                                const std::string& what) {
  auto wrong = [&] {
    report_.error(at(v), what + " must be " + typeWords(e.type), "");
    return std::nullopt;
  };
  switch (e.type) {
    case FieldType::Float: {
      double d;
      if (!number(v, d)) return wrong();
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        report_.error(at(v), what + " is not a finite number",
                      "use an ordinary number (no .nan or .inf)");
        return std::nullopt;
      }
      return FieldValue(static_cast<float>(d));
    }
    case FieldType::Int: {
      long long i;
      if (!v.node.IsScalar() || !decodeInteger(v.node, i)) return wrong();
      // Decoding into a long long first lets 3000000000 be reported as out of range instead of
      // being cut down to an int.
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        report_.error(at(v), what + " is out of range", "use a smaller whole number");
        return std::nullopt;
      }
      return FieldValue(static_cast<int>(i));
    }
    case FieldType::Bool: {
      bool b;
      if (!v.node.IsScalar() || !decodeBool(v.node, b)) return wrong();
      return FieldValue(b);
    }
    case FieldType::String: {
      // The scalar's text is taken as written, so an unquoted 12 becomes the text "12".
      if (!v.node.IsScalar()) return wrong();
      // An empty file name is passed on without a lookup, and so is a built-in sound, but the
      // latter only in the field named exactly "clip".
      if (isFileField(e.name) && !v.node.Scalar().empty() &&
          !(e.name == "clip" && isBuiltInSound(v.node.Scalar()))) {
        auto p = tree_.contentPath(v.node.Scalar(), at(v), "file");
        if (!p) return std::nullopt;
        std::error_code ec;
        // A file that is not there gives a warning and the value is still returned. Without a
        // content root there is nowhere to look, so the test is skipped. The error code keeps
        // exists() from throwing.
        if (!tree_.root.empty() && !fs::exists(*p, ec))
          report_.warn(at(v), "file \"" + v.node.Scalar() + "\" not found in the content folder",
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
      // Alpha stays 1 when three numbers are given: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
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
        // One bad entry rejects the whole list, so entries never shift to other positions.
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
          report_.error(at(n, v.file), what + " entries must be finite numbers", "");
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
          report_.error(at(n, v.file), what + " entries must be text values", "");
          return std::nullopt;
        }
        out.push_back(n.Scalar());
      }
      return FieldValue(std::move(out));
    }
    // Slot types end up here; they are read by readSlot instead.
    default:
      return wrong();
  }
}

// Keeps each path with its own place in the file, so that a later lookup failure can point at the
// very entry. Nothing is looked up here, since the objects named may come later in the scene.
std::optional<SlotDef> FieldSchemas::readSlot(const SchemaEntry& e, const RawValue& v,
                                              const std::string& what) {
  SlotDef s;
  s.loc = at(v);
  auto one = [&](const YNode& n) {
    // A null entry is kept as an empty path, which resolveReferences reports as left unbound; in a
    // list it still holds its position.
    if (n.IsNull())
      s.paths.emplace_back("", at(n, v.file));
    else if (n.IsScalar())
      s.paths.emplace_back(n.Scalar(), at(n, v.file));
    else
      return false;
    return true;
  };
  if (isList(e.type)) {
    // A null list is an empty one: it has no paths, and resolveReferences gives no warning for it.
    if (v.node.IsNull()) return s;
    if (!v.node.IsSequence()) {
      report_.error(
          at(v), what + " is a list slot: it takes a list of object paths",
          "write [" + (v.node.IsScalar() ? v.node.Scalar() : std::string("Path/To/Object")) + "]");
      return std::nullopt;
    }
    for (const auto& n : v.node) {
      if (!one(n)) {
        report_.error(at(n, v.file), what + " entries must be object paths", "write Parent/Child");
        return std::nullopt;
      }
    }
    return s;
  }
  if (!one(v.node)) {
    report_.error(at(v), what + " takes one object path",
                  "write Parent/Child or a unique object name");
    return std::nullopt;
  }
  return s;
}

}  // namespace patrol::content
