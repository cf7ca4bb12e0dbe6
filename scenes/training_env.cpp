/*
 * Reads the checkpoint levels once per engine and registers builders that turn them into a
 * training yard, along with a sparkle effect and two chimes. The levels are looked up first and
 * kept as an engine service; without them nothing else is registered. The ground builder runs a
 * chain of helpers, which each hang one named child under the given root and, apart from the sun,
 * place it by the ground size around the origin. The night flag is read from the settings on each
 * build and reaches only the lamps.
 */
#include "scenes/training_env.h"

#include <cmath>
#include <memory>
#include <utility>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "assets/checkpoint_sparkle.h"
#include "assets/route_world_meshes.h"
#include "assets/training_env_meshes.h"
#include "core/game_config.h"
#include "core/settings_keys.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/settings/settings_store.h"

namespace bv {
namespace {

namespace names = training_env;

// Height of the lamp posts and how many of them light the pad at night (the renderer takes
// the few nearest the camera).
constexpr float kLampHeight = 9.0F;
constexpr float kLampSpacing = 36.0F;

// Kept as an engine service even when reading failed: its presence means the attempt was made, and
// an empty optional means it gave no levels.
struct LoadedLevels {
  std::optional<CheckpointLevels> levels;
};

glm::quat Heading(float degrees) {
  return QuatFromEulerDegrees({0.0F, degrees, 0.0F});
}

MaterialPtr Unlit(const char* name, glm::vec4 colour) {
  MaterialPtr m = MakeMaterial(name, colour);
  m->unlit = true;
  return m;
}

// One flag drives both casting and receiving; a mesh that needs only one of them is corrected on
// its renderer afterwards, as AddGround does for the pad.
void AddMesh(GameObject& o, MeshPtr mesh, MaterialPtr material, bool shadows) {
  auto& r = o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  r.castShadows = shadows;
  r.receiveShadows = shadows;
}

// An invisible collider: the child gets no renderer, so the look comes from another mesh. The
// centre is relative to the parent and turns with it.
void AddSolidBox(GameObject& parent, std::string name, glm::vec3 centre, glm::vec3 size) {
  GameObject& o = parent.AddChild(std::move(name));
  o.SetTag("Road");
  o.local().position = centre;
  o.AddComponent<BoxCollider>().size = size;
}

// The bays every level paints, each once, so the yard reads as a real one with the current
// level's bay lit among them.
std::vector<assets::GroundBayPaint> AllBays(const CheckpointLevels& levels) {
  std::vector<assets::GroundBayPaint> bays;
  for (const auto* list : {&levels.training, &levels.advtraining, &levels.parking}) {
    for (const CheckpointLevel& level : *list) {
      const assets::GroundBayPaint paint{level.final.bayCentre, level.final.baySize};
      // Bays of different levels that overlap are painted once (the first), so the lines
      // never cross; the current level's own bay glows on top anyway.
      bool overlaps = false;
      for (const auto& b : bays) {
        // Per axis, the distance between the centres less half of both sizes, so it is negative
        // where the bays overlap. Near neighbours count as overlapping too: two bays 4 wide with
        // centres 4.4 apart in x leave 0.4, and the later one is dropped if z is also that close.
        const glm::vec2 gap = glm::abs(b.centre - paint.centre) - (b.size + paint.size) * 0.5F;
        overlaps = overlaps || (gap.x < 0.5F && gap.y < 0.5F);
      }
      if (!overlaps) {
        bays.push_back(paint);
      }
    }
  }
  return bays;
}

void AddGround(GameObject& root, const CheckpointLevels& levels) {
  const TrainingGround& g = levels.ground;
  std::vector<assets::GroundLane> lanes;
  for (const TrainingGround::Lane& l : g.lanes) {
    lanes.push_back({l.points, l.width, l.closed});
  }
  MaterialPtr plain = MakeMaterial("TrainingGround", glm::vec4(1.0F));
  GameObject& pad = root.AddChild(names::kPad);
  pad.SetTag("Road");
  AddMesh(pad, assets::TrainingPad(g.size, lanes), plain, false);
  pad.GetComponent<MeshRenderer>()->receiveShadows = true;
  GameObject& bays = pad.AddChild("Bays");
  AddMesh(bays, assets::TrainingBayPaint(AllBays(levels)), plain, false);
  GameObject& surround = pad.AddChild("Surround");
  AddMesh(surround, assets::TrainingSurround(g.size, 160.0F), plain, false);
  // One slab under the pad and the grass, its top at y = 0.
  auto& slab = pad.AddComponent<BoxCollider>();
  // The slab reaches 170 beyond the pad on each side. It is centred at minus half its thickness,
  // so changing the thickness means moving the centre too.
  slab.size = {g.size.x + 340.0F, 2.0F, g.size.y + 340.0F};
  slab.center = {0.0F, -1.0F, 0.0F};
}

void AddFence(GameObject& root, const CheckpointLevels& levels) {
  // The inner faces of the walls, 2.5 outside the pad's edge. Each box is 1 thick with its centre
  // another 0.5 out, which puts the face exactly on `half`.
  const glm::vec2 half = levels.ground.size * 0.5F + glm::vec2(2.5F);
  GameObject& fence = root.AddChild(names::kFence);
  AddMesh(fence, assets::TrainingFence(levels.ground.size),
          MakeMaterial("TrainingFence", glm::vec4(1.0F)), true);
  constexpr float kWall = 3.0F;
  // North and south run 1 past `half` at both ends to cover the corner squares, because the east
  // and west walls stop at `half`.
  AddSolidBox(fence, "North", {0.0F, kWall * 0.5F, half.y + 0.5F},
              {half.x * 2.0F + 2.0F, kWall, 1.0F});
  AddSolidBox(fence, "South", {0.0F, kWall * 0.5F, -half.y - 0.5F},
              {half.x * 2.0F + 2.0F, kWall, 1.0F});
  AddSolidBox(fence, "East", {half.x + 0.5F, kWall * 0.5F, 0.0F}, {1.0F, kWall, half.y * 2.0F});
  AddSolidBox(fence, "West", {-half.x - 0.5F, kWall * 0.5F, 0.0F}, {1.0F, kWall, half.y * 2.0F});
}

void AddLamps(GameObject& root, const CheckpointLevels& levels, bool night) {
  const glm::vec2 half = levels.ground.size * 0.5F + glm::vec2(1.0F);
  GameObject& lamps = root.AddChild(names::kLamps);
  const MeshPtr post = assets::LampPost(kLampHeight);
  const MeshPtr head = assets::LampHead(kLampHeight);
  MaterialPtr steel = MakeMaterial("LampPost", glm::vec4(1.0F));
  // Warm and glowing at night, a dull grey glass by day.
  MaterialPtr glass = night ? Unlit("LampGlow", {1.0F, 0.92F, 0.7F, 1.0F})
                            : MakeMaterial("LampGlass", {0.75F, 0.75F, 0.72F, 1.0F});
  int index = 0;
  auto place = [&](glm::vec2 at, float heading) {
    GameObject& o = lamps.AddChild("Lamp " + std::to_string(++index));
    o.local().position = {at.x, 0.0F, at.y};
    o.local().rotation = Heading(heading);
    AddMesh(o, post, steel, true);
    GameObject& glow = o.AddChild("Head");
    AddMesh(glow, head, glass, false);
    // Light components exist only after a night build, so a change of the time of day needs the
    // ground built again.
    if (night) {
      GameObject& beam = o.AddChild("Light");
      beam.local().position = {0.0F, kLampHeight - 0.3F, 1.6F};
      // Pointing down and a little out over the pad.
      beam.local().rotation = QuatFromEulerDegrees({40.0F, 0.0F, 0.0F});
      auto& spot = beam.AddComponent<SpotLight>();
      spot.color = {1.0F, 0.9F, 0.72F, 1.0F};
      spot.intensity = 3.0F;
      spot.range = 70.0F;
      spot.spotAngle = 120.0F;
      spot.innerSpotAngle = 70.0F;
    }
  };
  // Posts go in pairs that face each other over the pad. The 0.1 keeps float rounding from
  // dropping the last pair: with half.x = 100 the row is -90, -54, -18, 18, 54, 90. A span that is
  // not a multiple of 36 ends short on the positive side.
  for (float x = -half.x + 10.0F; x <= half.x - 10.0F + 0.1F; x += kLampSpacing) {
    place({x, -half.y}, 0.0F);
    place({x, half.y}, 180.0F);
  }
  for (float z = -half.y + 28.0F; z <= half.y - 28.0F + 0.1F; z += kLampSpacing) {
    place({-half.x, z}, 90.0F);
    place({half.x, z}, 270.0F);
  }
}

void AddBuildings(GameObject& root, const CheckpointLevels& levels) {
  const glm::vec2 half = levels.ground.size * 0.5F;
  GameObject& buildings = root.AddChild(names::kBuildings);
  MaterialPtr plain = MakeMaterial("TrainingBuildings", glm::vec4(1.0F));
  // The loading dock against the north fence, clear of every lane.
  constexpr glm::vec2 kDock{40.0F, 5.0F};
  constexpr float kDockHeight = 1.2F;
  GameObject& dock = buildings.AddChild("LoadingDock");
  dock.local().position = {40.0F, 0.0F, half.y - kDock.y};
  AddMesh(dock, assets::LoadingDock(kDock, kDockHeight), plain, true);
  AddSolidBox(dock, "DockBody", {0.0F, kDockHeight * 0.5F, kDock.y * 0.5F},
              {kDock.x, kDockHeight, kDock.y});
  // Two practice humps on the strip south of the ring road, clear of every course.
  constexpr float kSlope = 5.0F;
  constexpr float kTop = 4.0F;
  constexpr float kRampWidth = 3.4F;
  constexpr float kRampHeight = 0.7F;
  const MeshPtr hump = assets::PracticeRamp(kSlope, kTop, kRampWidth, kRampHeight);
  // The slopes are thin tilted boxes laid along the mesh: a rise of 0.7 over a run of 5 gives
  // about 8 degrees and a length of about 5.05.
  const float angle = std::atan2(kRampHeight, kSlope);
  const float diag = std::sqrt(kSlope * kSlope + kRampHeight * kRampHeight);
  for (const float x : {-30.0F, 30.0F}) {
    GameObject& ramp = buildings.AddChild(x < 0.0F ? "RampWest" : "RampEast");
    ramp.local().position = {x, 0.0F, -half.y + 4.0F};
    ramp.local().rotation = QuatFromEulerDegrees({0.0F, 90.0F, 0.0F});
    AddMesh(ramp, hump, plain, true);
    AddSolidBox(ramp, "Top", {0.0F, kRampHeight * 0.5F, 0.0F}, {kRampWidth, kRampHeight, kTop});
    for (const float side : {-1.0F, 1.0F}) {
      GameObject& face = ramp.AddChild(side < 0.0F ? "SlopeIn" : "SlopeOut");
      face.SetTag("Road");
      // Each face is centred midway between the edge of the top at 2 and the foot at 7, so at 4.5.
      // Lowering it by half its 0.2 thickness brings its upper side, not its middle, to the slope.
      // `side` also flips the tilt, so both faces fall away from the top.
      face.local().position = {0.0F, kRampHeight * 0.5F - 0.1F, side * (kTop + kSlope) * 0.5F};
      face.local().rotation = glm::angleAxis(side * angle, glm::vec3(1, 0, 0));
      face.AddComponent<BoxCollider>().size = {kRampWidth, 0.2F, diag};
    }
  }
  // A shed behind the dock and the school's control tower, outside the fence.
  MeshBuilder shed("TrainingShed");
  assets::AddWarehouse(shed, {40.0F, 0.0F, half.y + 14.0F}, 0.0F, {44.0F, 8.0F, 16.0F},
                       {0.82F, 0.8F, 0.74F, 1.0F}, {0.2F, 0.38F, 0.6F, 1.0F});
  assets::AddWarehouse(shed, {-half.x - 22.0F, 0.0F, -40.0F}, 90.0F, {30.0F, 7.0F, 14.0F},
                       {0.85F, 0.82F, 0.7F, 1.0F}, {0.62F, 0.2F, 0.16F, 1.0F});
  GameObject& sheds = buildings.AddChild("Sheds");
  AddMesh(sheds, shed.Build(), plain, true);
  GameObject& tower = buildings.AddChild("ControlTower");
  tower.local().position = {-half.x - 12.0F, 0.0F, half.y + 10.0F};
  AddMesh(tower, assets::ControlTower(14.0F), plain, true);
  // Trees round the yard, so the horizon is not a bare field.
  MeshBuilder trees("TrainingTrees");
  std::uint32_t seed = 11;
  for (int i = 0; i < 40; ++i) {
    // Forty trees stand 9 degrees apart; the sines shift each in or out by at most 8 percent and
    // scale it between 1.4 and 1.8. With the fixed starting seed, each build of the same ground
    // gets the same trees.
    const float a = 6.2831853F * static_cast<float>(i) / 40.0F;
    const float r = 1.0F + 0.08F * std::sin(static_cast<float>(i) * 2.3F);
    const glm::vec3 at{std::cos(a) * (half.x + 45.0F) * r, 0.0F,
                       std::sin(a) * (half.y + 45.0F) * r};
    assets::AddTree(trees, at, 1.4F + 0.4F * std::fabs(std::sin(static_cast<float>(i))), seed++);
  }
  GameObject& treeRow = buildings.AddChild("Trees");
  AddMesh(treeRow, trees.Build(), plain, true);
}

void AddSun(GameObject& root) {
  GameObject& sun = root.AddChild(names::kSun);
  sun.local().rotation = QuatFromEulerDegrees({52.0F, -30.0F, 0.0F});
  sun.AddComponent<Light>();
}

void BuildPickEffect(GameObject& root) {
  MaterialPtr glow = Unlit("CheckpointSparkle", {1.0F, 0.95F, 0.4F, 0.85F});
  glow->transparent = true;
  GameObject& ring = root.AddChild("Ring");
  MeshBuilder r("SparkleRing");
  constexpr int kSides = 20;
  // In the XY plane, both faces, like the marker board it is shown over.
  for (int i = 0; i < kSides; ++i) {
    const float a = 6.2831853F * static_cast<float>(i) / kSides;
    const float b = 6.2831853F * static_cast<float>(i + 1) / kSides;
    const glm::vec3 in0{std::cos(a) * 0.8F, std::sin(a) * 0.8F, 0.0F};
    const glm::vec3 in1{std::cos(b) * 0.8F, std::sin(b) * 0.8F, 0.0F};
    const glm::vec3 out0 = in0 * 1.3F;
    const glm::vec3 out1 = in1 * 1.3F;
    const glm::vec4 c{1.0F};
    r.Quad(in0, in1, out1, out0, c);
    r.Quad(out0, out1, in1, in0, c);
  }
  AddMesh(ring, r.Build(), glow, false);
  MeshBuilder s("Spark");
  s.Box(glm::vec3(0.0F), glm::vec3(0.25F), glm::vec4(1.0F));
  const MeshPtr spark = s.Build();
  for (int i = 0; i < 10; ++i) {
    AddMesh(root.AddChild("Spark " + std::to_string(i + 1)), spark, glow, false);
  }
  root.AddComponent<assets::CheckpointSparkle>();
}

// Adds up the notes, each starting `step` seconds after the one before and ringing on to the end
// of the clip. A note peaks at no more than 0.32 × 1.25 = 0.4, so two overlapping notes stay
// within 0.8, while a third could pass 1.0. A note that would start beyond `length` is left out.
AudioClip Chime(const std::vector<double>& notes, double step, double length) {
  AudioClip clip;
  const int rate = clip.sampleRate;
  clip.samples.assign(static_cast<std::size_t>(length * rate), 0.0F);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    const auto start = static_cast<std::size_t>(step * static_cast<double>(n) * rate);
    for (std::size_t k = start; k < clip.samples.size(); ++k) {
      const double t = static_cast<double>(k - start) / rate;
      // Fades in over the first 2.5 ms so that a note does not start with a click, then decays to
      // about 5 percent after 0.43 s.
      const double env = std::exp(-t * 7.0) * std::min(1.0, t * 400.0);
      clip.samples[k] += static_cast<float>(
          0.32 * env *
          (std::sin(6.2831853 * notes[n] * t) + 0.25 * std::sin(6.2831853 * notes[n] * 2.0 * t)));
    }
  }
  return clip;
}

void RegisterClips(Engine& engine) {
  if (AudioSystem* audio = engine.GetService<AudioSystem>()) {
    audio->RegisterClipMaker(names::kPickClip, [] { return Chime({880.0, 1318.5}, 0.08, 0.5); });
    audio->RegisterClipMaker(names::kHitchClip, [] { return Chime({220.0, 164.8}, 0.06, 0.45); });
  }
}

// Day is the fallback: without a settings store, or with no saved time, the answer is false.
bool Night(Engine& engine) {
  const SettingsStore* store = engine.GetService<SettingsStore>();
  return store != nullptr && store->GetString(settings_keys::kTimeOfDay, "Noon") == "MidNight";
}

}  // namespace

