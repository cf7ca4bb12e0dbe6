/*
 * Drives the promotion tiles and the full-screen promotion from feed to click, against a loopback
 * server that delivers both the feed and its pictures. Serve installs the services, loads the
 * "Main" scene and places the manager; a test then builds a tile or panel by hand and runs frames
 * until the picture has arrived. Seconds moves the virtual clock by a fixed number of frames,
 * while Until keeps running frames until a condition holds, which suits downloads of unknown
 * length. Tiles share static lists of the entries they show, so Serve clears these before each
 * use.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loopback_http_server.h"
#include "platform/engine/log.h"
#include "platform/render/texture_library.h"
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

// "IMG" stands in for the server's address, which this free function cannot know; Answer fills it
// in. The name also ends the store link, where ShownEntry reads it back.
std::string Ad(const std::string& n) {
  return "<ad><identifier>com.example." + n + "</identifier><imagelink>IMG/img/" + n +
         ".png</imagelink><storelink>https://store.example/" + n + "</storelink></ad>";
}

/// A feed server whose entries name pictures on the same server ("/img/<name>.png"; names
/// starting with "missing" answer 404).
class PromotionTest : public PromoFixture {
 protected:
  // The feed text is set before anything can request it, and the scene is loaded before the
  // manager and the tiles are placed.
  void Serve(const std::string& sections) {
    feed_ = sections;
    Install(server_.Url("/feed.xml"));
    InstallSystemServices(engine, SystemConfig{"com.brimvale.trucksim"}, /*headless=*/true);
    engine.RegisterScene("Main", [](Scene&) {});
    ASSERT_TRUE(engine.LoadSceneNow("Main"));
    // The taken entries are static and outlive a test's engine; an entry left over from an earlier
    // test would look taken here, and a tile could wait for it in vain.
    CPBannerAd::ForgetTakenEntries();
    CPBannerAd::SetRandomSeed(3);
    manager = &PlaceManager();
  }
  // The fields are filled in after AddComponent but before the caller runs a frame, so the tile
  // finds them set when frames start. The button needs its Image: a tile whose button lacks one
  // does nothing.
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
  // Asks for activeInHierarchy, so a button that is active itself under a hidden tile does not
  // count as shown.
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
      // Each pass replaces the first placeholder left and searches again from the start, so the
      // loop ends only because the server's address does not itself contain "IMG".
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
  // Declared after feed_, so it is built later and destroyed earlier: the text its handler reads
  // exists for as long as the server does.
  LoopbackHttpServer server_{[this](const std::string& path) { return Answer(path); }};
};

TEST_F(PromotionTest, TilesOfAKindShowDistinctEntriesWhileThereAreAnyFree) {
  // Two icon entries for three icon tiles, so one tile has to go without.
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
  // Gives the third tile another 30 frames in which it could wrongly show a duplicate.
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
  // The second tile still holds the other icon entry, so this one can only get the entry just
  // freed.
  CPBannerAd& later = Tile(BannerAdType::Icon);
  ASSERT_TRUE(Until([&] { return Shown(later); }));
  EXPECT_EQ(ShownEntry(later), clicked);
}

// Every tile registers its picture under its own name, so a menu visited again and again
// would pile them up unless each goes with its tile.
TEST_F(PromotionTest, ATilesPictureLeavesMemoryWithTheTile) {
  Serve("<p><bannericonads>" + Ad("a") + "</bannericonads></p>");
  CPBannerAd& tile = Tile(BannerAdType::Icon);
  Seconds(3.1);
  ASSERT_TRUE(Until([&] { return Shown(tile); }));
  // Copied by value, because the Image that holds the name is destroyed together with the tile.
  const std::string sprite = tile.AdBtnObj->GetComponent<Image>()->sprite;
  TextureLibrary& library = *engine.GetService<TextureLibrary>();
  ASSERT_NE(library.Find(sprite), nullptr);
  engine.DestroyImmediate(tile.gameObject());
  EXPECT_EQ(library.Find(sprite), nullptr);
}

