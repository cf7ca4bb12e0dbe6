#include "scenes/route_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "assets/route_world_meshes.h"
#include "assets/terrain_chunk.h"
#include "assets/vehicle_meshes.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/road_mesh.h"
#include "platform/render/terrain_mesh.h"
#include "platform/traffic/car_path.h"
#include "platform/traffic/traffic_components.h"
#include "route/follow_player.h"
#include "route/levels_directions.h"
#include "route/traffic_toggle.h"
#include "scenes/level_skies.h"
#include "scenes/route_world_props.h"
#include "scenes/route_world_terrain.h"

namespace bv {
namespace {

namespace names = route_world;

// The land neither throws nor catches sun shadows: it fills most of the screen, and a
// shadow-map lookup in each of its pixels cost about a third of the frame on a two-core
// software renderer. The roads, vehicles and props that lie on it catch them.
// Terrain chunks: every 2nd sample near the camera, every 4th beyond kFineUntil and every 8th
// beyond kMidUntil (the collider keeps every sample; the road bed is flat wide enough that
// the coarser meshes stay under it).
constexpr float kFineUntil = 110.0F;
constexpr float kMidUntil = 320.0F;
// The coarse levels are cut from land with this much more flat bed beside the roads.
constexpr float kCoarseWiden = 12.0F;
// Road pieces beyond this distance are drawn as a plain ribbon without kerbs and lines.
constexpr float kRoadDetailUntil = 100.0F;
// Traffic vehicles beyond this distance are drawn as boxes.
constexpr float kTrafficDetailUntil = 45.0F;
// Road pieces of this many centre points, so the parts behind the camera are culled.
constexpr std::size_t kPiecePoints = 16;
// The toggle volume round the truck: traffic inside it drives, outside it is removed.
constexpr glm::vec3 kToggleSize{300.0F, 120.0F, 300.0F};

glm::quat Heading(float degrees) {
  return QuatFromEulerDegrees({0.0F, degrees, 0.0F});
}

struct Looks {
  MaterialPtr plain = MakeMaterial("RouteWorld", glm::vec4(1.0F));
  MaterialPtr arrow = [] {
    auto m = MakeMaterial("GuidanceArrow", glm::vec4(1.0F));
    m->unlit = true;
    return m;
  }();
  MaterialPtr bay = [] {
    auto m = MakeMaterial("StopBay", glm::vec4(1.0F));
    m->unlit = true;
    return m;
  }();
  MaterialPtr water = MakeMaterial("Water", glm::vec4(1.0F));
  MaterialPtr distant = MakeMaterial("DistantMountains", glm::vec4(1.0F));
};

void AddSun(Scene& scene) {
  GameObject& sun = scene.CreateRoot(names::kDirectionalLight);
  sun.local().rotation = QuatFromEulerDegrees({50.0F, -35.0F, 0.0F});
  sun.AddComponent<Light>();
}

// Colours the land beyond height and slope: sand and sea bed at the coast, bare earth
// where the roads cut into it or were built up, and patches of lighter and darker grass.
// The chunk is this world's alone and only drawn, so its CPU copy goes once on the GPU.
MeshPtr Tinted(std::shared_ptr<Mesh> mesh, const RouteWorldLayout& layout) {
  mesh->gpuOnly = true;
  const glm::vec3 sand{0.78F, 0.72F, 0.54F};
  const glm::vec3 seabed{0.45F, 0.48F, 0.42F};
  const glm::vec3 earth{0.52F, 0.44F, 0.33F};
  const float sea = layout.terrain.seaLevel;
  for (Vertex& v : mesh->vertices) {
    const glm::vec3 p = v.position;
    glm::vec3 c(v.color);
    const float patch = 0.5F + 0.5F * std::sin(p.x * 0.021F + std::cos(p.z * 0.017F) * 2.0F) *
                                   std::cos(p.z * 0.019F - p.x * 0.007F);
    c *= 0.88F + 0.22F * patch;
    const float cut = std::abs(p.y - layout.NaturalHeight(p.x, p.z));
    c = glm::mix(c, earth, std::clamp((cut - 0.8F) / 4.0F, 0.0F, 0.75F));
    c = glm::mix(c, sand, std::clamp((sea + 2.8F - p.y) / 1.5F, 0.0F, 1.0F));
    c = glm::mix(c, seabed, std::clamp((sea - 0.5F - p.y) / 2.0F, 0.0F, 1.0F));
    v.color = glm::vec4(c, v.color.a);
  }
  mesh->ComputeBounds();
  return mesh;
}

void AddTerrain(Scene& scene, const RouteWorldLayout& layout, const HeightMap& land,
                const HeightMap& coarseLand, const Looks& looks) {
  GameObject& terrain = scene.CreateRoot(names::kTerrain);
  terrain.SetTag("Terrain");
  auto& field = terrain.AddComponent<TerrainCollider>();
  field.columns = land.width;
  field.rows = land.depth;
  field.cellSize = land.cellSize;
  field.heights = land.heights;
  field.friction = 0.9F;

  TerrainColours colours;
  colours.low = {0.36F, 0.52F, 0.25F, 1.0F};
  colours.high = {0.47F, 0.5F, 0.33F, 1.0F};
  colours.steep = {0.5F, 0.45F, 0.38F, 1.0F};
  colours.lowHeight = 4.0F;
  colours.highHeight = 60.0F;
  const int cells = layout.terrain.chunkCells;
  const int chunks = (land.width - 1) / cells;
  const float half = layout.terrain.size * 0.5F;
  for (int cz = 0; cz < chunks; ++cz) {
    for (int cx = 0; cx < chunks; ++cx) {
      const HeightMap part = assets::TerrainChunk(land, cx * cells, cz * cells, cells);
      const HeightMap coarse = assets::TerrainChunk(coarseLand, cx * cells, cz * cells, cells);
      const glm::vec3 origin{static_cast<float>(cx * cells) * land.cellSize - half, 0.0F,
                             static_cast<float>(cz * cells) * land.cellSize - half};
      GameObject& chunk = terrain.AddChild("Chunk" + std::to_string(cz * chunks + cx));
      chunk.SetTag("Terrain");
      // One renderer per level of detail, drawn from `from` to `until` metres (an `until` of
      // 0 draws as far as the quality preset does).
      auto addLevel = [&](const HeightMap& heights, int step, float from, float until) {
        auto& level = chunk.AddComponent<MeshRenderer>(
            Tinted(BuildTerrainMesh(heights, origin, step, colours), layout), looks.plain);
        level.drawFrom = from;
        level.drawDistance = until;
        level.castShadows = false;
        level.receiveShadows = false;
      };
      addLevel(part, 2, 0.0F, kFineUntil);
      addLevel(coarse, 4, kFineUntil, kMidUntil);
      addLevel(coarse, 8, kMidUntil, 0.0F);
    }
  }
}

// The part of a road's centre line outside its end pads and yards, so asphalt never lies
// twice on the same spot.
std::vector<glm::vec3> Trimmed(const RouteWorldLayout& layout, const RouteRoad& road) {
  auto inside = [&](const glm::vec3& p, const RouteNode* node) {
    const glm::vec2 half = node->kind == RouteNode::Kind::Destination
                               ? node->yardSize * 0.5F
                               : glm::vec2(layout.junctionPadSize * 0.5F);
    return std::abs(p.x - node->position.x) < half.x - 1.0F &&
           std::abs(p.z - node->position.z) < half.y - 1.0F;
  };
  const RouteNode* from = layout.FindNode(road.from);
  const RouteNode* to = layout.FindNode(road.to);
  std::vector<glm::vec3> out;
  for (const glm::vec3& p : road.points) {
    const bool inFrom = from->kind != RouteNode::Kind::End && inside(p, from);
    const bool inTo = to->kind != RouteNode::Kind::End && inside(p, to);
    if (!inFrom && !inTo) {
      out.push_back(p);
    }
  }
  return out;
}

// The driving surface and rails of centre points `first` to `last` of the road `pts`, for
// the wheels and the body. Its ends lie across the road as the neighbouring pieces' do, so a
// wheel finds no crack at a seam in a bend.
void AddRoadCollider(GameObject& piece, const std::vector<glm::vec3>& pts, std::size_t first,
                     std::size_t last, float width, bool railLeft, bool railRight) {
  auto& mesh = piece.AddComponent<MeshCollider>();
  const float half = width * 0.5F + 0.6F;
  for (std::size_t i = first; i <= last; ++i) {
    const glm::vec3 a = pts[i > 0 ? i - 1 : 0];
    const glm::vec3 c = pts[std::min(i + 1, pts.size() - 1)];
    glm::vec3 fwd = c - a;
    fwd.y = 0.0F;
    fwd = glm::normalize(fwd);
    const glm::vec3 right{fwd.z, 0.0F, -fwd.x};
    mesh.vertices.push_back(pts[i] - right * half);
    mesh.vertices.push_back(pts[i] + right * half);
    mesh.vertices.push_back(pts[i] - right * half + glm::vec3(0.0F, railLeft ? 1.0F : 0.0F, 0.0F));
    mesh.vertices.push_back(pts[i] + right * half + glm::vec3(0.0F, railRight ? 1.0F : 0.0F, 0.0F));
  }
  const auto count = static_cast<std::uint32_t>(last - first + 1);
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    const std::uint32_t k = i * 4;
    const std::uint32_t n = k + 4;
    mesh.indices.insert(mesh.indices.end(), {k, n, k + 1, k + 1, n, n + 1});
    if (railLeft) {
      mesh.indices.insert(mesh.indices.end(), {k, k + 2, n, n, k + 2, n + 2});
    }
    if (railRight) {
      mesh.indices.insert(mesh.indices.end(), {k + 1, n + 1, k + 3, k + 3, n + 1, n + 3});
    }
  }
}

// Whether the land falls away beside a stretch of road on one side (-1 left, 1 right of
// travel): such stretches get a guard rail whatever the layout says.
bool DropBeside(const RouteWorldLayout& layout, const HeightMap& land,
                const std::vector<glm::vec3>& pts, float side) {
  const float half = layout.terrain.size * 0.5F;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    glm::vec3 fwd = pts[i + 1] - pts[i];
    fwd.y = 0.0F;
    fwd = glm::normalize(fwd);
    const glm::vec3 right{fwd.z, 0.0F, -fwd.x};
    const glm::vec3 out = pts[i] + right * (side * (layout.roadWidth * 0.5F + 9.0F));
    if (land.Sample(out.x + half, out.z + half) < pts[i].y - 3.5F) {
      return true;
    }
  }
  return false;
}

