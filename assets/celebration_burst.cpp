/*
 * Animates confetti as child objects whose positions are computed from the age of the burst, not
 * accumulated frame by frame. Awake picks each piece's launch values once and creates its child,
 * so it has to run before the first Launch for anything to move. OnEnable and Update both start
 * bursts through Launch, which resets the age and places the pieces. Every burst reuses the same
 * launch values, so all bursts of a component follow the same paths while its settings stay
 * unchanged.
 */
#include "assets/celebration_burst.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"

namespace bv::assets {
namespace {

// Confetti drifts: less than full gravity, and the air slows it.
constexpr float kFall = 6.0F;
constexpr float kAirDrag = 0.9F;
// Pieces shrink away over the last part of their flight.
constexpr float kShrinkSeconds = 0.8F;

const glm::vec4 kColours[] = {{0.98F, 0.82F, 0.1F, 1.0F},
                              {0.15F, 0.75F, 0.3F, 1.0F},
                              {0.2F, 0.55F, 0.95F, 1.0F},
                              {0.95F, 0.25F, 0.35F, 1.0F},
                              {1.0F, 1.0F, 1.0F, 1.0F}};

// The same burst every time: a fixed sequence, not the run's random picks.
float Hash01(std::uint32_t n) {
  n = (n ^ 61U) ^ (n >> 16U);
  n *= 9U;
  n ^= n >> 4U;
  n *= 0x27d4eb2dU;
  n ^= n >> 15U;
  // The low 16 bits give 65536 steps from 0 to 1, both ends included.
  return static_cast<float>(n & 0xFFFFU) / 65535.0F;
}

MeshPtr PieceMesh(const glm::vec4& colour) {
  MeshBuilder b("Confetti");
  b.Box({0.0F, 0.0F, 0.0F}, {0.34F, 0.03F, 0.22F}, colour);
  return b.Build();
}

}  // namespace

void CelebrationBurst::Awake() {
  // The material and the meshes are built on the first call and shared by all bursts, one mesh per
  // colour.
  static const MaterialPtr material = [] {
    MaterialPtr m = MakeMaterial("Confetti", glm::vec4(1.0F));
    m->unlit = true;
    return m;
  }();
  static const std::vector<MeshPtr> meshes = [] {
    std::vector<MeshPtr> out;
    for (const glm::vec4& c : kColours) {
      out.push_back(PieceMesh(c));
    }
    return out;
  }();
  const int n = std::clamp(pieces, 0, 400);
  flight_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Seven hash inputs per piece, k to k + 6, so neighbouring pieces share none. The spin reuses
    // k + 1 and k + 2 from the start position.
    const auto k = static_cast<std::uint32_t>(i) * 7U;
    Piece& p = flight_[static_cast<std::size_t>(i)];
    p.start = {(Hash01(k) * 2.0F - 1.0F) * spread.x, Hash01(k + 1) * spread.y,
               (Hash01(k + 2) * 2.0F - 1.0F) * spread.z};
    const float a = Hash01(k + 3) * 6.2831853F;
    const float side = sideSpeed * (0.3F + 0.7F * Hash01(k + 4));
    p.velocity = {std::cos(a) * side, upSpeed * (0.6F + 0.4F * Hash01(k + 5)), std::sin(a) * side};
    // The fixed 0.4 keeps the vector from having zero length, which normalize could not handle.
    p.spinAxis = glm::normalize(glm::vec3(Hash01(k + 6) - 0.5F, 0.4F, 0.5F - Hash01(k + 1)));
    p.spinRate = 4.0F + 8.0F * Hash01(k + 2);
    GameObject& o = gameObject().AddChild("Piece" + std::to_string(i));
    auto& r =
        o.AddComponent<MeshRenderer>(meshes[static_cast<std::size_t>(i) % meshes.size()], material);
    r.castShadows = false;
    r.receiveShadows = false;
  }
}

void CelebrationBurst::OnEnable() {
  // Launch counts the first burst, so the count reads 1 after showing.
  bursts_ = 0;
  Launch();
}

void CelebrationBurst::Launch() {
  age_ = 0.0F;
  ++bursts_;
  Place();
}

void CelebrationBurst::Update() {
  age_ += static_cast<float>(engine().time().gameDelta);
  if (age_ >= std::max(0.2F, period)) {
    Launch();
    // Launch has already placed the pieces at age zero.
    return;
  }
  Place();
}

void CelebrationBurst::Place() {
  const float t = age_;
  // Velocity under drag and a light fall, integrated in closed form.
  const float damp = (1.0F - std::exp(-kAirDrag * t)) / kAirDrag;
  const float fall = kFall / kAirDrag * (t - damp);
  const float life = std::max(0.2F, period);
  // With a period of 3.2 the pieces keep full size until 2.4 seconds, are half size at 2.8 and
  // vanish at 3.2, just as the next burst begins.
  const float scale = std::clamp((life - t) / kShrinkSeconds, 0.0F, 1.0F);
  std::size_t i = 0;
  // Children are matched to launch values by position, so the pieces must stay the object's first
  // children, in the order Awake added them.
  for (const auto& child : gameObject().children()) {
    if (i >= flight_.size()) {
      break;
    }
    const Piece& p = flight_[i++];
    child->local().position = p.start + p.velocity * damp - glm::vec3(0.0F, fall, 0.0F);
    child->local().rotation = glm::angleAxis(p.spinRate * t, p.spinAxis);
    child->local().scale = glm::vec3(scale);
  }
}

}  // namespace bv::assets
