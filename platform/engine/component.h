#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/task.h"

/// Declares a component's registered type name (its class name).
#define BV_COMPONENT(Type)                             \
 public:                                               \
  static constexpr std::string_view kTypeName = #Type; \
  std::string_view TypeName() const override {         \
    return kTypeName;                                  \
  }

namespace bv {

/// The per-frame hooks the engine keeps a list for, so that a frame only visits the
/// components that override them.
enum class FrameHook : std::uint8_t { Update = 0, LateUpdate = 1, FixedUpdate = 2 };
inline constexpr std::size_t kFrameHookCount = 3;
inline constexpr std::uint8_t kAllFrameHooks = 0b111;

class Engine;
class GameObject;
class SequenceRunner;
struct DelayedCall;

/// What a collision reports to both objects.
struct Collision {
  GameObject* other = nullptr;
  /// Contact point in world space and the speed of impact (m/s along the normal).
  float impactSpeed = 0.0F;
};

/// Behaviour attached to an object. The engine calls the hooks in the order written in
/// CONVENTIONS.md: Awake when the object first becomes live and active, OnEnable/OnDisable
/// as it becomes active-and-enabled or not, Start once before the first Update, then
/// FixedUpdate per physics step, Update and LateUpdate per frame, OnDestroy last.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  /// The name by which scenes, the automation driver and the operation registry know
  /// this type. Every game component returns its class name.
  virtual std::string_view TypeName() const = 0;

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;
  std::uint64_t id() const { return id_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy, and its Awake has run.
  bool isActiveAndEnabled() const { return enableCalled_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerStay(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnDestroy() {}
  /// The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  /// The application window lost (false) or regained (true) the input focus.
  virtual void OnApplicationFocus(bool /*focused*/) {}

  // Timed sequences.
  /// Runs `task` at once up to its first wait and then once per frame as its waits allow.
  /// Refused with a log line when the object is not active in the hierarchy.
  /// Returns false when refused or when the sequence already ended in its first run.
  bool StartSequence(std::string name, Task task);
  /// Ends every running copy of the named sequence on this component.
  void StopSequence(std::string_view name);
  void StopAllSequences();
  bool IsSequenceRunning(std::string_view name) const;
  int RunningSequenceCount() const { return static_cast<int>(sequences_.size()); }

  // Delayed calls by method name (game time).
  /// Calls the operation `method` of this component (registered without argument) after
  /// `gameSeconds`. An unknown name is logged and nothing is scheduled.
  void Invoke(std::string method, double gameSeconds);
  /// Same, with the call given directly; `method` is the name used to cancel or test it.
  void Invoke(std::string method, double gameSeconds, std::function<void()> call);
  void CancelInvoke(std::string_view method);
  void CancelAllInvokes();
  bool IsInvoking(std::string_view method) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class SequenceRunner;

  GameObject* object_ = nullptr;
  std::uint64_t id_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  // Which of the frame hooks this component's type overrides (all, unless its type was
  // known when it was added), and its place in each of the engine's hook lists.
  std::uint8_t frameHooks_ = kAllFrameHooks;
  bool listed_ = false;
  std::array<std::size_t, kFrameHookCount> hookSlots_{SIZE_MAX, SIZE_MAX, SIZE_MAX};
  std::vector<SequenceRunner*> sequences_;
  std::vector<DelayedCall*> delayedCalls_;
};

}  // namespace bv
