/*
 * Assembles traffic vehicles, with an optional trailer, out of components, and switches a finished
 * one between driving and dormant. Building gives each object a rigid body with two shapes, a
 * capsule on the object itself and a box on a child, then adds the parts that steer it along its
 * lane. Switching swaps those shapes and turns the driving parts on or off together.
 */
#include "platform/traffic/traffic_vehicle.h"

#include <algorithm>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/lane.h"
#include "platform/traffic/traffic_components.h"

namespace bv {

namespace {

void AddBody(GameObject& o, float mass, float length, float width, float height) {
  auto& rb = o.AddComponent<Rigidbody>();
  rb.SetMass(mass);
  rb.SetLayer(layers::kVehicle);
  rb.SetCenterOfMass({0.0F, height * 0.5F, 0.0F});
  rb.SetAngularFactor({0.0F, 1.0F, 0.0F});  // traffic never rolls over
  rb.SetAngularDrag(0.0F);
  auto& capsule = o.AddComponent<CapsuleCollider>();
  capsule.direction = 2;
  capsule.radius = std::min(width, height) * 0.5F;
  capsule.height = length;
  capsule.center = {0.0F, height * 0.5F + 0.1F, 0.0F};
  GameObject& body = o.AddChild(kTrafficBodyName);
  body.local().position = {0.0F, height * 0.5F + 0.25F, 0.0F};
  // With a height of 1.5 the box is 1.2 tall and centred at 1.0, so it spans 0.4 to 1.6 above the
  // origin and stays off the ground.
  body.AddComponent<BoxCollider>().size = {width, height - 0.3F, length};
}

// Does nothing when the component is absent, so one switch routine serves both vehicles and
// trailers.
template <typename T>
void Enable(GameObject& o, bool on) {
  if (T* c = o.GetComponent<T>()) {
    c->SetEnabled(on);
  }
}

}  // namespace

void BuildTrafficVehicle(GameObject& vehicle, const TrafficVehicleTemplate& tmpl,
                         std::shared_ptr<const Lane> lane, float position, GameObject* trailer) {
  vehicle.SetTag("Traffic");
  AddBody(vehicle, tmpl.mass, tmpl.length, tmpl.width, tmpl.height);
  vehicle.AddComponent<TrafficWheels>();
  auto& follower = vehicle.AddComponent<PathFollower>();
  follower.lane = std::move(lane);
  follower.position = position;
  vehicle.AddComponent<TrafficMover>();
  auto& driver = vehicle.AddComponent<TrafficAIDriver>();
  driver.targetSpeed = tmpl.cruiseSpeed;
  driver.vehicleLength = tmpl.length;
  driver.vehicleWidth = tmpl.width;
  if (trailer != nullptr && tmpl.trailerLength > 0.0F) {
    driver.towedLength = tmpl.trailerLength + 0.8F;  // the hitch gap and the trailer
  }
  // Runs before the hitch is added, so the callback cannot find a TrailerHitch on the vehicle yet.
  if (tmpl.decorate) {
    tmpl.decorate(vehicle);
  }
  if (trailer == nullptr || tmpl.trailerLength <= 0.0F) {
    return;
  }
  auto& hitch = vehicle.AddComponent<TrailerHitch>();
  hitch.hitchPoint = {0.0F, 0.0F, -tmpl.length * 0.5F};
  hitch.trailer = trailer;
  trailer->SetTag("Traffic");
  AddBody(*trailer, tmpl.mass * 1.5F, tmpl.trailerLength, tmpl.width, tmpl.height + 0.6F);
  auto& parent = trailer->AddComponent<TrailerParent>();
  parent.parent = &vehicle;
  // Measured to the trailer's middle: a 6 m trailer gives 3.8, leaving its front 0.8 m behind the
  // hitch.
  parent.length = tmpl.trailerLength * 0.5F + 0.8F;
  if (tmpl.decorateTrailer) {
    tmpl.decorateTrailer(*trailer);
  }
}

// Acts on this object alone; a hitched trailer needs its own call.
void SwitchTrafficVehicle(GameObject& vehicle, bool on) {
  if (GameObject* body = vehicle.FindChild(kTrafficBodyName)) {
    body->SetActive(on);
  }
  Enable<CapsuleCollider>(vehicle, !on);
  if (auto* rb = vehicle.GetComponent<Rigidbody>()) {
    rb->SetKinematic(!on);
    rb->SetLayer(on ? layers::kVehicle : layers::kDormant);
  }
  Enable<TrafficWheels>(vehicle, on);
  Enable<PathFollower>(vehicle, on);
  Enable<TrafficMover>(vehicle, on);
  Enable<TrafficAIDriver>(vehicle, on);
  Enable<TrailerHitch>(vehicle, on);
  Enable<TrailerParent>(vehicle, on);
}

}  // namespace bv
