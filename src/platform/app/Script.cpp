/*
 * Turns script text into checked commands and plays them against the runtime. Parsing stops at the
 * first malformed line, so mistakes in wording show up before the game runs; `run` then hands the
 * commands one by one to `execute` and stops at the first failure. Game time passes only through
 * `runFrames`, which also counts down the timed key holds. Held keys are turned into one
 * VehicleInput that the runtime is given as a service, and a fresh key press also goes through the
 * same GameInput class the window uses.
 */
#include "platform/app/Script.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/app/FingerPress.h"
#include "platform/core/Numbers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

namespace {

// The whole word must be the number: "1.5x", an empty word, "inf" and "nan" all give nullopt.
std::optional<double> number(const std::string& s) {
  double v = 0;
  auto res = doubleFromChars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// from_chars reports a value too large for Int as an error, so "3000000000" is refused as an int
// rather than wrapped. A leading '+' or trailing characters are refused too.
template <typename Int = int>
std::optional<Int> integer(const std::string& s) {
  Int v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Seconds as written in a script: a finite number from 0 to what the run can count.
std::optional<std::string> checkSeconds(const std::string& word, double fps) {
  auto s = number(word);
  if (!s || *s < 0) return "\"" + word + "\" is not a number of seconds";
  // A pass here means `framesIn` has a value for the same word and rate, which is why `execute`
  // dereferences it without a further test.
  return checkRunSeconds(*s, fps);
}

std::string fmt(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// Visits a parent before its children. `stop` is shared by the whole walk, so a match deep in one
// subtree also turns the remaining siblings and roots into immediate returns.
void visit(GameObject& o, const std::function<bool(GameObject&)>& fn, bool& stop) {
  if (stop) return;
  if (fn(o)) {
    stop = true;
    return;
  }
  for (auto& c : o.children())
    visit(*c, fn, stop);
}

// Depth-first over the active scene, then the objects that survive loads; stops at the first
// object for which fn returns true.
void forEach(const Runtime& rt, const std::function<bool(GameObject&)>& fn) {
  bool stop = false;
  if (Scene* s = rt.scene())
    for (auto& r : s->roots())
      visit(*r, fn, stop);
  for (auto& p : rt.persistentObjects())
    visit(*p, fn, stop);
}

// The number of words allowed after each verb. These bounds are what lets `checkWords` and
// `execute` index the arguments directly, so a lower `min` needs a size test there.
struct Arity {
  const char* verb;
  std::size_t min, max;
};
constexpr Arity kArity[] = {{"wait", 1, 1},    {"frames", 1, 1}, {"press", 1, 2}, {"tap", 2, 2},
                            {"hold", 2, 2},    {"key", 2, 2},    {"enter", 1, 1}, {"exit", 1, 1},
                            {"collide", 1, 1}, {"expect", 2, 3}, {"set", 3, 3}};

// Names other than a plain letter must be listed here; `scriptKey` handles the capital letters
// that are missing from the table.
constexpr std::pair<const char*, Key> kKeyNames[] = {
    {"Up", Key::Up},       {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
    {"W", Key::W},         {"A", Key::A},       {"S", Key::S},       {"D", Key::D},
    {"Space", Key::Space}, {"H", Key::H},       {"R", Key::R},       {"Escape", Key::Escape},
    {"Enter", Key::Enter}};

std::string unknownKey(const std::string& name) {
  return "unknown key \"" + name + "\" (keys: Up, Down, Left, Right, A to Z, Space, Escape, Enter)";
}

// A finger's id for script presses and taps, apart from the mouse's.
constexpr std::int64_t kFinger = 1;

// The checks a command's words can get before anything runs: a bad key or point is reported
// with its line before the run spends minutes reaching it.
std::optional<std::string> checkWords(const ScriptCommand& c) {
  // Relies on the argument count having been checked against `kArity`.
  const auto& a = c.args;
  if (c.verb == "key") {
    if (a[0] != "down" && a[0] != "up") return "expected \"key down KEY\" or \"key up KEY\"";
    if (!scriptKey(a[1])) return unknownKey(a[1]);
  } else if (c.verb == "hold") {
    if (!scriptKey(a[0])) return unknownKey(a[0]);
    // Only the sign and form are checked here. The upper limit depends on the frame rate, which
    // the parser does not have, so `execute` checks that later.
    auto s = number(a[1]);
    if (!s || *s < 0) return "\"" + a[1] + "\" is not a number of seconds";
  } else if (c.verb == "wait") {
    auto s = number(a[0]);
    if (!s || *s < 0) return "\"" + a[0] + "\" is not a number of seconds";
  } else if (c.verb == "frames") {
    // Read as long long because the limit of 2^53 frames does not fit in a 32-bit int.
    auto n = integer<long long>(a[0]);
    if (!n || *n < 0 || *n > kMaxRunFrames)
      return "\"" + a[0] + "\" is not a number of frames (0 to " + std::to_string(kMaxRunFrames) +
             ")";
  } else if (c.verb == "tap") {
    auto x = number(a[0]), y = number(a[1]);
    if (!x || !y) return "\"" + a[0] + " " + a[1] + "\" is not a point (X Y in canvas pixels)";
    // The far edges are excluded: x = 0 is on the canvas, x = 1280 is not.
    if (*x < 0 || *x >= kCanvasWidth || *y < 0 || *y >= kCanvasHeight)
      return "the point " + a[0] + " " + a[1] + " is outside the 1280x720 canvas";
  }
  return std::nullopt;
}

}  // namespace

std::optional<Key> scriptKey(const std::string& name) {
  for (auto [n, k] : kKeyNames)
    if (name == n) return k;
  // Every capital letter, for the player's own driving keys.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return keyForChar(name[0]);
  return std::nullopt;
}

ScriptParse parseScript(const std::string& text, const std::string& fileName) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' cuts the line wherever it stands, even inside a word. Without one, `find` gives npos
    // and `substr` keeps the whole line.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    ScriptCommand c;
    c.line = lineNo;
    c.text = raw;
    // Blank and comment-only lines produce no command but have been counted, so later errors still
    // name the right line.
    if (!(words >> c.verb)) continue;
    for (std::string w; words >> w;)
      c.args.push_back(w);
    const Arity* arity = nullptr;
    for (const Arity& a : kArity)
      if (c.verb == a.verb) arity = &a;
    if (!arity) {
      out.error = fileName + ":" + std::to_string(lineNo) + ": unknown command \"" + c.verb +
                  "\" (commands: wait, frames, press, tap, hold, key, enter, exit, collide, "
                  "expect, set)";
      return out;
    }
    if (c.args.size() < arity->min || c.args.size() > arity->max) {
      out.error = fileName + ":" + std::to_string(lineNo) + ": \"" + c.verb + "\" takes " +
                  std::to_string(arity->min) +
                  (arity->max != arity->min ? " to " + std::to_string(arity->max) : std::string()) +
                  " argument(s)";
      return out;
    }
    // On an error the commands already parsed stay in the result, so a caller has to look at
    // `error` before running them.
    if (auto why = checkWords(c)) {
      out.error = fileName + ":" + std::to_string(lineNo) + ": " + *why;
      return out;
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

std::optional<long long> framesIn(double seconds, double fps) {
  // Written as !(fps > 0) so that a NaN rate is refused along with zero and negative ones.
  if (!std::isfinite(seconds) || seconds < 0 || !(fps > 0)) return std::nullopt;
  // Rounds to the nearest frame: at 60 frames a second 0.25 s is 15 frames, 0.01 s (0.6) is 1, and
  // 0.005 s (0.3) is none.
  const double frames = std::round(seconds * fps);
  // Compared as doubles, before any conversion: a double past the range of long long has no
  // integer to become.
  if (!(frames <= static_cast<double>(kMaxRunFrames))) return std::nullopt;
  return static_cast<long long>(frames);
}

std::optional<std::string> checkRunSeconds(double seconds, double fps) {
  if (!std::isfinite(seconds)) return fmt(seconds) + " is not a number of seconds";
  if (seconds < 0) return fmt(seconds) + " s is less than 0";
  if (!framesIn(seconds, fps)) {
    std::ostringstream reach;
    // Fixed notation without decimals, since the default format would show the limit at 60 frames
    // a second as 1.5012e+14.
    reach << std::fixed << std::setprecision(0) << static_cast<double>(kMaxRunFrames) / fps;
    return fmt(seconds) + " s is more than a run can count (at most " + reach.str() + " s at " +
           fmt(fps) + " frames a second)";
  }
  return std::nullopt;
}

// The runtime holds a pointer to our member, which must not outlive us. If another input has been
// set as the service since, it is left in place.
ScriptPlayer::~ScriptPlayer() {
  if (drivesVehicle_ && runtime_.service<VehicleInput>() == &vehicleInput_)
    runtime_.setService<VehicleInput>(nullptr);
}

// For example, with Up held for 30 frames, a wait of 60 runs as two chunks of 30, and Up is
// released between them. Holds with a negative count neither shorten a chunk nor count down.
void ScriptPlayer::runFrames(long long frames) {
  while (frames > 0) {
    // Frames run in stretches between the ends of timed holds, the keys fixed within each.
    long long chunk = frames;
    for (const Hold& h : holds_)
      if (h.framesLeft > 0) chunk = std::min(chunk, h.framesLeft);
    hooks_.runFrames(chunk);
    frames -= chunk;
    for (Hold& h : holds_)
      if (h.framesLeft > 0) h.framesLeft -= chunk;
    // The keys are collected first because `keyUp` erases from `holds_`, which would invalidate a
    // loop still running over it.
    std::vector<Key> ended;
    for (const Hold& h : holds_)
      if (h.framesLeft == 0) ended.push_back(h.key);
    for (Key k : ended)
      keyUp(k);
  }
}

// Only records the hold and returns; no frames run here. A "hold Up 2" therefore takes effect
// during the commands that follow, and two holds in a row overlap.
void ScriptPlayer::keyDown(Key key, long long frames) {
  if (frames == 0) return;  // held for no time at all
  if (!drivesVehicle_) {
    drivesVehicle_ = true;
    runtime_.setService<VehicleInput>(&vehicleInput_);
  }
  // A new hold on the same key replaces the old one, so its time starts afresh instead of adding
  // up, and an older timer cannot release the key early.
  std::erase_if(holds_, [&](const Hold& h) { return h.key == key; });
  // Must be read before `keys_.hold` below, or each press would look like a repeat and never reach
  // the capture or the window's commands.
  bool wasDown = keys_.held(key);
  // A page waiting for a key (a new driving key) takes it, and it does nothing else.
  if (!wasDown && offerToCapture(runtime_, key)) return;
  holds_.push_back({key, frames});
  keys_.hold(key);
  vehicleInput_ = drive();
  // A key going down asks what it asks of the window (Escape: the pause button on screen).
  if (!wasDown) {
    // Laid out anew into the same member, because `keyInput_` keeps a reference to it and must act
    // on the screen as it is at this press.
    keyUi_ = layoutUi(runtime_, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
    keyInput_.key(key);
  }
}

// Harmless for a key that is not down. The vehicle input is rebuilt from the keys still held, so
// releasing one leaves the others working.
void ScriptPlayer::keyUp(Key key) {
  std::erase_if(holds_, [&](const Hold& h) { return h.key == key; });
  keys_.keys.reset(static_cast<std::size_t>(key));
  vehicleInput_ = drive();
}

// Called when a key changes, not on each frame, so newly stored bindings take effect at the next
// key change.
VehicleInput ScriptPlayer::drive() {
  // The player's own driving keys, as they are stored now, exactly as the window reads them.
  return drivingInput(keys_, keyBindingsFrom(runtime_.settingsStore(), std::cerr, &warnedKeys_));
}

// A refused press returns its reason without running a frame; an accepted one costs one frame of
// game time.
std::optional<std::string> ScriptPlayer::press(const std::string& handler, std::optional<int> arg) {
  FingerPress p = pressWithFinger(runtime_, handler, arg);
  if (!p.pressed) return p.why;
  runFrames(1);  // the press is dispatched in the input phase of the next frame
  return std::nullopt;
}

// Down and up land at the same point on one layout, before the frame runs. Nothing is returned, so
// a tap that hits no button is not a failure; a script has to follow it with an `expect` to
// notice.
void ScriptPlayer::tap(float x, float y) {
  UiFrame ui = layoutUi(runtime_, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  PointerInput pointer(ui, nullptr);
  pointer.down(kFinger, x, y);
  pointer.up(kFinger, x, y);
  runFrames(1);
}

std::optional<std::string> ScriptPlayer::run(const std::vector<ScriptCommand>& commands,
                                             const std::string& fileName) {
  for (const ScriptCommand& c : commands) {
    if (auto failure = execute(c))
      return fileName + ":" + std::to_string(c.line) + ": " + *failure + "  [" + c.text + "]";
    // A requested quit ends the script as a success, and the commands after it are not run.
    if (runtime_.quitRequested()) break;
  }
  return std::nullopt;
}

GameObject* ScriptPlayer::activeObject(const std::string& tagOrName) const {
  // A tag wins over a name: a controller object may bear the same word as a volume's tag.
  for (bool byTag : {true, false}) {
    // Each pass walks all the objects. One that matches but is inactive or marked for removal does
    // not end the walk, so a live object with the same tag or name further on is still found.
    GameObject* found = nullptr;
    forEach(runtime_, [&](GameObject& o) {
      bool match = byTag ? o.compareTag(tagOrName) : o.name() == tagOrName;
      if (match && o.activeInHierarchy() && !o.markedForRemoval()) {
        found = &o;
        return true;
      }
      return false;
    });
    if (found) return found;
  }
  return nullptr;
}

// The Rigidbody is required so that an object merely tagged Player, without a body, is passed
// over. The first match in walk order wins.
GameObject* ScriptPlayer::playerVehicle() const {
  GameObject* found = nullptr;
  forEach(runtime_, [&](GameObject& o) {
    if (o.activeInHierarchy() && o.compareTag("Player") && o.getComponent<Rigidbody>()) {
      found = &o;
      return true;
    }
    return false;
  });
  return found;
}

// Expects a command with a known verb and a checked argument count, as `parseScript` produces:
// whatever matches none of the verbs below is handled as `expect`.
std::optional<std::string> ScriptPlayer::execute(const ScriptCommand& c) {
  const auto& a = c.args;
  // Handled ahead of `ensureStarted`, so settings at the top of a script are stored before the
  // start-up scene loads.
  if (c.verb == "set") {
    if (a[0] != "setting") return "expected \"set setting KEY VALUE\"";
    auto v = integer(a[2]);
    if (!v) return "the value \"" + a[2] + "\" is not a whole number";
    if (auto why = SettingsStore::validateKey(a[1])) return *why;
    runtime_.settingsStore().setInt(a[1], *v);
    return std::nullopt;
  }
  hooks_.ensureStarted();
  if (c.verb == "wait") {
    if (auto why = checkSeconds(a[0], fps_)) return why;
    runFrames(*framesIn(*number(a[0]), fps_));
    return std::nullopt;
  }
  if (c.verb == "frames") {
    if (auto why = checkWords(c)) return why;
    runFrames(*integer<long long>(a[0]));
    return std::nullopt;
  }
  if (c.verb == "press") {
    std::optional<int> arg;
    if (a.size() == 2) {
      arg = integer(a[1]);
      if (!arg) return "the argument \"" + a[1] + "\" is not a whole number";
    }
    return press(a[0], arg);
  }
  if (c.verb == "tap" || c.verb == "hold" || c.verb == "key") {
    if (auto why = checkWords(c)) return why;
    // Adds the limit for this frame rate, without which the `framesIn` dereferenced below could be
    // empty.
    if (c.verb == "hold")
      if (auto why = checkSeconds(a[1], fps_)) return why;
    if (c.verb == "tap") {
      tap(static_cast<float>(*number(a[0])), static_cast<float>(*number(a[1])));
    } else if (c.verb == "hold") {
      keyDown(*scriptKey(a[0]), *framesIn(*number(a[1]), fps_));
    } else if (a[0] == "down") {
      // A count of -1 never reaches zero in `runFrames`, so the key stays down until `key up` or a
      // later timed hold replaces it.
      keyDown(*scriptKey(a[1]), -1);
    } else {
      keyUp(*scriptKey(a[1]));
    }
    return std::nullopt;
  }
  // The messages are sent directly: the vehicle is not moved and no physics step is run. Each side
  // is told of the other's collider, the vehicle first. The other object hears nothing if the
  // vehicle's own object has no collider.
  if (c.verb == "enter" || c.verb == "exit" || c.verb == "collide") {
    GameObject* vehicle = playerVehicle();
    if (!vehicle)
      return "there is no active player vehicle (an active object tagged Player with a Rigidbody)";
    GameObject* other = activeObject(a[0]);
    if (!other) return "no active object is tagged or named \"" + a[0] + "\"";
    auto* otherCollider = other->getComponent<Collider>();
    auto* ownCollider = vehicle->getComponent<Collider>();
    if (!otherCollider) return "\"" + a[0] + "\" has no collider";
    if (c.verb == "collide") {
      runtime_.sendCollisionEnter(*vehicle, Collision{otherCollider, other});
      if (ownCollider) runtime_.sendCollisionEnter(*other, Collision{ownCollider, vehicle});
    } else if (c.verb == "enter") {
      runtime_.sendTriggerEnter(*vehicle, *otherCollider);
      if (ownCollider) runtime_.sendTriggerEnter(*other, *ownCollider);
    } else {
      runtime_.sendTriggerExit(*vehicle, *otherCollider);
      if (ownCollider) runtime_.sendTriggerExit(*other, *ownCollider);
    }
    return std::nullopt;
  }
  // expect
  const std::string& what = a[0];
  if (what == "active" || what == "inactive") {
    GameObject* o = runtime_.find(a[1]);
    // A name that finds nothing fails for `inactive` as well, so a misspelt name cannot pass as an
    // inactive object.
    if (!o) return "no object named \"" + a[1] + "\"";
    bool want = what == "active";
    if (o->activeInHierarchy() != want)
      return "expected " + a[1] + " to be " + what + ", it is " + (want ? "inactive" : "active");
    return std::nullopt;
  }
  if (what == "scene") {
    std::string now = runtime_.activeScene().name;
    if (now != a[1]) return "expected scene " + a[1] + ", the active scene is " + now;
    return std::nullopt;
  }
  if (what == "setting") {
    if (a.size() != 3) return "expected \"expect setting KEY VALUE\"";
    auto v = integer(a[2]);
    if (!v) return "the value \"" + a[2] + "\" is not a whole number";
    int now = runtime_.settingsStore().getInt(a[1]);
    if (now != *v)
      return "expected setting " + a[1] + " = " + a[2] + ", it is " + std::to_string(now);
    return std::nullopt;
  }
  if (what == "timescale" || what == "volume") {
    auto v = number(a[1]);
    if (!v) return "\"" + a[1] + "\" is not a number";
    double now = what == "timescale" ? runtime_.timeScale() : runtime_.masterVolume();
    // The tolerance absorbs rounding: a 0.3 kept as a float differs from the double 0.3 parsed
    // here by about 1.2e-8.
    if (std::fabs(now - *v) > 1e-6) return "expected " + what + " " + a[1] + ", it is " + fmt(now);
    return std::nullopt;
  }
  return "unknown expectation \"" + what +
         "\" (active, inactive, scene, setting, timescale, volume)";
}

}  // namespace patrol
