/*
 * Draws test adverts over the game's interface and keeps touches on them from reaching what lies
 * beneath. ScreenAds decides what is showing; append() turns that into draws at the end of the
 * frame's list and remembers the frame's size. The touch methods measure against that remembered
 * size through the same placement() the drawing uses, so what is seen and what is hit agree,
 * provided append() has run for the current screen. down() and up() are tied together by touch id:
 * down() records which touches the adverts took and which began on the close control, and up()
 * settles both.
 */
#include "platform/ui/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/ScreenAds.h"

namespace patrol {

namespace {

// The edge colour doubles as the fill of the badge in a banner, and the card's fill as the text on
// it, so the badge is the card's colours reversed.
const Color kCardEdge{0.15f, 0.15f, 0.18f, 0.95f};
const Color kCardFill{0.98f, 0.86f, 0.35f, 0.97f};
const Color kInk{0.15f, 0.12f, 0.05f, 1};

// Draws are laid over one another in the order they are pushed: the callers put an edge first,
// then a smaller fill on it, then the words. The values are given by position, so they must follow
// the order of UiDraw's members.
void fill(UiFrame& frame, const UiBox& box, Color c) {
  frame.draws.push_back({UiDraw::Kind::Fill, box, c, {}, 0, {}, {}, {}, {}});
}

// `size` is in the frame's own units, already multiplied by its scale by the caller, as the box
// is.
void text(UiFrame& frame, const UiBox& box, Color c, const std::string& words, float size,
          HAlign h = HAlign::Center, VAlign v = VAlign::Middle) {
  frame.draws.push_back({UiDraw::Kind::Text, box, c, words, size, h, v, {}, {}});
}

// A banner: a yellow card with a dark edge, "TEST AD" on its left and what it stands for.
void banner(UiFrame& frame, const UiBox& box, const std::string& caption) {
  // The box comes in already scaled; s is only for the margins and the text inside it.
  float s = frame.scale;
  fill(frame, box, kCardEdge);
  // Two units less on each side, which leaves the dark card beneath showing as a border.
  UiBox inner{box.x + 2 * s, box.y + 2 * s, box.w - 4 * s, box.h - 4 * s};
  fill(frame, inner, kCardFill);
  // The text follows the height of a low banner: 60 units high gives 56 inside and 21.3, capped at
  // 18; 50 high gives 46 inside and 17.5.
  float size = std::min(18 * s, inner.h * 0.38f);
  UiBox badge{inner.x + 6 * s, inner.y + 6 * s, 84 * s, inner.h - 12 * s};
  fill(frame, badge, kCardEdge);
  text(frame, badge, kCardFill, "TEST AD", size);
  // What is left after the badge, with 8 units before the caption and 6 after it. In a banner 320
  // wide at x = 0 the badge ends at 92, so the caption runs from 100 to 312, and the inner card
  // ends at 318.
  UiBox rest{badge.x + badge.w + 8 * s, inner.y, inner.x + inner.w - badge.x - badge.w - 14 * s,
             inner.h};
  text(frame, rest, kInk, caption, size);
}

}  // namespace

// The one source of every advert's box, for drawing and for touches alike, so a change here moves
// both together. The origin is the top left corner and y grows downwards. It does not ask whether
// the advert is showing; the callers do that.
UiBox AdOverlay::placement(AdPlacement which, const UiFrame& frame) {
  float s = frame.scale;
  float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
  switch (which) {
    case AdPlacement::TopBanner: {
      // A screen narrower than 728 units gives a banner as wide as itself, and (w - bw) / 2 is
      // then 0.
      float bw = std::min(728 * s, w);  // no wider than a phone held upright
      return {(w - bw) / 2, 0, bw, 60 * s};
    }
    case AdPlacement::TopLeftBanner:
      return {0, 0, 320 * s, 50 * s};
    case AdPlacement::BottomLeftRectangle: {
      // Within the left 30% of the screen, clear of the pedals on any phone.
      float rs = std::min(s, w * 0.3f / 300);
      // One factor for both sides keeps the 300 to 250 shape. On a screen 800 wide at scale 1, rs
      // is 240 / 300 = 0.8, and the box is 240 by 200 in the bottom left corner.
      return {0, h - 250 * rs, 300 * rs, 250 * rs};
    }
    case AdPlacement::Interstitial:
      return {0, 0, w, h};
    case AdPlacement::InterstitialClose:
      // 88 is the control's 72 and a margin of 16, the same as the margin above it.
      return {w - 88 * s, 16 * s, 72 * s, 72 * s};
  }
  // Reached only by a value that has no case above.
  return {};
}

// Call it after the rest of the interface has added its draws, since the adverts must lie on top.
// It only adds to frame.draws and changes nothing in ads_.
void AdOverlay::append(UiFrame& frame) {
  // Touches arrive without a frame, so the size is kept for onClose() and onBanner(). Only these
  // three members are copied, which are all that placement() reads.
  size_.width = frame.width;
  size_.height = frame.height;
  size_.scale = frame.scale;
  if (ads_.topBanner())
    banner(frame, placement(AdPlacement::TopBanner, frame), "Top banner, 728 x 60");
  if (ads_.topLeftBanner())
    banner(frame, placement(AdPlacement::TopLeftBanner, frame), "Top-left banner");
  if (ads_.bottomLeftRectangle()) {
    // The rectangle is drawn as two parts, a banner as its heading and a body below, which
    // together fill the box that onBanner() tests.
    UiBox r = placement(AdPlacement::BottomLeftRectangle, frame);
    banner(frame, {r.x, r.y, r.w, 60 * frame.scale}, "Rectangle, 300 x 250");
    float s = frame.scale;
    UiBox body{r.x, r.y + 60 * s, r.w, r.h - 60 * s};
    fill(frame, body, kCardEdge);
    // No margin at the top: the heading's own lower edge already draws the dark line between the
    // two parts.
    UiBox inner{body.x + 2 * s, body.y, body.w - 4 * s, body.h - 2 * s};
    fill(frame, inner, kCardFill);
    text(frame, inner, kInk, "Test advertisement", 22 * s);
  }
  // Everything below belongs to the interstitial alone.
  if (!ads_.interstitialShowing()) return;

  float s = frame.scale;
  UiBox all = placement(AdPlacement::Interstitial, frame);
  // The backdrop is opaque and pushed after the banners, so it hides them and the whole interface
  // under it.
  fill(frame, all, {0.06f, 0.07f, 0.1f, 1});
  // The card leaves room round it on any shape of screen, the close control included.
  float cw = std::min(all.w - 48 * s, 900 * s), ch = std::min(all.h - 200 * s, 520 * s);
  // Centred, with at least 24 units free at each side and 100 above and below. The close control
  // ends 16 + 72 = 88 units down, so the card's top stays below it.
  UiBox card{(all.w - cw) / 2, (all.h - ch) / 2, cw, ch};
  fill(frame, card, kCardEdge);
  UiBox inner{card.x + 4 * s, card.y + 4 * s, card.w - 8 * s, card.h - 8 * s};
  fill(frame, inner, kCardFill);
  // The title has the upper 55% of the card and the sentence the other 45%. A full card is 892
  // units wide inside, where the cap of 96 holds; one 344 wide inside gives 344 * 0.16, about 55.
  text(frame, {inner.x, inner.y, inner.w, inner.h * 0.55f}, kInk, "TEST AD",
       std::min(96 * s, inner.w * 0.16f));
  text(frame, {inner.x + 24 * s, inner.y + inner.h * 0.55f, inner.w - 48 * s, inner.h * 0.45f},
       kInk, "Full-screen test advertisement. No real advert is shown in this build.", 26 * s);
  UiBox badge{16 * s, 16 * s, 150 * s, 44 * s};
  fill(frame, badge, kCardFill);
  text(frame, badge, kInk, "TEST AD", 24 * s);

  UiBox close = placement(AdPlacement::InterstitialClose, frame);
  // Both branches fill the same box, so the countdown turns into the control on the spot. down()
  // asks the same question before it accepts a press there.
  if (ads_.closeControlShowing()) {
    fill(frame, close, {0.95f, 0.95f, 0.95f, 1});
    text(frame, close, {0.1f, 0.1f, 0.1f, 1}, "X", 40 * s);
  } else {
    // A countdown where the control will be: the player sees it is coming.
    // Whole seconds still to wait; real time adds up in frame steps, so allow for rounding.
    int left =
        static_cast<int>(std::ceil(ScreenAds::kCloseDelay - ads_.interstitialSeconds() - 1e-6));
    fill(frame, close, {0.3f, 0.3f, 0.33f, 0.9f});
    // With 2.3 seconds to go it shows 3, and with 2.0000001 it shows 2, as the small allowance is
    // taken off before rounding up. It never falls below 1, so no 0 appears while the control is
    // still withheld.
    text(frame, close, {0.85f, 0.85f, 0.85f, 1}, std::to_string(std::max(left, 1)), 32 * s);
  }
}

// Tests the place only. Whether the control is showing is for the caller to check, as down() does.
bool AdOverlay::onClose(float x, float y) const {
  return placement(AdPlacement::InterstitialClose, size_).contains(x, y);
}

// Each box counts only while its own advert is showing, so the space of a hidden banner belongs to
// the game.
bool AdOverlay::onBanner(float x, float y) const {
  return (ads_.topBanner() && placement(AdPlacement::TopBanner, size_).contains(x, y)) ||
         (ads_.topLeftBanner() && placement(AdPlacement::TopLeftBanner, size_).contains(x, y)) ||
         (ads_.bottomLeftRectangle() &&
          placement(AdPlacement::BottomLeftRectangle, size_).contains(x, y));
}

// Returns true when the adverts take the touch, and the caller must then keep it from the game.
// The interstitial is looked at first, because it covers the banners.
bool AdOverlay::down(std::int64_t id, float x, float y) {
  // Forgets an earlier press under the same id, in case its release never came; otherwise that
  // press could still close the interstitial.
  downOnClose_.erase(id);
  if (!ads_.interstitialShowing()) {
    // A banner is the advert's own: a tap on it is not a tap on what lies beneath.
    if (onBanner(x, y)) {
      taken_.insert(id);
      return true;
    }
    // The same for a touch now given to the game: a leftover mark would make up() claim its
    // release.
    taken_.erase(id);
    return false;
  }
  // The interstitial takes touches anywhere on the screen, not just on its card.
  taken_.insert(id);
  // A press made during the countdown is taken but not noted here, so letting go once the control
  // has appeared does not close the advert. It takes a new press.
  if (ads_.closeControlShowing() && onClose(x, y)) downOnClose_.insert(id);
  return true;
}

// The answer depends on who took the press, not on where the finger is now or what is showing, so
// the game and the adverts each get both ends of their own touches. An id that was never taken
// gives false.
bool AdOverlay::up(std::int64_t id, float x, float y) {
  bool wasTaken = taken_.erase(id) > 0;
  bool wasOnClose = downOnClose_.erase(id) > 0;
  // The press and the release must both be on the control, so sliding off it before letting go
  // cancels the closing.
  if (wasOnClose && onClose(x, y)) ads_.closeInterstitial();
  return wasTaken;
}

// Returns true if an interstitial was showing and so used up the key; otherwise the caller is free
// to act on it.
bool AdOverlay::back() {
  if (!ads_.interstitialShowing()) return false;
  ads_.closeInterstitial();
  return true;
}

// Only the interstitial stops all input. Banners leave the game running and take single touches
// through down().
bool AdOverlay::blocksInput() const {
  return ads_.interstitialShowing();
}

}  // namespace patrol
