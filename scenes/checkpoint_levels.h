#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace bv {

/// A place on the training ground: world x, z in metres (the ground's top is y = 0) and a
/// heading in degrees about +Y (0 faces +Z, 90 faces +X).
struct GroundPose {
  glm::vec2 position{0.0F};
  float heading = 0.0F;
};

/// A box on the ground turned by `heading`: `size.x` across the heading, `size.y` along it
/// (metres).
struct GroundBox {
  GroundPose pose;
  glm::vec2 size{6.0F, 4.0F};
};

/// One gate of a level's chain. The truck passes it through a trigger box of `box`; a
/// `marker` (a standing arrow that lies flat for the top-down camera) shows where it is.
struct CheckpointGate {
  GroundBox box;
  bool marker = true;
};

/// The final checkpoint: the trigger where the truck must stop (its `box` is where the
/// tractor stands, its heading what the parking is judged against), and the painted bay
/// around it that a trailer, if any, fills too. Always along world Z (heading 0 or 180).
struct CheckpointBay {
  GroundBox box;
  /// The painted bay, axis-aligned: centre x, z and size x, z (metres).
  glm::vec2 bayCentre{0.0F};
  glm::vec2 baySize{5.0F, 12.0F};
};

/// A parked trailer the truck hitches by reversing under its nose: the trigger sits on the
/// kingpin at `pose.position`, the trailer body stretches back from there against the
/// heading.
struct TrailerPickup {
  GroundPose pose;
  glm::vec2 size{5.0F, 4.0F};
};

/// A zone that, once the truck drives into it, shows instruction `index` of its level.
struct InstructionStep {
  std::string text;
  GroundBox zone;
};

/// A zone that limits how far the trailer swings about its hitch from then on (degrees).
struct TrailerLimitZone {
  GroundBox zone;
  float limit = 90.0F;
};

/// Something standing in the course: "cone" (a traffic cone, no collider), "container"
/// (a parked shipping container, solid) or "barrier" (a striped barrier, solid).
struct GroundProp {
  std::string kind;
  GroundPose pose;
};

/// A row of chevron boards on the outside of a turn, facing a driver who comes along
/// `pose.heading`, lit one after another in the way of the turn.
struct TurnArrows {
  GroundPose pose;
  int count = 4;
  /// Metres between boards along the row (across the heading).
  float spacing = 3.5F;
  bool right = true;
};

/// One level of a checkpoint mode as the ground holds it.
struct CheckpointLevel {
  std::string title;
  std::string description;
  /// Countdown in seconds.
  int time = 120;
  /// Where the tractor starts and which way it faces.
  GroundPose start;
  /// What the truck pulls in this level, as the truck fits it for the mode and level:
  /// "None", "SemiTrailer1", "SemiTrailer2" or "DoubleSemiTrailer".
  std::string trailer = "None";
  /// The level counts only with the trailer picked up at `pickup`.
  bool hasTrailer = false;
  std::optional<TrailerPickup> pickup;
  /// The gates in driving order, the final checkpoint not included.
  std::vector<CheckpointGate> checkpoints;
  CheckpointBay final;
  std::vector<InstructionStep> instructions;
  std::vector<TrailerLimitZone> trailerLimits;
  std::vector<GroundProp> props;
  std::vector<TurnArrows> turnArrows;
};

/// The training ground's fixed look: the asphalt pad, its fence and the painted lanes.
struct TrainingGround {
  /// Asphalt pad centred on the origin (x, z metres); the fence stands just outside it.
  glm::vec2 size{220.0F, 180.0F};
  /// Painted lanes: centre lines through the points (x, z), `width` metres wide.
  struct Lane {
    std::vector<glm::vec2> points;
    float width = 12.0F;
    bool closed = false;
  };
  std::vector<Lane> lanes;
};

/// The three checkpoint modes' levels, in level order (level n is entry n - 1).
struct CheckpointLevels {
  TrainingGround ground;
  std::vector<CheckpointLevel> training;
  std::vector<CheckpointLevel> advtraining;
  std::vector<CheckpointLevel> parking;

  /// The levels of "trainingmode", "advtrainingmode" or "parkingmode"; null for another.
  const std::vector<CheckpointLevel>* ForMode(std::string_view mode) const;
};

/// Reads content/checkpoint_levels.json under `contentDir`. Refuses the whole file (nullopt,
/// and one line in `error` naming the item and what is wrong) for unreadable JSON, a missing
/// field, a number out of range, a place off the ground, a mode without levels, a final
/// checkpoint not along world Z, an unknown trailer, prop or turn, a pickup in a level that needs
/// none (or none where one is needed), or fewer instruction zones than instructions.
std::optional<CheckpointLevels> LoadCheckpointLevels(const std::filesystem::path& contentDir,
                                                     std::string& error);
/// The same from text already read; `source` names it in the error.
std::optional<CheckpointLevels> ParseCheckpointLevels(const std::string& text,
                                                      const std::string& source,
                                                      std::string& error);

}  // namespace bv
