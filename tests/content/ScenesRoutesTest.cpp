// The career scene's routes and stories as a player (and the autoplay bot) meets them: each level
// is driven in straight lines from the vehicle to the active checkpoint, then on to the level's
// trigger volumes and the fleeing target, so every such line must run on open road; every shot
// brings its own camera and subtitle; every handler is on a button; the forest level buttons
// unlock as the completed levels' keys say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "career/CareerGamePlay.h"
#include "content/ShippedContent.h"
#include "frontend/CityLevelSelect.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "platform/paths/Animation.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/Vehicle.h"
#include "props/CheckPoint.h"
#include "props/Rotatewheels.h"
#include "props/TrafficStop.h"
#include "state/Catalogue.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Trigger tags a driver heads for once the checkpoints are done, and the fleeing targets.
constexpr std::string_view kGoalTags[] = {
    state::tag::kStationBarrier1,  state::tag::kStationBarrier2,  state::tag::kStationBarrier1F,
    state::tag::kStationBarrier2F, state::tag::kCompleteTraffic1, state::tag::kChaseJeep,
    state::tag::kCompleteTraffic3, state::tag::kCompleteTraffic4, state::tag::kCompleteTraffic5,
    state::tag::kCompleteForest1,  state::tag::kCompleteForest2,  state::tag::kChaseTiger,
    state::tag::kCompleteForest4,  state::tag::kChaseMonkey};
constexpr std::string_view kCatchTags[] = {
    state::tag::kPoliceCatchLevel2, state::tag::kTigerCatchLevel3, state::tag::kMonkeyCatchLevel5};

bool hasTag(const GameObject& o, const std::string_view* begin, const std::string_view* end) {
  return std::any_of(begin, end, [&](std::string_view t) { return o.compareTag(t); });
}

void walk(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (const auto& c : o.children())
    walk(*c, fn);
}

using test::ShippedContent;

// A point in a box collider's own frame, for "does this line pass through the volume".
bool insideBox(const BoxCollider& box, Vec3 p, float margin) {
  const Transform& t = box.transform();
  Vec3 local = t.rotation().conjugate().rotate(p - t.position());
  Vec3 s = t.lossyScale();
  Vec3 half{box.size.x * s.x / 2 + margin, box.size.y * s.y / 2 + margin,
            box.size.z * s.z / 2 + margin};
  Vec3 d = local - Vec3{box.center.x * s.x, box.center.y * s.y, box.center.z * s.z};
  return std::fabs(d.x) <= half.x && std::fabs(d.y) <= half.y && std::fabs(d.z) <= half.z;
}

struct Leg {
  std::string from, to;
  Vec3 a, b;
};

class ScenesCareerRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    ShippedContent& s = ShippedContent::get();
    ASSERT_TRUE(s.clean);
    world_ = s.world();
    world_->load(std::string(state::kCareerGamePlay));
    physics_ = std::make_unique<PhysicsWorld>(world_->rt);
  }
  void TearDown() override {
    physics_.reset();
    world_.reset();
  }

  test::TestWorld& w() { return *world_; }

  // Switches on a duty's world, its vehicle and one level object, as the scene start would.
  void activate(std::initializer_list<const char*> names) {
    for (const char* n : names)
      w().object(n).setActiveQuiet(true);
    physics_->sync();
  }

  // The legs a driver follows through the level: vehicle -> checkpoints -> goals -> target.
  std::vector<Leg> legs(GameObject& vehicle, GameObject& level) {
    std::vector<Leg> out;
    std::vector<GameObject*> activeCheckpoints, goals, targets;
    std::set<GameObject*> allCheckpoints;
    walk(level, [&](GameObject& o) {
      if (o.getComponent<CheckPoint>()) {
        allCheckpoints.insert(&o);
        if (o.activeInHierarchy()) activeCheckpoints.push_back(&o);
      }
      if (hasTag(o, std::begin(kGoalTags), std::end(kGoalTags))) goals.push_back(&o);
      if (hasTag(o, std::begin(kCatchTags), std::end(kCatchTags))) targets.push_back(&o);
    });
    EXPECT_LE(activeCheckpoints.size(), 1u) << level.name() << ": one checkpoint at a time";
    GameObject* at = &vehicle;
    auto go = [&](GameObject* to) {
      out.push_back(
          {at->name(), to->name(), at->transform().position(), to->transform().position()});
      at = to;
    };
    std::set<GameObject*> visited;
    GameObject* cp = activeCheckpoints.empty() ? nullptr : activeCheckpoints.front();
    GameObject* afterChain = nullptr;
    while (cp && cp->getComponent<CheckPoint>() && !visited.count(cp)) {
      visited.insert(cp);
      go(cp);
      GameObject& next = cp->getComponent<CheckPoint>()->Next.get();
      if (next.getComponent<CheckPoint>()) {
        EXPECT_FALSE(next.activeSelf()) << next.name() << " should wait for " << cp->name();
        cp = &next;
      } else {
        afterChain = &next;
        cp = nullptr;
      }
    }
    EXPECT_EQ(visited.size(), allCheckpoints.size())
        << level.name() << ": a checkpoint off the chain";
    // Then the goal the chain switches on, and the other goals nearest first.
    std::vector<GameObject*> left = goals;
    if (auto it = std::find(left.begin(), left.end(), afterChain); it != left.end()) {
      go(afterChain);
      left.erase(it);
    }
    while (!left.empty()) {
      auto flat = [&](GameObject* g) {
        Vec3 d = g->transform().position() - at->transform().position();
        return std::hypot(d.x, d.z);
      };
      auto nearest = std::min_element(left.begin(), left.end(), [&](GameObject* x, GameObject* y) {
        return flat(x) < flat(y);
      });
      go(*nearest);
      left.erase(nearest);
    }
    // A chase: to where the target waits, then along its path.
    for (GameObject* t : targets) {
      go(t);
      auto* follower = t->getComponent<PathFollower>();
      if (!follower || !follower->path.bound()) continue;
      const Path* path = follower->path->getComponent<Path>();
      if (!path) continue;
      for (Vec3 local : path->points) {
        Vec3 p = follower->path->transform().transformPoint(local);
        out.push_back({at->name(), "its path", at->transform().position(), p});
      }
    }
    return out;
  }

  // Every leg clear of solid colliders (three parallel lines a car's width apart) and of the
  // fail volumes and traffic stop zones.
  void expectClear(const std::vector<Leg>& route, GameObject& vehicle, const std::string& level) {
    std::vector<const BoxCollider*> avoid;
    w().scene().forEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      auto* box = o.getComponent<BoxCollider>();
      if (box && (o.compareTag(state::tag::kFail) || o.getComponent<TrafficStop>() != nullptr))
        avoid.push_back(box);
    });
    GameObject* target = nullptr;
    for (const Leg& leg : route) {
      SCOPED_TRACE(level + ": " + leg.from + " -> " + leg.to);
      Vec3 a{leg.a.x, 1.0f, leg.a.z}, b{leg.b.x, 1.0f, leg.b.z};
      Vec3 dir = b - a;
      dir.y = 0;
      float len = dir.length();
      if (len < 0.5f) continue;
      Vec3 side = Vec3{dir.z, 0, -dir.x} * (1.0f / len);
      target = w().rt.find(leg.to);
      for (float off : {-1.0f, 0.0f, 1.0f}) {
        Vec3 from = a + side * off, to = b + side * off;
        auto hit = physics_->raycast(from, to, &vehicle);
        // Running into the target itself is the point of a chase.
        if (hit && target && &hit->collider->gameObject() == target) continue;
        if (hit && leg.to == "its path") continue;  // the fleeing target's own collider
        EXPECT_FALSE(hit) << "blocked by " << (hit ? hit->collider->gameObject().name() : "");
      }
      for (float t = 0; t <= len; t += 0.5f) {
        Vec3 p = a + dir * (t / len);
        for (const BoxCollider* box : avoid)
          EXPECT_FALSE(insideBox(*box, p, 1.0f)) << "passes through " << box->gameObject().name();
      }
    }
  }

  std::unique_ptr<test::TestWorld> world_;
  std::unique_ptr<PhysicsWorld> physics_;
};

