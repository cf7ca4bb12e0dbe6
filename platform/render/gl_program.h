#pragma once

#include <map>
#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace bv {

/// A linked GL program made of two shaders of AllShaders(). The ES 3.00 text is compiled
/// as written; a desktop driver that refuses ES shaders gets the same text as GLSL 3.30.
/// Compiling costs a software driver milliseconds per program, so a program may be named
/// first and built when it is first used.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  /// Names the two shaders; nothing is compiled yet.
  void Define(std::string_view vertexName, std::string_view fragmentName);
  /// Builds the named program once. False, with the compiler's log in `error`, when a
  /// shader does not build (a failed program is not tried again).
  bool Ensure(std::string& error);
  /// Define and Ensure.
  bool Build(std::string_view vertexName, std::string_view fragmentName, std::string& error);
  bool built() const { return program_ != 0; }
  GLuint id() const { return program_; }
  /// Makes the program current, building it first. One that cannot build is logged once and
  /// leaves no program bound: what it would draw is not drawn.
  void Use();
  /// Location of a uniform, -1 when the program has none by that name or is not built
  /// (calls are ignored).
  GLint Uniform(const char* name);

 private:
  std::string vertex_;
  std::string fragment_;
  GLuint program_ = 0;
  bool failed_ = false;
  std::string error_;
  std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace bv
