/*
 * Feeds scene files as text to ContentLibrary, builds them in a test world and compares the
 * objects with what was written. loadSceneText() parses a file and collects diagnostics, builder()
 * hands the scene to the world's catalogue, and each world.load() runs that builder to make new
 * objects. The tests of good files look at values, slots, button handlers and templates. Those of
 * broken files look at the wording and line of the errors, and then still build whatever is left.
 * Test kinds are registered before a library is made over the same registry.
 */
#include "platform/content/ContentLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "GameContent.h"
#include "platform/content/ContentTestKinds.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace patrol::test {
namespace {

namespace fs = std::filesystem;

// A world whose registry also knows the test kinds, and a library over it.
struct ContentFixture {
  // Declared before the library, which is made over this world's registry, so the library is
  // destroyed first.
  TestWorld world;
  std::unique_ptr<ContentLibrary> library;

  ContentFixture() {
    registerTestKinds(world.registry);
    library = std::make_unique<ContentLibrary>(world.registry, gameVocabulary());
  }
  // Loads one scene file's text and adds it to the runtime's catalogue.
  void add(const std::string& name, const std::string& text) {
    // The file is named after the scene because the loader refuses a scene whose name differs from
    // its file's. An ASSERT inside a helper ends only the helper, so after a failure the test goes
    // on without the scene.
    ASSERT_TRUE(library->loadSceneText(name + ".yaml", text)) << messages();
    world.addScene(name, library->builder(name));
  }
  // All diagnostics so far, one to a line. They add up over several loads of the same library.
  std::string messages() const {
    std::string out;
    for (auto& d : library->diagnostics())
      out += formatDiagnostic(d) + "\n";
    return out;
  }
  template <class T>
  T& component(const std::string& object) {
    // A missing component throws with the object's path, so the test fails with a reason and does
    // not follow a null pointer.
    T* c = world.object(object).getComponent<T>();
    if (!c) throw std::runtime_error("no component on " + object);
    return *c;
  }
};

// Uses each sort of field of the test kinds, single and list slots, and nested objects. Three
// tests share it. The cut-off test searches it for "objects:" and adds more objects at its end, so
// that key must stay and the list of root objects must come last.
const char* kValidScene = R"(scene: Office
objects:
  - name: Manager
    components:
      - kind: TestController
        Panel: Panel
        Levels: [Levels/One, Levels/Two, ~]
        Probe: Desk
        Probes: [Desk, Levels/One]
  - name: Panel
    active: false
    tag: Player
    transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: [2, 2, 2]}
  - name: Desk
    components:
      - kind: TestProbe
        enabled: false
        speed: 2.5
        count: 7
        flag: true
        label: "Front desk"
        offset: [0, 1, 0]
        tint: [1, 0, 0]
        points: [[0, 0, 0], [10, 0, 0]]
        times: [0, 1.5]
        lines: ["Hello", "Officer"]
  - name: Levels
    children:
      - name: One
        components: [{kind: TestProbe, speed: 1}]
      - name: Two
)";

TEST(ContentLibrary, BuildsTheSceneWithItsValuesSlotsAndFlags) {
  ContentFixture f;
  f.add("Office", kValidScene);
  f.world.load("Office");

  GameObject& panel = f.world.object("Panel");
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(panel.tag(), "Player");
  EXPECT_EQ(panel.transform().localPosition, Vec3(1, 2, 3));
  // Compared with a tolerance, because the angle is read back from the stored rotation.
  EXPECT_NEAR(panel.transform().localEuler().y, 90, 1e-3);
  EXPECT_EQ(panel.transform().localScale, Vec3(2, 2, 2));

  auto& probe = f.component<TestProbe>("Desk");
  EXPECT_FALSE(probe.enabled());
  EXPECT_FLOAT_EQ(probe.speed, 2.5f);
  EXPECT_EQ(probe.count, 7);
  EXPECT_TRUE(probe.flag);
  EXPECT_EQ(probe.label, "Front desk");
  EXPECT_EQ(probe.offset, Vec3(0, 1, 0));
  // Three numbers are enough for a colour; alpha is then 1.
  EXPECT_EQ(probe.tint, (Color{1, 0, 0, 1}));
  EXPECT_EQ(probe.points.size(), 2u);
  EXPECT_EQ(probe.times, (std::vector<float>{0, 1.5f}));
  EXPECT_EQ(probe.lines, (std::vector<std::string>{"Hello", "Officer"}));

  auto& c = f.component<TestController>("Manager");
  // Addresses are compared, so the slot has to lead to the very object in the scene and not to one
  // that merely looks the same.
  EXPECT_EQ(&c.Panel.get(), &panel);
  ASSERT_EQ(c.Levels.size(), 3u);
  // A path with a slash goes from parent to child. The list keeps its written order, and the empty
  // third entry still takes up a place, hence a size of 3.
  EXPECT_EQ(&c.Levels.at(1).get(), &f.world.object("Levels/Two"));
  EXPECT_THROW(c.Levels.at(2).get(), UnboundSlot);  // written as ~: left unbound on purpose
  // The file names the object Desk, and the slot finds the component of its own type on it.
  EXPECT_EQ(&c.Probe.get(), &probe);
  EXPECT_EQ(&c.Probes.at(1).get(), &f.component<TestProbe>("Levels/One"));
  // Loading is the engine's work, not the game's: nothing of it shows in the trace.
  EXPECT_EQ(f.world.count("activate") + f.world.count("deactivate") + f.world.count("enable") +
                f.world.count("disable"),
            0u);
}

