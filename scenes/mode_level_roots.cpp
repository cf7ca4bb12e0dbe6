/*
 * Turns a mode's checkpoint levels into object trees, one inactive root per level under the
 * handler object, and registers each root with the play handler. Ground poses from the level data
 * become local transforms, and trigger boxes, meshes and behaviour components are hung on them.
 * The driving order runs through it all: a pass over the targets first decides which are reached
 * in reverse, then gates and the final bay are built with that answer and handed as one chain to
 * the progress component. Meshes and materials come from one shared set, and map pictures are
 * added only when a map holder is given.
 */
#include "scenes/mode_level_roots.h"

#include <cmath>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "assets/training_env_meshes.h"
#include "modes/blinker.h"
#include "modes/direction_highlighter.h"
#include "modes/level_instructions.h"
#include "modes/mode_level_progress.h"
#include "modes/mode_play_handler.h"
#include "modes/trailer_rotate_angle.h"
#include "modes/traning_map_anim.h"
#include "modes/transform_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "scenes/training_env.h"
#include "scenes/training_level_maps.h"

namespace bv {
namespace {

namespace names = level_roots;

// Metres a marker board floats above its gate, and its size.
constexpr float kMarkerHeight = 8.0F;
constexpr float kMarkerSize = 2.4F;
// Length of the parked trailer at a pickup.
constexpr float kPickupTrailerLength = 12.0F;
// From the training tractor's fifth wheel back to its tail (metres).
constexpr float kFifthWheelToTail = 2.9F;

// Built once per call of the builder and shared by pointer across its levels, so changing one of
// these materials changes each object that uses it. Gate and trailer sizes vary or are needed
// once, so those meshes are made where they are used.
struct Looks {
  MaterialPtr plain = MakeMaterial("TrainingLevel", glm::vec4(1.0F));
  MaterialPtr band = [] {
    MaterialPtr m = MakeMaterial("CheckpointBand", {1.0F, 0.82F, 0.1F, 1.0F});
    m->unlit = true;
    m->transparent = true;
    return m;
  }();
  MaterialPtr finalGlow = [] {
    MaterialPtr m = MakeMaterial("FinalBayGlow", {0.25F, 1.0F, 0.35F, 1.0F});
    m->unlit = true;
    return m;
  }();
  MaterialPtr arrow = [] {
    MaterialPtr m = MakeMaterial("CheckpointArrow", glm::vec4(1.0F));
    m->unlit = true;
    return m;
  }();
  MeshPtr startLine = assets::StartLine(4.0F);
  MeshPtr cone = assets::TrafficCone();
  MeshPtr coneBand = assets::TrafficConeBand();
  MaterialPtr reflector = [] {
    MaterialPtr m = MakeMaterial("ConeReflector", {0.85F, 0.85F, 0.85F, 1.0F});
    m->unlit = true;
    return m;
  }();
  MeshPtr turnArrow = assets::CheckpointArrow(1.4F, glm::vec4(1.0F));
  MeshPtr barrier = assets::StripedBarrier();
  MeshPtr gateArrow = assets::CheckpointArrow(kMarkerSize, {1.0F, 0.85F, 0.1F, 1.0F});
  MeshPtr finalArrow = assets::CheckpointArrow(kMarkerSize, {0.3F, 1.0F, 0.4F, 1.0F});
  std::vector<MeshPtr> containers{assets::ShippingContainer({0.72F, 0.18F, 0.12F, 1.0F}),
                                  assets::ShippingContainer({0.12F, 0.36F, 0.62F, 1.0F}),
                                  assets::ShippingContainer({0.16F, 0.5F, 0.3F, 1.0F}),
                                  assets::ShippingContainer({0.85F, 0.6F, 0.12F, 1.0F})};
};

// Level data is two-dimensional: x stays x, and the second coordinate becomes world z, not height.
// The point (3, 7) lands at (3, 0, 7).
glm::vec3 OnGround(glm::vec2 p) {
  return {p.x, 0.0F, p.y};
}

glm::quat Heading(float degrees) {
  return QuatFromEulerDegrees({0.0F, degrees, 0.0F});
}

// For each checkpoint (the final one last), whether the truck reaches it backing: it lies
// behind the way the truck faces after the previous target (a pickup is always backed to).
std::vector<bool> ReachedBacking(const CheckpointLevel& level) {
  // Heading as a direction in ground coordinates: 0 degrees gives (0, 1), along +z, and 90 gives
  // (1, 0), along +x. Sine comes first to match this, and the atan2 below takes x before y for the
  // same reason; swapping either one alone would mirror the headings.
  auto forward = [](float heading) {
    const float a = glm::radians(heading);
    return glm::vec2(std::sin(a), std::cos(a));
  };
  glm::vec2 at = level.start.position;
  float heading = level.start.heading;
  // With a pickup the first gate is judged from the pickup's pose, not the start, because the
  // truck leaves for the gates from there.
  if (level.pickup) {
    at = level.pickup->pose.position;
    heading = level.pickup->pose.heading;
  }
  std::vector<glm::vec2> targets;
  for (const CheckpointGate& g : level.checkpoints) {
    targets.push_back(g.box.pose.position);
  }
  targets.push_back(level.final.box.pose.position);
  std::vector<bool> out;
  for (const glm::vec2& t : targets) {
    const glm::vec2 d = t - at;
    // Only the sign matters. From (0, 0) at heading 0, a target at (0, -10) gives -10, so it is
    // backed to. A target exactly abeam gives 0 and counts as driven forward.
    const bool back = glm::dot(d, forward(heading)) < 0.0F;
    out.push_back(back);
    // Targets a metre apart or less give no reliable direction, so the old heading is kept; this
    // also keeps a zero-length step away from atan2.
    if (glm::length(d) > 1.0F) {
      // Backing leaves the cab pointing away from the travel, hence the flip. Backing from (0, 0)
      // to (0, -10) gives a face of (0, 10) and heading 0 again; a next target at (10, -10) is
      // then abeam, counts as forward and turns the heading to 90.
      const glm::vec2 face = back ? -d : d;
      heading = glm::degrees(std::atan2(face.x, face.y));
    }
    at = t;
  }
  // One entry per checkpoint plus one for the final bay, so the result is never empty and its last
  // entry belongs to the bay.
  return out;
}

// Sets the local pose, so it equals the level's pose only while the parents stay unmoved. Height
// is reset to 0; any lift has to be applied afterwards.
void Place(GameObject& o, const GroundPose& pose) {
  o.local().position = OnGround(pose.position);
  o.local().rotation = Heading(pose.heading);
}

// One flag drives both casting and receiving: painted lines, bands and floating arrows pass false,
// solid things such as posts and containers pass true.
void AddMesh(GameObject& o, MeshPtr mesh, MaterialPtr material, bool shadows) {
  auto& r = o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  r.castShadows = shadows;
  r.receiveShadows = shadows;
}

// The size is width across by length along the object's own z. The box is raised by half its
// height so that it stands on the ground instead of being half buried. The collider is returned so
// a caller can shift it further.
BoxCollider& AddTrigger(GameObject& o, glm::vec2 size) {
  auto& box = o.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {size.x, names::kTriggerHeight, size.y};
  box.center = {0.0F, names::kTriggerHeight * 0.5F, 0.0F};
  return box;
}

// The arrow points the way the truck goes through: laid flat for the top-down camera it
// points along the gate, or against it where the truck backs through.
void AddMarker(GameObject& checkpoint, const MeshPtr& arrow, const Looks& looks, bool backing) {
  GameObject& marker = checkpoint.AddChild(names::kMarker);
  marker.local().position = {0.0F, kMarkerHeight, 0.0F};
  marker.local().rotation = Heading(backing ? 180.0F : 0.0F);
  marker.AddComponent<TransformHandler>();
  AddMesh(marker, arrow, looks.arrow, false);
}

// The trigger and tag sit on the gate object itself, while the visuals are children. Turning the
// band round for a backed gate therefore leaves the trigger and the posts as they were.
GameObject& AddGate(GameObject& root, int number, const CheckpointGate& gate, const Looks& looks,
                    bool backing) {
  GameObject& o = root.AddChild(names::kCheckpointPrefix + std::to_string(number));
  o.SetTag("checkpoint");
  Place(o, gate.box.pose);
  AddTrigger(o, gate.box.size);
  GameObject& posts = o.AddChild("Posts");
  AddMesh(posts, assets::GatePosts(gate.box.size.x), looks.plain, true);
  GameObject& band = o.AddChild("Band");
  band.local().rotation = Heading(backing ? 180.0F : 0.0F);
  AddMesh(band, assets::GateBand(gate.box.size.x, gate.box.size.y), looks.band, false);
  if (gate.marker) {
    AddMarker(o, looks.gateArrow, looks, backing);
  }
  return o;
}

// Unlike a gate, the bay gets its marker arrow unconditionally.
GameObject& AddFinal(GameObject& root, const CheckpointBay& bay, const Looks& looks, bool backing) {
  GameObject& o = root.AddChild(names::kFinalCheckpoint);
  o.SetTag("checkpointfinal");
  Place(o, bay.box.pose);
  AddTrigger(o, bay.box.size);
  GameObject& glow = o.AddChild("Glow");
  AddMesh(glow, assets::StopBoxOutline(bay.box.size), looks.finalGlow, false);
  // The outline blinks so the bay catches the eye among the painted ones; a steady copy
  // under it keeps the box readable while the blink is off.
  GameObject& steady = o.AddChild("Outline");
  // One centimetre lower than the glow: the same outline at the same height would flicker where
  // the two surfaces coincide.
  steady.local().position.y = -0.01F;
  AddMesh(steady, assets::StopBoxOutline(bay.box.size), looks.plain, false);
  auto& blink = o.AddComponent<Blinker>();
  blink.oninterval = 0.6F;
  blink.offinterval = 0.4F;
  // Only the glow is handed to the blinker, which leaves the steady outline and the arrow out of
  // the blinking.
  blink.blinkobj = glow;
  AddMarker(o, looks.finalArrow, looks, backing);
  return o;
}

// The pickup's origin is the kingpin, and the trailer, trigger and band are all offset backwards
// from it along local z.
void AddPickup(GameObject& root, const TrailerPickup& pickup, const Looks& looks) {
  GameObject& o = root.AddChild(names::kTrailerPickup);
  o.SetTag("trainingtrailer");
  Place(o, pickup.pose);
  // A thin box where the tractor's tail is when its fifth wheel stands under the kingpin,
  // so the hitched trailer appears where the parked one stood.
  BoxCollider& box = AddTrigger(o, {3.0F, 0.6F});
  // Must follow AddTrigger, which sets the whole centre; only z is replaced, so the box stays on
  // the ground. Being 0.6 long, it covers local z from -3.2 to -2.6.
  box.center.z = -kFifthWheelToTail;
  o.AddComponent<AudioSource>().clip = training_env::kHitchClip;
  // The parked trailer goes with the pickup; the truck's own trailer appears hitched.
  GameObject& trailer = o.AddChild("ParkedTrailer");
  // Half of 12 less 1.2 puts the trailer's origin 4.8 metres behind the kingpin.
  trailer.local().position = {0.0F, 0.0F, -(kPickupTrailerLength * 0.5F - 1.2F)};
  AddMesh(trailer, assets::ParkedTrailer(kPickupTrailerLength, {0.95F, 0.55F, 0.1F, 1.0F}),
          looks.plain, true);
  GameObject& band = o.AddChild("Band");
  // Same offset and width as the trigger, so the painted band shows where the tail has to go; it
  // is drawn 1.2 deep against the trigger's 0.6 to be easier to see.
  band.local().position.z = -kFifthWheelToTail;
  AddMesh(band, assets::GateBand(3.0F, 1.2F), looks.band, false);
}

// The holder and its component are made even for a level without instructions; their lists are
// then empty.
void AddInstructions(GameObject& root, const CheckpointLevel& level, const ObjectRef& playui) {
  GameObject& holder = root.AddChild(names::kInstructions);
  auto& steps = holder.AddComponent<LevelInstructions>();
  steps.playui = playui;
  for (std::size_t i = 0; i < level.instructions.size(); ++i) {
    const InstructionStep& step = level.instructions[i];
    GameObject& zone = holder.AddChild("Zone " + std::to_string(i));
    Place(zone, step.zone.pose);
    AddTrigger(zone, step.zone.size);
    zone.AddComponent<InstructionsTrigger>();
    // Only the first zone starts active, so later steps cannot be triggered before their turn.
    zone.SetActive(i == 0);
    // Texts and zones are parallel lists: entry i of one belongs to entry i of the other, so both
    // must grow together.
    steps.Instructions.push_back(step.text);
    steps.InstructionTriggers.emplace_back(zone);
  }
}

// A level without limits gets no holder at all, so a lookup by that name can find nothing.
void AddTrailerLimits(GameObject& root, const CheckpointLevel& level) {
  if (level.trailerLimits.empty()) {
    return;
  }
  GameObject& holder = root.AddChild(names::kTrailerLimits);
  for (std::size_t i = 0; i < level.trailerLimits.size(); ++i) {
    const TrailerLimitZone& z = level.trailerLimits[i];
    GameObject& zone = holder.AddChild("Zone " + std::to_string(i));
    Place(zone, z.zone.pose);
    AddTrigger(zone, z.zone.size);
    auto& limit = zone.AddComponent<TrailerRotateAngle>();
    // The angle limit comes from each zone's own data, while the contact distance is the same for
    // all zones.
    limit.YLimit = z.limit;
    limit.softJointLimit.contactDistance = 2.0F;
  }
}

void AddProps(GameObject& root, const CheckpointLevel& level, const Looks& looks) {
  if (level.props.empty()) {
    return;
  }
  GameObject& holder = root.AddChild(names::kProps);
  // Cones carry no collider and never move: all of a level's are one mesh (one draw).
  MeshBuilder cones("LevelCones");
  // The bands need their own mesh because they use the unlit reflector material, and a renderer
  // here takes one material.
  MeshBuilder bands("LevelConeBands");
  // Counts containers only, not props, so colours follow in order whatever stands between them.
  // With four colours the fifth container takes the first again.
  int containers = 0;
  for (std::size_t i = 0; i < level.props.size(); ++i) {
    const GroundProp& p = level.props[i];
    if (p.kind == "cone") {
      // The cone's pose is baked into the vertices, so no object is made for it. The merged mesh
      // sits on an unmoved child, which keeps those positions relative to the level root.
      cones.Append(*looks.cone, OnGround(p.pose.position), Heading(p.pose.heading));
      bands.Append(*looks.coneBand, OnGround(p.pose.position), Heading(p.pose.heading));
      continue;
    }
    // The number is the place in the whole prop list, cones included: a cone followed by a
    // container yields "container 2".
    GameObject& o = holder.AddChild(p.kind + " " + std::to_string(i + 1));
    Place(o, p.pose);
    if (p.kind == "container") {
      AddMesh(o, looks.containers[static_cast<std::size_t>(containers++) % looks.containers.size()],
              looks.plain, true);
      auto& box = o.AddComponent<BoxCollider>();
      box.size = {2.5F, 2.6F, 12.0F};
      // Half the height, so the collider rests on the ground; the barrier below does the same with
      // 0.5 of 1.0.
      box.center = {0.0F, 1.3F, 0.0F};
    } else {
      // Any kind other than "cone" or "container" ends up here as a barrier, a misspelt one
      // included.
      AddMesh(o, looks.barrier, looks.plain, true);
      auto& box = o.AddComponent<BoxCollider>();
      box.size = {3.0F, 1.0F, 0.5F};
      box.center = {0.0F, 0.5F, 0.0F};
    }
  }
  // Avoids building empty meshes for a level without cones. Testing the cones is enough, as each
  // cone adds its band in the same step.
  if (cones.vertexCount() > 0) {
    AddMesh(holder.AddChild("Cones"), cones.Build(), looks.plain, false);
    AddMesh(holder.AddChild("ConeBands"), bands.Build(), looks.reflector, false);
  }
}

// Chevron boards on posts; the boards alone sit under the highlighter, which lights every
// renderer below it as one arrow.
void AddTurnArrows(GameObject& root, const CheckpointLevel& level, const Looks& looks) {
  for (std::size_t i = 0; i < level.turnArrows.size(); ++i) {
    const TurnArrows& row = level.turnArrows[i];
    GameObject& holder = root.AddChild("TurnArrows " + std::to_string(i + 1));
    Place(holder, row.pose);
    GameObject& posts = holder.AddChild("Posts");
    MeshBuilder b("TurnArrowPosts");
    GameObject& arrows = holder.AddChild("Arrows");
    auto& highlight = arrows.AddComponent<DirectionHighlighter>();
    highlight.HighlightSpeed = 0.35F;
    // Centres the row on its pose. Four arrows 2 metres apart give a half width of 3, so x runs
    // -3, -1, 1, 3 for a right turn and 3, 1, -1, -3 for a left one. A single arrow stands at 0.
    const float half = row.spacing * static_cast<float>(row.count - 1) * 0.5F;
    for (int k = 0; k < row.count; ++k) {
      // Lit in the way of the turn: left to right for a right turn.
      const float x = row.right ? -half + row.spacing * static_cast<float>(k)
                                : half - row.spacing * static_cast<float>(k);
      // Posts of a row share one mesh, whereas each board is its own object so that it can be lit
      // separately.
      b.Box({x, 0.9F, 0.05F}, {0.12F, 1.8F, 0.12F}, glm::vec4(0.55F, 0.57F, 0.6F, 1.0F));
      GameObject& arrow = arrows.AddChild("Arrow " + std::to_string(k + 1));
      arrow.local().position = {x, 2.5F, 0.0F};
      arrow.local().rotation = QuatFromEulerDegrees({0.0F, 0.0F, row.right ? -90.0F : 90.0F});
      AddMesh(arrow, looks.turnArrow, looks.arrow, false);
    }
    AddMesh(posts, b.Build(), looks.plain, true);
  }
}

// The mode picks the component type by exact text, and any unknown mode gets the plain training
// one. The base pointer then lets the shared fields be filled in one place. The chain must be in
// driving order with the final bay last.
void AddProgress(GameObject& root, std::string_view mode, const CheckpointLevel& level,
                 const std::vector<ObjectRef>& chain) {
  ModeLevelProgress* progress = nullptr;
  if (mode == "advtrainingmode") {
    progress = &root.AddComponent<AdvTrainingModeLevelProgress>();
  } else if (mode == "parkingmode") {
    progress = &root.AddComponent<ParkingModeLevelProgress>();
  } else {
    progress = &root.AddComponent<TrainingModeLevelProgress>();
  }
  progress->Checkpoints = chain;
  progress->HasTrailer = level.hasTrailer;
  root.AddComponent<AudioSource>().clip = training_env::kPickClip;
}

void AddMap(Engine& engine, GameObject& holder, std::string_view mode, int number,
            const TrainingGround& ground, const CheckpointLevel& level) {
  GameObject& map = holder.AddChild("Map " + std::to_string(number));
  auto& rect = map.AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size make the map, and likewise each frame below,
  // fill its parent at any resolution.
  rect.anchorMin = glm::vec2(0.0F);
  rect.anchorMax = glm::vec2(1.0F);
  rect.sizeDelta = glm::vec2(0.0F);
  map.SetActive(false);
  const std::vector<std::string> frames =
      RegisterLevelMapPictures(engine, mode, number, ground, level);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    GameObject& frame = map.AddChild("Frame " + std::to_string(f + 1));
    auto& fr = frame.AddComponent<RectTransform>();
    fr.anchorMin = glm::vec2(0.0F);
    fr.anchorMax = glm::vec2(1.0F);
    fr.sizeDelta = glm::vec2(0.0F);
    auto& image = frame.AddComponent<Image>();
    image.sprite = frames[f];
    // The pictures are only looked at, so they must not catch clicks meant for controls beneath
    // them.
    image.raycastTarget = false;
    frame.SetActive(false);
  }
  // Added after the frames, so they are already children when the animation component arrives. All
  // of them start hidden.
  map.AddComponent<TraningMapAnim>();
}

}  // namespace

