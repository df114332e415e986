/*
 * Runs the briefing controller inside a small simulated station and checks it through live object
 * state and the trace of events the runtime records. The fixture builds and loads the scene; a
 * test then calls a control's handler directly or queues a contact that the next physics step
 * delivers. Time is simulated and moves when a test runs frames, so the usual order is to act,
 * note the time, advance to just before and just after a deadline, and compare. Timestamps from
 * the trace are taken relative to that noted time and may be off by one frame.
 */
#include "briefing/PoliceMeeting.h"

#include <gtest/gtest.h>

#include <functional>

#include "briefing/PlayerPoliceMeeting.h"
#include "frontend/FrontendKit.h"
#include "platform/core/Camera.h"
#include "platform/paths/Animation.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// Stands in for the physics world: delivers queued contacts in the physics phase of a frame.
struct ContactPhase final : FixedStepSystem {
  std::vector<std::function<void()>> queued;
  void fixedStep(float) override {
    // The list is emptied before the first contact runs, so each contact is delivered once, and
    // one queued from inside a contact waits for the next step instead of growing the vector being
    // looped over.
    for (auto& contact : std::exchange(queued, {}))
      contact();
  }
};

// The station: the player's vehicle with its trigger handler, the two volumes, and the
// briefing controller with every other slot bound to an object named after it.
struct PoliceMeetingStation : ::testing::Test {
  test::TestWorld w;
  ContactPhase physics;
  // Not owned. The scene builder below assigns it, so a test that loads the station again must
  // read it after that load.
  PoliceMeeting* meeting = nullptr;

  void SetUp() override {
    w.rt.setFixedStepSystem(&physics);
    w.addScene("PoliceMeeting", [this](Scene& s) {
      GameObject& root = s.createObject("Station");
      s.createObject("UI");
      s.createObject("MainCamera").addComponent<Camera>();
      // Starts disabled so that the horn test can see the sequence switch it on.
      s.createObject("barrieranimator").addComponent<Animation>().setEnabledQuiet(false);
      GameObject& vehicle = s.createObject("Players");
      vehicle.addComponent<Rigidbody>();
      vehicle.addComponent<Collider>();
      auto& handler = vehicle.addComponent<PlayerPoliceMeeting>();
      // The name is what enter() looks up and the tag is a separate string. "PoliceMeeting" here
      // is a tag, although the scene has the same name.
      for (auto [name, tag] : {std::pair{"BarrierVolume", "HornOpenPoliceBarrier"},
                               std::pair{"MeetingVolume", "PoliceMeeting"}}) {
        GameObject& volume = s.createObject(name);
        volume.setTag(tag);
        volume.addComponent<Collider>().isTrigger = true;
      }
      meeting = &root.addComponent<PoliceMeeting>();
      // Comes after the objects made above, because the slots named UI, MainCamera and
      // barrieranimator are meant to meet those very objects with their components.
      test::bindSlotsByName(*meeting, root, w.registry);
      handler.manager.bind(meeting);
    });
    // Empty destinations: the tests that leave the station check just the name of the scene that
    // became active.
    w.addScene("MainMenu", [](Scene&) {});
    w.addScene("CityLevelSelect", [](Scene&) {});
    // Set to a paused clock before loading, so that finding a scale of 1 later proves that the
    // station's start restored it.
    w.rt.setTimeScale(0);
    w.load("PoliceMeeting");
    w.frames(1);  // start
  }

  // The vehicle drives into a volume in the physics phase of a frame; runs frames up to and
  // including the one that delivers it (not every frame at 60 fps has a physics step).
  void enter(const std::string& volume) {
    // Both objects are looked up when the contact is delivered, not when it is queued. A volume is
    // gone after its first contact, so a test can enter it once per load.
    physics.queued.push_back([this, volume] {
      w.rt.sendTriggerEnter(w.object("Players"), w.object(volume).component<Collider>());
    });
    // The queue empties when fixedStep runs, so the loop stops right after the frame that
    // delivered the contact.
    while (!physics.queued.empty())
      w.frames(1);
  }
  float drag() { return w.object("Players").component<Rigidbody>().linearDrag(); }
  // Game time of the first record of an event for an object, relative to `t0`.
  double after(double t0, const std::string& event, const std::string& object) {
    // The small tolerance keeps a record stamped at t0 itself from being lost to rounding. With no
    // record the result is -1, which fails any comparison with a real delay and serves as "did not
    // happen" in the cut-scene test.
    auto hits = test::records(w.trace, event, "object", object);
    for (const TraceRecord* r : hits)
      if (r->time >= t0 - 1e-9) return r->time - t0;
    return -1;
  }
  // Used as the tolerance for delays, since a timed step can land only on a frame: at 60 fps that
  // is about 0.017 s.
  double frameLength() const { return 1.0 / w.fps; }
};

