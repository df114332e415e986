#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Slots.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

std::vector<std::string>* gLog = nullptr;

// Records its lifecycle calls in gLog.
class Probe : public Behaviour {
 public:
  PATROL_COMPONENT(Probe)
  ObjectSlot panel;
  std::string tagName = "probe";
  void inspect(Inspector& in) override { PATROL_SLOT(in, panel); }

  // A handler that asks for a load, then keeps acting (the rest still runs in the old scene).
  void loadThenAct(const char* scene) {
    runtime().loadScene(scene);
    panel->setActive(true);
  }
  void usesPanelTwice() {
    log("first");
    panel->setActive(true);
    log("second");
  }

 protected:
  void awake() override { log("awake"); }
  void onEnable() override { log("enable"); }
  void start() override { log("start"); }
  void onDisable() override { log("disable"); }

 private:
  void log(const std::string& what) {
    if (gLog) gLog->push_back(tagName + ":" + what);
  }
};

struct RuntimeFixture : ::testing::Test {
  test::TestWorld w;
  std::vector<std::string> log;
  void SetUp() override {
    gLog = &log;
    w.addScene("First", [](Scene& s) {
      auto& a = s.createObject("A");
      auto& p = a.addComponent<Probe>();
      p.tagName = "first";
      auto& panel = s.createObject("Panel");
      panel.setActiveQuiet(false);
      p.panel.bind(&panel);
      auto& hidden = s.createObject("Hidden");
      hidden.setActiveQuiet(false);
      hidden.addComponent<Probe>().tagName = "hidden";
    });
    w.addScene("Second",
               [](Scene& s) { s.createObject("B").addComponent<Probe>().tagName = "second"; });
    w.load("First");
  }
  void TearDown() override { gLog = nullptr; }
  Probe& probe() { return w.object("A").component<Probe>(); }
};

TEST_F(RuntimeFixture, AwakeAndEnableOfTheWholeSceneRunBeforeAnyStart) {
  EXPECT_EQ(log, (std::vector<std::string>{"first:awake", "first:enable"}));
  w.frames(1);
  EXPECT_EQ(log.back(), "first:start");
  // An object that starts inactive wakes when it is first activated.
  w.object("Hidden").setActive(true);
  EXPECT_EQ(log.back(), "hidden:enable");
}

TEST_F(RuntimeFixture, ALoadTakesEffectAtTheEndOfTheFrameAfterTheHandlerFinished) {
  probe().loadThenAct("Second");
  EXPECT_TRUE(w.active("Panel"));  // the rest of the handler ran in the old scene
  EXPECT_EQ(w.rt.activeScene().name, "First");
  w.frames(1);
  EXPECT_EQ(w.rt.activeScene().name, "Second");
  EXPECT_EQ(w.rt.find("A"), nullptr);
}

TEST_F(RuntimeFixture, TheLastLoadRequestOfAFrameWins) {
  w.rt.loadScene("Second");
  w.rt.loadScene("First");
  std::uint64_t before = w.rt.activeScene().loadId;
  w.frames(1);
  EXPECT_EQ(w.rt.activeScene().name, "First");
  EXPECT_NE(w.rt.activeScene().loadId, before);  // a fresh copy
}

TEST_F(RuntimeFixture, ReloadByBuildIndexGivesAFreshCopyAndKeepsEngineValues) {
  w.object("Panel").setActive(true);
  w.rt.setTimeScale(0.5f);
  w.rt.setMasterVolume(0);
  w.rt.prefs().setInt("mode", 2);
  SceneRef old = w.rt.activeScene();
  w.rt.loadScene(w.rt.activeScene().buildIndex);
  w.frames(1);
  EXPECT_FALSE(w.rt.activeScene() == old);
  EXPECT_FALSE(w.active("Panel"));
  EXPECT_EQ(w.rt.timeScale(), 0.5f);
  EXPECT_EQ(w.rt.masterVolume(), 0.0f);
  EXPECT_EQ(w.rt.prefs().getInt("mode"), 2);
}

TEST_F(RuntimeFixture, ObjectsMarkedToSurviveLoadsStay) {
  GameObject& a = w.object("A");
  w.rt.dontDestroyOnLoad(a);
  w.rt.loadScene("Second");
  w.frames(2);
  EXPECT_EQ(w.rt.find("A"), &a);
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_FALSE(w.rt.sceneByName("First").valid());
  EXPECT_TRUE(w.rt.sceneByName("Second") == w.rt.activeScene());
}

