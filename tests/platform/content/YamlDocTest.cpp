/*
 * Holds the quick YAML reader and the scalar decoders to the results of yaml-cpp. Text from
 * content files, a list of corner cases and random edits goes through check(), which runs both
 * readers and has difference() walk the two trees together. An empty string from check() means
 * that the trees agree or that the quick reader declined the text. Because declining passes, some
 * tests also require a non-null quick result or count the texts taken. The last test compares
 * decoded doubles, integers and booleans, with the tree built through yaml-cpp.
 */
#include "platform/content/YamlDoc.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace patrol::content {
namespace {

// The first difference between two trees (kind, mark, text, entries), or "".
std::string difference(YNode a, YNode b, const std::string& at = "root") {
  const YamlNodeData* x = a.data();
  const YamlNodeData* y = b.data();
  // Two missing nodes count as equal; the pointers can only match here when both are null.
  if (!x || !y) return x == y ? "" : at + ": one tree has no node";
  // Line and column are compared too, so a right value at a wrong position still fails. Comparing
  // the sizes here keeps y->items[i] in range in the loop below.
  if (x->kind != y->kind || x->line != y->line || x->column != y->column ||
      x->scalar != y->scalar || x->items.size() != y->items.size())
    return at + ": quick '" + x->scalar + "' at " + std::to_string(x->line) + ":" +
           std::to_string(x->column) + ", yaml-cpp '" + y->scalar + "' at " +
           std::to_string(y->line) + ":" + std::to_string(y->column);
  // Goes depth first and stops at the first mismatch. The path grows by entry index, so "root/0/1"
  // is the second entry of the root's first entry.
  for (std::size_t i = 0; i < x->items.size(); ++i)
    if (auto d = difference(YNode(x->items[i]), YNode(y->items[i]), at + "/" + std::to_string(i));
        !d.empty())
      return d;
  return "";
}

// What the quick reader takes it must read exactly as yaml-cpp does; what yaml-cpp turns away it
// must leave to yaml-cpp.
std::string check(const std::string& text) {
  // Null means the quick reader declined the text, which is a correct answer for any input.
  std::unique_ptr<YamlDoc> quick = readYamlQuick(text);
  if (!quick) return "";
  try {
    // The temporary yaml-cpp document lives until the whole return expression ends, so it outlasts
    // the walk over its tree.
    return difference(quick->root(), readYamlWithYamlCpp(text)->root());
  } catch (const YAML::Exception& e) {
    return std::string("yaml-cpp turns it away (") + e.what() + ") but the quick reader took it";
  }
}

std::string fileText(const std::filesystem::path& p) {
  // Binary mode keeps line endings as stored, where text mode could turn "\r\n" into "\n" on some
  // platforms.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(YamlDoc, TheQuickReaderReadsEveryContentFileAsYamlCppDoes) {
  const std::filesystem::path content = PATROL_CONTENT_DIR;
  int files = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(content)) {
    if (e.path().extension() != ".yaml") continue;
    ++files;
    EXPECT_EQ(check(fileText(e.path())), "") << e.path();
  }
  // Without a count, a directory with no .yaml files would pass with nothing compared.
  EXPECT_GT(files, 3);
  // The big scene is what the quick reader is for.
  EXPECT_NE(readYamlQuick(fileText(content / "scenes" / "CareerGamePlay.yaml")), nullptr);
}

TEST(YamlDoc, TheQuickReaderAgreesOrDeclinesOnTheCornersOfTheStyle) {
  const char* cases[] = {
      "a: 1\nb:\nc: ~\nd: null\n",                              // empty and null values
      "list:\n  - x\n  -\n  - e: 1\n    f:\n  - g\nh:\n- 1\n",  // entries, nested maps, same indent
      "m: {k: v, n: [1, \"q\", 'r''s'], e: {}, s: []}\n",       // flow collections and quotes
      "k: \"a\\\"b\\\\c\\n\"  # comment\nl: -5\nm: .5e3\n",     // escapes and numbers
      "a: b # c\nd: [1, 2] # e\n# alone\n\n  # indented\nf: g\n",
      "a: x:y\n",
      "a: [x: y]\n",
      "a: [1,\n  2]\n",
      "a: |\n  text\n",
      "a: &x 1\nb: *x\n",
      "a: !tag 1\n",
      "? a\n: b\n",
      "a:\n\tb: 1\n",
      "a: 1\r\n",
      "- top\n",
      "a: 'open\n",
      "a: \"\\u0041\"\n",
      "a: b\n  c\n",
      "a:\n  b\n",
      "a: 1\n b: 2\n",
      "a: [1, 2,]\n",
      "a: {b}\n",
      "a: x #y\n",
      "a: x#y\n",
      "---\na: 1\n",
      "a: 1\n...\n",
      "a:",
      "a:\n",
      "a: [1]x\n",
      "a: \"x\"y\n",
      "a  : b\n",
      "a b: c d\n",
      "a: -\n",
      "a: - b\n",
  };
  for (const char* c : cases)
    EXPECT_EQ(check(c), "") << c;
}

