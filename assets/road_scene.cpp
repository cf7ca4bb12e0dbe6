/*
 * Generates a complete road level from a seed. The land comes first, the centre line is sampled
 * from it, and Carve then reshapes the land around that line; terrain chunks, road pieces, signs,
 * vehicles and the camera are all placed from these two results. Near and far meshes sit side by
 * side on one object and hand over at a shared distance. The optional HUD is built last and does
 * not depend on the rest.
 */
#include "assets/road_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "assets/terrain_chunk.h"
#include "assets/vehicle_meshes.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/road_mesh.h"
#include "platform/render/terrain_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace bv::assets {
namespace {

// The 128 cells per side split into exactly 8 chunks of 16. Keep kSamples - 1 a multiple of
// kChunkCells, or the integer division in BuildRoadScene leaves a strip of land without chunks.
constexpr int kSamples = 129;    // height samples per side
constexpr float kCell = 4.0F;    // metres between samples: 512 m of land
constexpr int kChunkCells = 16;  // cells per terrain chunk side
// Metres at which a terrain chunk changes from its fine to its coarse mesh; the next constant does
// the same for vehicles.
constexpr float kFineUntil = 140.0F;
constexpr float kVehicleDetailUntil = 60.0F;

// Both public functions get their land here, so one seed gives them the same hills and therefore
// the same road.
HeightMap Land(std::uint32_t seed) {
  return NoiseHeightMap(kSamples, kSamples, kCell, 40.0F, 220.0F, 4, seed);
}

// Lays 201 points from z = 40 to z = 472 on the 512 m map. The two sine waves move x by at most
// 120 m around the middle, so the line stays between 136 and 376, well inside the land.
std::vector<glm::vec3> CentreLine(const HeightMap& land) {
  std::vector<glm::vec3> pts;
  const float size = kCell * static_cast<float>(kSamples - 1);
  for (int i = 0; i <= 200; ++i) {
    const float t = static_cast<float>(i) / 200.0F;
    const float z = 40.0F + t * (size - 80.0F);
    const float x = size * 0.5F + 90.0F * std::sin(t * 6.0F) + 30.0F * std::sin(t * 17.0F);
    pts.emplace_back(x, 0.0F, z);
  }
  // The road climbs smoothly: heights from the land, averaged along the way.
  std::vector<float> h(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    h[i] = land.Sample(pts[i].x, pts[i].z);
  }
  for (int pass = 0; pass < 6; ++pass) {
    // Writes go to a copy, so a pass reads only heights of the pass before it. Neighbours 0, 4, 0
    // turn the middle into 2; the two end points keep their height.
    std::vector<float> s = h;
    for (std::size_t i = 1; i + 1 < h.size(); ++i) {
      s[i] = (h[i - 1] + 2.0F * h[i] + h[i + 1]) * 0.25F;
    }
    h = s;
  }
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // The line floats 0.15 m above the smoothed height. Carve and the vehicle placement subtract
    // from this raised value, so change the three offsets together.
    pts[i].y = h[i] + 0.15F;
  }
  return pts;
}

// Lowers or raises the land under the road so the road lies on it.
void Carve(HeightMap& land, const std::vector<glm::vec3>& road) {
  // Brute force: each of the 129 x 129 samples is compared with all 201 road points, about 3.3
  // million distances. Only the horizontal distance counts, and it is measured to the points, not
  // to the stretches between them.
  for (int z = 0; z < land.depth; ++z) {
    for (int x = 0; x < land.width; ++x) {
      const glm::vec2 p{static_cast<float>(x) * kCell, static_cast<float>(z) * kCell};
      float best = 1e9F;
      float height = 0.0F;
      for (const glm::vec3& r : road) {
        const float d = glm::length(p - glm::vec2(r.x, r.z));
        if (d < best) {
          best = d;
          // The land under the road ends up 0.25 m below the centre line, which leaves room for
          // the road mesh above it.
          height = r.y - 0.25F;
        }
      }
      // Within 7 m of the line the land takes the road's height, from 21 m on it is untouched, and
      // between them it blends: at 14 m the weight is 0.5, halfway between both heights.
      const float w = std::clamp((best - 7.0F) / 14.0F, 0.0F, 1.0F);
      float& cell = land.heights[static_cast<std::size_t>(z) * land.width + x];
      cell = height + (cell - height) * w;
    }
  }
}

