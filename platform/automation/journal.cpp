/*
 * Records a driver run as JSON lines, reads such a journal back and plays it against a driver. The
 * writer puts the header first and then appends one entry per command. Parsing expects the same
 * order and gives up on the whole journal at the first bad line. Replay compares the frame and
 * reply of the commands it sends with the recorded ones, but does not apply the header: the caller
 * has to set up the driver's run from it beforehand.
 */
#include "platform/automation/journal.h"

#include <sstream>

#include "platform/automation/automation_driver.h"
#include "platform/engine/log.h"

namespace bv {

using nlohmann::json;

namespace {

// Written into new headers and required when reading, so raising it makes existing journals
// unreadable.
constexpr int kJournalVersion = 1;

// Without indentation, and with newlines inside strings escaped, an object fills exactly one line.
// Invalid UTF-8, which a raw command line may contain, is replaced instead of making dump throw.
std::string Line(const json& object) {
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool ReadHeader(const json& line, JournalHeader& header, std::string& error) {
  if (!line.is_object() || line.value("journal", 0) != kJournalVersion) {
    error = "the first line is not a journal header of version 1";
    return false;
  }
  const auto seed = line.find("seed");
  const auto frameDt = line.find("frameDt");
  const auto config = line.find("config");
  const auto scene = line.find("scene");
  const auto fresh = line.find("freshDataDir");
  // Each field is found before it is read. The seed's range is tested at 64 bits, since the cast
  // below would turn 4294967296 into 0. The header is filled only once all five fields have
  // passed.
  if (seed == line.end() || !seed->is_number_unsigned() ||
      seed->get<std::uint64_t>() > 0xFFFFFFFFULL || frameDt == line.end() ||
      !frameDt->is_number() || !(frameDt->get<double>() > 0.0 && frameDt->get<double>() <= 1.0) ||
      config == line.end() || !config->is_object() || scene == line.end() || !scene->is_string() ||
      fresh == line.end() || !fresh->is_boolean()) {
    error = "the header needs seed, frameDt (0..1 s), config, scene and freshDataDir";
    return false;
  }
  header.seed = static_cast<std::uint32_t>(seed->get<std::uint64_t>());
  header.frameDt = frameDt->get<double>();
  header.config = *config;
  header.scene = scene->get<std::string>();
  header.freshDataDir = fresh->get<bool>();
  return true;
}

bool ReadEntry(const json& line, JournalEntry& entry, std::string& error) {
  const auto frame = line.is_object() ? line.find("frame") : line.end();
  // The presence tests must come before the indexing, because a const JSON object may not be
  // indexed with a missing key.
  if (!line.is_object() || frame == line.end() || !frame->is_number_unsigned() ||
      !line.contains("command") || !line.contains("reply") || !line["reply"].is_object()) {
    error = "an entry needs frame, command and reply";
    return false;
  }
  entry.frame = frame->get<std::uint64_t>();
  entry.command = line["command"];
  entry.reply = line["reply"];
  if (!entry.command.is_object() && !entry.command.is_string()) {
    error = "a command is an object or a raw line";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<JournalWriter> JournalWriter::Open(const std::filesystem::path& file,
                                                   const JournalHeader& header,
                                                   std::string& error) {
  // An existing file of that name is emptied.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = file.string() + ": cannot be written";
    return nullptr;
  }
  out << Line(json{{"journal", kJournalVersion},
                   {"seed", header.seed},
                   {"frameDt", header.frameDt},
                   {"config", header.config},
                   {"scene", header.scene},
                   {"freshDataDir", header.freshDataDir}})
      << '\n'
      << std::flush;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<JournalWriter>(new JournalWriter(std::move(out)));
}

void JournalWriter::Write(const JournalEntry& entry) {
  out_ << Line(json{{"frame", entry.frame}, {"command", entry.command}, {"reply", entry.reply}})
       << '\n'
       << std::flush;
  // A failed write does not stop the run. The stream stays in its failed state, so later entries
  // are lost and logged as well.
  if (!out_) {
    LogError("journal", "a journal line could not be written");
  }
}

std::optional<Journal> ParseJournal(const std::string& text, const std::string& source,
                                    std::string& error) {
  Journal journal;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool headerRead = false;
  while (std::getline(in, line)) {
    ++number;
    // Blank lines are skipped but still counted, so the number in an error matches the line in the
    // file.
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      continue;
    }
    const json parsed = json::parse(line, nullptr, /*allow_exceptions=*/false);
    std::string why;
    bool ok = false;
    if (parsed.is_discarded()) {
      why = "not JSON";
    } else if (headerRead) {
      // The entry is appended before it is checked; a failure drops the whole journal, so a
      // half-filled entry never reaches the caller.
      ok = ReadEntry(parsed, journal.entries.emplace_back(), why);
    } else {
      ok = ReadHeader(parsed, journal.header, why);
    }
    if (!ok) {
      error = source;
      error.append(": line ").append(std::to_string(number)).append(": ").append(why);
      return std::nullopt;
    }
    headerRead = true;
  }
  // Reached with no header when the text is empty or blank. A header without entries is a valid
  // journal.
  if (!headerRead) {
    error = source + ": empty journal";
    return std::nullopt;
  }
  return journal;
}

std::optional<Journal> ReadJournal(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJournal(text.str(), file.string(), error);
}

ReplayResult ReplayJournal(AutomationDriver& driver, const Journal& journal) {
  ReplayResult result;
  for (const JournalEntry& entry : journal.entries) {
    if (entry.command.is_object() && entry.command.value("cmd", "") == "quit") {
      continue;
    }
    // Taken before the command runs, because the command itself may advance time: one that arrives
    // in frame 10 and ends in frame 15 is compared as 10.
    const std::uint64_t frame = driver.frame();
    // A raw line is sent as it was recorded; dumping it would wrap it in quotes and change what
    // the driver receives.
    const std::string line =
        entry.command.is_string() ? entry.command.get<std::string>() : Line(entry.command);
    // Parsing the reply compares values instead of text, so key order does not matter, but numbers
    // must match exactly.
    const json reply = json::parse(driver.HandleLine(line), nullptr, false);
    ++result.commands;
    // A command that differs in both frame and reply counts once, and the replay goes on.
    if (frame != entry.frame || reply != entry.reply) {
      ++result.differences;
      LogError("journal", "command " + std::to_string(result.commands) + " (" + line +
                              ") played back in frame " + std::to_string(frame) + " replied " +
                              Line(reply) + "; recorded in frame " + std::to_string(entry.frame) +
                              " with " + Line(entry.reply));
    }
    // The driver can still stop for another reason than a recorded `quit`; the remaining entries
    // are then neither sent nor counted.
    if (driver.quitting()) {
      break;
    }
  }
  return result;
}

}  // namespace bv