TEST_F(PoliceMeetingStation, StartHidesTheControlsUntilTheStartControl) {
  EXPECT_FALSE(w.active("UI"));
  EXPECT_TRUE(w.rt.screenNeverSleeps());
  EXPECT_FLOAT_EQ(w.rt.timeScale(), 1);
  meeting->startButton();
  EXPECT_TRUE(w.active("UI"));
}

TEST_F(PoliceMeetingStation, EachVolumeFiresOnceAndItsSequenceBelongsToTheVehicle) {
  for (const char* volume : {"BarrierVolume", "MeetingVolume"}) {
    enter(volume);  // the volume goes at the end of that frame
    EXPECT_EQ(w.rt.find(volume), nullptr) << volume;
  }
  // Two records in total for two volumes is what shows that neither sequence was started twice.
  auto starts = test::records(w.trace, "sequence_start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0]->get("name"), "HornOpenPoliceBarrier");
  EXPECT_EQ(starts[1]->get("name"), "MeetingPolice");
  for (const TraceRecord* r : starts)
    EXPECT_EQ(r->get("owner"), "PlayerPoliceMeeting");

  // Owned by the vehicle: taking the vehicle away ends the cut-scene, the controller aside.
  w.object("Players").setActive(false);
  // No frame is run after the vehicle is switched off, so the sequence has to end within setActive
  // itself.
  auto ends = test::records(w.trace, "sequence_end", "name", "MeetingPolice");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]->get("value"), "owner_inactive");
  EXPECT_TRUE(meeting->isActiveAndEnabled());
}

TEST_F(PoliceMeetingStation, TheHornControlComesTheFrameAfterTheHoldNeverInTheSameFrame) {
  // Turns the controls on first; otherwise finding them hidden after the contact would prove
  // nothing.
  meeting->startButton();
  enter("BarrierVolume");
  EXPECT_FLOAT_EQ(drag(), PoliceMeeting::kHoldDrag);
  EXPECT_FALSE(w.active("UI"));
  EXPECT_FALSE(w.active("StationOpenBarrier"));
  w.frames(1);
  EXPECT_TRUE(w.active("StationOpenBarrier"));
  auto held = test::records(w.trace, "drag", "object", "Players");
  auto shown = test::records(w.trace, "activate", "object", "StationOpenBarrier");
  // The frame comparison below reads the first record of each list, so both lists must hold
  // exactly one.
  ASSERT_EQ(held.size(), 1u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->frame, held[0]->frame + 1);
}

TEST_F(PoliceMeetingStation, TheHornRaisesTheBarrierAndReleasesTheVehicleFourSecondsLater) {
  // The start control is not pressed in this test, so the controls showing at the end are the horn
  // sequence's own doing. The extra frame lets the horn control appear.
  enter("BarrierVolume");
  w.frames(1);
  double t0 = w.rt.time();
  meeting->StationBarrier();
  EXPECT_EQ(w.count("play", "hornopen"), 1u);
  EXPECT_EQ(w.count("play", "barriermotor"), 1u);  // its clip waits out the 2 s itself
  EXPECT_FALSE(w.active("StationOpenBarrier"));

  // Checks on both sides of the deadline: at 3.95 s the vehicle is still held, at 4.05 s it is
  // free. The 0.05 s margin is three frames at 60 fps.
  w.untilTime(t0 + 4 - 0.05);
  EXPECT_FLOAT_EQ(drag(), PoliceMeeting::kHoldDrag);
  EXPECT_FALSE(w.active("UI"));
  w.untilTime(t0 + 4 + 0.05);
  EXPECT_FLOAT_EQ(drag(), PoliceMeeting::kFreeDrag);
  EXPECT_TRUE(w.active("UI"));
  EXPECT_TRUE(w.object("barrieranimator").component<Animation>().enabled());
  EXPECT_NEAR(after(t0, "enable", "barrieranimator"), 2, frameLength());
  EXPECT_NEAR(after(t0, "activate", "UI"), 4, frameLength());
}

