/*
 * Turns scene text into raw objects that still point at their YAML nodes, then builds final
 * objects by laying instances over templates. Text passes a nesting check, then the parser, and
 * the resulting map is walked key by key into objects, components and templates. Included files
 * take the same path and are kept by path, so a file is read once and a circular include is
 * noticed. Expansion runs on what reading produced and looks names up in `scope`, which must be
 * filled first, along with `budget`. Problems go to the shared reporter, and usually only the
 * faulty piece is dropped while reading goes on.
 */
#include "platform/content/YamlTree.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/exceptions.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/content/ContentLibrary.h"

namespace fs = std::filesystem;

namespace patrol::content {

Loc at(const YNode& n, int file) {
  if (!n.IsDefined() || !n.hasMark()) return {file, 0, 0};
  return {file, n.line() + 1, n.column() + 1};
}

// Works line by line without building anything: a line's depth is the open indentation levels,
// plus its leading dashes, plus the most brackets open at once on it. For `- - a: [[1]]` at indent
// 0 that is 1 + 2 + 2 = 5, so a limit of 4 returns this line.
int tooDeep(std::string_view text, int limit) {
  std::vector<std::size_t> indents;
  int flow = 0;
  int line = 0;
  std::size_t pos = 0;
  // `<=` lets empty text, or the end after a final newline, pass through as one last empty line;
  // the `end == text.size()` tests then leave the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    ++line;
    pos = end + 1;
    std::size_t indent = l.find_first_not_of(' ');
    // Blank and comment lines leave the indent stack alone, so a comment at column 0 inside a
    // nested block does not close the levels around it.
    if (indent == std::string_view::npos || l[indent] == '#') {
      if (end == text.size()) break;
      continue;
    }
    int dashes = 0;
    // Inside an open bracket indentation has no meaning in YAML, so the stack stays as it was when
    // the bracket opened.
    if (flow == 0) {
      // Popping equal indents too makes a sibling replace its predecessor: with 0, 2, 4 open, a
      // line at indent 2 leaves 0, 2.
      while (!indents.empty() && indents.back() >= indent)
        indents.pop_back();
      indents.push_back(indent);
      std::size_t p = indent;
      // A dash is a list entry only before a space or the line's end, so `-5` and `---` add
      // nothing.
      while (p < l.size() && l[p] == '-' && (p + 1 == l.size() || l[p + 1] == ' ')) {
        ++dashes;
        p = l.find_first_not_of(' ', p + 1);
        if (p == std::string_view::npos) break;
      }
    }
    char quote = 0;
    // The peak is kept because `flow` may be back to 0 by the line's end, as it is after `[[1]]`.
    int deepest = flow;
    for (std::size_t i = indent; i < l.size(); ++i) {
      char c = l[i];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      // Brackets inside quotes do not count, and `#` starts a comment only at the line's start or
      // after a space, so the bracket in `a#[` is still counted.
      if (c == '"' || c == '\'')
        quote = c;
      else if (c == '#' && (i == 0 || l[i - 1] == ' '))
        break;
      else if (c == '[' || c == '{')
        deepest = std::max(deepest, ++flow);
      else if ((c == ']' || c == '}') && flow > 0)
        --flow;
    }
    if (static_cast<int>(indents.size()) + dashes + deepest > limit) return line;
    if (end == text.size()) break;
  }
  return 0;
}

namespace {
// Counts the object itself and everything below it: an object with two childless children gives 3.
std::size_t count(const RawObject& o) {
  std::size_t n = 1;
  for (auto& c : o.children)
    n += count(c);
  return n;
}
}  // namespace