TEST(ContentLibrary, EachLoadBuildsAFreshCopy) {
  ContentFixture f;
  f.add("Office", kValidScene);
  f.world.load("Office");
  f.world.frames(1);
  // Spoils the running scene in three ways: a changed field, a changed active flag and a destroyed
  // object. None of them may reach what the library keeps.
  f.component<TestProbe>("Desk").speed = 99;
  f.world.object("Panel").setActive(true);
  f.world.rt.destroy(f.world.object("Levels/One"));
  f.world.frames(1);

  f.world.load("Office");
  EXPECT_FLOAT_EQ(f.component<TestProbe>("Desk").speed, 2.5f);
  EXPECT_FALSE(f.world.object("Panel").activeSelf());
  auto& c = f.component<TestController>("Manager");
  // The first entry pointed at the object destroyed above, so this holds only if the slots were
  // bound again to the new objects.
  EXPECT_EQ(&c.Levels.at(0).get(), &f.world.object("Levels/One"));
  EXPECT_EQ(&c.Panel.get(), &f.world.object("Panel"));
}

TEST(ContentLibrary, ButtonsRunTheirHandlersInOrderOnTheScenesController) {
  ContentFixture f;
  f.add("Menu", R"(scene: Menu
objects:
  - name: Manager
    components: [{kind: TestController}]
  - name: Choose
    components:
      - kind: Button
        on_press: ["TestController.choose 2", "TestController.press", "TestController.choose 0"]
  - name: Single
    components: [{kind: Button, on_press: TestController.press}]
)");
  f.world.load("Menu");
  auto& c = f.component<TestController>("Manager");
  auto& choose = f.component<Button>("Choose");
  // on_press takes a list of handlers or, as on Single, one plain string.
  ASSERT_EQ(choose.bindings.size(), 3u);
  // The text after the space is the argument: "TestController.choose 2" is the handler with the
  // number 2.
  EXPECT_TRUE(choose.bindsHandler("TestController.choose", 2));

  ASSERT_TRUE(choose.press());
  ASSERT_TRUE(f.component<Button>("Single").press());
  f.world.frames(1);
  // The two choices arrive in the order they are written. presses is 2 because Choose and Single
  // each call that handler once.
  EXPECT_EQ(c.chosen, (std::vector<int>{2, 0}));
  EXPECT_EQ(c.presses, 2);
  EXPECT_EQ(f.world.count("press"), 4u);
}

TEST(ContentLibrary, AHandlerWhoseComponentIsGoneEndsAsUnbound) {
  ContentFixture f;
  f.add("Menu", R"(scene: Menu
objects:
  - name: Manager
    components: [{kind: TestController}]
  - name: Go
    components: [{kind: Button, on_press: [TestController.press]}]
)");
  f.world.load("Menu");
  // A copy of the binding, taken while its target still exists, so it can be called after the
  // controller is gone.
  auto binding = f.component<Button>("Go").bindings.at(0);
  f.world.rt.destroy(f.world.object("Manager"));
  f.world.frames(1);
  // The call has to end in an exception the engine knows, not reach into a destroyed component.
  EXPECT_THROW(binding.call(), UnboundSlot);
}

