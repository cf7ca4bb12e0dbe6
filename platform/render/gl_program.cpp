/*
 * Compiles, links and binds one GL program, at the latest when it is first bound. Define records
 * the two shader names, Ensure turns them into a linked program, and Use calls Ensure when nothing
 * has been tried yet. The program id, the failure flag and the saved error hold the outcome, so
 * the first attempt settles it either way. Building and binding need a current GL context.
 */
#include "platform/render/gl_program.h"

#include <algorithm>
#include <vector>

#include "platform/engine/log.h"
#include "platform/render/shader_sources.h"

namespace bv {
namespace {

GLuint Compile(GLenum stage, const std::string& text, std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, buf.data());
    log = buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Tries the stored text first, then the same text with its first line replaced by the desktop
// version line. That relies on the #version directive being the whole first line; the rest, from
// the newline on, is kept. If both attempts fail, the error carries both logs.
GLuint CompileEither(GLenum stage, std::string_view name, std::string& error) {
  std::string text(ShaderText(name));
  if (text.empty()) {
    error = "no shader named " + std::string(name);
    return 0;
  }
  std::string log;
  if (GLuint s = Compile(stage, text, log)) {
    return s;
  }
  const auto eol = text.find('\n');
  std::string desktop = "#version 330 core" + text.substr(eol);
  std::string log2;
  if (GLuint s = Compile(stage, desktop, log2)) {
    return s;
  }
  error = std::string(name) + ": " + log + " / as GLSL 3.30: " + log2;
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_ != 0) {
    glDeleteProgram(program_);
  }
}

void GlProgram::Define(std::string_view vertexName, std::string_view fragmentName) {
  vertex_ = vertexName;
  fragment_ = fragmentName;
}

bool GlProgram::Build(std::string_view vertexName, std::string_view fragmentName,
                      std::string& error) {
  Define(vertexName, fragmentName);
  return Ensure(error);
}

bool GlProgram::Ensure(std::string& error) {
  if (program_ != 0) {
    return true;
  }
  if (failed_) {
    error = error_;
    return false;
  }
  // Failure is assumed until the link succeeds, so each early return below leaves the flag set and
  // later calls hand back the saved error instead of compiling again.
  failed_ = true;
  GLuint vs = CompileEither(GL_VERTEX_SHADER, vertex_, error_);
  if (vs == 0) {
    error = error_;
    return false;
  }
  GLuint fs = CompileEither(GL_FRAGMENT_SHADER, fragment_, error_);
  if (fs == 0) {
    glDeleteShader(vs);
    error = error_;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader lives on with its compiled form (about half a megabyte on Mesa)
  // until the program is deleted; the linked program no longer needs it.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
    glGetProgramInfoLog(program, len, nullptr, buf.data());
    error_ = vertex_ + "+" + fragment_ + " link: " + buf.data();
    glDeleteProgram(program);
    error = error_;
    return false;
  }
  program_ = program;
  failed_ = false;
  return true;
}

void GlProgram::Use() {
  if (program_ == 0 && !failed_) {
    std::string error;
    if (!Ensure(error)) {
      LogError("render", "shader program " + vertex_ + "+" + fragment_ +
                             " does not build; what it draws is left out: " + error);
    }
  }
  glUseProgram(program_);
}

GLint GlProgram::Uniform(const char* name) {
  if (program_ == 0) {
    return -1;
  }
  // Locations are cached by name, and so is -1 for a name the program lacks, so GL is asked once
  // per name. The cache stays valid because a built program is not linked again.
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) {
    return it->second;
  }
  const GLint loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace bv
