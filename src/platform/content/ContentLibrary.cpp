/*
 * Turns a content folder into checked scene definitions and builds live scenes from them.
 * loadDirectory reads game.yaml, then hands each scene file's text through loadSceneText to
 * Impl::readScene, which parses the YAML, expands templates, flattens the object tree into lists
 * linked by index and resolves references. Problems go through one Reporter into diagnostics_, and
 * the load functions judge success by whether the error count grew. Rules that compare scenes run
 * once the scene files are in. Building only reads the stored definitions, so one can be built
 * many times.
 */
#include "platform/content/ContentLibrary.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/content/ContentDefs.h"
#include "platform/content/FieldSchema.h"
#include "platform/content/References.h"
#include "platform/content/SceneBuild.h"
#include "platform/content/YamlTree.h"
#include "platform/core/Runtime.h"

namespace fs = std::filesystem;

namespace patrol {

using namespace content;

// ---- The loader's working state ------------------------------------------------------------

// Reads one scene file: the YAML tree with its templates expanded, flattened into objects in
// tree order with their components' values checked, then its references resolved.
struct ContentLibrary::Impl {
  Impl(const ComponentRegistry& r, const Vocabulary& v, std::vector<Diagnostic>& d)
      : registry(r), vocabulary(v), report(d), yaml(report), fields(report, yaml) {}

  const ComponentRegistry& registry;
  const Vocabulary& vocabulary;
  // yaml is built from report, and fields from both, so these three must stay declared in this
  // order: members are initialised in it whatever the constructor's list says.
  Reporter report;
  YamlTree yaml;
  FieldSchemas fields;
  // Kept after readScene returns, so loadSceneText can still place a duplicate-scene error on the
  // file.
  int sceneFile = -1;  // the scene being read

  // ---- Scenes ----
  void flatten(const RawObject& o, int parent, int depth, SceneDef& def,
               std::map<std::string, Loc>& siblings) {
    // Roots come in at depth 1. Returning here drops this object with everything below it, while
    // its siblings are still read.
    if (depth > kMaxObjectDepth) {
      report.error(o.loc,
                   "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels",
                   "move these children higher up the tree");
      return;
    }
    // readScene clears overBudget for each scene, so the limit is reported once and not again for
    // every object past it.
    if (def.objects.size() >= kMaxObjects) {
      if (!yaml.overBudget)
        report.error(o.loc, "the scene has more than " + std::to_string(kMaxObjects) + " objects",
                     "split it");
      yaml.overBudget = true;
      return;
    }
    ObjectDef obj;
    obj.parent = parent;
    obj.loc = o.loc;
    // Faults in the name drop the object and its subtree, because paths are made of names and
    // nothing below could be addressed. They return before the object is stored, so no half-made
    // entry takes an index.
    if (!o.name) {
      report.error(o.loc, "an object needs a name", "add name: <Name>");
      return;
    }
    Loc nl = at(*o.name);
    if (!o.name->node.IsScalar() || o.name->node.Scalar().empty()) {
      report.error(nl, "name must be a non-empty text", "write name: <Name>");
      return;
    }
    obj.name = o.name->node.Scalar();
    if (obj.name.find('/') != std::string::npos) {
      report.error(nl, "name \"" + obj.name + "\" contains '/', which separates path segments",
                   "use another character");
      return;
    }
    // siblings holds the names under one parent only, so two parents may each have a "Door". A
    // failed emplace leaves the first entry in place, so a third duplicate also points at the
    // first one's line.
    if (auto [it, fresh] = siblings.emplace(obj.name, nl); !fresh) {
      report.error(nl,
                   "duplicate name \"" + obj.name + "\": a sibling at line " +
                       std::to_string(it->second.line) + " has it already",
                   "give each child of one parent its own name, so every path names one object");
      return;
    }
    // From here on a bad value is reported but the object stays, with the default for that value,
    // so its components and children are still checked. An empty tag vocabulary accepts any tag.
    if (o.tag) {
      if (!o.tag->node.IsScalar()) {
        report.error(at(*o.tag), "tag must be a tag name", "write tag: Untagged");
      } else if (const std::vector<std::string>& tags = vocabulary.tags;
                 !tags.empty() &&
                 std::find(tags.begin(), tags.end(), o.tag->node.Scalar()) == tags.end()) {
        report.error(
            at(*o.tag),
            "unknown tag \"" + o.tag->node.Scalar() + "\"" + didYouMean(o.tag->node.Scalar(), tags),
            "tags are those of the game's catalogue: " + joinNames(tags, 30));
      } else {
        obj.tag = o.tag->node.Scalar();
      }
    }
    if (o.active) {
      bool b;
      if (o.active->node.IsScalar() && decodeBool(o.active->node, b))
        obj.active = b;
      else
        report.error(at(*o.active), "active must be true or false", "write active: false");
    }
    if (o.position)
      if (auto v = fields.vec3(*o.position, "transform position")) obj.position = *v;
    if (o.rotation)
      if (auto v = fields.vec3(*o.rotation, "transform rotation")) obj.rotation = *v;
    if (o.scale)
      if (auto v = fields.vec3(*o.scale, "transform scale")) obj.scale = *v;

    // The index is taken before the children are read, so a parent's is always lower than theirs.
    // A root with children A and B, where A has a child X, gives root 0, A 1, X 2, B 3, and the
    // root's children are 1 and 3. Links are indices because push_back may move the objects.
    int index = static_cast<int>(def.objects.size());
    def.objects.push_back(std::move(obj));
    if (parent >= 0) def.objects[static_cast<std::size_t>(parent)].children.push_back(index);
    for (const RawComponent& rc : o.components)
      readComponentDef(rc, index, def);
    // A new map for each object, as names need to differ only among its own children.
    std::map<std::string, Loc> children;
    for (const RawObject& c : o.children)
      flatten(c, index, depth + 1, def, children);
  }