TEST_F(PromotionTest, AFailedPictureLeavesTheTileHiddenAndGivesItsEntryBack) {
  Serve("<p><bannericonads>" + Ad("missing") + "</bannericonads></p>");
  CPBannerAd& tile = Tile(BannerAdType::Icon);
  Seconds(3.1);
  // Waits for both sequences to end instead of for Shown, which does not become true when the
  // picture answers 404.
  ASSERT_TRUE(Until([&] {
    return !tile.IsSequenceRunning("CheckForBannerIconAdCo") &&
           !tile.IsSequenceRunning("DownloadBannerAdImageCo");
  }));
  EXPECT_FALSE(Shown(tile));
  // An entry left in this static list would stay barred to other icon tiles.
  EXPECT_TRUE(CPBannerAd::bannerIconAdsCurrentlyShowing.empty());
}

TEST_F(PromotionTest, TilesWithoutAButtonPictureOrWithAdsRemovedDoNothingOrGo) {
  Serve("<p><bannericonads>" + Ad("a") + "</bannericonads></p>");
  GameObject& bare = engine.CreateObject("Bare");
  GameObject& plain = bare.AddChild("NoImage");
  plain.AddComponent<Button>();
  // The button has no Image, so the tile must leave it active and not hide it as it does while
  // waiting for a picture.
  bare.AddComponent<CPBannerAd>().MyAdBtn = plain;
  Seconds(0.1);
  EXPECT_TRUE(plain.activeSelf()) << "left as placed";

  AdsManager::Instance(engine).RemoveAdsFromGame();
  CPBannerAd& removed = Tile(BannerAdType::Icon);
  // The ids are noted first because the tile and its button are about to be destroyed; looking
  // them up by id afterwards avoids touching dangling references.
  const std::uint64_t tileId = removed.gameObject().id();
  const std::uint64_t buttonId = removed.MyAdBtn->id();
  Seconds(0.1);
  EXPECT_EQ(engine.ObjectById(tileId), nullptr);
  EXPECT_EQ(engine.ObjectById(buttonId), nullptr);
}

// Adds a full-screen panel to a feed with one interstitial entry. The ad pointer belongs to the
// panel built in SetUp, so the test that changes scenes goes on with panels of its own.
class FullScreenTest : public PromotionTest {
 protected:
  void SetUp() override {
    Serve("<p><interstitialads>" + Ad("full") + "</interstitialads></p>");
    ad = &Panel();
  }
  /// The menu's full-screen panel, as its scene places it.
  CPInterstitialAd& Panel() {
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
    auto& panel = root.AddComponent<CPInterstitialAd>();
    // The background is the root object, and AdImage and AdBtn are one object, so the picture
    // itself is what the player taps. CloseIcon and CountdownText share the close button and take
    // turns on it.
    panel.BgImage = root;
    panel.AdHolder = holder;
    panel.AdImage = picture;
    panel.AdBtn = picture;
    panel.AdCloseBtn = close;
    panel.CloseIcon = mark;
    panel.CountdownText = countdown;
    return panel;
  }
  // The assertion ends only this helper, not the calling test, when no promotion gets ready.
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
  // Reads at 0, 1 and 2 seconds give "3", "2" and "1". Each click on the close button meanwhile
  // must leave the panel open.
  for (int second = 0; second < 3; ++second) {
    read.push_back(Countdown());
    EXPECT_TRUE(ad->CountdownText->activeSelf());
    EXPECT_FALSE(ad->CloseIcon->activeSelf());
    Close().Click();
    EXPECT_TRUE(Visible()) << "closed after " << second << " s";
    Seconds(1.0);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"3", "2", "1"}));
  // A few frames of margin, since 180 steps of 1/60 need not add up to exactly 3 seconds.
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
  // Runs past the moment the countdown would have ended: had it merely been hidden and not
  // stopped, it would now switch the close mark on.
  Seconds(3.0);
  EXPECT_FALSE(ad->CloseIcon->activeSelf()) << "a stopped countdown never finishes";
}

