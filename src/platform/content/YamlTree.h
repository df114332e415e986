// Inside the content library: scene files read into raw trees of YAML nodes, included files, and
// templates expanded into the objects that use them. Only the content folder includes this.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/ContentDefs.h"
#include "platform/content/YamlDoc.h"

namespace patrol::content {

struct RawValue {
  YNode node;
  int file = -1;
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

// Where a node was written (file, 1-based line and column; 0 when it has no mark).
Loc at(const YNode& n, int file);
inline Loc at(const RawValue& v) {
  return at(v.node, v.file);
}

// The deepest nesting of the text, counted roughly (indentation levels, sequence dashes and
// open brackets), so a hostile file is turned away before the parser recurses into it.
// Returns the 1-based line that goes too deep, or 0.
int tooDeep(std::string_view text, int limit);

// Reads YAML text into raw objects and templates, follows includes and expands templates.
class YamlTree {
 public:
  explicit YamlTree(Reporter& report) : report_(report) {}

  // The content folder included files and file fields are found in; empty for none.
  std::filesystem::path root;

  // Per scene: the templates in reach, the objects still allowed once they are expanded, and
  // whether the scene went over that.
  TemplateScope scope;
  std::size_t budget = 0;
  bool overBudget = false;

  // Starts counting a new file's objects.
  void beginFile() {
    rawObjects_ = 0;
    rawOver_ = false;
  }

  std::optional<YNode> parse(std::string_view text, int file);

  // Calls fn(key, keyLoc, value) for each entry of a map; non-text and repeated keys are errors.
  template <class F>
  void forEachKey(const YNode& map, int file, F&& fn) {
    std::map<std::string, Loc> keys;
    for (const YNode::Pair& entry : map.pairs()) {
      const YNode::Pair* it = &entry;
      Loc kl = at(it->first, file);
      if (!it->first.IsScalar()) {
        report_.error(kl, "a key must be a plain name", "write name: value");
        continue;
      }
      const std::string& key = it->first.Scalar();
      if (auto [k, fresh] = keys.emplace(key, kl); !fresh) {
        report_.error(
            kl,
            "\"" + key + "\" is given twice (first at line " + std::to_string(k->second.line) + ")",
            "keep one of them");
        continue;
      }
      fn(key, kl, it->second);
    }
  }

  void unknownKey(Loc kl, const std::string& key, const std::vector<std::string>& known,
                  std::string_view where);

  std::optional<RawObject> readObject(const YNode& n, int file, int depth);
  void readTemplates(const YNode& n, int file,
                     std::vector<std::pair<std::string, std::shared_ptr<Template>>>& out);
  // A relative path that stays inside the content folder; reports and returns nullopt if not.
  std::optional<std::filesystem::path> contentPath(const std::string& value, Loc loc,
                                                   std::string_view what);
  std::shared_ptr<IncludeFile> loadInclude(const std::string& value, Loc loc, int depth);
  std::vector<std::pair<std::string, Loc>> includeList(const YNode& v, int file);

  // The object with its template (and those of its children) applied, within the budget.
  std::optional<RawObject> expand(const RawObject& o, int depth);

 private:
  std::optional<RawComponent> readComponent(const YNode& n, int file);
  // Applies an instance's keys over a copy of its template.
  void apply(RawObject& base, const RawObject& over, int depth);

  Reporter& report_;
  std::vector<std::unique_ptr<YamlDoc>> docs_;  // every file read: raw values point into them
  std::map<std::string, std::shared_ptr<IncludeFile>> includes_;
  std::size_t rawObjects_ = 0;
  bool rawOver_ = false;
};

}  // namespace patrol::content
