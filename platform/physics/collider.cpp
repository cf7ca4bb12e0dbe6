#include "platform/physics/collider.h"

#include <algorithm>
#include <string>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_math.h"
#include "platform/physics/physics_tag.h"
#include "platform/physics/physics_world.h"

namespace bv {

namespace {

constexpr float kMinSize = 0.001F;

float Positive(float v, float fallback) {
  return physics::IsFinite(v) && v > kMinSize ? v : fallback;
}

// The land as one height field. A body's part well above the ground (a cab, the load on the
// bed) still touches the field's bounds, which span the whole level, so Bullet walks the
// triangles under it every step only to drop each one for lying below the part's box. Here
// such a part is answered by the heights of the cells it covers: when all of them lie below
// (or above) its box, no triangle there could be kept, and the walk is skipped.
class TerrainShape final : public btHeightfieldTerrainShape {
 public:
  using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    // Contact searches drop every triangle outside the box they pass; other callers (sweeps,
    // debug drawing) are not known to, so they get the whole walk.
    const auto* contacts = dynamic_cast<const btConvexTriangleCallback*>(callback);
    if (contacts != nullptr && m_upAxis == 1 &&
        HeightsOutside(contacts->getAabbMin(), contacts->getAabbMax())) {
      return;
    }
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
  }

 private:
  // Whether every sample of the cells Bullet would walk for this box lies below or above it
  // (box in the shape's frame, scaled, as the triangles' vertices are).
  bool HeightsOutside(const btVector3& aabbMin, const btVector3& aabbMax) const {
    const btVector3 inverse(1.0F / m_localScaling.x(), 1.0F / m_localScaling.y(),
                            1.0F / m_localScaling.z());
    int lo[3];
    int hi[3];
    quantizeWithClamp(lo, aabbMin * inverse + m_localOrigin, 0);
    quantizeWithClamp(hi, aabbMax * inverse + m_localOrigin, 1);
    // The same cells as Bullet's walk: one more on each side, clamped to the grid.
    const int startX = std::max(lo[0] - 1, 0);
    const int endX = std::min(hi[0] + 1, m_heightStickWidth - 1);
    const int startZ = std::max(lo[2] - 1, 0);
    const int endZ = std::min(hi[2] + 1, m_heightStickLength - 1);
    if (startX >= endX || startZ >= endZ) {
      return true;  // no cell to walk
    }
    float low = m_heightfieldDataFloat[startZ * m_heightStickWidth + startX];
    float high = low;
    for (int z = startZ; z <= endZ; ++z) {
      const float* row =
          m_heightfieldDataFloat + static_cast<std::ptrdiff_t>(z) * m_heightStickWidth;
      for (int x = startX; x <= endX; ++x) {
        low = std::min(low, row[x]);
        high = std::max(high, row[x]);
      }
    }
    // A vertex's height is (sample - origin) * scale, the same steps for every sample, so
    // the extreme samples give the extreme vertices.
    const float top = (high - m_localOrigin.y()) * m_localScaling.y();
    const float bottom = (low - m_localOrigin.y()) * m_localScaling.y();
    return top < aabbMin.y() || bottom > aabbMax.y();
  }
};

}  // namespace

Collider::Collider() = default;
Collider::~Collider() = default;
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void Collider::OnEnable() {
  if (auto* world = engine().GetService<PhysicsWorld>()) {
    world->AddCollider(*this);
  } else {
    LogWarning("physics", "collider on '" + gameObject().name() + "' without a physics world");
  }
}

void Collider::OnDisable() {
  if (world_ != nullptr) {
    world_->RemoveCollider(*this);
  }
}

