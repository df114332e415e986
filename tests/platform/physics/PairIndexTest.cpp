#include "platform/physics/PairIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace patrol {
namespace {

// Random inserts, changes and removals, checked against a plain map after every one: removal
// moves later entries back, and a wrong move loses them.
TEST(PairIndex, AgreesWithAMapThroughInsertsChangesAndRemovals) {
  PairIndex index;
  std::map<PairIndex::Key, std::uint32_t> reference;
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::uint64_t> id(1, 300);  // few ids: many collisions
  for (int step = 0; step < 20000; ++step) {
    PairIndex::Key k{id(rng), id(rng)};
    if (rng() % 3 == 0) {
      index.erase(k);
      reference.erase(k);
    } else {
      auto v = static_cast<std::uint32_t>(step);
      index.set(k, v);
      reference[k] = v;
    }
    ASSERT_EQ(index.size(), reference.size());
    if (step % 97 == 0) {
      for (const auto& [key, value] : reference)
        ASSERT_EQ(index.find(key), value) << step;
    }
  }
  for (std::uint64_t a = 1; a <= 300; a += 7)
    for (std::uint64_t b = 1; b <= 300; b += 11) {
      auto it = reference.find({a, b});
      EXPECT_EQ(index.find({a, b}), it == reference.end() ? PairIndex::kMissing : it->second);
    }
}

}  // namespace
}  // namespace patrol
