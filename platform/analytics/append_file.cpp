/*
 * Appends newline-ended records to a file held open by descriptor, and replaces whole files
 * through a temporary sibling. Both routes create the parent folder first and send their bytes
 * through the same write loop. An AppendFile owns its descriptor, -1 meaning closed, so Open must
 * succeed before AppendLine can write. Failures return false; opening and replacing also fill
 * `error` unless it is null.
 */
#include "platform/analytics/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace bv {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal interrupted the call before any byte was written, so the same bytes are tried
      // again.
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // A write may take only part: if 4 of 10 bytes go out, the next pass sends the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool EnsureParent(const std::filesystem::path& path, std::string* error) {
  const std::filesystem::path parent = path.parent_path();
  // A bare file name such as "a.log" has no parent and lands in the working directory.
  if (parent.empty()) {
    return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec || !std::filesystem::is_directory(parent, ec)) {
    if (error != nullptr) {
      *error = "cannot create folder " + parent.string() + ": " +
               (ec ? ec.message() : std::string("not a folder"));
    }
    return false;
  }
  return true;
}

}  // namespace

// Leaves -1 in `other`, so its destructor cannot close the descriptor now owned here.
AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool AppendFile::Open(const std::filesystem::path& path, std::string* error) {
  if (!EnsureParent(path, error)) {
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error != nullptr) {
      *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    }
    return false;
  }
  // The earlier file is closed only once the new one is open, so a failed Open leaves it usable.
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
  return true;
}

bool AppendFile::AppendLine(std::string_view line) const {
  if (fd_ < 0) {
    return false;
  }
  std::string record;
  record.reserve(line.size() + 1);
  record.append(line);
  // The newline joins the record before writing, so line and ending normally go out in one call.
  record.push_back('\n');
  return WriteAll(fd_, record);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error) {
  if (!EnsureParent(path, error)) {
    return false;
  }
  std::filesystem::path temp = path;
  // Staying in the target's folder keeps the rename within one file system, which rename()
  // requires.
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error != nullptr) {
      *error = "cannot open " + temp.string() + ": " + std::strerror(errno);
    }
    return false;
  }
  const bool written = WriteAll(fd, contents);
  const int closeResult = ::close(fd);
  // Some file systems report a failed write only at close, so both results must be good before the
  // old file is replaced.
  if (!written || closeResult != 0) {
    if (error != nullptr) {
      *error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    }
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    if (error != nullptr) {
      *error = "cannot replace " + path.string() + ": " + std::strerror(errno);
    }
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace bv
