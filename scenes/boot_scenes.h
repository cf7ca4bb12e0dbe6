#pragma once

#include <string>

namespace bv {

class Engine;
class GameObject;
class Scene;

/// The first scene of the game: consent, the configured GameManager, AdsManager and
/// AnalyticsManager.
inline constexpr const char* kConsentSceneName = "Consent";

/// Places the configured long-lived managers in `scene`: GameManager, AdsManager with its
/// notices, AnalyticsManager and CPManager (the consent scene does this at launch).
void BuildLongLivedManagers(Engine& engine, Scene& scene);

/// Registers the consent scene, "AboutAds", "WhatsNewInThisUpdate", "Loading", and a
/// placeholder "Main" when no menu scene is registered yet (a later registration of "Main"
/// replaces it).
void RegisterBootScenes(Engine& engine);

/// Builds the big-banner panel under `parent` (a UI object): a `BBLoading` on the panel
/// "BBLoadingPanel" (inactive) with its "PlayBtn" (children "PlayHolder", "WaitHolder")
/// and the label "PlayBtnWaitText". The caller adds the Play button's own click action
/// (the menu's LoadPlayScene) to the Button on "PlayBtn". Returns the panel.
GameObject& BuildBBLoadingPanel(GameObject& parent);

}  // namespace bv
