/*
 * Turns the JSON text of the checkpoint levels into a CheckpointLevels value, checking fields as
 * they are read. ReadGround has to run first, because Reader takes its position limits from the
 * pad's size; Reader then builds the levels of the three modes in turn. The helpers report a fault
 * by throwing through Fail, and ReadOrReport catches it around the whole parse, so one bad field
 * rejects the entire text and no half-filled result gets out. The `where` string grows on the way
 * down and ends up as the location in the error line.
 */
#include "scenes/checkpoint_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "scenes/content_fields.h"

namespace bv {
namespace {

using content::BoolOr;
using content::Fail;
using content::Field;
using content::Number;
using content::NumberOr;
using nlohmann::json;

std::string Text(const json& object, const char* field, const std::string& where) {
  return content::NonEmptyString(object, field, where, "a text");
}

// How far the rig reaches behind the tractor's middle, hitched straight (metres): the
// painted bay runs back that far from the stop box, with a little to spare.
float RigRearReach(const std::string& trailer) {
  if (trailer == "SemiTrailer1") {
    return 11.6F;
  }
  if (trailer == "SemiTrailer2") {
    return 13.2F;
  }
  if (trailer == "DoubleSemiTrailer") {
    return 13.5F;
  }
  // "None" ends up here, and so would a name added to kTrailers without a case above; its bay
  // would then be painted for a reach of only 3.7 m.
  return 3.7F;
}

// The spellings a level may use for `trailer`. RigRearReach compares against the same texts, so
// the two have to change together.
constexpr std::array<const char*, 4> kTrailers{"None", "SemiTrailer1", "SemiTrailer2",
                                               "DoubleSemiTrailer"};
constexpr std::array<const char*, 3> kPropKinds{"cone", "container", "barrier"};

// The array length is deduced, so a name can be added to a list without touching this. The match
// is exact, including case.
template <std::size_t N>
bool OneOf(const std::string& value, const std::array<const char*, N>& names) {
  for (const char* n : names) {
    if (value == n) {
      return true;
    }
  }
  return false;
}

// An absent list gives null and the caller skips its loop; a member that is present but not an
// array, JSON null included, fails. The pointer refers into the parsed document and is valid only
// as long as that is.
const json* ListOr(const json& object, const char* field, const std::string& where) {
  auto it = object.find(field);
  if (it == object.end()) {
    return nullptr;
  }
  if (!it->is_array()) {
    Fail(where + "." + field + " is not a list");
  }
  return &*it;
}

// Both numbers are held to the same low and high, and an array of any length but two fails.
glm::vec2 Pair(const json& value, const std::string& where, float low, float high) {
  if (!value.is_array() || value.size() != 2) {
    Fail(where + " is not [a, b]");
  }
  return {Number(value[0], where + "[0]", low, high), Number(value[1], where + "[1]", low, high)};
}

// Builds levels against one ground. It copies half the pad's size and keeps no reference to the
// ground, so the limits stay as they were at construction.
class Reader {
 public:
  explicit Reader(const TrainingGround& ground) : half_(ground.size * 0.5F) {}

  // x, z on the pad (a metre clear of its edge) and a heading in 0..360.
  GroundPose Pose(const json& o, const std::string& where) const {
    GroundPose p;
    // With a pad 220 m wide, half_.x is 110 and x may run from -109 to 109. The limit applies to
    // this point alone, not to the extent of a box placed on it.
    p.position = {Number(Field(o, "x", where), where + ".x", -half_.x + 1.0F, half_.x - 1.0F),
                  Number(Field(o, "z", where), where + ".z", -half_.y + 1.0F, half_.y - 1.0F)};
    p.heading = NumberOr(o, "heading", where, 0.0F, 0.0F, 360.0F);
    return p;
  }

  // `size` is optional and each caller passes its own fallback, but the position is required
  // through Pose.
  GroundBox Box(const json& o, const std::string& where, glm::vec2 fallback) const {
    GroundBox b;
    b.pose = Pose(o, where);
    b.size = fallback;
    if (auto it = o.find("size"); it != o.end()) {
      b.size = Pair(*it, where + ".size", 0.5F, 60.0F);
    }
    return b;
  }