// Both anchors are the same point, so the element keeps a fixed size and sizeDelta is that size.
// `pos` is the offset from the anchor to the pivot, which is why elements on the right or top edge
// use negative offsets.
GameObject& Ui(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pivot,
               glm::vec2 pos, glm::vec2 size) {
  GameObject& o = parent.AddChild(name);
  auto& rt = o.AddComponent<RectTransform>();
  rt.Place(anchor, anchor, pivot, pos);
  rt.sizeDelta = size;
  return o;
}

Image& Picture(GameObject& o, const char* sprite, glm::vec4 colour) {
  auto& img = o.AddComponent<Image>();
  img.sprite = sprite;
  img.color = colour;
  return img;
}

Text& Label(GameObject& o, std::string text, int size, TextAnchor align,
            glm::vec4 colour = glm::vec4(1.0F)) {
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.alignment = align;
  t.color = colour;
  return t;
}

// Builds the widgets with fixed figures; nothing here updates them or attaches handlers. Object
// names are the handles by which other code can find a widget, so renaming one can break such a
// lookup.
void BuildHud(Scene& scene) {
  GameObject& hud = scene.CreateRoot("HUD");
  hud.AddComponent<Canvas>();
  const glm::vec4 panel{0.0F, 0.0F, 0.0F, 0.45F};
  // Pedals on the right, steering arrows on the left.
  GameObject& gas = Ui(hud, "GasPedal", {1, 0}, {1, 0}, {-40, 40}, {130, 190});
  Picture(gas, "Rounded", {0.2F, 0.75F, 0.25F, 0.9F});
  gas.AddComponent<Button>();
  Label(Ui(gas, "Label", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {130, 40}), "GAS", 28,
        TextAnchor::MiddleCenter);
  // The gas pedal covers 40 to 170 units from the right edge, so starting at 190 leaves a gap of
  // 20.
  GameObject& brake = Ui(hud, "BrakePedal", {1, 0}, {1, 0}, {-190, 40}, {120, 140});
  Picture(brake, "Rounded", {0.8F, 0.2F, 0.15F, 0.9F});
  brake.AddComponent<Button>();
  Label(Ui(brake, "Label", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {120, 40}), "BRAKE", 24,
        TextAnchor::MiddleCenter);
  for (int side = 0; side < 2; ++side) {
    GameObject& arrow = Ui(hud, side == 0 ? "LeftArrow" : "RightArrow", {0, 0}, {0, 0},
                           {40.0F + 160.0F * static_cast<float>(side), 40}, {140, 140});
    Picture(arrow, "Circle", {1.0F, 1.0F, 1.0F, 0.75F});
    arrow.AddComponent<Button>();
    arrow.AddComponent<Outline>().effectColor = {0.0F, 0.0F, 0.0F, 0.8F};
  }
  GameObject& pause = Ui(hud, "PauseBtn", {1, 1}, {1, 1}, {-20, -20}, {90, 90});
  Picture(pause, "Rounded", {0.1F, 0.1F, 0.1F, 0.6F});
  pause.AddComponent<Button>();
  Label(Ui(pause, "Label", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {90, 90}), "II", 40,
        TextAnchor::MiddleCenter);
  // Speed and level information, top left.
  GameObject& info = Ui(hud, "InfoPanel", {0, 1}, {0, 1}, {20, -20}, {360, 120});
  Picture(info, "Rounded", panel);
  Label(Ui(info, "Speed", {0, 1}, {0, 1}, {16, -10}, {330, 50}), "<size=40>62</size> km/h", 26,
        TextAnchor::UpperLeft);
  Label(Ui(info, "Level", {0, 0}, {0, 0}, {16, 10}, {330, 40}),
        "LEVEL <color=yellow>03</color>  Harbour run", 22, TextAnchor::LowerLeft);
  GameObject& progress = Ui(hud, "Progress", {0.5F, 1}, {0.5F, 1}, {0, -24}, {420, 22});
  Picture(progress, "", panel);
  GameObject& fill = Ui(progress, "Fill", {0, 0}, {0, 0}, {0, 0}, {420, 22});
  fill.GetComponent<RectTransform>()->pivot = {0, 0};
  Image& bar = Picture(fill, "", {1.0F, 0.8F, 0.1F, 1.0F});
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.fillAmount = 0.37F;
  GameObject& stop = Ui(hud, "StopIndicator", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 150}, {110, 110});
  Picture(stop, "Ring", {1.0F, 1.0F, 1.0F, 0.35F});
  // A second ring of the same size lies over the faint one and is filled by angle: 0.6 covers 216
  // degrees, starting at the top.
  GameObject& stopFill = Ui(stop, "Fill", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {110, 110});
  Image& ring = Picture(stopFill, "Ring", {0.2F, 1.0F, 0.3F, 1.0F});
  ring.fillMethod = Image::FillMethod::Radial360;
  ring.fillOrigin = Image::RadialTop;
  ring.fillAmount = 0.6F;
  Label(Ui(hud, "Message", {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 40}, {700, 120}),
        "<color=lime>CHECKPOINT</color>\n<size=30>Drive to the harbour gate</size>", 44,
        TextAnchor::MiddleCenter)
      .color = glm::vec4(1.0F);
  // Label returns the text, not its object, so the message is fetched by name. The result is used
  // without a null check and relies on the name given just above.
  hud.FindChild("Message")->AddComponent<Outline>().effectColor = {0.0F, 0.0F, 0.0F, 0.9F};
  GameObject& slider = Ui(hud, "CameraDistanceSlider", {1, 0.5F}, {1, 0.5F}, {-30, 0}, {40, 260});
  auto& s = slider.AddComponent<Slider>();
  s.direction = Slider::Direction::BottomToTop;
  // The range is set before the value, so that 7.5 is applied to 3..15 and not to the range a new
  // slider starts with.
  s.SetRange(3.0F, 15.0F);
  s.SetValueWithoutNotify(7.5F);
  GameObject& camBtn = Ui(hud, "CameraBtn", {1, 1}, {1, 1}, {-130, -20}, {90, 90});
  Picture(camBtn, "Circle", {0.1F, 0.1F, 0.1F, 0.6F});
  camBtn.AddComponent<Button>();
}

}  // namespace

