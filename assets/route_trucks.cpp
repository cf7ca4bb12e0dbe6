/*
 * Assembles low-poly meshes from boxes, cylinders and a few vertices: trucks described by a
 * RouteTruckLook, their lamps, a light beam, and separate machines and loads. RouteTruckBody lays
 * the frame and then lets AddCab and AddBed fill the front and the back according to the look's
 * cab and bed kinds. In a truck's space y = 0 is the ground, +z is forward and z = 0 is the middle
 * of its length. The body and both lamp functions work out the same floor height separately, so
 * that formula has to change in all three together. Meshes are built afresh on each call, so keep
 * a result to share it.
 */
#include "assets/route_trucks.h"

#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_builder.h"

namespace bv::assets {
namespace {

const glm::vec4 kSteel{0.3F, 0.3F, 0.32F, 1.0F};
const glm::vec4 kDark{0.12F, 0.12F, 0.13F, 1.0F};
const glm::vec4 kChrome{0.75F, 0.75F, 0.78F, 1.0F};
const glm::vec4 kGlass{0.22F, 0.32F, 0.42F, 1.0F};
const glm::vec4 kYellow{0.95F, 0.7F, 0.1F, 1.0F};

// Scales the colour channels and leaves alpha alone; factors below 1 darken.
glm::vec4 Shade(const glm::vec4& c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// The cab from its front face at `front`, standing on `floor`.
void AddCab(MeshBuilder& b, const RouteTruckLook& s, float front, float floor) {
  const float w = s.width - 0.05F;
  // cabHeight counts from the deck, not from the floor, so the roof ends at deckTop + cabHeight.
  // With floor 0.85, deckTop 1.1 and cabHeight 2, h is 2.25 and the roof is at 3.1.
  const float h = s.cabHeight + (s.deckTop - floor);
  const float back = front - s.cabLength;
  switch (s.cab) {
    case CabShape::Bonnet: {
      // The same 1.6 is written out again for the mirrors and side windows below; change them
      // together. cabLength has to be larger than this, or no depth is left for the cab box.
      const float nose = 1.6F;
      // Bonnet over the engine, then the cab box behind it.
      b.TaperedBox({0.0F, floor + 0.55F, front - nose * 0.5F}, {w * 0.75F, 1.1F, nose},
                   {0.12F, 0.1F}, s.paint);
      b.Box({0.0F, floor + 0.45F, front + 0.02F}, {w * 0.62F, 0.8F, 0.06F}, kChrome);
      const float cabFront = front - nose;
      const float depth = s.cabLength - nose;
      // The box fills the lower 80 % of the height and the tapered roof the upper 20 %, so they
      // meet without a gap.
      b.Box({0.0F, floor + h * 0.4F, cabFront - depth * 0.5F}, {w, h * 0.8F, depth}, s.paint);
      b.TaperedBox({0.0F, floor + h * 0.9F, cabFront - depth * 0.5F}, {w, h * 0.2F, depth},
                   {0.1F, 0.2F}, Shade(s.paint, 0.85F));
      // Glass is a thin plate whose front stands 3 cm proud of the cab face; flush with it, the
      // two surfaces would flicker.
      b.Box({0.0F, floor + h * 0.62F, cabFront + 0.01F}, {w * 0.85F, h * 0.28F, 0.04F}, kGlass);
      for (float side : {-1.0F, 1.0F}) {
        // Upright pipes at the cab's rear corners, from 0.7 m below the roof line to 1.5 m above
        // it.
        b.Cylinder({side * (w * 0.5F - 0.1F), floor + h + 0.4F, cabFront - depth + 0.15F},
                   {0, 1, 0}, 0.09F, 2.2F, 5, kChrome, kChrome);
      }
      break;
    }
    case CabShape::CabOver:
      // Here the split is 90 % box and 10 % roof, and the roof is a little shorter than the cab.
      b.Box({0.0F, floor + h * 0.45F, front - s.cabLength * 0.5F}, {w, h * 0.9F, s.cabLength},
            s.paint);
      b.TaperedBox({0.0F, floor + h * 0.95F, front - s.cabLength * 0.55F},
                   {w, h * 0.1F, s.cabLength * 0.9F}, {0.15F, 0.2F}, Shade(s.paint, 0.85F));
      b.Box({0.0F, floor + h * 0.62F, front + 0.01F}, {w * 0.9F, h * 0.3F, 0.04F}, kGlass);
      b.Box({0.0F, floor + h * 0.22F, front + 0.02F}, {w * 0.7F, h * 0.22F, 0.04F}, kDark);
      break;
    case CabShape::Painted:
      // The crown above this box is 0.3 m longer than the cab and moved 0.15 m forward, so it
      // overhangs the windscreen only and ends flush at the back.
      b.Box({0.0F, floor + h * 0.4F, front - s.cabLength * 0.5F}, {w, h * 0.8F, s.cabLength},
            s.paint);
      // The painted crown over the windscreen, in the trim colours of its region.
      b.TaperedBox({0.0F, floor + h * 0.9F, front - s.cabLength * 0.5F + 0.15F},
                   {w + 0.1F, h * 0.2F, s.cabLength + 0.3F}, {0.05F, 0.25F}, kYellow);
      b.Box({0.0F, floor + h * 0.84F, front + 0.46F}, {w * 0.9F, 0.08F, 0.04F},
            glm::vec4(0.1F, 0.55F, 0.25F, 1.0F));
      b.Box({0.0F, floor + h * 0.6F, front + 0.01F}, {w * 0.85F, h * 0.28F, 0.04F}, kGlass);
      b.Box({0.0F, floor + h * 0.2F, front + 0.02F}, {w * 0.6F, h * 0.2F, 0.04F}, kChrome);
      break;
  }
  // A bonnet truck's mirrors stand by its doors, behind the driver's eye, not out on the nose
  // in the middle of the driver's view.
  const float cabFace = s.cab == CabShape::Bonnet ? front - 1.6F : front;
  // For a bonnet cab, cabMid is the middle of the part behind the nose: with cabLength 3 it lies
  // 2.3 m behind the front. Other cabs use 40 % of their length.
  for (float side : {-1.0F, 1.0F}) {
    // Side window, mirror, step.
    const float cabMid = s.cab == CabShape::Bonnet ? front - 1.6F - (s.cabLength - 1.6F) * 0.5F
                                                   : front - s.cabLength * 0.4F;
    b.Box({side * (w * 0.5F + 0.01F), floor + h * 0.62F, cabMid}, {0.04F, h * 0.26F, 0.8F}, kGlass);
    b.Box({side * (w * 0.5F + 0.25F), floor + h * 0.6F, cabFace - 0.1F}, {0.08F, 0.45F, 0.18F},
          kDark);
    b.Box({side * (w * 0.5F - 0.2F), floor - 0.25F, cabMid}, {0.45F, 0.08F, 0.5F}, kSteel);
  }
  b.Box({0.0F, floor - 0.05F, front + 0.08F}, {w + 0.05F, 0.3F, 0.2F}, kDark);
  (void)back;
}

// Fills the space from `rear` up to `bedFront`, which must be the larger z. Deck plates are
// lowered by half their thickness, so their upper face lies exactly at deckTop and loads can stand
// at that height. The loads are not part of this mesh.
void AddBed(MeshBuilder& b, const RouteTruckLook& s, float bedFront, float rear) {
  const float len = bedFront - rear;
  const float mid = (bedFront + rear) * 0.5F;
  const float top = s.deckTop;
  const glm::vec4& c = s.bodyColour;
  switch (s.bed) {
    case BedKind::Lowboy:
      b.Box({0.0F, top - 0.1F, mid}, {s.width, 0.2F, len}, Shade(c, 0.9F));
      b.Box({0.0F, top + 0.25F, bedFront - 0.3F}, {s.width, 0.7F, 0.5F}, c);  // gooseneck
      for (float side : {-1.0F, 1.0F}) {
        b.Box({side * (s.width * 0.5F - 0.05F), top + 0.05F, mid}, {0.1F, 0.12F, len}, kYellow);
      }
      // Loading ramps folded up at the back.
      for (float side : {-0.7F, 0.7F}) {
        b.Box({side, top + 0.6F, rear + 0.1F}, {0.5F, 1.2F, 0.1F}, kSteel);
      }
      break;
    case BedKind::DropSide:
      b.Box({0.0F, top - 0.08F, mid}, {s.width, 0.16F, len}, Shade(c, 0.7F));
      for (float side : {-1.0F, 1.0F}) {
        b.Box({side * (s.width * 0.5F - 0.04F), top + s.wallHeight * 0.5F, mid},
              {0.08F, s.wallHeight, len}, c);
      }
      b.Box({0.0F, top + s.wallHeight * 0.5F, rear + 0.04F}, {s.width, s.wallHeight, 0.08F}, c);
      // The front wall is 0.5 m higher than the sides: with wallHeight 0.6 it is 1.1 m tall and
      // centred 0.55 m above the deck, so it still stands on it.
      b.Box({0.0F, top + (s.wallHeight + 0.5F) * 0.5F, bedFront - 0.05F},
            {s.width, s.wallHeight + 0.5F, 0.1F}, Shade(c, 0.8F));
      break;
    case BedKind::CarDeck:
      b.Box({0.0F, top - 0.08F, mid}, {s.width, 0.16F, len}, Shade(c, 0.8F));
      // Upper deck on posts, open sides.
      b.Box({0.0F, top + 1.75F, mid}, {s.width, 0.12F, len}, Shade(c, 0.8F));
      // Posts stand a quarter of the bed apart, beginning 0.2 m from the rear. A bed of 8 m gets
      // rows at 0.2, 2.2, 4.2 and 6.2 m; the next would be at 8.2, past the front, so the loop
      // ends.
      for (float z = rear + 0.2F; z < bedFront; z += len / 4.0F) {
        for (float side : {-1.0F, 1.0F}) {
          b.Box({side * (s.width * 0.5F - 0.06F), top + 0.9F, z}, {0.12F, 1.8F, 0.12F}, c);
        }
      }
      break;
    case BedKind::LogBunks:
      // A narrow spine carries three cross beams, each with a 1.6 m stake at either end to hold
      // the logs.
      b.Box({0.0F, top - 0.1F, mid}, {1.1F, 0.2F, len}, kSteel);
      for (float z : {bedFront - 0.5F, mid, rear + 0.5F}) {
        b.Box({0.0F, top + 0.05F, z}, {s.width, 0.15F, 0.25F}, c);
        for (float side : {-1.0F, 1.0F}) {
          b.Box({side * (s.width * 0.5F - 0.05F), top + 0.8F, z}, {0.1F, 1.6F, 0.12F}, c);
        }
      }
      b.Box({0.0F, top + 0.9F, bedFront}, {s.width, 1.8F, 0.1F}, kSteel);  // headboard
      break;
    case BedKind::ContainerDeck:
      b.Box({0.0F, top - 0.08F, mid}, {s.width, 0.16F, len}, Shade(c, 0.6F));
      for (float z : {bedFront - 0.2F, rear + 0.2F}) {
        for (float side : {-1.0F, 1.0F}) {
          // The locks sit 1.1 m from the middle whatever the truck's width.
          b.Box({side * 1.1F, top + 0.05F, z}, {0.15F, 0.1F, 0.15F}, kYellow);  // twist locks
        }
      }
      b.Box({0.0F, top + 0.7F, bedFront}, {s.width, 1.4F, 0.1F}, kSteel);
      break;
    case BedKind::Tank:
      b.Box({0.0F, top - 0.08F, mid}, {1.2F, 0.16F, len}, kSteel);
      // The cradles rise 0.3 m above the deck, so a tank resting on them has to start there.
      for (float z : {bedFront - 0.6F, rear + 0.6F}) {
        b.Box({0.0F, top + 0.15F, z}, {s.width - 0.2F, 0.3F, 0.3F}, kSteel);  // cradles
      }
      b.Box({0.0F, top + 0.6F, rear + 0.1F}, {0.6F, 0.6F, 0.2F}, kSteel);  // valves
      break;
    case BedKind::DumpBox:
      b.Box({0.0F, top - 0.08F, mid}, {s.width, 0.16F, len}, Shade(c, 0.7F));
      for (float side : {-1.0F, 1.0F}) {
        b.TaperedBox({side * (s.width * 0.5F - 0.06F), top + 0.6F, mid}, {0.12F, 1.2F, len},
                     {0.0F, 0.0F}, c);
      }
      b.Box({0.0F, top + 0.6F, rear + 0.06F}, {s.width, 1.2F, 0.12F}, Shade(c, 0.9F));
      b.Box({0.0F, top + 0.75F, bedFront}, {s.width, 1.5F, 0.12F}, c);
      // Begins at the bed's front and reaches 0.8 m forward. The cab ends 0.1 m ahead of the bed,
      // so 0.7 m of this plate extends over it.
      b.Box({0.0F, top + 1.55F, bedFront + 0.4F}, {s.width, 0.1F, 0.8F}, c);  // cab guard
      b.Cylinder({0.0F, top - 0.4F, bedFront - 0.3F}, {0, 1, 0}, 0.15F, 0.6F, 6, kChrome,
                 kChrome);  // tipping ram
      break;
    case BedKind::FifthWheel:
      // Catwalk plate behind the cab, the coupling plate with its slot, and the air lines.
      b.Box({0.0F, top - 0.1F, bedFront - 0.35F}, {s.width * 0.7F, 0.08F, 0.6F}, kSteel);
      // fifthWheelZ is a position in the truck's space, not a distance from the bed, so the
      // coupling does not move when the cab length changes.
      b.Box({0.0F, top - 0.2F, s.fifthWheelZ}, {1.7F, 0.12F, 1.9F}, kDark);
      b.Cylinder({0.0F, top - 0.06F, s.fifthWheelZ}, {0, 1, 0}, 0.75F, 0.12F, 8, kSteel, kSteel);
      // The slot is a dark strip lying on the plate, not a hole. It runs from the plate's centre
      // 0.9 m to the rear.
      b.Box({0.0F, top + 0.01F, s.fifthWheelZ - 0.45F}, {0.2F, 0.02F, 0.9F}, kDark);
      for (float side : {-1.0F, 1.0F}) {
        b.Cylinder({side * 0.25F, top + 0.5F, bedFront - 0.1F}, {0, 0, 1}, 0.03F, 0.2F, 4,
                   side < 0.0F ? glm::vec4(0.8F, 0.1F, 0.1F, 1.0F) : kYellow, kDark);
      }
      break;
  }
}

}  // namespace

MeshPtr RouteTruckBody(const RouteTruckLook& s) {
  MeshBuilder b("RouteTruckBody");
  const float half = s.length * 0.5F;
  const float floor = s.wheelRadius + 0.35F;
  // Frame rails under the whole length, fuel tank and battery box.
  b.Box({0.0F, floor - 0.15F, 0.0F}, {1.0F, 0.3F, s.length}, kSteel);
  // Closes the space between frame and deck; deckTop must lie above the floor, or the height turns
  // negative.
  b.Box({0.0F, (floor + s.deckTop) * 0.5F, 0.0F}, {1.3F, s.deckTop - floor, s.length}, kDark);
  // The tanks hang on both sides with their centre 0.8 m behind the cab's rear wall.
  for (float side : {-1.0F, 1.0F}) {
    b.Cylinder({side * (s.width * 0.5F - 0.35F), floor - 0.2F, half - s.cabLength - 0.8F},
               {0, 0, 1}, 0.3F, 1.1F, 6, kChrome, kSteel);
  }
  for (float z : s.axles) {
    for (float side : {-1.0F, 1.0F}) {
      // Mudguards sit 0.12 m above the top of the wheel and are slightly longer than it: radius
      // 0.5 gives a height of 1.12 and a length of 1.15. The wheels themselves are not drawn here.
      b.Box({side * (s.width * 0.5F - 0.25F), s.wheelRadius * 2.0F + 0.12F, z},
            {0.55F, 0.06F, s.wheelRadius * 2.3F}, kDark);
    }
  }
  AddCab(b, s, half, floor);
  // The bed starts 0.1 m behind the cab. A truck 8 m long with a 2 m cab has its cab from z = 4 to
  // 2 and its bed from 1.9 to -4.
  AddBed(b, s, half - s.cabLength - 0.1F, -half);
  // Rear bumper with the lamp bar.
  b.Box({0.0F, floor - 0.1F, -half - 0.05F}, {s.width - 0.2F, 0.18F, 0.12F}, kSteel);
  return b.Build();
}

// The lamps are a mesh of their own, so they can use another material than the body. White
// vertices leave the colour to that material.
MeshPtr RouteTruckHeadLamps(const RouteTruckLook& s) {
  MeshBuilder b("HeadLamps");
  const float floor = s.wheelRadius + 0.35F;
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * (s.width * 0.5F - 0.35F), floor + 0.3F, s.length * 0.5F + 0.06F},
          {0.4F, 0.2F, 0.04F}, glm::vec4(1.0F));
  }
  return b.Build();
}