TEST_F(ScenesCareerRoutes, EveryTrafficLevelIsRiddenInStraightLinesOnOpenRoad) {
  activate({"BikePlayer", "CityMode"});
  GameObject& bike = w().object("BikePlayer");
  for (int i = 1; i <= 5; ++i) {
    std::string name = "TrafficLevel" + std::to_string(i);
    GameObject& level = w().object(name);
    level.setActiveQuiet(true);
    physics_->sync();
    std::vector<Leg> route = legs(bike, level);
    EXPECT_GE(route.size(), 3u) << name;
    expectClear(route, bike, name);
    level.setActiveQuiet(false);
  }
}

TEST_F(ScenesCareerRoutes, EveryForestLevelIsDrivenInStraightLinesOnOpenRoad) {
  activate({"playerCar", "ForestMode"});
  GameObject& car = w().object("playerCar");
  for (int i = 1; i <= 5; ++i) {
    std::string name = "ForestLevel" + std::to_string(i);
    GameObject& level = w().object(name);
    level.setActiveQuiet(true);
    physics_->sync();
    std::vector<Leg> route = legs(car, level);
    EXPECT_GE(route.size(), 3u) << name;
    expectClear(route, car, name);
    level.setActiveQuiet(false);
  }
}

TEST_F(ScenesCareerRoutes, EveryVillageLevelBringsItsCarAndEndsOnAPanelWithNextAndHome) {
  activate({"VillageMode"});
  CareerGamePlay* career = w().object("Manager").getComponent<CareerGamePlay>();
  ASSERT_NE(career, nullptr);
  ASSERT_GE(career->VillageLevels.size(), 2u);
  for (std::size_t i = 0; i < career->VillageLevels.size(); ++i) {
    GameObject& level = career->VillageLevels.at(static_cast<long long>(i)).get();
    level.setActiveQuiet(true);
    physics_->sync();
    GameObject* car = nullptr;
    walk(level, [&](GameObject& o) {
      if (!car && o.compareTag(state::tag::kPlayer) && o.getComponent<Vehicle>() &&
          o.getComponent<Rigidbody>() && o.getComponent<BoxCollider>())
        car = &o;
    });
    ASSERT_NE(car, nullptr) << level.name() << " brings no police car of its own";
    EXPECT_TRUE(car->activeInHierarchy());
    std::vector<Leg> route = legs(*car, level);
    EXPECT_GE(route.size(), 3u) << level.name();
    expectClear(route, *car, level.name());
    // The last link shows the finishing panel, whose buttons go on or go home.
    GameObject* lastLink = w().rt.find(route.back().to);
    ASSERT_NE(lastLink, nullptr);
    GameObject& last = *lastLink;
    CheckPoint* cp = last.getComponent<CheckPoint>();
    ASSERT_NE(cp, nullptr);
    GameObject& finish = cp->Next.get();
    EXPECT_FALSE(finish.activeSelf());
    std::set<std::string> handlers;
    walk(finish, [&](GameObject& o) {
      if (auto* b = o.getComponent<Button>())
        for (auto& binding : b->bindings)
          handlers.insert(binding.handler);
    });
    EXPECT_TRUE(handlers.count("CareerGamePlay.next")) << finish.name();
    EXPECT_TRUE(handlers.count("CareerGamePlay.home")) << finish.name();
    level.setActiveQuiet(false);
  }
}

