#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"

namespace bv::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) {
    return 0.0;
  }
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

/// A colour and depth target of a phone-sized frame on the current context; returns its
/// framebuffer.
inline GLuint MakeFrameTarget(int width = 1280, int height = 720) {
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return fbo;
}

/// Draws every frame of `engine` into `fbo` and adds the milliseconds of each draw, until the
/// driver has finished it, to `drawMs` (a software driver draws on its own threads).
inline void TimeDraws(Engine& engine, OffscreenFrameCapture& gl, GLuint fbo, double& drawMs,
                      int width = 1280, int height = 720) {
  engine.SetRenderHook([&engine, &gl, fbo, &drawMs, width, height] {
    const auto t = Clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.renderer().Render(engine, width, height);
    glFinish();
    drawMs += Ms(Clock::now() - t);
  });
}

}  // namespace bv::bench
