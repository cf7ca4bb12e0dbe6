#pragma once

namespace bv {

class Engine;

/// Installs the menu's MenuServices: analytics through the analytics manager; the
/// full-screen promotion is not shown until the menu scene carries one.
void InstallMenuServices(Engine& engine);

}  // namespace bv
