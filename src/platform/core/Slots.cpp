#include "platform/core/Slots.h"

namespace patrol {

namespace {
// Gives each slot the name it is declared under, so an unbound one can say which it is.
class SlotNamer final : public Inspector {
 public:
  void slot(std::string_view name, ObjectSlot& s) override { s.setName(std::string(name)); }
  void slot(std::string_view name, ObjectListSlot& s) override {
    s.setName(std::string(name));
    s.resize(s.size());
  }
  void slot(std::string_view name, ComponentSlotBase& s) override { s.setName(std::string(name)); }
  void slot(std::string_view name, ComponentListSlotBase& s) override {
    s.setName(std::string(name));
    s.resize(s.size());
  }
};
}  // namespace

void nameSlots(Component& component) {
  SlotNamer namer;
  component.inspect(namer);
}

}  // namespace patrol
