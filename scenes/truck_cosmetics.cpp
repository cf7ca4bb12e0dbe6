#include "scenes/truck_cosmetics.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "assets/cosmetic_meshes.h"
#include "assets/cosmetic_textures.h"
#include "core/cosmetics_catalogue.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture_library.h"
#include "scenes/truck_parts.h"
#include "vehicle/eagle_controller_handler.h"
#include "vehicle/flag_cloth.h"
#include "vehicle/flag_material.h"

namespace bv {

namespace {

constexpr float kTwoPi = 6.2831853F;
// The cloth: 3:2 like the pictures, big enough to read from the follow camera.
constexpr float kClothWidth = 1.35F;
constexpr float kClothHeight = 0.9F;
// A coarse grid: at the follow camera's distance a flag spans some 60 pixels, and every
// particle costs its springs on each step (bench/cosmetics).
constexpr int kClothColumns = 9;
constexpr int kClothRows = 6;
// Keys per clip: enough for a smooth flap, few enough to sample cheaply.
constexpr int kKeys = 16;
// The eagle's parts are modelled at a real eagle's size; the companion flies larger than life
// so it reads from the follow camera, some 15 m behind.
constexpr float kEagleScale = 1.8F;

MaterialPtr VertexColours() {
  static const MaterialPtr material = MakeMaterial("Vertex", glm::vec4(1.0F));
  return material;
}

using truck_parts::Part;

MeshRenderer& Draw(GameObject& o, const MeshPtr& mesh, bool shadows) {
  auto& r = o.AddComponent<MeshRenderer>(mesh, VertexColours());
  r.castShadows = shadows;
  return r;
}

glm::quat Euler(float pitch, float yaw, float roll) {
  return glm::quat(glm::vec3(pitch, yaw, roll));
}

// A track sampled from a pose function over one clip length.
template <typename PoseFn>
AnimationTrack Track(std::string target, float length, PoseFn pose) {
  AnimationTrack track;
  track.target = std::move(target);
  for (int i = 0; i <= kKeys; ++i) {
    const float t = length * static_cast<float>(i) / static_cast<float>(kKeys);
    AnimationKey key = pose(t / length);  // phase 0..1
    key.time = t;
    track.keys.push_back(key);
  }
  return track;
}

struct WingPose {
  float shoulder;  // radians up
  float wrist;     // radians up, relative to the inner wing
};

// One clip: the body's sway and the wings' flap, each a function of the phase (0..1).
template <typename BodyFn, typename WingFn>
AnimationClip Clip(std::string name, float length, BodyFn body, WingFn wing, float tailPitch) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.length = length;
  clip.tracks.push_back(Track("Body", length, body));
  for (const float side : {1.0F, -1.0F}) {
    const std::string wingName = side > 0.0F ? "WingRight" : "WingLeft";
    const std::string tipName = side > 0.0F ? "TipRight" : "TipLeft";
    clip.tracks.push_back(Track("Body/" + wingName, length, [=](float phase) {
      const WingPose w = wing(phase);
      return AnimationKey{0.0F,
                          {side * assets::kEagleShoulder, 0.02F, 0.0F},
                          glm::angleAxis(side * w.shoulder, glm::vec3(0, 0, 1))};
    }));
    std::string tipPath = "Body/" + wingName;
    tipPath += "/";
    tipPath += tipName;
    clip.tracks.push_back(Track(tipPath, length, [=](float phase) {
      const WingPose w = wing(phase);
      return AnimationKey{0.0F,
                          {side * assets::kEagleWingLength, 0.0F, 0.0F},
                          glm::angleAxis(side * w.wrist, glm::vec3(0, 0, 1))};
    }));
  }
  clip.tracks.push_back(Track("Body/Tail", length, [=](float phase) {
    return AnimationKey{0.0F,
                        {0.0F, 0.0F, assets::kEagleTailRoot},
                        Euler(tailPitch + 0.05F * std::sin(phase * kTwoPi), 0.0F, 0.0F)};
  }));
  return clip;
}

// The four flights. Each loops seamlessly over its length; the cycle that selects them is
// the EagleControllerHandler's.
std::vector<AnimatorState> EagleStates() {
  std::vector<AnimatorState> states;
  // "Idle1": a glide on level wings, rising and sinking on the air.
  states.push_back(
      {"Glide", "Idle1",
       Clip(
           "Glide", 3.0F,
           [](float ph) {
             const float s = std::sin(ph * kTwoPi);
             return AnimationKey{0.0F, {0.0F, 0.08F * s, 0.0F}, Euler(-0.05F * s, 0.0F, 0.04F * s)};
           },
           [](float ph) {
             const float s = std::sin(ph * kTwoPi);
             return WingPose{0.12F + 0.04F * s, 0.06F};
           },
           0.0F)});
  // "Idle": slow, deep wing beats.
  states.push_back(
      {"Flap", "Idle",
       Clip(
           "Flap", 1.0F,
           [](float ph) {
             const float s = std::sin(ph * kTwoPi);
             return AnimationKey{0.0F, {0.0F, -0.05F * s, 0.0F}, Euler(0.04F * s, 0.0F, 0.0F)};
           },
           [](float ph) {
             const float s = std::sin(ph * kTwoPi);
             // The wrist trails the shoulder, so the beat ripples outward.
             const float late = std::sin(ph * kTwoPi - 0.9F);
             return WingPose{0.15F + 0.6F * s, 0.1F + 0.35F * late};
           },
           0.0F)});
  // "Idle2": weaving from side to side alongside the truck, banked into each turn, wings
  // held in a shallow V.
  states.push_back(
      {"Soar", "Idle2",
       Clip(
           "Soar", 8.0F,
           [](float ph) {
             const float a = ph * kTwoPi;
             const glm::vec3 at{0.8F * std::sin(a), 0.1F * std::sin(2.0F * a),
                                0.25F * std::sin(2.0F * a)};
             // Heading along the weave; the bank follows the turn.
             return AnimationKey{0.0F, at, Euler(0.0F, 0.45F * std::cos(a), 0.4F * std::sin(a))};
           },
           [](float /*ph*/) {
             return WingPose{0.2F, 0.1F};
           },
           0.05F)});
  // "Run": fast beats, body leaning into a dash ahead of the truck.
  states.push_back({"Dash", "Run",
                    Clip(
                        "Dash", 0.5F,
                        [](float ph) {
                          const float s = std::sin(ph * kTwoPi);
                          return AnimationKey{0.0F,
                                              {0.0F, -0.04F * s, 0.35F},
                                              Euler(0.18F + 0.05F * s, 0.0F, 0.0F)};
                        },
                        [](float ph) {
                          const float s = std::sin(ph * kTwoPi);
                          const float late = std::sin(ph * kTwoPi - 1.0F);
                          return WingPose{0.1F + 0.75F * s, 0.05F + 0.45F * late};
                        },
                        -0.1F)});
  return states;
}

// The catalogue's atlas cells and the drawn designs must agree.
static_assert(kSteeringWheelSkinCount == assets::kSteeringWheelDesignCount);

assets::FlagAtlasLayout AtlasLayout() {
  assets::FlagAtlasLayout layout;
  layout.columns = flag_atlas::kColumns;
  layout.rows = flag_atlas::kRows;
  layout.cell = {flag_atlas::kCellWidth, flag_atlas::kCellHeight};
  layout.flag = {flag_atlas::kFlagWidth, flag_atlas::kFlagHeight};
  layout.count = static_cast<int>(CountryFlags().size());
  return layout;
}

}  // namespace

