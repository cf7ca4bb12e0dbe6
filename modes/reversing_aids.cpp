#include "modes/reversing_aids.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/operations.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_registry.h"

namespace bv {
namespace {

constexpr float kDegToRad = 0.017453293F;
constexpr float kRadToDeg = 57.29578F;
// Lines lie just above the asphalt and its paint.
constexpr float kLift = 0.05F;
constexpr float kDashWidth = 0.16F;
// The dash covers this share of its stretch; the rest is the gap.
constexpr float kDashShare = 0.6F;
// The path is followed in steps this long (metres) between the points of a line.
constexpr float kSubStep = 0.1F;
// A hitch angle this large (degrees) or more shows amber, then red: the trailer is folding.
constexpr float kAngleCaution = 15.0F;
constexpr float kAngleDanger = 45.0F;

const glm::vec4 kTractorColour{1.0F, 0.74F, 0.12F, 0.9F};
const glm::vec4 kTrailerColour{0.3F, 0.95F, 0.45F, 0.9F};
const glm::vec4 kSafe{0.45F, 1.0F, 0.5F, 1.0F};
const glm::vec4 kCaution{1.0F, 0.78F, 0.15F, 1.0F};
const glm::vec4 kDanger{1.0F, 0.3F, 0.25F, 1.0F};

const char* const kGroupNames[4] = {"TractorLeft", "TractorRight", "TrailerLeft", "TrailerRight"};

bool StoredOn(Engine& engine, const char* key) {
  const auto* store = engine.GetService<SettingsStore>();
  return store == nullptr || store->GetString(key, "Yes") != "No";
}

void Store(Engine& engine, const char* key, bool on) {
  if (auto* store = engine.GetService<SettingsStore>()) {
    store->SetString(key, on ? "Yes" : "No");
  }
}

glm::vec3 Flat(const glm::vec3& v) {
  const glm::vec3 f(v.x, 0.0F, v.z);
  const float l = glm::length(f);
  return l > 1e-5F ? f / l : glm::vec3(0.0F, 0.0F, 1.0F);
}

glm::vec3 RightOf(const glm::vec3& forward) {
  return {forward.z, 0.0F, -forward.x};
}

float YawDegrees(const glm::vec3& forward) {
  return std::atan2(forward.x, forward.z) * kRadToDeg;
}

float Wrap180(float degrees) {
  float d = std::fmod(degrees + 180.0F, 360.0F);
  if (d < 0.0F) {
    d += 360.0F;
  }
  return d - 180.0F;
}

/// One body of the vehicle as the prediction follows it: where its axle centre is, which
/// way it faces, where it is pulled (the hitch ahead, along its axis from the axle) and where
/// its rear end and sides are.
struct Link {
  glm::vec3 axle{0.0F};
  glm::vec3 forward{0.0F, 0.0F, 1.0F};
  /// Along its axis from the axle (metres): its kingpin (trailers), the fifth wheel that
  /// carries the next body, its rear end.
  float kingpin = 0.0F;
  float fifthWheel = 0.0F;
  float rearEnd = -1.0F;
  float halfWidth = 1.25F;
};

// Where a body is drawn this frame (between its last two physics steps): lines placed from
// the simulated pose would step at the physics rate while the truck glides.
glm::vec3 DrawnForward(const GameObject& o) {
  return Flat(o.DrawnWorldRotation() * glm::vec3(0.0F, 0.0F, 1.0F));
}
glm::vec3 DrawnPoint(const GameObject& o, const glm::vec3& local) {
  return o.DrawnWorldPosition() + o.DrawnWorldRotation() * local;
}

float ChassisRearEnd(const GameObject& body, const char* child, float axleZ, float fallback) {
  const GameObject* o = body.FindChild(child);
  const auto* box = o != nullptr ? o->GetComponent<BoxCollider>() : nullptr;
  if (box == nullptr) {
    return fallback;
  }
  return o->local().position.z + box->center.z - box->size.z * 0.5F - axleZ;
}

/// The trailer hitched to `head` among the truck's descendants (active ones only).
GameObject* TrailerBehind(const GameObject& truck, const GameObject& head) {
  std::vector<ConfigurableJoint*> joints;
  truck.GetComponentsInChildren<ConfigurableJoint>(joints);
  for (ConfigurableJoint* j : joints) {
    if (j->connectedBody.get() == &head && j->gameObject().GetComponent<Trailer>() != nullptr) {
      return &j->gameObject();
    }
  }
  return nullptr;
}

MeshPtr DashMesh() {
  static const MeshPtr mesh = [] {
    MeshBuilder b("GuideDash");
    b.Quad({-0.5F, 0.0F, -0.5F}, {-0.5F, 0.0F, 0.5F}, {0.5F, 0.0F, 0.5F}, {0.5F, 0.0F, -0.5F},
           glm::vec4(1.0F));
    return b.Build();
  }();
  return mesh;
}

MaterialPtr DashMaterial(const glm::vec4& colour, const char* name) {
  MaterialPtr m = MakeMaterial(name, colour);
  m->unlit = true;
  m->transparent = true;
  return m;
}

}  // namespace

void ReversingAids::Awake() {
  routeLevel_ = GameManager::Instance(engine()).CurrentMode == "brimvalemode";
  guideLines_ = StoredOn(engine(), kGuideLinesKey);
  trailerAngle_ = StoredOn(engine(), kTrailerAngleKey);
  static const MaterialPtr tractor = DashMaterial(kTractorColour, "GuideLineTractor");
  static const MaterialPtr trailer = DashMaterial(kTrailerColour, "GuideLineTrailer");
  for (int line = 0; line < 4; ++line) {
    GameObject& group = gameObject().AddChild(kGroupNames[line]);
    for (int i = 0; i < kDashes; ++i) {
      auto& r = group.AddChild("Dash" + std::to_string(i))
                    .AddComponent<MeshRenderer>(DashMesh(), line < 2 ? tractor : trailer);
      r.castShadows = false;
      r.receiveShadows = false;
    }
    group.SetActive(false);
  }
  Engine* e = &engine();
  const std::uint64_t self = id();
  auto wire = [e, self](const ObjectRef& object, bool on, void (ReversingAids::*set)(bool)) {
    auto* toggle = object ? object->GetComponent<Toggle>() : nullptr;
    if (toggle == nullptr) {
      return;
    }
    toggle->SetIsOnWithoutNotify(on);
    toggle->AddValueChangedListener([e, self, set](bool value) {
      if (auto* aids = dynamic_cast<ReversingAids*>(e->ComponentById(self))) {
        (aids->*set)(value);
      }
    });
  };
  wire(GuideLinesToggle, guideLines_, &ReversingAids::SetGuideLines);
  wire(TrailerAngleToggle, trailerAngle_, &ReversingAids::SetTrailerAngle);
  if (GameObject* holder = AngleHolder.get()) {
    holder->SetActive(false);
  }
}

void ReversingAids::SetGuideLines(bool on) {
  guideLines_ = on;
  Store(engine(), kGuideLinesKey, on);
}

void ReversingAids::SetTrailerAngle(bool on) {
  trailerAngle_ = on;
  Store(engine(), kTrailerAngleKey, on);
}

void ReversingAids::LateUpdate() {
  for (auto& line : lines_) {
    line.clear();
  }
  shownAngle_ = 0.0F;
  const VehicleRegistry* registry = engine().GetService<VehicleRegistry>();
  const CarController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
  const Rigidbody* body = car != nullptr ? car->rigidbody() : nullptr;
  // Only while the player can still back up: not in a route level, not once the truck has
  // been frozen at the end of a run.
  const bool reversing = !routeLevel_ && car != nullptr && body != nullptr &&
                         !body->isKinematic() && car->direction() < 0;
  if (reversing && guideLines_) {
    Predict(*car);
  }
  PlaceDashes();
  if (reversing && trailerAngle_) {
    ShowAngle(*car);
  } else if (GameObject* holder = AngleHolder.get(); holder != nullptr && holder->activeSelf()) {
    holder->SetActive(false);
  }
}

void ReversingAids::Predict(const CarController& car) {
  const GameObject& truck = car.gameObject();
  // The tractor: steered front axle, the middle of the rear axles, its chassis' rear end.
  float front = -1e9F;
  float rearSum = 0.0F;
  int rearCount = 0;
  float halfWidth = 1.0F;
  for (const WheelConfig& w : car.wheels) {
    if (w.steerFactor >= 1.0F) {
      front = std::max(front, w.position.z);
    } else if (w.steerFactor == 0.0F) {
      rearSum += w.position.z;
      ++rearCount;
    }
    halfWidth = std::max(halfWidth, std::abs(w.position.x) + 0.25F);
  }
  if (rearCount == 0 || front < -1e8F) {
    return;
  }
  const float rearZ = rearSum / static_cast<float>(rearCount);
  const float wheelbase = std::max(0.5F, front - rearZ);
  std::vector<Link> chain;
  {
    Link tractor;
    tractor.forward = DrawnForward(truck);
    tractor.axle = DrawnPoint(truck, glm::vec3(0.0F, 0.0F, rearZ));
    tractor.rearEnd = ChassisRearEnd(truck, "Chassis", rearZ, -2.0F);
    tractor.halfWidth = halfWidth;
    chain.push_back(tractor);
  }
  // The trailers, from the tractor back: each one's kingpin fixes where its head carries it.
  const GameObject* head = &truck;
  for (int depth = 0; depth < 3; ++depth) {
    GameObject* trailerObject = TrailerBehind(truck, *head);
    if (trailerObject == nullptr) {
      break;
    }
    const auto* trailer = trailerObject->GetComponent<Trailer>();
    const auto* joint = trailerObject->GetComponent<ConfigurableJoint>();
    float axleZ = 0.0F;
    for (const WheelConfig& w : trailer->wheels) {
      axleZ += w.position.z / static_cast<float>(std::max<std::size_t>(1, trailer->wheels.size()));
    }
    Link link;
    link.forward = DrawnForward(*trailerObject);
    link.axle = DrawnPoint(*trailerObject, glm::vec3(0.0F, 0.0F, axleZ));
    link.kingpin = joint->anchor.z - axleZ;
    link.rearEnd = ChassisRearEnd(*trailerObject, "Box", axleZ, -2.0F);
    link.halfWidth = 1.27F;
    const glm::vec3 kingpinWorld = DrawnPoint(*trailerObject, joint->anchor);
    chain.back().fifthWheel = glm::dot(kingpinWorld - chain.back().axle, chain.back().forward);
    chain.push_back(link);
    head = trailerObject;
  }

  const float y = truck.DrawnWorldPosition().y + kLift;
  const float tanSteer = std::tan(car.steerAngle() * kDegToRad);
  auto record = [&](int first, const Link& l) {
    const glm::vec3 end = l.axle + l.forward * l.rearEnd;
    const glm::vec3 side = RightOf(l.forward) * l.halfWidth;
    lines_[first].push_back(glm::vec3(end.x, y, end.z) - side);
    lines_[first + 1].push_back(glm::vec3(end.x, y, end.z) + side);
  };
  const float stretch = kReach / static_cast<float>(kDashes);
  const int subSteps = std::max(1, static_cast<int>(std::lround(stretch / kSubStep)));
  const float ds = stretch / static_cast<float>(subSteps);
  for (int point = 0; point <= kDashes; ++point) {
    record(0, chain.front());
    if (chain.size() > 1) {
      record(2, chain.back());
    }
    if (point == kDashes) {
      break;
    }
    for (int s = 0; s < subSteps; ++s) {
      // Backing up: the rear axle goes back along the heading, which turns against the
      // steering as a bicycle's would.
      Link& t = chain.front();
      const float turn = -ds * tanSteer / wheelbase;
      const glm::quat q = glm::angleAxis(turn, glm::vec3(0.0F, 1.0F, 0.0F));
      t.axle -= t.forward * ds;
      t.forward = Flat(q * t.forward);
      // Each trailer's axle keeps its distance to the kingpin: pushed, it turns towards the
      // line from its axle to where the hitch went.
      for (std::size_t i = 1; i < chain.size(); ++i) {
        const Link& ahead = chain[i - 1];
        Link& l = chain[i];
        const glm::vec3 hitch = ahead.axle + ahead.forward * ahead.fifthWheel;
        const glm::vec3 toHitch = Flat(hitch - l.axle);
        l.forward = toHitch;
        l.axle = hitch - toHitch * l.kingpin;
      }
    }
  }
}

void ReversingAids::PlaceDashes() {
  for (int line = 0; line < 4; ++line) {
    GameObject* group = gameObject().FindChild(kGroupNames[line]);
    if (group == nullptr) {
      continue;
    }
    const std::vector<glm::vec3>& points = lines_[line];
    const bool shown = points.size() > 1;
    if (group->activeSelf() != shown) {
      group->SetActive(shown);
    }
    if (!shown) {
      continue;
    }
    const glm::vec3 origin = gameObject().WorldPosition();
    std::size_t i = 0;
    for (const auto& dash : group->children()) {
      if (i + 1 >= points.size()) {
        break;
      }
      const glm::vec3 a = points[i];
      const glm::vec3 b = points[i + 1];
      ++i;
      const glm::vec3 d = b - a;
      const float length = std::max(0.01F, glm::length(d));
      // Dashes thin out towards the far end, so the line reads as a path.
      const float fade = 1.0F - 0.5F * static_cast<float>(i) / static_cast<float>(kDashes);
      dash->local().position = (a + b) * 0.5F - origin;
      dash->local().rotation = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0.0F, 1.0F, 0.0F));
      dash->local().scale = {kDashWidth * fade, 1.0F, length * kDashShare};
    }
  }
}

