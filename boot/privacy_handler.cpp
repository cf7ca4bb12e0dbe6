/*
 * Finds the Button on its own object at start and adds a click listener that opens the privacy
 * policy.
 */
#include "boot/privacy_handler.h"

#include "core/ads_service.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"

namespace bv {
namespace {

// The one action every policy button runs.
void OpenPrivacyPolicy(Engine& engine) {
  AdsServiceOf(engine).ShowPrivacyPolicy();
}

}  // namespace

void PrivacyHandler::Start() {
  PrivacyPolicyBtn = gameObject().GetComponent<Button>();
  if (PrivacyPolicyBtn == nullptr) {
    LogWarning("boot", "PrivacyHandler on '" + gameObject().Path() + "' has no button");
    return;
  }
  Engine* eng = &engine();
  // Captures the engine instead of `this`, so the click does not depend on this component still
  // existing.
  PrivacyPolicyBtn->AddClickListener([eng] { OpenPrivacyPolicy(*eng); });
}

}  // namespace bv
