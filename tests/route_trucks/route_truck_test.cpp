/*
 * Checks how each route truck starts, carries its load, fails a run and completes one, using the
 * fixture's level. A test picks truck, cargo, start and difficulty through the static game state
 * and the settings, calls StartLevel, and then steps the physics while feeding scripted input or
 * teleporting the truck. Many tests repeat this in a loop on one engine: each StartLevel loads the
 * scene anew, so object pointers have to be fetched again after it, while services such as the
 * vehicle registry carry their state over. Cargo is compared in the truck's own frame, which
 * separates its shifting from the truck's travel.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/level_data.h"
#include "core/route_catalogue.h"
#include "route_truck_fixture.h"

namespace bv::test {
namespace {

class RouteTruck : public RouteTruckFixture {
 protected:
  // Collects the rigid bodies below the chosen cargo item. An empty result means that the load is
  // no longer loose. Callers that pair two results by index rely on the same bodies being there
  // both times.
  std::vector<Rigidbody*> CargoBodies() const {
    std::vector<Rigidbody*> bodies;
    CargoItem()->GetComponentsInChildren<Rigidbody>(bodies);
    return bodies;
  }
  int OnGameOverCoRunning() const { return ui->IsSequenceRunning("OnGameOverCo") ? 1 : 0; }
};

TEST_F(RouteTruck, EveryCatalogueLevelStartsItsTruckOnItsStartWithTheEngineOffAndTheCargoAboard) {
  const RouteCatalogue catalogue =
      LoadRouteCatalogue(std::string(BRIMVALE_SOURCE_DIR) + "/content/route_levels.json");
  ASSERT_TRUE(catalogue.errors.empty());
  ASSERT_EQ(catalogue.levels.size(), 16U);
  for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
    const LevelData& level = catalogue.levels[i];
    GameManager::Truck = std::string(NameOf(level._ThisLevelTruck));
    GameManager::CargoItemName = level.CargoName;
    // Alternates the start, so both an active and a switched-off one are used: index 0 begins at
    // India1, index 1 at SeaPort1.
    GameManager::StartingPos = i % 2 == 0 ? "India1" : "SeaPort1";
    std::string trace = GameManager::Truck;
    trace += " with " + level.CargoName;
    trace += " at " + GameManager::StartingPos;
    SCOPED_TRACE(trace);
    StartLevel();
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(car, nullptr);
    GameObject* start = engine.FindPath("StartingPoint/" + GameManager::StartingPos);
    EXPECT_TRUE(start->activeSelf()) << "a harbour start is switched on when used";
    const float yDiff = truck->GetComponent<Player>()->Y_Diff;
    EXPECT_GT(yDiff, 0.0F);
    // Read after a single frame, before the truck settles on its springs, so it can be compared
    // closely with the start raised by `Y_Diff`.
    const glm::vec3 placed = truck->WorldPosition();
    EXPECT_NEAR(glm::length(placed - (start->WorldPosition() + glm::vec3(0, yDiff, 0))), 0.0F,
                1e-4F);
    EXPECT_EQ(truck->name(), GameManager::Truck);
    EXPECT_EQ(engine.GetService<VehicleRegistry>()->activePlayerVehicle(), car);
    EXPECT_FALSE(car->engineRunning());
    EXPECT_EQ(engine.FindFirstActive<FollowCamera>()->target(), truck);
    EXPECT_EQ(engine.FindPath("TToggle")->GetComponent<FollowPlayer>()->Target.get(), truck);
    GameObject* holder = truck->GetComponent<MyCargo>()->MyCargoItems.get();
    ASSERT_NE(CargoItem(), nullptr);
    EXPECT_TRUE(CargoItem()->activeSelf());

    Steps(150);  // three seconds to settle on the springs
    EXPECT_EQ(holder->ChildCount(), 1U) << "the other cargo items are gone";
    EXPECT_EQ(car->wheelSet().groundedCount(), car->wheelSet().count());
    EXPECT_LT(car->speed(), 0.5F);
    // Only X and Z are compared, because the height changes as the springs take the weight.
    EXPECT_LT(glm::length(glm::vec2(truck->WorldPosition().x, truck->WorldPosition().z) -
                          glm::vec2(placed.x, placed.z)),
              0.1F);
    // The Y of the up vector is the cosine of the tilt, so 0.999 allows about 2.6 degrees.
    EXPECT_GT(truck->Up().y, 0.999F) << "stands level";
    const std::vector<Rigidbody*> bodies = CargoBodies();
    ASSERT_FALSE(bodies.empty()) << "loose on Hard";
    for (Rigidbody* b : bodies) {
      // Removes the truck's position and rotation, so the limits below are heights and side
      // offsets on the truck itself.
      const glm::vec3 local = glm::inverse(truck->WorldRotation()) *
                              (b->gameObject().WorldPosition() - truck->WorldPosition());
      EXPECT_GT(local.y, 1.0F) << b->gameObject().name() << " rests on the deck";
      EXPECT_LT(std::abs(local.x), 1.3F) << b->gameObject().name();
    }
    EXPECT_FALSE(ui->IsRunOver());
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

// On Easy the cargo rides as part of the truck one second after the start; on Hard it is
// loose: a truck tipped over loses it.
TEST_F(RouteTruck, EasyCargoStopsBeingLooseAfterOneSecondHardCargoFallsOffATippedTruck) {
  for (const char* difficulty : {"Easy", "Hard"}) {
    SCOPED_TRACE(difficulty);
    // Written before StartLevel, so the level begins with this difficulty.
    settings->SetString("DifficultyLevel", difficulty);
    GameManager::Truck = "IndianTruck";
    GameManager::CargoItemName = "Rice Sacks";
    StartLevel();
    const bool easy = std::string(difficulty) == "Easy";
    const std::size_t pieces = CargoBodies().size();
    ASSERT_GT(pieces, 10U);
    // The two counts lie on either side of the one-second mark: 45 steps are 0.9 s, and ten more
    // make 1.1 s.
    Steps(45);  // 0.9 s
    EXPECT_EQ(CargoBodies().size(), pieces);
    Steps(10);  // 1.1 s
    // On Easy the bodies are gone while the colliders stay, so the sacks still have shapes but no
    // longer move on their own.
    EXPECT_EQ(CargoBodies().size(), easy ? 0U : pieces);
    std::vector<Collider*> colliders;
    CargoItem()->GetComponentsInChildren<Collider>(colliders);
    EXPECT_EQ(colliders.size(), pieces) << "the sacks keep their shapes either way";

    auto inTruck = [this](const GameObject& o) {
      return glm::inverse(truck->WorldRotation()) * (o.WorldPosition() - truck->WorldPosition());
    };
    std::vector<glm::vec3> before;
    // Goes through the child objects rather than the bodies, since on Easy no bodies are left at
    // this point.
    for (const auto& sack : CargoItem()->children()) {
      before.push_back(inTruck(*sack));
    }
    // Lifts the truck 3.5 m and turns it half a circle about Z, so it comes down on its roof. A
    // sack that turned with it keeps its place in the truck's frame and reads as hardly moved.
    TruckBody().Teleport(truck->WorldPosition() + glm::vec3(0, 3.5F, 0),
                         glm::angleAxis(glm::radians(180.0F), glm::vec3(0, 0, 1)));
    Steps(150);
    float furthest = 0.0F;
    std::size_t spilled = 0;
    for (std::size_t k = 0; k < before.size(); ++k) {
      const float moved = glm::length(inTruck(*CargoItem()->Child(k)) - before[k]);
      furthest = std::max(furthest, moved);
      spilled += moved > 0.5F ? 1 : 0;
    }
    if (easy) {
      EXPECT_LT(furthest, 0.05F) << "rides with the truck";
    } else {
      EXPECT_GT(spilled, before.size() / 2) << "the load spills from an upturned truck";
    }
  }
}

// Loose cargo shifts, but a load that is driven hard and braked hard stays on board: the
// walls, stakes and cradles hold it.
TEST_F(RouteTruck, HardCargoStaysAboardThroughBendsAndAFullStop) {
  for (const auto& [truckName, cargo] : std::vector<std::pair<const char*, const char*>>{
           {"SemiTruckForHeavyMachinery", "Bulldozer"},
           {"IndianTruck", "Fruit Crates"},
           {"SemiTruckCarrierTruckOpen", "Sports Cars"},
           {"SuperHeavyLogHauler", "Pine Logs"},
           {"HeavyCarrierTruck6x6", "Shipping Containers"},
           {"TankerTruck", "Diesel Fuel"},
           {"SuperCargoTruck", "Granite Stones"}}) {
    SCOPED_TRACE(truckName);
    GameManager::Truck = truckName;
    GameManager::CargoItemName = cargo;
    GameManager::StartingPos = "SeaPort1";
    StartLevel();
    ASSERT_NE(car, nullptr);
    Steps(50);
    car->SetSemiAutomaticGear(true);
    car->StartEngine();
    auto* registry = engine.GetService<VehicleRegistry>();
    // Taken after a second of settling and before the drive, so the later comparison leaves out
    // the first drop onto the bed.
    std::vector<glm::vec3> before;
    for (Rigidbody* b : CargoBodies()) {
      before.push_back(glm::inverse(truck->WorldRotation()) *
                       (b->gameObject().WorldPosition() - truck->WorldPosition()));
    }
    // Up to 50 km/h, then bends left and right at full lock, then a full stop.
    for (int i = 0; i < 1250; ++i) {
      // At 0.02 s a step the drive has 10 s of speeding up, 10 s of bends and 5 s of braking. The
      // speed is read before each step and the throttle is simply cut above the limit, which holds
      // the truck near it.
      const float kmh = car->speed();
      DrivingInput in;
      if (i < 500) {
        in.throttle = kmh < 50.0F ? 1.0F : 0.0F;
      } else if (i < 1000) {
        in.throttle = kmh < 45.0F ? 0.6F : 0.0F;
        // Steering flips every 125 steps, or 2.5 s. Steps 500 to 624 give 500 / 125 = 4, which is
        // even, so full positive lock; 625 to 749 give 5, so full negative lock.
        in.steer = (i / 125) % 2 == 0 ? 1.0F : -1.0F;
      } else {
        in.brake = 1.0F;
      }
      registry->SetScriptedInput(in);
      Steps(1);
    }
    EXPECT_LT(car->speed(), 1.0F);
    EXPECT_GT(truck->Up().y, 0.99F);
    const std::vector<Rigidbody*> after = CargoBodies();
    // Must hold before the loop, which matches each body with its earlier position by index.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
      const glm::vec3 now = glm::inverse(truck->WorldRotation()) *
                            (after[k]->gameObject().WorldPosition() - truck->WorldPosition());
      EXPECT_LT(std::abs(now.x), 1.4F) << after[k]->gameObject().name() << " is on the bed";
      EXPECT_GT(now.y, 1.0F) << after[k]->gameObject().name() << " has not fallen through";
      // Lengthwise the limit is on the shift since the start, as pieces lie at different places
      // along the bed; sideways and in height it is on the position itself.
      EXPECT_LT(std::abs(now.z - before[k].z), 1.0F) << after[k]->gameObject().name();
    }
  }
}

// A loose load rides with the deck through a gentle drive: easing off from the start,
// cruising at 40 km/h through S-bends and a moderate stop. No piece is ever stopped or
// thrown against the deck's motion (that had a sack stand still on a driving truck and
// leave over the tailgate), and every piece is still on the bed at the end.
TEST_F(RouteTruck, LooseLoadRidesWithTheDeckThroughAGentleDrive) {
  for (const auto& [truckName, cargo] : std::vector<std::pair<const char*, const char*>>{
           {"IndianTruck", "Rice Sacks"},
           {"IndianTruck", "Fruit Crates"},
           {"SuperHeavyLogHauler", "Pine Logs"},
           {"SuperCargoTruck", "Granite Stones"},
           {"SemiTruckCarrierTruckOpen", "Family Cars"}}) {
    SCOPED_TRACE(std::string(truckName) + " with " + cargo);
    GameManager::Truck = truckName;
    GameManager::CargoItemName = cargo;
    GameManager::StartingPos = "SeaPort1";
    StartLevel();
    ASSERT_NE(car, nullptr);
    Steps(50);
    car->SetSemiAutomaticGear(true);
    car->StartEngine();
    auto* registry = engine.GetService<VehicleRegistry>();
    // Held for the whole drive, so a piece that left the truck would still be measured.
    const std::vector<Rigidbody*> pieces = CargoBodies();
    ASSERT_GT(pieces.size(), 1U);
    float worst = 0.0F;
    std::string worstPiece;
    for (int i = 0; i < 1400; ++i) {
      const float kmh = car->speed();
      DrivingInput in;
      if (i < 1200) {
        // The throttle is 0.1 for each km/h below 40, so 0.5 at 35 km/h. Its ceiling rises by 0.02
        // a step and reaches 1 at step 50, which spreads the pull-away over the first second.
        in.throttle = std::clamp((40.0F - kmh) * 0.1F, 0.0F, std::min(1.0F, 0.02F * i));
        // Straight for 300 steps, then bends that change at multiples of 200. The first is only
        // half as long: steps 300 to 399 steer -0.3, 400 to 599 steer 0.3.
        in.steer = i < 300 ? 0.0F : ((i / 200) % 2 == 0 ? 0.3F : -0.3F);
      } else {
        in.brake = 0.4F;
      }
      registry->SetScriptedInput(in);
      Steps(1);
      for (Rigidbody* b : pieces) {
        // Compares with the truck's velocity at the piece's own centre of mass. That includes the
        // part from the truck's turning, so a piece carried round a bend without sliding shows no
        // slip.
        const glm::vec3 slip = b->velocity() - TruckBody().PointVelocity(b->worldCenterOfMass());
        // Keeps the single worst moment of the drive, with the piece and step, for the failure
        // message.
        if (glm::length(slip) > worst) {
          worst = glm::length(slip);
          worstPiece = b->gameObject().name() + " at step " + std::to_string(i);
        }
      }
    }
    EXPECT_LT(worst, 1.5F) << "fastest slip on the deck (m/s): " << worstPiece;
    for (Rigidbody* b : pieces) {
      const glm::vec3 now = glm::inverse(truck->WorldRotation()) *
                            (b->gameObject().WorldPosition() - truck->WorldPosition());
      EXPECT_LT(std::abs(now.x), 1.4F) << b->gameObject().name() << " is on the bed";
      EXPECT_GT(now.y, 1.0F) << b->gameObject().name() << " has not fallen through";
    }
  }
}

// On Hard a load that lies still rides with the truck while it cruises, and is simulated
// again the moment a full stop could shift it: it shifts as far as a load that was never
// carried.
TEST_F(RouteTruck, SettledCratesRideWhileCruisingAndShiftUnderAFullStopLikeLooseOnes) {
  // Index 0 is the load that is never carried, index 1 the one that may settle; they are compared
  // once both runs are done.
  float shifted[2] = {0.0F, 0.0F};
  for (const bool settles : {false, true}) {
    SCOPED_TRACE(settles ? "settling" : "never carried");
    GameManager::Truck = "IndianTruck";
    GameManager::CargoItemName = "Fruit Crates";
    GameManager::StartingPos = "SeaPort1";
    StartLevel();
    ASSERT_NE(car, nullptr);
    const std::vector<Rigidbody*> pieces = CargoBodies();
    if (!settles) {
      for (Rigidbody* b : pieces) {
        // Clearing this right after the first frame keeps the load simulated throughout, which
        // makes it the reference for the other run.
        b->SetSettlesOn(nullptr);
      }
    }
    // The registry is a service of the engine and outlives the scene, so it still holds the input
    // of the previous round.
    auto* registry = engine.GetService<VehicleRegistry>();
    registry->SetScriptedInput(DrivingInput{});  // the last run ended on the brake
    Steps(50);
    car->SetSemiAutomaticGear(true);
    car->StartEngine();
    const auto* world = engine.GetService<PhysicsWorld>();
    int mostRiding = 0;
    for (int i = 0; i < 700; ++i) {
      DrivingInput in;
      in.throttle = std::clamp((30.0F - car->speed()) * 0.1F, 0.0F, std::min(1.0F, 0.02F * i));
      registry->SetScriptedInput(in);
      Steps(1);
      mostRiding = std::max(mostRiding, world->stats().riding);
    }
    // The peak has to equal the piece count: the whole load rode at the same time, not one crate
    // after another.
    EXPECT_EQ(mostRiding, settles ? static_cast<int>(pieces.size()) : 0);
    auto inTruck = [this](const Rigidbody* b) {
      return glm::inverse(truck->WorldRotation()) *
             (b->gameObject().WorldPosition() - truck->WorldPosition());
    };
    // Taken at the end of the cruise, so only what the stop itself shifts is counted.
    std::vector<glm::vec3> before;
    for (const Rigidbody* b : pieces) {
      before.push_back(inTruck(b));
    }
    DrivingInput stop;
    stop.brake = 1.0F;
    registry->SetScriptedInput(stop);
    // The brakes come on over a few steps; the load wakes before they bite hard.
    int stepsToWake = 0;
    // Ends at once for the load that never rides. The limit of 200 stops the loop if a riding load
    // does not wake.
    while (world->stats().riding > 0 && stepsToWake < 200) {
      Steps(1);
      ++stepsToWake;
    }
    // Fewer than 25 steps means awake within half a second of braking.
    EXPECT_LT(stepsToWake, 25);
    // Tops both runs up to 200 steps after the brake command, so the two shifts are measured over
    // the same 4 s.
    Steps(200 - stepsToWake);
    EXPECT_LT(car->speed(), 1.0F);
    float furthest = 0.0F;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const glm::vec3 now = inTruck(pieces[k]);
      furthest = std::max(furthest, glm::length(now - before[k]));
      EXPECT_GT(now.y, 1.0F) << pieces[k]->gameObject().name() << " is still on the bed";
    }
    shifted[settles ? 1 : 0] = furthest;
  }
  // Without a real shift in the reference run, the comparison below would prove nothing.
  EXPECT_GT(shifted[0], 0.05F) << "a full stop shifts the loose crates";
  // The margin is a quarter of the reference shift plus 5 cm: a reference of 0.4 m allows a
  // difference of 0.15 m.
  EXPECT_NEAR(shifted[1], shifted[0], 0.25F * shifted[0] + 0.05F);
}

// A load that starts riding is still carried by the springs: the standing truck stands as
// high as with a load that is never carried.
TEST_F(RouteTruck, ATruckStandsAtTheSameHeightWhetherItsLoadIsLooseOrRiding) {
  float height[2] = {0.0F, 0.0F};
  for (const bool settles : {false, true}) {
    SCOPED_TRACE(settles ? "settling" : "never carried");
    GameManager::Truck = "IndianTruck";
    GameManager::CargoItemName = "Fruit Crates";
    StartLevel();
    ASSERT_NE(car, nullptr);
    engine.GetService<VehicleRegistry>()->SetScriptedInput(DrivingInput{});
    if (!settles) {
      for (Rigidbody* b : CargoBodies()) {
        b->SetSettlesOn(nullptr);
      }
    }
    // Six seconds let the springs and the load come to rest before the height is read.
    for (int i = 0; i < 300; ++i) {
      Steps(1);
    }
    EXPECT_EQ(engine.GetService<PhysicsWorld>()->stats().riding, settles ? 24 : 0);
    height[settles ? 1 : 0] = truck->WorldPosition().y;
  }
  // The limit is 2 mm, so a riding load whose weight no longer pressed on the springs would show
  // as a higher truck.
  EXPECT_NEAR(height[1], height[0], 0.002F);
}

TEST_F(RouteTruck, TerrainContactOfCabAndBodyFailsTheRunOnce) {
  StartLevel();
  car->StartEngine();
  // Upside down onto the terrain: cab and chassis both touch it, in the same and in later
  // steps.
  TruckBody().Teleport({kTerrainX, 4.0F, 0.0F}, glm::angleAxis(3.14159F, glm::vec3(0, 0, 1)));
  // Leaves 1.2 s for the fall and for repeated contacts after the one that ends the run.
  Steps(60);
  EXPECT_TRUE(GameManager::IsGameOverCalled);
  EXPECT_TRUE(ui->IsRunOver());
  EXPECT_FALSE(car->engineRunning());
  EXPECT_EQ(OnGameOverCoRunning(), 1);
  EXPECT_FALSE(ui->PlayPanel.get()->activeSelf());
  // A deadly zone afterwards does nothing more than switch itself off.
  Place({kDeadlyZoneX, 0.3F, 0.0F});
  // Started again by hand, so that a second failure would be seen as the engine stopping.
  car->StartEngine();
  Steps(10);
  EXPECT_FALSE(deadlyZone->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(car->engineRunning()) << "the run is over: nothing kills the engine again";
  EXPECT_EQ(OnGameOverCoRunning(), 1);
}

TEST_F(RouteTruck, StopZoneCountsOncePerStepDrainsOutsideAndCompletesOnce) {
  StartLevel();
  car->StartEngine();
  Place({0.0F, 0.3F, kStopZoneZ});
  Steps(2);
  ASSERT_TRUE(ui->ParkingImage.get()->activeSelf());
  // Read once the indicator is up, so the steps needed to notice the zone do not enter the
  // difference below.
  const float start = Fill();
  Steps(30);
  // The fill grows by 0.01 a step, so 30 steps add 0.30. Counting both boxes would add 0.60.
  EXPECT_NEAR(Fill() - start, 0.30F, 0.001F) << "two zone boxes, many truck colliders";

  Place({0.0F, 0.3F, 0.0F});  // out: drains by 0.01 a frame
  Steps(10);
  const float drained = Fill();
  // Ten frames could drain 0.10; asking for more than 0.05 leaves room for the steps before the
  // exit is noticed.
  EXPECT_LT(drained, start + 0.30F - 0.05F);
  EXPECT_GT(drained, 0.0F);
  Place({0.0F, 0.3F, kStopZoneZ});  // back in: grows from where it was
  Steps(2);
  EXPECT_NEAR(Fill(), drained + 0.01F, 0.015F);

  // From a fill of roughly 0.2, about 80 steps at 0.01 complete the run, so 120 also cover what
  // follows completion.
  Steps(120);
  EXPECT_TRUE(ui->IsRunOver());
  EXPECT_GE(Fill(), 0.99F);
  EXPECT_FALSE(car->engineRunning());
  // True when at least one box is off. Which of the two completes the run is left open.
  EXPECT_FALSE(stopZone->GetComponent<BoxCollider>()->enabled() &&
               stopZone->FindChild("Inner")->GetComponent<BoxCollider>()->enabled())
      << "the box that completed the run is off";
  EXPECT_TRUE(ui->IsSequenceRunning("CompleteCo"));
  EXPECT_FALSE(ui->PlayPanel.get()->activeSelf());

  // A completed run cannot fail: the deadly zone switches off and that is all.
  Place({kDeadlyZoneX, 0.3F, 0.0F});
  Steps(10);
  EXPECT_FALSE(GameManager::IsGameOverCalled);
  EXPECT_EQ(OnGameOverCoRunning(), 0);
}

TEST_F(RouteTruck, LeavingTheZoneWithLittleFillHidesTheIndicatorAtOnce) {
  StartLevel();
  Place({0.0F, 0.3F, kStopZoneZ});
  Steps(3);
  // Confirms that the fill is still small; a larger one drains frame by frame, as the test above
  // shows.
  ASSERT_LT(Fill(), 0.05F);
  Place({0.0F, 0.3F, 0.0F});
  Steps(2);
  // Two frames of ordinary draining would take off only 0.02, so an exact zero means that the fill
  // was cleared.
  EXPECT_EQ(Fill(), 0.0F);
  EXPECT_FALSE(ui->ParkingImage.get()->activeSelf());
}

TEST_F(RouteTruck, AFailedRunNeitherFillsNorCompletesInTheStopZone) {
  StartLevel();
  car->StartEngine();
  Place({kDeadlyZoneX, 0.3F, 0.0F});
  Steps(3);
  ASSERT_TRUE(GameManager::IsGameOverCalled);
  EXPECT_FALSE(car->engineRunning());
  EXPECT_FALSE(deadlyZone->GetComponent<BoxCollider>()->enabled());
  Place({0.0F, 0.3F, kStopZoneZ});
  // Longer than the 100 steps that fill the indicator from empty, so a run that could still
  // complete would do so here.
  Steps(150);
  EXPECT_EQ(Fill(), 0.0F);
  EXPECT_FALSE(ui->ParkingImage.get()->activeSelf());
  EXPECT_FALSE(ui->IsSequenceRunning("CompleteCo"));
  // The box that completes a run is switched off, so one that is still enabled shows that nothing
  // was completed.
  EXPECT_TRUE(stopZone->GetComponent<BoxCollider>()->enabled());
}

// A damaged store or catalogue: one clear line, back to "Loading", no truck in the level.
TEST_F(RouteTruck, AGameStateNamingWhatTheSceneLacksGoesBackToLoading) {
  // `named` is the text that the error line must contain, so the message points at the value that
  // could not be found.
  struct Case {
    const char* truck;
    const char* cargo;
    const char* start;
    const char* named;
  };
  const Case cases[] = {{"FlyingTruck", "Excavator", "India1", "FlyingTruck"},
                        {"IndianTruck", "Excavator", "India1", "Excavator"},
                        {"IndianTruck", "Rice Sacks", "Atlantis", "Atlantis"},
                        {"TankerTruck", "", "India1", "''"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // The list belongs to the fixture and grows over the cases, so it is emptied to count the
    // lines of this one alone.
    errors.clear();
    GameManager::Truck = c.truck;
    GameManager::CargoItemName = c.cargo;
    GameManager::StartingPos = c.start;
    // StartLevel is not used here, as it requires an active PlayUI after the first frame and this
    // scene has been left by then.
    ASSERT_TRUE(engine.LoadSceneNow("Level"));
    Frame();  // the level starts, gives up and leaves at the end of the frame
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    EXPECT_EQ(engine.FindWithTag("Player"), nullptr) << "no truck left in the void";
    EXPECT_EQ(engine.GetService<VehicleRegistry>()->activePlayerVehicle(), nullptr);
    EXPECT_EQ(engine.activeSceneName(), "Loading");
  }
}

}  // namespace
}  // namespace bv::test