// The minimap of every duty shows the roads round the vehicle (the forest's dirt tracks too).
TEST_F(ScenesCareerRoutes, EveryDutysMinimapDrawsTheRoadsRoundTheVehicle) {
  struct Duty {
    std::vector<const char*> shown;
    const char* map;
  };
  for (const Duty& d : {Duty{{"BikePlayer", "CityMode", "BikeUI"}, "BikeMinimap"},
                        Duty{{"playerCar", "ForestMode", "CarUI"}, "CarMinimap"},
                        Duty{{"VillageMode", "VillageLevel1"}, "Village1Minimap"}}) {
    SCOPED_TRACE(d.map);
    for (const char* n : d.shown)
      w().object(n).setActiveQuiet(true);
    UiFrame f = layoutUi(w().rt, 1280, 720);
    bool drawn = false, roads = false;
    for (const UiDraw& draw : f.draws) {
      if (!draw.object || draw.object->name() != d.map) continue;
      drawn = true;
      // the roads are one shape in their own light grey
      if (draw.kind == UiDraw::Kind::Shape && std::fabs(draw.color.r - 0.75f) < 0.01f)
        roads = roads || draw.points.size() >= 6;
    }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(roads);
    for (const char* n : d.shown)
      w().object(n).setActiveQuiet(false);
  }
}

TEST_F(ScenesCareerRoutes, FleeingTargetsWaitStillAndRunSlowerThanThePlayersVehicles) {
  float slowest = 1e9f;
  for (const char* v : {"BikePlayer", "playerCar"})
    slowest = std::min(slowest, w().object(v).getComponent<Vehicle>()->maxSpeed);
  for (const char* name : {"jeepchase", "ChaseTiger", "chaseMonkey"}) {
    SCOPED_TRACE(name);
    GameObject& o = w().object(name);
    auto* follower = o.getComponent<PathFollower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_FALSE(follower->enabled()) << "moves before its chase";
    EXPECT_GE(follower->speed, 5.0f);
    EXPECT_LE(follower->speed, 8.0f);
    EXPECT_LT(follower->speed, slowest / 2);
    EXPECT_FALSE(follower->loop);
  }
  EXPECT_FALSE(w().object("jeepchase").getComponent<Rotatewheels>()->enabled());
  for (const char* name : {"ChaseTiger", "chaseMonkey"})
    EXPECT_FALSE(w().object(name).getComponent<Animation>()->enabled()) << name;
}

// Each cut-scene shot is an inactive object with its own enabled camera drawn over the driving
// camera, and a subtitle line.
TEST(ScenesStory, EveryShotBringsItsOwnCameraAndSubtitle) {
  ShippedContent& content = ShippedContent::get();
  ASSERT_TRUE(content.clean);
  auto world = content.world();
  test::TestWorld& w = *world;
  struct Case {
    const char* scene;
    std::vector<std::string> shots;
  };
  std::vector<Case> cases{{"PoliceMeeting", {"OfficerCome", "EnviournmentPolice"}},
                          {"CareerGamePlay", {"ChaseJeep", "Tigerrunning", "mokeyrunning"}}};
  w.load("CareerGamePlay");
  // Every slot of the career controller named Scene... is a shot.
  CareerGamePlay* career = w.object("Manager").getComponent<CareerGamePlay>();
  ASSERT_NE(career, nullptr);
  struct Names final : Inspector {
    std::vector<std::string> out;
    void slot(std::string_view n, ObjectSlot&) override {
      if (n.substr(0, 5) == "Scene") out.emplace_back(n);
    }
    void slot(std::string_view, ObjectListSlot&) override {}
    void slot(std::string_view, ComponentSlotBase&) override {}
    void slot(std::string_view, ComponentListSlotBase&) override {}
  } names;
  career->inspect(names);
  EXPECT_GT(names.out.size(), 80u);
  cases[1].shots.insert(cases[1].shots.end(), names.out.begin(), names.out.end());

  for (const Case& c : cases) {
    w.load(c.scene);
    int mainDepth = w.object("MainCamera").getComponent<Camera>()->depth;
    std::set<std::string> lines;
    for (const std::string& shot : c.shots) {
      SCOPED_TRACE(std::string(c.scene) + "/" + shot);
      GameObject& o = w.object(shot);
      EXPECT_FALSE(o.activeSelf());
      auto* cam = o.getComponent<Camera>();
      ASSERT_NE(cam, nullptr);
      EXPECT_TRUE(cam->enabled());
      EXPECT_GT(cam->depth, mainDepth);
      auto* label = o.getComponent<Label>();
      ASSERT_NE(label, nullptr);
      EXPECT_GE(label->text.size(), 20u);
      EXPECT_TRUE(lines.insert(label->text).second) << "the same line twice: " << label->text;
    }
  }
}

