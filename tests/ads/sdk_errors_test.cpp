#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "platform/engine/operations.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

/// An ad whose Show throws, as an SDK adapter with a broken bridge might.
class ThrowingAd final : public FullScreenAd {
 public:
  ThrowingAd(AdFormat format, std::string id) : format_(format), id_(std::move(id)) {}
  AdFormat format() const override { return format_; }
  const std::string& unitId() const override { return id_; }
  // Reporting true makes the manager go on to Show. With false it could treat the ad as not ready,
  // and the throw would not be reached.
  bool CanShowAd() const override { return true; }
  // The reward callback is dropped unused, so a result seen by the requester must come from the
  // manager's error path.
  void Show(std::function<void()> /*onReward*/) override {
    throw std::runtime_error("bridge lost");
  }
  void Destroy() override {}

 private:
  AdFormat format_;
  std::string id_;
};

/// Fills every load at once with a throwing ad.
class ThrowingSdk final : public AdsSdk {
 public:
  void SetRaiseAdEventsOnMainThread(bool) override {}
  void SetRequestConfiguration(const RequestConfiguration&) override {}
  void SetAdapterCcpaConsent(bool) override {}
  void SetAdapterGdprConsent(bool, std::string_view) override {}
  void Initialize(std::function<void(const InitializationStatus&)> done) override {
    done(InitializationStatus{});
  }
  void LoadAd(AdFormat format, std::string_view unitId, const AdRequest&,
              AdLoadCallback done) override {
    ++loads;
    // The callback runs before LoadAd returns, so a caller must cope with an answer arriving in
    // the middle of its own call.
    done(std::make_shared<ThrowingAd>(format, std::string(unitId)), std::nullopt);
  }
  std::shared_ptr<BannerView> CreateBannerView(std::string_view, AdSize, AdPosition) override {
    return nullptr;
  }
  int loads = 0;
};

class FlagManager final : public Component {
  BV_COMPONENT(FlagManager)

 public:
  Task FlagRewardedOrNotCo(bool result) {
    results.push_back(result);
    co_return;
  }
  std::vector<bool> results;
};

class SdkErrorsTest : public AdsFixture {
 protected:
  // Member initialisers run before this body, so sdk already exists when it is handed to the
  // engine.
  SdkErrorsTest() {
    engine.SetService<AdsSdk>(sdk);
    engine.operations().RegisterSequence("FlagManager", "FlagRewardedOrNotCo",
                                         &FlagManager::FlagRewardedOrNotCo);
  }
  std::shared_ptr<ThrowingSdk> sdk = std::make_shared<ThrowingSdk>();
};

TEST_F(SdkErrorsTest, AnErrorWhileShowingARewardedAdIsReportedAndGivesFalseOnce) {
  FlagManager* flags = nullptr;
  AdsManager& ads = StartManager(
      [&flags](Scene& scene) { flags = &scene.CreateRoot("Shop").AddComponent<FlagManager>(); });
  ads.InitializeAdSdk(true);
  ads.RewardedAdFor = "CountryFlag";
  ads.ShowRewardedVideoAd(true);
  // No frame has run: unlike a failure reported by an event, a thrown error gives its result
  // within the show call.
  EXPECT_THAT(flags->results, ElementsAre(false));
  EXPECT_THAT(telemetry->exceptions, ElementsAre("bridge lost"));
  // A show that works also leaves "InRewardedSpecialShow". The throw comes before that step, so
  // the trail ends at the key written ahead of Show.
  EXPECT_THAT(telemetry->Values("AdCrash"), ElementsAre("InRewardedSpecial"));
}

TEST_F(SdkErrorsTest, AnErrorWhileShowingAnInterstitialLetsTheFlowGoOn) {
  AdsManager& ads = StartManager();
  ads.InitializeAdSdk(true);
  // Start-up loads several units, so the count is taken here and compared by difference.
  const int loadsBefore = sdk->loads;
  ads.ShowInterstitial(true);
  // The flow isn't released inside the failing call. It opens within the next 1.1 s, and the panel
  // is gone by then.
  EXPECT_FALSE(ads.MoveOnAfterAd());
  RealSeconds(1.1);
  EXPECT_TRUE(ads.MoveOnAfterAd());
  EXPECT_FALSE(Panel()->activeSelf());
  EXPECT_EQ(sdk->loads, loadsBefore + 1) << "the unit is loaded again";
}

}  // namespace
}  // namespace bv::test