TEST(ContentLibrary, TemplatesAreCopiedAndOverridden) {
  ContentFixture f;
  f.add("Shots", R"(scene: Shots
templates:
  Caption:
    components: [{kind: TestProbe, label: "caption"}]
  Shot:
    active: false
    tag: Traffic
    transform: {position: [0, 5, 0], rotation: [10, 0, 0]}
    components:
      - kind: TestProbe
        speed: 1
        count: 3
    children:
      - name: Camera
        components: [{kind: TestOther}]
      - name: Subtitle
        template: Caption
objects:
  - name: Shot1
    template: Shot
  - name: Shot2
    template: Shot
    active: true
    transform: {position: [7, 0, 0]}
    components:
      - kind: TestProbe
        speed: 9
      - kind: TestOther
      - kind: TestOther
    children:
      - name: Camera
        active: false
      - name: Subtitle
        components: [{kind: TestProbe, label: "Two"}]
      - name: Extra
)");
  f.world.load("Shots");
  GameObject& one = f.world.object("Shot1");
  GameObject& two = f.world.object("Shot2");
  EXPECT_FALSE(one.activeSelf());
  EXPECT_TRUE(two.activeSelf());
  // The instance does not mention a tag, so the template's stays.
  EXPECT_EQ(two.tag(), "Traffic");
  EXPECT_EQ(one.transform().localPosition, Vec3(0, 5, 0));
  // Overriding works key by key even within `transform`: the position is replaced and the
  // rotation, which the instance does not give, is kept.
  EXPECT_EQ(two.transform().localPosition, Vec3(7, 0, 0));
  EXPECT_NEAR(two.transform().localEuler().x, 10, 1e-3);  // kept from the template

  EXPECT_FLOAT_EQ(f.component<TestProbe>("Shot1").speed, 1);
  // A component of a kind the template already has is merged into it, so there is still one
  // TestProbe, now with speed 9.
  EXPECT_FLOAT_EQ(f.component<TestProbe>("Shot2").speed, 9);
  EXPECT_EQ(f.component<TestProbe>("Shot2").count, 3);  // the fields not overridden stay
  // One merged TestProbe and two TestOther make three. The template has no TestOther for these to
  // merge with.
  EXPECT_EQ(two.components().size(), 3u);               // both TestOthers added
  EXPECT_EQ(one.components().size(), 1u);

  EXPECT_TRUE(f.world.object("Shot1/Camera").activeSelf());
  // Children are matched by name: Camera in the instance changes the template's Camera and does
  // not add a second one.
  EXPECT_FALSE(f.world.object("Shot2/Camera").activeSelf());
  EXPECT_EQ(f.component<TestProbe>("Shot1/Subtitle").label, "caption");
  // Subtitle itself comes from another template, so this override goes through two levels. Shot1
  // keeps the caption, which shows that the template was not changed.
  EXPECT_EQ(f.component<TestProbe>("Shot2/Subtitle").label, "Two");
  // Camera and Subtitle from the template, plus Extra, which no template child matches.
  EXPECT_EQ(two.children().size(), 3u);
  EXPECT_EQ(one.children().size(), 2u);
}

TEST(ContentLibrary, ATemplatesSlotsFindTheInstancesOwnParts) {
  ContentFixture f;
  f.add("Cars", R"(scene: Cars
templates:
  Car:
    components: [{kind: TestController, Probe: Wheel, Panel: Car/Body}]
    children:
      - {name: Wheel, components: [{kind: TestProbe}]}
      - {name: Body}
objects:
  - {template: Car, name: Car}
  - name: Street
    children: [{template: Car, name: Car}]
  - {name: Manager, components: [{kind: TestController, Panel: Street/Car/Body}]}
)");
  f.world.load("Cars");
  GameObject& first = f.world.object("Car");
  GameObject& second = f.world.object("Street/Car");
  auto& a = *first.getComponent<TestController>();
  auto& b = *second.getComponent<TestController>();
  // Two objects in this scene are called Wheel, so a search of the whole scene would be ambiguous.
  // A path written in a template is looked up inside its own instance first.
  EXPECT_EQ(&a.Probe.get(), first.findPath("Wheel")->getComponent<TestProbe>());
  EXPECT_EQ(&b.Probe.get(), second.findPath("Wheel")->getComponent<TestProbe>());
  // The path Car/Body begins with the instance's own name. There is also a Car at the root, and
  // the inner one must not be bound to that one's body.
  EXPECT_EQ(&b.Panel.get(), second.findPath("Body"));
  // From outside the instance the full path is needed to say which Car is meant.
  EXPECT_EQ(&f.component<TestController>("Manager").Panel.get(), second.findPath("Body"));
}