TEST_F(PoliceMeetingStation, TheMeetingCutSceneRunsThirtyOneSecondsWithTheMainCameraOffFromTwo) {
  meeting->startButton();
  enter("MeetingVolume");
  // Taken after the contact's frame, whose time the clock still shows, so the first transition is
  // expected at 0 exactly rather than within a frame.
  double t0 = w.rt.time();
  EXPECT_FLOAT_EQ(drag(), PoliceMeeting::kHoldDrag);
  EXPECT_TRUE(w.active("tranisitionPanel"));
  w.untilTime(t0 + 31.5);

  struct Mark {
    const char* event;
    const char* object;
    double at;
  };
  // Each picture hands over to the next at one moment: the officer's runs from 2 to 19 s and the
  // surroundings' from 19 to 31 s. Only the first matching record after t0 is compared, so the
  // panel that appears three times is listed here just for its first hiding.
  const std::vector<Mark> timeline{
      {"deactivate", "tranisitionPanel", 2},
      {"activate", "OfficerCome", 2},
      {"disable", "MainCamera", 2},
      {"deactivate", "UI", 2},
      {"deactivate", "OfficerCome", 19},
      {"activate", "EnviournmentPolice", 19},
      {"deactivate", "EnviournmentPolice", 31},
      {"enable", "MainCamera", 31},
      {"activate", "RolePanel", 31},
  };
  for (const Mark& m : timeline)
    EXPECT_NEAR(after(t0, m.event, m.object), m.at, frameLength()) << m.event << " " << m.object;
  std::vector<double> transitions;
  for (const TraceRecord* r : test::records(w.trace, "activate", "object", "tranisitionPanel"))
    transitions.push_back(r->time - t0);
  // The later two appearances come 2 s ahead of a change of picture: 17 before 19, and 29 before
  // 31.
  ASSERT_EQ(transitions.size(), 3u);
  EXPECT_NEAR(transitions[0], 0, 1e-9);
  EXPECT_NEAR(transitions[1], 17, frameLength());
  EXPECT_NEAR(transitions[2], 29, frameLength());

  EXPECT_TRUE(w.object("MainCamera").component<Camera>().enabled());
  EXPECT_TRUE(w.active("RolePanel"));
  EXPECT_FLOAT_EQ(w.rt.masterVolume(), 0);
  EXPECT_FALSE(w.active("UI"));
  // The search starts at 2.5 s, past the hiding at 2 s, and -1 means no record was found.
  EXPECT_EQ(after(t0 + 2.5, "activate", "UI"), -1);   // nothing brings the controls back
  EXPECT_FLOAT_EQ(drag(), PoliceMeeting::kHoldDrag);  // and the vehicle stays held
}

// A duty has two independent handlers: one brings up its panel, the other stores its number. They
// are tested apart, so a change to one must not lean on the other.
struct DutyCase {
  void (PoliceMeeting::*button)();
  void (PoliceMeeting::*mode)();
  const char* panel;
  int modeValue;
};

const std::vector<DutyCase> kDuties{
    {&PoliceMeeting::trafficbutton, &PoliceMeeting::Trafficmode, "acceptancepanel", 1},
    {&PoliceMeeting::Forestbutton, &PoliceMeeting::Forestmode, "acceptancepanelforest", 2},
    {&PoliceMeeting::Villagebutton, &PoliceMeeting::Villagemode, "acceptancepanelvillage", 3},
};

TEST_F(PoliceMeetingStation, ADutysPanelComesASecondAfterItsButtonWithTheRoomSilent) {
  for (const DutyCase& d : kDuties) {
    SCOPED_TRACE(d.panel);
    // The duties share one loaded station, so each pass undoes the silence left by the one before
    // and drops its click from the trace; without that the second pass would count two clicks.
    w.rt.setMasterVolume(1);
    w.trace.clear();
    double t0 = w.rt.time();
    // Through a local reference: GCC 12's sanitizers mis-instrument `member->*handler`.
    PoliceMeeting& controller = *meeting;
    (controller.*d.button)();
    EXPECT_EQ(w.count("play", "click"), 1u);
    w.untilTime(t0 + 1 - 0.05);
    EXPECT_FALSE(w.active(d.panel));
    EXPECT_FLOAT_EQ(w.rt.masterVolume(), 1);
    w.untilTime(t0 + 1 + 0.05);
    EXPECT_TRUE(w.active(d.panel));
    EXPECT_FLOAT_EQ(w.rt.masterVolume(), 0);
    // The button alone chooses nothing: "mode" is the mode handler's.
    EXPECT_FALSE(w.rt.settingsStore().hasKey("mode"));
  }
}

TEST_F(PoliceMeetingStation, TheModeHandlersStoreTheDuty) {
  for (const DutyCase& d : kDuties) {
    PoliceMeeting& controller = *meeting;
    (controller.*d.mode)();
    EXPECT_EQ(w.rt.settingsStore().getInt("mode"), d.modeValue);
  }
  // The trace covers all three calls, so none of the mode handlers may play the click.
  EXPECT_EQ(w.count("play", "click"), 0u);
}

// `shown` is how many seconds the reply stays up before the scene `next` replaces it; `ads` is the
// exact list of advertisement calls expected, in order.
struct ReplyCase {
  void (PoliceMeeting::*handler)();
  const char* reply;
  double shown;
  const char* next;
  std::vector<std::string> ads;
};

