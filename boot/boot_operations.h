#pragma once

namespace bv {

class OperationRegistry;

/// Registers the public operations of the start-up components (PrivacyCheck, AboutAdv,
/// WhatsNew, Loading, BBLoading, LoadThisScene) for buttons and the driver.
void RegisterBootOperations(OperationRegistry& registry);

}  // namespace bv