MeshPtr RouteTruckBrakeLamps(const RouteTruckLook& s) {
  MeshBuilder b("BrakeLamps");
  const float floor = s.wheelRadius + 0.35F;
  for (float side : {-1.0F, 1.0F}) {
    // The bumper's rear face is 0.11 m behind the truck's end and the lamps reach 0.14 m, so they
    // stand 3 cm out and stay visible.
    b.Box({side * (s.width * 0.5F - 0.3F), floor - 0.1F, -s.length * 0.5F - 0.12F},
          {0.3F, 0.14F, 0.04F}, glm::vec4(1.0F));
  }
  return b.Build();
}

// A flat trapezoid 5 cm above the ground, 2 m wide at z = 0 and `width` wide at `reach`. Alpha
// runs from 0.35 to 0 between the two ends, so the light fades out; this needs a material that
// blends.
MeshPtr HeadlightBeam(float width, float reach) {
  MeshBuilder b("HeadlightBeam");
  const glm::vec4 near{1.0F, 0.95F, 0.75F, 0.35F};
  const glm::vec4 far{1.0F, 0.95F, 0.75F, 0.0F};
  const std::uint32_t a = b.SmoothVertex({-1.0F, 0.05F, 0.0F}, {0, 1, 0}, near);
  const std::uint32_t c = b.SmoothVertex({1.0F, 0.05F, 0.0F}, {0, 1, 0}, near);
  const std::uint32_t d = b.SmoothVertex({width * 0.5F, 0.05F, reach}, {0, 1, 0}, far);
  const std::uint32_t e = b.SmoothVertex({-width * 0.5F, 0.05F, reach}, {0, 1, 0}, far);
  // Both triangles run clockwise seen from above. Reversing one would make half the beam disappear
  // wherever back faces are culled.
  b.Index(a, e, d);
  b.Index(a, d, c);
  return b.Build();
}

