/*
 * Runs the game frame by frame and owns its scenes, component registry, sequences and delayed
 * calls. A frame updates the times, then goes through physics steps, Start calls, Update,
 * sequences, delayed calls, LateUpdate and rendering, and only after that destroys objects and
 * loads a requested scene. Because game code may add or remove things at any point, removal leaves
 * empty slots or marks that are swept at the end of the frame, and destroyed objects wait in a
 * graveyard until they can be freed. Queues hold ids rather than pointers, so an entry whose
 * object has gone is simply not found.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/hook_call.h"
#include "platform/engine/log.h"

namespace bv {

namespace detail {
void ReportHookException(Component& component, std::string_view hook, std::string_view what) {
  // Gives text such as "Animator.Update on" followed by the object's path, so the component must
  // still be attached to its object.
  const std::string where = std::string(component.TypeName()) + "." + std::string(hook) + " on '" +
                            component.gameObject().Path() + "'";
  component.engine().ReportError(where, what);
}
}  // namespace detail

Engine::Engine(const Clock& clock)
    : clock_(&clock), lastClock_(clock.Now()), startClock_(clock.Now()) {
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  persistent_->live_ = true;
  // An empty, unnamed scene lets CreateObject work before any scene is loaded.
  active_ = std::make_unique<Scene>(*this, "");
  active_->live_ = true;
}

Engine::~Engine() {
  // The game's OnDisable/OnDestroy handlers still run at shutdown (they store state).
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    // DestroyNow takes the root out of the list, which ends the loop. The list is read afresh each
    // time because OnDestroy handlers may change it.
    while (!scene->roots_.empty()) {
      DestroyNow(*scene->roots_.back());
    }
  }
  // Component destructors unregister themselves with the engine, so they have to run while its
  // maps and lists still exist.
  FreeGraveyard();
  sequences_.clear();
  delayedCalls_.clear();
  active_.reset();
  persistent_.reset();
}

void Engine::ReportError(std::string_view where, std::string_view what) {
  LogError("engine", "exception in " + std::string(where) + ": " + std::string(what));
  if (errorHandler_) {
    errorHandler_(where, what);
  }
}

void Engine::SetTimeScale(double scale) {
  // Zero is accepted and stops game time, while real time goes on.
  if (!std::isfinite(scale) || scale < 0.0) {
    LogError("engine", "time scale " + std::to_string(scale) + " refused");
    return;
  }
  time_.timeScale = scale;
}

// ---------------------------------------------------------------- frame

void Engine::RunFrame() {
  const DispatchScope dispatching(*this);
  const double now = clock_->Now();
  const double raw = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  ++time_.frame;
  time_.realTime = now - startClock_;
  // A long stall is cut to kMaxFrameDelta here, but realTime above takes it in full. After a
  // stall, gameTime therefore advances less than realTime even at a scale of 1.
  time_.realDelta = std::min(raw, kMaxFrameDelta);
  time_.gameDelta = time_.realDelta * time_.timeScale;
  time_.gameTime += time_.gameDelta;

  // Comes after the times are set, so the work it runs sees the values of this frame.
  mainThread_.Drain();
  for (auto& hook : frameStartHooks_) {
    hook();
  }
  // Physics comes before Start, and FixedUpdate skips components that have not started. A
  // component started in this frame gets its first FixedUpdate in a later one.
  RunPhysicsSteps();
  RunStarts();
  RunHook(FrameHook::Update);
  RunSequences();
  RunDelayedCalls();
  RunHook(FrameHook::LateUpdate);
  if (renderHook_) {
    renderHook_();
  }
  // Objects destroyed during the frame have still been drawn in it. They go before a scene load,
  // so the old scene is left without waiting requests.
  FlushDestroyed();
  if (pendingLoad_) {
    // The request is copied and cleared before loading, so that a new request made during the load
    // is not wiped out.
    const std::string name = *pendingLoad_;
    pendingLoad_.reset();
    PerformSceneLoad(name);
  }
  // A load asked for by the new scene's Awake or OnEnable waits for the next frame's end.
  Compact();
  FreeGraveyard();
}

void Engine::RunPhysicsSteps() {
  physicsAccumulator_ += time_.gameDelta;
  int steps = 0;
  // A step is due once a whole fixed delta of game time has built up.
  while (physicsAccumulator_ + 1e-9 >= time_.fixedDelta) {
    // At the cap the remaining backlog is dropped. Carrying it over would make the next frame
    // slower still, and the game might never catch up.
    if (steps == kMaxPhysicsStepsPerFrame) {
      physicsAccumulator_ = 0.0;
      break;
    }
    // If fixedDelta were 0.02 and 0.05 s had built up, two steps would run and 0.01 would stay for
    // the next frame.
    physicsAccumulator_ -= time_.fixedDelta;
    time_.fixedTime += time_.fixedDelta;
    ++steps;
    RunHook(FrameHook::FixedUpdate);
    // These run after FixedUpdate, so what components set there counts in the same step.
    for (auto& hook : physicsHooks_) {
      hook(time_.fixedDelta);
    }
  }
  // The part of a step left over, such as 0.5 for 0.01 out of 0.02. The tolerance above can leave
  // a tiny negative remainder, which the clamp turns into zero.
  time_.fixedFraction = std::clamp(physicsAccumulator_ / time_.fixedDelta, 0.0, 1.0);
  for (auto& hook : physicsFrameHooks_) {
    hook();
  }
}

void Engine::RunStarts() {
  // A Start call may enable further components. They join the emptied queue and are started in the
  // next round of this loop, still before this frame's Update.
  while (!startQueue_.empty()) {
    std::vector<std::uint64_t> batch;
    batch.swap(startQueue_);
    for (std::uint64_t id : batch) {
      Component* c = ComponentById(id);
      // An id can be queued twice by enabling, disabling and enabling again, and started_ makes
      // the second entry do nothing. A component disabled in the meantime is skipped and queued
      // again when it is next enabled.
      if (c != nullptr && c->enableCalled_ && !c->started_) {
        c->started_ = true;
        detail::CallFrameHook(*c, "Start", [c] { c->Start(); });
      }
    }
  }
}

void Engine::RunHook(FrameHook hook) {
  // Components enabled during the pass wait for the next one, as they wait for Start.
  const std::vector<Component*>& list = hookLists_[static_cast<std::size_t>(hook)];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Null marks a component unlisted since the last Compact. The list never shrinks during the
    // pass, so the remaining indexes stay right.
    if (c == nullptr || !c->enableCalled_ || !c->started_) {
      continue;
    }
    switch (hook) {
      case FrameHook::Update:
        detail::CallFrameHook(*c, "Update", [c] { c->Update(); });
        break;
      case FrameHook::LateUpdate:
        detail::CallFrameHook(*c, "LateUpdate", [c] { c->LateUpdate(); });
        break;
      case FrameHook::FixedUpdate:
        detail::CallFrameHook(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        break;
    }
  }
}

void Engine::RunSequences() {
  // Sequences added during this pass have already run their first steps in AddSequence and are
  // next resumed in the following frame.
  const std::size_t n = sequences_.size();
  for (std::size_t i = 0; i < n; ++i) {
    sequences_[i]->ResumeIfDue();
  }
}

void Engine::RunDelayedCalls() {
  // The count is fixed up front, so a call that schedules itself again with no delay runs once per
  // frame instead of looping forever.
  const std::size_t n = delayedCalls_.size();
  for (std::size_t i = 0; i < n; ++i) {
    DelayedCall* d = delayedCalls_[i].get();
    // The small tolerance keeps rounding in the summed game time from delaying a call by a whole
    // frame.
    if (d->cancelled || time_.gameTime + 1e-9 < d->dueGameTime) {
      continue;
    }
    // Marked and taken off the owner's list before it runs. Inside the call IsInvoking no longer
    // counts it, and scheduling the same name again makes a separate entry.
    d->cancelled = true;
    Component* owner = d->owner;
    auto& list = owner->delayedCalls_;
    list.erase(std::remove(list.begin(), list.end(), d), list.end());
    detail::CallFrameHook(*owner, d->method, d->call);
  }
}

// Closes the gaps in the hook lists and frees finished sequences and spent calls. It must not run
// inside a pass over these lists, since it moves entries and invalidates pointers.
void Engine::Compact() {
  for (std::size_t h = 0; h < kFrameHookCount; ++h) {
    std::vector<Component*>& list = hookLists_[h];
    std::size_t out = 0;
    for (Component* c : list) {
      if (c != nullptr) {
        // Unlist finds a component by its slot, so the slot moves along: in a list of A, null, B,
        // the slot of B goes from 2 to 1.
        c->hookSlots_[h] = out;
        list[out++] = c;
      }
    }
    list.resize(out);
  }
  std::erase_if(sequences_, [](const auto& r) { return r->finished(); });
  std::erase_if(delayedCalls_, [](const auto& d) { return d->cancelled; });
}

void Engine::FreeGraveyard() {
  // Destructors may put more into the graveyards, so this repeats until both are empty.
  while (!graveyard_.empty() || !componentGraveyard_.empty()) {
    auto objects = std::move(graveyard_);
    auto components = std::move(componentGraveyard_);
    graveyard_.clear();
    componentGraveyard_.clear();
    // Components go first: their destructors reach the engine through their object, which may be
    // in the other list.
    components.clear();
    objects.clear();
  }
}

void Engine::BroadcastToActive(std::string_view hook, const std::function<void(Component&)>& call) {
  // Broadcasts can come from outside a frame. The scope makes LoadSceneNow wait even then, instead
  // of freeing the listener that called it.
  const DispatchScope dispatching(*this);
  // Listeners may activate or destroy others: collect first, then look each one up again.
  std::vector<std::uint64_t> ids;
  VisitLiveComponents([&ids](Component& c) {
    if (c.isActiveAndEnabled()) {
      ids.push_back(c.id());
    }
    return true;
  });
  for (std::uint64_t id : ids) {
    if (Component* c = ComponentById(id)) {
      detail::CallHook(*c, hook, [c, &call] { call(*c); });
    }
  }
}

void Engine::BroadcastApplicationPause(bool paused) {
  BroadcastToActive("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::BroadcastApplicationFocus(bool focused) {
  BroadcastToActive("OnApplicationFocus",
                    [focused](Component& c) { c.OnApplicationFocus(focused); });
}

// ---------------------------------------------------------------- registration

void Engine::RegisterObject(GameObject& object) {
  objects_[object.id()] = &object;
}

void Engine::UnregisterObject(GameObject& object) {
  objects_.erase(object.id());
}

void Engine::RegisterComponent(Component& component) {
  components_[component.id()] = &component;
}

// Runs once when a component is torn down and again from its destructor, so each step has to
// accept a component that is already gone.
void Engine::UnregisterComponent(Component& component) {
  components_.erase(component.id());
  Unlist(component);
  KillSequencesOf(component);
  KillDelayedCallsOf(component);
}

GameObject* Engine::ObjectById(std::uint64_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

Component* Engine::ComponentById(std::uint64_t id) const {
  auto it = components_.find(id);
  return it == components_.end() ? nullptr : it->second;
}

void Engine::OnComponentEnabled(Component& component) {
  if (!component.listed_) {
    component.listed_ = true;
    ++liveComponents_;
    for (std::size_t h = 0; h < kFrameHookCount; ++h) {
      // Bit h stands for hook h: a mask of 0b101 lists the component for Update and FixedUpdate
      // only.
      if ((component.frameHooks_ & (1U << h)) != 0) {
        component.hookSlots_[h] = hookLists_[h].size();
        hookLists_[h].push_back(&component);
      }
    }
  }
  // Start runs once in a component's life, so enabling it again later does not queue it.
  if (!component.started_) {
    startQueue_.push_back(component.id());
  }
}

void Engine::OnComponentDisabled(Component& component) {
  Unlist(component);
}

void Engine::Unlist(Component& component) {
  if (!component.listed_) {
    return;
  }
  component.listed_ = false;
  --liveComponents_;
  for (std::size_t h = 0; h < kFrameHookCount; ++h) {
    std::size_t& slot = component.hookSlots_[h];
    // A hook this component was not listed for has slot SIZE_MAX, which fails the size test.
    if (slot < hookLists_[h].size() && hookLists_[h][slot] == &component) {
      // Emptied rather than erased, so that the slots of other components and a pass in progress
      // keep their indexes.
      hookLists_[h][slot] = nullptr;
    }
    slot = SIZE_MAX;
  }
}

SequenceRunner* Engine::AddSequence(Component& owner, std::string name, Task task) {
  sequences_.push_back(
      std::make_unique<SequenceRunner>(*this, owner, std::move(name), std::move(task)));
  // Points to the runner itself, so it stays right when the first steps add sequences and the
  // vector reallocates.
  SequenceRunner* runner = sequences_.back().get();
  // Listed with its owner before the first steps, so code run by them can already find or stop the
  // sequence by name.
  owner.sequences_.push_back(runner);
  runner->RunFirstSteps();
  return runner;
}

DelayedCall* Engine::AddDelayedCall(Component& owner, std::string method, double delay,
                                    std::function<void()> call) {
  auto d = std::make_unique<DelayedCall>();
  d->owner = &owner;
  d->method = std::move(method);
  // A negative or non-finite delay counts as zero: the call is due at the next pass over delayed
  // calls.
  d->dueGameTime = time_.gameTime + (std::isfinite(delay) ? std::max(0.0, delay) : 0.0);
  d->call = std::move(call);
  delayedCalls_.push_back(std::move(d));
  return delayedCalls_.back().get();
}

void Engine::KillSequencesOf(Component& component) {
  // The list is taken away first, so stopping a runner cannot change the list being walked.
  const std::vector<SequenceRunner*> list = std::move(component.sequences_);
  component.sequences_.clear();
  for (SequenceRunner* r : list) {
    // Cut off from its owner before stopping, as the component may be in the middle of its
    // destructor.
    r->owner_ = nullptr;
    r->Stop();
  }
}

void Engine::KillDelayedCallsOf(Component& component) {
  component.CancelAllInvokes();
}

std::size_t Engine::LiveComponentCount() const {
  return liveComponents_;
}

std::size_t Engine::RunningSequenceCount() const {
  // Finished runners stay in the list until Compact, so the list's size would count too many.
  return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                [](const auto& r) { return !r->finished(); }));
}

void Engine::AddPhysicsHook(std::function<void(double)> hook) {
  physicsHooks_.push_back(std::move(hook));
}

void Engine::AddPhysicsFrameHook(std::function<void()> hook) {
  physicsFrameHooks_.push_back(std::move(hook));
}

void Engine::AddFrameStartHook(std::function<void()> hook) {
  frameStartHooks_.push_back(std::move(hook));
}

void Engine::AddSceneLoadedHook(std::function<void(Scene&)> hook) {
  sceneLoadedHooks_.push_back(std::move(hook));
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name) {
  return active_->CreateRoot(std::move(name));
}

void Engine::Destroy(GameObject& object) {
  if (object.pendingDestroy_) {
    return;
  }
  // Only queued: the object stays usable until the end of the frame. Queuing it twice does no
  // harm, because the second id is no longer found when the queue is flushed.
  pendingDestroy_.push_back(object.id());
}

void Engine::Destroy(Component& component) {
  if (component.destroyed_ || component.pendingDestroy_) {
    return;
  }
  component.pendingDestroy_ = true;
  pendingComponentDestroy_.push_back(component.id());
}

void Engine::DestroyImmediate(GameObject& object) {
  DestroyNow(object);
}

void Engine::FlushDestroyed() {
  // OnDisable and OnDestroy handlers may ask for more destruction, which is carried out in the
  // same flush.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<std::uint64_t> components;
    components.swap(pendingComponentDestroy_);
    for (std::uint64_t id : components) {
      if (Component* c = ComponentById(id)) {
        DestroyComponentNow(*c);
      }
    }
    std::vector<std::uint64_t> objects;
    objects.swap(pendingDestroy_);
    for (std::uint64_t id : objects) {
      // The object may already have gone along with its parent. TearDown removes the ids of a
      // whole subtree, so the lookup then gives null.
      if (GameObject* o = ObjectById(id); o != nullptr && !o->pendingDestroy_) {
        DestroyNow(*o);
      }
    }
  }
}

void Engine::DestroyNow(GameObject& object) {
  // On an object this flag means that teardown has begun, not that it is queued. It stops a
  // handler from destroying the same object again.
  if (object.pendingDestroy_) {
    return;
  }
  // Disable first (OnDisable, sequences end), then OnDestroy for the whole subtree.
  if (object.activeInHierarchy_) {
    object.activeSelf_ = false;
    object.RefreshHierarchyState(false);
  }
  TearDown(object);
  std::unique_ptr<GameObject> owned;
  if (object.parent_ != nullptr) {
    auto& siblings = object.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&object](const auto& p) { return p.get() == &object; });
    if (it != siblings.end()) {
      owned = std::move(*it);
      siblings.erase(it);
    }
  } else if (object.scene_ != nullptr) {
    owned = object.scene_->Release(object);
  }
  if (owned) {
    // Kept in memory for now, because one of its own methods may be the caller that asked for the
    // destruction.
    graveyard_.push_back(std::move(owned));
  }
}

void Engine::TearDown(GameObject& object) {
  // Set before any handler runs, so lookups made by those handlers already skip this object.
  object.pendingDestroy_ = true;
  object.activeInHierarchy_ = false;
  // Walked by index because an OnDestroy handler may add components, which could invalidate
  // iterators.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->destroyed_) {
      continue;
    }
    c->destroyed_ = true;
    // A component that never woke gets no OnDestroy, which keeps Awake and OnDestroy paired.
    if (c->awoken_) {
      detail::CallHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    UnregisterComponent(*c);
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    TearDown(*object.children_[i]);
  }
  objects_.erase(object.id());
}

void Engine::DestroyComponentNow(Component& component) {
  if (component.destroyed_) {
    return;
  }
  if (component.enableCalled_) {
    // Cleared before OnDisable, so a SetEnabled(false) call inside the handler does not run it a
    // second time.
    component.enableCalled_ = false;
    OnComponentDisabled(component);
    detail::CallHook(component, "OnDisable", [&component] { component.OnDisable(); });
  }
  component.destroyed_ = true;
  if (component.awoken_) {
    detail::CallHook(component, "OnDestroy", [&component] { component.OnDestroy(); });
  }
  UnregisterComponent(component);
  GameObject& owner = component.gameObject();
  // Searched for only after the handlers have run, since they may have changed the owner's
  // component list.
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&component](const auto& p) { return p.get() == &component; });
  if (it != owner.components_.end()) {
    componentGraveyard_.push_back(std::move(*it));
    owner.components_.erase(it);
  }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  // Scenes hold only roots, so asking to keep a child keeps the whole tree it belongs to.
  while (root->parent_ != nullptr) {
    root = root->parent_;
  }
  Scene* from = root->scene_;
  if (from == persistent_.get() || from == nullptr) {
    return;
  }
  std::unique_ptr<GameObject> owned = from->Release(*root);
  if (!owned) {
    return;
  }
  if (from->live()) {
    // Wakes now if it had not (an object of a loaded scene under no inactive parent).
    persistent_->Adopt(std::move(owned));
    return;
  }
  // Still being built: it stays asleep until the builder has set every field.
  owned->SetScene(persistent_.get(), false);
  // The id has to be read before the next line moves the object out of owned.
  persistentToWake_.push_back(owned->id());
  persistent_->roots_.push_back(std::move(owned));
}

void Engine::WakeKeptRoots() {
  std::vector<std::uint64_t> ids;
  ids.swap(persistentToWake_);
  for (std::uint64_t id : ids) {
    GameObject* root = ObjectById(id);
    // Checked again because the builder may have destroyed the object or put it under a parent
    // since the request.
    if (root != nullptr && !root->pendingDestroy_ && root->parent_ == nullptr &&
        root->scene_ == persistent_.get()) {
      root->SetLive(persistent_.get());
      root->RefreshHierarchyState(true);
    }
  }
}

// ---------------------------------------------------------------- scenes and resources

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  sceneBuilders_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return sceneBuilders_.find(name) != sceneBuilders_.end();
}

bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    LogError("engine", "unknown scene '" + std::string(name) + "': the current scene stays");
    return false;
  }
  // Only one request is kept, so the last of several made in a frame wins.
  pendingLoad_ = std::string(name);
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    LogError("engine", "unknown scene '" + std::string(name) + "': the current scene stays");
    return false;
  }
  if (dispatchDepth_ > 0) {
    // Loading now would free the caller (and whatever else is on the stack) under it.
    LogWarning("engine",
               "immediate load of '" + std::string(name) +
                   "' asked for while game code runs: it happens at the end of the frame");
    pendingLoad_ = std::string(name);
    return true;
  }
  PerformSceneLoad(std::string(name));
  return true;
}

void Engine::PerformSceneLoad(const std::string& name) {
  auto it = sceneBuilders_.find(name);
  if (it == sceneBuilders_.end()) {
    return;
  }
  // Only the active scene is emptied: roots moved to the persistent scene live through the load.
  while (!active_->roots_.empty()) {
    DestroyNow(*active_->roots_.front());
  }
  // Carries out the destruction requests still waiting, including those made by the handlers just
  // run, before the new scene is built.
  FlushDestroyed();
  FreeGraveyard();
  // The builder, Awake and the loaded hooks count as running game code, so a LoadSceneNow call
  // from them is put off instead of replacing the scene under construction.
  const DispatchScope dispatching(*this);
  active_ = std::make_unique<Scene>(*this, name);
  // Build first and wake afterwards, so every field is set before any Awake runs.
  it->second(*active_);
  active_->live_ = true;
  // Kept objects wake before the new scene's own roots, whose Awake can therefore rely on them.
  WakeKeptRoots();
  std::vector<GameObject*> roots;
  // Waking may add, move or destroy roots, so the loop below walks a copy. Roots destroyed
  // meanwhile are still in the graveyard, so the pointers can be read.
  for (const auto& root : active_->roots_) {
    roots.push_back(root.get());
  }
  for (GameObject* root : roots) {
    // Skips a root that an earlier Awake destroyed or moved to the persistent scene.
    if (!root->pendingDestroy_ && root->scene_ == active_.get()) {
      root->SetLive(active_.get());
      root->RefreshHierarchyState(true);
    }
  }
  // By now the scene's active objects are awake, but Start waits for the next pass over the start
  // queue.
  for (auto& hook : sceneLoadedHooks_) {
    hook(*active_);
  }
}

void Engine::RegisterResource(std::string name, ResourceBuilder builder) {
  resourceBuilders_[std::move(name)] = std::move(builder);
}

bool Engine::HasResource(std::string_view name) const {
  return resourceBuilders_.find(name) != resourceBuilders_.end();
}

GameObject* Engine::Instantiate(std::string_view resource, GameObject* parent,
                                const glm::vec3& position, const glm::quat& rotation) {
  auto it = resourceBuilders_.find(resource);
  if (it == resourceBuilders_.end()) {
    LogError("engine", "unknown resource '" + std::string(resource) + "'");
    return nullptr;
  }
  // Built detached, then attached: the subtree wakes only once it is complete.
  auto staged = std::make_unique<GameObject>(*this, std::string(resource));
  // Local values: relative to the parent if there is one. They are set before the builder runs, so
  // it can read or change them.
  staged->local().position = position;
  staged->local().rotation = rotation;
  it->second(*staged);
  GameObject* result = staged.get();
  if (parent != nullptr) {
    staged->parent_ = parent;
    parent->children_.push_back(std::move(staged));
    result->SetLive(parent->scene_);
    // Under a parent that is not live yet, such as one in a scene still being built, the new
    // object stays asleep for now.
    if (parent->live_) {
      result->RefreshHierarchyState(parent->activeInHierarchy_);
    }
  } else {
    active_->Adopt(std::move(staged));
  }
  return result;
}

// ---------------------------------------------------------------- lookups

void Engine::VisitRoots(const std::function<void(GameObject&)>& visit) const {
  // The active scene comes first, so lookups prefer its objects over persistent ones of the same
  // name.
  for (const Scene* scene : {active_.get(), persistent_.get()}) {
    for (const auto& root : scene->roots_) {
      if (!root->pendingDestroy_) {
        visit(*root);
      }
    }
  }
}

namespace {

// Visits an object's components before those of its children. A false result passes up through
// every level and ends the whole walk.
bool VisitComponents(const GameObject& object, const std::function<bool(Component&)>& visit) {
  if (object.IsDestroyed()) {
    return true;
  }
  for (const auto& c : object.components()) {
    if (!visit(*c)) {
      return false;
    }
  }
  for (const auto& child : object.children()) {
    if (!VisitComponents(*child, visit)) {
      return false;
    }
  }
  return true;
}

void CollectTagged(GameObject& object, std::string_view tag, bool includeInactive,
                   std::vector<GameObject*>& out) {
  if (object.IsDestroyed()) {
    return;
  }
  if (object.tag() == tag && (includeInactive || object.activeInHierarchy())) {
    out.push_back(&object);
  }
  for (const auto& child : object.children()) {
    CollectTagged(*child, tag, includeInactive, out);
  }
}

GameObject* MatchAnyDepth(GameObject& object, std::string_view first, std::string_view rest) {
  if (object.IsDestroyed()) {
    return nullptr;
  }
  if (object.name() == first) {
    GameObject* hit = rest.empty() ? &object : object.FindPath(rest);
    // A name match without the rest of the path is not the end: the search goes on below it, where
    // a deeper object of the same name may fit.
    if (hit != nullptr) {
      return hit;
    }
  }
  for (const auto& child : object.children()) {
    if (GameObject* hit = MatchAnyDepth(*child, first, rest)) {
      return hit;
    }
  }
  return nullptr;
}

}  // namespace

// Leaves out destroyed objects but not inactive ones, so callers that want only active components
// test for that themselves.
void Engine::VisitLiveComponents(const std::function<bool(Component&)>& visit) const {
  for (const Scene* scene : {active_.get(), persistent_.get()}) {
    for (const auto& root : scene->roots_) {
      if (!VisitComponents(*root, visit)) {
        return;
      }
    }
  }
}

Component* Engine::FindFirstActive(std::string_view typeName) const {
  Component* found = nullptr;
  VisitLiveComponents([&](Component& c) {
    if (c.isActiveAndEnabled() && c.TypeName() == typeName) {
      found = &c;
    }
    return found == nullptr;
  });
  return found;
}

GameObject* Engine::FindPath(std::string_view path) const {
  bool anyDepth = false;
  if (path.starts_with("**/")) {
    anyDepth = true;
    path.remove_prefix(3);
  }
  while (path.starts_with('/')) {
    path.remove_prefix(1);
  }
  if (path.empty()) {
    return nullptr;
  }
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  GameObject* result = nullptr;
  VisitRoots([&](GameObject& root) {
    // VisitRoots cannot be stopped early, so the remaining roots are passed over once there is a
    // result. If a root has the right name but lacks the rest, the next one is tried.
    if (result != nullptr) {
      return;
    }
    if (anyDepth) {
      result = MatchAnyDepth(root, first, rest);
    } else if (root.name() == first) {
      result = rest.empty() ? &root : root.FindPath(rest);
    }
  });
  return result;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  // Takes the first match in visiting order and considers active objects only.
  std::vector<GameObject*> all = FindAllWithTag(tag, false);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag, bool includeInactive) const {
  std::vector<GameObject*> out;
  VisitRoots([&](GameObject& root) { CollectTagged(root, tag, includeInactive, out); });
  return out;
}

}  // namespace bv
