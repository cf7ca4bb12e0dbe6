/*
 * Describes the route trucks as data: one function per truck fills in its chassis, drivetrain,
 * looks, bed colliders and the loads it can carry, and the finished list is made once and handed
 * out by reference. Order matters within a truck, since Body sets the physics from which the bed's
 * limits, BoxIn and the cargo positions are then derived. Heights of walls and cargo count from
 * the deck. Across the truck is x, along it is z with the cab at the positive end, in metres, with
 * masses in kilograms.
 */
#include "scenes/route_trucks_designs.h"

#include <initializer_list>

#include <glm/gtc/quaternion.hpp>

#include "assets/vehicle_meshes.h"

namespace bv {

namespace {

using Shape = CargoPiece::Shape;

// Air brakes of a loaded truck bite at about 0.5 g (the drag of the game adds about 0.08 g at 60
// km/h); the handbrake holds the rear axles on a steep grade; rolling resistance and engine braking
// grow with the weight.
DrivetrainTuning Drive(float mass, float torque, float maxKmh) {
  // Fields not set here keep the defaults of DrivetrainTuning, and a truck may override them
  // afterwards. The forces scale with mass so that trucks of different weight slow down alike:
  // 6500 kg gives 32500 N of braking, 39000 N of handbrake and 1820 N of coasting drag.
  DrivetrainTuning d;
  d.peakTorque = torque;
  d.maxSpeed = maxKmh;
  d.brakeForce = 5.0F * mass;
  d.handbrakeForce = 6.0F * mass;
  d.coastDrag = 0.28F * mass;
  return d;
}

HeavyTruckLayout Body(float mass, int axles, float wheelbase, glm::vec3 chassis, glm::vec3 cab,
                      float comHeight, float bounceHz) {
  HeavyTruckLayout s;
  s.mass = mass;
  s.axles = axles;
  s.wheelbase = wheelbase;
  s.chassisSize = chassis;
  s.cabSize = cab;
  // The wheels stand 25 cm inside each edge of the chassis: 2.55 m wide gives a track of 2.05 m.
  s.track = chassis.x - 0.5F;
  s.centerOfMassHeight = comHeight;
  s.rearAxleSpacing = 1.35F;
  // Worked out from two wheels per axle, so changing the number of axles after Body would leave
  // the suspension tuned for the wrong wheel count. The wheel radius, track and axle spacing do
  // not enter here and can be overridden later.
  s.suspension = SuspensionFor(axles * 2, bounceHz);
  return s;
}

// The bed: from the back of the chassis to just behind the cab.
float BedFront(const HeavyTruckLayout& s) {
  // The 0.1 is a gap behind the cab. For a 12 m chassis with a 3.6 m cab the bed runs from -6.0 to
  // 2.3, so it is 8.3 m long with its middle at -1.85.
  return s.chassisSize.z * 0.5F - s.cabSize.z - 0.1F;
}
float BedRear(const HeavyTruckLayout& s) {
  return -s.chassisSize.z * 0.5F;
}
float BedMiddle(const HeavyTruckLayout& s) {
  return (BedFront(s) + BedRear(s)) * 0.5F;
}
float BedLength(const HeavyTruckLayout& s) {
  return BedFront(s) - BedRear(s);
}

// Side walls, tailgate and headboard of `height` around the whole bed.
void BoxIn(RouteTruckDesign& d, float height) {
  // The layout must be final before this runs, since the walls are placed from it once. They are
  // added to those already in the list.
  const HeavyTruckLayout& s = d.physics;
  // Half the wall's 0.12 m thickness, so the outer face is flush with the edge of the chassis.
  const float x = s.chassisSize.x * 0.5F - 0.06F;
  for (float side : {-1.0F, 1.0F}) {
    d.bedWalls.push_back({{side * x, height * 0.5F, BedMiddle(s)}, {0.12F, height, BedLength(s)}});
  }
  d.bedWalls.push_back(
      {{0.0F, height * 0.5F, BedRear(s) + 0.06F}, {s.chassisSize.x, height, 0.12F}});
  // The headboard is a fifth higher than the sides, and its centre rises with it so that it still
  // stands on the deck: sides of 1.4 m give 1.68 m, centred at 0.84 m.
  d.bedWalls.push_back(
      {{0.0F, height * 0.6F, BedFront(s)}, {s.chassisSize.x, height * 1.2F, 0.12F}});
}

// The size shapes the collider only and is separate from the mesh, so the two must be changed
// together. The position is that of the underside. Rotation, friction and the shape keep the
// defaults of CargoPiece.
CargoPiece Piece(MeshPtr mesh, glm::vec3 size, glm::vec3 at, float mass) {
  CargoPiece p;
  p.mesh = std::move(mesh);
  p.size = size;
  p.at = at;
  p.mass = mass;
  return p;
}

CargoPiece Log(float diameter, float length, glm::vec3 at, float mass) {
  // The diameter fills both x and y because the capsule's radius is read from size.x, while size.z
  // holds the whole length.
  CargoPiece p =
      Piece(assets::Log(length, diameter * 0.5F), {diameter, diameter, length}, at, mass);
  p.shape = Shape::CapsuleZ;
  return p;
}

// Loads `item` in rows across the bed: one piece at each of `xs` per row, `rows` rows from
// `firstZ` along the bed, `pitch` metres apart (negative runs towards the rear), `y` above the
// deck. Pieces are added row by row, left to right.
template <typename MakePiece>
void AddRows(CargoItem& item, int rows, std::initializer_list<float> xs, float y, float firstZ,
             float pitch, MakePiece piece) {
  // Five rows at three values of x make 15 pieces; zero rows add none.
  for (int i = 0; i < rows; ++i) {
    for (float x : xs) {
      item.pieces.push_back(piece(glm::vec3{x, y, firstZ + pitch * static_cast<float>(i)}));
    }
  }
}

RouteTruckDesign HeavyMachinery() {
  RouteTruckDesign d;
  d.name = "SemiTruckForHeavyMachinery";
  d.physics = Body(15000.0F, 4, 8.2F, {2.55F, 0.55F, 12.0F}, {2.5F, 2.1F, 3.6F}, 1.1F, 1.5F);
  d.drivetrain = Drive(15000.0F, 3000.0F, 85.0F);
  d.look.cab = assets::CabShape::Bonnet;
  d.look.bed = assets::BedKind::Lowboy;
  d.look.paint = {0.1F, 0.25F, 0.6F, 1.0F};
  d.look.bodyColour = {0.3F, 0.3F, 0.32F, 1.0F};
  const float front = BedFront(d.physics);
  // Both walls stand on the deck, as each centre is half the height. The front block reaches back
  // to 0.55 m behind the bed's front edge.
  d.bedWalls = {{{0.0F, 0.35F, front - 0.3F}, {2.55F, 0.7F, 0.5F}},
                {{0.0F, 0.6F, BedRear(d.physics) + 0.1F}, {2.4F, 1.2F, 0.15F}}};
  // The longest machine is 3.6 m, so it covers -3.35 to 0.25 and stays clear of the front block,
  // which ends at 1.75.
  const float z = BedMiddle(d.physics) + 0.3F;
  // The machines are alternatives, so they can share one position: each starts inactive and the
  // level picks one.
  d.cargo = {
      {"Excavator", {Piece(assets::Excavator(), {2.3F, 2.1F, 3.6F}, {0, 0, z}, 4500.0F)}},
      {"Bulldozer", {Piece(assets::Bulldozer(), {2.5F, 2.2F, 3.6F}, {0, 0, z}, 5000.0F)}},
      {"Road Roller", {Piece(assets::RoadRoller(), {1.9F, 2.3F, 3.3F}, {0, 0, z}, 4000.0F)}}};
  // BuildTruck copies this value and the three camera figures into the truck's Player.
  d.yDiff = 0.4F;
  d.cameraDistance = 12.0F;
  d.cameraHeight = 5.4F;
  d.cameraPitch = 12.0F;
  return d;
}

RouteTruckDesign Indian() {
  RouteTruckDesign d;
  d.name = "IndianTruck";
  d.physics = Body(6500.0F, 2, 4.2F, {2.35F, 0.5F, 7.2F}, {2.3F, 1.9F, 2.0F}, 1.05F, 1.45F);
  d.physics.wheelRadius = 0.48F;
  // With two axles there is a single rear one, so nothing is left to space out.
  d.physics.rearAxleSpacing = 0.0F;
  d.physics.track = 1.95F;
  // Small and nimble: a light diesel revving higher, five gears, more lock.
  d.drivetrain = Drive(6500.0F, 950.0F, 90.0F);
  d.drivetrain.idleRpm = 800.0F;
  d.drivetrain.peakRpm = 1800.0F;
  d.drivetrain.maxRpm = 3000.0F;
  // The two shift points must lie far enough apart that a change up does not at once call for a
  // change down. The widest step is first to second: 2700 x 3.0 / 5.2 leaves about 1560 rpm, still
  // above the 1400 of the shift down.
  d.drivetrain.shiftUpRpm = 2700.0F;
  d.drivetrain.shiftDownRpm = 1400.0F;
  d.drivetrain.gearRatios = {5.2F, 3.0F, 1.85F, 1.3F, 1.0F};
  d.drivetrain.reverseRatio = 5.5F;
  d.drivetrain.finalDrive = 4.3F;
  d.drivetrain.gearChangeSeconds = 0.25F;
  d.drivetrain.maxSteerAngle = 38.0F;
  d.drivetrain.steerRate = 2.6F;
  d.drivetrain.steerRateAtSpeed = 1.1F;
  d.drivetrain.steerLateralLimit = 3.8F;
  d.look.cab = assets::CabShape::Painted;
  d.look.bed = assets::BedKind::DropSide;
  d.look.paint = {0.9F, 0.45F, 0.1F, 1.0F};
  d.look.bodyColour = {0.15F, 0.45F, 0.7F, 1.0F};
  // High wooden sides: the crates ride two high (1.24 m) and a gentle drive must not lift
  // any load over the sides; only rough driving or rolling over spills it.
  constexpr float kSides = 1.4F;
  // The drawn sides and the colliders below take the same height, so the load stops where the
  // walls are seen.
  d.look.wallHeight = kSides;
  BoxIn(d, kSides);
  CargoItem sacks{"Rice Sacks", {}};
  CargoItem crates{"Fruit Crates", {}};
  const float rear = BedRear(d.physics);
  auto sack = [](glm::vec3 at) { return Piece(assets::Sack(), {0.5F, 0.3F, 0.8F}, at, 50.0F); };
  auto crate = [](glm::vec3 at) { return Piece(assets::Crate(), {0.6F, 0.6F, 0.6F}, at, 25.0F); };
  // Each load is a full bottom layer with a narrower layer on top.
  AddRows(sacks, 5, {-0.7F, 0.0F, 0.7F}, 0.0F, rear + 0.6F, 0.95F, sack);
  // Sacks are 0.3 m high, so at 0.32 the second layer starts 2 cm above the first. Its two columns
  // stand over the gaps between the three below. The load comes to 15 + 6 sacks, 1050 kg.
  AddRows(sacks, 3, {-0.35F, 0.35F}, 0.32F, rear + 1.1F, 1.4F, sack);
  // The outer crates reach 1.0 m from the middle, just inside the side walls, whose inner faces
  // are at 1.055 m.
  AddRows(crates, 6, {-0.7F, 0.0F, 0.7F}, 0.0F, rear + 0.5F, 0.75F, crate);
  AddRows(crates, 3, {-0.35F, 0.35F}, 0.62F, rear + 0.9F, 1.2F, crate);
  d.cargo = {sacks, crates};
  d.yDiff = 0.3F;
  d.cameraDistance = 10.0F;
  d.cameraHeight = 4.6F;
  d.cameraPitch = 10.0F;
  return d;
}

RouteTruckDesign CarCarrier() {
  RouteTruckDesign d;
  d.name = "SemiTruckCarrierTruckOpen";
  d.physics = Body(12000.0F, 3, 7.6F, {2.55F, 0.45F, 13.0F}, {2.5F, 2.0F, 2.3F}, 1.2F, 1.5F);
  d.drivetrain = Drive(12000.0F, 2600.0F, 95.0F);
  d.look.cab = assets::CabShape::CabOver;
  d.look.bed = assets::BedKind::CarDeck;
  d.look.paint = {0.92F, 0.92F, 0.9F, 1.0F};
  d.look.bodyColour = {0.45F, 0.45F, 0.5F, 1.0F};
  const HeavyTruckLayout& s = d.physics;
  const float len = BedLength(s);
  // The upper deck and its posts are part of the truck; cars ride on both decks.
  d.bedWalls.push_back({{0.0F, 1.75F, BedMiddle(s)}, {2.55F, 0.12F, len}});
  // The rails start at 1.81 m, the top of the upper deck, and the posts stop at 1.8 m, just inside
  // the slab.
  for (float side : {-1.0F, 1.0F}) {
    d.bedWalls.push_back({{side * 1.2F, 1.92F, BedMiddle(s)}, {0.1F, 0.22F, len}});
    // The posts start 0.2 m from the rear and stand a quarter of the bed apart: 10.6 m gives steps
    // of 2.65 m.
    for (int k = 0; k < 4; ++k) {
      d.bedWalls.push_back(
          {{side * 1.215F, 0.9F, BedRear(s) + 0.2F + len / 4.0F * static_cast<float>(k)},
           {0.12F, 1.8F, 0.12F}});
    }
  }
  // The longer car is 4.4 m, so its nose ends 0.2 m behind the bed's front edge, and the step of
  // 4.8 m leaves 0.4 m between two of them.
  const float zFront = BedFront(s) - 2.4F;
  const float zRear = zFront - 4.8F;
  const glm::vec4 paints[4] = {{0.75F, 0.1F, 0.1F, 1},
                               {0.1F, 0.3F, 0.75F, 1},
                               {0.85F, 0.85F, 0.85F, 1},
                               {0.15F, 0.15F, 0.15F, 1}};
  CargoItem family{"Family Cars", {}};
  CargoItem sports{"Sports Cars", {}};
  int n = 0;
  // The upper height is 1 cm above the deck slab, whose top is at 1.81 m. Below it, the 1.4 m
  // family car has room under the slab's underside at 1.69 m.
  for (float y : {0.0F, 1.82F}) {
    for (float z : {zFront, zRear}) {
      family.pieces.push_back(
          Piece(assets::Car(paints[n % 4]), {1.8F, 1.4F, 4.2F}, {0, y, z}, 1200.0F));
      // Shifted by two colours, so the sports car in a place never matches the family car in the
      // same place.
      sports.pieces.push_back(
          Piece(assets::SportsCar(paints[(n + 2) % 4]), {1.9F, 1.05F, 4.4F}, {0, y, z}, 1400.0F));
      ++n;
    }
  }
  d.cargo = {family, sports};
  d.yDiff = 0.4F;
  d.cameraDistance = 13.0F;
  d.cameraHeight = 6.6F;
  d.cameraPitch = 14.0F;
  return d;
}

RouteTruckDesign LogHauler() {
  RouteTruckDesign d;
  d.name = "SuperHeavyLogHauler";
  d.physics = Body(26000.0F, 4, 8.6F, {2.6F, 0.6F, 13.5F}, {2.55F, 2.2F, 3.8F}, 1.3F, 1.4F);
  // Super heavy: strong but slow, short gearing and a lazy gearbox.
  d.drivetrain = Drive(26000.0F, 3300.0F, 70.0F);
  d.drivetrain.finalDrive = 5.0F;
  d.drivetrain.gearChangeSeconds = 0.45F;
  d.drivetrain.maxSteerAngle = 32.0F;
  d.drivetrain.steerRate = 1.8F;
  d.drivetrain.steerRateAtSpeed = 0.7F;
  d.look.cab = assets::CabShape::Bonnet;
  d.look.bed = assets::BedKind::LogBunks;
  d.look.paint = {0.15F, 0.45F, 0.2F, 1.0F};
  d.look.bodyColour = {0.25F, 0.25F, 0.27F, 1.0F};
  const HeavyTruckLayout& s = d.physics;
  const float front = BedFront(s);
  const float rear = BedRear(s);
  const float mid = BedMiddle(s);
  for (float z : {front - 0.5F, mid, rear + 0.5F}) {
    // The cross beams reach 0.15 m, which is why the lowest logs are placed at 0.17 and not on the
    // deck.
    d.bedWalls.push_back({{0.0F, 0.075F, z}, {2.6F, 0.15F, 0.25F}});
    for (float side : {-1.0F, 1.0F}) {
      // The inner faces of the stakes are at 1.2 m. The oak logs, the wider load, reach 0.8 +
      // 0.375 = 1.175 m, so a wider spacing would start them inside the stakes.
      d.bedWalls.push_back({{side * 1.25F, 0.8F, z}, {0.1F, 1.6F, 0.12F}});
    }
  }
  d.bedWalls.push_back({{0.0F, 0.9F, front}, {2.6F, 1.8F, 0.1F}});
  CargoItem pine{"Pine Logs", {}};
  for (float x : {-0.75F, 0.0F, 0.75F}) {
    // Three, two and one log make a pyramid of 6600 kg. The 9 m logs leave 0.3 m of the 9.6 m bed
    // at each end.
    pine.pieces.push_back(Log(0.6F, 9.0F, {x, 0.17F, mid}, 1100.0F));
  }
  for (float x : {-0.38F, 0.38F}) {
    // The centres are about 0.65 m from those of the logs below, more than the 0.6 m diameter, so
    // the layers start apart and settle. Placed closer, the bodies would start overlapping.
    pine.pieces.push_back(Log(0.6F, 9.0F, {x, 0.7F, mid}, 1100.0F));
  }
  pine.pieces.push_back(Log(0.6F, 9.0F, {0.0F, 1.23F, mid}, 1100.0F));
  CargoItem oak{"Oak Logs", {}};
  for (float x : {-0.8F, 0.0F, 0.8F}) {
    oak.pieces.push_back(Log(0.75F, 7.5F, {x, 0.17F, mid + 0.6F}, 1600.0F));
  }
  for (float x : {-0.41F, 0.41F}) {
    // The thicker logs need a bigger rise: 0.67 m up and about 0.4 m across keeps the centres over
    // 0.77 m apart for a diameter of 0.75.
    oak.pieces.push_back(Log(0.75F, 7.5F, {x, 0.84F, mid + 0.6F}, 1600.0F));
  }
  d.cargo = {pine, oak};
  d.yDiff = 0.5F;
  d.cameraDistance = 13.0F;
  d.cameraHeight = 5.8F;
  d.cameraPitch = 12.0F;
  return d;
}

RouteTruckDesign SixBySix() {
  RouteTruckDesign d;
  d.name = "HeavyCarrierTruck6x6";
  d.physics = Body(16000.0F, 3, 5.4F, {2.55F, 0.6F, 10.0F}, {2.5F, 2.1F, 2.4F}, 1.2F, 1.6F);
  d.physics.wheelRadius = 0.6F;
  d.physics.rearAxleSpacing = 1.45F;
  d.physics.allWheelDrive = true;
  d.physics.tyreGrip = 1.0F;
  // Makes BuildWheels use the single-width wheel on the rear axles too.
  d.dualRearTyres = false;
  d.drivetrain = Drive(16000.0F, 2900.0F, 85.0F);
  d.look.cab = assets::CabShape::CabOver;
  d.look.bed = assets::BedKind::ContainerDeck;
  d.look.paint = {0.35F, 0.4F, 0.22F, 1.0F};
  d.look.bodyColour = {0.3F, 0.3F, 0.3F, 1.0F};
  const HeavyTruckLayout& s = d.physics;
  // The headboard is the only bed collider here, so nothing but friction keeps the load from
  // sliding sideways or back.
  d.bedWalls.push_back({{0.0F, 0.7F, BedFront(s)}, {2.55F, 1.4F, 0.1F}});
  const float front = BedFront(s) - 0.1F;
  // Each container is 3 m long and the centres are 3.1 m apart, which leaves 10 cm between them
  // and 5 cm ahead of the first. Together they weigh 4400 kg, close to the generator's 4500.
  d.cargo = {{"Shipping Containers",
              {Piece(assets::Container(3.0F, {0.15F, 0.4F, 0.7F, 1.0F}), {2.44F, 2.6F, 3.0F},
                     {0, 0, front - 1.55F}, 2200.0F),
               Piece(assets::Container(3.0F, {0.75F, 0.3F, 0.1F, 1.0F}), {2.44F, 2.6F, 3.0F},
                     {0, 0, front - 4.65F}, 2200.0F)}},
             {"Power Generator",
              {Piece(assets::Generator(), {2.2F, 2.5F, 4.6F}, {0, 0, front - 2.5F}, 4500.0F)}}};
  d.yDiff = 0.45F;
  d.cameraDistance = 11.0F;
  d.cameraHeight = 5.8F;
  d.cameraPitch = 13.0F;
  return d;
}

RouteTruckDesign Tanker() {
  RouteTruckDesign d;
  d.name = "TankerTruck";
  d.physics = Body(14000.0F, 3, 6.6F, {2.5F, 0.5F, 11.0F}, {2.5F, 2.1F, 3.4F}, 1.3F, 1.5F);
  d.drivetrain = Drive(14000.0F, 2700.0F, 90.0F);
  d.look.cab = assets::CabShape::Bonnet;
  d.look.bed = assets::BedKind::Tank;
  d.look.paint = {0.7F, 0.1F, 0.1F, 1.0F};
  d.look.bodyColour = {0.5F, 0.5F, 0.52F, 1.0F};
  const HeavyTruckLayout& s = d.physics;
  const float mid = BedMiddle(s);
  // Cradles with cheeks: the tank cannot roll off sideways.
  for (float z : {BedFront(s) - 0.6F, BedRear(s) + 0.6F}) {
    // The top of the cradle is at 0.3 m, the height at which the tank is placed.
    d.bedWalls.push_back({{0.0F, 0.15F, z}, {2.3F, 0.3F, 0.3F}});
    for (float side : {-1.0F, 1.0F}) {
      // The cheeks rise to 0.7 m with inner faces 0.85 m from the middle. The round tank is still
      // about 0.73 m up at that width, so it starts clear of them.
      d.bedWalls.push_back({{side * 1.0F, 0.45F, z}, {0.3F, 0.5F, 0.3F}});
    }
  }
  // Both loads are the same body in another colour. The size gives the diameter, 2.1 m, where the
  // mesh takes the radius, 1.05 m, and the 7.2 m length leaves 0.15 m of the bed free at each end.
  auto tank = [mid](const glm::vec4& colour) {
    CargoPiece p =
        Piece(assets::Tank(7.2F, 1.05F, colour), {2.1F, 2.1F, 7.2F}, {0.0F, 0.3F, mid}, 6000.0F);
    p.shape = Shape::CapsuleZ;
    return p;
  };
  d.cargo = {{"Diesel Fuel", {tank({0.95F, 0.65F, 0.1F, 1.0F})}},
             {"Fresh Milk", {tank({0.9F, 0.92F, 0.95F, 1.0F})}}};
  d.yDiff = 0.4F;
  d.cameraDistance = 12.0F;
  d.cameraHeight = 5.3F;
  d.cameraPitch = 12.0F;
  return d;
}

RouteTruckDesign DumpTruck() {
  RouteTruckDesign d;
  d.name = "SuperCargoTruck";
  d.physics = Body(20000.0F, 4, 6.2F, {2.55F, 0.6F, 9.6F}, {2.5F, 2.1F, 2.3F}, 1.25F, 1.5F);
  d.physics.steeredAxles = 2;
  d.physics.wheelRadius = 0.55F;
  d.physics.rearAxleSpacing = 1.4F;
  d.drivetrain = Drive(20000.0F, 3100.0F, 80.0F);
  d.look.cab = assets::CabShape::CabOver;
  d.look.bed = assets::BedKind::DumpBox;
  d.look.paint = {0.95F, 0.75F, 0.1F, 1.0F};
  d.look.bodyColour = {0.6F, 0.35F, 0.15F, 1.0F};
  // Reads the chassis and cab sizes that Body has set above.
  BoxIn(d, 1.2F);
  const float front = BedFront(d.physics);
  CargoItem granite{"Granite Stones", {}};
  // The negative pitch fills the box from the front: rows at 1.0, 3.3 and 5.6 m behind its front
  // edge, two stones each, 7200 kg in all.
  AddRows(granite, 3, {-0.6F, 0.6F}, 0.0F, front - 1.0F, -2.3F, [](glm::vec3 at) {
    return Piece(assets::Stone(0.9F, {0.55F, 0.52F, 0.5F, 1.0F}), {0.9F, 0.75F, 0.85F}, at,
                 1200.0F);
  });
  CargoItem sand{"River Sand", {}};
  CargoItem marble{"Marble Blocks", {}};
  for (int i = 0; i < 3; ++i) {
    // The last heap is centred 5.9 m back and ends at 6.95 m, just short of the tailgate's inner
    // face at 7.08 m. A longer heap or a fourth row would not fit.
    const float z = front - 1.2F - 2.35F * static_cast<float>(i);
    sand.pieces.push_back(
        Piece(assets::SandHeap(2.1F, 2.2F, 0.9F), {2.2F, 0.9F, 2.1F}, {0, 0, z}, 3500.0F));
    marble.pieces.push_back(
        Piece(assets::MarbleBlock({1.3F, 1.0F, 1.6F}), {1.3F, 1.0F, 1.6F}, {0, 0, z}, 3000.0F));
  }
  d.cargo = {granite, sand, marble};
  d.yDiff = 0.45F;
  d.cameraDistance = 10.0F;
  d.cameraHeight = 5.2F;
  d.cameraPitch = 12.0F;
  return d;
}

}  // namespace

const std::vector<RouteTruckDesign>& RouteTruckDesigns() {
  // Built at the first call and kept until the program ends, so references to it stay valid.
  // RegisterRouteTruckResources walks this list, so a truck left out of it gets no resource.
  static const std::vector<RouteTruckDesign> designs{
      HeavyMachinery(), Indian(), CarCarrier(), LogHauler(), SixBySix(), Tanker(), DumpTruck()};
  return designs;
}

}  // namespace bv
