#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loopback_http_server.h"
#include "platform/system/install_system_services.h"
#include "platform/system/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "promo/cp_banner_ad.h"
#include "promo/cp_interstitial_ad.h"
#include "promo_fixture.h"
#include "test_images.h"

namespace bv::test {
namespace {

std::string Ad(const std::string& n) {
  return "<ad><identifier>com.example." + n + "</identifier><imagelink>IMG/img/" + n +
         ".png</imagelink><storelink>https://store.example/" + n + "</storelink></ad>";
}

/// A feed server whose entries name pictures on the same server ("/img/<name>.png"; names
/// starting with "missing" answer 404).
class PromotionTest : public PromoFixture {
 protected:
  void Serve(const std::string& sections) {
    feed_ = sections;
    Install(server_.Url("/feed.xml"));
    InstallSystemServices(engine, SystemConfig{"com.brimvale.trucksim"}, /*headless=*/true);
    engine.RegisterScene("Main", [](Scene&) {});
    ASSERT_TRUE(engine.LoadSceneNow("Main"));
    CPBannerAd::ForgetTakenEntries();
    CPBannerAd::SetRandomSeed(3);
    manager = &PlaceManager();
  }
  CPBannerAd& Tile(BannerAdType type) {
    GameObject& tile = engine.CreateObject("Tile");
    GameObject& button = tile.AddChild("AdBtn");
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    auto& ad = tile.AddComponent<CPBannerAd>();
    ad.bannerAdType = type;
    ad.MyAdBtn = button;
    return ad;
  }
  bool Shown(const CPBannerAd& tile) const {
    const GameObject* b = tile.AdBtnObj.get();
    return b != nullptr && b->activeInHierarchy() && tile.IsAdShowing;
  }
  std::string ShownEntry(const CPBannerAd& tile) const {
    return tile.AdStoreLink.substr(tile.AdStoreLink.rfind('/') + 1);
  }
  const std::vector<std::string>& Opened() {
    return engine.GetService<SystemServices>()->openedAddresses();
  }

  CPManager* manager = nullptr;

 private:
  LoopbackResponse Answer(const std::string& path) {
    if (path == "/feed.xml") {
      std::string feed = feed_;
      for (std::size_t at; (at = feed.find("IMG")) != std::string::npos;) {
        feed.replace(at, 3, server_.Url(""));
      }
      return Body(feed);
    }
    if (path.starts_with("/img/") && !path.starts_with("/img/missing")) {
      return Body(PngFile(16, 16));
    }
    LoopbackResponse r;
    r.status = 404;
    return r;
  }
  std::string feed_;
  LoopbackHttpServer server_{[this](const std::string& path) { return Answer(path); }};
};

TEST_F(PromotionTest, TilesOfAKindShowDistinctEntriesWhileThereAreAnyFree) {
  Serve("<p><bannericonads>" + Ad("a") + Ad("b") + "</bannericonads><bannerrectads>" + Ad("r") +
        "</bannerrectads></p>");
  CPBannerAd& first = Tile(BannerAdType::Icon);
  CPBannerAd& second = Tile(BannerAdType::Icon);
  CPBannerAd& third = Tile(BannerAdType::Icon);
  CPBannerAd& rect = Tile(BannerAdType::Rect);
  Seconds(0.05);
  EXPECT_FALSE(first.MyAdBtn->activeSelf()) << "hidden until its picture is there";
  Seconds(3.1);
  ASSERT_TRUE(Until([&] { return Shown(first) && Shown(second) && Shown(rect); }));
  Seconds(0.5);
  EXPECT_NE(ShownEntry(first), ShownEntry(second));
  EXPECT_FALSE(Shown(third)) << "no entry was free for it";
  EXPECT_EQ(ShownEntry(rect), "r") << "a rectangle tile takes from its own section";
  EXPECT_FALSE(first.AdBtnObj->GetComponent<Image>()->sprite.empty());

  // A click opens the entry's store page, hides the tile and frees its entry for the next.
  const std::string clicked = ShownEntry(first);
  ASSERT_TRUE(first.AdBtnObj->GetComponent<Button>()->Click());
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.example/" + clicked});
  EXPECT_FALSE(first.gameObject().activeSelf());
  CPBannerAd& later = Tile(BannerAdType::Icon);
  ASSERT_TRUE(Until([&] { return Shown(later); }));
  EXPECT_EQ(ShownEntry(later), clicked);
}

TEST_F(PromotionTest, AFailedPictureLeavesTheTileHiddenAndGivesItsEntryBack) {
  Serve("<p><bannericonads>" + Ad("missing") + "</bannericonads></p>");
  CPBannerAd& tile = Tile(BannerAdType::Icon);
  Seconds(3.1);
  ASSERT_TRUE(Until([&] {
    return !tile.IsSequenceRunning("CheckForBannerIconAdCo") &&
           !tile.IsSequenceRunning("DownloadBannerAdImageCo");
  }));
  EXPECT_FALSE(Shown(tile));
  EXPECT_TRUE(CPBannerAd::bannerIconAdsCurrentlyShowing.empty());
}

TEST_F(PromotionTest, TilesWithoutAButtonPictureOrWithAdsRemovedDoNothingOrGo) {
  Serve("<p><bannericonads>" + Ad("a") + "</bannericonads></p>");
  GameObject& bare = engine.CreateObject("Bare");
  GameObject& plain = bare.AddChild("NoImage");
  plain.AddComponent<Button>();
  bare.AddComponent<CPBannerAd>().MyAdBtn = plain;
  Seconds(0.1);
  EXPECT_TRUE(plain.activeSelf()) << "left as placed";

  AdsManager::Instance(engine).RemoveAdsFromGame();
  CPBannerAd& removed = Tile(BannerAdType::Icon);
  const std::uint64_t tileId = removed.gameObject().id();
  const std::uint64_t buttonId = removed.MyAdBtn->id();
  Seconds(0.1);
  EXPECT_EQ(engine.ObjectById(tileId), nullptr);
  EXPECT_EQ(engine.ObjectById(buttonId), nullptr);
}

class FullScreenTest : public PromotionTest {
 protected:
  void SetUp() override {
    Serve("<p><interstitialads>" + Ad("full") + "</interstitialads></p>");
    GameObject& root = engine.CreateObject("CPInterstitialAd");
    root.AddComponent<Image>();
    GameObject& holder = root.AddChild("AdHolder");
    GameObject& picture = holder.AddChild("AdImage");
    picture.AddComponent<Image>();
    picture.AddComponent<Button>();
    GameObject& close = holder.AddChild("AdCloseBtn");
    close.AddComponent<Button>();
    GameObject& mark = close.AddChild("CloseIcon");
    GameObject& countdown = close.AddChild("CountdownText");
    countdown.AddComponent<Text>();
    ad = &root.AddComponent<CPInterstitialAd>();
    ad->BgImage = root;
    ad->AdHolder = holder;
    ad->AdImage = picture;
    ad->AdBtn = picture;
    ad->AdCloseBtn = close;
    ad->CloseIcon = mark;
    ad->CountdownText = countdown;
  }
  void Prepared() {
    Seconds(3.1);
    ASSERT_TRUE(Until([&] { return ad->CanShowAd(); }));
  }
  bool Visible() const { return ad->AdHolder->activeSelf(); }
  std::string Countdown() const { return ad->CountdownText->GetComponent<Text>()->text; }
  Button& Close() { return *ad->AdCloseBtn->GetComponent<Button>(); }

