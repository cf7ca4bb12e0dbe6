#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace bv {

class Engine;
class GameObject;
class Lane;
class PhysicsWorld;

/// Every driving traffic vehicle and trailer of an engine, where it is, how big and how fast,
/// so that far traffic can look ahead and check for overlaps without the physics engine: a
/// look follows the lane through a grid of the traffic's boxes, and only the broadphase
/// bounds of the few other solids (the player's truck, loose bodies) are asked of physics.
///
/// It also draws far traffic smoothly: far vehicles are moved by pose, once per physics step,
/// so each frame it places them between their poses of the last two steps, as physics does
/// for the bodies it moves.
class TrafficRegistry {
 public:
  /// A vehicle's or trailer's box on the ground plane and its motion. Metres, m/s.
  struct Box {
    glm::vec2 centre{0.0F};
    glm::vec2 forward{0.0F, 1.0F};  // unit
    float halfLength = 2.25F;
    float halfWidth = 0.9F;
    float y = 0.0F;  // the ground under it
    glm::vec2 velocity{0.0F};
    std::uint64_t object = 0;  // the object's id
    std::uint64_t rig = 0;     // the towing vehicle's object id (its own for a vehicle)
    bool far = false;          // on the far path: seen by nothing but this registry
  };

  /// What a far vehicle's look found: the gap from its front bumper (m, or a large number)
  /// and the speed of what is there along the look (m/s).
  struct Seen {
    float gap = 1e9F;
    float speed = 0.0F;
  };

  /// The engine's registry; made on first use (it then draws far traffic every frame).
  static TrafficRegistry& Of(Engine& engine);
  static TrafficRegistry* Find(const Engine& engine);

  explicit TrafficRegistry(Engine& engine);

  /// A slot for a new member; Leave frees it.
  std::size_t Join();
  void Leave(std::size_t slot);
  /// Where a member is now (once per step, or when it moves).
  void Note(std::size_t slot, const Box& box);
  /// A far member moved by pose this step from one pose to another (drawn between them), or
  /// (`moved` false) is drawn by physics.
  void NoteDrawn(std::size_t slot, GameObject* object, bool moved, const glm::vec3& fromPosition,
                 const glm::quat& fromRotation);

  /// The look of the vehicle in `slot` along `lane` from `position` (its middle, m along the
  /// lane): the first box of other traffic, or the bounds of another solid, that reaches into
  /// a corridor `halfWidth` either side of the lane from the vehicle's rear to `reach` metres
  /// past its front. What stands with its middle behind the vehicle's is not in its way (of
  /// two overlapped vehicles the one behind gives way).
  /// With `farOnly` it sees far traffic only (what a full-detail look cannot find by itself)
  /// and asks nothing of physics.
  Seen Look(std::size_t slot, const Lane& lane, float position, float reach, float halfWidth,
            const PhysicsWorld* world, bool farOnly = false);
  /// Whether the member in `slot`, or another of its rig (its trailer), overlaps the box of
  /// traffic outside its rig or the bounds of another solid.
  bool Overlaps(std::size_t slot, const PhysicsWorld* world);

  /// Places the drawn poses of far traffic `fraction` of the way from their pose before the
  /// last step to the pose after it.
  void PlaceDrawnPoses(float fraction);

 private:
  struct Member {
    bool live = false;
    Box box;
    GameObject* drawn = nullptr;  // far: moved by pose
    glm::vec3 fromPosition{0.0F};
    glm::quat fromRotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 toPosition{0.0F};
    glm::quat toRotation{1.0F, 0.0F, 0.0F, 0.0F};
  };
  void BuildGrid();
  /// Calls `visit(slot)` for every live member whose middle lies in the cells that the
  /// rectangle [lo, hi] (grown by the largest member) touches.
  template <typename Visit>
  void ForEachNear(const glm::vec2& lo, const glm::vec2& hi, const Visit& visit) const;

  Engine* engine_;
  std::vector<Member> members_;
  std::vector<std::size_t> free_;
  // The grid of the members' middles, rebuilt at the first question of each step.
  std::uint64_t gridStep_ = ~std::uint64_t{0};
  std::vector<int> heads_;
  std::vector<int> next_;
  std::vector<std::int64_t> cellOf_;
  float largest_ = 0.0F;                 // the largest half diagonal of a member (m)
  std::vector<std::size_t> candidates_;  // scratch of Look
};

}  // namespace bv