  CheckpointLevel Level(const json& o, const std::string& where) const {
    CheckpointLevel level;
    level.title = Text(o, "title", where);
    level.description = Text(o, "description", where);
    // A fractional time is rounded to the nearest second, so 90.6 becomes 91; the range is checked
    // before rounding.
    level.time =
        static_cast<int>(std::lround(Number(Field(o, "time", where), where + ".time", 10, 900)));
    level.start = Pose(Field(o, "start", where), where + ".start");
    level.trailer = Text(o, "trailer", where);
    if (!OneOf(level.trailer, kTrailers)) {
      Fail(where + ".trailer \"" + level.trailer + "\" is not a trailer of the training truck");
    }
    level.hasTrailer = BoolOr(o, "hasTrailer", where, false);
    if (auto it = o.find("pickup"); it != o.end()) {
      TrailerPickup pickup;
      pickup.pose = Pose(*it, where + ".pickup");
      level.pickup = pickup;
    }
    // The flag and the pickup must come together: either one without the other fails. A level that
    // names a trailer but has neither passes, so the trailer name alone does not call for a
    // pickup.
    if (level.hasTrailer != level.pickup.has_value()) {
      Fail(where + (level.hasTrailer ? " needs the trailer but has no pickup"
                                     : " has a pickup but does not need the trailer"));
    }
    if (level.pickup && level.trailer == "None") {
      Fail(where + " has a pickup but names no trailer");
    }
    if (const json* gates = ListOr(o, "checkpoints", where)) {
      for (std::size_t i = 0; i < gates->size(); ++i) {
        const std::string at = where + ".checkpoints[" + std::to_string(i) + "]";
        CheckpointGate gate;
        // The gate's box is 12 m across its heading and 4 m along it unless the entry gives a
        // size.
        gate.box = Box((*gates)[i], at, {12.0F, 4.0F});
        gate.marker = BoolOr((*gates)[i], "marker", at, true);
        level.checkpoints.push_back(gate);
      }
    }
    // The trailer name must already be read and checked here, since Final sizes the default bay
    // from it.
    level.final = Final(Field(o, "final", where), where + ".final", level.trailer);
    if (const json* steps = ListOr(o, "instructions", where)) {
      for (std::size_t i = 0; i < steps->size(); ++i) {
        // Text and zone come from the same entry, so an instruction and the zone that shows it
        // share one index.
        const std::string at = where + ".instructions[" + std::to_string(i) + "]";
        level.instructions.push_back(
            {Text((*steps)[i], "text", at), Box((*steps)[i], at, {14.0F, 8.0F})});
      }
    }
    if (const json* zones = ListOr(o, "trailerLimits", where)) {
      for (std::size_t i = 0; i < zones->size(); ++i) {
        const std::string at = where + ".trailerLimits[" + std::to_string(i) + "]";
        // Unlike the zone's size, the limit has no fallback: an entry without it fails.
        level.trailerLimits.push_back(
            {Box((*zones)[i], at, {14.0F, 14.0F}),
             Number(Field((*zones)[i], "limit", at), at + ".limit", 5.0F, 90.0F)});
      }
    }
    if (const json* props = ListOr(o, "props", where)) {
      for (std::size_t i = 0; i < props->size(); ++i) {
        const std::string at = where + ".props[" + std::to_string(i) + "]";
        GroundProp prop{Text((*props)[i], "kind", at), Pose((*props)[i], at)};
        if (!OneOf(prop.kind, kPropKinds)) {
          Fail(at + ".kind \"" + prop.kind + "\" is not a cone, container or barrier");
        }
        level.props.push_back(prop);
      }
    }
    if (const json* rows = ListOr(o, "turnArrows", where)) {
      for (std::size_t i = 0; i < rows->size(); ++i) {
        const std::string at = where + ".turnArrows[" + std::to_string(i) + "]";
        const json& r = (*rows)[i];
        TurnArrows arrows;
        arrows.pose = Pose(r, at);
        // The cast drops any fraction, so a count of 4.9 gives 4 boards. The range check comes
        // first and keeps the result within 2 to 8.
        arrows.count = static_cast<int>(NumberOr(r, "count", at, 4.0F, 2.0F, 8.0F));
        // The fallback is the value TurnArrows starts with, so the default spacing is kept in one
        // place, the struct.
        arrows.spacing = NumberOr(r, "spacing", at, arrows.spacing, 1.0F, 10.0F);
        const std::string turn = Text(r, "turn", at);
        if (turn != "left" && turn != "right") {
          std::string what = at;
          what += ".turn \"" + turn + "\" is not left or right";
          Fail(what);
        }
        arrows.right = turn == "right";
        level.turnArrows.push_back(arrows);
      }
    }
    if (const json* lines = ListOr(o, "coneLines", where)) {
      for (std::size_t i = 0; i < lines->size(); ++i) {
        // Cone lines are expanded into single cones behind the props listed by hand, so later code
        // sees one list of props and no lines.
        ConeLine((*lines)[i], where + ".coneLines[" + std::to_string(i) + "]", level.props);
      }
    }
    return level;
  }

