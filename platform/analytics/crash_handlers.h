#pragma once

#include <memory>

namespace bv {

class Engine;
class LocalCrashReporter;

/// Sends uncaught errors to `reporter`: exceptions that escaped a hook or sequence of the
/// engine (its error handler), std::terminate (then the previous terminate handler runs),
/// and, best effort, the fatal signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (a
/// line with the signal, raw return addresses and the loaded modules, then the previous
/// handler). The module list ("modules": path, base, start, end, buildId; addresses as hex
/// strings) is taken at installation and again at the start of a frame of `engine` after a
/// library was loaded or unloaded, so the handler only copies it. One reporter at a time;
/// installing again replaces it.
void InstallCrashHandlers(Engine& engine, const std::shared_ptr<LocalCrashReporter>& reporter);

/// Stops writing fatal reports through `reporter` (it is going away).
void ForgetCrashReporter(const LocalCrashReporter* reporter);

/// Restores the terminate handler and signal actions found at installation.
void UninstallCrashHandlers();

}  // namespace bv
