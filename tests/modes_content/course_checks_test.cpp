// Checks of the shipped courses that a player would otherwise find the hard way: a level
// that needs a trailer the truck does not fit, a first gate on the wrong side of a truck
// that starts in reverse, a gate or bay inside a container, an instruction nobody reaches
// or a countdown no careful driver can meet.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scenes/checkpoint_levels.h"

namespace bv::test {
namespace {

const std::string kContent = std::string(BRIMVALE_SOURCE_DIR) + "/content";

// The training tractor reaches 4 m ahead of its middle and is 2.6 m wide; hitched straight,
// the rig reaches this far behind it.
constexpr float kTractorHalfLength = 4.0F;
constexpr float kTractorHalfWidth = 1.3F;
float RearReach(const std::string& trailer) {
  if (trailer == "SemiTrailer1") {
    return 11.6F;
  }
  if (trailer == "SemiTrailer2") {
    return 13.2F;
  }
  if (trailer == "DoubleSemiTrailer") {
    return 13.5F;
  }
  return 3.7F;
}

// Speeds a careful learner keeps (m/s) and what a pickup and a park cost on top (s).
constexpr float kCarefulForward = 3.0F;
constexpr float kCarefulReverse = 1.0F;
constexpr float kPickupSeconds = 20.0F;
constexpr float kParkSeconds = 30.0F;

const CheckpointLevels& Shipped() {
  static const CheckpointLevels levels = [] {
    std::string error;
    auto loaded = LoadCheckpointLevels(kContent, error);
    if (!loaded) {
      ADD_FAILURE() << error;
      return CheckpointLevels{};
    }
    return *loaded;
  }();
  return levels;
}

glm::vec2 Forward(float heading) {
  const float a = glm::radians(heading);
  return {std::sin(a), std::cos(a)};
}

struct Rect {
  glm::vec2 centre;
  glm::vec2 halfSize;  // across, along
  float heading;
};

bool Inside(const Rect& r, glm::vec2 p, float margin) {
  const glm::vec2 along = Forward(r.heading);
  const glm::vec2 across{along.y, -along.x};
  const glm::vec2 d = p - r.centre;
  return std::fabs(glm::dot(d, across)) <= r.halfSize.x + margin &&
         std::fabs(glm::dot(d, along)) <= r.halfSize.y + margin;
}

// Sampled: good enough at the half-metre scale of a yard.
bool SegmentHits(const Rect& r, glm::vec2 a, glm::vec2 b, float margin) {
  const float len = glm::length(b - a);
  const int steps = std::max(1, static_cast<int>(len / 0.25F));
  for (int s = 0; s <= steps; ++s) {
    if (Inside(r, a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)), margin)) {
      return true;
    }
  }
  return false;
}

std::vector<Rect> SolidProps(const CheckpointLevel& level) {
  std::vector<Rect> out;
  for (const GroundProp& p : level.props) {
    if (p.kind == "container") {
      out.push_back({p.pose.position, {1.25F, 6.0F}, p.pose.heading});
    } else if (p.kind == "barrier") {
      out.push_back({p.pose.position, {1.5F, 0.25F}, p.pose.heading});
    }
  }
  return out;
}

// The places the truck goes to in order: the pickup, the gates, the final stop box.
struct Leg {
  glm::vec2 from;
  glm::vec2 to;
  bool reverse;
};

std::vector<Leg> Legs(const CheckpointLevel& level) {
  std::vector<glm::vec2> targets;
  if (level.pickup) {
    targets.push_back(level.pickup->pose.position);
  }
  for (const CheckpointGate& g : level.checkpoints) {
    targets.push_back(g.box.pose.position);
  }
  targets.push_back(level.final.box.pose.position);
  std::vector<Leg> legs;
  glm::vec2 at = level.start.position;
  float heading = level.start.heading;
  for (const glm::vec2& t : targets) {
    const glm::vec2 d = t - at;
    const bool reverse = glm::dot(d, Forward(heading)) < 0.0F;
    legs.push_back({at, t, reverse});
    // Going on, the truck faces along the way it went, or against it when it backed.
    if (glm::length(d) > 1.0F) {
      const glm::vec2 face = reverse ? -d : d;
      heading = glm::degrees(std::atan2(face.x, face.y));
    }
    at = t;
  }
  return legs;
}

struct ModeTable {
  const char* mode;
  std::vector<const char*> trailers;
};

