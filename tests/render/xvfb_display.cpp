#include "xvfb_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace bv::test {

XvfbDisplay::XvfbDisplay() {
  // A private server even when $DISPLAY is set: ctest runs test processes side by side, and
  // a window of one taking the focus on a shared display makes another drop its held keys.
  const char* shared = std::getenv("DISPLAY");
  const bool haveShared = shared != nullptr && *shared != '\0';
  if (access("/usr/bin/Xvfb", X_OK) != 0) {
    available_ = haveShared;
    if (!available_) {
      why_ = "no DISPLAY and no /usr/bin/Xvfb";
    }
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
    // A child that dies with the test binary, so a crashed test leaves no server behind.
    const pid_t pid = fork();
    if (pid < 0) {
      why_ = "cannot start Xvfb";
      return;
    }
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    bool reaped = false;
    for (int i = 0; i < 200; ++i) {  // up to 10 s on a busy machine
      if (stat(socket.c_str(), &st) == 0) {
        pid_ = pid;
        setenv("DISPLAY", display.c_str(), 1);
        available_ = true;
        break;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        reaped = true;  // it exited: the number was taken after all
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!available_ && !reaped) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  if (!available_ && haveShared) {
    available_ = true;  // fall back to the display we were given
  } else if (!available_) {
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

namespace {

XvfbDisplay* g_display = nullptr;

class DisplayEnvironment final : public ::testing::Environment {
 public:
  void TearDown() override {
    SDL_Quit();
    delete g_display;
    g_display = nullptr;
  }
};

[[maybe_unused]] const auto* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment());

}  // namespace

XvfbDisplay& SharedDisplay() {
  if (g_display == nullptr) {
    g_display = new XvfbDisplay();
  }
  return *g_display;
}

}  // namespace bv::test
