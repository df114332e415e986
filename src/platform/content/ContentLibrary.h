// The scene content: every scene file parsed and checked once, then built into a fresh scene on
// each load. The format is described in docs/content-format.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Diagnostics.h"
#include "platform/content/Vocabulary.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

namespace patrol {

class Runtime;

// What content/game.yaml configures.
struct GameConfig {
  std::string applicationId;
  std::string startScene;               // empty: the first scene of the build order
  std::vector<std::string> sceneOrder;  // build order as written
};

// A cross-scene rule: the list slot `longer` must have at least as many entries as `shorter`.
struct ListSlotRef {
  std::string scene;
  std::string kind;  // the one component of this kind in the scene
  std::string slot;
};
struct ListLengthRule {
  ListSlotRef longer;
  ListSlotRef shorter;
  std::string why;  // said in the message ("a level button would select a level that is missing")
};

namespace content {
struct SceneDef;
}

// Where a built object is written: its file and line.
struct ObjectPlace {
  const GameObject* object = nullptr;
  std::string file;
  int line = 0;
  int column = 0;
};

class ContentLibrary {
 public:
  // Upper bounds that keep a hostile or broken file from exhausting the loader.
  static constexpr int kMaxObjectDepth = 32;
  static constexpr int kMaxTextDepth = 200;
  static constexpr std::size_t kMaxObjects = 100000;
  static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

  // The registry must outlive the library and every scene builder it hands out. The vocabulary
  // is the game's: the tags and scene names its files may use.
  explicit ContentLibrary(const ComponentRegistry& registry, Vocabulary vocabulary = {});
  explicit ContentLibrary(const ComponentRegistry&& registry, Vocabulary vocabulary = {}) = delete;
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  // Rules checked across scenes at the end of loadDirectory (add them before).
  void addRule(ListLengthRule rule) { rules_.push_back(std::move(rule)); }

  // Reads and checks `contentDir`/game.yaml (optional) and every `contentDir`/scenes/*.yaml.
  // True when no file has an error. Messages name files relative to `contentDir`'s parent.
  bool loadDirectory(const std::filesystem::path& contentDir);
  // Reads and checks one scene file given as text (tests, tools). Included files and file fields
  // are looked up under `contentRoot` if it is not empty. True when it has no error.
  bool loadSceneText(const std::string& fileName, std::string_view text,
                     const std::filesystem::path& contentRoot = {});
  // Evaluates the cross-scene rules over the scenes loaded so far.
  void checkRules();

  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
  std::size_t errorCount() const;
  std::size_t warningCount() const;
  const GameConfig& config() const { return config_; }
  const Vocabulary& vocabulary() const { return vocabulary_; }

  // Scene names in build order: the start-up scene, then game.yaml's order, then the rest by name.
  std::vector<std::string> sceneNames() const;
  bool hasScene(std::string_view name) const;
  // Builds the named scene's objects into `scene` (an empty scene, not yet live), with quiet
  // setters only, so loading leaves no trace events. Unknown names build nothing.
  void instantiate(std::string_view name, Scene& scene) const;
  // The same, also telling where each built object is written (for messages about them).
  void instantiate(std::string_view name, Scene& scene, std::vector<ObjectPlace>& places) const;
  // A builder for Runtime::addScene; it keeps the parsed scene alive on its own.
  SceneBuilder builder(std::string_view name) const;
  // Adds every scene to the runtime's catalogue in build order.
  void addScenesTo(Runtime& runtime) const;

  // For a list slot of the scene's one component of `kind`: the number of entries the file gives.
  std::optional<std::size_t> listSlotSize(const ListSlotRef& ref) const;

 private:
  struct Impl;
  Vocabulary vocabulary_;  // before impl_, which refers to it
  std::unique_ptr<Impl> impl_;
  std::map<std::string, std::shared_ptr<const content::SceneDef>, std::less<>> scenes_;
  std::vector<Diagnostic> diagnostics_;
  std::vector<ListLengthRule> rules_;
  GameConfig config_;
};

}  // namespace patrol