// The cab is on the right and the boom left of the middle, which keeps them from running into each
// other.
MeshPtr Excavator() {
  MeshBuilder b("Excavator");
  b.Box({0.0F, 0.35F, 0.0F}, {2.3F, 0.7F, 3.6F}, kDark);  // tracks
  b.Box({0.0F, 1.05F, -0.3F}, {2.2F, 0.7F, 2.6F}, kYellow);
  b.Box({0.6F, 1.8F, 0.4F}, {0.9F, 0.9F, 1.0F}, kYellow);  // cab
  b.Box({0.6F, 1.9F, 0.91F}, {0.8F, 0.5F, 0.03F}, kGlass);
  // Boom folded forward over the tracks, bucket resting in front.
  b.Box({-0.4F, 1.6F, 1.2F}, {0.35F, 0.35F, 2.2F}, kYellow,
        glm::angleAxis(-0.35F, glm::vec3(1, 0, 0)));
  b.Box({-0.4F, 0.45F, 2.0F}, {0.8F, 0.6F, 0.6F}, kSteel);
  return b.Build();
}

MeshPtr Bulldozer() {
  MeshBuilder b("Bulldozer");
  b.Box({0.0F, 0.4F, 0.0F}, {2.4F, 0.8F, 3.2F}, kDark);
  b.Box({0.0F, 1.15F, -0.2F}, {1.8F, 0.7F, 2.4F}, kYellow);
  b.Box({0.0F, 1.9F, -0.8F}, {1.4F, 0.8F, 1.1F}, kYellow);
  b.Box({0.0F, 2.0F, -0.24F}, {1.2F, 0.5F, 0.03F}, kGlass);
  // The blade is wider than the tracks, hangs 5 cm off the ground and stands 0.1 m ahead of them.
  b.Box({0.0F, 0.6F, 1.8F}, {2.6F, 1.1F, 0.2F}, kSteel);  // blade
  return b.Build();
}

