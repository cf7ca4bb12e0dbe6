/*
 * Runs CPManager against a local HTTP server and checks both what it offers and what it requested.
 * Most tests take the same path: give FeedServer a feed, pass its address to Install, place the
 * manager, let 3.1 seconds go by so that the three-second start delay is over, call Settle, then
 * read the flags and the server's list of paths. The feed has to be set before the delay ends,
 * because it is fetched once and not again. Tests about picks go on to call LoadInterstitialAd
 * themselves.
 */
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loopback_http_server.h"
#include "platform/system/install_system_services.h"
#include "promo/feed_filter.h"
#include "promo_fixture.h"
#include "test_images.h"

namespace bv::test {
namespace {

// The texts are pasted in without XML escaping, so they must not contain characters such as & or
// <. An empty argument gives an element that is present but has no text.
std::string Ad(const std::string& identifier, const std::string& imagelink,
               const std::string& storelink) {
  return "<ad><identifier>" + identifier + "</identifier><imagelink>" + imagelink +
         "</imagelink><storelink>" + storelink + "</storelink></ad>";
}

/// Serves "/feed.xml" and pictures "/img/<w>x<h>.png"; anything else is a 404.
class FeedServer {
 public:
  explicit FeedServer(std::string feed = {})
      : feed_(std::move(feed)), server_([this](const std::string& path) { return Answer(path); }) {}
  std::string Url(const std::string& path) const { return server_.Url(path); }
  std::vector<std::string> paths() const { return server_.paths(); }
  // Works on a copy of the request list and counts repeats, so two downloads of one picture count
  // as two.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& p : paths()) {
      n += p.starts_with(prefix) ? 1 : 0;
    }
    return n;
  }
  // From this call on, the text given to the constructor is no longer served. The lock is the one
  // Answer takes, so a request gets either the old response or the new one, never a mixture.
  void SetFeed(LoopbackResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    feedResponse_ = std::move(response);
    custom_ = true;
  }
  /// Image answers wait until released.
  void HoldImages() { hold_.store(true); }
  void ReleaseImages() { hold_.store(false); }

