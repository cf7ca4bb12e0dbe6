/*
 * Starts the game as a child process for the scenario tests, in one of two ways. RunGameToEnd
 * hands over all input in a file, waits for the exit and collects the output. DriverProcess keeps
 * the child alive behind two pipes and exchanges one line per command and reply, holding bytes
 * that arrive early in a buffer. A process id of -1 marks that there is no child, and Send and
 * Kill check it first.
 */
#include "driver_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bv::test {

std::filesystem::path GameBinary() {
  return std::filesystem::path(BRIMVALE_BINARY_DIR) / "app" / "brimvale";
}

// The process id keeps test programs running side by side apart. Within one program the same name
// gives the same folder, and a second call wipes what the first left there.
std::filesystem::path FreshDataDir(const std::string& name) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("brimvale-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Files instead of pipes mean that neither side can block on a full pipe, however much the game
// prints. The alarm set in the child survives exec, so a hanging game is ended by a signal and
// reported as -1; a failed exec gives 127.
FinishedRun RunGameToEnd(const std::vector<std::string>& args, const std::string& input) {
  FinishedRun run;
  const std::filesystem::path dir = FreshDataDir("run-to-end");
  const std::filesystem::path in = dir / "in";
  const std::filesystem::path out = dir / "out";
  const std::filesystem::path err = dir / "err";
  { std::ofstream(in, std::ios::binary) << input; }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(inFd, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::alarm(120);
    std::vector<std::string> all{GameBinary().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    // The pointers refer into the strings, so the list must be complete before this loop and stay
    // alive until exec.
    for (std::string& a : all) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto slurp = [](const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  run.out = slurp(out);
  run.err = slurp(err);
  std::filesystem::remove_all(dir);
  return run;
}

DriverProcess::DriverProcess(const std::filesystem::path& dataDir,
                             std::vector<std::string> extraArgs) {
  int in[2];
  int out[2];
  // On failure the process id stays -1, and every later Send answers that there was no reply.
  if (::pipe(in) != 0 || ::pipe(out) != 0) {
    return;
  }
  std::vector<std::string> args{GameBinary().string(), "--automation", "--data-dir",
                                dataDir.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    const int devnull = ::open("/dev/null", O_WRONLY);
    // The game's log is dropped unless BRIMVALE_TEST_LOGS is set, whatever its value.
    if (devnull >= 0 && std::getenv("BRIMVALE_TEST_LOGS") == nullptr) {
      ::dup2(devnull, STDERR_FILENO);
    }
    ::close(in[1]);
    ::close(out[0]);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The parent has closed the child's ends by now. Were the write end of the reply pipe still open
  // here, reading would not report the end when the game exits.
  toChild_ = in[1];
  fromChild_ = out[0];
}

DriverProcess::~DriverProcess() {
  if (pid_ > 0) {
    Kill();
  }
  if (toChild_ >= 0)
    ::close(toChild_);
  if (fromChild_ >= 0)
    ::close(fromChild_);
}

nlohmann::json DriverProcess::Send(const nlohmann::json& command) {
  return SendLine(command.dump());
}

nlohmann::json DriverProcess::SendLine(const std::string& line) {
  nlohmann::json noReply{{"ok", false}, {"error", "no reply from the game"}};
  if (pid_ <= 0) {
    return noReply;
  }
  const std::string data = line + "\n";
  if (::write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
    return noReply;
  }
  // One deadline for the whole reply, so output trickling in without a newline cannot extend the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      const std::string reply = buffer_.substr(0, nl);
      // Only the first line is taken; anything after it stays for the next call.
      buffer_.erase(0, nl + 1);
      // With exceptions off, a reply that is not JSON comes back as a discarded value instead of
      // throwing.
      return nlohmann::json::parse(reply, nullptr, false);
    }
    pollfd pfd{fromChild_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
      return noReply;
    }
    char chunk[4096];
    const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
    if (n <= 0) {
      return noReply;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

void DriverProcess::Kill() {
  if (pid_ <= 0) {
    return;
  }
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Makes a second call harmless, such as the destructor's after an explicit Kill.
  pid_ = -1;
}

int DriverProcess::Quit() {
  Send({{"cmd", "quit"}});
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // The child has been waited for, so the destructor must not signal an id that may since belong
  // to another process.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bv::test
