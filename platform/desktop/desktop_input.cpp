/*
 * Turns SDL events and device readings into the shared InputState and pointer calls on the router.
 * Handle takes events as they come: it records keys and touches, counts camera and pause presses
 * and forwards pointers. Update then combines the recorded keys with the current gamepad and
 * accelerometer readings, so it has to run after the frame's events. Losing the window focus drops
 * all held keys and touches.
 */
#include "platform/desktop/desktop_input.h"

#include <algorithm>
#include <cmath>

namespace bv {
namespace {

// Finger ids have their sign bit cleared in Handle, so none can equal this one.
constexpr std::int64_t kMousePointer = -1;

// Scales a raw axis to -1..1, with 0 for a missing pad. A raw 3276 is about 0.1 and falls in the
// dead zone, 16384 gives about 0.5, and -32768 lands just below -1 and is clamped. The rest of the
// range is not rescaled, so the output jumps from 0 to 0.15.
float Axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  if (pad == nullptr) {
    return 0.0F;
  }
  const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0F;
  // A resting stick is never exactly centred.
  return std::abs(v) < 0.15F ? 0.0F : std::clamp(v, -1.0F, 1.0F);
}

}  // namespace

DesktopInput::~DesktopInput() {
  if (pad_ != nullptr) {
    SDL_GameControllerClose(pad_);
  }
  if (accel_ != nullptr) {
    SDL_SensorClose(accel_);
  }
}

// Keeps the first gamepad and the first accelerometer that open. A failed open leaves the handle
// null, so the loop tries the next device.
void DesktopInput::OpenDevices() {
  for (int i = 0; i < SDL_NumJoysticks() && pad_ == nullptr; ++i) {
    if (SDL_IsGameController(i) == SDL_TRUE) {
      pad_ = SDL_GameControllerOpen(i);
    }
  }
  for (int i = 0; i < SDL_NumSensors() && accel_ == nullptr; ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      accel_ = SDL_SensorOpen(i);
    }
  }
  // Tells readers of the state where tilt comes from; with a sensor open, Update ignores Q, E and
  // the right stick.
  state_->tiltFromSensor = accel_ != nullptr;
}

void DesktopInput::Key(SDL_Scancode code, bool down, bool repeat) {
  // Recorded before the early return, because Update needs releases as well.
  keys_[code] = down;
  // Key repeat is dropped here, so holding Esc counts as one pause press.
  if (!down || repeat) {
    return;
  }
  switch (code) {
    case SDL_SCANCODE_C:
      ++state_->cameraPresses;
      break;
    case SDL_SCANCODE_ESCAPE:
      ++state_->pausePresses;
      break;
    case SDL_SCANCODE_F11:
      fullscreenToggle_ = true;
      break;
    default:
      break;
  }
}

// Rebuilds the published list from `touches_`, so it must follow every change to that map.
void DesktopInput::TouchList() {
  state_->touches.clear();
  for (const auto& [id, t] : touches_) {
    state_->touches.push_back(t);
  }
}