MeshPtr RoadRoller() {
  MeshBuilder b("RoadRoller");
  // The drum's centre height equals its radius, so it touches the ground; the rear wheels follow
  // the same rule with 0.5.
  b.Cylinder({0.0F, 0.65F, 1.1F}, {1, 0, 0}, 0.65F, 1.9F, 10, kSteel, kYellow);
  b.Box({0.0F, 0.9F, -0.6F}, {1.8F, 1.0F, 2.0F}, kYellow);
  b.Box({0.0F, 1.85F, -0.7F}, {1.2F, 0.9F, 1.0F}, kYellow);
  b.Box({0.0F, 1.9F, -0.19F}, {1.1F, 0.5F, 0.03F}, kGlass);
  for (float side : {-1.0F, 1.0F}) {
    b.Cylinder({side * 0.8F, 0.5F, -1.0F}, {1, 0, 0}, 0.5F, 0.35F, 8, kDark, kSteel);
  }
  return b.Build();
}

MeshPtr Sack() {
  MeshBuilder b("Sack");
  // The centre lies at half the height, so the sack rests on y = 0 and layers can be stacked 0.3 m
  // apart.
  b.TaperedBox({0.0F, 0.15F, 0.0F}, {0.5F, 0.3F, 0.8F}, {0.06F, 0.08F},
               glm::vec4(0.86F, 0.8F, 0.62F, 1.0F));
  return b.Build();
}