void Collider::MarkShapeChanged() {
  if (world_ != nullptr) {
    world_->MarkColliderChanged(*this);
  }
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() const {
  const glm::vec3 half(Positive(size.x, kMinSize) * 0.5F, Positive(size.y, kMinSize) * 0.5F,
                       Positive(size.z, kMinSize) * 0.5F);
  return std::make_unique<btBoxShape>(physics::ToBt(half));
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() const {
  return std::make_unique<btSphereShape>(Positive(radius, kMinSize));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape() const {
  const float r = Positive(radius, kMinSize);
  const float cylinder = std::max(0.0F, Positive(height, 2.0F * r) - 2.0F * r);
  switch (direction) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

std::unique_ptr<btCollisionShape> ConvexHullCollider::CreateShape() const {
  auto hull = std::make_unique<btConvexHullShape>();
  int added = 0;
  for (const glm::vec3& p : points) {
    if (physics::IsFinite(p)) {
      hull->addPoint(physics::ToBt(p), false);
      ++added;
    }
  }
  if (added < 4) {
    LogError("physics", "convex hull on '" + gameObject().name() + "' needs at least 4 points");
    return nullptr;
  }
  hull->recalcLocalAabb();
  hull->optimizeConvexHull();
  return hull;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape() const {
  packedVertices_.clear();
  packedIndices_.clear();
  for (const glm::vec3& v : vertices) {
    const glm::vec3 f = physics::Finite(v);
    packedVertices_.insert(packedVertices_.end(), {f.x, f.y, f.z});
  }
  const std::size_t triangles = indices.size() / 3;
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::uint32_t a = indices[t * 3];
    const std::uint32_t b = indices[t * 3 + 1];
    const std::uint32_t c = indices[t * 3 + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
      continue;
    }
    packedIndices_.insert(packedIndices_.end(),
                          {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  if (packedIndices_.size() != indices.size()) {
    LogWarning("physics", "mesh collider on '" + gameObject().name() +
                              "': triangles with indices out of range were left out");
  }
  if (packedIndices_.empty()) {
    LogError("physics", "mesh collider on '" + gameObject().name() + "' has no triangles");
    return nullptr;
  }
  mesh_ = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(packedIndices_.size() / 3), packedIndices_.data(),
      static_cast<int>(3 * sizeof(int)), static_cast<int>(packedVertices_.size() / 3),
      packedVertices_.data(), static_cast<int>(3 * sizeof(float)));
  return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

glm::vec3 TerrainCollider::ShapeOffset() const {
  if (heights.empty()) {
    return glm::vec3(0.0F);
  }
  float lo = heights.front();
  float hi = lo;
  for (float h : heights) {
    const float f = physics::Finite(h);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  return {0.0F, (lo + hi) * 0.5F, 0.0F};
}

std::unique_ptr<btCollisionShape> TerrainCollider::CreateShape() const {
  if (columns < 2 || rows < 2 || heights.size() != static_cast<std::size_t>(columns) * rows) {
    LogError("physics", "terrain on '" + gameObject().name() + "' has " +
                            std::to_string(heights.size()) + " samples for a " +
                            std::to_string(columns) + "x" + std::to_string(rows) + " grid");
    return nullptr;
  }
  samples_.resize(heights.size());
  float lo = 0.0F;
  float hi = 0.0F;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    samples_[i] = physics::Finite(heights[i]);
    lo = i == 0 ? samples_[i] : std::min(lo, samples_[i]);
    hi = i == 0 ? samples_[i] : std::max(hi, samples_[i]);
  }
  if (hi - lo < 0.01F) {
    hi = lo + 0.01F;  // a flat field still needs a height range
  }
  auto shape = std::make_unique<TerrainShape>(columns, rows, samples_.data(), lo, hi, 1, false);
  const float cell = Positive(cellSize, 1.0F);
  shape->setLocalScaling(btVector3(cell, 1.0F, cell));
  return shape;
}

float TerrainCollider::HeightAt(float x, float z) const {
  if (columns < 2 || rows < 2 || heights.size() != static_cast<std::size_t>(columns) * rows) {
    return 0.0F;
  }
  const float cell = Positive(cellSize, 1.0F);
  const float gx = x / cell + (columns - 1) * 0.5F;
  const float gz = z / cell + (rows - 1) * 0.5F;
  if (!(gx >= 0.0F && gz >= 0.0F && gx <= columns - 1 && gz <= rows - 1)) {
    return 0.0F;
  }
  const int ix = std::min(static_cast<int>(gx), columns - 2);
  const int iz = std::min(static_cast<int>(gz), rows - 2);
  const float fx = gx - ix;
  const float fz = gz - iz;
  auto h = [this](int c, int r) { return physics::Finite(heights[r * columns + c]); };
  const float a = h(ix, iz) * (1 - fx) + h(ix + 1, iz) * fx;
  const float b = h(ix, iz + 1) * (1 - fx) + h(ix + 1, iz + 1) * fx;
  return a * (1 - fz) + b * fz;
}

}  // namespace bv
