/*
 * Builds the meshes of trucks, trailers, cars and loose cargo out of boxes and cylinders. Each
 * public function fills its own MeshBuilder and returns what it builds, so they can be called in
 * any order. The cab, the trailer and the car get their wheels through AddAxle, which uses the
 * same AddWheel as the free-standing Wheel. The cab's lamps are separate meshes whose fixed
 * positions are written to fit the cab, so the two must be moved together.
 */
#include "assets/vehicle_meshes.h"

#include <array>
#include <cmath>

#include "platform/render/mesh_builder.h"

namespace bv::assets {
namespace {

const glm::vec4 kTyre{0.08F, 0.08F, 0.09F, 1.0F};
const glm::vec4 kHub{0.7F, 0.7F, 0.72F, 1.0F};
const glm::vec4 kSteel{0.3F, 0.3F, 0.32F, 1.0F};

// Eight sides and a grey cap for the hub: a wheel costs 32 triangles, which matters with
// fifty vehicles on a software renderer.
void AddWheel(MeshBuilder& b, const glm::vec3& centre, float radius, float width) {
  b.Cylinder(centre, {1, 0, 0}, radius, width, 8, kTyre, kHub);
}

// Places the hubs one radius above the ground, so the tyres rest on it. A dual pair is shifted
// inwards by half a tyre: for a 0.3 tyre on a 2.05 track the wide one is 0.62, centred at 0.875,
// and its outer face at 1.185 is within 0.01 of a single tyre's.
void AddAxle(MeshBuilder& b, float z, float track, float radius, float width, bool dual) {
  // Twin tyres read as one wide tyre at any distance the camera keeps.
  const float w = dual ? width * 2.0F + 0.02F : width;
  for (float side : {-1.0F, 1.0F}) {
    AddWheel(b, {side * (track * 0.5F - (dual ? width * 0.5F : 0.0F)), radius, z}, radius, w);
  }
}

}  // namespace

MeshPtr Wheel(float radius, float width) {
  MeshBuilder b("Wheel");
  AddWheel(b, {0, 0, 0}, radius, width);
  return b.Build();
}

MeshPtr TruckCab(const CabStyle& s) {
  MeshBuilder b("TruckCab");
  const float r = 0.52F;
  // Chassis rails and deck.
  b.Box({0.0F, 1.0F, -0.4F}, {1.1F, 0.35F, 6.2F}, kSteel);
  // Cab: lower body, upper body set back, roof fairing.
  b.Box({0.0F, 1.75F, 1.9F}, {2.45F, 1.3F, 2.2F}, s.paint);
  // The parts are stacked: the lower body ends at 2.4, this one spans 2.4 to 3.5 and the fairing
  // goes on to 3.9. Changing one height means moving what stands on it.
  b.TaperedBox({0.0F, 2.95F, 1.75F}, {2.45F, 1.1F, 1.9F}, {0.05F, 0.15F}, s.paint);
  b.TaperedBox({0.0F, 3.7F, 1.55F}, {2.3F, 0.4F, 1.5F}, {0.2F, 0.3F}, s.paint);
  // Windscreen and side windows, slightly proud of the body.
  b.Box({0.0F, 3.0F, 2.71F}, {2.2F, 0.75F, 0.04F}, s.glass);
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * 1.235F, 3.0F, 2.05F}, {0.04F, 0.7F, 0.9F}, s.glass);
    // Mirror arm and head.
    b.Box({side * 1.45F, 3.0F, 2.7F}, {0.35F, 0.06F, 0.06F}, s.trim);
    b.Box({side * 1.62F, 2.9F, 2.7F}, {0.08F, 0.45F, 0.2F}, s.trim);
    // Exhaust stack behind the cab, fuel tank under it.
    b.Cylinder({side * 0.95F, 3.1F, 0.7F}, {0, 1, 0}, 0.09F, 1.8F, 5, kHub, kHub);
    b.Cylinder({side * 0.95F, 0.95F, 0.2F}, {0, 0, 1}, 0.32F, 1.3F, 6, kHub, kSteel);
    // Fenders over the front wheels.
    b.Box({side * 1.05F, 1.2F, 1.95F}, {0.4F, 0.12F, 1.2F}, s.trim);
  }
  // Grille and bumper.
  b.Box({0.0F, 1.7F, 3.02F}, {1.6F, 0.9F, 0.04F}, s.trim);
  b.Box({0.0F, 0.85F, 3.05F}, {2.5F, 0.35F, 0.2F}, s.trim);
  // Fifth wheel.
  b.Cylinder({0.0F, 1.25F, -2.0F}, {0, 1, 0}, 0.6F, 0.12F, 6, kSteel, kSteel);
  if (s.withWheels) {
    AddAxle(b, 1.95F, 2.05F, r, 0.32F, false);
    AddAxle(b, -1.6F, 2.05F, r, 0.3F, true);
    // The second rear axle is 1.3 m behind the first, which leaves 0.26 m between tyres of radius
    // 0.52.
    if (s.tandem) {
      AddAxle(b, -2.9F, 2.05F, r, 0.3F, true);
    }
  }
  return b.Build();
}

