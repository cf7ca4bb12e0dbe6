#pragma once

#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/net/network_reachability.h"

namespace bv {

/// Puts an HttpClient (reading "content/…" addresses from `contentDir`) and a
/// NetworkReachability on the engine as services. While the reachability is forced
/// offline, the client fails network requests at once.
void InstallNetServices(Engine& engine, const std::filesystem::path& contentDir,
                        HttpLimits limits = {}, NetworkReachability::Detector detector = {});

}  // namespace bv