bool NearJunction(const RouteWorldLayout& layout, const std::vector<glm::vec3>& pts) {
  const float reach = layout.junctionPadSize * 0.5F + layout.junctionTurnRadius;
  for (const RouteNode& n : layout.nodes) {
    if (n.kind != RouteNode::Kind::Junction) {
      continue;
    }
    for (const glm::vec3& p : pts) {
      if (std::abs(p.x - n.position.x) < reach && std::abs(p.z - n.position.z) < reach) {
        return true;
      }
    }
  }
  return false;
}

void AddRoads(Scene& scene, const RouteWorldLayout& layout, const HeightMap& land,
              const Looks& looks) {
  GameObject& roads = scene.CreateRoot(names::kRoads);
  for (const RouteRoad& road : layout.roads) {
    const std::vector<glm::vec3> pts = Trimmed(layout, road);
    RoadStyle style;
    style.width = layout.roadWidth;
    style.railLeft = road.railLeft;
    style.railRight = road.railRight;
    style.kerbHeight = 0.08F;
    style.lineWidth = 0.18F;
    style.kerbA = {0.8F, 0.8F, 0.78F, 1.0F};
    style.kerbB = {0.35F, 0.35F, 0.36F, 1.0F};
    style.kerbSegment = 4.0F;
    RoadStyle simple = style;
    simple.lineWidth = 0.0F;
    simple.kerbWidth = 0.0F;
    simple.railLeft = false;
    simple.railRight = false;
    for (std::size_t start = 0; start + 1 < pts.size(); start += kPiecePoints) {
      const std::size_t end = std::min(start + kPiecePoints + 1, pts.size());
      std::vector<glm::vec3> piece(pts.begin() + static_cast<std::ptrdiff_t>(start),
                                   pts.begin() + static_cast<std::ptrdiff_t>(end));
      // No rail where a turning trailer sweeps over the road's edge at a junction.
      const bool turning = NearJunction(layout, piece);
      style.railLeft = !turning && (road.railLeft || DropBeside(layout, land, piece, -1.0F));
      style.railRight = !turning && (road.railRight || DropBeside(layout, land, piece, 1.0F));
      GameObject& o = roads.AddChild(road.name + " " + std::to_string(start / kPiecePoints));
      o.SetTag("Road");
      // Both levels are this piece's alone and only drawn (the collider has its own copy).
      std::shared_ptr<Mesh> detailMesh = BuildRoadPiece(pts, start, end - 1, style);
      std::shared_ptr<Mesh> plainMesh = BuildRoadPiece(pts, start, end - 1, simple);
      detailMesh->gpuOnly = true;
      plainMesh->gpuOnly = true;
      auto& detail = o.AddComponent<MeshRenderer>(detailMesh, looks.plain);
      detail.castShadows = false;
      detail.drawDistance = kRoadDetailUntil;
      auto& plain = o.AddComponent<MeshRenderer>(plainMesh, looks.plain);
      plain.castShadows = false;
      plain.drawFrom = kRoadDetailUntil;
      AddRoadCollider(o, pts, start, end - 1, layout.roadWidth, style.railLeft, style.railRight);
    }
  }
  const MeshPtr pad = assets::JunctionPad(layout.junctionPadSize);
  for (const RouteNode& node : layout.nodes) {
    if (node.kind == RouteNode::Kind::End) {
      continue;
    }
    GameObject& o = roads.AddChild(node.name + " Pad");
    o.SetTag("Road");
    // A hair below the road ends that overlap it.
    o.local().position = node.position - glm::vec3(0.0F, 0.02F, 0.0F);
    const bool yard = node.kind == RouteNode::Kind::Destination;
    const glm::vec2 size = yard ? node.yardSize : glm::vec2(layout.junctionPadSize);
    const MeshPtr mesh =
        yard ? assets::Yard(node.yardSize, {node.stopZoneSize.x, node.stopZoneSize.z}) : pad;
    o.AddComponent<MeshRenderer>(mesh, looks.plain).castShadows = false;
    auto& box = o.AddComponent<BoxCollider>();
    box.size = {size.x, 1.0F, size.y};
    box.center = {0.0F, -0.5F, 0.0F};
  }
}