// Small random edits of scene text: never a file read differently from yaml-cpp.
TEST(YamlDoc, EditedSceneTextIsReadAsYamlCppReadsItOrLeftToIt) {
  const std::string scene =
      "scene: Sample\ninclude: [shared/ui.yaml]\ntemplates:\n  Btn:\n    components:\n"
      "      - {kind: UiRect, size: [140, 140, 0], color: [0.1, 0.1, 0.1, 0.55]}\n"
      "      - {kind: Button, label: \"Go on\"}\nobjects:\n  - name: Manager\n    components:\n"
      "      - kind: Controller\n        Slots: [A, B/C, null]\n        speed: 2.5\n"
      "        on: true\n    children:\n      - name: A\n        template: Btn\n"
      "        transform: {position: [0, -1.5, 2e1], rotation: [0, 90, 0]}\n";
  // The unedited scene must be taken, or the edits below would start from text outside the quick
  // reader's style.
  ASSERT_NE(readYamlQuick(scene), nullptr);
  // Mostly characters that carry meaning in YAML, so that a single edit is likely to change the
  // structure.
  const std::string marks = " :-,[]{}#'\"\n\\~a0.&*!|>?";
  std::mt19937 random(20);
  int taken = 0;
  for (int round = 0; round < 10000; ++round) {
    // Starting afresh each round keeps every text at most two edits away from the scene.
    std::string text = scene;
    for (int edit = 0; edit < 2; ++edit) {
      // The extra position is the end of the text, where a character can only be inserted; the at
      // == text.size() test below keeps the overwrite in range.
      std::size_t at = random() % (text.size() + 1);
      char c = marks[random() % marks.size()];
      if (random() % 2 || at == text.size())
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
      else
        text[at] = c;
    }
    // Adds 1 when the quick reader takes the text and 0 when it declines.
    taken += readYamlQuick(text) != nullptr;
    ASSERT_EQ(check(text), "") << text;
  }
  EXPECT_GT(taken, 200);  // enough edits stay in the quick reader's style to test it
}

TEST(YamlDoc, ScalarsDecodeAsYamlCppDecodesThem) {
  auto one = [](const std::string& v) { return readYamlWithYamlCpp("v: " + v + "\n"); };
  for (const char* v : {"1", "-2.5", ".5", "5.", "1e3", "-0", "007", "0x10", "1e999", "+3", "inf",
                        ".inf", "-.Inf", ".nan", "1_000", "3 ", "12abc", "9223372036854775808"}) {
    auto doc = one(v);
    // The text is a map with a single pair, so the first pair's second half is the scalar under
    // test.
    YNode n = doc->root().pairs()[0].second;
    YAML::Node y = YAML::Load(std::string("v: ") + v)["v"];
    // Both sides start from the same values, so the integer comparison below also holds when both
    // decoders refuse and leave their output alone.
    double d = 0, yd = 0;
    long long i = 0, yi = 0;
    ASSERT_EQ(decodeDouble(n, d), YAML::convert<double>::decode(y, yd)) << v;
    // NaN is not equal even to itself, so for ".nan" only the decoders' success is compared.
    if (decodeDouble(n, d) && !std::isnan(d)) {
      EXPECT_EQ(d, yd) << v;
    }
    ASSERT_EQ(decodeInteger(n, i), YAML::convert<long long>::decode(y, yi)) << v;
    EXPECT_EQ(i, yi) << v;
  }
  for (const char* v : {"true", "false", "yes", "No", "on", "OFF", "y", "truthy", "1"}) {
    auto doc = one(v);
    bool b = false, yb = false;
    EXPECT_EQ(decodeBool(doc->root().pairs()[0].second, b),
              YAML::convert<bool>::decode(YAML::Load(std::string("v: ") + v)["v"], yb))
        << v;
    EXPECT_EQ(b, yb) << v;
  }
}

}  // namespace
}  // namespace patrol::content
