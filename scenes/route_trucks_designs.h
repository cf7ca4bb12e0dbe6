#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "assets/route_trucks.h"
#include "platform/render/mesh.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/truck_template.h"

namespace bv {

/// One loose piece of cargo: its look, its collision shape (a box, or a log lying along Z
/// with `size.x` as its diameter), where it rests (x, z on the deck; y above the deck,
/// metres) and its mass (kg).
struct CargoPiece {
  enum class Shape { Box, CapsuleZ };
  MeshPtr mesh;
  Shape shape = Shape::Box;
  glm::vec3 size{1.0F};
  glm::vec3 at{0.0F};
  float mass = 100.0F;
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  float friction = 0.8F;
};

/// A cargo item, named after a cargo name of the route catalogue.
struct CargoItem {
  std::string name;
  std::vector<CargoPiece> pieces;
};

/// A wall, stake or cradle of the bed that keeps the load on board (centre above the deck).
struct BedWall {
  glm::vec3 centre{0.0F};
  glm::vec3 size{0.1F};
};

/// Everything that makes one route truck what its name promises.
struct RouteTruckDesign {
  std::string name;
  HeavyTruckLayout physics;
  DrivetrainTuning drivetrain;
  assets::RouteTruckLook look;
  bool dualRearTyres = true;
  std::vector<BedWall> bedWalls;
  std::vector<CargoItem> cargo;
  /// Player values: placement height over the start (metres) and the chase camera: distance
  /// behind and height above the truck's middle (metres), its tilt down (degrees). The camera
  /// sees the road ahead over the cab and the tallest load.
  float yDiff = 0.4F;
  float cameraDistance = 7.5F;
  float cameraHeight = 1.5F;
  float cameraPitch = 5.0F;
};

/// The seven route trucks, in the catalogue's truck order.
const std::vector<RouteTruckDesign>& RouteTruckDesigns();

}  // namespace bv
