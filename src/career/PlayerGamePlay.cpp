#include "career/PlayerGamePlay.h"

#include <array>
#include <string_view>

#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

namespace {

using Script = Sequence (CareerGamePlay::*)();

struct TriggerRow {
  std::string_view tag;
  std::string_view name;  // the sequence's method name
  Script sequence;
  bool removesVolume;  // a one-off place; "fail" volumes stay and fire every time
};

struct CollisionRow {
  std::string_view tag;
  std::string_view name;
  Script sequence;
};

namespace tag = state::tag;

constexpr std::array<TriggerRow, 15> kTriggers{{
    {tag::kFail, "fail", &CareerGamePlay::fail, false},
    {tag::kStationBarrier1, "StationBarrier1", &CareerGamePlay::StationBarrier1, true},
    {tag::kStationBarrier2, "StationBarrier2", &CareerGamePlay::StationBarrier2, true},
    {tag::kCompleteTraffic1, "CompleteTraffic1", &CareerGamePlay::CompleteTraffic1, true},
    {tag::kChaseJeep, "chasejeep", &CareerGamePlay::chasejeep, true},
    {tag::kCompleteTraffic3, "CompleteTraffic3", &CareerGamePlay::CompleteTraffic3, true},
    {tag::kCompleteTraffic4, "CompleteTraffic4", &CareerGamePlay::CompleteTraffic4, true},
    {tag::kCompleteTraffic5, "CompleteTraffic5", &CareerGamePlay::CompleteTraffic5, true},
    {tag::kStationBarrier1F, "StationBarrier1F", &CareerGamePlay::StationBarrier1F, true},
    {tag::kStationBarrier2F, "StationBarrier2F", &CareerGamePlay::StationBarrier2F, true},
    {tag::kCompleteForest1, "CompleteForest1", &CareerGamePlay::CompleteForest1, true},
    {tag::kCompleteForest2, "CompleteForest2", &CareerGamePlay::CompleteForest2, true},
    {tag::kChaseTiger, "chaseTiger", &CareerGamePlay::chaseTiger, true},
    {tag::kCompleteForest4, "CompleteForest4", &CareerGamePlay::CompleteForest4, true},
    {tag::kChaseMonkey, "ChaseMonkey", &CareerGamePlay::ChaseMonkey, true},
}};

// Catch targets are never removed: each new contact starts another catch.
constexpr std::array<CollisionRow, 3> kCollisions{{
    {tag::kPoliceCatchLevel2, "policelevel2", &CareerGamePlay::policelevel2},
    {tag::kTigerCatchLevel3, "TigerCatchLevel3", &CareerGamePlay::TigerCatchLevel3},
    {tag::kMonkeyCatchLevel5, "MonkeyCatchLevel5", &CareerGamePlay::MonkeyCatchLevel5},
}};

}  // namespace

void PlayerGamePlay::onTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  // Every row is compared, whether or not an earlier one matched.
  for (const TriggerRow& row : kTriggers) {
    if (!volume.compareTag(row.tag)) continue;
    startSequence(row.name, (manager.get().*row.sequence)());
    if (row.removesVolume) runtime().destroy(volume);
  }
}

void PlayerGamePlay::onCollisionEnter(const Collision& collision) {
  const GameObject& target = collision.gameObject();
  for (const CollisionRow& row : kCollisions) {
    if (!target.compareTag(row.tag)) continue;
    startSequence(row.name, (manager.get().*row.sequence)());
  }
}

}  // namespace patrol
