#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace bv::assets {

/// Generated pieces of the training ground. Metres, +Y up, the ground's top at y = 0;
/// each piece faces +Z with its origin on the ground under its middle unless said otherwise.

/// A painted lane of the ground: centre line through `points` (x, z), `width` wide.
struct GroundLane {
  std::vector<glm::vec2> points;
  float width = 12.0F;
  bool closed = false;
};

/// An axis-aligned painted bay: centre and size (x, z).
struct GroundBayPaint {
  glm::vec2 centre{0.0F};
  glm::vec2 size{5.0F, 12.0F};
};

/// The asphalt pad of `size` (x, z) centred on the origin, in tiles so what lies behind the
/// camera is culled: a concrete kerb round it, the lanes a shade darker with white edge
/// lines and yellow dashes down the middle, and a zebra crossing where lanes cross.
MeshPtr TrainingPad(glm::vec2 size, const std::vector<GroundLane>& lanes);

/// The painted bays (white outlines, a hatched head and a bay number bar), all in one mesh.
MeshPtr TrainingBayPaint(const std::vector<GroundBayPaint>& bays);

/// Grass round the pad out to `reach` metres from its edge, a little below the kerb.
MeshPtr TrainingSurround(glm::vec2 padSize, float reach);

/// A green mesh fence just outside the pad: posts every few metres and two rails.
MeshPtr TrainingFence(glm::vec2 padSize);

/// A lamp post `height` tall with its arm along +Z; the lamp head is a separate mesh so it
/// can glow.
MeshPtr LampPost(float height);
MeshPtr LampHead(float height);

/// A traffic cone 0.75 m tall, and its reflective band (for a glowing material, so cones
/// show in the headlights at night).
MeshPtr TrafficCone();
MeshPtr TrafficConeBand();
/// A 12 m shipping container (2.5 wide, 2.6 tall) along +Z, ribbed, in `colour`.
MeshPtr ShippingContainer(const glm::vec4& colour);
/// A red-and-white striped barrier 3 m wide across X.
MeshPtr StripedBarrier();

/// A chequered start line `width` wide across X, two rows of squares lying on the ground.
MeshPtr StartLine(float width);

/// A checkpoint gate `width` wide across X: two striped posts at its ends.
MeshPtr GatePosts(float width);
/// The glowing band on the ground between the posts, `width` by `depth`, with chevrons
/// pointing along +Z; for an unlit, translucent material.
MeshPtr GateBand(float width, float depth);
/// A checkpoint marker: an arrow board standing in the XY plane pointing up (+Y), so that
/// tilted 90 degrees about X it lies flat pointing along +Z. Origin at its middle.
MeshPtr CheckpointArrow(float size, const glm::vec4& face);
/// The glowing outline of a stop box (x, z metres) with corner posts; unlit.
MeshPtr StopBoxOutline(glm::vec2 size);

/// A trailer standing on its landing legs, `length` long along +Z, its kingpin 1.2 m from
/// the front end; origin on the ground under the middle. A box body in `colour`.
MeshPtr ParkedTrailer(float length, const glm::vec4& colour);

/// A raised loading dock `size` (x width, z depth) and `height`, with a ramp at its west
/// end; origin at the middle of its front edge (the face towards -Z).
MeshPtr LoadingDock(glm::vec2 size, float height);
/// A practice hump along +Z: a slope of `slope` metres up to `height`, a flat top of `top`
/// metres and a slope down, `width` wide, with yellow-and-black edges.
MeshPtr PracticeRamp(float slope, float top, float width, float height);

/// A small control tower: a block with a glazed cab on top, `height` tall.
MeshPtr ControlTower(float height);

}  // namespace bv::assets
