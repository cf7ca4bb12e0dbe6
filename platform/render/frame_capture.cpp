/*
 * Draws the engine's scene into an offscreen framebuffer and returns it as a top-down, opaque RGBA
 * picture. GlFrameCapture does this with a renderer it is given, in the current GL context.
 * OffscreenFrameCapture brings its own hidden window and renderer and makes that context current
 * before delegating. EnsureFrameCapture returns the engine's registered capture service, or
 * creates the offscreen one and registers it.
 */
#include "platform/render/frame_capture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"

namespace bv {

std::optional<RgbaImage> GlFrameCapture::Capture(const Engine& engine, int width, int height,
                                                 std::string& error) {
  // The upper limit bounds the read-back buffer: 8192 × 8192 at 4 bytes is 256 MiB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " refused";
    return std::nullopt;
  }
  // Remembered so that the caller's draw target can be bound again at the end.
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  std::optional<RgbaImage> out;
  // Failure does not return here: it falls through to the clean-up below, with the result left
  // empty.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "offscreen framebuffer incomplete";
  } else {
    renderer_->Render(engine, width, height);
    // glReadPixels reads from the read binding, so it is set again in case drawing has changed it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    RgbaImage img{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // Packs rows without gaps, as the buffer expects. An alignment of 8 would pad a 3 pixel row
    // from 12 to 16 bytes and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // GL rows run bottom to top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Swaps rows from the outside in: of 5 rows, 0 trades with 4 and 1 with 3, while the middle
    // one stays.
    for (int y = 0; y < height / 2; ++y) {
      std::swap_ranges(img.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                       img.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                       img.pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) {
      img.pixels[i] = 255;  // what the player sees is opaque
    }
    out = std::move(img);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
  return out;
}

std::unique_ptr<OffscreenFrameCapture> OffscreenFrameCapture::Create(std::string& error) {
  std::unique_ptr<OffscreenFrameCapture> c(new OffscreenFrameCapture());
  GlWindow::Options options;
  options.hidden = true;
  options.resizable = false;
  options.vsync = false;
  // The window only supplies a GL context; pictures go to renderbuffers of the requested size, so
  // its own size does not limit them.
  options.width = 64;
  options.height = 64;
  c->window_ = GlWindow::Create(options, error);
  if (!c->window_) {
    return nullptr;
  }
  c->renderer_ = GlRenderer::Create(c->window_->softwareRenderer(), error);
  if (!c->renderer_) {
    return nullptr;
  }
  c->capture_ = std::make_unique<GlFrameCapture>(*c->renderer_);
  return c;
}

OffscreenFrameCapture::~OffscreenFrameCapture() {
  // GL objects go while their context is still current.
  capture_.reset();
  renderer_.reset();
  window_.reset();
}

std::optional<RgbaImage> OffscreenFrameCapture::Capture(const Engine& engine, int width, int height,
                                                        std::string& error) {
  // GL calls act on the thread's current context, which may belong to another window by now.
  window_->MakeCurrent();
  return capture_->Capture(engine, width, height, error);
}

FrameCapture* EnsureFrameCapture(Engine& engine, std::string& error) {
  if (auto* existing = engine.GetService<FrameCapture>()) {
    return existing;
  }
  auto made = OffscreenFrameCapture::Create(error);
  if (!made) {
    LogError("render", "no offscreen drawing possible: " + error);
    // Nothing is registered on failure, so the next call tries again.
    return nullptr;
  }
  std::shared_ptr<FrameCapture> service(std::move(made));
  return &engine.SetService<FrameCapture>(service);
}

}  // namespace bv
