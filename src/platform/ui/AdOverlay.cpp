#include "platform/ui/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/ScreenAds.h"

namespace patrol {

namespace {

void card(UiFrame& frame, const UiBox& box, const std::string& caption, float textSize = 20) {
  float s = frame.scale;
  frame.draws.push_back({UiDraw::Kind::Fill, box, {0.15f, 0.15f, 0.18f, 0.92f}, {}, 0, {}, {}, {}});
  UiBox inner{box.x + 2 * s, box.y + 2 * s, box.w - 4 * s, box.h - 4 * s};
  frame.draws.push_back(
      {UiDraw::Kind::Fill, inner, {0.98f, 0.86f, 0.35f, 0.95f}, {}, 0, {}, {}, {}});
  frame.draws.push_back({UiDraw::Kind::Text,
                         inner,
                         {0.15f, 0.12f, 0.05f, 1},
                         caption,
                         std::min(textSize * s, inner.h * 0.45f),
                         HAlign::Center,
                         VAlign::Middle,
                         {}});
}

}  // namespace

UiBox AdOverlay::placement(AdPlacement which, const UiFrame& frame) {
  float s = frame.scale;
  float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
  switch (which) {
    case AdPlacement::TopBanner:
      return {(w - 728 * s) / 2, 0, 728 * s, 60 * s};
    case AdPlacement::TopLeftBanner:
      return {0, 0, 320 * s, 50 * s};
    case AdPlacement::BottomLeftRectangle:
      return {0, h - 250 * s, 300 * s, 250 * s};
    case AdPlacement::Interstitial:
      return {0, 0, w, h};
  }
  return {};
}

void AdOverlay::append(UiFrame& frame) const {
  if (ads_.topBanner()) card(frame, placement(AdPlacement::TopBanner, frame), "Ad - top banner");
  if (ads_.topLeftBanner())
    card(frame, placement(AdPlacement::TopLeftBanner, frame), "Ad - top-left banner");
  if (ads_.bottomLeftRectangle())
    card(frame, placement(AdPlacement::BottomLeftRectangle, frame), "Ad - rectangle");
  if (ads_.interstitialShowing()) {
    float s = frame.scale;
    UiBox all = placement(AdPlacement::Interstitial, frame);
    frame.draws.push_back({UiDraw::Kind::Fill, all, {0, 0, 0, 0.85f}, {}, 0, {}, {}, {}});
    UiBox middle{all.w * 0.2f, all.h * 0.2f, all.w * 0.6f, all.h * 0.6f};
    card(frame, middle, "Advertisement", 44);
    int left = static_cast<int>(std::ceil(ads_.interstitialSecondsLeft()));
    UiBox foot{middle.x, middle.y + middle.h - 60 * s, middle.w, 50 * s};
    frame.draws.push_back({UiDraw::Kind::Text,
                           foot,
                           {0.15f, 0.12f, 0.05f, 1},
                           "Closes in " + std::to_string(left) + " s - click to close",
                           18 * s,
                           HAlign::Center,
                           VAlign::Middle,
                           {}});
  }
}

bool AdOverlay::click(float, float) {
  if (!ads_.interstitialShowing()) return false;
  ads_.closeInterstitial();
  return true;
}

bool AdOverlay::blocksInput() const {
  return ads_.interstitialShowing();
}

}  // namespace patrol