// find remembers its answers; every change to the tree that could alter one is seen.
TEST_F(RuntimeFixture, FindFollowsTheTreeAsItChanges) {
  GameObject& a = w.object("A");
  EXPECT_EQ(w.rt.find("X"), nullptr);
  GameObject& x = w.object("Hidden").addChild("X");
  EXPECT_EQ(w.rt.find("X"), &x);
  GameObject& earlier = a.addChild("X");  // depth first from the first root: found first
  EXPECT_EQ(w.rt.find("X"), &earlier);
  earlier.setName("Y");
  EXPECT_EQ(w.rt.find("X"), &x);
  EXPECT_EQ(w.rt.find("A/Y"), &earlier);
  w.rt.destroy(x);
  w.frames(1);
  EXPECT_EQ(w.rt.find("X"), nullptr);
  w.rt.dontDestroyOnLoad(a);
  w.rt.loadSceneNow("Second");
  EXPECT_EQ(w.rt.find("Y"), &earlier);
  EXPECT_EQ(w.rt.find("Panel"), nullptr);
}

TEST_F(RuntimeFixture, RemovalHappensAtTheEndOfTheFrameAndHandlesNoticeIt) {
  Ref<GameObject> panel = w.object("Panel").ref();
  w.rt.destroy(*panel.get());
  EXPECT_TRUE(panel);
  w.frames(1);
  EXPECT_FALSE(panel);
  // The slot bound to it now reports itself unbound instead of touching freed memory.
  EXPECT_THROW(probe().loadThenAct("Second"), UnboundSlot);
}

TEST_F(RuntimeFixture, AnUnboundSlotEndsAHandlerAtThatActionThroughTheGuard) {
  log.clear();
  w.rt.destroy(w.object("Panel"));
  w.frames(1);
  bool finished = w.rt.guard("Probe.usesPanelTwice", [&] { probe().usesPanelTwice(); });
  EXPECT_FALSE(finished);
  EXPECT_EQ(log.back(), "first:first");
  auto unbound = w.trace.find("unbound", "Probe.usesPanelTwice");
  ASSERT_EQ(unbound.size(), 1u);
  EXPECT_EQ(unbound[0]->get("value"), "panel");
}

TEST_F(RuntimeFixture, ActivationIsTracedOnEveryCallChangedOrNot) {
  w.object("Panel").setActive(false);
  w.object("Panel").setActive(false);
  EXPECT_EQ(w.trace.find("deactivate", "Panel").size(), 2u);
}

TEST_F(RuntimeFixture, SmoothedFrameDurationIsZeroWhilePaused) {
  w.frames(10);
  EXPECT_NEAR(w.rt.smoothDeltaTime(), 1.0 / 60, 1e-12);
  w.rt.setTimeScale(0);
  EXPECT_EQ(w.rt.smoothDeltaTime(), 0.0);
}

// Logs its updates and late updates; `Quiet` leaves both hooks at their defaults.
class Ticker : public Behaviour {
 public:
  PATROL_COMPONENT(Ticker)
  std::string tagName;

 protected:
  void update() override { gLog->push_back(tagName + ":update"); }
};
class LateTicker : public Ticker {
 public:
  PATROL_COMPONENT(LateTicker)

 protected:
  void lateUpdate() override { gLog->push_back(tagName + ":late"); }
};
class Quiet : public Behaviour {
 public:
  PATROL_COMPONENT(Quiet)
};
// Updates that do nothing: enough of them, removed, leave the update list to be compacted.
class Filler : public Behaviour {
 public:
  PATROL_COMPONENT(Filler)

 protected:
  void update() override {}
};

TEST(RuntimeDispatch, UpdatesRunInRegistrationOrderForExactlyTheRunnableOverriders) {
  std::vector<std::string> log;
  gLog = &log;
  Runtime rt;
  rt.addScene("S", [](Scene& s) {
    for (int i = 0; i < 150; ++i) {
      s.createObject("Q" + std::to_string(i)).addComponent<Quiet>();
      s.createObject("F" + std::to_string(i)).addComponent<Filler>();
    }
    s.createObject("A").addComponent<Ticker>().tagName = "a";
    auto& b = s.createObject("B");
    b.addComponent<LateTicker>().tagName = "b";
    b.addComponent<Quiet>();
    s.createObject("C").addComponent<Ticker>().tagName = "c";
  });
  rt.loadSceneNow("S");
  auto tick = [&] {
    log.clear();
    rt.frame(1.0 / 60);
    return log;
  };
  using Log = std::vector<std::string>;
  EXPECT_EQ(tick(), (Log{"a:update", "b:update", "c:update", "b:late"}));
  for (int i = 0; i < 150; ++i)
    rt.destroy(*rt.find("F" + std::to_string(i)));
  EXPECT_EQ(tick(), (Log{"a:update", "b:update", "c:update", "b:late"}));

  // After the lists were compacted, switching one off and on again still reaches its entry.
  GameObject& b = *rt.find("B");
  b.getComponent<LateTicker>()->setEnabled(false);
  EXPECT_EQ(tick(), (Log{"a:update", "c:update"}));
  rt.find("C")->setActive(false);
  b.getComponent<LateTicker>()->setEnabled(true);
  EXPECT_EQ(tick(), (Log{"a:update", "b:update", "b:late"}));
  rt.find("C")->setActive(true);
  EXPECT_EQ(tick(), (Log{"a:update", "b:update", "c:update", "b:late"}));

  // One made later comes after the others, and only from its first frame after starting.
  rt.scene()->createObject("D").addComponent<LateTicker>().tagName = "d";
  EXPECT_EQ(tick(), (Log{"a:update", "b:update", "c:update", "d:update", "b:late", "d:late"}));
  rt.destroy(*rt.find("A"));
  tick();
  EXPECT_EQ(tick(), (Log{"b:update", "c:update", "d:update", "b:late", "d:late"}));
  EXPECT_EQ(rt.behaviourCount(), 150u + 4u);
  gLog = nullptr;
}

