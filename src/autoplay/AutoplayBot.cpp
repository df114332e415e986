/*
 * Plays the game by deciding, once a frame, on at most one button press or one set of driving
 * inputs. beforeFrame clears the inputs, waits out any cooldown, then goes by the active scene's
 * name to menus, briefing or career; the last two fall through to drive when there is nothing to
 * press. Each step is chosen from the panels and objects active at that moment, so the order of
 * the tests is what keeps the run on course. Between frames the bot remembers the duty, the open
 * level and its attempts, the buttons pressed since the scene loaded, and how long the vehicle has
 * been stalled.
 */
#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <ostream>

#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"
#include "frontend/CityLevelSelect.h"
#include "platform/app/FingerPress.h"
#include "platform/app/InputMap.h"
#include "platform/core/Runtime.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "props/CheckPoint.h"
#include "state/Catalogue.h"

namespace patrol {

namespace {

// Frames to wait after a successful press or a newly loaded scene.
constexpr int kPressCooldown = 20;
// Frames the completion panel stays up before the bot goes on, as a player reads it (and as
// someone watching the bot, or a screenshot of the run, gets to see it).
constexpr int kPanelLinger = 90;

// Depth first, parents before children. An inactive or removed object hides its whole branch, so
// callbacks see only what is live in the scene.
void walk(GameObject& o, const std::function<void(GameObject&)>& fn) {
  if (!o.activeInHierarchy() || o.markedForRemoval()) return;
  fn(o);
  for (std::size_t i = 0; i < o.children().size(); ++i)
    walk(*o.children()[i], fn);
}

void forEachActive(const Runtime& rt, const std::function<void(GameObject&)>& fn) {
  if (Scene* s = rt.scene())
    for (std::size_t i = 0; i < s->roots().size(); ++i)
      walk(*s->roots()[i], fn);
}

bool active(const Runtime& rt, std::string_view name) {
  GameObject* o = rt.find(name);
  return o && o->activeInHierarchy();
}

// Ignores height, so a marker floating above the road or a slope does not make a target seem
// farther away.
float flatDistance(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Takes the first match in tree order. The Rigidbody test passes over tagged objects that have no
// body to drive.
GameObject* playerVehicle(const Runtime& rt) {
  GameObject* found = nullptr;
  forEachActive(rt, [&](GameObject& o) {
    if (!found && o.compareTag(state::tag::kPlayer) && o.getComponent<Rigidbody>()) found = &o;
  });
  return found;
}

// The career controller, looked up again only when the tree has changed.
struct ControllerLookup {
  // The largest 64-bit value, so that the first lookup does not mistake an early tree version for
  // one already searched.
  std::uint64_t treeVersion = ~std::uint64_t{0};
  CareerGamePlay* found = nullptr;
};

// A null result is remembered too: in a scene without the controller the search runs once per tree
// version, not once per call.
CareerGamePlay* careerController(Runtime& rt) {
  ControllerLookup& lookup = rt.extension<ControllerLookup>();
  if (lookup.treeVersion == rt.treeVersion()) return lookup.found;
  CareerGamePlay* found = nullptr;
  if (Scene* s = rt.scene())
    s->forEachObject([&](GameObject& o) {
      if (!found) found = o.getComponent<CareerGamePlay>();
    });
  lookup = {rt.treeVersion(), found};
  return found;
}

}  // namespace

AutoplayBot::AutoplayBot(std::ostream& out) : out_(out) {}

// Running out of duties is not enough: an empty result list or a single level with another outcome
// also gives 1.
int AutoplayBot::verdict() const {
  if (abandoned_ || duty_ != Duty::Done || results_.empty()) return 1;
  for (const LevelResult& r : results_)
    if (r.outcome != "completed") return 1;
  return 0;
}

bool AutoplayBot::press(Runtime& rt, const std::string& handler, std::optional<int> arg) {
  // Only what a finger could press: a button under a panel or off screen is out of reach.
  if (!pressWithFinger(rt, handler, arg).pressed) return false;
  // Only a press that landed starts the cooldown. A failed try costs nothing, which lets career
  // try several handlers in the same frame.
  cooldown_ = kPressCooldown;
  return true;
}

bool AutoplayBot::pressOnce(Runtime& rt, const std::string& handler, std::optional<int> arg) {
  // The argument is part of the key, as in "CityLevelSelect.levelselect 0", so the same handler
  // with another argument counts as another control.
  std::string key = arg ? handler + " " + std::to_string(*arg) : handler;
  if (pressedThisScene_.count(key)) return false;
  if (!press(rt, handler, arg)) return false;
  // Remembered only after the press landed, so a button that is still covered or hidden is tried
  // again on a later frame.
  pressedThisScene_.insert(key);
  return true;
}

bool AutoplayBot::beforeFrame(Runtime& rt) {
  if (!registered_) {
    // The runtime is given the address of input_, so registering once is enough and later changes
    // to the member are seen. The bot has to outlive any use of that service.
    rt.setService<VehicleInput>(&input_);
    registered_ = true;
  }
  // Start from released controls each frame. Every path that returns without driving then leaves
  // the vehicle without throttle, brake or steering.
  input_ = VehicleInput{};
  if (duty_ == Duty::Done || abandoned_) return false;

  SceneRef scene = rt.activeScene();
  // Compares the load, not the name, so loading the same scene again also forgets the old presses
  // and restarts the stall clock.
  if (scene.loadId != sceneLoad_) {
    sceneLoad_ = scene.loadId;
    pressedThisScene_.clear();
    cooldown_ = kPressCooldown;
    lastProgressTime_ = rt.time();
    reversingFrames_ = 0;
  }
  // A cooldown of 20 skips the next 20 calls; the game runs on meanwhile with the controls
  // released.
  if (cooldown_ > 0) {
    --cooldown_;
    return true;
  }
  if (scene.name == state::kCareerGamePlay) {
    career(rt);
  } else if (scene.name == state::kPoliceMeeting) {
    briefing(rt);
  } else {
    menus(rt, scene.name);
  }
  return duty_ != Duty::Done && !abandoned_;
}

void AutoplayBot::menus(Runtime& rt, const std::string& scene) {
  if (scene == state::kMainMenu) {
    pressOnce(rt, "MainMenu.StartButton");
  } else if (scene == state::kModeSelect) {
    pressOnce(rt, "ModeSelect.CareerMode");
  } else if (scene == state::kCityLevelSelect) {
    // The first step picks level index 0. Once the select button or the loading panel shows, the
    // choice has been made and only confirming it is left.
    if (!active(rt, "SelectButton") && !active(rt, "loadingpanel")) {
      pressOnce(rt, "CityLevelSelect.levelselect", 0);
    } else {
      pressOnce(rt, "CityLevelSelect.Slectbutton");
    }
  }
}

void AutoplayBot::briefing(Runtime& rt) {
  static constexpr const char* kDutyButton[] = {
      "PoliceMeeting.trafficbutton", "PoliceMeeting.Forestbutton", "PoliceMeeting.Villagebutton"};
  static constexpr const char* kAccept[] = {"PoliceMeeting.acceptTraf", "PoliceMeeting.acceptfor",
                                            "PoliceMeeting.acceptvil"};
  static constexpr const char* kPanel[] = {"acceptancepanel", "acceptancepanelforest",
                                           "acceptancepanelvillage"};
  // Indexes the three tables above. Duty::Done would be one past their end, but beforeFrame
  // returns before it gets here with that value.
  int d = static_cast<int>(duty_);
  // The tests run from the latest stage of the briefing back to the earliest, so a panel that has
  // opened wins over the driving that led to it.
  if (active(rt, kPanel[d])) {
    pressOnce(rt, kAccept[d]);
    return;
  }
  if (active(rt, "RolePanel")) {
    pressOnce(rt, kDutyButton[d]);
    return;
  }
  if (active(rt, "StationOpenBarrier")) {
    pressOnce(rt, "PoliceMeeting.StationBarrier");
    return;
  }
  // Start once; later the briefing itself hides and shows the controls.
  if (!pressedThisScene_.count("PoliceMeeting.startButton")) {
    pressOnce(rt, "PoliceMeeting.startButton");
    return;
  }
  GameObject* target = nullptr;
  forEachActive(rt, [&](GameObject& o) {
    if (target) return;
    if (o.compareTag(state::tag::kHornOpenPoliceBarrier)) target = &o;
  });
  // The barrier volume comes first on the route. It is destroyed when the vehicle enters it, and
  // from then on the meeting volume becomes the target.
  if (!target)
    forEachActive(rt, [&](GameObject& o) {
      if (!target && o.compareTag(state::tag::kPoliceMeeting)) target = &o;
    });
  drive(rt, target);
}

// Zero-based, and read from the level selection's own statics, so the bot follows the level the
// game has chosen and keeps no count of its own.
int AutoplayBot::levelIndex() const {
  switch (duty_) {
    case Duty::Traffic:
      return CityLevelSelect::Trafficlevel;
    case Duty::Forest:
      return CityLevelSelect::ForestLevel;
    case Duty::Village:
      return CityLevelSelect::VillageLevel;
    case Duty::Done:
      break;
  }
  return 0;
}

int AutoplayBot::levelCount(Runtime& rt) const {
  CareerGamePlay* c = careerController(rt);
  if (!c) return 0;
  switch (duty_) {
    case Duty::Traffic:
      return static_cast<int>(c->TrafficLevels.size());
    case Duty::Forest:
      return static_cast<int>(c->ForestLevels.size());
    case Duty::Village:
      return static_cast<int>(c->VillageLevels.size());
    case Duty::Done:
      break;
  }
  return 0;
}

std::string AutoplayBot::levelName(Runtime&) const {
  static constexpr const char* kDuty[] = {"traffic", "forest", "village"};
  return std::string(kDuty[static_cast<int>(duty_)]) + " level " + std::to_string(levelIndex() + 1);
}

// Does nothing unless a level is open, so a level is reported once however many frames its panel
// stays up. The time runs from levelStart_, which a retry resets, so it covers the last attempt
// only.
void AutoplayBot::finishLevel(Runtime& rt, const std::string& outcome) {
  if (!levelOpen_) return;
  levelOpen_ = false;
  LevelResult r{currentLevel_, outcome, rt.time() - levelStart_};
  results_.push_back(r);
  out_ << std::left << std::setw(18) << r.level << " " << std::setw(10) << r.outcome << " "
       << std::fixed << std::setprecision(1) << r.gameTime << " s" << std::endl;
}

void AutoplayBot::career(Runtime& rt) {
  std::string name = levelName(rt);
  // Worked out before any press below, because pressing next can change the level index. With
  // three levels, index 2 is the last: 2 >= 3 - 1.
  bool last = levelIndex() >= levelCount(rt) - 1;
  if (active(rt, "Complete")) {
    // The first frame with the panel up closes the level and starts the long pause. After it
    // levelOpen_ is false, so the code below presses next.
    if (levelOpen_) {
      finishLevel(rt, "completed");
      cooldown_ = kPanelLinger;
      return;
    }
    // The duty moves on only when the press landed; otherwise the same test is made again next
    // frame.
    if (press(rt, "CareerGamePlay.next") && last)
      duty_ = static_cast<Duty>(static_cast<int>(duty_) + 1);
    return;
  }
  if (!levelOpen_ || name != currentLevel_) {
    // The name changed while a level was still open, so no ending was seen for the old one.
    if (levelOpen_) finishLevel(rt, "timed out");
    levelOpen_ = true;
    currentLevel_ = name;
    levelStart_ = rt.time();
    attempts_ = 1;
  }

  // A village route's finishing panel (any button bound to next).
  if (duty_ == Duty::Village && press(rt, "CareerGamePlay.next")) {
    finishLevel(rt, "completed");
    if (last) duty_ = static_cast<Duty>(static_cast<int>(duty_) + 1);
    return;
  }
  if (active(rt, "Fail")) {
    // The first try counts as attempt 1, so a limit of 3 allows two retries and gives up at the
    // third failure.
    if (attempts_ >= maxAttempts) {
      finishLevel(rt, "failed");
      abandoned_ = true;
      return;
    }
    if (press(rt, "CareerGamePlay.retry")) {
      ++attempts_;
      // The clock restarts with each retry, so levelTimeLimit applies to an attempt and not to all
      // of them together.
      levelStart_ = rt.time();
    }
    return;
  }
  if (rt.time() - levelStart_ > levelTimeLimit) {
    finishLevel(rt, "timed out");
    abandoned_ = true;
    return;
  }
  // Answer the call, then the station entry controls.
  for (int i = 1; i <= 5; ++i) {
    // The forest variants end in F. The first button within reach ends the frame, and its cooldown
    // keeps the next one from being pressed at once.
    if (press(rt, "CareerGamePlay.yes" + std::to_string(i))) return;
    if (press(rt, "CareerGamePlay.yes" + std::to_string(i) + "F")) return;
  }
  for (const char* entry : {"CareerGamePlay.Entry1", "CareerGamePlay.Entry2",
                            "CareerGamePlay.Entry1F", "CareerGamePlay.Entry2F"})
    if (press(rt, entry)) return;

  // A player drives once the level hands over the controls (the village has no cut-scenes).
  bool controls = duty_ == Duty::Village || active(rt, "BikeUI") || active(rt, "CarUI");
  if (!controls) return;
  GameObject* vehicle = playerVehicle(rt);
  drive(rt, vehicle ? driveTarget(rt, *vehicle) : nullptr);
}

// Looks through three groups in order of importance and returns the nearest object of the first
// group that has any. A far checkpoint therefore wins over a goal close by. Null when all three
// are empty, and drive then leaves the controls released.
GameObject* AutoplayBot::driveTarget(Runtime& rt, GameObject& vehicle) const {
  Vec3 at = vehicle.transform().position();
  GameObject* best = nullptr;
  float bestDist = 1e30f;
  auto consider = [&](GameObject& o) {
    float d = flatDistance(at, o.transform().position());
    if (d < bestDist) {
      bestDist = d;
      best = &o;
    }
  };
  // The route first: the active checkpoint.
  forEachActive(rt, [&](GameObject& o) {
    if (o.getComponent<CheckPoint>()) consider(o);
  });
  if (best) return best;
  forEachActive(rt, [&](GameObject& o) {
    for (auto tag : levels::goalTags())
      if (o.compareTag(tag)) consider(o);
  });
  if (best) return best;
  // A chase: the fleeing target once it runs.
  forEachActive(rt, [&](GameObject& o) {
    for (auto tag : levels::catchTags()) {
      if (!o.compareTag(tag)) continue;
      auto* follower = o.getComponent<PathFollower>();
      // A target whose PathFollower is still disabled has not started to run, so it is left out;
      // one without a follower counts at once.
      if (!follower || follower->enabled()) consider(o);
    }
  });
  return best;
}

void AutoplayBot::drive(Runtime& rt, GameObject* target) {
  GameObject* vehicle = playerVehicle(rt);
  if (!vehicle || !target) return;
  auto* body = vehicle->getComponent<Rigidbody>();
  // Keeping the stall clock current here stops a long cut-scene from counting as being stuck once
  // the vehicle is released.
  if (body && body->linearDrag() > 0) {  // held by the level: wait
    lastProgressTime_ = rt.time();
    return;
  }
  Transform& t = vehicle->transform();
  Vec3 pos = t.position();
  Vec3 to = target->transform().position() - pos;
  // Drop height from both vectors, so that a slope changes neither the distance nor the steering
  // angle.
  to.y = 0;
  Vec3 fwd = t.forward();
  fwd.y = 0;
  fwd = fwd.normalized();
  float dist = to.length();
  Vec3 dir = to.normalized();
  // Positive when the target lies towards the vehicle's +x side, where a positive steer turns it.
  float angle = std::atan2(cross(fwd, dir).y, dot(fwd, dir));
  float speed = body ? body->velocity.length() : 0;

  // Unstick as a player would: back up with the wheel the other way; stalled again, put the
  // vehicle back on the road at the last checkpoint (the reset control).
  if (flatDistance(pos, lastPos_) > 2.0f) {
    // The reference point moves only after more than 2 units of travel, so rocking on the spot
    // does not pass for progress.
    lastPos_ = pos;
    lastProgressTime_ = rt.time();
    stuckCount_ = 0;
  }
  if (reversingFrames_ > 0) {
    --reversingFrames_;
    input_.brake = 1;
    input_.steer = angle > 0 ? -1.0f : 1.0f;  // backing up swings the nose the other way
    return;
  }
  // The first stall of over 4 seconds backs up for 90 frames. If the vehicle has still not got 2
  // units away 4 seconds later, stuckCount_ reaches 2 and the reset is used, after which the count
  // starts over.
  if (rt.time() - lastProgressTime_ > 4.0) {
    lastProgressTime_ = rt.time();
    if (++stuckCount_ >= 2) {
      input_.reset = true;
      stuckCount_ = 0;
    } else {
      reversingFrames_ = 90;
    }
    return;
  }

  float sharp = std::fabs(angle);
  // Slower for sharper turns: the limits are about 69 and 34 degrees. A target 40 degrees off (0.7
  // rad) gives 9; one dead ahead but 20 units away gives 12 instead of 22, while a sharp turn at
  // that distance keeps its 5.
  float wanted = sharp > 1.2f ? 5.0f : sharp > 0.6f ? 9.0f : 22.0f;
  if (dist < 25) wanted = std::min(wanted, 12.0f);
  if (keyboardOnly) {
    // A key is down or up: steer full while the target lies more than a few degrees off the
    // nose, throttle full below the wanted speed, brake full well above it.
    HeldInput keys;
    if (angle > 0.08f) keys.hold(Key::Right);
    if (angle < -0.08f) keys.hold(Key::Left);
    if (speed < wanted) keys.hold(Key::Up);
    // The gap of 4 leaves a band for coasting: with a wanted speed of 9, throttle ends at 9 and
    // braking begins above 13, so the two keys do not alternate every frame.
    if (speed > wanted + 4) keys.hold(Key::Down);
    input_ = drivingInput(keys);
    return;
  }
  // Proportional up to 0.6 rad: an angle of 0.3 gives half steer, and anything beyond 0.6 full
  // steer.
  input_.steer = std::clamp(angle / 0.6f, -1.0f, 1.0f);
  if (speed < wanted) {
    input_.throttle = sharp > 1.2f ? 0.5f : 1.0f;
  } else if (speed > wanted + 3) {
    input_.brake = 0.6f;
  }
}

}  // namespace patrol
