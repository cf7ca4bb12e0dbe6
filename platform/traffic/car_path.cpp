/*
 * Turns a centreline into world-space lanes and fills them with vehicles at regular distances.
 * Spawn builds the lanes, walks each one by arc length, leaves out places that reach into a
 * keep-clear circle, and creates every vehicle inactive so that it is placed, built and switched
 * before it becomes active. References to the placed objects gather in spawned_ across calls, and
 * spawned() filters out those that have since gone.
 */
#include "platform/traffic/car_path.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/traffic/traffic_vehicle.h"

namespace bv {

namespace {

/// Whether a vehicle (and its trailer) from `front` to `rear` metres along the lane, `width`
/// wide, would reach into one of the circles.
bool ReachesIntoKeepClear(const Lane& lane, float front, float rear, float width,
                          const std::vector<TrafficKeepClear>& keepClear) {
  for (const TrafficKeepClear& c : keepClear) {
    // Half the width is added because the samples run along the middle of the vehicle: a 5 m
    // circle and a 2 m wide vehicle give 6 m. A negative or non-finite radius counts as zero.
    const float reach = std::max(0.0F, std::isfinite(c.radius) ? c.radius : 0.0F) + width * 0.5F;
    // Samples a metre apart along the footprint; the lane bends little over a vehicle.
    for (float s = rear;; s = std::min(front, s + 1.0F)) {
      const glm::vec3 d = lane.PointAt(s) - c.centre;
      // Height is ignored, so a circle also clears a road passing above or below it.
      if (d.x * d.x + d.z * d.z < reach * reach) {
        return true;
      }
      // Tested after the sample so the front itself is covered: from 10 to 12.5 the samples are
      // 10, 11, 12 and 12.5.
      if (s >= front) {
        break;
      }
    }
  }
  return false;
}

}  // namespace

std::vector<std::shared_ptr<const Lane>> CarPath::BuildLanes() const {
  std::vector<std::shared_ptr<const Lane>> lanes;
  if (points.size() < 2) {
    return lanes;
  }
  const glm::mat4 m = gameObject().WorldMatrix();
  std::vector<glm::vec3> world;
  world.reserve(points.size());
  for (const glm::vec3& p : points) {
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
      world.emplace_back(m * glm::vec4(p, 1.0F));
    }
  }
  // Counted again because points with a non-finite coordinate were dropped above.
  if (world.size() < 2) {
    return lanes;
  }
  // Keeping to the right means the lane of travel lies to the right of the centreline.
  const float side = drivingSide == DrivingSide::Right ? 1.0F : -1.0F;
  const float offset = std::isfinite(laneOffset) ? laneOffset : 1.9F;
  auto make = [&](const std::vector<glm::vec3>& centre) {
    auto lane = std::make_shared<Lane>(OffsetPolyline(centre, closed, side * offset), closed);
    lane->MarkJunctions(junctions);
    lanes.push_back(std::move(lane));
  };
  if (flow != TrafficFlow::Backward) {
    make(world);
  }
  if (flow != TrafficFlow::Forward) {
    // Reversing the points also reverses which side the offset falls on, so the same signed offset
    // puts this lane across the centreline from the forward one.
    make(std::vector<glm::vec3>(world.rbegin(), world.rend()));
  }
  return lanes;
}

std::vector<GameObject*> CarPath::Spawn() {
  std::vector<GameObject*> placed;
  if (templates.empty()) {
    LogWarning("traffic", "car path '" + gameObject().name() + "' has no vehicle templates");
    return placed;
  }
  const float d = std::isfinite(density) ? std::clamp(density, 0.0F, 0.5F) : 0.0F;
  if (d <= 0.0F) {
    return placed;
  }
  float longest = 0.0F;
  for (const auto& t : templates) {
    // The extra metre covers the 0.8 m gap between vehicle and trailer used below.
    longest = std::max(longest, t.length + t.trailerLength + 1.0F);
  }
  // Density sets the spacing until vehicles would crowd: 0.02 gives 50 m, but 0.5 with a longest
  // of 5.5 gives 11.5 m instead of 2 m.
  const float spacing = std::max(1.0F / d, longest + 6.0F);
  // Seeded afresh on each call, so unchanged settings repeat the same start offsets.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0F, 1.0F);
  std::size_t next = 0;
  Engine& engine = this->engine();
  int index = 0;
  for (const auto& lane : BuildLanes()) {
    if (lane->empty()) {
      continue;
    }
    // On an open lane keep a vehicle's length from each end.
    const float end = lane->closed() ? lane->length() : lane->length() - longest;
    // On an open 100 m lane with longest 5.5, spacing 50 and a draw of 0.4, vehicles stand at 25.5
    // and 75.5, before the end at 94.5.
    for (float s = (lane->closed() ? 0.0F : longest) + unit(rng) * spacing; s < end; s += spacing) {
      // The turn advances even when the place is then skipped, whereas index counts only vehicles
      // placed.
      const TrafficVehicleTemplate& t = templates[next++ % templates.size()];
      // s is the vehicle's middle. With a length of 10 and a trailer of 8, the footprint runs from
      // s - 13.8 to s + 5, and the trailer's own middle is at s - 9.8.
      const float rear = t.trailerLength > 0.0F ? s - t.length * 0.5F - 0.8F - t.trailerLength
                                                : s - t.length * 0.5F;
      if (ReachesIntoKeepClear(*lane, s + t.length * 0.5F, rear, t.width, keepClear)) {
        continue;
      }
      const glm::vec3 dir = lane->DirectionAt(s);
      // Yaw only, measured from +Z towards +X; a slope in the lane does not pitch the vehicle.
      const glm::quat rot =
          QuatFromEulerDegrees({0.0F, std::atan2(dir.x, dir.z) * 57.2957795F, 0.0F});
      ++index;
      GameObject& v = engine.CreateObject(t.name + " (" + std::to_string(index) + ")");
      v.SetActive(false);
      v.SetWorldPosition(lane->PointAt(s));
      v.SetWorldRotation(rot);
      GameObject* trailer = nullptr;
      if (t.trailerLength > 0.0F) {
        trailer = &engine.CreateObject(t.name + "Trailer (" + std::to_string(index) + ")");
        trailer->SetActive(false);
        const float back = t.length * 0.5F + t.trailerLength * 0.5F + 0.8F;
        const glm::vec3 tdir = lane->DirectionAt(s - back);
        trailer->SetWorldPosition(lane->PointAt(s - back));
        trailer->SetWorldRotation(
            QuatFromEulerDegrees({0.0F, std::atan2(tdir.x, tdir.z) * 57.2957795F, 0.0F}));
      }
      BuildTrafficVehicle(v, t, lane, s, trailer);
      if (!spawnSwitchedOn) {
        SwitchTrafficVehicle(v, false);
        if (trailer != nullptr) {
          SwitchTrafficVehicle(*trailer, false);
        }
      }
      v.SetActive(true);
      placed.push_back(&v);
      spawned_.emplace_back(&v);
      if (trailer != nullptr) {
        trailer->SetActive(true);
        placed.push_back(trailer);
        spawned_.emplace_back(trailer);
      }
    }
  }
  return placed;
}

std::vector<GameObject*> CarPath::spawned() const {
  std::vector<GameObject*> out;
  for (const ObjectRef& r : spawned_) {
    // A reference may still resolve to an object already marked destroyed, so both are tested.
    if (GameObject* o = r.get(); o != nullptr && !o->IsDestroyed()) {
      out.push_back(o);
    }
  }
  return out;
}

void CarPath::Start() {
  if (spawnOnStart) {
    Spawn();
  }
}

}  // namespace bv
