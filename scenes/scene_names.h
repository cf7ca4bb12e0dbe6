#pragma once

namespace bv {

/// The scene a launch starts in, as on a phone.
inline constexpr const char* kFirstSceneName = "Startup";

}  // namespace bv
