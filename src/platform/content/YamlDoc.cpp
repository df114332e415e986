/*
 * Reads YAML text into a tree of nodes held by a YamlDoc, and turns scalars into numbers and
 * booleans. readYaml() first tries Quick, a hand-written reader for a narrow style; at the first
 * construct outside it Quick gives up, and yaml-cpp parses the whole text again into a fresh
 * document through Builder. Text that Quick accepts must therefore give the same nodes, with the
 * same 0-based lines and columns, as the other path. The decode functions follow the same pattern:
 * a direct path for plain spellings, yaml-cpp's conversion for the rest.
 */
#include "platform/content/YamlDoc.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <sstream>

#include "platform/core/Numbers.h"

namespace patrol::content {

namespace {
// Scalar() returns a reference, so nodes that aren't scalars, Null ones included, need a string
// that outlives the call.
const std::string kEmpty;
}  // namespace

const std::string& YNode::Scalar() const {
  return IsScalar() ? d_->scalar : kEmpty;
}

std::size_t YNode::size() const {
  if (IsSequence()) return d_->items.size();
  // A map keeps its entries flat in items as key, value, key, value, so six items are three
  // entries.
  if (IsMap()) return d_->items.size() / 2;
  return 0;
}

std::vector<YNode::Pair> YNode::pairs() const {
  std::vector<Pair> out;
  if (IsMap())
    for (std::size_t i = 0; i + 1 < d_->items.size(); i += 2)
      out.push_back({YNode(d_->items[i]), YNode(d_->items[i + 1])});
  return out;
}

YNode YNode::operator[](std::size_t i) const {
  return IsSequence() && i < d_->items.size() ? YNode(d_->items[i]) : YNode();
}

namespace {

// ---- yaml-cpp's events into our nodes, as its own node builder links them ----------------------

class Builder final : public YAML::EventHandler {
 public:
  explicit Builder(YamlDoc& doc) : doc_(doc) {}

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark& m, YAML::anchor_t anchor) override {
    add(make(m, YamlNodeData::Null, anchor));
  }
  void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
    // An alias adds the anchored node itself, not a copy, so one node may stand under several
    // parents.
    if (anchor < anchors_.size() && anchors_[anchor]) add(*anchors_[anchor]);
  }
  void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                const std::string& value) override {
    YamlNodeData& n = make(m, YamlNodeData::Scalar, anchor);
    n.scalar = value;
    add(n);
  }
  void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(make(m, YamlNodeData::Sequence, anchor));
  }
  void OnSequenceEnd() override { stack_.pop_back(); }
  void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(make(m, YamlNodeData::Map, anchor));
  }
  void OnMapEnd() override { stack_.pop_back(); }

 private:
  YamlNodeData& make(const YAML::Mark& m, YamlNodeData::Kind kind, YAML::anchor_t anchor) {
    YamlNodeData& n = doc_.make();
    n.kind = kind;
    if (!m.is_null()) {
      n.line = m.line;
      n.column = m.column;
    }
    if (anchor != YAML::NullAnchor) {
      // Anchor ids serve as indices into anchors_; gaps are filled with null, which OnAlias()
      // checks for. The node is entered before its children arrive.
      if (anchors_.size() <= anchor) anchors_.resize(anchor + 1, nullptr);
      anchors_[anchor] = &n;
    }
    return n;
  }
  void add(const YamlNodeData& n) {
    // With no collection open the node is at the top: the first becomes the root, and rooted_
    // keeps later ones from replacing it. Otherwise it goes to the innermost open collection.
    // Inside a map, keys and values arrive in turn, which gives the flat order YNode reads.
    if (stack_.empty()) {
      if (!rooted_) doc_.setRoot(&n);
      rooted_ = true;
    } else {
      stack_.back()->items.push_back(&n);
    }
  }
  void open(YamlNodeData& n) {
    // Add before pushing, or the collection would become its own child.
    add(n);
    stack_.push_back(&n);
  }

  YamlDoc& doc_;
  std::vector<YamlNodeData*> stack_;
  std::vector<YamlNodeData*> anchors_;
  bool rooted_ = false;
};

// ---- The quick reader ---------------------------------------------------------------------------

