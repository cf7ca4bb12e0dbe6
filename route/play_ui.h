#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/checkpoint_mode.h"
#include "core/handle_modes_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_ref.h"
#include "platform/render/material.h"

namespace bv {

class OperationRegistry;
class PlayServices;

/// The controller of the level scene "Play". One scene serves the route levels and the three
/// checkpoint modes: it strips what the current mode does not use, builds the level (light,
/// truck, destination, road directions, traffic, difficulty) and owns the run: pause and
/// resume, the checkpoint countdown, completion, failure and the ways out.
///
/// A run ends once: after completion, a failure or a skip, neither the stop zone nor a
/// failure trigger acts again (IsRunOver()).
///
/// Other game folders are reached by name: the driving controls, the automatic ad timer and
/// the checkpoint level handlers through their bound operations, ads and analytics through
/// the PlayServices of the engine.
class PlayUI final : public Component, public CheckpointLevelController {
  BV_COMPONENT(PlayUI)

 public:
  /// Sun strength at noon and at midnight.
  static constexpr float kDaySunIntensity = 1.0F;
  static constexpr float kNightSunIntensity = 0.2F;
  /// Time scale while paused: nearly frozen, so real-time waits go on.
  static constexpr double kPausedTimeScale = 1e-4;
  /// Real seconds before the failure panel when no skip offer is made.
  static constexpr float kGameOverWait = 2.0F;
  /// Real seconds before the failure panel after a declined or lost skip offer.
  static constexpr float kGameOverAfterSkipWait = 0.1F;
  /// Banner slot of the level's panels.
  static constexpr int kPanelBannerSlot = 1;
  static constexpr int kMenuBannerSlot = 0;
  /// Seconds on the countdown before the checkpoint level handler sets it.
  static constexpr std::int32_t kInitialLevelTime = 325;
  /// The countdown ticks from this many seconds left.
  static constexpr std::int32_t kTicTocSeconds = 10;

  /// What ended a run in failure; decides the guard and the extra steps.
  enum class FailureCause {
    /// The checkpoint countdown reached 0 (not guarded by IsGameOverCalled).
    CountdownEnded,
    /// The route truck entered a "GameOver" trigger.
    DeadlyZone,
    /// A route-truck collider carrying OnFall touched "Terrain".
    TerrainContact,
    /// The checkpoint truck stopped in the final checkpoint with the level not done.
    CheckpointStopped,
  };

  // Configured by the scene.
  /// The object carrying the VehicleControlHandler (driving controls, set up by name).
  ObjectRef vehicleControlHandler;
  ObjectRef trainingModeGuidePanel;
  ObjectRef advTrainingModeGuidePanel;
  ObjectRef parkingModeGuidePanel;
  /// The objects of the checkpoint modes' level handlers (reached by name).
  ObjectRef _trainingModePlayHandler;
  ObjectRef _advtrainingModePlayHandler;
  ObjectRef _parkingModePlayHandler;
  ObjectRef ModeInstructions;
  /// The object holding the instruction Text.
  ObjectRef ModeInstructionsText;
  ObjectRef WatchAdToSkipLevelOfTrainingModes;
  std::vector<HandleModesData> handleBrimvaleModeData;
  std::vector<HandleModesData> handleTrainingModesData;
  /// Brake-light colours while the handbrake is down and up, RGBA 0..1.
  glm::vec4 BrakeDownColor{1.0F, 0.0F, 0.0F, 1.0F};
  glm::vec4 BrakeUpColor{0.35F, 0.0F, 0.0F, 1.0F};
  /// Shared by every brake lamp of the trucks.
  MaterialPtr BrakeMaterial;
  /// Objects carrying an AudioSource each.
  ObjectRef TicTocSfx;
  ObjectRef GameOverSfx;
  ObjectRef AchievementSfx;
  ObjectRef ErrorSfx;
  ObjectRef PlayPanel;
  ObjectRef PausePanel;
  ObjectRef LevelCompletePanel;
  ObjectRef LoadingNextLevelPanel;
  ObjectRef GameOverPanel;
  ObjectRef NextLevelButton;
  ObjectRef ParkingImage;
  /// The object carrying the stop-zone Image (fill amount 0..1).
  ObjectRef ParkingFillImage;
  /// The object carrying the sun's Light.
  ObjectRef DirectionalLight;
  /// Ambient light at night, RGB 0..1.
  glm::vec4 NightLightColor{0.18F, 0.2F, 0.3F, 1.0F};
  /// Sky names as the renderer knows them.
  std::string DaySkyBox = "Day";
  std::string NightSkyBox = "Night";
  ObjectRef FinalPoints;
  /// The object carrying the VehiclesManager.
  ObjectRef vehiclesManager;
  ObjectRef LevelsDirections;
  /// The object holding the level number Text.
  ObjectRef LevelNoText;
  ObjectRef CountryTraffic;
  ObjectRef SkipChallegnePopUp;
  /// The object carrying the handbrake AudioSource; clips by name.
  ObjectRef VehicleBrakeAudioSource;
  std::string PressureBrakeClip = "PressureRelease";
  std::string BrakeClip = "Brake";
  ObjectRef TimerHolder;
  ObjectRef MinText;
  ObjectRef SecondsText;
  ObjectRef GameOverPanelTrainingHolder;
  ObjectRef TrafficTrigger;
  ObjectRef TrafficHolder;
  ObjectRef PopulationInc;