TEST_F(PoliceMeetingStation, AcceptingOrDecliningSoundsAgainShowsTheReplyThenLeaves) {
  const std::vector<std::string> hides{"HideTopBanner", "HideTopLeftBanner"};
  const std::vector<ReplyCase> cases{
      {&PoliceMeeting::acceptTraf, "accepttraffic", 4.5, "CityLevelSelect", {}},
      {&PoliceMeeting::acceptfor, "acceptforest", 4.5, "CityLevelSelect", {}},
      {&PoliceMeeting::acceptvil, "acceptvillage", 4.5, "CityLevelSelect", {}},
      {&PoliceMeeting::notacceptTraf, "notaccepttraffic", 5.5, "MainMenu", hides},
      {&PoliceMeeting::notacceptfor, "notacceptforest", 5.5, "MainMenu", hides},
      {&PoliceMeeting::notacceptvil, "notacceptvillage", 5.5, "MainMenu", hides},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.reply);
    // The case before ended in another scene, so each one loads the station afresh, and the
    // controller is taken from `meeting` only afterwards.
    w.load("PoliceMeeting");
    w.frames(1);
    w.rt.setMasterVolume(0);  // as the duty panel left it
    // Drops the earlier cases' records; otherwise the first load of CityLevelSelect would be found
    // again for the second case and give a negative delay.
    w.trace.clear();
    double t0 = w.rt.time();
    PoliceMeeting& controller = *meeting;
    (controller.*c.handler)();
    EXPECT_FLOAT_EQ(w.rt.masterVolume(), 1);
    EXPECT_TRUE(w.active(c.reply));
    EXPECT_EQ(w.count("play", "click"), 0u);
    w.untilTime(t0 + c.shown - 0.05);
    EXPECT_EQ(w.rt.activeScene().name, "PoliceMeeting");
    EXPECT_TRUE(w.active(c.reply));
    w.untilTime(t0 + c.shown + 0.05);
    EXPECT_EQ(w.rt.activeScene().name, c.next);
    EXPECT_NEAR(test::firstAt(w.trace, "scene_loaded", "name", c.next) - t0, c.shown,
                frameLength());
    EXPECT_NEAR(after(t0, "deactivate", c.reply), c.shown, frameLength());
    // Accepting must make no advertisement call at all, while declining makes both hide calls.
    EXPECT_EQ(test::adCalls(w.trace), c.ads);
  }
}

TEST_F(PoliceMeetingStation, SkippingDuringTheCutSceneLeavesAtOnceWithFullVolume) {
  enter("MeetingVolume");
  // Ten seconds in falls between the cuts at 2 and 19 s, with the main camera off and the sequence
  // waiting.
  w.seconds(10);
  w.rt.setMasterVolume(0);
  w.trace.clear();
  meeting->skipstation();
  EXPECT_EQ(w.count("play", "click"), 1u);
  EXPECT_FLOAT_EQ(w.rt.masterVolume(), 1);
  EXPECT_EQ(test::adCalls(w.trace),
            (std::vector<std::string>{"HideTopBanner", "HideTopLeftBanner"}));
  // Sound and advertisements are settled inside the call, but the scene change takes effect with
  // the next frame.
  w.frames(1);
  EXPECT_EQ(w.rt.activeScene().name, "MainMenu");
  auto ends = test::records(w.trace, "sequence_end", "name", "MeetingPolice");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]->get("value"), "unloaded");
  // The sequence was cut off by the unload, so its last step, showing the role panel, must not
  // have run.
  EXPECT_EQ(test::records(w.trace, "activate", "object", "RolePanel").size(), 0u);
}

TEST_F(PoliceMeetingStation, AnUnboundPanelEndsTheDutySequenceBeforeTheVolumeChanges) {
  meeting->acceptancepanel.bind(nullptr);
  w.rt.setMasterVolume(1);
  meeting->trafficbutton();
  w.seconds(2);
  // Two seconds is past the panel's moment at 1 s. The volume still being 1 shows that the
  // sequence stopped at the missing panel and did not reach the muting step after it.
  EXPECT_FLOAT_EQ(w.rt.masterVolume(), 1);
  auto unbound = test::records(w.trace, "unbound", "name", "traffic");
  ASSERT_EQ(unbound.size(), 1u);
  EXPECT_EQ(unbound[0]->get("value"), "acceptancepanel");
  // Other work goes on: the next duty button still brings its panel.
  meeting->Forestbutton();
  w.seconds(1.1);
  EXPECT_TRUE(w.active("acceptancepanelforest"));
}

}  // namespace
}  // namespace patrol
