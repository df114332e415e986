#include "career/PlayerGamePlay.h"

#include <vector>

#include "career/LevelTable.h"
#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

namespace {

// The "fail" volumes of every level stay and fire every time; each level's own volumes
// (career/LevelTable.h) are one-off places that go once entered. Catch targets are never
// removed: each new contact starts another catch.
const levels::TriggerRow kFailRow{state::tag::kFail, "fail", &CareerGamePlay::fail};

}  // namespace

void PlayerGamePlay::onTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  if (volume.compareTag(kFailRow.tag))
    startSequence(kFailRow.name, (manager.get().*kFailRow.sequence)());
  // Every row is compared, whether or not an earlier one matched.
  for (const levels::TriggerRow& row : levels::triggers()) {
    if (!volume.compareTag(row.tag)) continue;
    startSequence(row.name, (manager.get().*row.sequence)());
    runtime().destroy(volume);
  }
}

void PlayerGamePlay::onCollisionEnter(const Collision& collision) {
  const GameObject& target = collision.gameObject();
  for (const levels::TriggerRow& row : levels::catches()) {
    if (!target.compareTag(row.tag)) continue;
    startSequence(row.name, (manager.get().*row.sequence)());
  }
}

}  // namespace patrol
