#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/collision_layers.h"

class btDiscreteDynamicsWorld;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btCollisionObject;

namespace bv {

class Collider;
class Engine;
class GameObject;
class Joint;
class Rigidbody;
class Scene;

/// Takes part in every physics step: before Bullet steps (apply forces, read inputs) and
/// after it (read wheel contacts). Vehicles register themselves.
class PhysicsStepListener {
 public:
  virtual ~PhysicsStepListener() = default;
  virtual void PrePhysicsStep(float /*dt*/) {}
  virtual void PostPhysicsStep(float /*dt*/) {}
};

struct RaycastHit {
  glm::vec3 point{0.0F};
  glm::vec3 normal{0.0F, 1.0F, 0.0F};
  /// Metres from the ray's origin.
  float distance = 0.0F;
  Collider* collider = nullptr;
  Rigidbody* body = nullptr;
  /// The collider's object (for a body, the body's object when the hit child is unknown).
  GameObject* object = nullptr;
};

/// Counters of the last physics step, for tests and benchmarks.
struct PhysicsStepStats {
  std::uint64_t steps = 0;
  int triggerPairs = 0;
  int collisionPairs = 0;
  int bodies = 0;
  int resets = 0;
  /// Bodies riding on a carrier after the step (Rigidbody::SetSettlesOn).
  int riding = 0;
  /// Static colliders and triggers under other objects whose world pose was worked out again
  /// at the start of the step (something in their chain had a new local pose).
  int nestedStaticPoses = 0;
};

/// The Bullet world of the running game, an engine service stepped once per engine
/// physics step (fixed 0.02 s of game time; the engine runs the accumulator, so a time
/// scale of 1e-4 all but freezes it).
///
/// Per step: rebuild changed shapes; bodies take poses the game gave their objects
/// (kinematic bodies follow them); drag; step listeners; one Bullet step; non-finite
/// bodies are put back to their last good pose; poses are written to the objects; then
/// trigger enter / stay / exit and collision enter are judged from the contacts of this
/// step and sent to the components of both objects. Event handlers may enable, disable or
/// destroy anything: their changes take effect in the next step.
///
/// Triggers: a trigger collider and a body touch when Bullet finds real overlap between
/// their shapes (not just their bounds) in the step, or when a fast body's sweep crossed
/// the trigger. Enter comes in the first step of touching, then stay in that step and in
/// every further step of touching, then exit in the first step without. The trigger's
/// object hears `other` = the body's object, the body's object hears the trigger's
/// object. A trigger or body that is disabled or destroyed ends its pairs without exit.
///
/// Collisions: OnCollisionEnter reaches the object of each collider of a newly touching
/// pair (and its body's object when that is another one), with `other` = the object of
/// the other collider (so its tag() is the terrain's, the wall's…) and the speed at which
/// they met along the contact normal.
///
/// Drawing: frames and steps come at different rates, so a moving dynamic body is drawn
/// between its poses of the last two steps at the frame's fraction of a step (one step
/// behind the simulation, without judder). Game logic and physics read the simulated pose.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  Engine& engine() const { return *engine_; }

  /// One step of `dt` seconds; non-finite or non-positive steps are refused.
  void Step(float dt);

  /// Metres per second squared; a non-finite value is refused.
  void SetGravity(const glm::vec3& gravity);
  glm::vec3 gravity() const;

