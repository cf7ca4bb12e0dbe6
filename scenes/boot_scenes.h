#pragma once

#include <string>

namespace bv {

class Engine;
class GameObject;

/// The first scene of the game: consent, the configured GameManager, AdsManager and
/// AnalyticsManager.
inline constexpr const char* kConsentSceneName = "Consent";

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
