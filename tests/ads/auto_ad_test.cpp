/*
 * Tests the timer that interrupts play for an ad: a countdown, a ten-second alert, then a break
 * panel that slows the game until the ad closes. StartLevel builds the level's interface beside
 * the ad manager, starts the SDK and then the countdown; the tests step the clock and read the
 * panels, text and time scale. The countdown follows game time while the break runs on real time,
 * so tests that change the time scale must convert between them. Waits are set slightly past or
 * short of a boundary to keep clear of frame rounding.
 */
#include <string>

#include "ads/auto_ad.h"
#include "ads_fixture.h"
#include "platform/net/network_reachability.h"
#include "platform/ui/text.h"

namespace bv::test {
namespace {

class AutoAdTest : public AdsFixture {
 protected:
  /// A route level scene with a configured manager and an ad-break timer.
  AutoAd& StartLevel(float interval = 90.0F) {
    // Installed before the scene loads; the kept pointer lets a test cut the connection later.
    reachability = &engine.SetService<NetworkReachability>(
        std::make_shared<NetworkReachability>([] { return true; }));
    // This builder runs inside StartManager, so timer is already set when the call returns.
    // Loading again replaces it, and references from an earlier StartLevel should not be used
    // after that.
    AdsManager& ads = StartManager([this, interval](Scene& scene) {
      GameObject& ui = scene.CreateRoot("LevelUI");
      GameObject& panel = ui.AddChild("AdBreakPanel");
      panel.SetActive(false);
      GameObject& popup = ui.AddChild("AdBreakAlertPopup");
      popup.SetActive(false);
      GameObject& text = popup.AddChild("AdBreakCountDownText");
      text.AddComponent<Text>();
      timer = &ui.AddComponent<AutoAd>();
      timer->AdBreakPanel = panel;
      timer->AdBreakAlertPopup = popup;
      timer->AdBreakCountDownText = text;
      timer->AutoAdTime = interval;
    });
    ads.InitializeAdSdk(true);
    timer->SetCountdownStatus("Start");
    return *timer;
  }

  // These lookups dereference what FindPath returns, so StartLevel has to come first. They read
  // the object's own active flag.
  bool AlertShown() const { return engine.FindPath("LevelUI/AdBreakAlertPopup")->activeSelf(); }
  bool PanelShown() const { return engine.FindPath("LevelUI/AdBreakPanel")->activeSelf(); }
  std::string AlertText() const {
    return engine.FindPath("LevelUI/AdBreakAlertPopup/AdBreakCountDownText")
        ->GetComponent<Text>()
        ->text;
  }
  /// Game seconds at normal speed, rounded up to whole frames.
  void GameSeconds(double seconds) { RealSeconds(seconds); }