// Appends to the handler's lists without clearing them, so calling it twice for one handler would
// double the levels. Pass a null map holder to build no map pictures.
void BuildModeLevelRoots(Engine& engine, std::string_view mode,
                         const std::vector<CheckpointLevel>& levels, GameObject& handlerObject,
                         ModePlayHandler& handler, GameObject* mapHolder, const ObjectRef& playui) {
  const Looks looks;
  const CheckpointLevels* all = CheckpointLevelsOf(engine);
  // Without registered level data a default ground is used, so the levels are still built.
  const TrainingGround ground = all != nullptr ? all->ground : TrainingGround{};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const CheckpointLevel& level = levels[i];
    const int number = static_cast<int>(i + 1);
    GameObject& root = handlerObject.AddChild("Level " + std::to_string(number));
    // Switched off before anything is added, so the tree is put together while inactive and its
    // components wait for the level to be chosen.
    root.SetActive(false);

    GameObject& start = root.AddChild(names::kVehiclePosition);
    Place(start, level.start);
    // The start line just ahead of the cab, across the way the truck faces.
    GameObject& line = root.AddChild("StartLine");
    Place(line, level.start);
    // The offset is turned by the heading first: at heading 90 the line moves 4.6 metres along +x,
    // not +z.
    line.local().position += line.local().rotation * glm::vec3(0.0F, 0.0F, 4.6F);
    AddMesh(line, looks.startLine, looks.plain, false);

    const std::vector<bool> backing = ReachedBacking(level);
    std::vector<ObjectRef> chain;
    for (std::size_t c = 0; c < level.checkpoints.size(); ++c) {
      chain.emplace_back(
          AddGate(root, static_cast<int>(c + 1), level.checkpoints[c], looks, backing[c]));
    }
    // The bay closes the chain, and its backing flag is the last entry, one past those of the
    // gates.
    chain.emplace_back(AddFinal(root, level.final, looks, backing.back()));
    // The progress shows the first checkpoint when the level starts; the rest wait.
    for (std::size_t c = 1; c < chain.size(); ++c) {
      // A level without gates has a chain of one, the bay, which then stays active as the first
      // target.
      chain[c]->SetActive(false);
    }
    AddProgress(root, mode, level, chain);
    if (level.pickup) {
      AddPickup(root, *level.pickup, looks);
    }
    AddInstructions(root, level, playui);
    AddTrailerLimits(root, level);
    AddProps(root, level, looks);
    AddTurnArrows(root, level, looks);

    // These four lists are parallel and grow once per level: level N is at index N - 1 in each.
    // Skipping one push would shift the times and texts of later levels.
    handler.MyLevels.emplace_back(root);
    handler.LevelsTime.push_back(level.time);
    handler.LevelsTitle.push_back(level.title);
    handler.LevelsDesc.push_back(level.description);
    if (mapHolder != nullptr) {
      AddMap(engine, *mapHolder, mode, number, ground, level);
    }
  }
}

}  // namespace bv