  CPInterstitialAd* ad = nullptr;
};

TEST_F(FullScreenTest, CloseWaitsForTheCountdownThenHidesAndPreparesTheNext) {
  Seconds(0.05);
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(ad->BgImage->GetComponent<Image>()->enabled());
  Prepared();
  ad->ShowAd();
  EXPECT_FALSE(ad->CanShowAd()) << "the prepared promotion is used up";
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(ad->BgImage->GetComponent<Image>()->enabled());
  std::vector<std::string> read;
  for (int second = 0; second < 3; ++second) {
    read.push_back(Countdown());
    EXPECT_TRUE(ad->CountdownText->activeSelf());
    EXPECT_FALSE(ad->CloseIcon->activeSelf());
    Close().Click();
    EXPECT_TRUE(Visible()) << "closed after " << second << " s";
    Seconds(1.0);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"3", "2", "1"}));
  Seconds(0.05);
  EXPECT_TRUE(ad->CloseIcon->activeSelf());
  EXPECT_FALSE(ad->CountdownText->activeSelf());
  Close().Click();
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(Opened().empty());
  ASSERT_TRUE(Until([&] { return ad->CanShowAd(); })) << "the manager prepares the next one";
}

TEST_F(FullScreenTest, TappingThePromotionOpensItsStoreAtOnceEvenDuringTheCountdown) {
  Prepared();
  ad->ShowAd();
  Seconds(1.0);
  ASSERT_TRUE(ad->AdBtn->GetComponent<Button>()->Click());
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.example/full"});
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(ad->IsCountingDown());
  Seconds(3.0);
  EXPECT_FALSE(ad->CloseIcon->activeSelf()) << "a stopped countdown never finishes";
}

TEST_F(FullScreenTest, CountdownLengthAndSwitch) {
  struct Case {
    bool countdown;
    float seconds;
    std::vector<std::string> read;
  };
  const Case cases[] = {{true, 2.5F, {"2.5", "1.5", "0.5"}}, {false, 3.0F, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    ad->UseCountdownToCloseAd = c.countdown;
    ad->CountdownTime = c.seconds;
    Prepared();
    ad->ShowAd();
    EXPECT_EQ(ad->CloseIcon->activeSelf(), !c.countdown);
    std::vector<std::string> read;
    while (ad->IsCountingDown()) {
      read.push_back(Countdown());
      Seconds(1.0);
    }
    EXPECT_EQ(read, c.read);
    Close().Click();
    EXPECT_FALSE(Visible());
  }
}

TEST_F(FullScreenTest, WithAdsRemovedAtStartItStaysOff) {
  AdsManager::Instance(engine).RemoveAdsFromGame();
  Seconds(0.1);
  EXPECT_FALSE(ad->gameObject().activeSelf());
}

}  // namespace
}  // namespace bv::test
