// A settings store in its own process, so tests can kill it mid-write or put the machine in
// its way (another user, few file handles, a read-only mount, a file size cap) without
// touching the test process. Every line goes straight to standard output, so a parent
// knows exactly what the store promised before the process died.
//
//   settings_writer count <file>        "Label" then "Counter" = 1, 2, 3…, continuing from
//                                       the stored counter, each pair flushed; prints each
//                                       counter value once it is durable
//   settings_writer fill <file> <bytes> caps the process's file size at <bytes> and writes
//                                       "Fill<i>" strings, each flushed, until one fails;
//                                       prints "ack <i>" per write, then "failed <i>"
//   settings_writer probe <file> [--as-nobody] [--spare-file-handles <n>]
//                   [--read-only-mount <folder>] [--file-size-cap <bytes>]
//                                       opens the store in that situation and prints
//                                       "can_save 0|1", "<key> <value>|absent" for the
//                                       probed keys, then writes "Probe" = 1 and prints
//                                       "flush 0|1", "can_save 0|1", "Probe <value>"
//                                       (exit 77: the situation cannot be made here)

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/settings/sqlite_settings_store.h"

namespace {

constexpr int kCannotMakeSituation = 77;

void Say(const std::string& line) {
  const std::string text = line + "\n";
  // Straight to the descriptor: a buffered line could die with the process.
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + written, text.size() - written);
    if (n <= 0) {
      std::exit(3);
    }
    written += static_cast<std::size_t>(n);
  }
}

[[noreturn]] void CannotMake(const std::string& what) {
  std::fprintf(stderr, "cannot make the situation: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(kCannotMakeSituation);
}

bool CapFileSize(long bytes) {
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails with EFBIG instead
  rlimit cap{};
  cap.rlim_cur = static_cast<rlim_t>(bytes);
  cap.rlim_max = static_cast<rlim_t>(bytes);
  return setrlimit(RLIMIT_FSIZE, &cap) == 0;
}

int Count(bv::SqliteSettingsStore& store) {
  for (int value = store.GetInt("Counter") + 1;; ++value) {
    if (!store.SetString("Label", std::to_string(value)) || !store.SetInt("Counter", value) ||
        !store.Flush()) {
      return 2;
    }
    Say(std::to_string(value));
  }
}

int Fill(bv::SqliteSettingsStore& store) {
  const std::string payload(1500, 'x');
  for (int i = 0; i < 100000; ++i) {
    if (!store.SetString("Fill" + std::to_string(i), payload + std::to_string(i)) ||
        !store.Flush()) {
      Say("failed " + std::to_string(i));
      return 0;
    }
    Say("ack " + std::to_string(i));
  }
  return 5;
}

// Makes `folder` read-only for this process alone: a private mount namespace with a
// read-only bind mount of the folder over itself.
void MountReadOnly(const char* folder) {
  if (unshare(CLONE_NEWNS) != 0) {
    CannotMake("unshare of the mount namespace");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    CannotMake("making the mounts private");
  }
  if (mount(folder, folder, nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    CannotMake(std::string("read-only bind mount of ") + folder);
  }
}

void BecomeNobody() {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) {
    CannotMake("no user nobody");
  }
  if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
    CannotMake("dropping to user nobody");
  }
}

void SayValue(const bv::SqliteSettingsStore& store, const std::string& key, bool isInt) {
  if (!store.HasKey(key)) {
    Say(key + " absent");
  } else {
    Say(key + " " + (isInt ? std::to_string(store.GetInt(key)) : store.GetString(key)));
  }
}

int Probe(const char* file, int argc, char** argv) {
  long spareFileHandles = -1;
  bool asNobody = false;
  for (int i = 3; i < argc; ++i) {
    const std::string_view option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--as-nobody") {
      asNobody = true;
    } else if (option == "--spare-file-handles" && hasValue) {
      spareFileHandles = std::atol(argv[++i]);
    } else if (option == "--read-only-mount" && hasValue) {
      MountReadOnly(argv[++i]);
    } else if (option == "--file-size-cap" && hasValue) {
      if (!CapFileSize(std::atol(argv[++i]))) {
        CannotMake("file size cap");
      }
    } else {
      return 64;
    }
  }
  if (asNobody) {
    BecomeNobody();
  }
  if (spareFileHandles >= 0) {
    // Counted from the lowest free descriptor: with standard input, output and error open
    // and two to spare this is "ulimit -n 5", also under sanitizers that hold one of their own.
    const int lowestFree = dup(STDERR_FILENO);
    close(lowestFree);
    const auto handles = static_cast<rlim_t>(lowestFree + spareFileHandles);
    const rlimit limit{handles, handles};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      CannotMake("open file limit");
    }
  }

  std::unique_ptr<bv::SqliteSettingsStore> store = bv::SqliteSettingsStore::Open(file);
  Say(std::string("can_save ") + (store->CanSave() ? "1" : "0"));
  SayValue(*store, "LevelCompleted", true);
  SayValue(*store, "TrafficIntensity", false);
  SayValue(*store, "GameplayTime", true);
  store->SetInt("Probe", 1);
  Say(std::string("flush ") + (store->Flush() ? "1" : "0"));
  Say(std::string("can_save ") + (store->CanSave() ? "1" : "0"));
  SayValue(*store, "Probe", true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return 64;
  }
  const std::string_view mode = argv[1];
  if (mode == "probe") {
    return Probe(argv[2], argc, argv);
  }
  std::unique_ptr<bv::SqliteSettingsStore> store = bv::SqliteSettingsStore::Open(argv[2]);
  if (mode == "count") {
    return Count(*store);
  }
  if (mode == "fill" && argc == 4) {
    return CapFileSize(std::atol(argv[3])) ? Fill(*store) : 4;
  }
  return 64;
}
