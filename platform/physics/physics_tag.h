#pragma once

namespace bv {

class Collider;
class Rigidbody;

/// What a Bullet collision object stands for (its user pointer).
struct PhysicsTag {
  /// The collider of a static collision object or trigger; null for a body.
  Collider* collider = nullptr;
  /// The body of a rigid body's collision object; null otherwise.
  Rigidbody* body = nullptr;
};

}  // namespace bv