 private:
  // Only the feed branch takes the mutex. A held image therefore waits without blocking a feed
  // request or SetFeed.
  LoopbackResponse Answer(const std::string& path) {
    if (path == "/feed.xml") {
      std::lock_guard<std::mutex> lock(mutex_);
      return custom_ ? feedResponse_ : Body(feed_);
    }
    if (path.starts_with("/img/")) {
      // The wait is bounded at 2000 rounds of 5 ms, about 10 seconds, so a test that ends early
      // without ReleaseImages cannot hang the server for good.
      for (int i = 0; i < 2000 && hold_.load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // The body begins with the PNG signature but has no image data after it, so the download
      // works and the decoding fails.
      if (path == "/img/broken.png") {
        return Body("\x89PNG\r\n\x1a\n broken");
      }
      unsigned w = 0;
      unsigned h = 0;
      // The size comes from the name, so a test can tell which picture arrived by its width:
      // /img/32x18.png gives a picture 32 wide.
      if (std::sscanf(path.c_str(), "/img/%ux%u.png", &w, &h) == 2) {
        return Body(PngFile(w, h));
      }
    }
    return Status(404);
  }

  std::string feed_;
  std::mutex mutex_;
  LoopbackResponse feedResponse_;
  bool custom_ = false;
  std::atomic<bool> hold_{false};
  // Declared last because its handler uses the members above: it is constructed after them and
  // destroyed before them.
  LoopbackHttpServer server_;
};

class CPManagerTest : public PromoFixture {};

TEST_F(CPManagerTest, TheFeedIsFetchedThreeSecondsAfterStartAndFilteredPerSection) {
  FeedServer live;
  // Of the icon entries, one lacks a store link and one is this game, so only citybus may stay.
  // The full-screen entry has an empty identifier and still counts as valid.
  live.SetFeed(
      Body("<promo><bannericonads><!-- two games --><note/>" +
           Ad("com.brimvale.citybus", live.Url("/img/8x8.png"), "market://details?id=a") +
           "<ad><identifier>x</identifier><imagelink>y</imagelink></ad>" +
           Ad("com.brimvale.trucksim", live.Url("/img/9x9.png"), "market://details?id=self") +
           "</bannericonads><bannerrectads>" +
           Ad("com.brimvale.trucksim", live.Url("/img/1x1.png"), "market://details?id=self") +
           "</bannerrectads><interstitialads>" +
           Ad("", live.Url("/img/32x18.png"), "https://store.example/cargo") +
           "</interstitialads></promo>"));
  Install(live.Url("/feed.xml"));
  CPManager& manager = PlaceManager();
  // At 2.9 seconds the delayed call must still be pending; the 0.2 seconds below carry the clock
  // past 3.
  Seconds(2.9);
  EXPECT_TRUE(manager.IsInvoking("AutoInitializeCrossPromotion"));
  EXPECT_FALSE(manager.IsSequenceRunning("LoadCpAdsXmlCo"));
  EXPECT_FALSE(manager.BannerIconAdsNodeStatus());
  Seconds(0.2);
  EXPECT_FALSE(manager.IsInvoking("AutoInitializeCrossPromotion"));
  ASSERT_TRUE(Settle(manager));

  EXPECT_TRUE(manager.BannerIconAdsNodeStatus());
  EXPECT_FALSE(manager.BannerRectAdsNodeStatus()) << "its only entry is this game";
  EXPECT_TRUE(manager.IsInterstitialAdsNodeReady);
  const pugi::xml_node icons = manager.GetBannerIconAdsParentNode();
  ASSERT_TRUE(icons.first_child());
  // first_child and next_sibling also return comments and other elements, so this shows that the
  // comment and the note are gone too, not just the unwanted entries.
  EXPECT_FALSE(icons.first_child().next_sibling()) << "only the valid entry of another game";
  EXPECT_EQ(InnerText(icons.first_child().child("identifier")), "com.brimvale.citybus");

  ASSERT_TRUE(manager.IsInterstitialAdReady());
  EXPECT_EQ(manager.GetInterstitialAdStoreLink(), "https://store.example/cargo");
  ASSERT_NE(manager.GetInterstitialAdImage(), nullptr);
  EXPECT_EQ(manager.GetInterstitialAdImage()->width, 32U);
  // The list is exact and in order: one feed request, then the one full-screen picture.
  EXPECT_EQ(live.paths(), (std::vector<std::string>{"/feed.xml", "/img/32x18.png"}))
      << "tile images are left to the tiles";
}

TEST_F(CPManagerTest, TheOwnIdentifierIsTheRunningApplicationsId) {
  FeedServer live;
  live.SetFeed(Body("<p><bannericonads>" + Ad("com.brimvale.citybus", "i", "s") +
                    Ad("com.brimvale.trucksim", "i", "s") + "</bannericonads></p>"));
  Install(live.Url("/feed.xml"));
  // This comes after Install and before the manager is placed, so the new id is in force when the
  // feed is filtered. The result is the reverse of the first test: citybus is dropped and trucksim
  // stays.
  InstallSystemServices(engine, SystemConfig{"com.brimvale.citybus"}, /*headless=*/true);
  CPManager& manager = PlaceManager();
  Seconds(3.1);
  ASSERT_TRUE(Settle(manager));
  ASSERT_TRUE(manager.BannerIconAdsNodeStatus());
  const pugi::xml_node left = manager.GetBannerIconAdsParentNode().first_child();
  EXPECT_EQ(InnerText(left.child("identifier")), "com.brimvale.trucksim");
  EXPECT_FALSE(left.next_sibling());
}

TEST_F(CPManagerTest, AFeedWithoutFullScreenEntriesNeverDownloadsAnImage) {
  FeedServer live;
  live.SetFeed(Body("<p><bannericonads>" +
                    Ad("a", live.Url("/img/4x4.png"), "market://details?id=a") +
                    "</bannericonads></p>"));
  Install(live.Url("/feed.xml"));
  CPManager& manager = PlaceManager();
  Seconds(3.1);
  ASSERT_TRUE(Settle(manager));
  EXPECT_TRUE(manager.BannerIconAdsNodeStatus());
  EXPECT_FALSE(manager.IsInterstitialAdsNodeReady);
  EXPECT_FALSE(manager.IsInterstitialAdReady());
  EXPECT_EQ(live.paths(), std::vector<std::string>{"/feed.xml"});
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct BadFeed {
  const char* name;
  LoopbackResponse response;
};

class UnusableFeedTest : public PromoFixture, public ::testing::WithParamInterface<BadFeed> {};

TEST_P(UnusableFeedTest, LeavesEverySectionOffAndIsNotFetchedAgain) {
  FeedServer live;
  live.SetFeed(GetParam().response);
  Install(live.Url("/feed.xml"));
  CPManager& manager = PlaceManager();
  Seconds(3.1);
  ASSERT_TRUE(Settle(manager));
  // Ten more seconds give a retry time to show up in the list of paths.
  Seconds(10.0);
  EXPECT_FALSE(manager.BannerIconAdsNodeStatus());
  EXPECT_FALSE(manager.BannerRectAdsNodeStatus());
  EXPECT_FALSE(manager.IsInterstitialAdsNodeReady);
  EXPECT_FALSE(manager.IsInterstitialAdReady());
  EXPECT_FALSE(manager.GetBannerIconAdsParentNode());
  EXPECT_EQ(live.paths(), std::vector<std::string>{"/feed.xml"}) << "no retry, no images";
}

// The body is 438 bytes, which makes 55 pieces of 8 bytes; with 200 ms for each, the whole answer
// takes about 11 seconds. The XML itself is well formed, so this differs from the malformed case.
LoopbackResponse Slow() {
  LoopbackResponse slow =
      Body("<p><bannericonads>" + std::string(400, ' ') + "</bannericonads></p>");
  slow.pieceBytes = 8;
  slow.pause = std::chrono::milliseconds(200);
  return slow;
}
LoopbackResponse Dropped() {
  LoopbackResponse dropped;
  dropped.drop = true;
  return dropped;
}

// The cases fail at different stages: some do not parse, "emptyroot" parses but has no sections,
// "status500" has a well-formed body under an error status, and "huge" is well formed but 5007
// bytes long. The last argument names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Feeds, UnusableFeedTest,
    ::testing::Values(BadFeed{"malformed", Body("<p><bannericonads><ad>")},
                      BadFeed{"html", Body("<html><body>Oops</body>")},
                      BadFeed{"emptyroot", Body("<p/>")},
                      BadFeed{"status500", Status(500, "<p><bannericonads/></p>")},
                      BadFeed{"huge", Body("<p>" + std::string(5000, 'x') + "</p>")},
                      BadFeed{"slow", Slow()}, BadFeed{"dropped", Dropped()}),
    [](const ::testing::TestParamInfo<BadFeed>& param) { return std::string(param.param.name); });

TEST_F(CPManagerTest, WithAdsRemovedNoRequestIsMade) {
  FeedServer live("<p><bannericonads/></p>");
  Install(live.Url("/feed.xml"));
  CPManager& manager = PlaceManager();
  Seconds(1.0);
  // Ads are removed at 1 second, while the start delay is still running, and the next 5 seconds
  // carry the clock well past the moment of the fetch.
  AdsManager::Instance(engine).RemoveAdsFromGame();
  Seconds(5.0);
  EXPECT_FALSE(manager.IsSequenceRunning("LoadCpAdsXmlCo"));
  Seconds(0.5);  // time for a request that should not exist to arrive
  EXPECT_TRUE(live.paths().empty());
  EXPECT_FALSE(manager.BannerIconAdsNodeStatus());
}

TEST_F(CPManagerTest, OneManagerPerRunAndASecondCopyDestroysItself) {
  Install("https://feed.example/feed.xml");
  CPManager& first = PlaceManager();
  EXPECT_EQ(first.gameObject().name(), "CPManager");
  EXPECT_EQ(&CPManager::Instance(engine), &first);
  GameObject& copy = engine.CreateObject("AnotherCPManager");
  // The id is read first because adding the component destroys the object, after which the
  // reference `copy` must not be used.
  const std::uint64_t copyId = copy.id();
  copy.AddComponent<CPManager>();
  EXPECT_EQ(engine.ObjectById(copyId), nullptr) << "destroyed at once";
  EXPECT_EQ(CPManager::Existing(), &first);
  // It survives a scene change.
  engine.RegisterScene("Next", [](Scene&) {});
  ASSERT_TRUE(engine.LoadSceneNow("Next"));
  EXPECT_EQ(CPManager::Existing(), &first);
  Seconds(0.1);
  // Neither the destroyed copy nor the scene change may cancel the first manager's pending start.
  EXPECT_TRUE(first.IsInvoking("AutoInitializeCrossPromotion"));
}

TEST_F(CPManagerTest, AFailedImageLeavesThePromotionNotReadyWithoutRetry) {
  FeedServer live;
  live.SetFeed(Body("<p><interstitialads>" +
                    Ad("a", live.Url("/img/broken.png"), "market://details?id=a") +
                    "</interstitialads></p>"));
  Install(live.Url("/feed.xml"));
  CPManager& manager = PlaceManager();
  Seconds(3.1);
  ASSERT_TRUE(Settle(manager));
  Seconds(5.0);
  // The three results differ on purpose: the section has an entry, its link is known from the
  // pick, but without a decoded picture the promotion is not ready.
  EXPECT_TRUE(manager.IsInterstitialAdsNodeReady);
  EXPECT_FALSE(manager.IsInterstitialAdReady());
  EXPECT_EQ(manager.GetInterstitialAdStoreLink(), "market://details?id=a");
  EXPECT_EQ(live.Count("/img/"), 1);
}

TEST_F(CPManagerTest, ADownloadedFeedCannotNameFilesOfTheGame) {
  FeedServer live;
  live.SetFeed(Body(
      "<p><interstitialads>" + Ad("a", "content/promo/citybus_full.png", "market://details?id=a") +
      Ad("b", "file:///etc/passwd", "market://details?id=b") + "</interstitialads></p>"));
  Install(live.Url("/feed.xml"));
  CPManager& manager = PlaceManager();
  Seconds(3.1);
  ASSERT_TRUE(Settle(manager));
  EXPECT_TRUE(manager.IsInterstitialAdsNodeReady);
  EXPECT_FALSE(manager.IsInterstitialAdReady());
  // Each call picks again among the two entries, so repeating it makes it likely, though not
  // certain, that both addresses are tried.
  for (int i = 0; i < 4; ++i) {
    manager.LoadInterstitialAd();
    ASSERT_TRUE(Settle(manager));
    EXPECT_FALSE(manager.IsInterstitialAdReady());
  }
}

TEST_F(CPManagerTest, AFreshPickStopsTheEarlierDownloadSoImageAndLinkBelongTogether) {
  FeedServer live;
  std::string entries;
  for (int i = 1; i <= 4; ++i) {
    // Size and link carry the same number, so a mismatch is visible: entry 3 has a 30x30 picture
    // and a link ending in 30.
    const std::string size = std::to_string(10 * i) + "x" + std::to_string(10 * i);
    entries += Ad("g" + std::to_string(i), live.Url("/img/" + size + ".png"),
                  "https://store.example/" + std::to_string(10 * i));
  }
  live.SetFeed(Body("<p><interstitialads>" + entries + "</interstitialads></p>"));
  Install(live.Url("/feed.xml"));
  // Each finished round leaves two image requests behind, so the first request of round `seed` is
  // number 2 * seed - 1: in round 3, four earlier ones plus one make 5.
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    CPManager& manager = PlaceManager(seed);
    if (seed == 1) {
      // Images must be held before the delay ends, or the first one could arrive before the second
      // pick.
      live.HoldImages();
      Seconds(3.1);
      // Settle is not used here, since the picture is being held back; the section's flag is
      // enough to know the feed has been read.
      ASSERT_TRUE(Until([&] { return manager.IsInterstitialAdsNodeReady; }));
    } else {
      live.HoldImages();
      manager.LoadInterstitialAd();
    }
    EXPECT_FALSE(manager.IsInterstitialAdReady());
    // A second pick while the first image is still on its way.
    ASSERT_TRUE(Until([&] { return live.Count("/img/") >= static_cast<int>(2 * seed - 1); }));
    manager.LoadInterstitialAd();
    // Released only after the second pick, so the first download is still unfinished when it is
    // replaced.
    live.ReleaseImages();
    ASSERT_TRUE(Settle(manager));
    // Leaves time for a late answer to the first download to replace the picture, which the check
    // below would catch.
    Seconds(0.5);
    ASSERT_TRUE(manager.IsInterstitialAdReady()) << "seed " << seed;
    const std::string expected =
        "https://store.example/" + std::to_string(manager.GetInterstitialAdImage()->width);
    EXPECT_EQ(manager.GetInterstitialAdStoreLink(), expected) << "seed " << seed;
  }
}

TEST_F(CPManagerTest, PicksAreSpreadOverAllFullScreenEntries) {
  FeedServer live;
  std::string entries;
  for (int i = 1; i <= 3; ++i) {
    // The entries share one picture because only the links are told apart here.
    entries += Ad("g" + std::to_string(i), live.Url("/img/4x4.png"),
                  "https://store.example/" + std::to_string(i));
  }
  live.SetFeed(Body("<p><interstitialads>" + entries + "</interstitialads></p>"));
  Install(live.Url("/feed.xml"));
  CPManager& manager = PlaceManager(42);
  Seconds(3.1);
  ASSERT_TRUE(Settle(manager));
  std::set<std::string> seen;
  // The link is known as soon as a pick is made, so there is no need to wait for downloads. With
  // even picks, the chance that 60 of them miss one of three entries is below one in a billion.
  for (int i = 0; i < 60; ++i) {
    manager.LoadInterstitialAd();
    seen.insert(manager.GetInterstitialAdStoreLink());
  }
  EXPECT_EQ(seen.size(), 3U);
}

}  // namespace
}  // namespace bv::test
