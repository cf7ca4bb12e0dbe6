#include "xvfb_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace bv::test {

XvfbDisplay::XvfbDisplay() {
  if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') {
    available_ = true;
    return;
  }
  if (access("/usr/bin/Xvfb", X_OK) != 0) {
    why_ = "no DISPLAY and no /usr/bin/Xvfb";
    return;
  }
  // A display number unlikely to clash with other test binaries running at once.
  for (int attempt = 0; attempt < 20 && !available_; ++attempt) {
    const int number = 90 + static_cast<int>((getpid() + attempt * 7) % 400);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    struct stat st {};
    if (stat(socket.c_str(), &st) == 0) {
      continue;
    }
    const std::string display = ":" + std::to_string(number);
    std::vector<std::string> args{"/usr/bin/Xvfb", display,     "-screen", "0",
                                  "1280x720x24",   "-nolisten", "tcp",     "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      why_ = "cannot start Xvfb";
      return;
    }
    for (int i = 0; i < 100; ++i) {
      if (stat(socket.c_str(), &st) == 0) {
        pid_ = pid;
        setenv("DISPLAY", display.c_str(), 1);
        available_ = true;
        break;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;  // it exited (the number was taken after all) and is reaped
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!available_ && pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  if (!available_) {
    why_ = "Xvfb did not come up";
  }
}

XvfbDisplay::~XvfbDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    unsetenv("DISPLAY");
  }
}

}  // namespace bv::test
