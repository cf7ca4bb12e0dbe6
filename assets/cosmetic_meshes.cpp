#include "assets/cosmetic_meshes.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_builder.h"

namespace bv::assets {

namespace {

const glm::vec4 kChrome{0.78F, 0.78F, 0.82F, 1.0F};
const glm::vec4 kGold{0.95F, 0.75F, 0.2F, 1.0F};
const glm::vec4 kEagleBrown{0.33F, 0.2F, 0.1F, 1.0F};
const glm::vec4 kEagleDark{0.2F, 0.12F, 0.06F, 1.0F};
const glm::vec4 kEagleWhite{0.96F, 0.95F, 0.9F, 1.0F};
const glm::vec4 kBeak{1.0F, 0.78F, 0.1F, 1.0F};
// Tucked into the belly feathers: bright talons seen from behind read as a pair of eyes.
const glm::vec4 kTalons{0.3F, 0.2F, 0.08F, 1.0F};
const glm::vec4 kSkin{0.85F, 0.62F, 0.46F, 1.0F};
const glm::vec4 kShirt{0.75F, 0.16F, 0.12F, 1.0F};  // a red work shirt reads through glass
const glm::vec4 kJeans{0.16F, 0.24F, 0.42F, 1.0F};
const glm::vec4 kCap{0.95F, 0.75F, 0.1F, 1.0F};
const glm::vec4 kDarkGlass{0.05F, 0.05F, 0.07F, 1.0F};
const glm::vec4 kWheelBlack{0.12F, 0.12F, 0.13F, 1.0F};

glm::quat Around(float radians, const glm::vec3& axis) {
  return glm::angleAxis(radians, axis);
}

}  // namespace

MeshPtr FlagPoleMesh(float height) {
  MeshBuilder b("FlagPole");
  b.Cylinder({0.0F, height * 0.5F, 0.0F}, {0, 1, 0}, 0.022F, height, 6, kChrome, kChrome);
  b.Box({0.0F, height + 0.03F, 0.0F}, {0.07F, 0.06F, 0.07F}, kGold);
  return b.Build();
}

MeshPtr EagleBodyMesh() {
  MeshBuilder b("EagleBody");
  // Body tapering to the tail, a white head with a hooked yellow beak, dark back.
  b.TaperedBox({0.0F, -0.03F, -0.02F}, {0.2F, 0.17F, 0.5F}, {0.04F, 0.08F}, kEagleBrown);
  b.Box({0.0F, 0.04F, -0.05F}, {0.12F, 0.04F, 0.36F}, kEagleDark);
  b.Box({0.0F, 0.03F, 0.27F}, {0.13F, 0.13F, 0.14F}, kEagleWhite);
  b.Box({0.0F, 0.03F, 0.36F}, {0.05F, 0.05F, 0.07F}, kBeak);
  b.Box({0.0F, -0.0F, 0.395F}, {0.04F, 0.04F, 0.02F}, kBeak);
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * 0.045F, 0.06F, 0.31F}, {0.02F, 0.02F, 0.02F}, kDarkGlass);  // eyes
    b.Box({side * 0.04F, -0.11F, -0.1F}, {0.03F, 0.03F, 0.08F}, kTalons);     // tucked legs
  }
  return b.Build();
}

MeshPtr EagleWingMesh(float side) {
  MeshBuilder b(side > 0.0F ? "EagleWingRight" : "EagleWingLeft");
  const float l = kEagleWingLength;
  b.Box({side * l * 0.5F, 0.0F, 0.0F}, {l, 0.035F, 0.3F}, kEagleBrown);
  // Lighter coverts along the leading edge.
  b.Box({side * l * 0.5F, 0.012F, 0.1F}, {l * 0.95F, 0.025F, 0.1F}, kEagleDark);
  return b.Build();
}

MeshPtr EagleWingTipMesh(float side) {
  MeshBuilder b(side > 0.0F ? "EagleTipRight" : "EagleTipLeft");
  b.Box({side * 0.12F, 0.0F, 0.0F}, {0.24F, 0.03F, 0.26F}, kEagleBrown);
  // Five primaries spread like fingers: the eagle's silhouette at a distance.
  for (int i = 0; i < 5; ++i) {
    const float fan = (static_cast<float>(i) - 2.0F) * 0.16F;
    const glm::quat turn = Around(-side * fan, {0, 1, 0});
    const glm::vec3 at = glm::vec3(side * 0.24F, 0.0F, 0.0F) + turn * glm::vec3(side * 0.12F, 0, 0);
    b.Box(at + glm::vec3(0.0F, 0.0F, -0.04F * static_cast<float>(i) + 0.08F),
          {0.26F, 0.02F, 0.045F}, kEagleDark, turn);
  }
  return b.Build();
}

MeshPtr EagleTailMesh() {
  MeshBuilder b("EagleTail");
  b.TaperedBox({0.0F, 0.0F, -0.1F}, {0.2F, 0.025F, 0.2F}, {0.0F, 0.0F}, kEagleWhite);
  b.Box({0.0F, 0.0F, -0.19F}, {0.26F, 0.02F, 0.06F}, kEagleWhite);
  return b.Build();
}

MeshPtr DriverFigureMesh() {
  MeshBuilder b("DriverFigure");
  // Torso, slightly leaning back into the seat.
  const glm::quat lean = Around(-0.1F, {1, 0, 0});
  b.Box({0.0F, 0.3F, -0.02F}, {0.42F, 0.52F, 0.25F}, kShirt, lean);
  b.Box({0.0F, 0.6F, 0.0F}, {0.1F, 0.08F, 0.1F}, kSkin);  // neck
  b.Box({0.0F, 0.74F, 0.01F}, {0.2F, 0.23F, 0.22F}, kSkin);
  b.Box({0.0F, 0.77F, 0.12F}, {0.17F, 0.045F, 0.02F}, kDarkGlass);  // sunglasses
  b.Box({0.0F, 0.88F, 0.0F}, {0.22F, 0.07F, 0.24F}, kCap);
  b.Box({0.0F, 0.855F, 0.16F}, {0.2F, 0.02F, 0.12F}, kCap);  // brim
  // Thighs along the seat, shins down to the pedals.
  for (float side : {-1.0F, 1.0F}) {
    b.Box({side * 0.11F, 0.02F, 0.22F}, {0.16F, 0.15F, 0.46F}, kJeans);
    b.Box({side * 0.11F, -0.22F, 0.45F}, {0.14F, 0.45F, 0.14F}, kJeans);
  }
  // Right arm reaching to the wheel.
  b.Box({0.2F, 0.33F, 0.16F}, {0.1F, 0.1F, 0.36F}, kShirt, Around(0.35F, {1, 0, 0}));
  b.Box({0.16F, 0.27F, 0.4F}, {0.08F, 0.08F, 0.1F}, kSkin);
  // Left arm out on the sill: what a passer-by sees of the driver.
  b.Box({-0.32F, 0.4F, 0.08F}, {0.3F, 0.1F, 0.12F}, kShirt);
  b.Box({-0.5F, 0.5F, 0.08F}, {0.09F, 0.22F, 0.1F}, kSkin);
  // The steering wheel in front of the hands.
  b.Cylinder({0.0F, 0.32F, 0.44F}, Around(-0.45F, {1, 0, 0}) * glm::vec3(0, 0, 1), 0.2F, 0.03F, 10,
             kWheelBlack, kWheelBlack);
  return b.Build();
}

}  // namespace bv::assets
