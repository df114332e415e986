/*
 * Turns one drive into a stored best and shows it. LevelRecord adds up frame time while a drive
 * object is active; once a completion panel is active it sums the hits of the active vehicles,
 * rates the drive, merges it into the settings store and fills in the panel. LevelCard reads the
 * same record back when the level selection starts. Both sides build their keys through
 * recordKey(), so they agree on where a record lies.
 */
#include "frontend/LevelRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "frontend/CityLevelSelect.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/Label.h"

namespace patrol {

namespace {

// A duty and index without a level key give nullopt, which readBest() reports as no record and
// saveBest() takes as nothing to write.
std::optional<std::string> recordKey(std::string_view prefix, state::Duty duty, int index) {
  auto level = state::levelKey(duty, index);
  if (!level) return std::nullopt;
  return std::string(prefix) + *level;
}

// Duty::None gives -1, which finish() turns into no par time and no last-level wording.
int levelIndexOf(state::Duty duty) {
  switch (duty) {
    case state::Duty::Traffic:
      return CityLevelSelect::Trafficlevel;
    case state::Duty::Forest:
      return CityLevelSelect::ForestLevel;
    case state::Duty::Village:
      return CityLevelSelect::VillageLevel;
    case state::Duty::None:
      break;
  }
  return -1;
}

void setText(GameObject* o, const std::string& text) {
  if (!o) return;
  if (auto* label = o->getComponent<Label>()) label->text = text;
}

// The caption of every button under `panel` that goes on to the next level.
void relabelNext(const GameObject& panel, const std::string& label) {
  for (const auto& child : panel.children()) {
    if (auto* button = child->getComponent<Button>())
      for (const HandlerBinding& b : button->bindings)
        if (b.handler == "CareerGamePlay.next") button->label = label;
    relabelNext(*child, label);
  }
}

void setStars(GameObject* o, int stars) {
  if (!o) return;
  if (auto* rating = o->getComponent<StarRating>()) rating->count = stars;
}

}  // namespace

// With a par of 60 s, 5 hits in 70 s cost three stars, 3 - 1 - 1 - 1 = 0, and the floor lifts that
// to 1. A time of exactly 60 s costs nothing.
int starsFor(const LevelResult& result, double parSeconds) {
  int stars = 3;
  if (result.hits > 0) --stars;
  if (result.hits > 3) --stars;
  if (parSeconds > 0 && result.seconds > parSeconds) --stars;
  return std::max(stars, 1);
}

std::optional<BestRecord> readBest(const SettingsStore& store, state::Duty duty, int index) {
  auto timeKey = recordKey(state::kBestTimePrefix, duty, index);
  auto starKey = recordKey(state::kBestStarsPrefix, duty, index);
  if (!timeKey || !starKey || !store.hasKey(*timeKey)) return std::nullopt;
  BestRecord best{store.getInt(*timeKey), store.getInt(*starKey)};
  if (best.millis <= 0 || best.stars < 1 || best.stars > 3) {
    std::cerr << "patrolshift: ignoring the stored best of " << *timeKey << " (" << best.millis
              << " ms, " << best.stars << " stars): not a time and 1 to 3 stars\n";
    return std::nullopt;
  }
  return best;
}

BestRecord saveBest(SettingsStore& store, state::Duty duty, int index, const LevelResult& result,
                    int stars) {
  auto timeKey = recordKey(state::kBestTimePrefix, duty, index);
  auto starKey = recordKey(state::kBestStarsPrefix, duty, index);
  // At least 1 ms, because readBest() rejects 0; at most 359999000 ms, which is 99:59:59 and fits
  // an int.
  int millis = static_cast<int>(std::clamp(std::lround(result.seconds * 1000), 1L, 359999000L));
  BestRecord now{millis, std::clamp(stars, 1, 3)};
  if (!timeKey || !starKey) return now;
  std::optional<BestRecord> old = readBest(store, duty, index);
  // Time and stars are merged separately, so a record can mix two drives: a stored 80000 ms with 3
  // stars and a new 75000 ms with 1 star give 75000 ms with 3 stars.
  BestRecord best =
      old ? BestRecord{std::min(old->millis, now.millis), std::max(old->stars, now.stars)} : now;
  if (!old || best.millis != old->millis) store.setInt(*timeKey, best.millis);
  if (!old || best.stars != old->stars) store.setInt(*starKey, best.stars);
  return best;
}

std::string formatDriveTime(double seconds) {
  // Rounded once, before the split into minutes and seconds, so 59.96 s becomes 600 tenths and
  // reads 1:00.0 instead of 0:60.0.
  long tenths = std::lround(std::max(0.0, seconds) * 10);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return text;
}

void HitCounter::onCollisionEnter(const Collision& collision) {
  if (!collision.other) return;
  const std::string& tag = collision.other->tag();
  if (std::find(ignoreTags.begin(), ignoreTags.end(), tag) != ignoreTags.end()) return;
  ++hits_;
}

void LevelRecord::update() {
  if (done_) return;
  // UI around the game: a slot left unbound is skipped, never thrown.
  for (ObjectSlot& slot : drive.items())
    if (slot.bound() && slot.get().activeInHierarchy()) {
      seconds_ += runtime().deltaTime();
      // Leaving at the first active object counts the frame once, even when several drive objects
      // are active.
      return;
    }
}

void LevelRecord::lateUpdate() {
  if (done_) return;
  for (ObjectSlot& slot : panels.items())
    if (slot.bound() && slot.get().activeInHierarchy()) {
      finish(slot.get());
      return;
    }
}

void LevelRecord::finish(GameObject& panel) {
  // Set first, so later frames neither add time nor write the record again.
  done_ = true;
  LevelResult result{seconds_, 0};
  for (ObjectSlot& slot : vehicles.items())
    if (slot.bound() && slot.get().activeInHierarchy())
      if (auto* counter = slot.get().getComponent<HitCounter>()) result.hits += counter->hits();
  state::Duty duty = state::dutyFromMode(runtime().settingsStore().getInt(state::kMode));
  int index = levelIndexOf(duty);
  const std::vector<float>* pars = duty == state::Duty::Traffic  ? &trafficPar
                                   : duty == state::Duty::Forest ? &forestPar
                                                                 : &villagePar;
  // Duty::None also ends up with villagePar above, but its index of -1 keeps the list from being
  // read.
  double par = index >= 0 && static_cast<std::size_t>(index) < pars->size()
                   ? (*pars)[static_cast<std::size_t>(index)]
                   : 0.0;
  int stars = starsFor(result, par);
  // Read before saveBest() can overwrite it, as the text below compares against the earlier time.
  // Equalling that time is not a new best.
  std::optional<BestRecord> before = readBest(runtime().settingsStore(), duty, index);
  BestRecord best = saveBest(runtime().settingsStore(), duty, index, result, stars);
  bool improved = !before || best.millis < before->millis;
  std::string text =
      "Time " + formatDriveTime(result.seconds) + "    Hits " + std::to_string(result.hits) +
      "    " +
      (improved ? std::string("New best time!") : "Best " + formatDriveTime(best.millis / 1000.0));
  setText(panel.findChild("Record"), text);
  setStars(panel.findChild("Stars"), stars);
  // The par list doubles as the duty's level count: with 5 entries, index 4 is the last level.
  if (index >= 0 && static_cast<std::size_t>(index) + 1 == pars->size()) {
    if (!lastNextLabel.empty()) relabelNext(panel, lastNextLabel);
    if (!lastLine.empty()) setText(panel.findChild("Text"), lastLine);
  }
}

void LevelCard::start() {
  std::optional<BestRecord> best =
      readBest(runtime().settingsStore(), state::dutyFromMode(duty), index);
  setText(gameObject().findChild("Best"),
          best ? "Best " + formatDriveTime(best->millis / 1000.0) : std::string("No record yet"));
  setStars(gameObject().findChild("Stars"), best ? best->stars : 0);
}

void LevelCard::update() {
  auto* button = gameObject().getComponent<Button>();
  if (!button || marker.empty()) return;
  GameObject* shown = runtime().find(marker);
  button->selected = shown && shown->activeInHierarchy();
}

}  // namespace patrol
