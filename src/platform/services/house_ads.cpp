/*
 * Simulates an ad network with timers and a card on screen. A load fills the one slot of its
 * format, Update counts it down to ready, and a show spends the ready ad and opens a card that
 * later updates advance until it closes. Interstitials and rewarded ads load independently but
 * share a single place on screen. Results leave through Post as mediation events, not as return
 * values, so a refused show is reported by a display-failed event.
 */
#include "platform/services/house_ads.h"

#include "platform/core/engine.h"
#include "platform/services/house_ad_card.h"

namespace ink {

namespace {
// The mediation error codes of an ad that is not there and of a show that cannot happen.
constexpr int kHouseAdsNoFill = 204;
constexpr int kHouseAdsCannotShow = -23;
constexpr const char* kHouseAdsNetwork = "Inkguard";
}  // namespace

AdInfo HouseAds::Info(const std::string& adUnitId, Format format) {
  return {adUnitId, kHouseAdsNetwork, format == Format::kInterstitial ? "INTER" : "REWARDED", 0};
}

void HouseAds::InitializeSdk() {
  Post([](AdMediationEvents& e) { e.sdkInitialized.Raise(); });
}

void HouseAds::LoadInterstitial(const std::string& adUnitId) {
  Load(Format::kInterstitial, adUnitId);
}

void HouseAds::LoadRewardedAd(const std::string& adUnitId) {
  Load(Format::kRewarded, adUnitId);
}

bool HouseAds::IsInterstitialReady(const std::string& adUnitId) {
  // Each format has one slot, so the unit must match too: an ad loaded for another unit does not
  // count as ready.
  return interstitial_.ready && interstitial_.adUnitId == adUnitId;
}

bool HouseAds::IsRewardedAdReady(const std::string& adUnitId) {
  return rewarded_.ready && rewarded_.adUnitId == adUnitId;
}

void HouseAds::ShowInterstitial(const std::string& adUnitId) {
  Show(Format::kInterstitial, adUnitId);
}

void HouseAds::ShowRewardedAd(const std::string& adUnitId) {
  Show(Format::kRewarded, adUnitId);
}

void HouseAds::CreateBanner(const std::string& adUnitId, BannerPosition) {
  Post([adUnitId](AdMediationEvents& e) {
    e.bannerLoadFailed.Raise({adUnitId, kHouseAdsNoFill, "no banner on the desktop"});
  });
}

HouseAdCard* HouseAds::card() const {
  return showing_ ? showing_->card.get() : nullptr;
}

void HouseAds::Load(Format format, const std::string& adUnitId) {
  Slot& slot = SlotOf(format);
  // A ready or loading ad of the same unit is already what the caller asks for.
  if (slot.adUnitId == adUnitId && (slot.ready || slot.loading))
    return;
  // Asking for a different unit replaces whatever the slot held. If A is still loading when B is
  // asked for, the countdown starts again for B and no loaded event is posted for A.
  slot = {adUnitId, true, false, kLoadSeconds};
}

void HouseAds::AdvanceLoad(Format format, float realSeconds) {
  Slot& slot = SlotOf(format);
  if (!slot.loading)
    return;
  // With frames of 0.2 s, the 0.5 s wait goes to 0.3, then 0.1, then below zero, so the ad is
  // ready on the third update.
  slot.loadLeft -= realSeconds;
  if (slot.loadLeft > 0)
    return;
  slot.loading = false;
  slot.ready = true;
  // The info is copied into the posted call, because the slot may hold another unit by the time
  // the event is raised.
  AdInfo info = Info(slot.adUnitId, format);
  Post([info, format](AdMediationEvents& e) {
    (format == Format::kInterstitial ? e.interstitialLoaded : e.rewardedLoaded).Raise(info);
  });
}

void HouseAds::PostDisplayFailed(Format format, AdInfo info, const std::string& why) {
  AdError error{info.adUnitId, kHouseAdsCannotShow, why};
  Post([info, error, format](AdMediationEvents& e) {
    (format == Format::kInterstitial ? e.interstitialDisplayFailed : e.rewardedDisplayFailed)
        .Raise(info, error);
  });
}

void HouseAds::Show(Format format, const std::string& adUnitId) {
  AdInfo info = Info(adUnitId, format);
  Slot& slot = SlotOf(format);
  // The checks run before anything changes, so a refused show leaves the slot and the card on
  // screen as they were.
  if (!slot.ready || slot.adUnitId != adUnitId) {
    PostDisplayFailed(format, info, "no ad is ready");
    return;
  }
  if (showing_) {
    PostDisplayFailed(format, info, "another ad is on screen");
    return;
  }
  HouseAdCard* view = HouseAdCard::Open(kCardTemplate);
  if (!view) {
    PostDisplayFailed(format, info, "the card cannot be shown");
    return;
  }
  // The ad is spent only once its card is open. If the card cannot be made, the ad stays ready and
  // can be shown again.
  slot.ready = false;
  showing_ = Showing{format, info, view};
  // Fills in the card at once, so that it does not show the template's own texts until the next
  // update.
  Refresh(*showing_);
  Post([info, format](AdMediationEvents& e) {
    (format == Format::kInterstitial ? e.interstitialDisplayed : e.rewardedDisplayed).Raise(info);
  });
}

void HouseAds::Refresh(Showing& s) const {
  if (s.format == Format::kInterstitial) {
    // At 0.5 s elapsed, 1.5 s are left and the card shows 2. From 2 s on, the status term is
    // empty, which blanks the line, and the button appears.
    bool closable = s.elapsed >= kInterstitialCloseSeconds;
    s.card->Show(kInterstitialCloseSeconds - s.elapsed, closable ? "" : "house ad close in",
                 closable, "house ad continue");
  } else if (s.rewarded) {
    s.card->Show(0, "house ad reward earned", true, "house ad continue");
  } else {
    // A rewarded card can be closed during its countdown, so the button reads "close" until the
    // reward is earned and "continue" after it.
    s.card->Show(kRewardSeconds - s.elapsed, "house ad reward in", true, "house ad close");
  }
}

void HouseAds::AdvanceShowing(float realSeconds) {
  if (!showing_)
    return;
  Showing& s = *showing_;
  s.elapsed += realSeconds;
  // The rewarded flag makes the grant happen once per showing. Closing at 3 s ends the showing
  // without a reward, since 3 is below 5.
  if (s.format == Format::kRewarded && !s.rewarded && s.elapsed >= kRewardSeconds) {
    s.rewarded = true;
    Post([info = s.info](AdMediationEvents& e) {
      e.rewardedRewardReceived.Raise(info, AdReward{"continue", 1});
    });
  }
  // The reward step above comes first, so a close request found in the update that reaches 5 s
  // still earns the reward, and its event is posted before the hidden one.
  bool closable = s.format == Format::kRewarded || s.elapsed >= kInterstitialCloseSeconds;
  // A card removed by anyone else counts as closed, so that the game never stays frozen.
  bool closed = !s.card || (closable && s.card->closeRequested());
  if (!closed) {
    Refresh(s);
    return;
  }
  // The card may already be gone, in which case only the event and the reset remain to be done.
  if (s.card)
    Destroy(s.card->gameObject());
  Post([info = s.info, format = s.format](AdMediationEvents& e) {
    (format == Format::kInterstitial ? e.interstitialHidden : e.rewardedHidden).Raise(info);
  });
  // The reset comes last because s refers into showing_ and dangles after it. The posted call has
  // its own copies of the info and the format.
  showing_.reset();
}

void HouseAds::Update(float realSeconds) {
  AdvanceLoad(Format::kInterstitial, realSeconds);
  AdvanceLoad(Format::kRewarded, realSeconds);
  AdvanceShowing(realSeconds);
}

}  // namespace ink