// What the truck pulls in each level, as it fits its trailers by mode and level.
TEST(CheckpointCourses, EveryLevelNamesTheTrailerTheTruckFitsForIt) {
  const std::vector<ModeTable> table{
      {"trainingmode",
       {"None", "None", "SemiTrailer1", "SemiTrailer1", "SemiTrailer2", "None", "SemiTrailer2"}},
      {"advtrainingmode",
       {"SemiTrailer1", "SemiTrailer1", "SemiTrailer1", "SemiTrailer1", "SemiTrailer1",
        "SemiTrailer1", "SemiTrailer1"}},
      {"parkingmode",
       {"None", "SemiTrailer1", "DoubleSemiTrailer", "None", "SemiTrailer1", "DoubleSemiTrailer",
        "None"}},
  };
  for (const ModeTable& row : table) {
    const auto& levels = *Shipped().ForMode(row.mode);
    ASSERT_EQ(levels.size(), row.trailers.size()) << row.mode;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      SCOPED_TRACE(std::string(row.mode) + " level " + std::to_string(i + 1));
      EXPECT_EQ(levels[i].trailer, row.trailers[i]);
      // Only training hitches at a pickup; the other modes start hitched.
      const bool training = std::string(row.mode) == "trainingmode";
      EXPECT_EQ(levels[i].hasTrailer, training && levels[i].trailer != "None");
    }
  }
}

// Advanced training starts some levels in reverse: their first target lies behind.
TEST(CheckpointCourses, AdvancedTrainingFirstTargetLiesWhereTheTruckStartsGoing) {
  const std::vector<bool> reverse{true, false, false, true, true, true, true};
  const auto& levels = Shipped().advtraining;
  ASSERT_EQ(levels.size(), reverse.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(Legs(levels[i]).front().reverse, reverse[i]) << "level " << i + 1;
  }
}

// A pickup is met by backing straight under the trailer's nose from the start.
TEST(CheckpointCourses, PickupsLieStraightBehindTheStart) {
  for (std::size_t i = 0; i < Shipped().training.size(); ++i) {
    const CheckpointLevel& level = Shipped().training[i];
    if (!level.pickup) {
      continue;
    }
    SCOPED_TRACE("training level " + std::to_string(i + 1));
    const glm::vec2 back = level.pickup->pose.position - level.start.position;
    const glm::vec2 fwd = Forward(level.start.heading);
    EXPECT_LT(glm::dot(back, fwd), -kTractorHalfLength);
    EXPECT_LT(std::fabs(back.x * fwd.y - back.y * fwd.x), 1.0F);
    EXPECT_NEAR(level.pickup->pose.heading, level.start.heading, 1.0F);
  }
}

TEST(CheckpointCourses, CoursesAreClearOfSolidPropsAndStayOnTheGround) {
  const glm::vec2 half = Shipped().ground.size * 0.5F;
  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    const auto& levels = *Shipped().ForMode(mode);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      SCOPED_TRACE(std::string(mode) + " level " + std::to_string(i + 1));
      const CheckpointLevel& level = levels[i];
      const std::vector<Rect> solid = SolidProps(level);
      // The whole rig at the start, the trailer trailing straight behind.
      const glm::vec2 fwd = Forward(level.start.heading);
      const glm::vec2 nose = level.start.position + fwd * kTractorHalfLength;
      const glm::vec2 tail = level.start.position - fwd * RearReach(level.trailer);
      for (const glm::vec2 p : {nose, tail}) {
        EXPECT_LE(std::fabs(p.x), half.x - 1.0F);
        EXPECT_LE(std::fabs(p.y), half.y - 1.0F);
      }
      for (const Rect& r : solid) {
        EXPECT_FALSE(SegmentHits(r, tail, nose, kTractorHalfWidth)) << "start";
        // The bay and the stop box must leave the truck room.
        EXPECT_FALSE(Inside(r, level.final.box.pose.position, kTractorHalfWidth + 0.3F))
            << "final stop box";
        for (const CheckpointGate& g : level.checkpoints) {
          EXPECT_FALSE(Inside(r, g.box.pose.position, kTractorHalfWidth)) << "gate";
        }
      }
      for (const Leg& leg : Legs(level)) {
        // Forward legs are driven about straight; backing into a bay swings, so only the
        // ends of those count (checked above).
        if (leg.reverse) {
          continue;
        }
        for (const Rect& r : solid) {
          EXPECT_FALSE(SegmentHits(r, leg.from, leg.to, kTractorHalfWidth - 0.2F))
              << "leg to (" << leg.to.x << ", " << leg.to.y << ")";
        }
      }
      // Nothing counts before the truck moves: the start lies in no checkpoint.
      for (const CheckpointGate& g : level.checkpoints) {
        EXPECT_FALSE(Inside({g.box.pose.position, g.box.size * 0.5F, g.box.pose.heading},
                            level.start.position, kTractorHalfLength))
            << "start inside a gate";
      }
      const CheckpointBay& bay = level.final;
      EXPECT_FALSE(Inside({bay.box.pose.position, bay.box.size * 0.5F, bay.box.pose.heading},
                          level.start.position, kTractorHalfLength))
          << "start inside the final bay";
      // The painted bay holds the rig parked in it.
      EXPECT_GE(bay.baySize.y + 0.01F, bay.box.size.y) << "bay shorter than its stop box";
      const float facing =
          bay.box.pose.heading > 90.0F && bay.box.pose.heading < 270.0F ? -1.0F : 1.0F;
      const float tailZ = bay.box.pose.position.y - facing * RearReach(level.trailer);
      EXPECT_LE(std::fabs(tailZ - bay.bayCentre.y), bay.baySize.y * 0.5F)
          << "rig's tail outside the bay";
      EXPECT_GE(bay.baySize.x, 2.0F * kTractorHalfWidth + 0.8F) << "bay too narrow";
    }
  }
}