bool isNullWord(std::string_view s) {
  return s == "~" || s == "null" || s == "Null" || s == "NULL";
}

// Characters that may not open a plain value (quotes are read as quoted values before this).
bool opensNoPlain(char c) {
  switch (c) {
    case '?':
    case ':':
    case ',':
    case '[':
    case ']':
    case '{':
    case '}':
    case '#':
    case '&':
    case '*':
    case '!':
    case '|':
    case '>':
    case '\'':
    case '"':
    case '%':
    case '@':
    case '`':
      return true;
    default:
      return false;
  }
}

// Reads the plain block-and-flow style scene files are written in. Every method returns nullptr
// (or false) for anything outside it, and the whole text goes to yaml-cpp.
class Quick {
 public:
  Quick(std::string_view text, YamlDoc& doc) : text_(text), doc_(doc) {}

  bool run() {
    // One tab, carriage return or NUL anywhere, even in a comment or quoted text, sends the whole
    // text to yaml-cpp, so the rest of the class deals with spaces and newlines only.
    for (char c : text_)
      if (c == '\t' || c == '\r' || c == '\0') return false;
    if (!text_.empty() && static_cast<unsigned char>(text_[0]) >= 0x80) return false;  // a BOM
    splitLines();
    if (lines_.empty() || lines_[0].indent != 0) return false;
    const YamlNodeData* root = blockNode(0);
    // Lines may be left over when an indent fits no open block. With "a:", "    b: 1", "  c: 2"
    // the last line ends both the inner map at 4 and the outer one at 0, and at_ stays short of
    // the end.
    if (!root || at_ != lines_.size()) return false;
    doc_.setRoot(root);
    return true;
  }

 private:
  struct Line {
    int number;  // 0-based
    int indent;
    std::string_view text;  // from the first non-space character to the end of the line
  };

  void splitLines() {
    std::size_t pos = 0;
    int number = 0;
    while (pos < text_.size()) {
      std::size_t end = text_.find('\n', pos);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view l = text_.substr(pos, end - pos);
      std::size_t first = l.find_first_not_of(' ');
      // Blank lines and whole-line comments are dropped, but number still counts them, which keeps
      // positions true to the text. Each stored line thus has at least one character, as
      // isSeqLine() and mapColon() need for t[0].
      if (first != std::string_view::npos && l[first] != '#')
        lines_.push_back({number, static_cast<int>(first), l.substr(first)});
      ++number;
      pos = end + 1;
    }
  }

  YamlNodeData& make(YamlNodeData::Kind kind, int line, int column) {
    YamlNodeData& n = doc_.make();
    n.kind = kind;
    n.line = line;
    n.column = column;
    return n;
  }

  static bool isSeqLine(std::string_view t) {
    return t[0] == '-' && (t.size() == 1 || t[1] == ' ');
  }

  // Where the key of a "key: value" line ends (at its ':'), or npos.
  static std::size_t mapColon(std::string_view t) {
    if (opensNoPlain(t[0]) || (t[0] == '-' && (t.size() == 1 || t[1] == ' '))) return npos;
    for (std::size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      // The first colon decides. In "speed: 2" a space follows it and 5 is returned; in "a:b c: 1"
      // none does, so the line isn't taken as a map entry at all.
      if (c == ':') return i + 1 == t.size() || t[i + 1] == ' ' ? i : npos;
      if (c == '#' || c == '"' || c == '\'' || c == '[' || c == ']' || c == '{' || c == '}' ||
          c == ',')
        return npos;
    }
    return npos;
  }

  // The value of a block entry that is written on the lines after it.
  const YamlNodeData* valueBelow(int indent, bool seqMayShareIndent) {
    if (at_ >= lines_.size()) return nullptr;  // at the end: yaml-cpp marks these its own way
    const Line& next = lines_[at_];
    if (next.indent > indent) return blockNode(next.indent);
    // A sequence may stand at the indent of its key, as in "items:" followed by "- a". After a
    // bare dash, a dash at the same indent is the next item instead.
    if (seqMayShareIndent && next.indent == indent && isSeqLine(next.text)) return blockSeq(indent);
    // The entry has no value and becomes Null, placed at the next line with content rather than at
    // its own key or dash.
    return &make(YamlNodeData::Null, next.number, next.indent);
  }