TEST_F(FullScreenTest, CountdownLengthAndSwitch) {
  struct Case {
    bool countdown;
    float seconds;
    std::vector<std::string> read;
  };
  // With 2.5 seconds, the reads one second apart give 2.5, 1.5 and 0.5, and by the next one the
  // countdown is over. With the switch off nothing is read and the close mark is there at once.
  const Case cases[] = {{true, 2.5F, {"2.5", "1.5", "0.5"}}, {false, 3.0F, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    ad->UseCountdownToCloseAd = c.countdown;
    ad->CountdownTime = c.seconds;
    // Both rounds use the same panel, and ShowAd uses up what was prepared, so the second round
    // has to wait for the next promotion.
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

// Only the menu shows the picture: leaving it drops the pixels (the manager keeps the small
// file), and the next menu decodes the same picture again; a file that no longer decodes
// leaves that panel empty and says why.
TEST_F(FullScreenTest, ThePictureLeavesMemoryWithTheMenuAndTheNextMenuShowsItAgain) {
  engine.RegisterScene("Level", [](Scene&) {});
  Prepared();
  TextureLibrary& library = *engine.GetService<TextureLibrary>();
  // The pixels that the server's 16×16 PNG should decode to, so the comparison covers the content
  // and not just the presence of a texture.
  const std::vector<std::uint8_t> picture = PatternTexture(16, 16).rgba;
  ASSERT_NE(library.Find(CPInterstitialAd::kSpriteName), nullptr);
  EXPECT_EQ(library.Find(CPInterstitialAd::kSpriteName)->pixels, picture);

  ASSERT_TRUE(engine.LoadSceneNow("Level"));
  EXPECT_EQ(library.Find(CPInterstitialAd::kSpriteName), nullptr);
  EXPECT_TRUE(manager->IsInterstitialAdReady()) << "still prepared for the next menu";
  EXPECT_FALSE(manager->InterstitialAdImageFile.empty());

  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  CPInterstitialAd& next = Panel();
  ASSERT_TRUE(Until([&] { return next.CanShowAd(); }));
  const RgbaImage* shown = library.Find(CPInterstitialAd::kSpriteName);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->width, 16);
  EXPECT_EQ(shown->pixels, picture);
  EXPECT_EQ(next.AdImage->GetComponent<Image>()->sprite, CPInterstitialAd::kSpriteName);
  next.ShowAd();
  EXPECT_TRUE(next.AdHolder->activeSelf());

  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  // Keeps the PNG signature but follows it with junk, so the data starts like a picture and still
  // fails to decode. It is set before the panel is built, which is the one meant to read it.
  manager->InterstitialAdImageFile = "\x89PNG\r\n\x1a\n damaged";
  std::vector<std::string> errors;
  LogSink previous = SetLogSink([&](LogLevel level, std::string_view, std::string_view text) {
    if (level == LogLevel::Error) {
      errors.emplace_back(text);
    }
  });
  CPInterstitialAd& broken = Panel();
  Seconds(0.2);
  // Put back before the assertions: the temporary sink writes to the local errors vector, and a
  // failing ASSERT would return with it still installed.
  SetLogSink(std::move(previous));
  EXPECT_FALSE(broken.CanShowAd());
  EXPECT_EQ(library.Find(CPInterstitialAd::kSpriteName), nullptr);
  // Some 12 frames have run, so a panel that retried and logged on every frame would be caught.
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find("does not decode"), std::string::npos) << errors[0];
}

TEST_F(FullScreenTest, WithAdsRemovedAtStartItStaysOff) {
  // SetUp built the panel but ran no frame after it, so the ads are gone before the panel's first
  // frame.
  AdsManager::Instance(engine).RemoveAdsFromGame();
  Seconds(0.1);
  EXPECT_FALSE(ad->gameObject().activeSelf());
}

}  // namespace
}  // namespace bv::test