// The ground paints every level's bay once; a bay overlapping another level's would be
// left out, and its level would light a stop box outside any painted lines.
TEST(CheckpointCourses, BaysOfDifferentLevelsDoNotOverlap) {
  struct Bay {
    std::string name;
    glm::vec2 centre;
    glm::vec2 size;
  };
  std::vector<Bay> bays;
  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    const auto& levels = *Shipped().ForMode(mode);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      bays.push_back({std::string(mode) + " level " + std::to_string(i + 1),
                      levels[i].final.bayCentre, levels[i].final.baySize});
    }
  }
  for (std::size_t a = 0; a < bays.size(); ++a) {
    for (std::size_t b = a + 1; b < bays.size(); ++b) {
      const glm::vec2 gap =
          glm::abs(bays[a].centre - bays[b].centre) - (bays[a].size + bays[b].size) * 0.5F;
      EXPECT_FALSE(gap.x < 0.5F && gap.y < 0.5F) << bays[a].name << " and " << bays[b].name;
    }
  }
}

TEST(CheckpointCourses, CountdownsLeaveACarefulDriverTime) {
  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    const auto& levels = *Shipped().ForMode(mode);
    const bool judged = std::string(mode) != "trainingmode";
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const CheckpointLevel& level = levels[i];
      float seconds = level.pickup ? kPickupSeconds : 0.0F;
      seconds += judged ? kParkSeconds : kParkSeconds * 0.5F;
      for (const Leg& leg : Legs(level)) {
        seconds +=
            glm::length(leg.to - leg.from) / (leg.reverse ? kCarefulReverse : kCarefulForward);
      }
      EXPECT_LE(seconds, static_cast<float>(level.time))
          << mode << " level " << i + 1 << " asks " << level.time << " s";
      // ...and still asks for some hurry: no countdown is three times what a careful drive
      // takes.
      EXPECT_LE(static_cast<float>(level.time), seconds * 3.5F) << mode << " level " << i + 1;
    }
  }
}

// Each instruction after the first is shown by a zone on the way, in the order driven.
TEST(CheckpointCourses, InstructionZonesLieAlongTheCourseInOrder) {
  for (const char* mode : {"trainingmode", "advtrainingmode", "parkingmode"}) {
    const auto& levels = *Shipped().ForMode(mode);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      SCOPED_TRACE(std::string(mode) + " level " + std::to_string(i + 1));
      const CheckpointLevel& level = levels[i];
      ASSERT_FALSE(level.instructions.empty());
      const std::vector<Leg> legs = Legs(level);
      float lastAlong = -1.0F;
      for (std::size_t z = 1; z < level.instructions.size(); ++z) {
        const glm::vec2 p = level.instructions[z].zone.pose.position;
        float best = 1e9F;
        float along = 0.0F;
        float walked = 0.0F;
        for (const Leg& leg : legs) {
          const glm::vec2 d = leg.to - leg.from;
          const float l = glm::length(d);
          const float t =
              l > 0.0F ? std::clamp(glm::dot(p - leg.from, d) / (l * l), 0.0F, 1.0F) : 0.0F;
          const float dist = glm::length(p - (leg.from + d * t));
          if (dist < best) {
            best = dist;
            along = walked + t * l;
          }
          walked += l;
        }
        const GroundBox& zone = level.instructions[z].zone;
        // Shown by driving on, never by standing at the start.
        EXPECT_FALSE(Inside({zone.pose.position, zone.size * 0.5F, zone.pose.heading},
                            level.start.position, kTractorHalfLength))
            << "zone " << z << " under the start";
        const glm::vec2 size = zone.size;
        EXPECT_LE(best, std::max(size.x, size.y) * 0.5F + 2.0F)
            << "zone " << z << " off the course";
        EXPECT_GT(along, lastAlong) << "zone " << z << " out of order";
        lastAlong = along;
      }
    }
  }
}

}  // namespace
}  // namespace bv::test