  const YamlNodeData* blockNode(int indent) {
    const Line& l = lines_[at_];
    if (l.indent != indent) return nullptr;
    if (isSeqLine(l.text)) return blockSeq(indent);
    if (mapColon(l.text) != npos) return blockMap(indent);
    return nullptr;
  }

  const YamlNodeData* blockMap(int indent) {
    YamlNodeData& map = make(YamlNodeData::Map, lines_[at_].number, indent);
    while (at_ < lines_.size() && lines_[at_].indent == indent) {
      const Line l = lines_[at_];
      std::size_t colon = mapColon(l.text);
      if (colon == npos) return nullptr;
      std::string_view key = l.text.substr(0, colon);
      key = key.substr(0, key.find_last_not_of(' ') + 1);
      if (key.empty()) return nullptr;
      const YamlNodeData* k = plain(key, l.number, indent);
      std::size_t rest = l.text.find_first_not_of(' ', colon + 1);
      const YamlNodeData* v = nullptr;
      if (rest == npos || l.text[rest] == '#') {
        ++at_;
        v = valueBelow(indent, true);
      } else {
        v = inlineValue(l, rest);
      }
      if (!k || !v) return nullptr;
      map.items.push_back(k);
      map.items.push_back(v);
    }
    return &map;
  }

  const YamlNodeData* blockSeq(int indent) {
    YamlNodeData& seq = make(YamlNodeData::Sequence, lines_[at_].number, indent);
    // The dash check ends a sequence that shares its key's indent where the parent map's next key
    // begins.
    while (at_ < lines_.size() && lines_[at_].indent == indent && isSeqLine(lines_[at_].text)) {
      // A reference, since the "- key: value" branch rewrites the stored line for blockMap() to
      // read again. "- name: A" at indent 2 becomes "name: A" at indent 4, so a following line at
      // indent 4 joins the same map, and indent plus offset still gives the true column.
      Line& l = lines_[at_];
      std::size_t rest = l.text.size() > 1 ? l.text.find_first_not_of(' ', 1) : npos;
      const YamlNodeData* v = nullptr;
      if (rest == npos || l.text[rest] == '#') {
        ++at_;
        v = valueBelow(indent, false);
      } else if (isSeqLine(l.text.substr(rest))) {
        return nullptr;  // "- - x"
      } else if (mapColon(l.text.substr(rest)) != npos) {
        // "- key: value": a map whose keys stand where this first one does.
        l.indent += static_cast<int>(rest);
        l.text = l.text.substr(rest);
        v = blockMap(l.indent);
      } else {
        v = inlineValue(l, rest);
      }
      if (!v) return nullptr;
      seq.items.push_back(v);
    }
    return &seq;
  }

  // A value written after its key or dash on the same line; it must end the line.
  const YamlNodeData* inlineValue(const Line& l, std::size_t pos) {
    const YamlNodeData* v = nullptr;
    std::string_view t = l.text;
    const int column = l.indent;
    if (t[pos] == '[' || t[pos] == '{' || t[pos] == '"' || t[pos] == '\'') {
      v = flowItem(t, pos, l.number, column);
      if (!v) return nullptr;
      std::size_t after = t.find_first_not_of(' ', pos);
      // Only a comment may follow the closing bracket or quote, and it needs a space before its
      // '#': after > pos holds just when spaces were skipped.
      if (after != npos && !(t[after] == '#' && after > pos)) return nullptr;
    } else {
      std::size_t end = t.size();
      // A '#' opens a comment only after a space: "red #2" is read as "red", while "red#2" stays
      // whole. A colon or dash stands before pos, so t[i - 1] exists from the first step.
      for (std::size_t i = pos; i < t.size(); ++i)
        if (t[i] == '#' && t[i - 1] == ' ') {
          end = i;
          break;
        }
      std::string_view s = t.substr(pos, end - pos);
      s = s.substr(0, s.find_last_not_of(' ') + 1);
      if (s.find_first_of(":,[]{}") != npos) return nullptr;
      v = plain(s, l.number, column + static_cast<int>(pos));
    }
    ++at_;
    // A more indented line after a finished value would carry it on: left to yaml-cpp.
    if (v && at_ < lines_.size() && lines_[at_].indent > l.indent) return nullptr;
    return v;
  }