  // Checks one component's values against the schema of its kind, then appends it and links it
  // from its object by index. An unknown kind drops the whole component; a bad value drops only
  // that value, so the rest are still checked.
  void readComponentDef(const RawComponent& rc, int object, SceneDef& def) {
    const ComponentInfo* info = registry.find(rc.kind);
    if (!info) {
      report.error(
          rc.loc,
          "unknown component kind \"" + rc.kind + "\"" + didYouMean(rc.kind, registry.kinds()),
          "use the class name of a registered component kind");
      return;
    }
    Schema& sc = fields.schema(*info);
    ComponentDef cs;
    cs.info = info;
    cs.object = object;
    cs.loc = rc.loc;
    for (const RawEntry& e : rc.values) {
      std::string what = rc.kind + "." + e.key;
      // enabled and on_press are not schema entries, so both must be handled before the lookup
      // below, which would report them as unknown.
      if (e.key == "enabled") {
        bool b;
        if (e.value.node.IsScalar() && decodeBool(e.value.node, b))
          cs.enabled = b;
        else
          report.error(at(e.value), "enabled must be true or false", "write enabled: false");
        continue;
      }
      if (e.key == "on_press") {
        if (!sc.button) {
          report.error(e.keyLoc, "on_press belongs on a Button, not on " + rc.kind,
                       "add a kind: Button component to this object and move on_press there");
          continue;
        }
        // Only the text and its place are kept here; the handler, target and call stay empty. One
        // handler may be written without a list, a null value means none, and a list entry that is
        // not text is reported and left out.
        auto add = [&](const YNode& n) {
          if (n.IsScalar())
            cs.onPress.push_back({n.Scalar(), at(n, e.value.file), {}, {}, -1, {}});
          else
            report.error(at(n, e.value.file), "a handler is written Class.handler [argument]",
                         "write \"MainMenu.setting\"");
        };
        if (e.value.node.IsSequence())
          for (const auto& n : e.value.node)
            add(n);
        else if (!e.value.node.IsNull())
          add(e.value.node);
        continue;
      }
      const SchemaEntry* se = sc.find(e.key);
      // The names offered are those this kind really takes, so on_press is listed only for a
      // button.
      if (!se) {
        std::vector<std::string> names{"enabled"};
        if (sc.button) names.push_back("on_press");
        for (auto& s : sc.entries)
          names.push_back(s.name);
        report.error(e.keyLoc,
                     rc.kind + " has no field or slot \"" + e.key + "\"" + didYouMean(e.key, names),
                     "its names are: " + joinNames(names, 40));
        continue;
      }
      // Slots are kept apart from fields because they name other objects, and those can be looked
      // up only when the whole tree is flattened.
      if (isSlot(se->type)) {
        if (auto s = fields.readSlot(*se, e.value, what)) cs.slots[e.key] = std::move(*s);
      } else if (auto v = fields.convert(*se, e.value, what)) {
        cs.fields[e.key] = std::move(*v);
      }
    }
    int ci = static_cast<int>(def.components.size());
    def.components.push_back(std::move(cs));
    def.objects[static_cast<std::size_t>(object)].components.push_back(ci);
  }

