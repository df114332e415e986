// Inside the content library: a YAML document as a tree of plain nodes that live as long as the
// document. Scene files are read by a quick reader of the plain block-and-flow style they are
// written in; anything it does not take (anchors, tags, block scalars, multi-line values, a
// syntax error) is read by yaml-cpp instead, into the same tree, with yaml-cpp's own messages.
// Only the content folder includes this.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace patrol::content {

struct YamlNodeData {
  enum Kind : unsigned char { Null, Scalar, Sequence, Map };
  Kind kind = Null;
  int line = -1, column = -1;  // 0-based, -1 when unknown
  std::string scalar;
  std::vector<const YamlNodeData*> items;  // a sequence's entries; a map's keys and values in turn
};

// A handle to a node (or to nothing, which is not defined), cheap to copy.
class YNode {
 public:
  YNode() = default;
  explicit YNode(const YamlNodeData* d) : d_(d) {}

  bool IsDefined() const { return d_ != nullptr; }
  bool IsNull() const { return d_ && d_->kind == YamlNodeData::Null; }
  bool IsScalar() const { return d_ && d_->kind == YamlNodeData::Scalar; }
  bool IsSequence() const { return d_ && d_->kind == YamlNodeData::Sequence; }
  bool IsMap() const { return d_ && d_->kind == YamlNodeData::Map; }
  const std::string& Scalar() const;
  bool hasMark() const { return d_ && d_->line >= 0; }
  int line() const { return d_ ? d_->line : -1; }
  int column() const { return d_ ? d_->column : -1; }
  // Entries of a sequence; pairs of a map.
  std::size_t size() const;
  YNode operator[](std::size_t i) const;
  const YamlNodeData* data() const { return d_; }

  // Iterates a sequence's entries (as YNode).
  class Iterator;
  Iterator begin() const;
  Iterator end() const;
  // A map's keys and values, in the order written.
  struct Pair;
  std::vector<Pair> pairs() const;

 private:
  const YamlNodeData* const* items() const { return d_ ? d_->items.data() : nullptr; }
  std::size_t count() const { return d_ ? d_->items.size() : 0; }
  const YamlNodeData* d_ = nullptr;
};

struct YNode::Pair {
  YNode first, second;
};

class YNode::Iterator {
 public:
  explicit Iterator(const YamlNodeData* const* p) : p_(p) {}
  YNode operator*() const { return YNode(*p_); }
  Iterator& operator++() {
    ++p_;
    return *this;
  }
  bool operator!=(const Iterator& o) const { return p_ != o.p_; }

 private:
  const YamlNodeData* const* p_;
};

inline YNode::Iterator YNode::begin() const {
  return Iterator(IsSequence() ? items() : nullptr);
}
inline YNode::Iterator YNode::end() const {
  return Iterator(IsSequence() ? items() + count() : nullptr);
}

// One document's nodes.
class YamlDoc {
 public:
  YamlNodeData& make() { return nodes_.emplace_back(); }
  YNode root() const { return YNode(root_); }
  void setRoot(const YamlNodeData* r) { root_ = r; }

 private:
  std::deque<YamlNodeData> nodes_;
  const YamlNodeData* root_ = nullptr;
};

// The document in `text`, read by the quick reader where it can and by yaml-cpp otherwise; throws
// what yaml-cpp throws for a file it cannot read. Its root is null when the text holds none.
std::unique_ptr<YamlDoc> readYaml(std::string_view text);
// The quick reader alone: nullptr where it leaves the text to yaml-cpp.
std::unique_ptr<YamlDoc> readYamlQuick(std::string_view text);
// yaml-cpp alone.
std::unique_ptr<YamlDoc> readYamlWithYamlCpp(std::string_view text);

// Scalar values as yaml-cpp's conversions read them (numbers, whole numbers, true/false words).
bool decodeDouble(YNode n, double& out);
bool decodeInteger(YNode n, long long& out);
bool decodeBool(YNode n, bool& out);

}  // namespace patrol::content