  // Kept by the code.
  /// Seconds left on the checkpoint countdown.
  std::int32_t currentlevelTime = kInitialLevelTime;
  /// The object carrying the AutoAd (reached by name).
  ObjectRef _autoAd;
  /// Level number of the run, for the rating event; set when the level starts.
  std::int32_t currentlevelnumber = 0;
  ObjectRef AdForSkipLevelPanel;
  /// The object holding the skip result Text.
  ObjectRef AdStatus;
  /// Objects carrying the Outline of the Easy and Hard buttons.
  ObjectRef EasyModeOutline;
  ObjectRef HardModeOutline;

  // Bound to controls of the scene.
  void StartPlayingLevel(const std::string& callFrom);
  /// Only while driving; otherwise logged and ignored.
  void OnPause();
  /// Only while paused during a run; otherwise logged and ignored.
  void OnResume();
  void OnNext();
  void OnRestart();
  void OnHome();
  /// "Easy", anything else is "Hard".
  void SetDifficultyMode(const std::string& mode);
  void RateUs();
  void LevelLikeOrDislikeFeedback(const std::string& LikeOrDislike);
  void SetAutoAdStatus(const std::string& countdownstatus, bool resettimeornot);
  /// SetAutoAdStatus without and with the reset, for controls that pass one string.
  void SetAutoAdStatusOnly(const std::string& countdownstatus);
  void SetAutoAdStatusAndReset(const std::string& countdownstatus);

  // Called by the trucks, the skip offer and the driver controls.
  /// The level is done. Ignored once the run is over.
  void OnLevelComplete() override;
  /// The checkpoint truck stopped in the final checkpoint without the level done.
  bool OnCheckpointLevelFailed() override;
  /// Writes the checkpoint modes' instruction box.
  void ShowModeInstruction(const std::string& text) override;
  MaterialPtr BrakeLightMaterial() const override { return BrakeMaterial; }
  /// The failure steps for `cause`. Returns false when it did nothing (the run is already
  /// over, or a guarded cause found IsGameOverCalled set); the caller then does nothing
  /// either (no engine kill, no sound).
  bool OnLevelFailed(FailureCause cause);
  /// The failure sequence: log, wait `wait` real seconds, interstitial, failure panel.
  Task OnGameOverCo(float wait);
  /// The countdown of the checkpoint modes.
  Task Timer();
  /// Completion: sound, progress, log, interstitial, completion panel.
  Task CompleteCo();
  /// Result of the skip offer's rewarded ad: true stores the progress and leaves for
  /// "Loading"; false shows the failure panel after 0.1 s.
  Task SkipLevelResultCo(bool result);
  /// The checkpoint modes' skip button: a rewarded video for "SkipLevel". While it is on
  /// screen the countdown waits.
  void WatchAdToSkipThisLevel();
  /// Starts OnGameOverCo with `wait` real seconds, once per run (a declined skip offer, a
  /// skip ad that was closed without the reward, a failed skip).
  void StartGameOver(float wait);
  /// The skip offer's ad was closed before the reward was earned.
  void OnSkipAdClosedWithoutReward();
  /// The in-play skip ad is gone without a skip: the countdown goes on.
  void ResumeAfterSkipAd();

  /// The handbrake bites in two steps: drag 0.55, then 1.05 a frame later.
  Task ApplyBreakCo();
  void onHandBrakeDown();
  void onHandBrakeUp();
  void OnBrakeDownColor();
  void OnBrakeUpColor();
  void OnCameraViewChanged();

  /// Completed, failed or skipped.
  bool IsRunOver() const override { return runOver_; }
  /// The level has started and the run is neither over nor paused.
  bool IsDriving() const { return started_ && !runOver_ && !paused_; }
  bool IsPaused() const { return paused_; }
  /// True for "brimvalemode".
  bool IsRouteLevel() const;

  void Awake() override;
  void Start() override;
  /// Losing the focus or going to the background while driving opens the pause panel.
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  PlayServices* services() const;
  void StartRouteLevel();
  void StartCheckpointLevel();
  void SetLighting();
  /// Places the traffic of the level, none within the truck's clear radius of `keepClearOf`
  /// (the start point and the truck on it).
  void SpawnTraffic(const std::vector<glm::vec3>& keepClearOf);
  void ToLoadingOnBadInput(const std::string& what);
  void AutoAdStatus(const std::string& status);
  int LevelNumber() const;
  int TotalRouteLevels() const;
  CheckpointLevelHandler* ModeHandler() const;
  void SetLevelDone();

  bool started_ = false;
  bool paused_ = false;
  bool runOver_ = false;
  bool gameOverStarted_ = false;
  // The in-play skip ad is on screen and holds the countdown.
  bool skipAdOpen_ = false;
};

/// Registers PlayUI's bound operations and sequences.
void RegisterPlayUIOperations(OperationRegistry& registry);

}  // namespace bv
