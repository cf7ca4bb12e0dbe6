#pragma once

#include <map>
#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace bv {

/// A linked GL program made of two shaders of AllShaders(). The ES 3.00 text is compiled
/// as written; a desktop driver that refuses ES shaders gets the same text as GLSL 3.30.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  /// False, with the compiler's log in `error`, when a shader does not build.
  bool Build(std::string_view vertexName, std::string_view fragmentName, std::string& error);
  GLuint id() const { return program_; }
  void Use() const { glUseProgram(program_); }
  /// Location of a uniform, -1 when the program has none by that name (calls are ignored).
  GLint Uniform(const char* name);

 private:
  GLuint program_ = 0;
  std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace bv
