/*
 * Builds the body and the two lamp meshes of a training trailer from one TrainingTrailerShape.
 * TrainingTrailerBody picks the look, and in each case AddChassis runs first, because the deck
 * height it returns is the floor on which the box, flatbed load or tipper body is placed. Z runs
 * forward, so a part's length is its front minus its rear. The lamp meshes work out their places
 * from the shape again, so all three need equal values to line up.
 */
#include "assets/training_vehicle_meshes.h"

#include "platform/render/mesh_builder.h"

namespace bv::assets {
namespace {

const glm::vec4 kSteel{0.3F, 0.3F, 0.32F, 1.0F};
const glm::vec4 kDark{0.12F, 0.12F, 0.13F, 1.0F};
const glm::vec4 kWhite{0.93F, 0.93F, 0.9F, 1.0F};
const glm::vec4 kRed{0.85F, 0.1F, 0.08F, 1.0F};
const glm::vec4 kConcrete{0.68F, 0.67F, 0.64F, 1.0F};
const glm::vec4 kWood{0.62F, 0.45F, 0.25F, 1.0F};
const glm::vec4 kStrap{0.95F, 0.75F, 0.1F, 1.0F};

// Darkens the colour but keeps alpha, so a shaded part stays as opaque as the paint. Nothing is
// clamped; the callers pass 0.55 to 0.9.
glm::vec4 Shade(const glm::vec4& c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// Frame, deck, landing legs, mudguards, bumper and the red-and-white rear marking that every
// trailer shares; returns the deck's top.
float AddChassis(MeshBuilder& b, const TrainingTrailerShape& s, float deckFront, float deckRear) {
  const float half = s.length * 0.5F;
  // The deck is a slab 0.22 thick, centred 0.11 above its underside: at the default 1.35 its top
  // is 1.57. The box below repeats the thickness, so change them together.
  const float deckTop = s.deckBottom + 0.22F;
  const float mid = (deckFront + deckRear) * 0.5F;
  b.Box({0.0F, s.deckBottom + 0.11F, mid}, {s.width, 0.22F, deckFront - deckRear},
        Shade(s.colour, 0.55F));
  b.Box({0.0F, s.deckBottom - 0.18F, 0.0F}, {0.95F, 0.36F, s.length - 0.4F}, kSteel);
  // Kingpin plate and the landing legs just behind it.
  b.Box({0.0F, s.deckBottom - 0.03F, s.kingpinZ}, {1.2F, 0.06F, 1.2F}, kDark);
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * 0.85F, (s.deckBottom - 0.3F) * 0.5F + 0.15F, s.kingpinZ - 2.2F},
          {0.14F, s.deckBottom - 0.3F, 0.14F}, kSteel);
    b.Box({side * 0.85F, 0.12F, s.kingpinZ - 2.2F}, {0.35F, 0.06F, 0.35F}, kDark);
    // Mudguards over the axle group and the side under-run bars ahead of it.
    const float guardFront = s.axleFrontZ + s.wheelRadius + 0.25F;
    // With the default axles the guard runs from -2.35 to -5.15, 0.25 past the tyres at both ends.
    // The front axle must not lie behind the rear one, or the length may turn negative.
    const float guardRear = s.axleRearZ - s.wheelRadius - 0.25F;
    b.Box({side * (s.width * 0.5F - 0.3F), s.wheelRadius * 2.0F + 0.1F,
           (guardFront + guardRear) * 0.5F},
          {0.62F, 0.05F, guardFront - guardRear}, kDark);
    const float barFront = s.kingpinZ - 2.6F;
    // A bar is added only where more than 0.5 m is free, which also keeps its length positive. By
    // default it spans 2.2 to -2.35.
    if (barFront > guardFront + 0.5F) {
      b.Box({side * (s.width * 0.5F - 0.08F), 0.75F, (barFront + guardFront) * 0.5F},
            {0.06F, 0.12F, barFront - guardFront}, kSteel);
    }
  }
  // Rear bumper with the red-and-white marking boards.
  b.Box({0.0F, 0.72F, -half + 0.06F}, {s.width - 0.2F, 0.16F, 0.12F}, kSteel);
  for (int i = 0; i < 6; ++i) {
    // For a 2.5 m width the boards share 2.1 m, so each is 0.35 wide and the first is centred at
    // -0.875. They stand 0.02 proud of the bumper.
    const float x = -s.width * 0.5F + 0.2F + static_cast<float>(i) * (s.width - 0.4F) / 6.0F;
    b.Box({x + (s.width - 0.4F) / 12.0F, 0.72F, -half - 0.01F},
          {(s.width - 0.4F) / 6.0F, 0.14F, 0.02F}, i % 2 == 0 ? kRed : kWhite);
  }
  return deckTop;
}