const CheckpointLevels* CheckpointLevelsOf(Engine& engine) {
  // A failed attempt is remembered as well, so later calls return null without reading or logging
  // again. The configuration therefore has to be in place before the first call.
  if (auto* loaded = engine.GetService<LoadedLevels>()) {
    return loaded->levels ? &*loaded->levels : nullptr;
  }
  auto loaded = std::make_shared<LoadedLevels>();
  if (const GameConfig* config = engine.GetService<GameConfig>()) {
    std::string error;
    loaded->levels = LoadCheckpointLevels(config->contentDir(), error);
    if (!loaded->levels) {
      LogError("scenes", "checkpoint levels: " + error);
    }
  } else {
    LogError("scenes", "no configured content folder: the checkpoint levels cannot be read");
  }
  LoadedLevels& kept = engine.SetService(std::move(loaded));
  // The pointer leads into the service object, so it is good only as long as the engine keeps that
  // service.
  return kept.levels ? &*kept.levels : nullptr;
}

void BuildTrainingEnv(GameObject& root, const CheckpointLevels& levels, bool night) {
  AddSun(root);
  AddGround(root, levels);
  AddFence(root, levels);
  AddLamps(root, levels, night);
  AddBuildings(root, levels);
}

void RegisterTrainingEnvResources(Engine& engine) {
  const CheckpointLevels* levels = CheckpointLevelsOf(engine);
  if (levels == nullptr) {
    return;
  }
  RegisterLevelSkies(engine);
  RegisterClips(engine);
  Engine* e = &engine;
  // The builder holds raw pointers to the engine and the levels, and both have to outlive it. The
  // time of day is read inside, so a changed setting shows the next time the ground is built.
  engine.RegisterResource(names::kResource, [e, levels](GameObject& root) {
    BuildTrainingEnv(root, *levels, Night(*e));
  });
  engine.RegisterResource(names::kPickEffect, [](GameObject& root) { BuildPickEffect(root); });
}

}  // namespace bv
