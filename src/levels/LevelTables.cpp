// The scripted levels in one list, and what is derived from their tables.
#include "career/LevelTable.h"

namespace patrol::levels {

namespace {
// Gathers the separate level tables into one fixed list and answers from it: a lookup by duty and
// index, or flattened trigger and catch rows with their tags. The flattened lists are built on the
// first call, kept from then on and returned by reference.
constexpr std::array<const Level*, 10> kLevels{
    &kTrafficLevel1, &kTrafficLevel2, &kTrafficLevel3, &kTrafficLevel4, &kTrafficLevel5,
    &kForestLevel1,  &kForestLevel2,  &kForestLevel3,  &kForestLevel4,  &kForestLevel5,
};
}  // namespace

std::span<const Level* const> allLevels() {
  return kLevels;
}

const Level* level(state::Duty duty, int index) {
  // Indexes count from zero within a duty, so Forest with 3 finds kForestLevel4; a pair that is
  // not listed gives null.
  for (const Level* l : kLevels)
    if (l->duty == duty && l->index == index) return l;
  return nullptr;
}

namespace {
std::vector<TriggerRow> collect(std::span<const TriggerRow> Level::*rows) {
  std::vector<TriggerRow> out;
  // Rows follow kLevels order, and tagsOf keeps that order and any duplicates, so goalTags()[i]
  // belongs to triggers()[i].
  for (const Level* l : kLevels)
    out.insert(out.end(), (l->*rows).begin(), (l->*rows).end());
  return out;
}

std::vector<std::string_view> tagsOf(const std::vector<TriggerRow>& rows) {
  std::vector<std::string_view> out;
  for (const TriggerRow& row : rows)
    out.push_back(row.tag);
  return out;
}
}  // namespace

const std::vector<TriggerRow>& triggers() {
  static const std::vector<TriggerRow> rows = collect(&Level::triggers);
  return rows;
}

const std::vector<TriggerRow>& catches() {
  static const std::vector<TriggerRow> rows = collect(&Level::catches);
  return rows;
}

const std::vector<std::string_view>& goalTags() {
  static const std::vector<std::string_view> tags = tagsOf(triggers());
  return tags;
}

const std::vector<std::string_view>& catchTags() {
  static const std::vector<std::string_view> tags = tagsOf(catches());
  return tags;
}

}  // namespace patrol::levels