void AddBox(MeshBuilder& b, const TrainingTrailerShape& s, float front, float rear, float deckTop) {
  const float h = 2.7F;
  const float mid = (front + rear) * 0.5F;
  const float len = front - rear;
  b.Box({0.0F, deckTop + h * 0.5F, mid}, {s.width, h, len}, kWhite);
  // A broad stripe in the school's colour along each side, and the roof rails.
  for (float side : {-1.0F, 1.0F}) {
    // The stripe's inner face lies on the wall and its outer face 0.01 beyond, so the two visible
    // surfaces do not share a plane and flicker.
    b.Box({side * (s.width * 0.5F + 0.005F), deckTop + h * 0.38F, mid}, {0.01F, 0.7F, len - 0.6F},
          s.colour);
    b.Box({side * (s.width * 0.5F + 0.005F), deckTop + h * 0.62F, mid}, {0.01F, 0.12F, len - 0.6F},
          Shade(s.colour, 0.7F));
    b.Box({side * (s.width * 0.5F - 0.03F), deckTop + h + 0.03F, mid}, {0.06F, 0.06F, len}, kSteel);
  }
  // Rear doors with their lock bars.
  b.Box({0.0F, deckTop + h * 0.5F, rear - 0.01F}, {s.width - 0.1F, h - 0.1F, 0.02F},
        Shade(kWhite, 0.85F));
  for (float x : {-0.6F, -0.2F, 0.2F, 0.6F}) {
    b.Box({x, deckTop + h * 0.5F, rear - 0.03F}, {0.04F, h - 0.3F, 0.03F}, kSteel);
  }
}

void AddFlatbedLoad(MeshBuilder& b, const TrainingTrailerShape& s, float deckTop) {
  const float half = s.length * 0.5F;
  // Stake pockets along the edges, two concrete blocks and a crate, each strapped down.
  for (float z = -half + 0.6F; z < half - 0.4F; z += 1.2F) {
    for (float side : {-1.0F, 1.0F}) {
      b.Box({side * (s.width * 0.5F - 0.04F), deckTop + 0.12F, z}, {0.08F, 0.24F, 0.1F}, kSteel);
    }
  }
  // Each entry is the block's centre along Z and its length. At 12 m they cover 2.5 to 5.1 and
  // -4.9 to -1.9, leaving the crate's -1 to 1 free; below 10.2 m the rear block would run into the
  // crate.
  const float blocks[][2] = {{half - 2.2F, 2.6F}, {-half + 2.6F, 3.0F}};
  for (const auto& blk : blocks) {
    b.Box({0.0F, deckTop + 0.6F, blk[0]}, {2.1F, 1.2F, blk[1]}, kConcrete);
    for (float dz : {-blk[1] * 0.3F, blk[1] * 0.3F}) {
      b.Box({0.0F, deckTop + 1.21F, blk[0] + dz}, {2.14F, 0.02F, 0.08F}, kStrap);
      for (float side : {-1.0F, 1.0F}) {
        b.Box({side * 1.07F, deckTop + 0.6F, blk[0] + dz}, {0.02F, 1.2F, 0.08F}, kStrap);
      }
    }
  }
  b.Box({0.0F, deckTop + 0.75F, 0.0F}, {1.8F, 1.5F, 2.0F}, kWood);
  b.Box({0.0F, deckTop + 1.51F, 0.0F}, {1.84F, 0.02F, 0.08F}, kStrap);
}