std::optional<YNode> YamlTree::parse(std::string_view text, int file) {
  // Has to run before `readYaml`, since its purpose is to keep deep text away from a recursive
  // parser.
  if (int line = tooDeep(text, ContentLibrary::kMaxTextDepth)) {
    report_.error(
        {file, line, 1},
        "nesting deeper than " + std::to_string(ContentLibrary::kMaxTextDepth) + " levels",
        "flatten the file: objects may nest at most " +
            std::to_string(ContentLibrary::kMaxObjectDepth) +
            " deep and values need no deep lists");
    return std::nullopt;
  }
  try {
    std::unique_ptr<YamlDoc> doc = readYaml(text);
    YNode n = doc->root();
    // The returned handle points into the document, so the document must be stored here to outlive
    // this call. Moving the pointer does not move the nodes, and `n` stays valid.
    docs_.push_back(std::move(doc));
    if (n.IsNull() || !n.IsDefined()) {
      report_.error({file, 1, 1}, "the file is empty", "start it with scene: <Name> and objects:");
      return std::nullopt;
    }
    return n;
  } catch (const YAML::DeepRecursion& e) {
    // DeepRecursion derives from YAML::Exception, so its handler has to come before the general
    // one, which would otherwise take it.
    report_.error({file, e.mark.line + 1, e.mark.column + 1}, "nesting too deep for the parser",
                  "flatten the file");
  } catch (const YAML::Exception& e) {
    // Some exceptions carry no position; those are reported at the start of the file.
    Loc loc = e.mark.is_null() ? Loc{file, 1, 1} : Loc{file, e.mark.line + 1, e.mark.column + 1};
    report_.error(
        loc, "YAML syntax: " + e.msg,
        "check indentation, closing brackets and quotes here (a file cut short ends like this)");
  }
  return std::nullopt;
}

void YamlTree::unknownKey(Loc kl, const std::string& key, const std::vector<std::string>& known,
                          std::string_view where) {
  report_.error(kl, "unknown key \"" + key + "\" in " + std::string(where) + didYouMean(key, known),
                "the keys here are " + joinNames(known));
}

std::optional<RawComponent> YamlTree::readComponent(const YNode& n, int file) {
  Loc loc = at(n, file);
  if (!n.IsMap()) {
    report_.error(loc, "a component must be a map starting with kind:", "write - kind: <Kind>");
    return std::nullopt;
  }
  RawComponent c;
  c.loc = loc;
  bool hasKind = false;
  // `kind` may stand anywhere among the keys, so whether it was there is known only after the
  // walk. A `return` in the callback skips one key, not the component.
  forEachKey(n, file, [&](const std::string& key, Loc kl, const YNode& v) {
    if (key == "kind") {
      if (!v.IsScalar()) {
        report_.error(at(v, file), "kind must be a component kind name", "write kind: <Kind>");
        return;
      }
      c.kind = v.Scalar();
      // From here the component is located by its kind's value rather than by the start of its
      // map, so later reports point at the name.
      c.loc = at(v, file);
      hasKind = true;
    } else {
      // Values are kept unread, with their file, because a component from an included template
      // must still report against the file it was written in.
      c.values.push_back({key, kl, {v, file}});
    }
  });
  if (!hasKind) {
    report_.error(loc, "a component needs kind:", "add kind: <Kind> (the component's class name)");
    return std::nullopt;
  }
  return c;
}

