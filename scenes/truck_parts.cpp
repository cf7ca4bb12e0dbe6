/*
 * Turns a truck body's measurements into drawn parts: named child objects, renderers on them,
 * lamps and spot lights. Part makes a child and Draw gives it a mesh; AddLamps combines the two,
 * and FitLook sizes a design to the body so that meshes made from it match.
 */
#include "scenes/truck_parts.h"

#include <glm/trigonometric.hpp>

#include "platform/render/light.h"

namespace bv::truck_parts {

GameObject& Part(GameObject& parent, const std::string& name, const glm::vec3& at,
                 const glm::quat& rotation) {
  GameObject& o = parent.AddChild(name);
  o.local().position = at;
  o.local().rotation = rotation;
  return o;
}

MeshRenderer& Draw(GameObject& o, const MeshPtr& mesh, const MaterialPtr& material, bool shadows) {
  auto& r = o.AddComponent<MeshRenderer>(mesh, material);
  r.castShadows = shadows;
  return r;
}

float DeckTop(const HeavyTruckLayout& body) {
  return body.wheelRadius + 0.35F + body.chassisSize.y;
}

assets::RouteTruckLook FitLook(assets::RouteTruckLook look, const HeavyTruckLayout& body,
                               const std::vector<WheelConfig>& wheels) {
  look.length = body.chassisSize.z;
  look.width = body.chassisSize.x;
  look.deckTop = DeckTop(body);
  look.cabLength = body.cabSize.z;
  look.cabHeight = body.cabSize.y;
  look.wheelRadius = body.wheelRadius;
  // Wheels on the +x side stand for their axles, so a pair at x = -1 and x = 1 adds one entry, not
  // two; a wheel at x = 0 adds none.
  for (const WheelConfig& w : wheels) {
    if (w.position.x > 0.0F) {
      look.axles.push_back(w.position.z);
    }
  }
  return look;
}

void AddLamps(GameObject& root, const assets::RouteTruckLook& look,
              const TruckMaterials& materials) {
  Draw(Part(root, "HeadLamps", {}), assets::RouteTruckHeadLamps(look), materials.lamps, false);
  Draw(Part(root, "BrakeLamps", {}), assets::RouteTruckBrakeLamps(look), materials.brakes, false);
}

void AddHeadlightSpots(GameObject& headLight, const HeavyTruckLayout& body) {
  for (const float side : {-1.0F, 1.0F}) {
    // A chassis 2.5 m wide puts the lamps 0.95 m either side of the middle. A positive turn about
    // +x swings +z towards -y, which tips the light down.
    GameObject& lamp = Part(headLight, side < 0.0F ? "LampLeft" : "LampRight",
                            {side * body.chassisSize.x * 0.38F, body.wheelRadius + 0.7F, 0.0F},
                            glm::angleAxis(glm::radians(8.0F), glm::vec3(1.0F, 0.0F, 0.0F)));
    auto& spot = lamp.AddComponent<SpotLight>();
    spot.intensity = 2.0F;
    spot.range = 45.0F;
    spot.spotAngle = 70.0F;
    spot.innerSpotAngle = 35.0F;
  }
}

}  // namespace bv::truck_parts
