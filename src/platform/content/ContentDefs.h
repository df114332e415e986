// Inside the content library: a scene as the loader holds it once read and checked, and the
// reporter every stage of loading writes its messages to. Only the content folder includes this.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/content/Diagnostics.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace patrol::content {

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
  std::string tag{"Untagged"};  // as a new GameObject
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

// Collects the loader's messages; a message said once (a template's fault, met in each of its
// instances) is not said again.
class Reporter {
 public:
  explicit Reporter(std::vector<Diagnostic>& out) : diagnostics_(out) {}

  // Files are named in messages by the index this returns.
  int addFile(std::string name) {
    files_.push_back(std::move(name));
    return static_cast<int>(files_.size()) - 1;
  }
  void error(Loc loc, std::string what, std::string fix = {}) {
    report(Severity::Error, loc, std::move(what), std::move(fix));
  }
  void warn(Loc loc, std::string what, std::string fix = {}) {
    report(Severity::Warning, loc, std::move(what), std::move(fix));
  }
  // The file a place names ("" for none).
  std::string fileName(int file) const {
    return file >= 0 && static_cast<std::size_t>(file) < files_.size()
               ? files_[static_cast<std::size_t>(file)]
               : std::string();
  }

 private:
  void report(Severity s, Loc loc, std::string what, std::string fix);

  std::vector<Diagnostic>& diagnostics_;
  std::set<std::string> seen_;  // formatted diagnostics
  std::vector<std::string> files_;
};

// "a, b, c" of at most `max` names, "(none)" for none.
std::string joinNames(const std::vector<std::string>& names, std::size_t max = 12);

}  // namespace patrol::content