  AutoAd* timer = nullptr;
  NetworkReachability* reachability = nullptr;
};

TEST_F(AutoAdTest, WarnsForTenSecondsThenBreaksAtNinety) {
  StartLevel();
  GameSeconds(79.9);
  EXPECT_FALSE(AlertShown());
  // This brings the clock to 80.05 s, just past the point where ten of the ninety seconds remain;
  // the check before it stood at 79.9 s.
  GameSeconds(0.15);
  EXPECT_TRUE(AlertShown());
  EXPECT_EQ(AlertText(), "AD BRAKE IN 10");
  GameSeconds(1.0);
  EXPECT_EQ(AlertText(), "AD BRAKE IN 09");
  GameSeconds(8.0);
  EXPECT_EQ(AlertText(), "AD BRAKE IN 01");
  EXPECT_FALSE(PanelShown());
  GameSeconds(1.0);
  EXPECT_EQ(AlertText(), "AD BRAKE IN 00");
  EXPECT_FALSE(AlertShown());
  EXPECT_TRUE(PanelShown());
  EXPECT_DOUBLE_EQ(engine.timeScale(), AutoAd::kBreakTimeScale);
  EXPECT_FALSE(network->showing().has_value());

  // One real second later the manager is asked for the regular interstitial, which comes
  // after its own second of notice; the game waits for its close.
  RealSeconds(1.85);
  EXPECT_FALSE(network->showing().has_value());
  RealSeconds(0.2);
  EXPECT_EQ(network->showing(), "InterstitialAdId");
  // The wait shows that the break has no time limit of its own: the game stays slowed until the ad
  // is closed.
  RealSeconds(10.0);
  EXPECT_TRUE(PanelShown());
  EXPECT_DOUBLE_EQ(engine.timeScale(), AutoAd::kBreakTimeScale);
  ASSERT_TRUE(network->CloseShowing());
  Frames(1);
  EXPECT_FALSE(PanelShown());
  EXPECT_DOUBLE_EQ(engine.timeScale(), 1.0);
  EXPECT_FLOAT_EQ(timer->currentAutoAdTime, 90.0F);
  EXPECT_FALSE(timer->starttimer);
}

TEST_F(AutoAdTest, APauseHidesTheAlertAndTheCountGoesOnFromWhereItStood) {
  StartLevel();
  GameSeconds(85.01);
  ASSERT_TRUE(AlertShown());
  EXPECT_EQ(AlertText(), "AD BRAKE IN 05");
  timer->SetCountdownStatus("Stop");
  EXPECT_FALSE(AlertShown());
  GameSeconds(30.0);
  // The count drops in whole seconds, so stopping just after 85 s leaves exactly 5, and the 30 s
  // spent stopped take nothing from it.
  EXPECT_FLOAT_EQ(timer->currentAutoAdTime, 5.0F);

  timer->SetCountdownStatus("Start");
  EXPECT_TRUE(AlertShown());
  GameSeconds(1.0);
  EXPECT_EQ(AlertText(), "AD BRAKE IN 04");
  GameSeconds(4.0);
  EXPECT_TRUE(PanelShown());
}

TEST_F(AutoAdTest, TheBreakRestoresTheTimeScaleItFound) {
  StartLevel(20.0F);
  engine.SetTimeScale(0.5);
  GameSeconds(40.05);  // 20 game seconds at half speed
  ASSERT_TRUE(PanelShown());
  EXPECT_DOUBLE_EQ(engine.timeScale(), AutoAd::kBreakTimeScale);
  // Covers the second before the request and the manager's second of notice. Both pass in real
  // time, whatever the time scale.
  RealSeconds(2.05);
  ASSERT_TRUE(network->CloseShowing());
  Frames(1);
  EXPECT_DOUBLE_EQ(engine.timeScale(), 0.5);
}

TEST_F(AutoAdTest, WithoutNetworkTheBreakIsSkippedAndAFullIntervalBegins) {
  StartLevel(30.0F);
  GameSeconds(29.5);
  // The connection goes half a second before the count runs out, so the timer must notice it at
  // the moment of the break.
  reachability->SetOverride(false);
  GameSeconds(0.6);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(AlertShown());
  EXPECT_FLOAT_EQ(timer->currentAutoAdTime, 30.0F);
  reachability->SetOverride(true);
  // With a new 30 s interval the alert is due after 20 s. The 0.1 s already run plus 19.8 s falls
  // just short, and the next 0.2 s passes it.
  GameSeconds(19.8);
  EXPECT_FALSE(AlertShown());
  GameSeconds(0.2);
  EXPECT_TRUE(AlertShown());
}

TEST_F(AutoAdTest, ShortIntervalsBreakWithoutWarning) {
  for (float interval : {10.0F, 3.0F}) {
    SCOPED_TRACE(interval);
    AutoAd& autoAd = StartLevel(interval);
    bool warned = false;
    // Runs at most two frames beyond the interval, 602 for 10 s, and stops as soon as the panel
    // opens, checking for the alert after every frame.
    for (int frame = 0; frame < static_cast<int>(interval * 60.0F) + 2 && !PanelShown(); ++frame) {
      Frames(1);
      warned = warned || AlertShown();
    }
    EXPECT_FALSE(warned);
    EXPECT_TRUE(PanelShown());
    // The break is still open here, so the countdown is stopped and normal speed restored before
    // the next interval loads its scene on the same engine.
    autoAd.SetCountdownStatus("Stop");
    engine.SetTimeScale(1.0);
  }
}

TEST_F(AutoAdTest, RemovedAdsMakeTheBreakAboutOneRealSecond) {
  StartLevel(15.0F);
  AdsManager::Existing()->RemoveAdsFromGame();
  GameSeconds(15.02);
  ASSERT_TRUE(PanelShown());
  // With ads removed there is nothing to wait for after the first real second, so the panel closes
  // by itself.
  RealSeconds(1.02);
  Frames(1);
  EXPECT_FALSE(PanelShown());
  EXPECT_DOUBLE_EQ(engine.timeScale(), 1.0);
  EXPECT_FALSE(network->showing().has_value());
}

TEST_F(AutoAdTest, UnusableIntervalsFallBackAndResetRestartsTheInterval) {
  struct Case {
    float configured;
    float used;
  };
  // Zero and negative intervals become 90, and a fraction is brought to whole seconds, 30.4 to 30.
  for (const Case& c : {Case{0.0F, 90.0F}, Case{-5.0F, 90.0F}, Case{30.4F, 30.0F}}) {
    SCOPED_TRACE(c.configured);
    AutoAd& autoAd = StartLevel(c.configured);
    EXPECT_FLOAT_EQ(autoAd.AutoAdTime, c.used);
    autoAd.SetCountdownStatus("Stop");
  }
  // Points at the timer from the last case, whose interval is 30. After 12 s about 18 would
  // remain, so reading 30 proves the reset.
  AutoAd& autoAd = *timer;
  autoAd.SetCountdownStatus("Start");
  GameSeconds(12.0);
  autoAd.ResetAdTimer();
  EXPECT_FLOAT_EQ(autoAd.currentAutoAdTime, 30.0F);
  autoAd.SetCountdownStatus("Pause");  // not a status: nothing happens
  EXPECT_TRUE(autoAd.IsSequenceRunning("AutoAdTimerCo"));
}

}  // namespace
}  // namespace bv::test
