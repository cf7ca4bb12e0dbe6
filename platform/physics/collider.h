#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace bv {

class PhysicsWorld;
class Rigidbody;

/// A collision shape on an object. A collider belongs to the nearest enabled Rigidbody on
/// its object or its parents (it becomes part of that body's shape); without one it is a
/// static collider that follows its object if the object is moved. Its Bullet objects are
/// created when it is enabled and removed when it is disabled or destroyed; the enabled
/// flag is the component's own (SetEnabled).
///
/// A trigger collider has no physical response: it reports enter / stay / exit to its own
/// object's components and to the components of the body that touches it.
class Collider : public Component {
 public:
  /// No physical response; reports trigger events instead.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in the object's frame (metres).
  glm::vec3 center{0.0F};
  /// Coulomb friction and restitution of the surface.
  float friction = 0.8F;
  float restitution = 0.0F;
  /// What a trigger detects (collision groups of platform/physics/collision_layers.h).
  int triggerDetects = 0;

  /// The shape in the collider's own frame (centre offset not applied). Null when the
  /// collider's data cannot make a shape (logged).
  virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
  /// Where the Bullet shape's origin sits in the collider's frame (height fields are
  /// centred between their lowest and highest sample).
  virtual glm::vec3 ShapeOffset() const { return glm::vec3(0.0F); }
  /// Concave shapes (meshes, terrain) can only be static.
  virtual bool concave() const { return false; }

  /// The body this collider is part of, or null for a static collider or trigger.
  Rigidbody* attachedRigidbody() const { return owner_; }
  /// True while the collider takes part in the simulation.
  bool registered() const { return registered_; }

  void OnEnable() override;
  void OnDisable() override;
  Collider();
  ~Collider() override;

  /// Shape data changed (size, radius…): the Bullet shape is rebuilt before the next step.
  void MarkShapeChanged();

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  Rigidbody* owner_ = nullptr;
  bool registered_ = false;
  // Static colliders and triggers own their collision object and shape.
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;
  std::unique_ptr<struct PhysicsTag> tag_;
  glm::vec3 lastPosition_{0.0F};
  glm::vec3 lastEuler_{0.0F};
  // The objects from the collider's up to its root with the local poses they had when its
  // world pose was last taken: while they are unchanged, so is that pose. An object whose
  // pose version stands still has the same local pose; the id tells a new object at a freed
  // object's address.
  struct ChainLink {
    const GameObject* object;
    std::uint64_t id;
    std::uint64_t version;
    Transform local;
  };
  std::vector<ChainLink> chain_;
  std::size_t slot_ = SIZE_MAX;
};

/// A box of `size` metres.
class BoxCollider : public Collider {
  BV_COMPONENT(BoxCollider)
 public:
  glm::vec3 size{1.0F};
  std::unique_ptr<btCollisionShape> CreateShape() const override;
};

class SphereCollider : public Collider {
  BV_COMPONENT(SphereCollider)
 public:
  float radius = 0.5F;
  std::unique_ptr<btCollisionShape> CreateShape() const override;
};

/// A capsule of total `height` (including the caps) along `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider : public Collider {
  BV_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5F;
  float height = 2.0F;
  int direction = 1;
  std::unique_ptr<btCollisionShape> CreateShape() const override;
};

/// The convex hull of a point cloud (object frame, metres).
class ConvexHullCollider : public Collider {
  BV_COMPONENT(ConvexHullCollider)
 public:
  std::vector<glm::vec3> points;
  std::unique_ptr<btCollisionShape> CreateShape() const override;
};

/// A static triangle mesh (roads, buildings). On a dynamic body it is refused (logged):
/// moving bodies use convex shapes.
class MeshCollider : public Collider {
  BV_COMPONENT(MeshCollider)
 public:
  std::vector<glm::vec3> vertices;
  /// Three indices per triangle into `vertices`.
  std::vector<std::uint32_t> indices;
  MeshCollider();
  ~MeshCollider() override;
  std::unique_ptr<btCollisionShape> CreateShape() const override;
  bool concave() const override { return true; }

 private:
  mutable std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  mutable std::vector<float> packedVertices_;
  mutable std::vector<int> packedIndices_;
};

/// A height field: `columns` × `rows` samples spaced `cellSize` metres apart, row-major
/// (x fastest), heights in metres. The object's origin is the centre of the grid.
class TerrainCollider : public Collider {
  BV_COMPONENT(TerrainCollider)
 public:
  int columns = 0;
  int rows = 0;
  float cellSize = 1.0F;
  std::vector<float> heights;
  std::unique_ptr<btCollisionShape> CreateShape() const override;
  glm::vec3 ShapeOffset() const override;
  bool concave() const override { return true; }
  /// Terrain height (metres, object frame) at a point of the object's XZ plane; 0 outside.
  float HeightAt(float x, float z) const;

 private:
  mutable std::vector<float> samples_;
};

}  // namespace bv
