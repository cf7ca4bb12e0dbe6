// Writes to a settings store until it is killed or a write fails, printing every
// acknowledged write on standard output at once, so a parent process knows exactly what
// the store promised before the process died.
//
//   settings_writer count <file>        "Label" then "Counter" = 1, 2, 3…, continuing from
//                                       the stored counter; prints each counter value
//   settings_writer fill <file> <bytes> caps the process's file size at <bytes> and writes
//                                       "Fill<i>" strings until a write fails; prints
//                                       "ack <i>" per write and "failed <i> absent|present"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings/sqlite_settings_store.h"

namespace {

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

int Count(bv::SqliteSettingsStore& store) {
  for (int value = store.GetInt("Counter") + 1;; ++value) {
    if (!store.SetString("Label", std::to_string(value)) || !store.SetInt("Counter", value)) {
      return 2;
    }
    Say(std::to_string(value));
  }
}

int Fill(bv::SqliteSettingsStore& store, long capBytes) {
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails with EFBIG instead
  rlimit cap{};
  cap.rlim_cur = static_cast<rlim_t>(capBytes);
  cap.rlim_max = static_cast<rlim_t>(capBytes);
  if (setrlimit(RLIMIT_FSIZE, &cap) != 0) {
    return 4;
  }
  const std::string payload(1500, 'x');
  for (int i = 0; i < 100000; ++i) {
    const std::string key = "Fill" + std::to_string(i);
    if (!store.SetString(key, payload + std::to_string(i))) {
      Say("failed " + std::to_string(i) + (store.HasKey(key) ? " present" : " absent"));
      return 0;
    }
    Say("ack " + std::to_string(i));
  }
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return 64;
  }
  const std::string_view mode = argv[1];
  std::unique_ptr<bv::SqliteSettingsStore> store = bv::SqliteSettingsStore::Open(argv[2]);
  if (!store) {
    return 1;
  }
  if (mode == "count") {
    return Count(*store);
  }
  if (mode == "fill" && argc == 4) {
    return Fill(*store, std::atol(argv[3]));
  }
  return 64;
}
