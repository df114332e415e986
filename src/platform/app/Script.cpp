#include "platform/app/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Numbers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace patrol {

namespace {

std::optional<double> number(const std::string& s) {
  double v = 0;
  auto res = doubleFromChars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<int> integer(const std::string& s) {
  int v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string fmt(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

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

struct Arity {
  const char* verb;
  std::size_t min, max;
};
constexpr Arity kArity[] = {{"wait", 1, 1}, {"frames", 1, 1},  {"press", 1, 2},  {"enter", 1, 1},
                            {"exit", 1, 1}, {"collide", 1, 1}, {"expect", 2, 3}, {"set", 3, 3}};

}  // namespace

ScriptParse parseScript(const std::string& text, const std::string& fileName) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    ScriptCommand c;
    c.line = lineNo;
    c.text = raw;
    if (!(words >> c.verb)) continue;
    for (std::string w; words >> w;)
      c.args.push_back(w);
    const Arity* arity = nullptr;
    for (const Arity& a : kArity)
      if (c.verb == a.verb) arity = &a;
    if (!arity) {
      out.error = fileName + ":" + std::to_string(lineNo) + ": unknown command \"" + c.verb +
                  "\" (commands: wait, frames, press, enter, exit, collide, expect, set)";
      return out;
    }
    if (c.args.size() < arity->min || c.args.size() > arity->max) {
      out.error = fileName + ":" + std::to_string(lineNo) + ": \"" + c.verb + "\" takes " +
                  std::to_string(arity->min) +
                  (arity->max != arity->min ? " to " + std::to_string(arity->max) : std::string()) +
                  " argument(s)";
      return out;
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

std::optional<std::string> ScriptPlayer::run(const std::vector<ScriptCommand>& commands,
                                             const std::string& fileName) {
  for (const ScriptCommand& c : commands) {
    if (auto failure = execute(c))
      return fileName + ":" + std::to_string(c.line) + ": " + *failure + "  [" + c.text + "]";
    if (runtime_.quitRequested()) break;
  }
  return std::nullopt;
}

GameObject* ScriptPlayer::activeObject(const std::string& tagOrName) const {
  // A tag wins over a name: a controller object may bear the same word as a volume's tag.
  for (bool byTag : {true, false}) {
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

std::optional<std::string> ScriptPlayer::execute(const ScriptCommand& c) {
  const auto& a = c.args;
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
    auto s = number(a[0]);
    if (!s || *s < 0) return "\"" + a[0] + "\" is not a number of seconds";
    hooks_.runFrames(static_cast<int>(std::llround(*s * fps_)));
    return std::nullopt;
  }
  if (c.verb == "frames") {
    auto n = integer(a[0]);
    if (!n || *n < 0) return "\"" + a[0] + "\" is not a number of frames";
    hooks_.runFrames(*n);
    return std::nullopt;
  }
  if (c.verb == "press") {
    std::optional<int> arg;
    if (a.size() == 2) {
      arg = integer(a[1]);
      if (!arg) return "the argument \"" + a[1] + "\" is not a whole number";
    }
    Button* target = nullptr;
    forEach(runtime_, [&](GameObject& o) {
      auto* b = o.getComponent<Button>();
      if (b && b->isActiveAndEnabled() && b->interactable() && b->bindsHandler(a[0], arg)) {
        target = b;
        return true;
      }
      return false;
    });
    if (!target)
      return "no active, interactable button is bound to " + a[0] +
             (arg ? " " + a[1] : std::string());
    target->press();
    hooks_.runFrames(1);  // the press is dispatched in the input phase of the next frame
    return std::nullopt;
  }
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
    if (std::fabs(now - *v) > 1e-6) return "expected " + what + " " + a[1] + ", it is " + fmt(now);
    return std::nullopt;
  }
  return "unknown expectation \"" + what +
         "\" (active, inactive, scene, setting, timescale, volume)";
}

}  // namespace patrol
