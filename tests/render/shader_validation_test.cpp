#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/shader_sources.h"

extern char** environ;

namespace bv {
namespace {

int RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // The validator's report is noise in the test log; only its exit status counts.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every shader must be valid GLSL ES 3.00 as the phone build compiles it.
TEST(Shaders, EachIsValidGlslEs300) {
  ASSERT_EQ(access(GLSLANG_VALIDATOR, X_OK), 0) << "glslangValidator missing (glslang-tools)";
  const auto dir = std::filesystem::path(BRIMVALE_BINARY_DIR) / "shader_check";
  std::filesystem::create_directories(dir);
  ASSERT_FALSE(AllShaders().empty());
  for (const ShaderSource& s : AllShaders()) {
    SCOPED_TRACE(std::string(s.name));
    EXPECT_EQ(s.text.substr(0, 15), "#version 300 es");
    EXPECT_NE(s.text.find("precision "), std::string_view::npos) << "explicit precision";
    const auto file = dir / std::string(s.name);
    std::ofstream(file) << s.text;
    EXPECT_EQ(RunTool({GLSLANG_VALIDATOR, file.string()}), 0);
  }
}

TEST(Shaders, ValidatorRejectsBrokenShader) {
  const auto file = std::filesystem::path(BRIMVALE_BINARY_DIR) / "shader_check" / "broken.frag";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "#version 300 es\nout vec4 c; void main() { c = vec4(1.0); }\n";
  // No default float precision in a fragment shader: the phone compiler refuses it.
  EXPECT_NE(RunTool({GLSLANG_VALIDATOR, file.string()}), 0);
}

}  // namespace
}  // namespace bv
