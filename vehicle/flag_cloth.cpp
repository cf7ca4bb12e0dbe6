#include "vehicle/flag_cloth.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace bv {

namespace {
// A jump farther than this in one frame is a placement (level start, reset), not motion.
constexpr float kTeleport = 5.0F;
// The draught of a fast truck, capped so a physics hiccup never throws the cloth about.
constexpr float kFastestDraught = 40.0F;
}  // namespace

FlagCloth::FlagCloth(int columns, int rows, float width, float height)
    : grid_(columns, rows, width, height) {}

std::shared_ptr<Mesh> FlagCloth::MakeMesh(const ClothGrid& grid) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "FlagCloth";
  const int cols = grid.columns();
  const int rows = grid.rows();
  const auto perFace = static_cast<std::uint32_t>(cols * rows);
  mesh->vertices.resize(static_cast<std::size_t>(perFace) * 2U);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const glm::vec2 uv{static_cast<float>(c) / static_cast<float>(cols - 1),
                         static_cast<float>(r) / static_cast<float>(rows - 1)};
      const auto i = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                     static_cast<std::size_t>(c);
      mesh->vertices[i].uv = uv;
      mesh->vertices[i + perFace].uv = uv;
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < cols; ++c) {
      const auto a = static_cast<std::uint32_t>(r * cols + c);
      const std::uint32_t b = a + 1;
      const auto d = static_cast<std::uint32_t>((r + 1) * cols + c);
      const std::uint32_t e = d + 1;
      // Front faces +x at rest (the picture reads from the pole to the right), back -x.
      mesh->indices.insert(mesh->indices.end(), {a, d, e, a, e, b});
      mesh->indices.insert(mesh->indices.end(), {a + perFace, e + perFace, d + perFace, a + perFace,
                                                 b + perFace, e + perFace});
    }
  }
  WriteMesh(grid, *mesh);
  // Bounds of every pose the cloth can take, so culling never needs them recomputed.
  const float reach = grid.width();
  mesh->boundsMin = {-reach, -reach, -reach};
  mesh->boundsMax = {reach, grid.height() + reach, reach};
  return mesh;
}

void FlagCloth::WriteMesh(const ClothGrid& grid, Mesh& mesh) {
  const int cols = grid.columns();
  const int rows = grid.rows();
  const auto perFace = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
  if (mesh.vertices.size() != perFace * 2U) {
    return;
  }
  // The back face sits a hair behind the front so the two never fight for the same pixels.
  constexpr float kThickness = 0.004F;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const auto i = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                     static_cast<std::size_t>(c);
      const glm::vec3 n = grid.Normal(c, r);
      const glm::vec3& p = grid.Position(c, r);
      mesh.vertices[i].position = p + n * kThickness;
      mesh.vertices[i].normal = n;
      mesh.vertices[i + perFace].position = p - n * kThickness;
      mesh.vertices[i + perFace].normal = -n;
    }
  }
  ++mesh.revision;
}

void FlagCloth::Awake() {
  mesh_ = MakeMesh(grid_);
  if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) {
    renderer->mesh = mesh_;
  }
  hasLast_ = false;
}

void FlagCloth::OnEnable() {
  // A flag just shown has no motion of its own yet: no draught from where it was hidden.
  hasLast_ = false;
}

void FlagCloth::LateUpdate() {
  const auto dt = static_cast<float>(engine().time().gameDelta);
  // The drawn pose moves smoothly every frame; the simulated one jumps by whole physics
  // steps (none in one frame, two in the next), which would make the draught stutter.
  const glm::vec3 here = gameObject().DrawnWorldPosition();
  glm::vec3 draught{0.0F};
  if (hasLast_ && dt > 0.0F) {
    const glm::vec3 moved = here - lastPosition_;
    if (glm::length(moved) < kTeleport) {
      draught = -moved / dt * draughtShare;
      const float speed = glm::length(draught);
      if (speed > kFastestDraught) {
        draught *= kFastestDraught / speed;
      }
    }
  }
  lastPosition_ = here;
  hasLast_ = true;
  if (!(dt > 0.0F)) {
    return;
  }
  const glm::quat toLocal = glm::inverse(gameObject().DrawnWorldRotation());
  const int steps =
      grid_.Step(dt, toLocal * (wind + draught) + breeze, toLocal * glm::vec3(0.0F, -9.81F, 0.0F));
  if (mesh_ && steps > 0) {
    WriteMesh(grid_, *mesh_);
  }
}

}  // namespace bv
