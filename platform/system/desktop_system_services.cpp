/*
 * Starts the opener as a child process for an address the base class has accepted, without waiting
 * for it. Each child's pid stays in running_ until waitpid has collected it; every new hand-over
 * first sweeps out those that have ended, so zombies do not pile up over a long session. Success
 * means only that the process started, since the opener's exit status is discarded.
 */
#include "platform/system/desktop_system_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "platform/engine/log.h"

extern char** environ;

namespace bv {

DesktopSystemServices::DesktopSystemServices(Engine& engine, SystemConfig config,
                                             std::string opener)
    : SystemServicesBase(engine, std::move(config)), opener_(std::move(opener)) {}

DesktopSystemServices::~DesktopSystemServices() {
  // This does not block: openers still running are left to finish by themselves. Call
  // WaitForOpeners first when they must have ended.
  ReapOpeners();
}

bool DesktopSystemServices::HandToSystem(const std::string& address) {
  ReapOpeners();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opener must not read our input or write into our output (the driver's replies).
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  // The opener starts with default signal handling and nothing blocked, whatever the game
  // set for itself (an ignored SIGPIPE, a blocked SIGCHLD).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string program = opener_;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  // The error number is the return value, not errno, so strerror gets result.
  const int result = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    LogError("system", "could not start " + opener_ + " to open \"" + address +
                           "\": " + std::strerror(result));
    return false;
  }
  running_.push_back(pid);
  return true;
}

void DesktopSystemServices::ReapOpeners() {
  std::erase_if(running_, [](pid_t pid) {
    int status = 0;
    // waitpid gives 0 while the child runs, its pid once it has ended and -1 when there is no such
    // child to collect; both nonzero answers drop the entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void DesktopSystemServices::WaitForOpeners() {
  for (pid_t pid : running_) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  running_.clear();
}

}  // namespace bv