// Builds the whole height map anew on each call, so keep the result instead of asking every frame.
// It matches the built road because BuildRoadScene also takes the line before carving.
std::vector<glm::vec3> RoadSceneCentreLine(std::uint32_t seed) {
  return CentreLine(Land(seed));
}

void BuildRoadScene(Scene& scene, const RoadSceneOptions& options) {
  HeightMap land = Land(options.seed);
  // Must run before Carve: the line's heights come from the untouched land, and Carve needs the
  // finished line.
  const std::vector<glm::vec3> road = CentreLine(land);
  Carve(land, road);

  GameObject& sun = scene.CreateRoot("Sun");
  sun.local().rotation = QuatFromEulerDegrees({45.0F, -30.0F, 0.0F});
  sun.AddComponent<Light>();

  // One white material serves terrain, road, signs and vehicle bodies; their colours are in the
  // meshes.
  const MaterialPtr white = MakeMaterial("Vertex", glm::vec4(1.0F));
  GameObject& terrain = scene.CreateRoot("Terrain");
  const int chunks = (kSamples - 1) / kChunkCells;
  for (int cz = 0; cz < chunks; ++cz) {
    for (int cx = 0; cx < chunks; ++cx) {
      const HeightMap part = TerrainChunk(land, cx * kChunkCells, cz * kChunkCells, kChunkCells);
      // The chunk's place goes into the mesh, while the object's own transform stays unset. Chunk
      // column 1 starts at x = 16 * 4 = 64 m.
      const glm::vec3 origin{static_cast<float>(cx * kChunkCells) * kCell, 0.0F,
                             static_cast<float>(cz * kChunkCells) * kCell};
      GameObject& chunk = terrain.AddChild("Chunk" + std::to_string(cz * chunks + cx));
      // The fine mesh ends at the distance where the coarse one begins. Both must use the same
      // constant, or chunks would overlap or vanish in between.
      auto& fine = chunk.AddComponent<MeshRenderer>(BuildTerrainMesh(part, origin, 2), white);
      fine.drawDistance = kFineUntil;
      fine.castShadows = false;
      auto& coarse = chunk.AddComponent<MeshRenderer>(BuildTerrainMesh(part, origin, 8), white);
      coarse.drawFrom = kFineUntil;
      coarse.castShadows = false;
    }
  }

  // The road in pieces, so the parts behind the camera are culled.
  RoadStyle style;
  style.railLeft = true;
  style.railRight = true;
  GameObject& roads = scene.CreateRoot("Road");
  for (std::size_t start = 0; start + 1 < road.size(); start += 20) {
    // A piece takes 21 points but the start advances by 20, so neighbours share a point and no gap
    // opens: 0..20, then 20..40. The 201 points give ten pieces, the last being 180..200.
    const std::size_t end = std::min(start + 21, road.size());
    auto& r = roads.AddChild("Piece" + std::to_string(start / 20))
                  .AddComponent<MeshRenderer>(BuildRoadPiece(road, start, end - 1, style), white);
    r.castShadows = false;
  }
  const MeshPtr sign =
      BuildSignMesh(2.2F, {1.6F, 1.0F}, {0.05F, 0.35F, 0.1F, 1.0F}, glm::vec4(1.0F), 1);
  for (std::size_t i = 15; i < road.size(); i += 30) {
    // Reads the next point, so a sign may not stand on the last one. With 201 points the last sign
    // is at 195.
    const glm::vec3 dir = glm::normalize(road[i + 1] - road[i]);
    const glm::vec3 right{dir.z, 0.0F, -dir.x};
    GameObject& s = roads.AddChild("Sign" + std::to_string(i));
    s.local().position = road[i] + right * 6.5F;
    // The height is removed from the direction, so signs stand upright on a slope. Vehicles below
    // use the full direction and tilt with the road.
    s.local().rotation =
        glm::quatLookAtLH(glm::normalize(glm::vec3(dir.x, 0.0F, dir.z)), glm::vec3(0, 1, 0));
    s.AddComponent<MeshRenderer>(sign, white);
  }

  // Vehicles: one shared mesh per kind and one shared material per lamp kind, so lights
  // switch on for all at once.
  const MeshPtr cab = TruckCab();
  const MeshPtr heads = HeadLamps();
  const MeshPtr brakes = BrakeLamps();
  const std::array<MeshPtr, 3> trailers{Trailer(TrailerKind::Logs), Trailer(TrailerKind::Container),
                                        Trailer(TrailerKind::Tanker)};
  const std::array<MeshPtr, 4> cars{Car({0.8F, 0.1F, 0.1F, 1}), Car({0.1F, 0.3F, 0.8F, 1}),
                                    Car({0.9F, 0.9F, 0.9F, 1}), Car({0.15F, 0.15F, 0.15F, 1})};
  const MeshPtr truckLod = VehicleLod({2.5F, 3.6F, 6.5F}, {0.85F, 0.15F, 0.12F, 1.0F});
  const MeshPtr trailerLod = VehicleLod({2.5F, 3.2F, 12.0F}, {0.55F, 0.45F, 0.35F, 1.0F});
  const std::array<MeshPtr, 4> carLods{
      VehicleLod({1.8F, 1.45F, 4.2F}, {0.8F, 0.1F, 0.1F, 1}, 0.33F),
      VehicleLod({1.8F, 1.45F, 4.2F}, {0.1F, 0.3F, 0.8F, 1}, 0.33F),
      VehicleLod({1.8F, 1.45F, 4.2F}, {0.9F, 0.9F, 0.9F, 1}, 0.33F),
      VehicleLod({1.8F, 1.45F, 4.2F}, {0.15F, 0.15F, 0.15F, 1}, 0.33F)};
  const MaterialPtr headMat = MakeMaterial("HeadLights", {1.0F, 1.0F, 0.9F, 1.0F});
  const MaterialPtr brakeMat = MakeMaterial("BrakeLights", {0.6F, 0.05F, 0.05F, 1.0F});
  // Unlit lamps keep their colour whatever the sun does.
  headMat->unlit = true;
  brakeMat->unlit = true;
  for (int v = 0; v < options.vehicles; ++v) {
    // Vehicles stand three points apart, starting at point 3. The cap at the last but one point
    // keeps at + 1 valid; from v = 66 on the index stays at 199, so further vehicles gather there.
    const std::size_t at = std::min(road.size() - 2, static_cast<std::size_t>(3 + v * 3));
    const glm::vec3 dir = glm::normalize(road[at + 1] - road[at]);
    const glm::vec3 right{dir.z, 0.0F, -dir.x};
    const bool truck = v % 5 == 0;
    // Even numbers stand 2 m right of the centre line, odd ones 2 m left; all face the same way
    // along the road.
    const float lane = (v % 2 == 0) ? 2.0F : -2.0F;
    GameObject& o = scene.CreateRoot((v < 10 ? "Vehicle0" : "Vehicle") + std::to_string(v));
    // Taking off 0.15 m undoes the lift added in CentreLine.
    o.local().position = road[at] + right * lane - glm::vec3(0.0F, 0.15F, 0.0F);
    o.local().rotation = glm::quatLookAtLH(dir, glm::vec3(0, 1, 0));
    if (truck) {
      o.AddComponent<MeshRenderer>(cab, white).drawDistance = kVehicleDetailUntil;
      o.AddComponent<MeshRenderer>(truckLod, white).drawFrom = kVehicleDetailUntil;
      o.AddChild("HeadLamps").AddComponent<MeshRenderer>(heads, headMat).castShadows = false;
      GameObject& trailer = o.AddChild("Trailer");
      // The offset is in the truck's own space, so the trailer sits straight behind it and moves
      // with it.
      trailer.local().position = {0.0F, 0.0F, -8.0F};
      // Trucks are numbers 0, 5, 10 and so on, so v / 5 counts them and the three trailers take
      // turns: 0 gives logs, 5 a container, 10 a tanker, 15 logs again.
      trailer
          .AddComponent<MeshRenderer>(trailers[static_cast<std::size_t>(v / 5) % trailers.size()],
                                      white)
          .drawDistance = kVehicleDetailUntil;
      trailer.AddComponent<MeshRenderer>(trailerLod, white).drawFrom = kVehicleDetailUntil;
      GameObject& tail = trailer.AddChild("BrakeLamps");
      tail.local().position = {0.0F, 0.0F, -2.6F};
      tail.AddComponent<MeshRenderer>(brakes, brakeMat).castShadows = false;
    } else {
      const std::size_t kind = static_cast<std::size_t>(v) % cars.size();
      o.AddComponent<MeshRenderer>(cars[kind], white).drawDistance = kVehicleDetailUntil;
      o.AddComponent<MeshRenderer>(carLods[kind], white).drawFrom = kVehicleDetailUntil;
    }
  }

  GameObject& camera = scene.CreateRoot("Camera");
  const glm::vec3 dir0 = glm::normalize(road[4] - road[3]);
  // Vehicle 0, a truck, stands at point 3, so 28 m back and 8 m up puts the camera behind it,
  // looking at a spot above point 6.
  camera.local().position = road[3] - dir0 * 28.0F + glm::vec3(0.0F, 8.0F, 0.0F);
  camera.local().rotation =
      glm::quatLookAtLH(glm::normalize(road[6] + glm::vec3(0, 1.5F, 0) - camera.local().position),
                        glm::vec3(0, 1, 0));
  // The 512 m square is about 724 m corner to corner, so 800 keeps the far hills in view.
  camera.AddComponent<Camera>().farClip = 800.0F;

  if (options.ui) {
    BuildHud(scene);
  }
}

}  // namespace bv::assets
