/*
 * Runs the content checker over small folders written for each test, then looks at its return
 * value and its printed report. A test writes YAML into a temporary folder, calls checkGameContent
 * with a registry that also knows the test kinds, and searches the text for messages with their
 * path, line and column. The result is 1 when there are errors and 0 when there are only warnings.
 * Some tests also load the same folder through ContentLibrary to see what is left to use. The
 * positions in the expected messages depend on the exact layout of the YAML, so a change of
 * indentation there changes them too.
 */
#include "GameContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/content/ContentTestKinds.h"
#include "platform/content/EngineKinds.h"

namespace patrol::test {
namespace {

namespace fs = std::filesystem;

// Stand-ins for the two controllers whose level lists must agree, under their real kind names.
class FakeCareer : public Behaviour {
 public:
  PATROL_COMPONENT(CareerGamePlay)
  ObjectListSlot TrafficLevels, ForestLevels, VillageLevels;
  // Names each slot for the loader; these names are the keys a scene file uses and the ones the
  // messages quote.
  void inspect(Inspector& in) override {
    PATROL_SLOT(in, TrafficLevels);
    PATROL_SLOT(in, ForestLevels);
    PATROL_SLOT(in, VillageLevels);
  }
};

class FakeLevelSelect : public Behaviour {
 public:
  // The second list is spelled with two r's here and with one in the other class. The checker has
  // to pair the two spellings, so they must not be made alike.
  PATROL_COMPONENT(CityLevelSelect)
  ObjectListSlot TrafficLevels, ForrestLevels, VillageLevels;
  void inspect(Inspector& in) override {
    PATROL_SLOT(in, TrafficLevels);
    PATROL_SLOT(in, ForrestLevels);
    PATROL_SLOT(in, VillageLevels);
  }
};

// A content folder in a temporary directory, removed afterwards.
struct ContentDir {
  // The `content` folder inside the temporary one. The level above belongs to the test as well,
  // which gives it a place for files outside the content.
  fs::path root;
  ContentDir() {
    // The process id keeps parallel runs apart, and the counter keeps apart the folders of one
    // run.
    root = fs::temp_directory_path() /
           ("patrol-check-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++)) /
           "content";
    fs::create_directories(root / "scenes");
  }
  // Removes the level above `root`, so files written with "../" go too.
  ~ContentDir() { fs::remove_all(root.parent_path()); }
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // checker reads it.
    std::ofstream(root / relative) << text;
  }
  // One count shared by all ContentDir objects in the process.
  static int& counter() {
    static int n = 0;
    return n;
  }
};

ComponentRegistry checkRegistry() {
  ComponentRegistry r;
  registerEngineComponents(r);
  registerTestKinds(r);
  r.add<FakeCareer>();
  r.add<FakeLevelSelect>();
  return r;
}

// Builds a scene whose manager has three level lists of the given lengths. `forest` is the key to
// write, as the two kinds spell it differently. The list function turns 3 into "[L0, L1, L2]".
std::string lists(const std::string& kind, const std::string& forest, int traffic, int forestN,
                  int village) {
  auto list = [](int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i)
      out += (i ? ", " : "") + std::string("L") + std::to_string(i);
    return out + "]";
  };
  std::string text = "scene: " + kind + "\nobjects:\n  - name: Manager\n    components:\n";
  text += "      - kind: " + kind + "\n";
  text += "        TrafficLevels: " + list(traffic) + "\n";
  text += "        " + forest + ": " + list(forestN) + "\n";
  text += "        VillageLevels: " + list(village) + "\n";
  text += "  - name: Levels\n    children:\n";
  // Only L0 to L5 exist, so a list longer than six would name objects that are not there and add
  // errors of its own.
  for (int i = 0; i < 6; ++i)
    text += "      - name: L" + std::to_string(i) + "\n";
  return text;
}

TEST(ContentCheck, ReportsEveryProblemWithItsPlaceAndFailsOnErrors) {
  ContentDir dir;
  // Three forest levels here against five in the other scene: the mismatch the first message is
  // about.
  dir.write("scenes/CareerGamePlay.yaml", lists("CareerGamePlay", "ForestLevels", 5, 3, 2));
  dir.write("scenes/CityLevelSelect.yaml", lists("CityLevelSelect", "ForrestLevels", 5, 5, 2));
  dir.write("scenes/Office.yaml", R"(scene: Office
objects:
  - name: Desk
    tag: Playr
    components:
      - {kind: TestProbe, sped: 2}
      - {kind: TestController, Panel: Desk}
)");
  std::ostringstream out;
  EXPECT_EQ(checkGameContent(dir.root, out, checkRegistry()), 1);
  std::string text = out.str();
  std::string career = (dir.root / "scenes/CareerGamePlay.yaml").generic_string();
  std::string office = (dir.root / "scenes/Office.yaml").generic_string();
  EXPECT_NE(
      text.find(
          career +
          ":7:23: error: CareerGamePlay.ForestLevels has 3 entries but "
          "CityLevelSelect.ForrestLevels of scene CityLevelSelect has 5: a level button would "
          "select a level the career scene does not have; add entries to ForestLevels"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find(office + ":4:10: error: unknown tag \"Playr\" (did you mean \"Player\"?); "),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find(office + ":6:27: error: TestProbe has no field or slot \"sped\" (did you mean "
                         "\"speed\"?)"),
      std::string::npos)
      << text;
  // A slot that is not written has no place of its own, so the warning points at the value of
  // `kind`.
  EXPECT_NE(
      text.find(office + ":7:16: warning: slot Levels of TestController on Desk is not bound"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("warning: the game loads scene \"MainMenu\" but it has no file"),
            std::string::npos);
  // The three errors are the short list, the tag and the misspelt field. The count of warnings is
  // left open.
  EXPECT_NE(text.find("checked 3 scenes: 3 errors, "), std::string::npos) << text;
}

TEST(ContentCheck, CleanContentPassesWithWarnings) {
  ContentDir dir;
  dir.write("game.yaml", "application_id: com.example.test\nstart_scene: CityLevelSelect\n");
  // Three village levels against two on the select screen is no error: each button still has its
  // level, and only the opposite would leave one without.
  dir.write("scenes/CareerGamePlay.yaml", lists("CareerGamePlay", "ForestLevels", 5, 5, 3));
  dir.write("scenes/CityLevelSelect.yaml", lists("CityLevelSelect", "ForrestLevels", 5, 5, 2));
  std::ostringstream out;
  EXPECT_EQ(checkGameContent(dir.root, out, checkRegistry()), 0) << out.str();
  EXPECT_NE(out.str().find("checked 2 scenes: 0 errors, 4 warnings"), std::string::npos)
      << out.str();

  ComponentRegistry registry = checkRegistry();
  ContentLibrary library(registry);
  ASSERT_TRUE(library.loadDirectory(dir.root));
  EXPECT_EQ(library.config().applicationId, "com.example.test");
  // The start scene comes first, although the other one is earlier in the alphabet.
  EXPECT_EQ(library.sceneNames(), (std::vector<std::string>{"CityLevelSelect", "CareerGamePlay"}));
}

TEST(ContentCheck, MissingFolderAndEscapingLinksAreErrors) {
  std::ostringstream out;
  EXPECT_EQ(checkGameContent("/nonexistent/content", out, checkRegistry()), 1);
  EXPECT_NE(out.str().find("/nonexistent/content: error: no content folder here"),
            std::string::npos)
      << out.str();

  ContentDir dir;
  // Lands beside the content folder but still inside this test's temporary one.
  dir.write("../outside.wav", "");
  // The link's own name lies inside the folder, so only following it shows that the file is
  // elsewhere.
  fs::create_symlink(dir.root / "../outside.wav", dir.root / "link.wav");
  dir.write("scenes/Office.yaml",
            "scene: Office\nobjects:\n  - {name: A, components: [{kind: TestProbe, clip: "
            "link.wav}]}\n");
  std::ostringstream linked;
  EXPECT_EQ(checkGameContent(dir.root, linked, checkRegistry()), 1);
  EXPECT_NE(linked.str().find("file \"link.wav\" leads outside the content folder"),
            std::string::npos)
      << linked.str();
}

TEST(ContentCheck, APictureThatIsNotInTheContentFolderIsReportedWhereItIsNamed) {
  ContentDir dir;
  // An empty file is enough, since the test asks only whether the picture is there.
  dir.write("images/badge.png", "");
  dir.write("scenes/Office.yaml", R"(scene: Office
objects:
  - name: Badge
    components:
      - {kind: UiRect}
      - {kind: Sprite, image: images/badge.png}
  - name: Star
    components:
      - {kind: UiRect}
      - {kind: Sprite, image: images/star.png}
)");
  std::ostringstream out;
  EXPECT_EQ(checkGameContent(dir.root, out, checkRegistry()), 0)
      << out.str();  // a warning: drawn plain
  std::string office = (dir.root / "scenes/Office.yaml").generic_string();
  EXPECT_NE(
      out.str().find(office + ":10:31: warning: file \"images/star.png\" not found in the content "
                              "folder; add the file or fix the path"),
      std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("badge.png"), std::string::npos) << out.str();
}

// Files the content folder cannot use are named once, for what they are: a game.yaml past the size
// every content file keeps to, a scene file that is a link out of the folder, a scene whose YAML
// is broken (not also "the game loads it but it has no file").
TEST(ContentCheck, FilesThatCannotBeReadAreEachNamedOnceForWhatTheyAre) {
  ContentDir dir;
  dir.write("game.yaml", "start_scene: Office\n");
  // Grows the file to one byte over the limit and keeps its first line, so a start scene of Office
  // would show up below if the file were read after all.
  fs::resize_file(dir.root / "game.yaml", ContentLibrary::kMaxFileBytes + 1);
  dir.write("../Outside.yaml", "scene: Outside\nobjects: []\n");
  fs::create_symlink(dir.root / "../Outside.yaml", dir.root / "scenes/Outside.yaml");
  dir.write("scenes/MainMenu.yaml", "scene: MainMenu\nobjects: [\n");
  dir.write("scenes/Office.yaml", "scene: Office\nobjects: []\n");
  std::ostringstream out;
  EXPECT_EQ(checkGameContent(dir.root, out, checkRegistry()), 1);
  std::string text = out.str();
  std::string game = (dir.root / "game.yaml").generic_string();
  std::string outside = (dir.root / "scenes/Outside.yaml").generic_string();
  std::string menu = (dir.root / "scenes/MainMenu.yaml").generic_string();
  EXPECT_NE(text.find(game + ": error: the file is larger than 8 MiB"), std::string::npos) << text;
  EXPECT_NE(text.find(outside + ": error: the file leads outside the content folder"),
            std::string::npos)
      << text;
  // Only the path is looked for, so the test does not depend on how the parser words its error.
  EXPECT_NE(text.find(menu + ":"), std::string::npos) << text;  // its YAML error
  EXPECT_EQ(text.find("\"MainMenu\" but it has no file"), std::string::npos) << text;
  // Splash really has no file, which shows that the search for missing scenes still ran.
  EXPECT_NE(text.find("\"Splash\" but it has no file"), std::string::npos) << text;

  ComponentRegistry registry = checkRegistry();
  ContentLibrary library(registry);
  // Loading reports failure but keeps what is good: Office is there, and the linked scene is not.
  EXPECT_FALSE(library.loadDirectory(dir.root));
  EXPECT_FALSE(library.hasScene("Outside"));
  EXPECT_TRUE(library.hasScene("Office"));
  EXPECT_EQ(library.config().startScene, "");  // the oversized file was not read
}

}  // namespace
}  // namespace patrol::test