void AddStartingPoints(Scene& scene, const RouteWorldLayout& layout) {
  GameObject& root = scene.CreateRoot(names::kStartingPoint);
  for (const RouteStartPoint& s : layout.startPoints) {
    GameObject& o = root.AddChild(s.name);
    o.local().position = s.position;
    o.local().rotation = Heading(s.heading);
    if (s.startsInactive) {
      o.SetActive(false);
    }
  }
}

void AddFinalPoints(Scene& scene, const RouteWorldLayout& layout, const Looks& looks) {
  GameObject& root = scene.CreateRoot(names::kFinalPoints);
  for (const RouteNode& node : layout.nodes) {
    if (node.kind != RouteNode::Kind::Destination) {
      continue;
    }
    GameObject& o = root.AddChild(node.name);
    o.local().position = node.position;
    o.SetActive(false);
    GameObject& zone = o.AddChild("StopZone");
    zone.SetTag("FinalStop");
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = node.stopZoneSize;
    box.center = {0.0F, node.stopZoneSize.y * 0.5F, 0.0F};
    o.AddChild("Bay")
        .AddComponent<MeshRenderer>(assets::BayMarker({node.stopZoneSize.x, node.stopZoneSize.z}),
                                    looks.bay)
        .castShadows = false;
  }
}

