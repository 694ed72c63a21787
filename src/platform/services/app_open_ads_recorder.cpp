/*
 * Stands in for an ad SDK by writing each call down as a text line and holding its completion
 * until a Fire method releases it. Loads wait in a queue and complete oldest first, while the ad
 * shown last is kept as the target of ad events. The Fire methods go through Post, so handlers run
 * at delivery and not inside the Fire call.
 */
#include "platform/services/app_open_ads_recorder.h"

#include <algorithm>
#include <stdexcept>

namespace ink {

namespace {

class RecordedAppOpenAd final : public AppOpenAd,
                                public std::enable_shared_from_this<RecordedAppOpenAd> {
 public:
  RecordedAppOpenAd(std::weak_ptr<AppOpenAdsRecorder> recorder, std::string adUnitId)
      : recorder_(std::move(recorder)), adUnitId_(std::move(adUnitId)) {}
  const std::string& adUnitId() const override { return adUnitId_; }
  void Show() override {
    // The ad holds its recorder weakly, so an ad that outlives the recorder does nothing here.
    // shared_from_this needs the ad to be owned by a shared_ptr, as FireLoaded makes it.
    if (auto recorder = recorder_.lock())
      recorder->RecordShow(shared_from_this());
  }

 private:
  std::weak_ptr<AppOpenAdsRecorder> recorder_;
  std::string adUnitId_;
};

}  // namespace

std::shared_ptr<AppOpenAdsRecorder> AppOpenAdsRecorder::Install() {
  auto recorder = std::make_shared<AppOpenAdsRecorder>();
  AppOpenAds::Install(recorder);
  return recorder;
}

int AppOpenAdsRecorder::CallCount(const std::string& operation) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
    // The added space keeps whole words apart: "Load tier-1" counts "Load tier-1 portrait" but not
    // "Load tier-10 portrait", and "Load" counts both.
    return c == operation || c.starts_with(operation + " ");
  }));
}

void AppOpenAdsRecorder::Initialize(std::function<void()> done) {
  Record("Initialize");
  initialized_ = std::move(done);
}

void AppOpenAdsRecorder::Load(const std::string& adUnitId, AdOrientation orientation,
                              const AppOpenAdRequest&, LoadDone done) {
  Record("Load " + adUnitId +
         (orientation == AdOrientation::kPortrait ? " portrait" : " landscape"));
  pending_.push_back({adUnitId, std::move(done)});
}

void AppOpenAdsRecorder::RecordShow(std::shared_ptr<AppOpenAd> ad) {
  Record("Show " + ad->adUnitId());
  shown_ = std::move(ad);
}

AppOpenAdsRecorder::Pending AppOpenAdsRecorder::TakeOldest() {
  if (pending_.empty())
    throw std::logic_error("app-open recorder: no load is pending");
  // The entry is moved out before pop_front destroys it, so its callback survives. The empty check
  // comes first because front on an empty deque is undefined.
  Pending p = std::move(pending_.front());
  pending_.pop_front();
  return p;
}

std::shared_ptr<AppOpenAd> AppOpenAdsRecorder::Shown() const {
  if (!shown_)
    throw std::logic_error("app-open recorder: no ad has been shown");
  return shown_;
}

void AppOpenAdsRecorder::FireInitialized() {
  // Posts a copy and keeps the original, so firing again calls the same callback again. Before
  // Initialize, or with an empty callback, nothing is posted.
  if (initialized_)
    Post(initialized_);
}

void AppOpenAdsRecorder::FireLoaded() {
  Pending p = TakeOldest();
  // weak_from_this gives a usable pointer only while a shared_ptr owns the recorder, which Install
  // provides.
  auto ad = std::make_shared<RecordedAppOpenAd>(weak_from_this(), p.adUnitId);
  Post([done = std::move(p.done), ad] { done(ad, {}); });
}

void AppOpenAdsRecorder::FireLoadFailed(const std::string& message) {
  Pending p = TakeOldest();
  Post([done = std::move(p.done), message] { done(nullptr, {message}); });
}

void AppOpenAdsRecorder::FirePresented() {
  // Shown runs while the capture is built, so a missing ad throws here in the caller and not
  // during delivery. The captured ad also stays the target if another one is shown before
  // delivery.
  Post([ad = Shown()] { ad->RaisePresented(); });
}

void AppOpenAdsRecorder::FireImpression() {
  Post([ad = Shown()] { ad->RaiseImpressionRecorded(); });
}

void AppOpenAdsRecorder::FirePaid(const std::string& currencyCode, int64_t value) {
  Post([ad = shown_, value = AdValue{currencyCode, value}] { ad->RaisePaid(value); });
}

void AppOpenAdsRecorder::FireDismissed() {
  Post([ad = Shown()] { ad->RaiseDismissed(); });
}

void AppOpenAdsRecorder::FireFailedToPresent(const std::string& message) {
  Post([ad = shown_, message] { ad->RaiseFailedToPresent({message}); });
}

}  // namespace ink
