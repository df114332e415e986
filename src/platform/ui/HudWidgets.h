// Drawn-only UI pieces: a row of flow-laid children, star ratings, the speedometer and the
// minimap of the roads round the driver.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/Slots.h"

namespace patrol {

// Lays its children that have a UiRect in rows, each keeping its size, left to right and
// wrapping to a new row where the next would not fit the object's own rectangle; rows are
// centred across and the block of rows is centred down it. The children's anchors and offsets
// are not used, so one list of cards fills a wide monitor in one row and a phone held upright
// in several.
class UiFlow : public Component {
 public:
  PATROL_COMPONENT(UiFlow)

  float spacing = 24;    // reference pixels between neighbours and between rows
  bool fromTop = false;  // rows start at the top instead of being centred down the rectangle

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, spacing);
    PATROL_FIELD(in, fromTop);
  }
};

// One to `outOf` stars in its UiRect, the first `count` lit.
bool parentLocked(const GameObject& object);  // the button on its parent cannot be pressed
class StarRating : public Component {
 public:
  PATROL_COMPONENT(StarRating)

  int count = 0;
  int outOf = 3;
  Color color{1, 0.8f, 0.15f, 1};
  bool hideWhenLocked = false;  // not drawn while the button on its parent cannot be pressed

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, count);
    PATROL_FIELD(in, outOf);
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, hideWhenLocked);
  }
};

// A small picture drawn from shapes in its UiRect: "lock", "siren", "pause", "sound", "mute",
// "steering", "buttons" or "star". With `whenLocked`, shown only while the button on its parent
// cannot be pressed (the lock on a level card that is not open yet).
class Icon : public Component {
 public:
  PATROL_COMPONENT(Icon)

  std::string shape = "star";
  Color color{1, 1, 1, 1};
  bool whenLocked = false;

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, shape);
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, whenLocked);
  }
};

// The speed of `vehicle` (its Rigidbody) as a dial and a number in km/h, shown only while the
// Camera of `driverCamera` is the view, as the target pointer is.
class Speedometer : public Component {
 public:
  PATROL_COMPONENT(Speedometer)

  ObjectSlot vehicle;
  ObjectSlot driverCamera;
  float maxKmh = 140;

  // km/h along the ground; nullopt-like -1 when hidden.
  float kmh() const;

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, vehicle);
    PATROL_SLOT(in, driverCamera);
    PATROL_FIELD(in, maxKmh);
  }
};

// A north-up map of the roads round the driver: every child of each object in `roads` is a flat
// road piece (its position and x/z scale make its footprint). The driver is the arrow in the
// middle; the next checkpoint (white) and the level's goal (the pointer's targetTags, red) are
// dots. Shown only while the Camera of `driverCamera` is the view.
class Minimap : public Component {
 public:
  PATROL_COMPONENT(Minimap)

  ObjectSlot driverCamera;
  std::vector<std::string> roads;  // object paths of road groups
  std::vector<std::string>
      pieces;  // only children named with one of these beginnings; all if empty
  std::vector<std::string> targetKinds{"CheckPoint"};  // what the next checkpoint carries
  std::vector<std::string> targetTags;
  float range = 120;  // metres from the centre to the edge

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, driverCamera);
    PATROL_FIELD(in, roads);
    PATROL_FIELD(in, pieces);
    PATROL_FIELD(in, targetKinds);
    PATROL_FIELD(in, targetTags);
    PATROL_FIELD(in, range);
  }
};

// Brings its object's UI in: over `duration` seconds of game time after `delay` from when the
// object is shown, the UiRect slides from `fromOffset` to its own offset and the object and its
// children fade in. With `blinkPeriod` > 0 its fill then alternates between its own colour and
// `blinkColor` (a police light bar). Only the drawing moves: nothing the game reads changes.
class UiTween final : public Behaviour {
 public:
  PATROL_COMPONENT(UiTween)

  Vec3 fromOffset{0, 0, 0};
  float delay = 0;
  float duration = 1;
  bool fade = true;
  float blinkPeriod = 0;
  Color blinkColor{1, 0.1f, 0.1f, 1};

  // 0 before it starts, 1 once it is done, eased between.
  float progress() const;
  // True while the blink shows `blinkColor`.
  bool blinkOn() const;

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, fromOffset);
    PATROL_FIELD(in, delay);
    PATROL_FIELD(in, duration);
    PATROL_FIELD(in, fade);
    PATROL_FIELD(in, blinkPeriod);
    PATROL_FIELD(in, blinkColor);
  }

 protected:
  void onEnable() override { shownFor_ = 0; }
  void update() override { shownFor_ += runtime().deltaTime(); }

 private:
  double shownFor_ = 0;
};

// True when `driverCamera` is bound and its Camera is the view.
bool drivingView(const ObjectSlot& driverCamera);

}  // namespace patrol
