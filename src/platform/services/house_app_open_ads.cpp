/*
 * Runs app-open ads on timers and a card on screen. Loads wait in a list, each with its own
 * countdown, and end in a posted completion that carries an ad or the no-fill error. Showing an ad
 * calls back into the service, which allows one card at a time, and Update advances both the loads
 * and that card. The service must be owned by a shared_ptr, since its ads reach it through a weak
 * pointer.
 */
#include "platform/services/house_app_open_ads.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/services/house_ad_card.h"

namespace ink {

namespace {

// A house ad can be shown once, like a network's.
class HouseAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<HouseAppOpenAd> {
 public:
  HouseAppOpenAd(std::weak_ptr<HouseAppOpenAds> service, std::string adUnitId)
      : service_(std::move(service)), adUnitId_(std::move(adUnitId)) {}
  const std::string& adUnitId() const override { return adUnitId_; }
  void Show() override {
    // An ad that outlives its service does nothing. Otherwise std::exchange marks the ad and
    // passes on the earlier value: false on the first call, true after that.
    if (auto service = service_.lock())
      service->Show(shared_from_this(), std::exchange(shown_, true));
  }

 private:
  std::weak_ptr<HouseAppOpenAds> service_;
  std::string adUnitId_;
  bool shown_ = false;
};

}  // namespace

void HouseAppOpenAds::Initialize(std::function<void()> done) {
  Post(std::move(done));
}

void HouseAppOpenAds::Load(const std::string& adUnitId, AdOrientation, const AppOpenAdRequest&,
                           LoadDone done) {
  pending_.push_back({adUnitId, kLoadSeconds, std::move(done)});
}

void HouseAppOpenAds::AdvanceLoads(float realSeconds) {
  // Finished loads move here in the order they were asked for, so pending_ is already settled when
  // their completions are posted.
  std::vector<Pending> due;
  std::erase_if(pending_, [&](Pending& p) {
    p.left -= realSeconds;
    if (p.left > 0)
      return false;
    due.push_back(std::move(p));
    return true;
  });
  for (Pending& p : due) {
    // The fill setting is read when a load comes due, not when it is asked for, so a change also
    // decides loads already waiting.
    if (!fill_) {
      Post([done = std::move(p.done)] { done(nullptr, {kNoFill}); });
      continue;
    }
    auto ad = std::make_shared<HouseAppOpenAd>(weak_from_this(), p.adUnitId);
    Post([done = std::move(p.done), ad] { done(ad, {}); });
  }
}

void HouseAppOpenAds::PostFailedToPresent(const std::shared_ptr<AppOpenAd>& ad,
                                          const std::string& why) {
  Post([ad, why] { ad->RaiseFailedToPresent({why}); });
}

void HouseAppOpenAds::Show(std::shared_ptr<AppOpenAd> ad, bool alreadyShown) {
  // This check comes before alreadyShown, so a second Show of the visible ad reports that it is on
  // screen, not that it has been shown.
  if (showing_) {
    PostFailedToPresent(ad, showing_->ad == ad ? "the ad is on screen" : "another ad is on screen");
    return;
  }
  if (alreadyShown) {
    PostFailedToPresent(ad, "the ad has been shown");
    return;
  }
  HouseAdCard* view = HouseAdCard::Open(kCardTemplate);
  if (!view) {
    PostFailedToPresent(ad, "the card cannot be shown");
    return;
  }
  showing_ = std::make_shared<Showing>(Showing{ad, view, 0});
  // A step of zero fills in the new card at once: 2 s left and the close button hidden. It cannot
  // close the card, as no time has passed.
  AdvanceShowing(0);
  Post([ad] {
    // Both events share one posted call, so the impression follows directly after presented.
    ad->RaisePresented();
    ad->RaiseImpressionRecorded();
  });
}

void HouseAppOpenAds::AdvanceShowing(float realSeconds) {
  if (!showing_)
    return;
  Showing& s = *showing_;
  s.elapsed += realSeconds;
  bool closable = s.elapsed >= kCloseSeconds;
  // A card removed by anyone else counts as closed, so that the game never stays frozen.
  bool closed = !s.card || (closable && s.card->closeRequested());
  if (!closed) {
    s.card->Show(kCloseSeconds - s.elapsed, closable ? "" : "house ad close in", closable,
                 "house ad continue");
    return;
  }
  if (s.card)
    Destroy(s.card->gameObject());
  // The posted call shares ownership of the ad, which keeps it alive until its dismissed handler
  // has run, even though the reset below drops the service's own reference.
  Post([ad = s.ad] { ad->RaiseDismissed(); });
  showing_.reset();
}

void HouseAppOpenAds::Update(float realSeconds) {
  // Loads advance first, so a completion that falls due in the same update as a dismissal is
  // posted ahead of it.
  AdvanceLoads(realSeconds);
  AdvanceShowing(realSeconds);
}

}  // namespace ink
