#pragma once

#include <memory>

namespace bv {

class Engine;
class LocalCrashReporter;

/// Sends uncaught errors to `reporter`: exceptions that escaped a hook or sequence of the
/// engine (its error handler), std::terminate (then the previous terminate handler runs),
/// and, best effort, the fatal signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (a
/// line with the signal and raw return addresses, then the previous handler). One
/// reporter at a time; installing again replaces it.
void InstallCrashHandlers(Engine& engine, const std::shared_ptr<LocalCrashReporter>& reporter);

/// Stops writing fatal reports through `reporter` (it is going away).
void ForgetCrashReporter(const LocalCrashReporter* reporter);

/// Restores the terminate handler and signal actions found at installation.
void UninstallCrashHandlers();

}  // namespace bv