  // Returns null when the text cannot be used at all: too large, not parsed, or not a map. Later
  // faults are reported and the definition still comes back, so one run shows as many problems as
  // it can.
  std::shared_ptr<SceneDef> readScene(const std::string& fileName, std::string_view text) {
    int file = sceneFile = report.addFile(fileName);
    yaml.beginFile();
    // loadSceneText can be given text that never passed loadDirectory's size check, so it is
    // checked here too. The shift turns bytes into MiB: 2097152 >> 20 is 2.
    if (text.size() > kMaxFileBytes) {
      report.error({file, 0, 0},
                   "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB",
                   "split it into templates in included files");
      return nullptr;
    }
    auto node = yaml.parse(text, file);
    if (!node) return nullptr;
    if (!node->IsMap()) {
      report.error(at(*node, file), "a scene file is a map with scene: and objects:",
                   "start the file with scene: <Name>");
      return nullptr;
    }
    // "scenes/Menu.yaml" gives "Menu", the name the scene is expected to have.
    std::string stem = fs::path(fileName).stem().string();
    auto def = std::make_shared<SceneDef>();
    // The keys are only collected in the loop and used after it, so a file may write objects:
    // before the templates: it needs.
    std::optional<YNode> objects, templates, include;
    bool named = false;
    yaml.forEachKey(*node, file, [&](const std::string& key, Loc kl, const YNode& v) {
      if (key == "scene") {
        if (!v.IsScalar() || v.Scalar().empty()) {
          report.error(at(v, file), "scene must be the scene's name", "write scene: " + stem);
          return;
        }
        def->name = v.Scalar();
        named = true;
        if (def->name != stem)
          report.error(
              at(v, file), "scene \"" + def->name + "\" is in a file named \"" + stem + ".yaml\"",
              "name the file after the scene (" + def->name + ".yaml) or write scene: " + stem);
      } else if (key == "objects")
        objects = v;
      else if (key == "templates")
        templates = v;
      else if (key == "include")
        include = v;
      else
        yaml.unknownKey(kl, key, {"scene", "include", "templates", "objects"}, "a scene file");
    });
    // The file's own name stands in, so the rest can be checked and stored under some name.
    if (!named) {
      report.error({file, 1, 1}, "the file does not say which scene it is", "add scene: " + stem);
      def->name = stem;
    }

    // Templates and the object budget belong to one scene. The steps from here must keep their
    // order: included templates, the scene's own, then the objects that are expanded from them.
    yaml.scope.clear();
    yaml.budget = kMaxObjects;
    yaml.overBudget = false;
    if (include)
      for (auto& [name, loc] : yaml.includeList(*include, file))
        if (auto inc = yaml.loadInclude(name, loc, 1))
          for (auto& [k, t] : inc->templates) {
            // A new Template with just the raw tree and its place, so anything else a Template
            // holds starts afresh for this scene. When two includes use the same name, the later
            // one stays.
            auto copy = std::make_shared<Template>();
            copy->raw = t->raw;
            copy->loc = t->loc;
            yaml.scope[k] = copy;
          }
    // Put in after the included ones, so the scene's own template replaces an included one of the
    // same name.
    if (templates) {
      std::vector<std::pair<std::string, std::shared_ptr<Template>>> own;
      yaml.readTemplates(*templates, file, own);
      for (auto& [k, t] : own)
        yaml.scope[k] = t;
    }
    std::vector<RawObject> roots;
    // A missing objects: key is an error, but one with nothing after it is accepted as an empty
    // scene.
    if (!objects) {
      report.error({file, 1, 1},
                   "the scene has no objects:", "add objects: with the scene's root objects");
    } else if (objects->IsSequence()) {
      // An object that cannot be read or expanded is left out, and the others go on.
      for (const auto& n : *objects)
        if (auto raw = yaml.readObject(n, file, 1))
          if (auto e = yaml.expand(*raw, 1)) roots.push_back(std::move(*e));
    } else if (!objects->IsNull()) {
      report.error(at(*objects, file), "objects must be a list of objects",
                   "write objects: [- name: <Name>]");
    }
    std::map<std::string, Loc> rootNames;
    for (const RawObject& r : roots)
      flatten(r, -1, 1, *def, rootNames);
    // Must follow the flattening of every root: a reference may name an object further down the
    // file, and targets are indices into the finished lists.
    resolveReferences(*def, fields, registry, report);
    yaml.scope.clear();
    return def;
  }
};

// ---- ContentLibrary ------------------------------------------------------------------------

ContentLibrary::ContentLibrary(const ComponentRegistry& registry, Vocabulary vocabulary)
    : vocabulary_(std::move(vocabulary)),
      impl_(std::make_unique<Impl>(registry, vocabulary_, diagnostics_)) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
ContentLibrary::~ContentLibrary() = default;

std::size_t ContentLibrary::errorCount() const {
  return static_cast<std::size_t>(
      std::count_if(diagnostics_.begin(), diagnostics_.end(),
                    [](auto& d) { return d.severity == Severity::Error; }));
}

// Whatever is not an error counts as a warning.
std::size_t ContentLibrary::warningCount() const {
  return diagnostics_.size() - errorCount();
}

// True when this call added no error; warnings do not count. A scene with errors is stored all the
// same, so hasScene does not tell whether it loaded without faults.
bool ContentLibrary::loadSceneText(const std::string& fileName, std::string_view text,
                                   const fs::path& contentRoot) {
  std::size_t before = errorCount();
  impl_->yaml.root = contentRoot;
  auto def = impl_->readScene(fileName, text);
  if (def) {
    // The first file to claim a name keeps it, and the later definition is discarded.
    if (auto it = scenes_.find(def->name); it != scenes_.end())
      impl_->report.error({impl_->sceneFile, 1, 1}, "a second file for scene \"" + def->name + "\"",
                          "keep one file per scene");
    else
      scenes_.emplace(def->name, std::move(def));
  }
  return errorCount() == before;
}

// Reads the settings, then the scenes, then runs the checks that need all of them. A missing
// content or scenes folder ends the load early with false; a fault in one file does not stop the
// others.
bool ContentLibrary::loadDirectory(const fs::path& contentDir) {
  std::size_t before = errorCount();
  std::error_code ec;
  auto display = [&](const fs::path& p) { return p.lexically_normal().generic_string(); };
  if (!fs::is_directory(contentDir, ec)) {
    impl_->report.error({impl_->report.addFile(display(contentDir)), 0, 0},
                        "no content folder here",
                        "give the folder that holds scenes/ (the game's content folder)");
    return false;
  }
  impl_->yaml.root = contentDir;
  // Every file read here is the content folder's own, a link included, and of a size a content
  // file has: anything else is reported on the file and not read.
  const fs::path realRoot = fs::weakly_canonical(contentDir, ec);
  // file is a function so that a name is registered only when there is something to report. A
  // scene file that passes is registered later by readScene, while game.yaml already has its
  // index.
  auto readable = [&](const fs::path& f, std::function<int()> file) {
    std::error_code fileEc;
    fs::path real = fs::weakly_canonical(f, fileEc);
    // Both paths have their links resolved first. With the root /c, the file /c/x.yaml gives
    // x.yaml, but a link to /d/x.yaml gives ../d/x.yaml, and the leading ".." refuses it. An empty
    // result means there is no relative path between them.
    fs::path rel = real.lexically_relative(realRoot);
    if (fileEc || rel.empty() || *rel.begin() == "..") {
      impl_->report.error(
          {file(), 0, 0},
          "the file leads outside the content folder (to " + real.generic_string() + ")",
          "keep the file itself inside the content folder");
      return false;
    }
    // On failure file_size returns the largest possible value, so a file whose size cannot be read
    // is refused too.
    if (fs::file_size(f, fileEc) > kMaxFileBytes) {
      impl_->report.error({file(), 0, 0},
                          "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB",
                          "split it into templates in included files");
      return false;
    }
    return true;
  };
  fs::path game = contentDir / "game.yaml";
  // Outlives the block below because start_scene can be checked only after the scenes are loaded.
  int gameFile = -1;
  // game.yaml is optional: without it the load goes on and the settings stay as they were.
  if (fs::is_regular_file(game, ec)) {
    int file = gameFile = impl_->report.addFile(display(game));
    bool read = readable(game, [file] { return file; });
    std::stringstream ss;
    if (read) {
      std::ifstream in(game, std::ios::binary);
      ss << in.rdbuf();
    }
    if (!read) {
      // Said why on the file; the game has no settings from it.
    } else if (auto n = impl_->yaml.parse(ss.str(), file)) {
      if (!n->IsMap()) {
        impl_->report.error({file, 1, 1}, "game.yaml is a map of settings",
                            "write application_id: ...");
      } else {
        impl_->yaml.forEachKey(
            *n, file, [&](const std::string& key, content::Loc kl, const YNode& v) {
              auto text = [&](std::string& out) {
                if (v.IsScalar())
                  out = v.Scalar();
                else
                  impl_->report.error(content::at(v, file), key + " must be a text value", "");
              };
              if (key == "application_id")
                text(config_.applicationId);
              else if (key == "start_scene")
                text(config_.startScene);
              else if (key == "scenes") {
                if (!v.IsSequence()) {
                  impl_->report.error(content::at(v, file), "scenes must be a list of scene names",
                                      "");
                  return;
                }
                // An entry that is not text is reported and skipped; the others keep their order.
                for (const auto& s : v) {
                  if (s.IsScalar())
                    config_.sceneOrder.push_back(s.Scalar());
                  else
                    impl_->report.error(content::at(s, file), "a scene name must be text", "");
                }
              } else {
                impl_->yaml.unknownKey(kl, key, {"application_id", "start_scene", "scenes"},
                                       "game.yaml");
              }
            });
      }
    }
  }
  fs::path dir = contentDir / "scenes";
  if (!fs::is_directory(dir, ec)) {
    // A common slip: giving the scenes folder itself.
    fs::path normal = contentDir.lexically_normal();
    // A trailing slash leaves an empty last part: "content/scenes/" has no filename until
    // parent_path makes it "content/scenes".
    if (normal.filename().empty()) normal = normal.parent_path();
    bool isScenes = normal.filename() == "scenes";
    impl_->report.error({impl_->report.addFile(display(dir)), 0, 0}, "no scenes folder",
                        isScenes ? "give the content folder that holds scenes/, not scenes/ itself"
                                 : "put one file per scene in " + display(dir) + "/<Scene>.yaml");
    return false;
  }
  std::vector<fs::path> files;
  // Only files directly in scenes/ are taken; subfolders are not entered.
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".yaml" && entry.is_regular_file(ec))
      files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes the order of the messages and which of two files
  // for the same scene is kept.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    // A refused file is skipped before it is opened.
    if (!readable(f, [&] { return impl_->report.addFile(display(f)); })) continue;
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    loadSceneText(display(f), ss.str(), contentDir);
  }
  // A rule may compare lists in two different scenes, so this has to wait until every file is in.
  checkRules();
  if (!config_.startScene.empty() && !hasScene(config_.startScene))
    impl_->report.error({gameFile, 0, 0},
                        "start_scene \"" + config_.startScene + "\" has no scene file",
                        "add scenes/" + config_.startScene + ".yaml or fix start_scene");
  return errorCount() == before;
}