void ReversingAids::ShowAngle(const CarController& car) {
  const GameObject& truck = car.gameObject();
  GameObject* trailer = TrailerBehind(truck, truck);
  GameObject* holder = AngleHolder.get();
  if (trailer == nullptr) {
    if (holder != nullptr && holder->activeSelf()) {
      holder->SetActive(false);
    }
    return;
  }
  // Positive when the trailer's tail lies to the right of the truck's line.
  const float angle = Wrap180(YawDegrees(DrawnForward(truck)) - YawDegrees(DrawnForward(*trailer)));
  shownAngle_ = angle;
  if (holder != nullptr && !holder->activeSelf()) {
    holder->SetActive(true);
  }
  const float size = std::abs(angle);
  const glm::vec4& colour = size < kAngleCaution ? kSafe : size < kAngleDanger ? kCaution : kDanger;
  if (auto* text = AngleText ? AngleText->GetComponent<Text>() : nullptr) {
    std::string shown = std::to_string(std::lround(angle)) + "\xC2\xB0";
    if (text->text != shown) {
      text->text = std::move(shown);
    }
    text->color = colour;
  }
  if (GameObject* needle = AngleNeedle.get()) {
    needle->local().rotation = glm::angleAxis(-angle * kDegToRad, glm::vec3(0.0F, 0.0F, 1.0F));
  }
}

void RegisterReversingAidsOperations(OperationRegistry& registry) {
  const std::string type(ReversingAids::kTypeName);
  registry.Register(type, "SetGuideLines", &ReversingAids::SetGuideLines);
  registry.Register(type, "SetTrailerAngle", &ReversingAids::SetTrailerAngle);
}

}  // namespace bv