void AddDeadlyZones(Scene& scene, const RouteWorldLayout& layout, const HeightMap& land) {
  GameObject& root = scene.CreateRoot(names::kDeadlyZones);
  std::vector<RouteDeadlyZone> zones = layout.AllDeadlyZones();
  const std::vector<RouteDeadlyZone> drops = CliffZones(layout, land);
  zones.insert(zones.end(), drops.begin(), drops.end());
  for (const RouteDeadlyZone& z : zones) {
    GameObject& o = root.AddChild(z.name);
    o.SetTag("GameOver");
    o.local().position = z.centre;
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = z.size;
  }
}

// The arrow of each direction sits over the road that leaves the junction that way.
void AddDiversions(Scene& scene, const RouteWorldLayout& layout, const Looks& looks) {
  GameObject& root = scene.CreateRoot(names::kDiversions);
  const MeshPtr arrow = assets::GuidanceArrow(6.0F);
  struct Axis {
    const char* name;
    glm::vec3 dir;
    float heading;
  };
  const std::array<Axis, 4> axes{{{"Xp", {1, 0, 0}, 90.0F},
                                  {"Xn", {-1, 0, 0}, -90.0F},
                                  {"Zp", {0, 0, 1}, 0.0F},
                                  {"Zn", {0, 0, -1}, 180.0F}}};
  for (const RouteNode& node : layout.nodes) {
    if (node.kind != RouteNode::Kind::Junction) {
      continue;
    }
    GameObject& d = root.AddChild(node.name);
    d.local().position = node.position;
    d.SetActive(false);
    for (const Axis& a : axes) {
      GameObject& o = d.AddChild(a.name);
      o.local().position = a.dir * (layout.roadWidth * 0.5F + 7.0F) + glm::vec3(0.0F, 5.5F, 0.0F);
      o.local().rotation = Heading(a.heading);
      o.AddComponent<MeshRenderer>(arrow, looks.arrow).castShadows = false;
      o.SetActive(false);
    }
  }
}