  /// The nearest hit along the ray within `maxDistance` among the groups in `mask`
  /// (triggers only when asked for), ignoring `ignore`'s body.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, int mask = layers::kSolid,
                                    const Rigidbody* ignore = nullptr) const;
  /// Whether a box (centre, half extents, yaw about Y in radians) swept along `direction`
  /// for `distance` metres hits anything in `mask`; the nearest hit fraction otherwise.
  std::optional<RaycastHit> SweepBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                     float yawRadians, const glm::vec3& direction, float distance,
                                     int mask, const Rigidbody* ignore = nullptr) const;

  void AddStepListener(PhysicsStepListener& listener);
  void RemoveStepListener(PhysicsStepListener& listener);

  const PhysicsStepStats& stats() const { return stats_; }
  btDiscreteDynamicsWorld& bullet() { return *world_; }

  // Registration, called by the components.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  /// Re-applies a body's flags, mass and group in place (joints stay attached).
  void RefreshBody(Rigidbody& body);
  void MarkShapeDirty(Rigidbody& body);
  /// A body became distant or near (Rigidbody::SetDistant): what it may pair with changes.
  void UpdateDistance(Rigidbody& body);
  /// Loose cargo joins or leaves the bodies that may ride (Rigidbody::SetSettlesOn).
  void UpdateSettler(Rigidbody& body);
  /// Puts the bodies riding on `body`, or riding together with `body`, back into the
  /// simulation with their carrier's velocity at their place.
  void WakeRiders(Rigidbody& body);
  /// The carrier `rider` rides on or may settle on, while both are in this world.
  Rigidbody* CarrierOf(const Rigidbody& rider) const;
  void MarkColliderChanged(Collider& collider);
  /// Places every moving dynamic body's drawn pose `fraction` (0 to 1) of the way from its
  /// pose before the last step to its pose after it; others are drawn where they are. Once
  /// per frame, after the physics steps.
  void PlaceDrawnPoses(float fraction);
  /// Forgets the contacts of the scene that was replaced.
  void OnSceneLoaded(Scene& scene);

 private:
  struct PairState {
    std::uint64_t aId = 0;  // trigger collider, or the first collider of a collision
    std::uint64_t bId = 0;  // the other body or collider
    std::uint64_t step = 0;
  };

  Rigidbody* ResolveOwner(const Collider& collider) const;
  void Reattach(GameObject& root, Rigidbody* leaving);
  void RebuildBody(Rigidbody& body);
  void AttachStatic(Collider& collider);
  void DetachStatic(Collider& collider);
  void SyncFromObjects(float dt);
  /// Gives a trigger the game moved loose broadphase bounds, refreshed only once its shape
  /// leaves them.
  void PlaceMovedTrigger(Collider& trigger);
  /// Whether the objects from `collider`'s to its root still have the local poses they had
  /// at the last call (false, and noted, when one changed or the chain is new).
  static bool ChainUnchanged(Collider& collider);
  void ClampFastBodies();
  /// Rebuilds the broadphase tree of what stands still once it has grown by a good share.
  void BalanceStillTree();
  void WriteBack();
  void WriteBackBody(Rigidbody& body);
  void UpdateJoints();
  void JudgeContacts();
  void DispatchEvents();
  Collider* ColliderOf(const btCollisionObject& object, int childIndex) const;
  // Riding cargo (physics_riding.cpp).
  void ApplyRiderLoads();
  /// The drag of a carrier and of what rides on it, each on its own mass and inertia.
  void ApplyCarrierDrag(Rigidbody& carrier, float dt);
  void UpdateRiders(float dt);
  /// Whether everything aboard has lain still on the carrier since the last step counted;
  /// `held` whether the carrier's motion now is gentle enough for all of it to stay put.
  bool LoadLiesStill(Rigidbody& carrier, const std::vector<Rigidbody*>& members,
                     std::vector<Rigidbody*>& aboard, float dt, bool& held);
  /// Follows how the riding load would have moved on the carrier had it been loose; true
  /// once any of it would have slid or tipped noticeably, or something comes near it.
  bool LoadMustWake(Rigidbody& carrier, const std::vector<Rigidbody*>& riders, float dt);
  void StartRiding(Rigidbody& carrier, const std::vector<Rigidbody*>& riders);
  /// `withSlip`: each piece is put where, and with the velocity on the deck, it would have
  /// slid to as a loose piece.
  void ReleaseRiders(Rigidbody& carrier, bool withSlip);

  Engine* engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> statics_;
  std::vector<Collider*> triggers_;
  std::vector<Joint*> joints_;
  std::vector<PhysicsStepListener*> listeners_;
  std::vector<Rigidbody*> dirtyBodies_;
  // Bodies in this world that may settle on a carrier, riding or not.
  std::vector<Rigidbody*> settlers_;

  std::uint64_t step_ = 0;
  // Leaves of the broadphase's still tree at its last rebuild (or fewest since).
  int balancedLeaves_ = 0;
  std::unordered_map<std::uint64_t, PairState> triggerPairs_;
  std::unordered_map<std::uint64_t, PairState> collisionPairs_;
  struct Event {
    enum Kind { Enter, Stay, Exit, Collide } kind;
    std::uint64_t firstColliderId;  // trigger, or the collider that collided
    std::uint64_t secondId;         // body (trigger events) or collider (collisions)
    float impactSpeed;
  };
  std::vector<Event> events_;
  PhysicsStepStats stats_;
};

/// Creates the physics world as an engine service, steps it in the engine's physics hook
/// and forgets the contacts of an unloaded scene. Returns the existing world when called
/// twice.
PhysicsWorld& InstallPhysics(Engine& engine);

}  // namespace bv