// Logs the trigger exits it gets; its trigger entries are the do-nothing default.
class ExitLogger : public Behaviour {
 public:
  PATROL_COMPONENT(ExitLogger)
  int exits = 0;

 protected:
  void onTriggerExit(Collider&) override { ++exits; }
};

TEST(RuntimeDispatch, ContactsReachEveryBehaviourWithThatHookHoweverManyTheObjectCarries) {
  Runtime rt;
  rt.addScene("S", [](Scene& s) {
    GameObject& gate = s.createObject("Gate");
    gate.addComponent<Collider>();
    // More than fit the notification's own small list.
    for (int i = 0; i < 20; ++i)
      gate.addComponent<ExitLogger>();
  });
  rt.loadSceneNow("S");
  GameObject& gate = *rt.find("Gate");
  Collider& other = *gate.getComponent<Collider>();
  // Entries find only the default hook and are not delivered; exits arrive.
  rt.sendTriggerEnter(gate, other);
  rt.sendTriggerEnter(gate, other);
  rt.sendTriggerExit(gate, other);
  std::vector<ExitLogger*> loggers;
  gate.getComponents(loggers);
  ASSERT_EQ(loggers.size(), 20u);
  loggers[19]->setEnabled(false);
  rt.sendTriggerExit(gate, other);
  for (std::size_t i = 0; i < loggers.size(); ++i)
    EXPECT_EQ(loggers[i]->exits, i == 19 ? 1 : 2) << i;
}

// Counts its hooks, each of which also calls the default it overrides.
class CallsDefaults : public Behaviour {
 public:
  PATROL_COMPONENT(CallsDefaults)
  int updates = 0, lates = 0, entries = 0;

 protected:
  void update() override {
    ++updates;
    Behaviour::update();
  }
  void lateUpdate() override {
    ++lates;
    Behaviour::lateUpdate();
  }
  void onTriggerEnter(Collider& c) override {
    ++entries;
    Behaviour::onTriggerEnter(c);
  }
};
// Derives from a declared kind without declaring its own: its hooks cannot be known from the
// base's declaration, so all of them are called.
class UndeclaredUpdater : public Quiet {
 public:
  int updates = 0;

 protected:
  void update() override { ++updates; }
};

TEST(RuntimeDispatch, OverridesRunEveryTimeEvenWhenTheyCallTheDefaultOrTheirKindIsUndeclared) {
  Runtime rt;
  rt.addScene("S", [](Scene& s) {
    GameObject& o = s.createObject("O");
    o.addComponent<Collider>();
    o.addComponent<CallsDefaults>();
    o.addComponent<UndeclaredUpdater>();
  });
  rt.loadSceneNow("S");
  GameObject& o = *rt.find("O");
  for (int i = 0; i < 3; ++i) {
    rt.frame(1.0 / 60);
    rt.sendTriggerEnter(o, *o.getComponent<Collider>());
  }
  auto& calls = *o.getComponent<CallsDefaults>();
  EXPECT_EQ(calls.updates, 3);
  EXPECT_EQ(calls.lates, 3);
  EXPECT_EQ(calls.entries, 3);
  EXPECT_EQ(o.getComponent<UndeclaredUpdater>()->updates, 3);
}

TEST(Random, IsSeedableAndStaysInRange) {
  Runtime a, b;
  a.seedRandom(42);
  b.seedRandom(42);
  std::vector<int> seen(3);
  for (int i = 0; i < 300; ++i) {
    int v = a.randomRange(0, 3);
    ASSERT_EQ(v, b.randomRange(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[static_cast<std::size_t>(v)];
  }
  for (int n : seen)
    EXPECT_GT(n, 50);
  EXPECT_EQ(a.randomRange(5, 5), 5);
}

}  // namespace
}  // namespace patrol