void AddLevelsDirections(Scene& scene, const RouteWorldLayout& layout) {
  GameObject& root = scene.CreateRoot(names::kLevelsDirections);
  GameObject* diversions = scene.FindRoot(names::kDiversions);
  for (const RouteLevelRoute& level : layout.levels) {
    GameObject& set = root.AddChild("LevelDirection (" + std::to_string(level.levelNumber) + ")");
    set.SetActive(false);
    auto& guidance = set.AddComponent<LevelsDirections>();
    for (const RouteDiversionFlags& f : level.directions) {
      RoadDirection record;
      record.Diversion = diversions->FindChild(f.diversion);
      record.xp = f.xp;
      record.xn = f.xn;
      record.zp = f.zp;
      record.zn = f.zn;
      guidance.roadDirection.push_back(record);
    }
  }
}

struct TrafficLooks {
  std::array<MeshPtr, 4> cars;
  std::array<MeshPtr, 4> carLods;
  MeshPtr cab;
  MeshPtr cabLod;
  std::array<MeshPtr, 2> trailers;
  MeshPtr trailerLod;
  MaterialPtr material;
};

// Visible parts under "Visual", shown only while the toggle has the vehicle on.
void Decorate(GameObject& v, const MeshPtr& detail, const MeshPtr& lod, const MaterialPtr& m) {
  GameObject& visual = v.AddChild("Visual");
  visual.AddComponent<MeshRenderer>(detail, m).drawDistance = kTrafficDetailUntil;
  auto& far = visual.AddComponent<MeshRenderer>(lod, m);
  far.drawFrom = kTrafficDetailUntil;
  far.castShadows = false;
  auto& toggle = v.AddComponent<TrafficToggle>();
  toggle.Childs.emplace_back(&visual);
  if (GameObject* body = v.FindChild("Body")) {
    toggle.Childs.emplace_back(body);
  }
}

std::vector<TrafficVehicleTemplate> TrafficTemplates() {
  auto looks = std::make_shared<TrafficLooks>();
  const std::array<glm::vec4, 4> paints{glm::vec4{0.8F, 0.1F, 0.1F, 1},
                                        {0.1F, 0.3F, 0.8F, 1},
                                        {0.9F, 0.9F, 0.9F, 1},
                                        {0.15F, 0.15F, 0.15F, 1}};
  for (std::size_t i = 0; i < paints.size(); ++i) {
    looks->cars[i] = assets::Car(paints[i]);
    looks->carLods[i] = assets::VehicleLod({1.8F, 1.45F, 4.2F}, paints[i], 0.33F);
  }
  assets::CabStyle cab;
  cab.paint = {0.2F, 0.45F, 0.75F, 1.0F};
  looks->cab = assets::TruckCab(cab);
  looks->cabLod = assets::VehicleLod({2.5F, 3.6F, 6.5F}, cab.paint);
  looks->trailers = {assets::Trailer(assets::TrailerKind::Container),
                     assets::Trailer(assets::TrailerKind::Tanker)};
  looks->trailerLod = assets::VehicleLod({2.5F, 3.2F, 12.0F}, {0.6F, 0.6F, 0.62F, 1.0F});
  looks->material = MakeMaterial("Traffic", glm::vec4(1.0F));
  std::vector<TrafficVehicleTemplate> out;
  for (std::size_t i = 0; i < paints.size(); ++i) {
    TrafficVehicleTemplate car;
    car.name = "TrafficCar";
    car.length = 4.2F;
    car.cruiseSpeed = 55.0F;
    car.decorate = [looks, i](GameObject& v) {
      Decorate(v, looks->cars[i], looks->carLods[i], looks->material);
    };
    out.push_back(car);
    if (i % 2 == 1) {
      TrafficVehicleTemplate truck;
      truck.name = "TrafficTruck";
      truck.length = 6.5F;
      truck.width = 2.5F;
      truck.height = 3.4F;
      truck.mass = 9000.0F;
      truck.cruiseSpeed = 45.0F;
      truck.trailerLength = 12.0F;
      truck.decorate = [looks](GameObject& v) {
        Decorate(v, looks->cab, looks->cabLod, looks->material);
      };
      truck.decorateTrailer = [looks, i](GameObject& t) {
        Decorate(t, looks->trailers[i / 2], looks->trailerLod, looks->material);
      };
      out.push_back(truck);
    }
  }
  return out;
}

