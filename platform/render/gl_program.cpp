#include "platform/render/gl_program.h"

#include <vector>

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

bool GlProgram::Build(std::string_view vertexName, std::string_view fragmentName,
                      std::string& error) {
  GLuint vs = CompileEither(GL_VERTEX_SHADER, vertexName, error);
  if (vs == 0) {
    return false;
  }
  GLuint fs = CompileEither(GL_FRAGMENT_SHADER, fragmentName, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    GLint len = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<std::size_t>(std::max(len, 1)));
    glGetProgramInfoLog(program_, len, nullptr, buf.data());
    error = std::string(vertexName) + "+" + std::string(fragmentName) + " link: " + buf.data();
    return false;
  }
  return true;
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) {
    return it->second;
  }
  const GLint loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace bv