MeshPtr HeadLamps() {
  MeshBuilder b("HeadLamps");
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * 0.95F, 1.15F, 3.1F}, {0.35F, 0.18F, 0.04F}, glm::vec4(1.0F));
  }
  return b.Build();
}

MeshPtr BrakeLamps() {
  MeshBuilder b("BrakeLamps");
  for (float side : {-1.0F, 1.0F}) {
    // The lamps lie against the rear end of the cab's chassis box, at -0.4 - 3.1 = -3.5.
    b.Box({side * 0.45F, 1.0F, -3.52F}, {0.25F, 0.15F, 0.04F}, glm::vec4(1.0F));
  }
  return b.Build();
}

MeshPtr Trailer(TrailerKind kind, float length, const glm::vec4& colour) {
  MeshBuilder b("Trailer");
  const float half = length * 0.5F;
  // This is the middle of the deck slab, not its top: with a thickness of 0.25 the load surface is
  // at deck + 0.125. The loads below start there or slightly lower, so no gap shows.
  const float deck = 1.35F;
  b.Box({0.0F, deck, 0.0F}, {2.5F, 0.25F, length}, colour);
  b.Box({0.0F, deck - 0.3F, 0.0F}, {0.9F, 0.35F, length - 0.5F}, kSteel);
  // Landing legs and rear axles.
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * 0.9F, 0.75F, half - 3.0F}, {0.12F, 1.0F, 0.12F}, kSteel);
  }
  for (float z : {-half + 1.2F, -half + 2.5F}) {
    AddAxle(b, z, 2.05F, 0.52F, 0.3F, true);
  }
  // Rear bumper and lamp bar.
  b.Box({0.0F, 0.75F, -half + 0.05F}, {2.3F, 0.15F, 0.1F}, kSteel);
  switch (kind) {
    case TrailerKind::Flatbed:
      for (float z = -half + 1.0F; z < half; z += 2.0F) {
        b.Box({0.0F, deck + 0.2F, z}, {2.5F, 0.15F, 0.12F}, kSteel);
      }
      break;
    case TrailerKind::Box:
      b.Box({0.0F, deck + 1.45F, 0.0F}, {2.5F, 2.7F, length}, glm::vec4(0.92F, 0.92F, 0.9F, 1.0F));
      b.Box({0.0F, deck + 1.45F, -half - 0.01F}, {2.2F, 2.5F, 0.02F},
            glm::vec4(0.7F, 0.7F, 0.7F, 1.0F));
      break;
    case TrailerKind::Tanker:
      b.Cylinder({0.0F, deck + 1.15F, 0.0F}, {0, 0, 1}, 1.1F, length - 0.4F, 10, colour, colour);
      b.Box({0.0F, deck + 2.3F, 0.0F}, {0.4F, 0.12F, length - 2.0F}, kSteel);
      break;
    case TrailerKind::Logs: {
      // Each pair is x and the height above the deck's middle, in rows of three, two and one. The
      // closest centres are about 0.66 apart, just over the 0.64 diameter, so the logs nearly
      // touch without cutting into each other.
      const std::array<glm::vec2, 6> stack{{{-0.75F, 0.3F},
                                            {0.0F, 0.3F},
                                            {0.75F, 0.3F},
                                            {-0.38F, 0.85F},
                                            {0.38F, 0.85F},
                                            {0.0F, 1.4F}}};
      const glm::vec4 bark{0.45F, 0.3F, 0.18F, 1.0F};
      const glm::vec4 cut{0.85F, 0.7F, 0.45F, 1.0F};
      for (const glm::vec2& p : stack) {
        b.Cylinder({p.x, deck + p.y, 0.0F}, {0, 0, 1}, 0.32F, length - 0.6F, 6, bark, cut);
      }
      for (float z : {-half + 1.0F, 0.0F, half - 1.0F}) {
        for (float side : {-1.0F, 1.0F}) {
          b.Box({side * 1.2F, deck + 0.9F, z}, {0.1F, 1.8F, 0.1F}, kSteel);
        }
      }
      break;
    }
    case TrailerKind::Container:
      b.Box({0.0F, deck + 1.4F, 0.0F}, {2.44F, 2.6F, length - 0.2F},
            glm::vec4(0.75F, 0.2F, 0.15F, 1.0F));
      // For 12 m this gives seven pairs of ribs, from -5 to 4; the next position, 5.5, fails the
      // test.
      for (float z = -half + 1.0F; z < half - 0.5F; z += 1.5F) {
        for (float side : {-1.0F, 1.0F}) {
          b.Box({side * 1.23F, deck + 1.4F, z}, {0.03F, 2.5F, 0.1F},
                glm::vec4(0.6F, 0.15F, 0.1F, 1.0F));
        }
      }
      break;
  }
  return b.Build();
}

