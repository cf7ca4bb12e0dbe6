#pragma once

namespace bv {

class Engine;

/// Makes the ad flows report through AnalyticsManager: registers an AdTelemetry service
/// whose calls go to AnalyticsManager::Instance.
void InstallAnalyticsAdTelemetry(Engine& engine);

}  // namespace bv