MeshPtr Crate() {
  MeshBuilder b("Crate");
  const glm::vec4 wood{0.7F, 0.5F, 0.28F, 1.0F};
  b.Box({0.0F, 0.3F, 0.0F}, {0.6F, 0.6F, 0.6F}, wood);
  b.Box({0.0F, 0.56F, 0.0F}, {0.5F, 0.06F, 0.5F}, glm::vec4(0.85F, 0.3F, 0.1F, 1.0F));
  // This band lies on the +z face only, so the crate has a recognisable front.
  b.Box({0.0F, 0.3F, 0.31F}, {0.62F, 0.1F, 0.02F}, Shade(wood, 0.7F));
  return b.Build();
}

MeshPtr SportsCar(const glm::vec4& paint) {
  MeshBuilder b("SportsCar");
  b.Box({0.0F, 0.45F, 0.0F}, {1.9F, 0.5F, 4.4F}, paint);
  // The cabin tapers far more along its length than across it, which slopes the windscreen and
  // rear window.
  b.TaperedBox({0.0F, 0.85F, -0.3F}, {1.6F, 0.35F, 1.9F}, {0.15F, 0.45F}, kGlass);
  b.Box({0.0F, 0.75F, -2.1F}, {1.7F, 0.06F, 0.3F}, kDark);  // spoiler
  for (float z : {1.35F, -1.35F}) {
    for (float side : {-1.0F, 1.0F}) {
      b.Cylinder({side * 0.85F, 0.32F, z}, {1, 0, 0}, 0.32F, 0.25F, 8, kDark, kChrome);
    }
  }
  return b.Build();
}

