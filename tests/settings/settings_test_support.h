/*
 * Gives the settings tests a private folder, a view of the log and a way to look into a store's
 * file from outside. TempFolder and LogCapture undo their effect when they go out of scope, so
 * what uses them should end first. RawQuery and QuickCheck open their own connection for each call
 * and therefore see committed data only, not what a store still holds in memory.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/engine/log.h"

namespace bv::testing_support {

/// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bv-settings-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer rather than a literal.
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  /// Names of the entries directly in the folder.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

/// Collects what is logged while it lives.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string message;
  };

  LogCapture() {
    // The sink holds `this`, so the object must stay where it is until the destructor puts the
    // previous sink back. Nested captures have to end in reverse order.
    previous_ = SetLogSink([this](LogLevel level, std::string_view, std::string_view message) {
      lines_.push_back(Line{level, std::string(message)});
    });
  }
  ~LogCapture() { SetLogSink(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  /// The messages at `level` that contain every one of `parts`.
  std::vector<std::string> Matching(LogLevel level, const std::vector<std::string>& parts) const {
    // With empty `parts` every line at `level` matches, which is how tests count all errors or
    // warnings.
    std::vector<std::string> found;
    for (const Line& line : lines_) {
      bool all = line.level == level;
      for (const std::string& part : parts) {
        all = all && line.message.find(part) != std::string::npos;
      }
      if (all) {
        found.push_back(line.message);
      }
    }
    return found;
  }

 private:
  LogSink previous_;
  std::vector<Line> lines_;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline int CountOccurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

/// Runs a statement on a separate connection and returns the first column of each row,
/// or "error: ..." when it fails.
inline std::vector<std::string> RawQuery(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  // Without the CREATE flag a missing file gives an error row instead of a new empty database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    // A failed open can still hand back a handle that must be closed, and only after its message
    // has been copied.
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  // Compiles the first statement of `sql` only; anything after it is not run.
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
  } else {
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      // The text is valid only until the next step, so it is copied. NULL and an empty string both
      // come back as "".
      rows.emplace_back(text == nullptr ? "" : reinterpret_cast<const char*>(text));
    }
    // Rows read before a failure stay in the result, with the error as the last entry.
    if (result != SQLITE_DONE) {
      rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    }
  }
  // Finalize comes first, as sqlite3_close refuses a connection with open statements. After a
  // failed prepare the pointer is null, which finalize accepts.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// A sound file gives "ok"; otherwise this is the first problem found or the error text.
inline std::string QuickCheck(const std::filesystem::path& file) {
  std::vector<std::string> rows = RawQuery(file, "PRAGMA quick_check;");
  return rows.empty() ? "no rows" : rows.front();
}

}  // namespace bv::testing_support
