/*
 * Registers the `vehicle`, `input` and `teleport` commands and holds their handlers. The handlers
 * share one vehicle registry and ask it for the player vehicle on each call, so they follow a
 * change of vehicle between commands. `input` and `teleport` check their whole request before they
 * change anything, so a refused request leaves the input and the vehicle as they were. `input`
 * stores its result in the registry as scripted input, while `teleport` moves the rigid bodies
 * directly.
 */
#include "platform/automation/driving_commands.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/automation/command_registry.h"
#include "platform/engine/engine.h"
#include "platform/json/json_numbers.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {

namespace {

nlohmann::json Vec(const glm::vec3& v) {
  return nlohmann::json::array({v.x, v.y, v.z});
}

// Types without a case of their own are reported as TouchButtons, so a new enumerator needs a case
// here to be told apart.
const char* ControllerName(MobileControllerType t) {
  switch (t) {
    case MobileControllerType::Tilt:
      return "Tilt";
    case MobileControllerType::SteeringWheel:
      return "SteeringWheel";
    default:
      return "TouchButtons";
  }
}

const char* ModeName(CameraMode m) {
  switch (m) {
    case CameraMode::Driver:
      return "Driver";
    case CameraMode::WheelView:
      return "WheelView";
    case CameraMode::TopDown:
      return "TopDown";
    default:
      return "ThirdPerson";
  }
}

// Measures the angle from +Z towards +X in degrees and ignores the height part of the forward
// vector. Forward (1, 0, 0) gives 90; (-1, 0, 0) gives -90, which becomes 270.
float Heading(const GameObject& o) {
  const glm::vec3 f = o.Forward();
  float yaw = std::atan2(f.x, f.z) * 57.2957795F;
  return yaw < 0.0F ? yaw + 360.0F : yaw;
}

CommandReply VehicleState(VehicleRegistry& registry) {
  CarController* car = registry.activePlayerVehicle();
  // A missing vehicle is a normal answer here, not an error, so a script can poll until `exists`
  // turns true.
  if (car == nullptr) {
    return CommandReply::Ok({{"exists", false}});
  }
  const GameObject& o = car->gameObject();
  nlohmann::json f = {{"exists", true},
                      {"position", Vec(o.WorldPosition())},
                      {"yaw", Heading(o)},
                      {"speed", car->speed()},
                      {"engineRunning", car->engineRunning()},
                      {"gear", car->currentGear()},
                      {"direction", car->direction()},
                      {"changingGear", car->changingGear()},
                      {"controllerType", ControllerName(registry.mobileControllerType())}};
  // A car without a body still reports both fields, as drag 0 and not kinematic.
  const Rigidbody* body = car->rigidbody();
  f["drag"] = body != nullptr ? body->drag() : 0.0F;
  f["kinematic"] = body != nullptr && body->isKinematic();
  if (const FollowCamera* cam = registry.activePlayerCamera()) {
    f["camera"] = {
        {"mode", ModeName(cam->mode())}, {"distance", cam->distance()}, {"height", cam->height()}};
  } else {
    f["camera"] = nullptr;
  }
  return CommandReply::Ok(std::move(f));
}

/// Reads an optional axis (-1..1); false with `why` set when it is present but no number in
/// that range. A value out of range is refused rather than clamped.
bool Axis(const nlohmann::json& request, const char* key, float& out, std::string& why) {
  // An absent key succeeds and leaves `out` alone, which lets the caller keep the value it had
  // before.
  const auto it = request.find(key);
  if (it == request.end()) {
    return true;
  }
  const std::optional<float> value = JsonToFloat(*it);
  if (!value || *value < -1.0F || *value > 1.0F) {
    why = std::string("`") + key + "` must be a number from -1 to 1";
    return false;
  }
  out = *value;
  return true;
}

CommandReply Input(VehicleRegistry& registry, const nlohmann::json& request) {
  if (registry.activePlayerVehicle() == nullptr) {
    return CommandReply::Fail("there is no player vehicle");
  }
  // Starting from the input already in force keeps the fields a request omits. After throttle 0.5,
  // a request with only steer -0.2 leaves the throttle at 0.5.
  DrivingInput in = registry.scriptedInput().value_or(DrivingInput{});
  std::string why;
  // The values go into a local copy, and the first bad axis ends the chain. The registry sees the
  // copy only after `handbrake` has passed too.
  if (!Axis(request, "throttle", in.throttle, why) || !Axis(request, "brake", in.brake, why) ||
      !Axis(request, "steer", in.steer, why)) {
    return CommandReply::Fail(why);
  }
  if (const auto it = request.find("handbrake"); it != request.end()) {
    if (!it->is_boolean()) {
      return CommandReply::Fail("`handbrake` must be true or false");
    }
    in.handbrake = it->get<bool>();
  }
  registry.SetScriptedInput(in);
  return CommandReply::Ok();
}

CommandReply Teleport(Engine& engine, VehicleRegistry& registry, const nlohmann::json& request) {
  const auto path = request.find("path");
  if (path == request.end() || !path->is_string()) {
    return CommandReply::Fail("`path` must be a string");
  }
  glm::vec3 offset(0.0F);
  if (const auto it = request.find("offset"); it != request.end()) {
    // The size is tested before any indexing, because reading past the end of a const JSON array
    // is undefined.
    const bool three = it->is_array() && it->size() == 3;
    const auto x = three ? JsonToFloat((*it)[0]) : std::nullopt;
    const auto y = three ? JsonToFloat((*it)[1]) : std::nullopt;
    const auto z = three ? JsonToFloat((*it)[2]) : std::nullopt;
    if (!x || !y || !z) {
      return CommandReply::Fail("`offset` must be a list of three finite numbers (metres)");
    }
    offset = {*x, *y, *z};
  }
  CarController* car = registry.activePlayerVehicle();
  // The car is moved through its body, so one without a body is refused in the same words as a
  // missing car.
  if (car == nullptr || car->rigidbody() == nullptr) {
    return CommandReply::Fail("there is no player vehicle");
  }
  GameObject* target = engine.FindPath(path->get<std::string>());
  if (target == nullptr) {
    return CommandReply::Fail("no object at path '" + path->get<std::string>() + "'");
  }
  GameObject& truck = car->gameObject();
  // The offset is added along the world axes and is not turned with the target: a target at (10,
  // 0, 5) with offset (0, 1, 0) gives (10, 1, 5).
  const glm::vec3 position = target->WorldPosition() + offset;
  const glm::quat rotation = target->WorldRotation();
  // The trailer keeps its place behind the truck.
  Rigidbody* trailerBody = nullptr;
  glm::vec3 trailerOffset(0.0F);
  glm::quat trailerTurn(1, 0, 0, 0);
  // The trailer's place and turn are taken relative to the truck, and this must happen before the
  // truck moves. A disabled trailer, or one without a body, is left where it stands.
  if (Trailer* trailer = car->trailer(); trailer != nullptr && trailer->isActiveAndEnabled()) {
    trailerBody = trailer->gameObject().GetComponent<Rigidbody>();
    const glm::quat inv = glm::inverse(truck.WorldRotation());
    trailerOffset = inv * (trailer->gameObject().WorldPosition() - truck.WorldPosition());
    trailerTurn = inv * trailer->gameObject().WorldRotation();
  }
  car->rigidbody()->Teleport(position, rotation);
  if (trailerBody != nullptr) {
    // Carries the stored pose over to the truck's new frame. With the trailer at (0, 0, -6) from
    // the truck and a rotation that takes +Z to +X, it lands at (-6, 0, 0) from the new position.
    trailerBody->Teleport(position + rotation * trailerOffset, rotation * trailerTurn);
  }
  return CommandReply::Ok();
}

}  // namespace

void AddDrivingCommands(CommandRegistry& commands, Engine& engine) {
  // The handlers keep this pointer and a reference to the engine, so both must outlive the command
  // table.
  VehicleRegistry* registry = &InstallVehicles(engine);
  // The empty list still counts as a list of fields, so `vehicle` refuses any field besides "cmd".
  commands.Add("vehicle", {},
               [registry](const nlohmann::json&) { return VehicleState(*registry); });
  commands.Add("input", {"throttle", "brake", "steer", "handbrake"},
               [registry](const nlohmann::json& request) { return Input(*registry, request); });
  commands.Add("teleport", {"path", "offset"}, [&engine, registry](const nlohmann::json& request) {
    return Teleport(engine, *registry, request);
  });
}

}  // namespace bv
