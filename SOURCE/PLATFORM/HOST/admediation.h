#pragma once
#include <string>
#include <string_view>

// Ad-mediation package stand-in: rewarded video, interstitial, offer wall. Its reports
// go to one listener; reports that change nothing for the game have no method here.
namespace host::AdMediation {

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void adLog(int level, const std::string& line) {}
  virtual void adInitialised() {}
  virtual void rewardedVideoAvailabilityChanged(bool available) {}
  virtual void rewardedVideoClosed() {}
  virtual void rewardedVideoFailedToShow() {}
  virtual void interstitialLoaded() {}
  virtual void interstitialClosed() {}
  virtual void interstitialFailedToShow() {}
  virtual bool offerwallCreditsReceived() { return false; }
  virtual void offerwallClosed() {}
  virtual void offerwallFailedToShow() {}
};

void SetListener(Listener* listener);
Listener* CurrentListener();
void ForgetListener(Listener* listener);
void Start(std::string_view appKey, std::string_view userId);
void ShowRewardedVideo();
void ShowInterstitial();

}  // namespace host::AdMediation