void AddTipper(MeshBuilder& b, const TrainingTrailerShape& s, float front, float rear,
               float deckTop) {
  // The gravel is centred at three quarters of this height and is half of it tall, so it reaches
  // from 0.75 to 1.5, level with the top of the side walls.
  const float h = 1.5F;
  const float mid = (front + rear) * 0.5F;
  const float len = front - rear;
  b.Box({0.0F, deckTop + 0.06F, mid}, {s.width, 0.12F, len}, Shade(s.colour, 0.7F));
  for (float side : {-1.0F, 1.0F}) {
    b.TaperedBox({side * (s.width * 0.5F - 0.06F), deckTop + h * 0.5F, mid}, {0.12F, h, len},
                 {0.0F, 0.0F}, s.colour);
    // Ribs along the sides.
    for (float z = rear + 0.8F; z < front - 0.4F; z += 1.4F) {
      b.Box({side * (s.width * 0.5F + 0.02F), deckTop + h * 0.5F, z}, {0.06F, h, 0.12F},
            Shade(s.colour, 0.8F));
    }
  }
  b.Box({0.0F, deckTop + h * 0.55F, front - 0.06F}, {s.width, h * 1.1F, 0.12F},
        Shade(s.colour, 0.9F));
  b.Box({0.0F, deckTop + h * 0.5F, rear + 0.06F}, {s.width, h, 0.12F}, Shade(s.colour, 0.85F));
  // A load of gravel heaped inside.
  b.TaperedBox({0.0F, deckTop + h * 0.75F, mid}, {s.width - 0.3F, h * 0.5F, len - 0.6F},
               {0.5F, 1.2F}, glm::vec4(0.55F, 0.5F, 0.44F, 1.0F));
}

}  // namespace

MeshPtr TrainingTrailerBody(const TrainingTrailerShape& s) {
  MeshBuilder b("TrainingTrailerBody");
  const float half = s.length * 0.5F;
  const float front = half - s.frontInset;
  // There is no default case: a new look without its own case would give a mesh with no parts.
  switch (s.look) {
    case TrainingTrailerLook::Box: {
      const float top = AddChassis(b, s, front, -half);
      AddBox(b, s, front, -half, top);
      break;
    }
    case TrainingTrailerLook::Flatbed: {
      const float top = AddChassis(b, s, front, -half);
      // A headboard against the cab, then the load.
      b.Box({0.0F, top + 0.7F, front - 0.06F}, {s.width, 1.4F, 0.12F}, Shade(s.colour, 0.8F));
      AddFlatbedLoad(b, s, top);
      break;
    }
    case TrainingTrailerLook::LeadWithFifthWheel: {
      // The box ends well ahead of the fifth wheel, so the trailer behind can swing.
      const float boxRear = s.fifthWheelZ + 1.8F;
      // The deck still runs to the rear end and only the box is short. With the default fifth
      // wheel at -3 the box ends at -1.2, 0.9 m ahead of the dark plate.
      const float top = AddChassis(b, s, front, -half);
      AddBox(b, s, front, boxRear, top);
      b.Box({0.0F, top + 0.02F, s.fifthWheelZ}, {1.6F, 0.04F, 1.8F}, kDark);
      b.Cylinder({0.0F, top + 0.08F, s.fifthWheelZ}, {0, 1, 0}, 0.72F, 0.1F, 8, kSteel, kSteel);
      break;
    }
    case TrainingTrailerLook::Tipper: {
      const float top = AddChassis(b, s, front, -half);
      AddTipper(b, s, front, -half, top);
      break;
    }
  }
  return b.Build();
}

MeshPtr TrainingTrailerBrakeLamps(const TrainingTrailerShape& s) {
  MeshBuilder b("TrainingTrailerBrakeLamps");
  const float half = s.length * 0.5F;
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * (s.width * 0.5F - 0.25F), 0.95F, -half - 0.02F}, {0.3F, 0.16F, 0.04F},
          glm::vec4(1.0F));
  }
  return b.Build();
}

MeshPtr TrainingTrailerMarkerLamps(const TrainingTrailerShape& s) {
  MeshBuilder b("TrainingTrailerMarkerLamps");
  const float half = s.length * 0.5F;
  // The first pair sits 0.5 m from the rear and the others follow every 3 m: a 12 m trailer gets
  // four, at -5.5, -2.5, 0.5 and 3.5.
  for (float z = -half + 0.5F; z < half; z += 3.0F) {
    for (float side : {-1.0F, 1.0F}) {
      b.Box({side * (s.width * 0.5F + 0.02F), s.deckBottom + 0.1F, z}, {0.03F, 0.08F, 0.12F},
            glm::vec4(1.0F, 0.65F, 0.1F, 1.0F));
    }
  }
  return b.Build();
}

}  // namespace bv::assets