 private:
  CheckpointBay Final(const json& o, const std::string& where, const std::string& trailer) const {
    CheckpointBay bay;
    bay.box = Box(o, where, {4.0F, 8.0F});
    // Parking is judged on world X only: a bay turned off the Z axis could never be met.
    const float h = bay.box.pose.heading;
    // 0 and 360 are the same direction and both are accepted, with a hundredth of a degree of
    // slack for each allowed heading.
    if (std::fabs(h) > 0.01F && std::fabs(h - 180.0F) > 0.01F && std::fabs(h - 360.0F) > 0.01F) {
      std::ostringstream s;
      s << where << ".heading is " << h << ": a final bay runs along world Z (0 or 180)";
      Fail(s.str());
    }
    // An explicit bay is taken as given, and neither the trailer nor the heading alters it. Only
    // the check against the ground's edge below still applies.
    if (auto it = o.find("bay"); it != o.end()) {
      bay.bayCentre = {
          Number(Field(*it, "x", where + ".bay"), where + ".bay.x", -half_.x, half_.x),
          Number(Field(*it, "z", where + ".bay"), where + ".bay.z", -half_.y, half_.y)};
      bay.baySize = Pair(Field(*it, "size", where + ".bay"), where + ".bay.size", 1.0F, 60.0F);
    } else {
      // From the front of the stop box back past the rig's tail, a little wider than the box.
      const float facing = std::fabs(h - 180.0F) < 0.01F ? -1.0F : 1.0F;
      const float front = bay.box.size.y * 0.5F;
      // The max keeps the bay from ending before the stop box does when the box is longer than the
      // rig. For SemiTrailer1 and the default 4 by 8 box, front is 4 and back is 11.6 + 0.8 =
      // 12.4, so the bay is 5 by 16.4.
      const float back = std::max(bay.box.size.y * 0.5F, RigRearReach(trailer) + 0.8F);
      bay.baySize = {bay.box.size.x + 1.0F, front + back};
      // Half the difference between front and back moves the centre towards the tail while the
      // front edge stays on the stop box. With the numbers above, heading 0 and the box at z = 10,
      // the centre is 10 - 4.2 = 5.8 and the bay runs from -2.4 to 14. At heading 180 the shift is
      // reversed.
      bay.bayCentre = {bay.box.pose.position.x,
                       bay.box.pose.position.y + facing * (front - back) * 0.5F};
    }
    // Pose has checked only the middle of the stop box, and the bay can reach much further. On a
    // pad 180 m deep, a box at z = -80 facing 0 passes Pose, but a bay running 12.4 m back ends at
    // -92.4, beyond -90, and fails.
    const glm::vec2 lo = bay.bayCentre - bay.baySize * 0.5F;
    const glm::vec2 hi = bay.bayCentre + bay.baySize * 0.5F;
    if (lo.x < -half_.x || hi.x > half_.x || lo.y < -half_.y || hi.y > half_.y) {
      Fail(where + ": its bay reaches off the ground");
    }
    return bay;
  }

  // Places cones evenly from `from` to `to` and appends them to `props`, all with heading 0.
  void ConeLine(const json& o, const std::string& where, std::vector<GroundProp>& props) const {
    const glm::vec2 from = Pair(Field(o, "from", where), where + ".from", -half_.x, half_.x);
    const glm::vec2 to = Pair(Field(o, "to", where), where + ".to", -half_.x, half_.x);
    const float spacing = NumberOr(o, "spacing", where, 4.0F, 1.0F, 50.0F);
    for (const glm::vec2& p : {from, to}) {
      if (std::fabs(p.y) > half_.y) {
        Fail(where + ": a cone line reaches off the ground");
      }
    }
    const glm::vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Rounding down makes the real gap at least `spacing`: 10 m at 4 m gives 2 steps, so cones
    // stand at 0, 5 and 10. The small addition keeps a length that lands just under a whole
    // multiple through float rounding from losing a cone.
    const int steps = static_cast<int>(std::floor(length / spacing + 1e-3F));
    for (int s = 0; s <= steps; ++s) {
      // A line shorter than its spacing has no steps; the guard avoids dividing by zero and leaves
      // a single cone at `from`.
      const float t = steps == 0 ? 0.0F : static_cast<float>(s) / static_cast<float>(steps);
      props.push_back({"cone", {from + d * t, 0.0F}});
    }
  }