// Every handler registered for a controller that a scene holds is bound to a button in that scene.
TEST(ScenesButtons, EveryHandlerOfEveryKindInAScenesIsOnAButton) {
  ShippedContent& content = ShippedContent::get();
  ASSERT_TRUE(content.clean);
  auto world = content.world();
  test::TestWorld& w = *world;
  for (auto sceneName : state::kScenes) {
    SCOPED_TRACE(std::string(sceneName));
    w.load(std::string(sceneName));
    std::set<std::string> kinds, bound;
    std::set<int> levelArgs;
    w.scene().forEachObject([&](GameObject& o) {
      for (const auto& c : o.components()) {
        kinds.insert(std::string(c->kind()));
        if (auto* b = dynamic_cast<Button*>(c.get()))
          for (auto& binding : b->bindings) {
            bound.insert(binding.handler);
            if (binding.handler == "CityLevelSelect.levelselect" && binding.arg)
              levelArgs.insert(*binding.arg);
          }
      }
    });
    for (const std::string& kind : kinds) {
      // The switchboard is a scene's tool: it uses whichever of show and hide it needs.
      if (kind == "Switchboard") continue;
      const ComponentInfo* info = w.registry.find(kind);
      ASSERT_NE(info, nullptr);
      for (auto& [handler, unused] : info->handlers)
        EXPECT_TRUE(bound.count(kind + "." + handler)) << kind << "." << handler;
    }
    if (sceneName == state::kCityLevelSelect) {
      EXPECT_EQ(levelArgs, (std::set<int>{0, 1, 2, 3, 4}));
    }
  }
}

// Only forest levels 2 and 4 record their completion (keys Level21, Level23); the selection
// makes entry k selectable when key k reads 1. So entries 1 and 3 must be the buttons of levels 3
// and 5, locked at first, and every other level button open from the start.
TEST(ScenesButtons, ForestLevelThreeOpensAfterLevelTwoAndFiveAfterFour) {
  ShippedContent& content = ShippedContent::get();
  ASSERT_TRUE(content.clean);
  auto world = content.world();
  test::TestWorld& w = *world;
  w.load(std::string(state::kCityLevelSelect));
  CityLevelSelect* select = w.object("Manager").getComponent<CityLevelSelect>();
  ASSERT_NE(select, nullptr);
  auto levelOf = [](GameObject& o) {
    std::optional<int> level;
    for (auto& b : o.getComponent<Button>()->bindings)
      if (b.handler == "CityLevelSelect.levelselect") level = b.arg;
    return level;
  };
  std::vector<std::optional<int>> forest;
  for (std::size_t k = 0; k < select->ForrestLevels.size(); ++k) {
    GameObject& entry = select->ForrestLevels.at(static_cast<long long>(k)).get();
    forest.push_back(levelOf(entry));
    bool locked = k == 1 || k == 3;
    EXPECT_EQ(entry.getComponent<Button>()->interactable(), !locked) << "forest entry " << k;
  }
  EXPECT_EQ(forest, (std::vector<std::optional<int>>{0, 2, 1, 4, 3}));
  for (ObjectListSlot* list : {&select->TrafficLevels, &select->VillageLevels})
    for (std::size_t k = 0; k < list->size(); ++k) {
      GameObject& entry = list->at(static_cast<long long>(k)).get();
      EXPECT_TRUE(entry.getComponent<Button>()->interactable()) << entry.name();
      EXPECT_EQ(levelOf(entry), static_cast<int>(k)) << entry.name();
    }
  EXPECT_GE(select->levelnoImages.size(), 5u);
}

}  // namespace
}  // namespace patrol
