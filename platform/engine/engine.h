#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/environment.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene.h"
#include "platform/engine/sequence_runner.h"
#include "platform/engine/time_state.h"

namespace bv {

/// Owns the main loop: scenes, objects and components, time, timed sequences and delayed
/// calls, registries of scenes, resources and bound operations, and the hooks through which
/// physics and rendering take part in a frame.
///
/// Frame order (RunFrame): advance clocks; run work posted from other threads; run the
/// physics steps due (FixedUpdate, then the physics hook, per step of 0.02 game seconds),
/// then the physics frame hooks (drawn poses between the last two steps); Start for components new
/// since the last frame; Update; resume due timed sequences and delayed calls; LateUpdate; render
/// hook; destroy what was marked; perform a pending scene load.
class Engine {
 public:
  /// Longest real frame that counts fully; longer gaps (a resume after sleep) are cut.
  static constexpr double kMaxFrameDelta = 0.25;
  /// More physics steps than this in one frame are dropped, not run late.
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  explicit Engine(const Clock& clock);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // Time.
  const TimeState& time() const { return time_; }
  double timeScale() const { return time_.timeScale; }
  /// Negative or non-finite scales are refused with a log line.
  void SetTimeScale(double scale);

  /// One frame, with the real time read from the clock.
  void RunFrame();

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  /// Loads a scene at the end of the current frame (replacing the active one). An unknown
  /// name is logged and refused: the current scene stays.
  bool LoadScene(std::string_view name);
  /// Loads a scene immediately; for the first scene of a run and for tests. Asked for
  /// from inside a frame, a hook or a timed sequence (whose component the load would free
  /// under it), the load is deferred to the end of the frame instead, as LoadScene does.
  /// An unknown name is logged and refused.
  bool LoadSceneNow(std::string_view name);
  Scene* activeScene() const { return active_.get(); }
  std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
  Scene& persistentScene() { return *persistent_; }
  std::optional<std::string> pendingSceneLoad() const { return pendingLoad_; }

  // Objects.
  /// A new root object of the active scene, live at once.
  GameObject& CreateObject(std::string name);
  /// Marks the object and its subtree for destruction at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Destroys at once: hooks run now and the object is gone on return.
  void DestroyImmediate(GameObject& object);
  /// Keeps the root of `object` across scene loads. A root that has not woken yet wakes
  /// as it would have in its own scene: at once when that scene is loaded, or, when
  /// called from a scene builder, once the builder has returned.
  void DontDestroyOnLoad(GameObject& object);
  GameObject* ObjectById(std::uint64_t id) const;
  Component* ComponentById(std::uint64_t id) const;

  // Resources.
  void RegisterResource(std::string name, ResourceBuilder builder);
  bool HasResource(std::string_view name) const;
  /// Builds the named resource under `parent` (or as a root of the active scene) at a local
  /// position and rotation. Null, with a log line, for an unknown name.
  GameObject* Instantiate(std::string_view resource, GameObject* parent = nullptr,
                          const glm::vec3& position = glm::vec3(0.0F),
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0));

  // Lookups over the loaded scenes (active scene first, then the persistent one).
  /// Objects by path of names from a root; a leading "**/" matches the rest at any depth.
  GameObject* FindPath(std::string_view path) const;
  /// The first object with the tag that is active in the hierarchy.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag, bool includeInactive) const;
  /// The first component of the type, active and enabled, in load order.
  template <typename T>
  T* FindFirstActive() const {
    T* found = nullptr;
    VisitLiveComponents([&found](Component& c) {
      if (found == nullptr && c.isActiveAndEnabled()) {
        found = dynamic_cast<T*>(&c);
      }
      return found == nullptr;
    });
    return found;
  }
  Component* FindFirstActive(std::string_view typeName) const;
  /// Calls `visit` for every component of the loaded scenes in hierarchy order until it
  /// returns false.
  void VisitLiveComponents(const std::function<bool(Component&)>& visit) const;
  void VisitRoots(const std::function<void(GameObject&)>& visit) const;

  // Registries and shared state.
  OperationRegistry& operations() { return operations_; }
  const OperationRegistry& operations() const { return operations_; }
  Environment& environment() { return environment_; }
  MainThreadQueue& mainThread() { return mainThread_; }