// The length of a list slot, taken from the first component of that kind in the scene. No value
// means the scene or component is not there; 0 means the component is there but the slot is not
// written. Entries left unbound count as well.
std::optional<std::size_t> ContentLibrary::listSlotSize(const ListSlotRef& ref) const {
  auto it = scenes_.find(ref.scene);
  if (it == scenes_.end()) return std::nullopt;
  const SceneDef& s = *it->second;
  for (const ComponentDef& c : s.components) {
    if (c.info->kind != ref.kind) continue;
    auto slot = c.slots.find(ref.slot);
    return slot == c.slots.end() ? 0 : slot->second.paths.size();
  }
  return std::nullopt;
}

void ContentLibrary::checkRules() {
  for (const ListLengthRule& r : rules_) {
    auto longer = listSlotSize(r.longer);
    auto shorter = listSlotSize(r.shorter);
    // Equal lengths pass. With 3 entries in longer and 5 in shorter the rule is broken, and if
    // either list has no length there is nothing to compare.
    if (!longer || !shorter || *longer >= *shorter) continue;
    // Point at the list that is too short, or at its component when the list is not written.
    content::Loc loc;
    // This find cannot fail, since listSlotSize has just found the scene. The loop stops at the
    // first component of the kind, the same one that was measured.
    const SceneDef& s = *scenes_.find(r.longer.scene)->second;
    for (const ComponentDef& c : s.components) {
      if (c.info->kind != r.longer.kind) continue;
      auto slot = c.slots.find(r.longer.slot);
      loc = slot == c.slots.end() ? c.loc : slot->second.loc;
      break;
    }
    impl_->report.error(loc,
                        r.longer.kind + "." + r.longer.slot + " has " + std::to_string(*longer) +
                            " entries but " + r.shorter.kind + "." + r.shorter.slot + " of scene " +
                            r.shorter.scene + " has " + std::to_string(*shorter) +
                            (r.why.empty() ? std::string() : ": " + r.why),
                        "add entries to " + r.longer.slot + " (or remove the extra ones from " +
                            r.shorter.slot + ")");
  }
}