// Returns nullopt only when the object as a whole cannot be used: too many, too deep or not a map.
// A bad key, component or child is reported and left out, and the object is still returned.
std::optional<RawObject> YamlTree::readObject(const YNode& n, int file, int depth) {
  Loc loc = at(n, file);
  // YAML aliases can repeat a subtree without repeating its text, so count what is read.
  if (++rawObjects_ > ContentLibrary::kMaxObjects) {
    // The counter keeps climbing past the limit, so this flag holds it to one report until
    // `beginFile` resets both.
    if (!rawOver_)
      report_.error(
          loc,
          "the file holds more than " + std::to_string(ContentLibrary::kMaxObjects) + " objects",
          "split it (aliases such as *name count once per use)");
    rawOver_ = true;
    return std::nullopt;
  }
  if (depth > ContentLibrary::kMaxObjectDepth) {
    report_.error(
        loc,
        "objects nested deeper than " + std::to_string(ContentLibrary::kMaxObjectDepth) + " levels",
        "move these children higher up the tree");
    return std::nullopt;
  }
  if (!n.IsMap()) {
    report_.error(loc, "an object must be a map (name:, components:, children: ...)",
                  "write - name: <Name>");
    return std::nullopt;
  }
  static const std::vector<std::string> keys{"name",       "tag",      "active",  "transform",
                                             "components", "children", "template"};
  static const std::vector<std::string> transformKeys{"position", "rotation", "scale"};
  RawObject o;
  o.loc = loc;
  forEachKey(n, file, [&](const std::string& key, Loc kl, const YNode& v) {
    RawValue rv{v, file};
    if (key == "name")
      o.name = rv;
    else if (key == "tag")
      o.tag = rv;
    else if (key == "active")
      o.active = rv;
    else if (key == "template")
      o.templ = rv;
    else if (key == "transform") {
      if (!v.IsMap()) {
        report_.error(
            at(v, file), "transform must be a map",
            "write transform: {position: [x, y, z], rotation: [x, y, z], scale: [x, y, z]}");
        return;
      }
      forEachKey(v, file, [&](const std::string& tk, Loc tkl, const YNode& tv) {
        RawValue trv{tv, file};
        if (tk == "position")
          o.position = trv;
        else if (tk == "rotation")
          o.rotation = trv;
        else if (tk == "scale")
          o.scale = trv;
        else
          unknownKey(tkl, tk, transformKeys, "transform");
      });
    } else if (key == "components") {
      // A key with nothing after it, `components:` alone, is null and passes silently as an empty
      // list; any other non-list is reported. `children` below follows the same rule.
      if (!v.IsSequence()) {
        if (!v.IsNull())
          report_.error(at(v, file), "components must be a list",
                        "write components: [- kind: <Kind>]");
        return;
      }
      for (const auto& cn : v)
        if (auto c = readComponent(cn, file)) o.components.push_back(std::move(*c));
    } else if (key == "children") {
      if (!v.IsSequence()) {
        if (!v.IsNull())
          report_.error(at(v, file), "children must be a list of objects",
                        "write children: [- name: <Name>]");
        return;
      }
      for (const auto& cn : v)
        if (auto c = readObject(cn, file, depth + 1)) o.children.push_back(std::move(*c));
    } else {
      unknownKey(kl, key, keys, "an object");
    }
  });
  return o;
}

void YamlTree::readTemplates(const YNode& n, int file,
                             std::vector<std::pair<std::string, std::shared_ptr<Template>>>& out) {
  if (!n.IsMap()) {
    report_.error(at(n, file), "templates must be a map of name: object",
                  "write templates: {Shot: {...}}");
    return;
  }
  forEachKey(n, file, [&](const std::string& key, Loc kl, const YNode& v) {
    // A template is the top of its own tree, so depth starts at 1 here. Its body stays raw until
    // an object first uses it, which lets templates refer to ones defined later.
    auto raw = readObject(v, file, 1);
    if (!raw) return;
    auto t = std::make_shared<Template>();
    t->raw = std::move(*raw);
    t->loc = kl;
    out.emplace_back(key, std::move(t));
  });
}

// Checks the path as text first, then, when there is a root, where it really leads on disk. The
// result is the path under `root`, or the bare normalized path when `root` is empty.
std::optional<fs::path> YamlTree::contentPath(const std::string& value, Loc loc,
                                              std::string_view what) {
  fs::path p(value);
  // `is_absolute` alone depends on the platform: on Windows `/x` and `C:x` are not absolute,
  // though both ignore the folder they are joined to. The first-character tests give the same
  // answer everywhere.
  bool absolute = p.is_absolute() || p.has_root_name() || p.has_root_directory() ||
                  (!value.empty() && (value[0] == '/' || value[0] == '\\' || value[0] == '~'));
  // Normalizing folds inner `..` parts, so only a leading one climbs out: `a/../b` becomes `b` and
  // is accepted, `a/../../b` becomes `../b` and is refused.
  fs::path normal = p.lexically_normal();
  bool climbs = !normal.empty() && *normal.begin() == "..";
  if (absolute || climbs) {
    report_.error(loc, std::string(what) + " \"" + value + "\" is outside the content folder",
                  "give a path relative to the content folder, without leading / or ..");
    return std::nullopt;
  }
  if (!root.empty()) {
    std::error_code ec;
    fs::path full = root / normal;
    // A path to nothing is not an error here; it is returned, and the caller decides what a
    // missing file means.
    if (fs::exists(full, ec)) {
      // A link inside the folder must not lead out of it either.
      fs::path real = fs::weakly_canonical(full, ec);
      // The root is resolved as well, because it may itself be reached through a link and the two
      // paths would then not share a beginning.
      fs::path realRoot = fs::weakly_canonical(root, ec);
      auto rel = real.lexically_relative(realRoot);
      if (!ec && (rel.empty() || *rel.begin() == "..")) {
        report_.error(loc,
                      std::string(what) + " \"" + value + "\" leads outside the content folder",
                      "keep the file itself inside the content folder");
        return std::nullopt;
      }
    }
    return full;
  }
  return normal;
}