  const YamlNodeData* plain(std::string_view s, int line, int column) {
    if (s.empty() || opensNoPlain(s[0])) return nullptr;
    if (s[0] == '-' && (s.size() == 1 || s[1] == ' ')) return nullptr;
    // Left to yaml-cpp: characters its scanner reads specially somewhere in a value.
    if (s.find_first_of("?&*!|>%@`\\\"'") != npos) return nullptr;
    // Only unquoted words become Null; quoted() makes its Scalar directly, so "null" in quotes
    // stays text.
    if (isNullWord(s)) return &make(YamlNodeData::Null, line, column);
    YamlNodeData& n = make(YamlNodeData::Scalar, line, column);
    n.scalar = s;
    return &n;
  }

  // A flow value or quoted scalar at t[pos], on one line; pos moves past it.
  const YamlNodeData* flowItem(std::string_view t, std::size_t& pos, int line, int base) {
    // Flow values recurse, so nesting is capped at 64 to bound the stack. A refusal leaves the
    // count raised, which doesn't matter, as null ends the whole run.
    if (++depth_ > 64) return nullptr;
    const YamlNodeData* out = flowItemAt(t, pos, line, base);
    --depth_;
    return out;
  }

  const YamlNodeData* flowItemAt(std::string_view t, std::size_t& pos, int line, int base) {
    const int column = base + static_cast<int>(pos);
    const char c = t[pos];
    if (c == '"' || c == '\'') return quoted(t, pos, line, column);
    if (c == '[' || c == '{') {
      const bool isMap = c == '{';
      const char close = isMap ? '}' : ']';
      YamlNodeData& n = make(isMap ? YamlNodeData::Map : YamlNodeData::Sequence, line, column);
      pos = skip(t, pos + 1);
      if (pos < t.size() && t[pos] == close) {
        ++pos;
        return &n;
      }
      while (true) {
        if (pos >= t.size()) return nullptr;
        if (isMap) {
          // The search for the colon passes over commas, so "{a, b: 1}" gives the key "a, b"; the
          // character check below then refuses it.
          std::size_t colon = t.find(':', pos);
          if (colon == npos || colon + 1 >= t.size() || t[colon + 1] != ' ') return nullptr;
          std::string_view key = t.substr(pos, colon - pos);
          key = key.substr(0, key.find_last_not_of(' ') + 1);
          if (key.find_first_of(",[]{}#\"'") != npos) return nullptr;
          const YamlNodeData* k = plain(key, line, base + static_cast<int>(pos));
          if (!k) return nullptr;
          n.items.push_back(k);
          pos = skip(t, colon + 1);
          if (pos >= t.size() || t[pos] == ',' || t[pos] == close) return nullptr;
        }
        const YamlNodeData* v = nullptr;
        if (t[pos] == '[' || t[pos] == '{' || t[pos] == '"' || t[pos] == '\'') {
          v = flowItem(t, pos, line, base);
        } else {
          // A plain item runs to the next comma or bracket of either kind. In "[1, 20]" the items
          // end at ',' and ']'; in "[1}" the item ends at '}', which is then refused as neither
          // close nor ','.
          std::size_t end = t.find_first_of(",[]{}", pos);
          if (end == npos) return nullptr;
          std::string_view s = t.substr(pos, end - pos);
          s = s.substr(0, s.find_last_not_of(' ') + 1);
          if (s.find_first_of(":#") != npos) return nullptr;
          v = plain(s, line, base + static_cast<int>(pos));
          pos = end;
        }
        if (!v) return nullptr;
        n.items.push_back(v);
        pos = skip(t, pos);
        if (pos >= t.size()) return nullptr;
        if (t[pos] == close) {
          ++pos;
          return &n;
        }
        if (t[pos] != ',') return nullptr;
        pos = skip(t, pos + 1);
        if (pos < t.size() && t[pos] == close) return nullptr;  // a trailing comma
      }
    }
    return nullptr;
  }