void AddTraffic(Scene& scene, const RouteWorldLayout& layout) {
  GameObject& country = scene.CreateRoot(names::kCountryTraffic);
  country.SetActive(false);
  const std::vector<TrafficVehicleTemplate> templates = TrafficTemplates();
  // Traffic never stops on a junction pad: it waits at the pad's edge until it can cross.
  std::vector<TrafficJunction> junctions;
  for (const RouteNode& n : layout.nodes) {
    if (n.kind == RouteNode::Kind::Junction) {
      junctions.push_back({n.position, layout.junctionPadSize * 0.5F});
    }
  }
  std::uint32_t seed = 11;
  for (const RouteTrafficPath& t : layout.traffic) {
    GameObject& o = country.AddChild(t.name);
    auto& path = o.AddComponent<CarPath>();
    path.points = layout.PathThrough(t.nodes, t.closed);
    path.closed = t.closed;
    path.density = t.density;
    path.laneOffset = layout.LaneOffset();
    path.templates = templates;
    path.seed = seed++;
    path.junctions = junctions;
    path.spawnSwitchedOn = false;
  }
  scene.CreateRoot(names::kTrafficHolder);
  GameObject& trigger = scene.CreateRoot(names::kTrafficTrigger);
  GameObject& toggle = trigger.AddChild(names::kTToggle);
  toggle.SetTag("TToggle");
  auto& box = toggle.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = kToggleSize;
  toggle.AddComponent<FollowPlayer>();
  // It rides with the truck: traffic near it drives on the full model, farther on a cheaper
  // path.
  toggle.AddComponent<TrafficFocus>();
  scene.CreateRoot(names::kPopulationInc);
}

}  // namespace

void PlaceStartsInLane(Scene& scene, const RouteWorldLayout& layout, bool keepRight) {
  GameObject* root = scene.FindRoot(names::kStartingPoint);
  if (root == nullptr) {
    return;
  }
  const float side = (keepRight ? 1.0F : -1.0F) * layout.LaneOffset();
  for (const auto& start : root->children()) {
    const glm::vec3 right = start->local().rotation * glm::vec3(1.0F, 0.0F, 0.0F);
    start->local().position += glm::vec3(right.x, 0.0F, right.z) * side;
  }
}

void BuildRouteWorld(Scene& scene, const RouteWorldLayout& layout) {
  const Looks looks;
  AddSun(scene);
  RegisterLevelSkies(scene.CreateRoot(names::kProps).engine());
  const HeightMap land = CarveRouteTerrain(layout);
  AddTerrain(scene, layout, land, CarveRouteTerrain(layout, kCoarseWiden), looks);
  AddRoads(scene, layout, land, looks);
  AddStartingPoints(scene, layout);
  AddFinalPoints(scene, layout, looks);
  AddDeadlyZones(scene, layout, land);
  AddDiversions(scene, layout, looks);
  AddLevelsDirections(scene, layout);
  AddTraffic(scene, layout);
  AddRouteWorldProps(scene, layout, land, looks.plain);
}

}  // namespace bv
