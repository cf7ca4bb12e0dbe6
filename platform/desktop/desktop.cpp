#include "platform/desktop/desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/desktop/desktop_input.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/frame_capture.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/ui/input_state.h"
#include "platform/ui/pointer_router.h"

namespace bv {
namespace {

// Screenshots through the open window's context; answers with an error once it closed.
class WindowCapture final : public FrameCapture {
 public:
  std::optional<RgbaImage> Capture(const Engine& engine, int width, int height,
                                   std::string& error) override {
    if (inner_ == nullptr) {
      error = "the window is closed";
      return std::nullopt;
    }
    return inner_->Capture(engine, width, height, error);
  }
  void Attach(GlFrameCapture* inner) { inner_ = inner; }

 private:
  GlFrameCapture* inner_ = nullptr;
};

// What a phone tells an app about its life, as the desktop window sees it: the game stores
// its play time when it loses the focus or goes to the background.
void ForwardApplicationEvent(Engine& engine, const SDL_Event& event) {
  if (event.type == SDL_APP_WILLENTERBACKGROUND) {
    engine.BroadcastApplicationPause(true);
  } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
    engine.BroadcastApplicationPause(false);
  } else if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        engine.BroadcastApplicationFocus(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        engine.BroadcastApplicationFocus(true);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        engine.BroadcastApplicationPause(true);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        engine.BroadcastApplicationPause(false);
        break;
      default:
        break;
    }
  }
}

// The game asks for the screen to stay awake while it plays; SDL owns the screen saver.
void KeepScreenAwake(bool wanted, bool& current) {
  if (wanted == current) {
    return;
  }
  current = wanted;
  if (wanted) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

// What the first frame does not need: gamepads, the accelerometer and the sound device.
void OpenDevicesAndSound(DesktopInput& devices, AudioSystem* audio, bool sound) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    LogWarning("desktop", std::string("no gamepads or sensors: ") + SDL_GetError());
  }
  devices.OpenDevices();
  if (audio != nullptr && sound) {
    if (auto device = SdlAudioBackend::Open()) {
      audio->SetBackend(std::move(device));
    }
  }
}

}  // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options) {
  // Only video before the first frame: gamepads, sensors and sound come after it, so the
  // window shows something as soon as it can.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "brimvale: no window possible (%s); run with --automation for headless\n",
                 SDL_GetError());
    return kDesktopUnavailable;
  }
  // Without a display SDL falls back to drawing offscreen: fine for screenshots, but a
  // player would see nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!options.allowOffscreenVideo && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr,
                 "brimvale: no display to open a window on; run with --automation for headless\n");
    return kDesktopUnavailable;
  }
  if (options.onStartupStage) {
    options.onStartupStage("video");
  }
  GlWindow::Options wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  wo.vsync = options.vsync;
  wo.title = options.title;
  wo.onStage = options.onStartupStage;
  std::string error;
  auto window = GlWindow::Create(wo, error);
  if (!window) {
    std::fprintf(stderr, "brimvale: no window possible (%s); run with --automation for headless\n",
                 error.c_str());
    return kDesktopUnavailable;
  }
  // The first frame compiles only the programs it draws with; the rest follow it.
  auto renderer =
      GlRenderer::Create(window->softwareRenderer(), error, GlRenderer::Shaders::OnFirstUse);
  if (!renderer) {
    std::fprintf(stderr, "brimvale: the graphics driver cannot run the game's shaders: %s\n",
                 error.c_str());
    return kDesktopUnavailable;
  }
  if (options.onStartupStage) {
    options.onStartupStage("renderer");
  }

  InputState* input = engine.GetService<InputState>();
  if (input == nullptr) {
    input = &engine.SetService(std::make_shared<InputState>());
  }
  PointerRouter router(engine);
  DesktopInput devices(*input, router);

  GlFrameCapture windowCapture(*renderer);
  WindowCapture* capture = nullptr;
  if (auto* existing = dynamic_cast<WindowCapture*>(engine.GetService<FrameCapture>())) {
    capture = existing;
  } else {
    auto made = std::make_shared<WindowCapture>();
    capture = made.get();
    engine.SetService<FrameCapture>(made);
  }
  capture->Attach(&windowCapture);

  AudioSystem* audio = engine.GetService<AudioSystem>();

  auto layout = [&] {
    int pw = 0;
    int ph = 0;
    window->DrawableSize(pw, ph);
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window->window(), &ww, &wh);
    router.SetScreenSize(glm::vec2(static_cast<float>(pw), static_cast<float>(ph)));
    devices.SetPixelScale(ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0F,
                          wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0F);
    return std::pair<int, int>(pw, ph);
  };
  layout();
  engine.SetRenderHook([&] {
    const auto [w, h] = layout();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer->Render(engine, w, h);
  });

  std::uint64_t frames = 0;
  int result = 0;
  bool quit = false;
  bool screenAwake = false;
  while (!quit) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      ForwardApplicationEvent(engine, event);
      quit = devices.Handle(event) || quit;
    }
    KeepScreenAwake(engine.environment().screenAwake, screenAwake);
    if (devices.fullscreenToggleRequested()) {
      window->SetFullscreen(!window->fullscreen());
    }
    devices.Update();
    engine.RunFrame();
    if (frames == 0 && options.onStartupStage) {
      options.onStartupStage("drawn");
    }
    window->Swap();
    if (frames == 0) {
      if (options.onStartupStage) {
        options.onStartupStage("first-present");
      }
      if (!renderer->BuildPrograms(error)) {
        std::fprintf(stderr, "brimvale: the graphics driver cannot run the game's shaders: %s\n",
                     error.c_str());
        result = kDesktopUnavailable;
        quit = true;
      }
      OpenDevicesAndSound(devices, audio, options.audio);
    }
    if ((SDL_GetWindowFlags(window->window()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
      SDL_Delay(16);  // no vertical sync paces a window nobody sees
    }
    ++frames;
    if ((options.maxFrames != 0 && frames >= options.maxFrames) ||
        (options.quitRequested && options.quitRequested())) {
      quit = true;
    }
  }

  engine.SetRenderHook(nullptr);
  capture->Attach(nullptr);
  if (audio != nullptr) {
    audio->SetBackend(nullptr);
  }
  devices.ReleaseAll();
  renderer.reset();
  window.reset();
  return result;
}

}  // namespace bv