  const YamlNodeData* quoted(std::string_view t, std::size_t& pos, int line, int column) {
    const char q = t[pos];
    std::string value;
    for (std::size_t i = pos + 1; i < t.size(); ++i) {
      char c = t[i];
      if (q == '\'' && c == '\'') {
        // In single quotes a doubled quote is the only escape: 'it''s' gives it's, and a backslash
        // is kept as written.
        if (i + 1 < t.size() && t[i + 1] == '\'') {
          value += '\'';
          ++i;
          continue;
        }
        pos = i + 1;
        YamlNodeData& n = make(YamlNodeData::Scalar, line, column);
        n.scalar = std::move(value);
        return &n;
      }
      if (q == '"' && c == '"') {
        pos = i + 1;
        YamlNodeData& n = make(YamlNodeData::Scalar, line, column);
        n.scalar = std::move(value);
        return &n;
      }
      if (q == '"' && c == '\\') {
        if (i + 1 >= t.size()) return nullptr;
        switch (t[++i]) {
          case '\\':
            value += '\\';
            break;
          case '"':
            value += '"';
            break;
          case '/':
            value += '/';
            break;
          case 'n':
            value += '\n';
            break;
          case 't':
            value += '\t';
            break;
          default:
            return nullptr;
        }
        continue;
      }
      value += c;
    }
    return nullptr;  // runs on past the line
  }

  static std::size_t skip(std::string_view t, std::size_t pos) {
    while (pos < t.size() && t[pos] == ' ')
      ++pos;
    return pos;
  }

  static constexpr std::size_t npos = std::string_view::npos;
  std::string_view text_;
  YamlDoc& doc_;
  std::vector<Line> lines_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

// Plain decimal numbers: what from_chars and a stream read alike.
bool plainDecimal(std::string_view s, bool allowFraction) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9')
    ++i, ++digits;
  // Integers with leading zeros are refused, as yaml-cpp's stream may read "010" as octal. The
  // comparison with '-' yields 1 or 0 and so indexes the first digit: "-07" fails on s[1], while
  // "0" and "-0" pass with their single digit.
  if (!allowFraction) return digits > 0 && i == s.size() && (digits == 1 || s[s[0] == '-'] != '0');
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
      ++i, ++digits;
  }
  // The count covers both sides of the point, so ".5" and "5." pass but "." doesn't.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
      ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::unique_ptr<YamlDoc> readYamlQuick(std::string_view text) {
  auto doc = std::make_unique<YamlDoc>();
  // On refusal the document is dropped with the nodes made so far, and the fallback starts from a
  // new one.
  if (!Quick(text, *doc).run()) return nullptr;
  return doc;
}

std::unique_ptr<YamlDoc> readYamlWithYamlCpp(std::string_view text) {
  auto doc = std::make_unique<YamlDoc>();
  // The braces keep this from being parsed as a function declaration.
  std::istringstream in{std::string(text)};
  YAML::Parser parser(in);
  Builder builder(*doc);
  // Reads the first document in the text only. Malformed YAML makes yaml-cpp throw, and the
  // exception passes on to the caller.
  parser.HandleNextDocument(builder);
  return doc;
}

std::unique_ptr<YamlDoc> readYaml(std::string_view text) {
  if (auto doc = readYamlQuick(text)) return doc;
  return readYamlWithYamlCpp(text);
}

bool decodeDouble(YNode n, double& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  if (plainDecimal(s, true)) {
    double v = 0;
    auto [p, ec] = doubleFromChars(s.data(), s.data() + s.size(), v);
    // A number out of range goes on to yaml-cpp, as does what plainDecimal() refuses, such as "+5"
    // or ".inf".
    if (ec == std::errc() && p == s.data() + s.size()) {
      out = v;
      return true;
    }
  }
  return YAML::convert<double>::decode(YAML::Node(s), out);
}

bool decodeInteger(YNode n, long long& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  if (plainDecimal(s, false)) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size()) {
      out = v;
      return true;
    }
  }
  return YAML::convert<long long>::decode(YAML::Node(s), out);
}

bool decodeBool(YNode n, bool& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  // Other words that yaml-cpp takes as booleans, such as "yes" and "off", are left to its
  // conversion.
  if (s == "true" || s == "false") {
    out = s == "true";
    return true;
  }
  return YAML::convert<bool>::decode(YAML::Node(s), out);
}

}  // namespace patrol::content
