/*
 * Checks the request, draws one frame offscreen and puts the PNG in place by a rename. The cheap
 * path checks come before the capture, so a bad path costs no drawing. Each failure returns its
 * own message, and after a failed write or rename the temporary file is removed.
 */
#include "platform/automation/screenshot_command.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/automation/command_registry.h"
#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/png_io.h"

namespace bv {

void AddScreenshotCommand(CommandRegistry& commands, Engine& engine) {
  commands.Add("screenshot", {"file"}, [&engine](const nlohmann::json& request) {
    if (!request.contains("file") || !request["file"].is_string()) {
      return CommandReply::Fail("screenshot needs a string field 'file'");
    }
    const std::filesystem::path file = request["file"].get<std::string>();
    // The comparison is case-sensitive, so "shot.PNG" is refused. A bare ".png" counts as a name
    // without an extension and is refused too.
    if (file.empty() || file.extension() != ".png") {
      return CommandReply::Fail("screenshot file must end in .png");
    }
    std::error_code ec;
    // "shot.png" has no parent, so the current folder is checked.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, ec)) {
      return CommandReply::Fail("folder of '" + file.string() + "' does not exist");
    }
    if (std::filesystem::is_directory(file, ec)) {
      return CommandReply::Fail("'" + file.string() + "' is a folder");
    }
    std::string error;
    FrameCapture* capture = EnsureFrameCapture(engine, error);
    if (capture == nullptr) {
      return CommandReply::Fail("cannot draw offscreen: " + error);
    }
    auto picture = capture->Capture(engine, 1280, 720, error);
    if (!picture) {
      return CommandReply::Fail("drawing failed: " + error);
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    std::filesystem::path temp = file;
    // The process id keeps two running processes off one temporary file: "shot.png" is written as
    // "shot.png.part4242" by process 4242.
    temp += ".part" + std::to_string(getpid());
    if (!WritePng(temp, *picture, error)) {
      std::filesystem::remove(temp, ec);
      return CommandReply::Fail(error);
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
      std::filesystem::remove(temp, ec);
      return CommandReply::Fail("cannot write '" + file.string() + "'");
    }
    return CommandReply::Ok({{"file", file.string()}, {"width", 1280}, {"height", 720}});
  });
}

}  // namespace bv