MeshPtr VehicleLod(const glm::vec3& size, const glm::vec4& colour, float wheelRadius) {
  MeshBuilder b("VehicleLod");
  // The given height includes the wheels, so it must exceed wheelRadius. At 3.6 and 0.5 the body
  // is 3.1 high, centred at 2.05, and covers 0.5 to 3.6.
  b.Box({0.0F, wheelRadius + (size.y - wheelRadius) * 0.5F, 0.0F},
        {size.x, size.y - wheelRadius, size.z}, colour);
  b.Box({0.0F, wheelRadius * 0.5F, 0.0F}, {size.x * 0.9F, wheelRadius, size.z * 0.8F}, kTyre);
  return b.Build();
}

MeshPtr Log(float length, float radius) {
  MeshBuilder b("Log");
  b.Cylinder({0.0F, radius, 0.0F}, {0, 0, 1}, radius, length, 7, {0.45F, 0.3F, 0.18F, 1.0F},
             {0.85F, 0.7F, 0.45F, 1.0F});
  return b.Build();
}

MeshPtr Container(float length, const glm::vec4& colour) {
  MeshBuilder b("Container");
  b.Box({0.0F, 1.3F, 0.0F}, {2.44F, 2.6F, length}, colour);
  const glm::vec4 rib = colour * glm::vec4(0.8F, 0.8F, 0.8F, 1.0F);
  for (float z = -length * 0.5F + 0.75F; z < length * 0.5F - 0.5F; z += 1.5F) {
    for (float side : {-1.0F, 1.0F}) {
      b.Box({side * 1.23F, 1.3F, z}, {0.03F, 2.5F, 0.08F}, rib);
    }
  }
  return b.Build();
}

MeshPtr Tank(float length, float radius, const glm::vec4& colour) {
  MeshBuilder b("Tank");
  b.Cylinder({0.0F, radius, 0.0F}, {0, 0, 1}, radius, length, 12, colour, colour);
  return b.Build();
}

MeshPtr Car(const glm::vec4& paint) {
  MeshBuilder b("Car");
  b.Box({0.0F, 0.65F, 0.0F}, {1.8F, 0.6F, 4.2F}, paint);
  b.TaperedBox({0.0F, 1.2F, -0.2F}, {1.7F, 0.55F, 2.2F}, {0.12F, 0.35F}, paint);
  b.Box({0.0F, 1.2F, 0.72F}, {1.45F, 0.4F, 0.04F}, {0.25F, 0.35F, 0.45F, 1.0F});
  for (float z : {1.35F, -1.35F}) {
    // The tyres' outer faces lie at 0.8 + 0.11 = 0.91, only 0.01 outside the body's side; a
    // narrower track would hide them where they overlap the body.
    AddAxle(b, z, 1.6F, 0.33F, 0.22F, false);
  }
  // Unlike the cab's, these lamps are part of the vehicle's own mesh and carry their colours in
  // the vertices.
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * 0.6F, 0.72F, 2.11F}, {0.3F, 0.12F, 0.03F}, {1.0F, 0.95F, 0.8F, 1.0F});
    b.Box({side * 0.65F, 0.75F, -2.11F}, {0.25F, 0.1F, 0.03F}, {0.8F, 0.05F, 0.05F, 1.0F});
  }
  return b.Build();
}

}  // namespace bv::assets