// The start scene comes first, then the order in game.yaml, then the rest, each name once and only
// if its scene is loaded. With start Menu, order City, Menu, Moon and the scenes City, Forest and
// Menu loaded, the result is Menu, City, Forest.
std::vector<std::string> ContentLibrary::sceneNames() const {
  std::vector<std::string> out;
  auto add = [&](const std::string& n) {
    if (hasScene(n) && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  };
  if (!config_.startScene.empty()) add(config_.startScene);
  for (auto& n : config_.sceneOrder)
    add(n);
  for (auto& [n, s] : scenes_)
    add(n);
  return out;
}

bool ContentLibrary::hasScene(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

// An unknown name leaves the scene as it is.
void ContentLibrary::instantiate(std::string_view name, Scene& scene) const {
  auto it = scenes_.find(name);
  if (it != scenes_.end()) buildScene(*it->second, scene);
}

// Also tells where each built object was written. Entries are added to places, which is not
// cleared first.
void ContentLibrary::instantiate(std::string_view name, Scene& scene,
                                 std::vector<ObjectPlace>& places) const {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  std::vector<GameObject*> built;
  buildScene(*it->second, scene, &built);
  const auto& objects = it->second->objects;
  // Built objects are matched to their definitions by position, so this relies on buildScene
  // listing them in the definition's order.
  for (std::size_t i = 0; i < built.size() && i < objects.size(); ++i) {
    const content::Loc& loc = objects[i].loc;
    places.push_back({built[i], impl_->report.fileName(loc.file), loc.line, loc.column});
  }
}

// The returned function shares ownership of the definition, so it does not depend on the library
// keeping it. For an unknown name it is a function that does nothing, never an empty one that
// would throw when called.
SceneBuilder ContentLibrary::builder(std::string_view name) const {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return [](Scene&) {};
  std::shared_ptr<const SceneDef> def = it->second;
  return [def](Scene& scene) { buildScene(*def, scene); };
}

// Scenes are added in the order of sceneNames, so a loaded start scene goes in first.
void ContentLibrary::addScenesTo(Runtime& runtime) const {
  for (const std::string& name : sceneNames())
    runtime.addScene(name, builder(name));
}

}  // namespace patrol
