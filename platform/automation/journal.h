#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bv {

class AutomationDriver;

/// How a recorded run started: everything besides its commands that decides where it goes.
struct JournalHeader {
  std::uint32_t seed = 1;
  /// Real seconds per frame.
  double frameDt = 1.0 / 60.0;
  /// The override values laid over the configured ones (an object; empty for none).
  nlohmann::json config = nlohmann::json::object();
  /// The scene the run started in; empty for the game's first scene.
  std::string scene;
  /// Whether the run started without a settings store (a first launch).
  bool freshDataDir = true;
};

/// One driver command of a run: the frame it arrived in, the command (the raw line as a
/// string when it was not a JSON object) and what the driver replied.
struct JournalEntry {
  std::uint64_t frame = 0;
  nlohmann::json command;
  nlohmann::json reply;
};

struct Journal {
  JournalHeader header;
  std::vector<JournalEntry> entries;
};

/// Writes a journal as JSON lines: the header, then one line per command, each flushed, so a
/// run that is killed keeps its journal up to its last reply.
class JournalWriter {
 public:
  /// Null with `error` set when the file cannot be created.
  static std::unique_ptr<JournalWriter> Open(const std::filesystem::path& file,
                                             const JournalHeader& header, std::string& error);
  void Write(const JournalEntry& entry);

 private:
  explicit JournalWriter(std::ofstream out) : out_(std::move(out)) {}
  std::ofstream out_;
};

/// Reads a journal written by JournalWriter; nothing with `error` naming the file and line.
std::optional<Journal> ReadJournal(const std::filesystem::path& file, std::string& error);
/// The same from text; `source` names it in messages.
std::optional<Journal> ParseJournal(const std::string& text, const std::string& source,
                                    std::string& error);

/// What a play-back found.
struct ReplayResult {
  int commands = 0;
  /// Commands that arrived in another frame or replied otherwise than when recorded.
  int differences = 0;
};

/// Sends the journal's commands through the driver in order (a recorded `quit` is left out,
/// so the driver goes on reading commands afterwards). Every difference is logged.
ReplayResult ReplayJournal(AutomationDriver& driver, const Journal& journal);

}  // namespace bv