bool DesktopInput::Handle(const SDL_Event& e) {
  const glm::vec2 screen = router_->screenSize();
  switch (e.type) {
    case SDL_QUIT:
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_Y)
        ++state_->cameraPresses;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
        ++state_->pausePresses;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (pad_ == nullptr)
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // SDL sends a device index when a pad is added but an instance id when one is removed, hence
      // the lookup. Removal of a pad that is not in use changes nothing.
      if (pad_ != nullptr &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      // Touches arrive on their own; SDL's mouse copies of them would press twice.
      const Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
      if (which == SDL_TOUCH_MOUSEID)
        break;
      // Mouse events use window units while the router works in drawable pixels: with a scale of
      // 2, x = 100 becomes 200.
      const glm::vec2 p = e.type == SDL_MOUSEMOTION
                              ? glm::vec2(static_cast<float>(e.motion.x) * scaleX_,
                                          static_cast<float>(e.motion.y) * scaleY_)
                              : glm::vec2(static_cast<float>(e.button.x) * scaleX_,
                                          static_cast<float>(e.button.y) * scaleY_);
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        const bool onUi = router_->Down(kMousePointer, p);
        touches_[kMousePointer] = InputState::Touch{kMousePointer, p, onUi};
      } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        router_->Up(kMousePointer, p);
        touches_.erase(kMousePointer);
      } else if (e.type == SDL_MOUSEMOTION && touches_.count(kMousePointer) != 0) {
        router_->Move(kMousePointer, p);
        touches_[kMousePointer].position = p;
      }
      TouchList();
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // SDL gives finger positions as fractions of the window: 0.5 on a screen 1280 wide is 640.
      const glm::vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
      const auto id = static_cast<std::int64_t>(e.tfinger.fingerId & 0x7FFFFFFFFFFFFFFF);
      if (e.type == SDL_FINGERDOWN) {
        touches_[id] = InputState::Touch{id, p, router_->Down(id, p)};
      } else if (e.type == SDL_FINGERUP) {
        router_->Up(id, p);
        touches_.erase(id);
      } else if (touches_.count(id) != 0) {
        router_->Move(id, p);
        touches_[id].position = p;
      }
      TouchList();
      break;
    }
    case SDL_WINDOWEVENT:
      // A key let go while another window has the focus may send no event here and would otherwise
      // stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        ReleaseAll();
      break;
    default:
      break;
  }
  return false;
}

// Clears the sources but not the driving values: throttle and steer in the state change only at
// the next Update.
void DesktopInput::ReleaseAll() {
  keys_.clear();
  touches_.clear();
  router_->CancelAll();
  TouchList();
}

void DesktopInput::Update() {
  auto held = [this](SDL_Scancode a, SDL_Scancode b) {
    auto get = [this](SDL_Scancode c) {
      auto it = keys_.find(c);
      return it != keys_.end() && it->second;
    };
    return get(a) || get(b);
  };
  const float padGas = std::max(0.0F, Axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  const float padBrake = std::max(0.0F, Axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  // The stronger source wins and they do not add up: W with a trigger at 0.4 gives 1.
  state_->throttle = std::max(held(SDL_SCANCODE_UP, SDL_SCANCODE_W) ? 1.0F : 0.0F, padGas);
  state_->brake = std::max(held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S) ? 1.0F : 0.0F, padBrake);
  float steer = 0.0F;
  if (held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A))
    steer -= 1.0F;
  if (held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D))
    steer += 1.0F;
  // Left and right together cancel to 0, and then the stick decides as if no key were held.
  if (steer == 0.0F)
    steer = Axis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
  state_->steer = steer;
  state_->handbrake =
      held(SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE) ||
      (pad_ != nullptr && SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A) != 0);
  if (accel_ != nullptr) {
    float data[3] = {0.0F, 0.0F, 0.0F};
    // Half of standard gravity, about 4.9 m/s², is full tilt, reached at about 30 degrees; a
    // reading of 2.45 gives 0.5. A failed read keeps the previous tilt.
    if (SDL_SensorGetData(accel_, data, 3) == 0) {
      // Landscape phone: turning it like a wheel moves gravity along its long axis.
      state_->tilt = std::clamp(data[0] / (SDL_STANDARD_GRAVITY * 0.5F), -1.0F, 1.0F);
    }
  } else {
    float tilt = 0.0F;
    if (held(SDL_SCANCODE_Q, SDL_SCANCODE_Q))
      tilt -= 1.0F;
    if (held(SDL_SCANCODE_E, SDL_SCANCODE_E))
      tilt += 1.0F;
    if (tilt == 0.0F)
      tilt = Axis(pad_, SDL_CONTROLLER_AXIS_RIGHTX);
    state_->tilt = tilt;
  }
}

}  // namespace bv