  /// Platform services (physics world, audio, input…) owned by the engine, one per type.
  template <typename T>
  T& SetService(std::shared_ptr<T> service) {
    T& ref = *service;
    services_[std::type_index(typeid(T))] = std::move(service);
    return ref;
  }
  template <typename T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Hooks for the platform layers.
  /// Runs once per physics step after the components' FixedUpdate.
  void AddPhysicsHook(std::function<void(double fixedDelta)> hook);
  /// Runs once per frame after that frame's physics steps, also when none was due (time().
  /// fixedFraction is set): physics places what it draws between its last two steps.
  void AddPhysicsFrameHook(std::function<void()> hook);
  /// Runs at the start of a frame after posted work (input polling).
  void AddFrameStartHook(std::function<void()> hook);
  /// Runs once per frame after LateUpdate.
  void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
  /// Runs after a scene was replaced (the physics world forgets old bodies this way).
  void AddSceneLoadedHook(std::function<void(Scene&)> hook);
  /// Receives every exception that a hook or sequence let escape (the crash reporter).
  void SetErrorHandler(std::function<void(std::string_view where, std::string_view what)> h) {
    errorHandler_ = std::move(h);
  }
  void ReportError(std::string_view where, std::string_view what);

  /// Tells every active component that the application was sent to the background or
  /// came back (a phone may end a background app without another word).
  void BroadcastApplicationPause(bool paused);
  /// Tells every active component that the window lost or regained the focus.
  void BroadcastApplicationFocus(bool focused);

  // Counters for tests and benchmarks.
  std::size_t LiveComponentCount() const;
  std::size_t RunningSequenceCount() const;

  /// While one lives, the engine is running game code (a frame, a hook, a sequence).
  class DispatchScope {
   public:
    explicit DispatchScope(Engine& engine) : engine_(&engine) { ++engine.dispatchDepth_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    ~DispatchScope() { --engine_->dispatchDepth_; }

   private:
    Engine* engine_;
  };

 private:
  friend class GameObject;
  friend class Component;
  friend class SequenceRunner;
  friend class Scene;

  std::uint64_t NextId() { return ++lastId_; }
  void RegisterObject(GameObject& object);
  void UnregisterObject(GameObject& object);
  void RegisterComponent(Component& component);
  void UnregisterComponent(Component& component);
  void OnComponentEnabled(Component& component);
  void OnComponentDisabled(Component& component);
  SequenceRunner* AddSequence(Component& owner, std::string name, Task task);
  DelayedCall* AddDelayedCall(Component& owner, std::string method, double delay,
                              std::function<void()> call);
  void KillSequencesOf(Component& component);
  void KillDelayedCallsOf(Component& component);

  void BroadcastToActive(std::string_view hook, const std::function<void(Component&)>& call);
  void RunPhysicsSteps();
  void RunStarts();
  void RunHook(FrameHook hook);
  void Unlist(Component& component);
  void RunSequences();
  void RunDelayedCalls();
  void FlushDestroyed();
  void PerformSceneLoad(const std::string& name);
  void WakeKeptRoots();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void TearDown(GameObject& object);
  void Compact();
  void FreeGraveyard();

  const Clock* clock_;
  double lastClock_;
  double physicsAccumulator_ = 0.0;
  TimeState time_;
  std::uint64_t lastId_ = 0;

  std::map<std::string, SceneBuilder, std::less<>> sceneBuilders_;
  std::map<std::string, ResourceBuilder, std::less<>> resourceBuilders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::optional<std::string> pendingLoad_;
  // Frames, hooks and sequences running now; an immediate load waits while it is above 0.
  int dispatchDepth_ = 0;
  // Persistent roots kept by a scene builder: they wake once the builder has returned.
  std::vector<std::uint64_t> persistentToWake_;

  std::unordered_map<std::uint64_t, GameObject*> objects_;
  std::unordered_map<std::uint64_t, Component*> components_;
  // Per frame hook, the active-and-enabled components that override it, in the order they
  // became so; null slots are compacted at the end of the frame.
  std::array<std::vector<Component*>, kFrameHookCount> hookLists_;
  std::size_t liveComponents_ = 0;
  std::vector<std::uint64_t> startQueue_;
  std::vector<std::unique_ptr<SequenceRunner>> sequences_;
  std::vector<std::unique_ptr<DelayedCall>> delayedCalls_;
  std::vector<std::uint64_t> pendingDestroy_;
  std::vector<std::uint64_t> pendingComponentDestroy_;
  // Objects and components already torn down but not yet freed: hooks further up the
  // stack may still hold them, so memory goes at the end of the frame.
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;

  OperationRegistry operations_;
  Environment environment_;
  MainThreadQueue mainThread_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::function<void(double)>> physicsHooks_;
  std::vector<std::function<void()>> frameStartHooks_;
  std::vector<std::function<void()>> physicsFrameHooks_;
  std::vector<std::function<void(Scene&)>> sceneLoadedHooks_;
  std::function<void()> renderHook_;
  std::function<void(std::string_view, std::string_view)> errorHandler_;
  double startClock_;
};

}  // namespace bv
