/*
 * Opens an SDL window with an OpenGL context of at least 3.3 and keeps both for as long as the
 * object lives. Create either returns a usable window whose context is current on the calling
 * thread, or null with the reason in `error`. The driver name it reads from the new context is
 * what the software check later searches.
 */
#include "platform/render/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/engine/log.h"

namespace bv {

std::unique_ptr<GlWindow> GlWindow::Create(const Options& options, std::string& error) {
  if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0 &&
      SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these when the window and context are created, so they must be set before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.resizable) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  if (options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  // From here on an early return destroys `w`, whose destructor frees whatever was already made.
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (w->window_ == nullptr) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return nullptr;
  }
  if (options.onStage) {
    options.onStage("window");
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (w->context_ == nullptr) {
    // Some drivers offer only a compatibility context; ES3 shaders still run there.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    w->context_ = SDL_GL_CreateContext(w->window_);
  }
  if (w->context_ == nullptr) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Epoxy packs the version as ten times major plus minor and needs a current context: 4.6 gives
  // 46 and passes, 3.2 gives 32 and is refused.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  if (options.onStage) {
    options.onStage("context");
  }
  w->fullscreen_ = options.fullscreen;
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString can return null, which std::string must not be given.
  w->renderer_ = name != nullptr ? name : "";
  LogInfo("render", "OpenGL " + std::to_string(epoxy_gl_version()) + " on " + w->renderer_);
  return w;
}

// The context goes before the window it was created for.
GlWindow::~GlWindow() {
  if (context_ != nullptr) {
    SDL_GL_DeleteContext(context_);
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
  }
}

// Size in pixels, which on a high-DPI display can exceed the window size: 800 by 600 at a scale of
// 2 gives 1600 by 1200.
void GlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

void GlWindow::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

// `fullscreen_` changes only when SDL succeeds, so a failed toggle keeps the previous state.
void GlWindow::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = on;
  } else {
    LogWarning("render", std::string("fullscreen toggle failed: ") + SDL_GetError());
  }
}

// Matches case-sensitive substrings, since drivers add details around the name; an empty name
// gives false.
bool GlWindow::softwareRenderer() const {
  return renderer_.find("llvmpipe") != std::string::npos ||
         renderer_.find("softpipe") != std::string::npos ||
         renderer_.find("SwiftShader") != std::string::npos;
}

}  // namespace bv
