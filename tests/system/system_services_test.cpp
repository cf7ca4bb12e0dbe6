// The recording and desktop system services, and the driver's `urls` command.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/automation/system_commands.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/system/desktop_system_services.h"
#include "platform/system/install_system_services.h"
#include "platform/system/system_services_base.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

class LogLines {
 public:
  LogLines() {
    previous_ = SetLogSink([this](LogLevel level, std::string_view, std::string_view message) {
      if (level >= LogLevel::Warning) {
        lines.emplace_back(message);
      }
    });
  }
  ~LogLines() { SetLogSink(previous_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

class SystemServicesTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  Engine engine{clock};
};

TEST_F(SystemServicesTest, RecordsAcceptedAddressesInOrderAndLogsRefusals) {
  RecordingSystemServices system(engine, SystemConfig{"com.brimvale.truck"});
  LogLines log;
  EXPECT_TRUE(system.OpenAddress("https://play.example.com/details?id=com.kelmor"));
  EXPECT_FALSE(system.OpenAddress("file:///etc/passwd"));
  EXPECT_TRUE(system.OpenAddress("market://details?id=com.tovrin"));
  EXPECT_FALSE(system.OpenAddress("http://example.com/\x1B[2J"));
  EXPECT_TRUE(system.OpenAddress("https://play.example.com/details?id=com.kelmor"));

  EXPECT_EQ(system.openedAddresses(),
            (std::vector<std::string>{"https://play.example.com/details?id=com.kelmor",
                                      "market://details?id=com.tovrin",
                                      "https://play.example.com/details?id=com.kelmor"}));
  ASSERT_EQ(log.lines.size(), 2U);
  EXPECT_NE(log.lines[0].find("refused to open \"file:///etc/passwd\""), std::string::npos);
  EXPECT_NE(log.lines[1].find("\\x1B[2J"), std::string::npos) << "control bytes reach the log";
}

TEST_F(SystemServicesTest, QuitIdAndScreenAwake) {
  RecordingSystemServices system(engine, SystemConfig{"com.brimvale.truck"});
  EXPECT_EQ(system.ApplicationId(), "com.brimvale.truck");
  EXPECT_FALSE(system.quitRequested());
  system.Quit();
  system.Quit();
  EXPECT_TRUE(system.quitRequested());

  EXPECT_FALSE(engine.environment().screenAwake);
  system.KeepScreenAwake(true);
  EXPECT_TRUE(engine.environment().screenAwake);
  system.KeepScreenAwake(false);
  EXPECT_FALSE(engine.environment().screenAwake);
}

TEST_F(SystemServicesTest, UrlsCommandRepliesWithTheOpenedAddresses) {
  RecordingSystemServices system(engine, SystemConfig{"com.brimvale.truck"});
  CommandRegistry commands;
  AddSystemCommands(commands, system);
  const CommandHandler* urls = commands.Find("urls");
  ASSERT_NE(urls, nullptr);

  CommandReply empty = (*urls)({{"cmd", "urls"}});
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.fields["opened"], nlohmann::json::array());

  system.OpenAddress("https://policy.example.com/privacy");
  system.OpenAddress("javascript:alert(1)");
  system.OpenAddress("http://127.0.0.1:5000/store");
  CommandReply reply = (*urls)({{"cmd", "urls"}});
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.fields["opened"],
            (nlohmann::json{"https://policy.example.com/privacy", "http://127.0.0.1:5000/store"}));
}

TEST_F(SystemServicesTest, InstalledAsAnEngineService) {
  SystemServices& headless = InstallSystemServices(engine, SystemConfig{"com.a"}, true);
  EXPECT_EQ(engine.GetService<SystemServices>(), &headless);
  EXPECT_NE(dynamic_cast<RecordingSystemServices*>(&headless), nullptr);
  EXPECT_EQ(headless.ApplicationId(), "com.a");

  SystemServices& desktop = InstallSystemServices(engine, SystemConfig{"com.b"}, false);
  EXPECT_EQ(engine.GetService<SystemServices>(), &desktop);
  EXPECT_NE(dynamic_cast<DesktopSystemServices*>(&desktop), nullptr);
}

/// A stand-in for xdg-open that writes each argument it gets on its own line.
class FakeOpener {
 public:
  FakeOpener() {
    std::string pattern = (fs::temp_directory_path() / "bv-system-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    std::ofstream script(program());
    script << "#!/bin/sh\nfor arg in \"$@\"; do printf '%s\\n' \"$arg\" >> '" << output().string()
           << "'; done\nprintf 'call\\n' >> '" << output().string() << "'\n";
    script.close();
    chmod(program().c_str(), 0755);
  }
  ~FakeOpener() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  fs::path program() const { return folder_ / "opener"; }
  fs::path output() const { return folder_ / "arguments"; }
  fs::path folder() const { return folder_; }
  std::vector<std::string> Lines() const {
    std::ifstream in(output());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }

 private:
  fs::path folder_;
};

TEST_F(SystemServicesTest, DesktopHandsTheAddressOverAsOneArgumentWithoutAShell) {
  FakeOpener opener;
  DesktopSystemServices system(engine, SystemConfig{"com.brimvale.truck"},
                               opener.program().string());
  // Shell syntax that would run a command or split the argument if a shell saw it.
  const std::string tricky =
      "https://example.com/?a=1;touch$IFS'" + (opener.folder() / "pwned").string() + "'&b=$(id)";
  ASSERT_TRUE(system.OpenAddress(tricky));
  system.WaitForOpeners();  // the openers run side by side; one at a time keeps their lines apart
  ASSERT_TRUE(system.OpenAddress("market://details?id=com.kelmor"));
  EXPECT_FALSE(system.OpenAddress("file:///etc/passwd"));
  system.WaitForOpeners();

  EXPECT_EQ(opener.Lines(),
            (std::vector<std::string>{tricky, "call", "market://details?id=com.kelmor", "call"}));
  EXPECT_FALSE(fs::exists(opener.folder() / "pwned"));
  EXPECT_EQ(system.openedAddresses(),
            (std::vector<std::string>{tricky, "market://details?id=com.kelmor"}));
}

TEST_F(SystemServicesTest, DesktopWithoutAnOpenerFailsAndRecordsNothing) {
  DesktopSystemServices system(engine, SystemConfig{"com.brimvale.truck"},
                               "/nonexistent/bv-opener");
  LogLines log;
  EXPECT_FALSE(system.OpenAddress("https://example.com/"));
  EXPECT_TRUE(system.openedAddresses().empty());
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("could not start /nonexistent/bv-opener"), std::string::npos);
}

}  // namespace
}  // namespace bv