MeshPtr Generator() {
  MeshBuilder b("Generator");
  const glm::vec4 green{0.2F, 0.45F, 0.25F, 1.0F};
  b.Box({0.0F, 0.1F, 0.0F}, {2.2F, 0.2F, 4.6F}, kSteel);  // skid
  b.Box({0.0F, 1.2F, 0.0F}, {2.1F, 2.0F, 4.4F}, green);
  // Places seven louvres from -1.8 to 1.8, on the +x side only. The limit of 2.0 lies between the
  // last one and the next step, so rounding in the repeated addition cannot change the count.
  for (float z = -1.8F; z < 2.0F; z += 0.6F) {
    b.Box({1.06F, 1.4F, z}, {0.02F, 1.2F, 0.35F}, kDark);  // louvres
  }
  b.Cylinder({0.6F, 2.5F, -1.5F}, {0, 1, 0}, 0.15F, 0.6F, 6, kChrome, kDark);
  return b.Build();
}

MeshPtr Stone(float size, const glm::vec4& colour) {
  MeshBuilder b("Stone");
  // Two turned boxes read as a rough boulder.
  b.Box({0.0F, size * 0.4F, 0.0F}, glm::vec3(size, size * 0.75F, size * 0.9F), colour,
        glm::angleAxis(0.5F, glm::normalize(glm::vec3(0.3F, 1.0F, 0.2F))));
  // The darker second box pokes out of the first at other angles. glm::angleAxis expects a unit
  // axis, hence the normalize.
  b.Box({0.0F, size * 0.42F, 0.0F}, glm::vec3(size * 0.85F, size * 0.8F, size * 0.8F),
        Shade(colour, 0.85F), glm::angleAxis(1.2F, glm::normalize(glm::vec3(1.0F, 0.4F, 0.6F))));
  return b.Build();
}

MeshPtr SandHeap(float length, float width, float height) {
  MeshBuilder b("SandHeap");
  const glm::vec4 sand{0.86F, 0.74F, 0.5F, 1.0F};
  // The taper is a share of the width and length, so heaps of different sizes keep the same look,
  // and the base stays on y = 0.
  b.TaperedBox({0.0F, height * 0.5F, 0.0F}, {width, height, length}, {width * 0.3F, length * 0.25F},
               sand);
  return b.Build();
}

MeshPtr MarbleBlock(const glm::vec3& size) {
  MeshBuilder b("MarbleBlock");
  b.Box({0.0F, size.y * 0.5F, 0.0F}, size, glm::vec4(0.92F, 0.92F, 0.9F, 1.0F));
  // A thin vein 1 cm deep, starting exactly at the front face so that it shows. Its length follows
  // the block's width, but its height stays 4 cm.
  b.Box({0.0F, size.y * 0.5F, size.z * 0.5F + 0.005F}, {size.x * 0.6F, 0.04F, 0.01F},
        glm::vec4(0.6F, 0.6F, 0.62F, 1.0F));
  return b.Build();
}

}  // namespace bv::assets
