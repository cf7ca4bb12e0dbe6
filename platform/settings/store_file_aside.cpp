/*
 * Moves a store file and its SQLite companions to an unused name in the same folder. The name is
 * settled first, then the main file moves, then each companion. If the first rename fails nothing
 * has changed; if a companion can be neither moved nor removed, the result is empty although the
 * main file already has its new name.
 */
#include "platform/settings/store_file_aside.h"

#include <array>
#include <ctime>
#include <system_error>

namespace bv {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  // The stamp takes 16 characters and a terminating zero, so 32 leaves room.
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
  return text.data();
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  return fs::path(file.string() + suffix);
}

bool NameIsFree(const fs::path& candidate) {
  std::error_code ignored;
  // Links are not followed, so a dangling one counts as taken too.
  if (fs::exists(fs::symlink_status(candidate, ignored))) {
    return false;
  }
  for (const char* suffix : kCompanionSuffixes) {
    if (fs::exists(fs::symlink_status(WithSuffix(candidate, suffix), ignored))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<fs::path> MoveStoreFileAside(const fs::path& file, std::string& error) {
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  fs::path target(base);
  // The stamp counts whole seconds: a second move within the same second finds its name taken and
  // gets "-2", the next "-3".
  for (int attempt = 2; !NameIsFree(target); ++attempt) {
    target = fs::path(base + "-" + std::to_string(attempt));
  }

  std::error_code failure;
  fs::rename(file, target, failure);
  if (failure) {
    error =
        "could not rename " + file.string() + " to " + target.string() + ": " + failure.message();
    return std::nullopt;
  }
  // Companions go with the main file: a stale -wal next to a fresh file would be replayed
  // into it.
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(fs::symlink_status(companion, failure))) {
      continue;
    }
    // The suffix stays last, after any "-2", so SQLite still pairs the companion with the moved
    // file.
    fs::rename(companion, WithSuffix(target, suffix), failure);
    if (failure) {
      // A companion that cannot be moved must not meet the fresh file.
      std::error_code removeFailure;
      fs::remove(companion, removeFailure);
      if (removeFailure) {
        error = "could not move or remove " + companion.string() + ": " + failure.message();
        return std::nullopt;
      }
    }
  }
  return target;
}

}  // namespace bv