// Returns null when the path is refused or the include is circular. A file that is missing, too
// large or too deep gives an entry with no templates instead.
std::shared_ptr<IncludeFile> YamlTree::loadInclude(const std::string& value, Loc loc, int depth) {
  auto path = contentPath(value, loc, "included file");
  if (!path) return nullptr;
  if (root.empty()) {
    report_.error(loc, "include needs a content folder", "load the scene from its content folder");
    return nullptr;
  }
  // The normalized path is the key, so `a/../ui.yaml` and `ui.yaml` share one entry.
  std::string key = path->lexically_normal().generic_string();
  if (auto it = includes_.find(key); it != includes_.end()) {
    // Still loading means this file is further up the current chain of includes; going on would
    // recurse without end.
    if (it->second->loading) {
      report_.error(loc, "\"" + value + "\" includes_ itself", "remove the circular include");
      return nullptr;
    }
    return it->second;
  }
  auto inc = std::make_shared<IncludeFile>();
  // Stored before reading, so that a nested include of the same file finds it. A failed file stays
  // stored too, and including it again yields the empty entry without a second report.
  includes_[key] = inc;
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) {
    report_.error(loc, "included file \"" + value + "\" not found", "create it or fix the path");
    return inc;
  }
  if (fs::file_size(*path, ec) > ContentLibrary::kMaxFileBytes) {
    report_.error(loc, "included file \"" + value + "\" is too large", "split it");
    return inc;
  }
  if (depth > 8) {
    report_.error(loc, "includes_ nested deeper than 8 files", "include the shared files directly");
    return inc;
  }
  std::ifstream in(*path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  int file = report_.addFile(key);
  inc->loading = true;
  if (auto n = parse(ss.str(), file)) {
    if (!n->IsMap()) {
      report_.error({file, 1, 1},
                    "an included file is a map with templates:", "write templates: ...");
    } else {
      forEachKey(*n, file, [&](const std::string& k, Loc kl, const YNode& v) {
        if (k == "templates")
          readTemplates(v, file, inc->templates);
        else if (k == "include") {
          // Nested templates go in front, so the file's own come last whichever key is written
          // first. With `include: [x, y]` the order is y's, x's, then its own.
          for (auto& [name, nl] : includeList(v, file))
            if (auto sub = loadInclude(name, nl, depth + 1))
              inc->templates.insert(inc->templates.begin(), sub->templates.begin(),
                                    sub->templates.end());
        } else {
          unknownKey(kl, k, {"templates", "include"}, "an included file");
        }
      });
    }
  }
  inc->loading = false;
  return inc;
}

// Each path keeps its own location, so a file that fails to load is reported at its list entry.
// Entries that are not text are reported and skipped.
std::vector<std::pair<std::string, Loc>> YamlTree::includeList(const YNode& v, int file) {
  std::vector<std::pair<std::string, Loc>> out;
  if (v.IsScalar())
    out.emplace_back(v.Scalar(), at(v, file));
  else if (v.IsSequence()) {
    for (const auto& e : v) {
      if (e.IsScalar())
        out.emplace_back(e.Scalar(), at(e, file));
      else
        report_.error(at(e, file), "an include is a file path", "write include: [shared/ui.yaml]");
    }
  } else {
    report_.error(at(v, file), "include must be a file path or a list of them",
                  "write include: [shared/ui.yaml]");
  }
  return out;
}