void RegisterCosmeticTextures(Engine& engine) {
  TextureLibrary* library = engine.GetService<TextureLibrary>();
  if (library == nullptr) {
    library = &engine.SetService(std::make_shared<TextureLibrary>());
  }
  library->RegisterLazy(std::string(flag_atlas::kTexture),
                        [] { return assets::DrawFlagAtlas(AtlasLayout()); });
  const auto flags = CountryFlags();
  for (std::size_t i = 0; i < flags.size(); ++i) {
    library->RegisterLazy(std::string(flags[i].sprite),
                          [i] { return assets::DrawFlagPicture(static_cast<int>(i), 192, 128); });
  }
  const auto& skins = SteeringWheelSkins();
  for (std::size_t i = 0; i < skins.size(); ++i) {
    library->RegisterLazy(std::string(skins[i].sprite),
                          [i] { return assets::DrawSteeringWheelSkin(static_cast<int>(i), 256); });
  }
}

void BuildTruckFlag(GameObject& anchor, float poleHeight) {
  Draw(Part(anchor, "Pole", {}), assets::FlagPoleMesh(poleHeight), true);
  GameObject& cloth = Part(anchor, "Cloth", {0.0F, poleHeight - kClothHeight - 0.05F, 0.0F});
  auto& renderer = cloth.AddComponent<MeshRenderer>();
  renderer.material = SharedFlagMaterial(anchor.engine());
  renderer.castShadows = false;
  cloth.AddComponent<FlagCloth>(kClothColumns, kClothRows, kClothWidth, kClothHeight);
}

void BuildEagle(GameObject& anchor) {
  GameObject& body = Part(anchor, "Body", {});
  body.local().scale = glm::vec3(kEagleScale);
  Draw(body, assets::EagleBodyMesh(), false);
  for (const float side : {1.0F, -1.0F}) {
    GameObject& wing = Part(body, side > 0.0F ? "WingRight" : "WingLeft",
                            {side * assets::kEagleShoulder, 0.02F, 0.0F});
    Draw(wing, assets::EagleWingMesh(side), false);
    GameObject& tip = Part(wing, side > 0.0F ? "TipRight" : "TipLeft",
                           {side * assets::kEagleWingLength, 0.0F, 0.0F});
    Draw(tip, assets::EagleWingTipMesh(side), false);
  }
  Draw(Part(body, "Tail", {0.0F, 0.0F, assets::kEagleTailRoot}), assets::EagleTailMesh(), false);

  auto& animator = anchor.AddComponent<Animator>();
  for (const char* parameter : {"Idle1", "Idle", "Idle2", "Run"}) {
    animator.AddBool(parameter);
  }
  animator.states = EagleStates();
  animator.crossFadeSeconds = 0.4F;
  // The cycle runs on real time; the flight itself keeps going in a paused game too.
  animator.unscaledTime = true;
  anchor.AddComponent<EagleControllerHandler>();
}

void BuildDriverFigure(GameObject& anchor) {
  Draw(Part(anchor, "Figure", {}), assets::DriverFigureMesh(), false);
}

}  // namespace bv
