/*
 * Turns the object paths and handler texts of a parsed scene into indices of its objects and
 * components. It first builds lookup tables by name, by kind and by subtree range, then walks the
 * components once, resolving each one's slots and after them its press handlers. Problems go to
 * the reporter and the walk carries on, so one pass can show many of them. The objects must
 * already be numbered in tree order, each parent before its children and each subtree unbroken,
 * because the path search relies on index ranges.
 */
#include "platform/content/References.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace patrol::content {

namespace {

// Checks a text such as "CityLevelSelect.levelselect 2" step by step and stops at the first
// problem. The name, target and call are stored only at the end, so a handler that fails a check
// gets none of them from here.
template <class PathFn>
void resolveHandler(HandlerDef& h, const SceneDef& def, const ComponentRegistry& registry,
                    Reporter& report,
                    const std::map<std::string, std::vector<int>, std::less<>>& byKind,
                    const PathFn& fullPath) {
  std::istringstream words(h.text);
  std::string name, argText, extra;
  // Words that are not there leave their strings empty, so a non-empty extra means that more than
  // one argument was written.
  words >> name >> argText >> extra;
  // The first dot splits the name; it may be neither the first nor the last character, so both
  // class and handler are non-empty.
  std::size_t dot = name.find('.');
  if (name.empty() || !extra.empty() || dot == std::string::npos || dot == 0 ||
      dot + 1 == name.size()) {
    report.error(h.loc, "handler \"" + h.text + "\" is not of the form Class.handler [argument]",
                 "write \"MainMenu.setting\" or \"CityLevelSelect.levelselect 2\"");
    return;
  }
  std::string cls = name.substr(0, dot), handler = name.substr(dot + 1);
  const ComponentInfo* info = registry.find(cls);
  if (!info) {
    std::vector<std::string> withHandlers;
    for (auto& k : registry.kinds())
      if (auto* i = registry.find(k); i && !i->handlers.empty()) withHandlers.push_back(k);
    report.error(h.loc, "unknown handler class \"" + cls + "\"" + didYouMean(cls, withHandlers),
                 "classes with handlers: " + joinNames(withHandlers, 30));
    return;
  }
  auto hi = info->handlers.find(handler);
  if (hi == info->handlers.end()) {
    std::vector<std::string> names;
    for (auto& [k, v] : info->handlers)
      names.push_back(k);
    std::string hint = didYouMean(handler, names);
    if (hint.empty()) {
      // A handler written under the wrong class is a likely slip too.
      for (auto& k : registry.kinds())
        if (auto* other = registry.find(k); other && other->handlers.count(handler)) {
          hint = " (did you mean \"" + k + "." + handler + "\"?)";
          break;
        }
    }
    report.error(h.loc, cls + " has no handler \"" + handler + "\"" + hint,
                 "handlers of " + cls + ": " + joinNames(names, 60));
    return;
  }
  if (!argText.empty()) {
    int arg = 0;
    auto [p, ec] = std::from_chars(argText.data(), argText.data() + argText.size(), arg);
    // The number must use up the whole word: "2x" stops at the x and is refused. A leading plus
    // sign is refused too, and a value too big for an int comes back as an error code.
    if (ec != std::errc() || p != argText.data() + argText.size()) {
      report.error(h.loc,
                   "the argument of " + name + " must be a whole number, not \"" + argText + "\"",
                   "write \"" + name + " 0\"");
      return;
    }
    h.arg = arg;
  }
  // Tested after parsing, so a malformed argument is reported as such even for a handler that
  // takes none.
  if (hi->second.takesInt && !h.arg) {
    report.error(h.loc, name + " takes a whole-number argument", "write \"" + name + " 0\"");
    return;
  }
  if (!hi->second.takesInt && h.arg) {
    report.error(h.loc, name + " takes no argument", "write \"" + name + "\"");
    return;
  }
  // The text names a class and not an object, so the scene must hold exactly one component of that
  // kind for the target to be clear.
  auto owners = byKind.find(cls);
  if (owners == byKind.end()) {
    report.error(h.loc, "no " + cls + " component in this scene for " + name + " to run on",
                 "add kind: " + cls + " to an object of this scene");
    return;
  }
  if (owners->second.size() > 1) {
    std::vector<std::string> paths;
    for (int c : owners->second)
      paths.push_back(fullPath(def.components[static_cast<std::size_t>(c)].object));
    report.error(h.loc,
                 std::to_string(owners->second.size()) + " " + cls + " components in this scene (" +
                     joinNames(paths) + "): " + name + " needs exactly one",
                 "keep one " + cls + " per scene");
    return;
  }
  h.handler = name;
  h.target = owners->second[0];
  h.call = hi->second.call;
}

}  // namespace

