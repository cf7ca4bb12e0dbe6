#pragma once

#include <filesystem>
#include <string_view>

namespace bv {

/// A file opened for appending, written with one system call per record so that a killed
/// process never loses an acknowledged record nor leaves half of one. Not copyable.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  ~AppendFile();

  /// Creates the file (and its folder) when missing. Returns false and fills `error`.
  bool Open(const std::filesystem::path& path, std::string* error);
  bool isOpen() const { return fd_ >= 0; }
  /// Appends `line` and a newline. Returns false when the write did not complete.
  bool AppendLine(std::string_view line) const;
  /// The raw descriptor, for the crash signal handler; -1 when closed.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

/// Replaces `path` with `contents` through a temporary file and a rename, so a reader (or
/// the next run after a kill) finds either the old or the new contents, never a mix.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error);

}  // namespace bv
