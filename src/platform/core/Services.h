// The services the game reaches outside the scene: advertising and the application itself.
#pragma once

#include <string>
#include <string_view>

namespace patrol {

// The seven advertising operations. A banner stays up across scene loads until hidden; hiding
// a banner that is not shown does nothing.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void ShowTopLeftBanner() = 0;
  virtual void ShowAdaptiveTopBanner() = 0;
  virtual void ShowBottomLeftRectangle() = 0;
  virtual void HideTopBanner() = 0;
  virtual void HideTopLeftBanner() = 0;
  virtual void HideBottomLeftBanner() = 0;
  virtual void ShowInterstitial() = 0;
};

// The application around the game.
class AppServices {
 public:
  virtual ~AppServices() = default;
  // Hands a web address to the system's opener. Only http and https addresses are opened;
  // returns false (and does nothing) for anything else.
  virtual bool openUrl(const std::string& address) = 0;
  virtual std::string applicationId() const = 0;
  virtual void quit() = 0;
};

// True for an absolute http or https address with a host and no control characters or spaces.
bool isSafeWebAddress(std::string_view address);

}  // namespace patrol