TEST(ContentLibrary, UnboundSlotsAreWarningsNotErrors) {
  ContentFixture f;
  EXPECT_TRUE(f.library->loadSceneText("Bare.yaml", R"(scene: Bare
objects:
  - name: Manager
    components:
      - kind: TestController
        Panel: Panel
  - name: Panel
)"));
  std::string all = f.messages();
  EXPECT_NE(all.find("Bare.yaml:5:15: warning: slot Levels of TestController on Manager is not "
                     "bound; bind it: Levels: <path of an object named Levels>"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("slot Probes of TestController"), std::string::npos);
  // Loading succeeds, since a slot may be left unbound; only errors make loadSceneText() return
  // false.
  EXPECT_EQ(f.library->errorCount(), 0u);
}

// The texts are plain pointers, so the strings built in the test have to live longer than the list
// of cases.
struct BrokenCase {
  const char* name;
  const char* text;  // the file, after the line "scene: Broken"
  const char* fragment;
  int line;  // 0: any line
};

// Each broken file gives an error that says what is wrong, at the line where it is.
TEST(ContentLibrary, BrokenFilesGiveClearMessagesAndNeverCrash) {
  const std::string deepFlow = "objects: " + std::string(5000, '[') + "\n";
  std::string deepBlock = "objects:\n";
  for (int i = 0; i < 300; ++i)
    deepBlock += std::string(static_cast<std::size_t>(i) + 2, ' ') + "k:\n";
  std::string deepObjects = "objects:\n";
  for (int i = 0; i < 40; ++i) {
    std::string pad(static_cast<std::size_t>(i) * 4, ' ');
    deepObjects += pad + "  - name: N" + std::to_string(i) + "\n" + pad + "    children:\n";
  }
  // Each template holds two copies of the one before. A makes 3 objects, B makes 1 + 2 * 3 = 7,
  // and T, after 19 doublings, would make 2097151. A few lines of text must not be allowed to grow
  // that far.
  std::string bigFanOut = "templates:\n  A: {name: a, children: [{name: x}, {name: y}]}\n";
  for (char c = 'B'; c <= 'T'; ++c) {
    std::string prev(1, static_cast<char>(c - 1));
    bigFanOut += std::string("  ") + c + ": {name: n, children: [{template: " + prev +
                 ", name: l}, {template: " + prev + ", name: r}]}\n";
  }
  bigFanOut += "objects: [{template: T, name: Root}]\n";

  // The same growth by YAML aliases: l1 stands for 3 objects, l2 for 7, and l30 for 2147483647.
  // The parsed file stays small because aliases share their node, so the count has to be taken
  // while the objects are expanded.
  std::string aliasBomb = "objects:\n  - &l0 {name: n}\n";
  for (int i = 1; i <= 30; ++i)
    aliasBomb += "  - &l" + std::to_string(i) + " {name: n, children: [*l" + std::to_string(i - 1) +
                 ", *l" + std::to_string(i - 1) + "]}\n";

  const std::vector<BrokenCase> cases = {
      {"truncated", "objects:\n  - name: A\n    components: [{kind: TestProbe, speed: 1",
       "YAML syntax", 4},
      {"truncated mid-object", "objects:\n  - name: A\n    components:\n      - kind",
       "a component must be a map", 5},
      {"number expected", "objects:\n  - name: A\n    components: [{kind: TestProbe, speed: fast}]",
       "TestProbe.speed must be a number", 4},
      {"whole number expected",
       "objects:\n  - name: A\n    components: [{kind: TestProbe, count: 1.5}]",
       "TestProbe.count must be a whole number", 4},
      {"list expected", "objects:\n  - name: A\n    components: [{kind: TestProbe, times: 3}]",
       "TestProbe.times must be a list of numbers", 4},
      {"objects not a list", "objects: {name: A}", "objects must be a list", 2},
      {"object not a map", "objects:\n  - A", "an object must be a map", 3},
      {"deep flow nesting", deepFlow.c_str(), "nesting deeper than 200 levels", 2},
      {"deep indentation", deepBlock.c_str(), "nesting deeper than 200 levels", 202},
      {"deep object nesting", deepObjects.c_str(), "objects nested deeper than 32 levels", 67},
      {"alias explosion", aliasBomb.c_str(), "the file holds more than 100000 objects", 0},
      {"template explosion", bigFanOut.c_str(), "more than 100000 objects", 0},
      {"duplicate sibling",
       "objects:\n  - name: A\n    children:\n      - name: B\n      - name: B",
       "duplicate name \"B\": a sibling at line 5", 6},
      {"duplicate root", "objects:\n  - name: A\n  - name: A", "duplicate name \"A\"", 4},
      {"duplicate key", "objects:\n  - name: A\n    name: B", "\"name\" is given twice", 4},
      {"NaN position", "objects:\n  - name: A\n    transform: {position: [.nan, 0, 0]}",
       "transform position has a value that is not a finite number", 4},
      {"infinite scale", "objects:\n  - name: A\n    transform: {scale: [1, .inf, 1]}",
       "transform scale has a value that is not a finite number", 4},
      {"short vector", "objects:\n  - name: A\n    transform: {rotation: [0, 90]}",
       "transform rotation must be three numbers", 4},
      {"NaN field", "objects:\n  - name: A\n    components: [{kind: TestProbe, speed: .nan}]",
       "TestProbe.speed is not a finite number", 4},
      {"unknown object key", "objects:\n  - nmae: A",
       "unknown key \"nmae\" in an object (did you mean \"name\"?)", 3},
      {"unknown transform key", "objects:\n  - name: A\n    transform: {postion: [0, 0, 0]}",
       "(did you mean \"position\"?)", 4},
      {"unknown top-level key", "object:\n  - name: A",
       "unknown key \"object\" in a scene file (did you mean \"objects\"?)", 2},
      {"unknown kind", "objects:\n  - name: A\n    components: [{kind: TestProbr}]",
       "unknown component kind \"TestProbr\" (did you mean \"TestProbe\"?)", 4},
      {"missing kind", "objects:\n  - name: A\n    components: [{speed: 1}]",
       "a component needs kind:", 4},
      {"unknown field", "objects:\n  - name: A\n    components: [{kind: TestProbe, sped: 1}]",
       "TestProbe has no field or slot \"sped\" (did you mean \"speed\"?)", 4},
      {"unknown tag", "objects:\n  - name: A\n    tag: Playr",
       "unknown tag \"Playr\" (did you mean \"Player\"?)", 4},
      {"tag case slip", "objects:\n  - name: A\n    tag: Policestop",
       "(did you mean \"policestop\"?)", 4},
      {"unknown handler",
       "objects:\n  - name: M\n    components: [{kind: TestController}]\n"
       "  - name: B\n    components: [{kind: Button, on_press: [TestController.pres]}]",
       "TestController has no handler \"pres\" (did you mean \"press\"?)", 6},
      {"handler under the wrong class",
       "objects:\n  - name: B\n    components: [{kind: Button, on_press: TestProbe.choose}]",
       "TestProbe has no handler \"choose\" (did you mean \"TestController.choose\"?)", 4},
      {"unknown handler class",
       "objects:\n  - name: B\n    components: [{kind: Button, on_press: TestControler.press}]",
       "unknown handler class \"TestControler\" (did you mean \"TestController\"?)", 4},
      {"handler without its argument",
       "objects:\n  - name: M\n    components: [{kind: TestController}]\n"
       "  - name: B\n    components: [{kind: Button, on_press: TestController.choose}]",
       "TestController.choose takes a whole-number argument", 6},
      {"handler with a stray argument",
       "objects:\n  - name: M\n    components: [{kind: TestController}]\n"
       "  - name: B\n    components: [{kind: Button, on_press: \"TestController.press 1\"}]",
       "TestController.press takes no argument", 6},
      {"handler argument not a number",
       "objects:\n  - name: M\n    components: [{kind: TestController}]\n"
       "  - name: B\n    components: [{kind: Button, on_press: \"TestController.choose two\"}]",
       "must be a whole number, not \"two\"", 6},
      {"handler with no controller",
       "objects:\n  - name: B\n    components: [{kind: Button, on_press: TestController.press}]",
       "no TestController component in this scene", 4},
      {"handler with two controllers",
       "objects:\n  - {name: M, components: [{kind: TestController}]}\n"
       "  - {name: N, components: [{kind: TestController}]}\n"
       "  - {name: B, components: [{kind: Button, on_press: TestController.press}]}",
       "2 TestController components in this scene (M, N)", 5},
      {"on_press off a button",
       "objects:\n  - name: A\n    components: [{kind: TestProbe, on_press: X.y}]",
       "on_press belongs on a Button", 4},
      {"unresolved path",
       "objects:\n  - name: M\n    components: [{kind: TestController, Panel: Pannel}]\n  - name: "
       "Panel",
       "TestController.Panel: no object named \"Pannel\" in this scene (did you mean \"Panel\"?)",
       4},
      {"unresolved child",
       "objects:\n  - name: M\n    components: [{kind: TestController, Panel: A/C}]\n"
       "  - {name: A, children: [{name: B}]}",
       "unresolved path \"A/C\": \"A\" has no child named \"C\"", 4},
      {"ambiguous name",
       "objects:\n  - name: M\n    components: [{kind: TestController, Panel: Cam}]\n"
       "  - {name: A, children: [{name: Cam}]}\n  - {name: B, children: [{name: Cam}]}",
       "2 objects are named \"Cam\" (A/Cam, B/Cam)", 4},
      {"wrong slot kind",
       "objects:\n  - name: M\n    components: [{kind: TestController, Probe: A}]\n"
       "  - {name: A, components: [{kind: TestOther}]}",
       "TestController.Probe takes a TestProbe, but A carries none (it has: TestOther)", 4},
      {"wrong kind in a list",
       "objects:\n  - name: M\n    components: [{kind: TestController, Probes: [A, B]}]\n"
       "  - {name: A, components: [{kind: TestProbe}]}\n  - {name: B}",
       "TestController.Probes[1] takes a TestProbe, but B carries none", 4},
      {"list slot given one path",
       "objects:\n  - name: M\n    components: [{kind: TestController, Levels: A}]\n  - name: A",
       "TestController.Levels is a list slot", 4},
      {"file escapes the folder",
       "objects:\n  - name: A\n    components: [{kind: TestProbe, clip: ../../etc/passwd}]",
       "file \"../../etc/passwd\" is outside the content folder", 4},
      {"absolute file",
       "objects:\n  - name: A\n    components: [{kind: TestProbe, clip: /etc/passwd}]",
       "is outside the content folder", 4},
      {"include escapes the folder", "include: [shared/../../secret.yaml]\nobjects: []",
       "included file \"shared/../../secret.yaml\" is outside the content folder", 2},
      {"unknown template", "templates:\n  Shot: {}\nobjects:\n  - template: Shoot\n    name: A",
       "unknown template \"Shoot\" (did you mean \"Shot\"?)", 5},
      {"template cycle",
       "templates:\n  A: {children: [{template: B, name: b}]}\n"
       "  B: {children: [{template: A, name: a}]}\nobjects: [{template: A, name: X}]",
       "uses itself", 4},
      {"name missing", "objects:\n  - tag: Player", "an object needs a name", 3},
      {"slash in a name", "objects:\n  - name: A/B", "contains '/'", 3},
      {"active not a flag", "objects:\n  - name: A\n    active: maybe",
       "active must be true or false", 4},
      {"no objects", "templates: {}", "the scene has no objects:", 1},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world and library for each case, so diagnostics and leftovers of one cannot make
    // another pass.
    TestWorld world;
    registerTestKinds(world.registry);
    ContentLibrary library(world.registry, gameVocabulary());
    EXPECT_FALSE(library.loadSceneText("Broken.yaml", std::string("scene: Broken\n") + c.text));
    bool found = false;
    std::string all;
    for (const Diagnostic& d : library.diagnostics()) {
      all += formatDiagnostic(d) + "\n";
      // One and the same diagnostic has to be an error, contain the wording and stand on the right
      // line. Further messages are allowed, as one mistake can lead to others.
      if (d.severity == Severity::Error && d.what.find(c.fragment) != std::string::npos &&
          (c.line == 0 || d.line == c.line))
        found = true;
    }
    EXPECT_TRUE(found) << "wanted line " << c.line << ": " << c.fragment << "\ngot:\n" << all;
    // Whatever is left of a broken scene still builds without harm.
    world.addScene("Broken", library.builder("Broken"));
    // A failed load still leaves a builder that can be run, so a broken scene gives fewer objects
    // and not a crash.
    world.load("Broken");
    world.frames(1);
  }
}

// A file cut off anywhere (a crashed editor, a partial copy) is reported, never a crash, and
// whatever survives still builds.
TEST(ContentLibrary, AFileCutOffAtAnyByteIsSafe) {
  // Joins the shared scene to a template section: the shared text is taken from "objects:" on,
  // which drops its own scene line. The objects added at the end continue the same root list, so
  // one text has templates, slots, overrides and button handlers in it.
  const std::string full = std::string(R"(scene: Cut
templates:
  Shot: {active: false, components: [{kind: TestProbe, speed: 1}], children: [{name: Cam}]}
)") + (kValidScene + std::string(kValidScene).find("objects:")) +
                           R"(  - {template: Shot, name: S1, children: [{name: Cam, active: true}]}
  - name: Go
    components: [{kind: Button, on_press: ["TestController.choose 1", TestController.press]}]
)";
  TestWorld world;
  registerTestKinds(world.registry);
  // From the empty text up to and including the whole one, so each possible cut is tried once,
  // also those in the middle of a word or a quoted string.
  for (std::size_t n = 0; n <= full.size(); ++n) {
    ContentLibrary library(world.registry, gameVocabulary());
    bool clean = library.loadSceneText("Cut.yaml", full.substr(0, n));
    Scene scene(world.rt, "Cut", 0, 1000 + n);
    // Built whatever the load returned. After an early cut there may be no scene of that name at
    // all, and this must still do no harm.
    library.instantiate("Cut", scene);
    // Only the whole text is required to be clean. A cut can also leave a valid file, for example
    // when it takes off just the last line break, so nothing is demanded of the shorter ones.
    if (n == full.size()) {
      // at(0) is reached only when the check fails, because the message after << is not evaluated
      // otherwise.
      EXPECT_TRUE(clean) << formatDiagnostic(library.diagnostics().at(0));
    }
  }
}

TEST(ContentLibrary, SceneFilesMustSayTheirOwnNameAndNotBeEmpty) {
  TestWorld world;
  ContentLibrary library(world.registry, gameVocabulary());
  // One letter too many in the name, so scene and file disagree. The message offers both ways to
  // put it right.
  EXPECT_FALSE(library.loadSceneText("MainMenu.yaml", "scene: MainMenuu\nobjects: []\n"));
  EXPECT_FALSE(library.loadSceneText("Empty.yaml", "# nothing yet\n"));
  // The length is given because the text has a zero byte in it, at which a plain C string would
  // end.
  EXPECT_FALSE(library.loadSceneText("Binary.yaml", std::string("\x01\x02\xff\xfe\0[", 6)));
  // The library keeps the diagnostics of all three loads in the order they happened, so the first
  // two entries belong to the first two files.
  ASSERT_GE(library.diagnostics().size(), 3u);
  EXPECT_EQ(formatDiagnostic(library.diagnostics()[0]),
            "MainMenu.yaml:1:8: error: scene \"MainMenuu\" is in a file named \"MainMenu.yaml\"; "
            "name the file after the scene (MainMenuu.yaml) or write scene: MainMenu");
  // A file with only a comment has no content for the parser, so it counts as empty and not as a
  // scene without a name.
  EXPECT_EQ(library.diagnostics()[1].what, "the file is empty");
}

TEST(ContentLibrary, IncludedTemplatesComeFromTheContentFolder) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("patrol-content-" + std::to_string(::getpid()));
  fs::create_directories(root / "shared");
  std::ofstream(root / "shared" / "ui.yaml")
      << "templates:\n  Tile: {components: [{kind: TestProbe, count: 4}]}\n";
  ContentFixture f;
  // The last argument is the content folder that include paths start from; the scene itself still
  // comes as text and needs no file there.
  ASSERT_TRUE(f.library->loadSceneText("Tiles.yaml",
                                       "scene: Tiles\ninclude: [shared/ui.yaml]\n"
                                       "objects: [{template: Tile, name: T}]\n",
                                       root))
      << f.messages();
  f.world.addScene("Tiles", f.library->builder("Tiles"));
  f.world.load("Tiles");
  // The object in the scene gives only its name, so the 4 can come only from the included
  // template.
  EXPECT_EQ(f.component<TestProbe>("T").count, 4);

  EXPECT_FALSE(f.library->loadSceneText("Gone.yaml",
                                        "scene: Gone\ninclude: missing.yaml\nobjects: []\n", root));
  EXPECT_NE(f.messages().find("Gone.yaml:2:10: error: included file \"missing.yaml\" not found"),
            std::string::npos)
      << f.messages();
  fs::remove_all(root);
}

}  // namespace
}  // namespace patrol::test
