#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bv::test {

/// The game binary in automation mode as a child process, spoken to line by line.
class DriverProcess {
 public:
  explicit DriverProcess(const std::filesystem::path& dataDir,
                         std::vector<std::string> extraArgs = {});
  ~DriverProcess();
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  /// Sends one command and returns its reply (an object with "ok": false and "error" when
  /// the process gave no reply).
  nlohmann::json Send(const nlohmann::json& command);
  /// Sends a raw line (for malformed-input tests).
  nlohmann::json SendLine(const std::string& line);
  /// SIGKILL, as a phone ends an app; waits for the process.
  void Kill();
  /// Sends quit and waits; returns the exit status.
  int Quit();

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
};

/// How a run of the game that was given all its input at once ended.
struct FinishedRun {
  /// The exit status, or -1 when it did not exit normally.
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs the game with `args` (after the program name), `input` on standard input, and waits
/// for it to end (killed after 120 s).
FinishedRun RunGameToEnd(const std::vector<std::string>& args, const std::string& input = "");

/// The game's path in the build tree.
std::filesystem::path GameBinary();

/// A fresh folder under the test temp dir, removed by the caller's fixture.
std::filesystem::path FreshDataDir(const std::string& name);

}  // namespace bv::test