// Fills in the targets of slots and handlers in place. A slot that is missing or left empty is
// only a warning, while a path that leads nowhere, to several objects or to the wrong kind is an
// error.
void resolveReferences(SceneDef& def, FieldSchemas& schemas, const ComponentRegistry& registry,
                       Reporter& report) {
  // Indices are added in ascending order, which the binary searches in resolvePath depend on.
  std::map<std::string, std::vector<int>, std::less<>> byName;
  for (std::size_t i = 0; i < def.objects.size(); ++i)
    byName[def.objects[i].name].push_back(static_cast<int>(i));
  std::vector<std::string> allNames;
  for (auto& [k, v] : byName)
    allNames.push_back(k);
  // Climbs from the object to its root and puts each name in front, giving for example
  // "City/Car/Wheel".
  auto fullPath = [&](int i) {
    std::string p;
    for (int o = i; o >= 0; o = def.objects[static_cast<std::size_t>(o)].parent)
      p = def.objects[static_cast<std::size_t>(o)].name + (p.empty() ? "" : "/" + p);
    return p;
  };
  std::vector<int> roots;
  for (std::size_t i = 0; i < def.objects.size(); ++i)
    if (def.objects[i].parent < 0) roots.push_back(static_cast<int>(i));
  // A negative parent stands for the scene itself, whose children are the roots.
  auto childNamed = [&](int parent, std::string_view name) {
    const std::vector<int>& list =
        parent < 0 ? roots : def.objects[static_cast<std::size_t>(parent)].children;
    for (int c : list)
      if (def.objects[static_cast<std::size_t>(c)].name == name) return c;
    return -1;
  };
  auto childNames = [&](int parent) {
    std::vector<std::string> out;
    for (int c : def.objects[static_cast<std::size_t>(parent)].children)
      out.push_back(def.objects[static_cast<std::size_t>(c)].name);
    return out;
  };
  // Objects are in tree order, so the subtree of i is the range [i, subtreeEnd[i]).
  std::vector<int> subtreeEnd(def.objects.size());
  for (std::size_t i = 0; i < def.objects.size(); ++i)
    subtreeEnd[i] = static_cast<int>(i) + 1;
  // Going backwards, an object's own end is final before it is passed to its parent. With A(0),
  // its child B(1), B's child C(2) and a second root D(3), the ends start as 1, 2, 3, 4; C raises
  // B to 3 and B raises A to 3, so A covers 0 to 2.
  for (std::size_t i = def.objects.size(); i-- > 0;)
    if (int p = def.objects[i].parent; p >= 0)
      subtreeEnd[static_cast<std::size_t>(p)] =
          std::max(subtreeEnd[static_cast<std::size_t>(p)], subtreeEnd[i]);

  // A path is looked up from the binding component's own object outwards: in its subtree,
  // then its parent's, up to the whole scene. The first level where it names anything decides,
  // and there it must name one object; so a template's slots find the instance's own parts.
  auto resolvePath = [&](const std::string& path, Loc loc, const std::string& what,
                         int owner) -> int {
    // Splitting yields at least one segment, so segs[0] exists even for a path without a slash. A
    // leading, trailing or doubled slash yields an empty segment, which is refused below.
    std::vector<std::string> segs;
    std::size_t start = 0;
    while (true) {
      std::size_t slash = path.find('/', start);
      segs.push_back(
          path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    for (auto& s : segs) {
      if (s.empty()) {
        report.error(loc, what + ": path \"" + path + "\" has an empty segment",
                     "write Parent/Child");
        return -1;
      }
    }
    // Only the first failed step is kept. The search runs from the inside outwards, so the final
    // message speaks of a candidate near the component.
    std::string failure;
    // The start object already matches segs[0], so walking begins at the second segment; a
    // one-segment path returns the start itself.
    auto follow = [&](int from) {
      int cur = from;
      for (std::size_t i = 1; i < segs.size(); ++i) {
        int next = childNamed(cur, segs[i]);
        if (next < 0) {
          if (failure.empty())
            failure = "\"" + fullPath(cur) + "\" has no child named \"" + segs[i] + "\"" +
                      didYouMean(segs[i], childNames(cur));
          return -1;
        }
        cur = next;
      }
      return cur;
    };
    auto ambiguous = [&](const std::vector<int>& matches) {
      std::vector<std::string> paths;
      for (int m : matches)
        paths.push_back(fullPath(m));
      if (segs.size() == 1)
        report.error(loc,
                     what + ": " + std::to_string(matches.size()) + " objects are named \"" +
                         segs[0] + "\" (" + joinNames(paths) + ")",
                     "write the full path of the one you mean");
      else
        report.error(
            loc,
            what + ": path \"" + path + "\" names more than one object (" + joinNames(paths) + ")",
            "write the full path from the root");
      return -1;
    };
    auto found = byName.find(segs[0]);
    if (found == byName.end()) {
      report.error(loc,
                   what + ": no object named \"" + segs[0] + "\" in this scene" +
                       didYouMean(segs[0], allNames),
                   "bind an existing object by its path or unique name");
      return -1;
    }
    const std::vector<int>& named = found->second;  // ascending, as objects are numbered
    for (int level = owner; level >= 0;
         level = def.objects[static_cast<std::size_t>(level)].parent) {
      // Cuts the name's index list down to this level's subtree. With named = {2, 5, 9} and a
      // level covering 4 to 6, only 5 is left. The range includes the level object itself, so a
      // component can name its own object.
      auto first = std::lower_bound(named.begin(), named.end(), level);
      auto last = std::lower_bound(first, named.end(), subtreeEnd[static_cast<std::size_t>(level)]);
      std::vector<int> matches;
      for (auto it = first; it != last; ++it)
        if (int m = follow(*it); m >= 0) matches.push_back(m);
      // No match widens the search to the parent, but several matches end it with an error, since
      // a wider level would contain the same ones again.
      if (matches.size() == 1) return matches[0];
      if (matches.size() > 1) return ambiguous(matches);
    }
    // The whole scene: a path from a root wins, else the name must lead to one object.
    if (int root = childNamed(-1, segs[0]); root >= 0)
      if (int m = follow(root); m >= 0) return m;
    // The owner's whole tree has been searched by now without a match, so whatever turns up here
    // lies under another root.
    std::vector<int> matches;
    for (int n : named)
      if (int m = follow(n);
          m >= 0 && std::find(matches.begin(), matches.end(), m) == matches.end())
        matches.push_back(m);
    if (matches.size() == 1) return matches[0];
    if (matches.size() > 1) return ambiguous(matches);
    report.error(loc, what + ": unresolved path \"" + path + "\": " + failure, "fix the path");
    return -1;
  };

  // Completed before the walk, because a handler may name a component that comes later in the
  // scene.
  std::map<std::string, std::vector<int>, std::less<>> byKind;
  for (std::size_t ci = 0; ci < def.components.size(); ++ci)
    byKind[def.components[ci].info->kind].push_back(static_cast<int>(ci));

  for (std::size_t ci = 0; ci < def.components.size(); ++ci) {
    ComponentDef& cs = def.components[ci];
    Schema& sc = schemas.schema(*cs.info);
    std::string where = fullPath(cs.object);
    for (const SchemaEntry& se : sc.entries) {
      if (!isSlot(se.type)) continue;
      std::string what = cs.info->kind + "." + se.name;
      auto it = cs.slots.find(se.name);
      if (it == cs.slots.end()) {
        report.warn(cs.loc,
                    "slot " + se.name + " of " + cs.info->kind + " on " + where + " is not bound",
                    "bind it: " + se.name + ": <path of an object named " + se.name + ">");
        continue;
      }
      SlotDef& ss = it->second;
      // Targets run parallel to paths: each path adds one entry, and -1 marks one that is unbound
      // or failed. Clearing first keeps the two in step if targets were already there.
      ss.targets.clear();
      for (std::size_t k = 0; k < ss.paths.size(); ++k) {
        auto& [path, loc] = ss.paths[k];
        std::string entry = isList(se.type) ? what + "[" + std::to_string(k) + "]" : what;
        if (path.empty()) {
          report.warn(loc, "slot " + entry + " on " + where + " is left unbound",
                      "give it an object path");
          ss.targets.push_back(-1);
          continue;
        }
        int target = resolvePath(path, loc, entry, cs.object);
        // Plain object slots take whatever object the path finds. Component slots also need a
        // component on it that the slot accepts; the loop goes through all of them so that the
        // message can list the kinds present.
        if (target >= 0 && (se.componentSlot || se.componentList)) {
          bool ok = false;
          std::vector<std::string> kinds;
          for (int tc : def.objects[static_cast<std::size_t>(target)].components) {
            const ComponentInfo& ti = *def.components[static_cast<std::size_t>(tc)].info;
            kinds.push_back(ti.kind);
            if (schemas.accepts(*cs.info, se, ti)) ok = true;
          }
          if (!ok) {
            report.error(loc,
                         entry + " takes a " + se.accepted + ", but " + fullPath(target) +
                             " carries none (it has: " + joinNames(kinds) + ")",
                         "bind an object with a " + se.accepted +
                             " component, or add kind: " + se.accepted + " to " + fullPath(target));
            // Dropping the target keeps an object of the wrong kind out of the slot, while the
            // entry still holds its place in the list.
            target = -1;
          }
        }
        ss.targets.push_back(target);
      }
      if (!isList(se.type) && ss.paths.empty())
        report.warn(ss.loc, "slot " + what + " on " + where + " is left unbound",
                    "give it an object path");
    }

    for (HandlerDef& h : cs.onPress)
      resolveHandler(h, def, registry, report, byKind, fullPath);
  }
}

}  // namespace patrol::content
