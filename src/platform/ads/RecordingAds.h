// An advertising service that only remembers what was asked of it, and which banners are up.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Services.h"

namespace patrol {

class RecordingAds final : public AdService {
 public:
  void ShowTopLeftBanner() override { record("ShowTopLeftBanner"), topLeft = true; }
  void ShowAdaptiveTopBanner() override { record("ShowAdaptiveTopBanner"), top = true; }
  void ShowBottomLeftRectangle() override { record("ShowBottomLeftRectangle"), bottomLeft = true; }
  void HideTopBanner() override { record("HideTopBanner"), top = false; }
  void HideTopLeftBanner() override { record("HideTopLeftBanner"), topLeft = false; }
  void HideBottomLeftBanner() override { record("HideBottomLeftBanner"), bottomLeft = false; }
  void ShowInterstitial() override { record("ShowInterstitial"), ++interstitials; }

  std::vector<std::string> calls;
  bool top = false, topLeft = false, bottomLeft = false;
  int interstitials = 0;

 private:
  void record(const char* op) { calls.emplace_back(op); }
};

// Application services for tests: remembers the addresses opened and whether quit was asked.
class RecordingApp final : public AppServices {
 public:
  bool openUrl(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::string applicationId() const override { return id; }
  void quit() override { quitCalled = true; }

  std::string id = "com.patrolshift.game";
  std::vector<std::string> opened;
  bool quitCalled = false;
};

}  // namespace patrol