  glm::vec2 half_;
};

// Reads the pad's size before the lanes, because lane points are checked against half of it.
// Without a `lanes` list the ground simply has none.
TrainingGround ReadGround(const json& root) {
  TrainingGround ground;
  const json& g = Field(root, "ground", "levels");
  ground.size = Pair(Field(g, "size", "ground"), "ground.size", 60.0F, 1000.0F);
  if (const json* lanes = ListOr(g, "lanes", "ground")) {
    const glm::vec2 half = ground.size * 0.5F;
    for (std::size_t i = 0; i < lanes->size(); ++i) {
      const std::string at = "ground.lanes[" + std::to_string(i) + "]";
      TrainingGround::Lane lane;
      lane.width = NumberOr((*lanes)[i], "width", at, lane.width, 3.0F, 30.0F);
      lane.closed = BoolOr((*lanes)[i], "closed", at, false);
      // The two optional reads above accept an entry that is not an object and return their
      // fallbacks; this required field is what rejects it.
      const json& points = Field((*lanes)[i], "points", at);
      if (!points.is_array() || points.size() < 2) {
        Fail(at + ".points is not a list of at least two [x, z]");
      }
      for (std::size_t p = 0; p < points.size(); ++p) {
        const glm::vec2 v =
            Pair(points[p], at + ".points[" + std::to_string(p) + "]", -half.x, half.x);
        if (std::fabs(v.y) > half.y) {
          Fail(at + ".points[" + std::to_string(p) + "] is off the ground");
        }
        lane.points.push_back(v);
      }
      ground.lanes.push_back(std::move(lane));
    }
  }
  return ground;
}

}  // namespace

// The result points into this object, so it must not be used after the object is gone or its lists
// are replaced.
const std::vector<CheckpointLevel>* CheckpointLevels::ForMode(std::string_view mode) const {
  if (mode == "trainingmode") {
    return &training;
  }
  if (mode == "advtrainingmode") {
    return &advtraining;
  }
  if (mode == "parkingmode") {
    return &parking;
  }
  return nullptr;
}

std::optional<CheckpointLevels> ParseCheckpointLevels(const std::string& text,
                                                      const std::string& source,
                                                      std::string& error) {
  return content::ReadOrReport(source, error, [&] {
    // Malformed JSON throws here and is reported in the same way as a content fault. `root` must
    // stay alive until the levels are built, since the helpers hand out references into it.
    const json root = json::parse(text);
    CheckpointLevels levels;
    levels.ground = ReadGround(root);
    const Reader reader(levels.ground);
    const json& modes = Field(root, "modes", "levels");
    // Pairs each mode's key with the list it fills. The keys have to match those ForMode compares
    // against, and all three must be present with at least one level.
    const std::pair<const char*, std::vector<CheckpointLevel>*> lists[] = {
        {"trainingmode", &levels.training},
        {"advtrainingmode", &levels.advtraining},
        {"parkingmode", &levels.parking}};
    for (const auto& [mode, out] : lists) {
      const json& list = Field(modes, mode, "modes");
      if (!list.is_array() || list.empty()) {
        Fail(std::string("modes.") + mode + " is not a list of at least one level");
      }
      for (std::size_t i = 0; i < list.size(); ++i) {
        // Levels are numbered from 1 in errors while lists inside them count from 0, as in
        // "trainingmode level 2.checkpoints[0].x is 120, outside -109 .. 109".
        out->push_back(
            reader.Level(list[i], std::string(mode) + " level " + std::to_string(i + 1)));
      }
    }
    return levels;
  });
}

std::optional<CheckpointLevels> LoadCheckpointLevels(const std::filesystem::path& contentDir,
                                                     std::string& error) {
  return content::ParseFile(contentDir / "checkpoint_levels.json", error, ParseCheckpointLevels);
}

}  // namespace bv
