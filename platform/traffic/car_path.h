#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/traffic/lane.h"
#include "platform/traffic/traffic_types.h"

namespace bv {

/// A road that traffic drives: its centreline (points in the path object's frame), the
/// lanes either side of it, how many vehicles it carries and on which side they drive.
///
/// Spawn places vehicles along each lane, one per 1 / density metres (never closer than
/// a vehicle length and a gap), with a start offset drawn from `seed`; templates are
/// used in turn. A place whose vehicle or trailer would reach into a `keepClear` circle is
/// left empty. Vehicles are new root objects of the active scene.
class CarPath : public Component {
  BV_COMPONENT(CarPath)

 public:
  std::vector<glm::vec3> points;
  bool closed = false;
  TrafficFlow flow = TrafficFlow::Both;
  /// Lane centres this far either side of the centreline (m).
  float laneOffset = 1.9F;
  /// Vehicles per metre of lane (0.02: one every 50 m). Clamped to 0 .. 0.5.
  float density = 0.02F;
  DrivingSide drivingSide = DrivingSide::Right;
  std::vector<TrafficVehicleTemplate> templates;
  std::uint32_t seed = 1;
  /// Circles no vehicle or trailer is placed in (on the ground plane).
  std::vector<TrafficKeepClear> keepClear;
  /// Junction boxes on the road: traffic waits at their mouths instead of stopping inside.
  std::vector<TrafficJunction> junctions;
  /// Spawn by itself when it starts (scenes without a level controller).
  bool spawnOnStart = false;
  /// Whether spawned vehicles start switched on (driving) or switched off (frozen).
  bool spawnSwitchedOn = true;

  /// The lanes in world space for the current side and flow.
  std::vector<std::shared_ptr<const Lane>> BuildLanes() const;
  /// Places the vehicles; returns each vehicle and trailer placed (trailers follow their
  /// vehicle in the list). Calling it again places another set.
  std::vector<GameObject*> Spawn();
  /// Everything this path placed that still exists.
  std::vector<GameObject*> spawned() const;

  void Start() override;

 private:
  std::vector<ObjectRef> spawned_;
};

}  // namespace bv
