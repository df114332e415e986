// Inside the content library: what fields and slots each component kind has (read from its
// inspect() on a probe instance), and the conversion of written values to them. Only the content
// folder includes this.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/content/ContentDefs.h"
#include "platform/content/YamlTree.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Slots.h"

namespace patrol::content {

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

inline bool isSlot(FieldType t) {
  return t >= FieldType::Object;
}
inline bool isList(FieldType t) {
  return t == FieldType::ObjectList || t == FieldType::ComponentList;
}
// "a number", "three numbers [x, y, z]" ...: what a value of the type must be, for messages.
const char* typeWords(FieldType t);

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

// The kinds' schemas, and values read and checked against them (file fields are looked up in
// the tree's content folder).
class FieldSchemas {
 public:
  FieldSchemas(Reporter& report, YamlTree& tree);
  ~FieldSchemas();
  FieldSchemas(const FieldSchemas&) = delete;
  FieldSchemas& operator=(const FieldSchemas&) = delete;

  Schema& schema(const ComponentInfo& info);
  // Whether the component slot of `owner` can hold a component of kind `target`.
  bool accepts(const ComponentInfo& owner, const SchemaEntry& slot, const ComponentInfo& target);

  std::optional<Vec3> vec3(const RawValue& v, const std::string& what);
  std::optional<FieldValue> convert(const SchemaEntry& e, const RawValue& v,
                                    const std::string& what);
  std::optional<SlotDef> readSlot(const SchemaEntry& e, const RawValue& v, const std::string& what);

 private:
  Reporter& report_;
  YamlTree& tree_;
  // Components are probed on an object of a private runtime: their inspect() tells the loader
  // which fields and slots they have, and binding a probe tells whether a slot accepts a kind.
  Runtime probeRuntime_;
  std::unique_ptr<GameObject> probeHost_;
  std::map<std::string, Schema, std::less<>> schemas_;
  std::map<std::tuple<std::string, std::string, std::string>, bool> bindable_;
};

}  // namespace patrol::content
