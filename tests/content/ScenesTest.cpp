// The shipped content: every scene file passes the checker, builds into a live scene, and binds
// every slot of every component it carries.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameContent.h"
#include "content/ShippedContent.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/Slots.h"
#include "state/Catalogue.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

using test::ShippedContent;

std::string listDiagnostics(const ContentLibrary& library, Severity severity) {
  std::ostringstream out;
  for (const Diagnostic& d : library.diagnostics())
    if (d.severity == severity) out << formatDiagnostic(d) << "\n";
  return out.str();
}

// Every object of the loaded scene, inactive ones included, in tree order.
void walk(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (const auto& c : o.children())
    walk(*c, fn);
}

// Records each slot of a component that is not bound, and object slots bound to an object of
// another name.
class SlotAudit final : public Inspector {
 public:
  std::vector<std::string> unbound;
  std::vector<std::string> misnamed;

  void slot(std::string_view name, ObjectSlot& s) override {
    if (!s.bound()) {
      unbound.emplace_back(name);
    } else if (s.get().name() != name) {
      misnamed.push_back(std::string(name) + " -> " + s.get().name());
    }
  }
  void slot(std::string_view name, ObjectListSlot& s) override {
    if (s.size() == 0) unbound.push_back(std::string(name) + " (empty list)");
    for (std::size_t i = 0; i < s.size(); ++i)
      if (!s.items()[i].bound())
        unbound.push_back(std::string(name) + "[" + std::to_string(i) + "]");
  }
  void slot(std::string_view name, ComponentSlotBase& s) override {
    if (!s.bound()) unbound.emplace_back(name);
  }
  void slot(std::string_view name, ComponentListSlotBase& s) override {
    if (s.size() == 0) unbound.push_back(std::string(name) + " (empty list)");
    for (std::size_t i = 0; i < s.size(); ++i)
      if (!s.entry(i).bound()) unbound.push_back(std::string(name) + "[" + std::to_string(i) + "]");
  }
};

TEST(ScenesCheck, ShippedContentHasNoErrorsAndNoWarnings) {
  ShippedContent& c = ShippedContent::get();
  EXPECT_TRUE(c.clean) << listDiagnostics(c.library, Severity::Error);
  EXPECT_EQ(c.library.errorCount(), 0u) << listDiagnostics(c.library, Severity::Error);
  EXPECT_EQ(c.library.warningCount(), 0u) << listDiagnostics(c.library, Severity::Warning);
  // The check command gives the same verdict.
  std::ostringstream out;
  EXPECT_EQ(checkGameContent(PATROL_CONTENT_DIR, out, c.registry), 0) << out.str();
}

TEST(ScenesCheck, EveryCatalogueSceneIsShippedAndTheGameOpensOnTheSplash) {
  ShippedContent& c = ShippedContent::get();
  std::vector<std::string> names = c.library.sceneNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), state::kStartupScene);
  for (auto scene : state::kScenes)
    EXPECT_TRUE(c.library.hasScene(scene)) << scene;
  EXPECT_EQ(c.library.config().applicationId, "com.patrolshift.game");
}

// Loads each scene, runs a frame (scene-start work), and audits every component's slots.
TEST(ScenesSlots, EverySceneBuildsAndEverySlotOfEveryComponentIsBound) {
  ShippedContent& c = ShippedContent::get();
  ASSERT_TRUE(c.clean) << listDiagnostics(c.library, Severity::Error);
  auto world = c.world();
  test::TestWorld& w = *world;
  for (auto sceneName : state::kScenes) {
    SCOPED_TRACE(std::string(sceneName));
    w.load(std::string(sceneName));
    ASSERT_NE(w.rt.scene(), nullptr);
    EXPECT_EQ(w.scene().name(), sceneName);
    EXPECT_FALSE(w.scene().roots().empty());

    std::set<std::string> controllers;
    for (const auto& root : w.scene().roots()) {
      walk(*root, [&](GameObject& o) {
        for (const auto& comp : o.components()) {
          SlotAudit audit;
          comp->inspect(audit);
          std::string where = std::string(comp->kind()) + " on " + o.name();
          EXPECT_TRUE(audit.unbound.empty())
              << where << " leaves unbound: " << ::testing::PrintToString(audit.unbound);
          const ComponentInfo* info = w.registry.find(comp->kind());
          ASSERT_NE(info, nullptr) << where;
          if (info->controller) {
            controllers.insert(info->kind);
            // Objects bound to a controller are named after the slot, so traces and scripts
            // speak the game's own words.
            EXPECT_TRUE(audit.misnamed.empty())
                << where << ": " << ::testing::PrintToString(audit.misnamed);
          }
        }
      });
    }
    EXPECT_FALSE(controllers.empty()) << "a scene without its controller";
    w.frames(1);
  }
}

}  // namespace
}  // namespace patrol