// Without a template, the object is copied and its children expanded one by one. With one, the
// template is expanded once, then copied for each use and overlaid with the instance's own keys.
std::optional<RawObject> YamlTree::expand(const RawObject& o, int depth) {
  // Once over budget, the remaining expansions end here at once, so the overrun is reported a
  // single time.
  if (overBudget) return std::nullopt;
  if (depth > ContentLibrary::kMaxObjectDepth) {
    report_.error(o.loc,
                  "objects nested deeper than " + std::to_string(ContentLibrary::kMaxObjectDepth) +
                      " levels (templates included)",
                  "move these children higher up the tree");
    return std::nullopt;
  }
  if (!o.templ) {
    RawObject out = o.withoutChildren();
    for (auto& c : o.children)
      if (auto e = expand(c, depth + 1)) out.children.push_back(std::move(*e));
    return out;
  }
  Loc tl = at(*o.templ);
  if (!o.templ->node.IsScalar()) {
    report_.error(tl, "template must be a template name", "write template: <Name>");
    return std::nullopt;
  }
  const std::string& name = o.templ->node.Scalar();
  auto it = scope.find(name);
  if (it == scope.end()) {
    std::vector<std::string> names;
    for (auto& [k, v] : scope)
      names.push_back(k);
    report_.error(
        tl, "unknown template \"" + name + "\"" + didYouMean(name, names),
        "define it under templates: (or include the file that does); known: " + joinNames(names));
    return std::nullopt;
  }
  Template& t = *it->second;
  // Set while the template's own body is being expanded, so meeting it again means the template
  // contains itself, directly or through others.
  if (t.expanding) {
    report_.error(tl, "template \"" + name + "\" uses itself",
                  "break the cycle of template: entries");
    return std::nullopt;
  }
  // The result is kept even when it is nullopt: a template that failed is reported on its first
  // use, and later uses just give nothing.
  if (!t.expandedOnce) {
    t.expanding = true;
    t.expanded = expand(t.raw, depth);
    t.expanding = false;
    t.expandedOnce = true;
  }
  if (!t.expanded) return std::nullopt;
  // The whole expanded tree is charged at each use. With a budget of 10 and a template of 4
  // objects, two uses leave 6 and then 2, and the third fails.
  std::size_t size = count(*t.expanded);
  if (size > budget) {
    overBudget = true;
    report_.error(tl,
                  "the scene has more than " + std::to_string(ContentLibrary::kMaxObjects) +
                      " objects once templates are expanded",
                  "use fewer template instances (or templates inside templates)");
    return std::nullopt;
  }
  budget -= size;
  // Must be a copy, since `t.expanded` is shared by the template's other instances and `apply`
  // changes what it is given.
  RawObject out = *t.expanded;
  apply(out, o, depth);
  return out;
}

void YamlTree::apply(RawObject& base, const RawObject& over, int depth) {
  if (over.name) base.name = over.name;
  if (over.tag) base.tag = over.tag;
  if (over.active) base.active = over.active;
  if (over.position) base.position = over.position;
  if (over.rotation) base.rotation = over.rotation;
  if (over.scale) base.scale = over.scale;
  // Pairs components by kind in order, each base component at most once. Over a base of Light,
  // Mesh, Light, two Light overrides go to the first and third; another Light would be added as
  // new.
  std::vector<bool> matched(base.components.size(), false);
  for (const RawComponent& oc : over.components) {
    std::size_t i = 0;
    while (i < base.components.size() && (matched[i] || base.components[i].kind != oc.kind))
      ++i;
    if (i == base.components.size()) {
      base.components.push_back(oc);
      matched.push_back(true);  // an added component is not a template's to match again
      continue;
    }
    matched[i] = true;
    RawComponent& bc = base.components[i];
    // A value is replaced whole, never merged, so a list given by the instance takes the place of
    // the template's list. Keys the instance leaves out keep the template's values.
    for (const RawEntry& e : oc.values) {
      auto same = std::find_if(bc.values.begin(), bc.values.end(),
                               [&](const RawEntry& b) { return b.key == e.key; });
      if (same != bc.values.end())
        *same = e;
      else
        bc.values.push_back(e);
    }
  }
  for (const RawObject& oc : over.children) {
    // Children are matched by name, to the first that has it; a child without a text name matches
    // nothing and is added.
    auto name = oc.nameText();
    auto same = base.children.end();
    if (name)
      same = std::find_if(base.children.begin(), base.children.end(),
                          [&](const RawObject& b) { return b.nameText() == name; });
    // A child that names a template replaces its namesake entirely instead of being merged into
    // it. If its expansion fails, the namesake stays as it was.
    if (oc.templ || same == base.children.end()) {
      auto e = expand(oc, depth + 1);
      if (!e) continue;
      if (same != base.children.end())
        *same = std::move(*e);
      else
        base.children.push_back(std::move(*e));
    } else {
      // The namesake was already expanded with its template and `oc` names none, so only its keys
      // need overlaying; templates named by its own new children are expanded further down.
      apply(*same, oc, depth + 1);
    }
  }
}

}  // namespace patrol::content
