/*
 * Dresses the land around the roads with scenery. AddRouteWorldProps lets the scatter, town and
 * sign helpers pour their models into the mesh builders of one shared Blocks, keyed by square of
 * land, and only then turns each builder into a rendered mesh. Water tiles and the mountain ring
 * are objects of their own, and DistantScenery keeps moving the ring with the camera.
 * TownYardSheds only computes places, so it needs no scene. Placement follows from the layout, the
 * land and running seeds, so the order of the random draws is part of the result.
 */
#include "scenes/route_world_props.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "assets/route_world_meshes.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/road_mesh.h"
#include "scenes/route_world.h"

namespace bv {
namespace {

constexpr float kBlock = 128.0F;        // props are merged per square of land this wide
constexpr float kTreesUntil = 190.0F;   // metres from the camera
constexpr float kKeepClear = 16.0F;     // from a road's centre line or a yard's edge
constexpr float kRingRadius = 1000.0F;  // the mountain ring's own size, scaled to the fog

// Keeps the distant mountains centred on the camera and just inside the draw distance of
// the quality preset, so they read as a horizon without being reachable.
class DistantScenery final : public Component {
  BV_COMPONENT(DistantScenery)

 public:
  void LateUpdate() override {
    // The drawn camera is looked up again only when the one found before is gone or off.
    auto* best = dynamic_cast<Camera*>(engine().ComponentById(cameraId_));
    if (best == nullptr || !best->isActiveAndEnabled()) {
      best = nullptr;
      engine().VisitLiveComponents([&](Component& c) {
        auto* cam = dynamic_cast<Camera*>(&c);
        // Among the active cameras the one with the greatest depth wins, and on a tie the one
        // visited first.
        if (cam != nullptr && cam->isActiveAndEnabled() &&
            (best == nullptr || cam->depth > best->depth)) {
          best = cam;
        }
        return true;
      });
      cameraId_ = best != nullptr ? best->id() : 0;
    }
    if (best == nullptr) {
      return;
    }
    const glm::vec3 eye = best->gameObject().WorldPosition();
    const float reach = QualityPresetFor(engine().environment().qualityLevel).drawDistance;
    // With a draw distance of 500 m the scale is 0.4, so the 1000 m ring stands 400 m away.
    const float scale = 0.8F * reach / kRingRadius;
    // A world position is written as a local one, so the parent must stay at the origin, unscaled.
    // Height stays 0: the ring does not climb with the camera.
    gameObject().local().position = {eye.x, 0.0F, eye.z};
    gameObject().local().scale = glm::vec3(scale);
  }

 private:
  std::uint64_t cameraId_ = 0;
};

// Each step can be undone (the multipliers are odd), so two different inputs never give the same
// output. Zero stays zero.
std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16U;
  h *= 0x7feb352dU;
  h ^= h >> 15U;
  h *= 0x846ca68bU;
  h ^= h >> 16U;
  return h;
}

// Advances the caller's seed and returns 0 to 1, both included, from 24 bits, which a float holds
// exactly. The added constant gets a seed of zero moving.
float Unit(std::uint32_t& s) {
  s = Mix(s + 0x9e3779b9U);
  return static_cast<float>(s & 0xFFFFFFU) / static_cast<float>(0xFFFFFF);
}

// The height map counts from the land's corner, the world from its centre: on 1600 m of land x =
// -800 samples at 0.
float Ground(const HeightMap& land, float half, float x, float z) {
  return land.Sample(x + half, z + half);
}

// A coarse test: a box round each node, then circles round every second road point. With points 4
// m apart, a 9 m road and 16 m clear, the circles are 20.5 m in radius and 8 m apart, so they
// overlap well. p.y is a world z.
bool NearRoad(const RouteWorldLayout& layout, glm::vec2 p, float clear) {
  for (const RouteNode& n : layout.nodes) {
    const glm::vec2 half = n.kind == RouteNode::Kind::Destination
                               ? n.yardSize * 0.5F
                               : glm::vec2(layout.junctionPadSize * 0.5F);
    if (std::abs(p.x - n.position.x) < half.x + clear &&
        std::abs(p.y - n.position.z) < half.y + clear) {
      return true;
    }
  }
  for (const RouteRoad& r : layout.roads) {
    for (std::size_t i = 0; i < r.points.size(); i += 2) {
      if (glm::length(glm::vec2(r.points[i].x, r.points[i].z) - p) <
          clear + layout.roadWidth * 0.5F) {
        return true;
      }
    }
  }
  return false;
}

struct Blocks {
  // Takes rocks and junction signs too: whatever is drawn only close to the camera and casts no
  // shadow.
  std::map<std::pair<int, int>, MeshBuilder> trees;
  std::map<std::pair<int, int>, MeshBuilder> builds;
  static std::pair<int, int> Key(float x, float z) {
    // floor keeps the squares equally wide across zero: x = -10 falls in square -1, where a cast
    // would put it in 0.
    return {static_cast<int>(std::floor(x / kBlock)), static_cast<int>(std::floor(z / kBlock))};
  }
};

// Walks an 11 m grid, shifts each spot by up to 5.5 m so that no rows show, and drops the spots
// that fail a test. One seed runs through the whole walk, so adding or removing a draw rearranges
// everything after it.
void ScatterNature(const RouteWorldLayout& layout, const HeightMap& land, Blocks& blocks) {
  const float half = layout.terrain.size * 0.5F;
  std::uint32_t seed = layout.terrain.seed * 977U + 1U;
  const float step = 11.0F;
  // Starting 30 m in keeps a shifted spot, and the slope samples 3 m beyond it, on the land.
  for (float z = -half + 30.0F; z < half - 30.0F; z += step) {
    for (float x = -half + 30.0F; x < half - 30.0F; x += step) {
      const float px = x + (Unit(seed) - 0.5F) * step;
      const float pz = z + (Unit(seed) - 0.5F) * step;
      const float h = Ground(land, half, px, pz);
      if (h < layout.terrain.seaLevel + 1.5F) {
        continue;
      }
      // Height differences over 6 m along x and along z, added up: 3 m one way and 1.5 m the other
      // give 4.5, which counts as rocky.
      const float slope =
          std::abs(Ground(land, half, px + 3.0F, pz) - Ground(land, half, px - 3.0F, pz)) +
          std::abs(Ground(land, half, px, pz + 3.0F) - Ground(land, half, px, pz - 3.0F));
      // Woods gather in patches; rocks on the steep mountain sides.
      const float patch = std::sin(px * 0.013F + 1.7F) * std::cos(pz * 0.011F - 0.4F) +
                          0.5F * std::sin(px * 0.031F - pz * 0.027F);
      const float roll = Unit(seed);
      const bool rocky = slope > 4.0F || h > 45.0F;
      // Rocky ground keeps about one spot in twenty; elsewhere about half are kept, and only
      // inside a patch of woods.
      if (rocky ? roll > 0.05F : (patch < 0.4F || roll > 0.5F)) {
        continue;
      }
      // Tested last because it may walk all the roads, far more work than the checks above.
      if (NearRoad(layout, {px, pz}, kKeepClear)) {
        continue;
      }
      MeshBuilder& b = blocks.trees[Blocks::Key(px, pz)];
      if (rocky) {
        assets::AddRock(b, {px, h - 0.3F, pz}, 0.8F + Unit(seed) * 1.5F, seed);
      } else {
        assets::AddTree(b, {px, h - 0.2F, pz}, 0.8F + Unit(seed) * 0.6F, seed);
      }
    }
  }
}

constexpr glm::vec3 kBigWarehouse{22.0F, 8.0F, 14.0F};
constexpr glm::vec3 kSmallWarehouse{16.0F, 6.0F, 12.0F};

// Horizontal distance from `p` to the nearest road centre line (metres).
float FromRoads(const RouteWorldLayout& layout, glm::vec2 p) {
  float best = 1e9F;
  for (const RouteRoad& r : layout.roads) {
    for (std::size_t i = 0; i + 1 < r.points.size(); ++i) {
      const glm::vec2 a(r.points[i].x, r.points[i].z);
      const glm::vec2 ab = glm::vec2(r.points[i + 1].x, r.points[i + 1].z) - a;
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 0.0F ? std::clamp(glm::dot(p - a, ab) / len2, 0.0F, 1.0F) : 0.0F;
      best = std::min(best, glm::length(p - (a + ab * t)));
    }
  }
  return best;
}

// The radius round its middle that holds a warehouse's walls and its wider roof at any yaw.
float WarehouseReach(const glm::vec3& size) {
  // Half the diagonal of the footprint with 0.3 m of roof on each side; the 22 by 14 m warehouse
  // gives about 13.5 m.
  return 0.5F * std::hypot(size.x + 0.6F, size.z + 0.6F);
}

}  // namespace

// Tries each shed on its preferred side and then on the next three, keeping the first place whose
// `reach` circle stays more than 1 m off the asphalt of every road. The result follows the order
// of the table.
std::vector<YardShedPlace> TownYardSheds(const RouteWorldLayout& layout, const RouteNode& node) {
  // Each shed's preferred side of the yard (0 east, then a quarter turn each: south, west,
  // north), how far beyond that side's edge and how far along it it stands, and its yaw there.
  struct Preferred {
    YardShedPlace::Kind kind;
    int side;
    float beyond;
    float along;
    float yaw;
    float reach;
  };
  // A stack of three containers reaches 6.4 m across and 6 m along from its corner.
  const Preferred preferred[] = {
      {YardShedPlace::Kind::BigWarehouse, 2, 10.0F, -4.0F, 90.0F, WarehouseReach(kBigWarehouse)},
      {YardShedPlace::Kind::SmallWarehouse, 0, 9.0F, -6.0F, -90.0F,
       WarehouseReach(kSmallWarehouse)},
      {YardShedPlace::Kind::Containers, 0, 6.0F, 12.0F, 90.0F, std::hypot(6.5F, 6.0F)}};
  const glm::vec2 normals[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  const glm::vec2 centre(node.position.x, node.position.z);
  const glm::vec2 half = node.yardSize * 0.5F;
  std::vector<YardShedPlace> sheds;
  for (const Preferred& p : preferred) {
    for (int turn = 0; turn < 4; ++turn) {
      const int side = (p.side + turn) % 4;
      const glm::vec2 n = normals[side];
      // The direction along an edge is the normal of the side before it, so offset and yaw turn
      // together with the side.
      const glm::vec2 along = normals[(side + 3) % 4];
      const float edge = side % 2 == 0 ? half.x : half.y;
      YardShedPlace place;
      place.kind = p.kind;
      // On a 36 m yard at the origin the big warehouse first tries (-28, 4), which is 18 + 10 m
      // west; one turn on it tries (4, 28) with a yaw of 180.
      place.at = centre + n * (edge + p.beyond) + along * p.along;
      place.yaw = p.yaw + 90.0F * static_cast<float>(turn);
      place.reach = p.reach;
      if (FromRoads(layout, place.at) > layout.roadWidth * 0.5F + place.reach + 1.0F) {
        sheds.push_back(place);
        break;
      }
    }
  }
  return sheds;
}

namespace {

// Sheds beside each town yard, and at the harbour cranes on the quay and stacks of
// containers.
void AddTownsAndHarbour(const RouteWorldLayout& layout, Blocks& blocks) {
  // Counts up per container stack, so a stack's seed depends on the nodes and stacks before it.
  std::uint32_t seed = 41;
  for (const RouteNode& n : layout.nodes) {
    if (n.kind == RouteNode::Kind::Junction) {
      continue;
    }
    const glm::vec2 half =
        n.kind == RouteNode::Kind::Destination ? n.yardSize * 0.5F : glm::vec2(8.0F);
    // With the coast at -490 a node south of z = -370 belongs to the harbour. A dead end gets
    // props only there.
    const bool harbour = n.position.z < layout.terrain.coastZ + 120.0F;
    const glm::vec3 base = n.position - glm::vec3(0.0F, 0.3F, 0.0F);
    if (harbour) {
      // The whole group goes into the node's own square, even where parts of it reach over the
      // border.
      MeshBuilder& b = blocks.builds[Blocks::Key(n.position.x, n.position.z)];
      for (float dx : {-14.0F, 14.0F}) {
        assets::AddCrane(b, base + glm::vec3(dx, 0.0F, -half.y - 8.0F), 0.0F);
      }
      assets::AddContainerStack(b, base + glm::vec3(-half.x - 12.0F, 0.0F, -6.0F), 90.0F, 5, 3,
                                seed++);
      assets::AddContainerStack(b, base + glm::vec3(half.x + 4.0F, 0.0F, -6.0F), 90.0F, 5, 3,
                                seed++);
      assets::AddContainerStack(b, base + glm::vec3(half.x + 4.0F, 0.0F, 14.0F), 90.0F, 4, 2,
                                seed++);
    } else if (n.kind == RouteNode::Kind::Destination) {
      MeshBuilder& b = blocks.builds[Blocks::Key(n.position.x, n.position.z)];
      for (const YardShedPlace& shed : TownYardSheds(layout, n)) {
        // shed.at is already a world position on the plane; only the height comes from `base`.
        const glm::vec3 at =
            base + glm::vec3(shed.at.x - n.position.x, 0.0F, shed.at.y - n.position.z);
        switch (shed.kind) {
          case YardShedPlace::Kind::BigWarehouse:
            assets::AddWarehouse(b, at, shed.yaw, kBigWarehouse, {0.78F, 0.74F, 0.66F, 1.0F},
                                 {0.55F, 0.22F, 0.16F, 1.0F});
            break;
          case YardShedPlace::Kind::SmallWarehouse:
            assets::AddWarehouse(b, at, shed.yaw, kSmallWarehouse, {0.7F, 0.72F, 0.75F, 1.0F},
                                 {0.25F, 0.35F, 0.5F, 1.0F});
            break;
          case YardShedPlace::Kind::Containers:
            assets::AddContainerStack(b, at, shed.yaw, 3, 2, seed++);
            break;
        }
      }
    }
  }
}

// Covers the land with 8 by 8 tiles, 200 m wide at the default size, leaving out those without
// sea, and adds three rows to the south that reach two tiles further on either side. All tiles
// share one mesh.
void AddWater(GameObject& props, const RouteWorldLayout& layout, const HeightMap& land,
              const MaterialPtr& material) {
  const float half = layout.terrain.size * 0.5F;
  const float tile = layout.terrain.size / 8.0F;
  const MeshPtr mesh = assets::WaterTile(tile);
  GameObject& water = props.AddChild("Water");
  water.SetTag("Water");
  // Tiles over the sea, and a row beyond the world's southern edge out to the horizon.
  for (int tz = -3; tz < 8; ++tz) {
    for (int tx = -2; tx < 10; ++tx) {
      const float cx = -half + (static_cast<float>(tx) + 0.5F) * tile;
      const float cz = -half + (static_cast<float>(tz) + 0.5F) * tile;
      const bool outside = tx < 0 || tx >= 8 || tz < 0;
      if (tz >= 0 && (tx < 0 || tx >= 8)) {
        continue;
      }
      float lowest = 1e9F;
      for (float u : {-0.5F, 0.0F, 0.5F}) {
        for (float v : {-0.5F, 0.0F, 0.5F}) {
          lowest = std::min(lowest, Ground(land, half, cx + u * tile, cz + v * tile));
        }
      }
      // A tile over the land stays if any of its nine sampled spots is at sea level or lower;
      // outside the land the samples do not count.
      if (!outside && lowest > layout.terrain.seaLevel) {
        continue;
      }
      GameObject& t = water.AddChild("Tile");
      t.local().position = {cx, layout.terrain.seaLevel, cz};
      t.AddComponent<MeshRenderer>(mesh, material).castShadows = false;
    }
  }
}

void AddJunctionSigns(const RouteWorldLayout& layout, Blocks& blocks) {
  const MeshPtr sign =
      BuildSignMesh(2.4F, {1.8F, 1.1F}, {0.05F, 0.35F, 0.15F, 1.0F}, glm::vec4(1.0F), 0);
  for (const RouteRoad& r : layout.roads) {
    for (const bool atStart : {true, false}) {
      const RouteNode* node = layout.FindNode(atStart ? r.from : r.to);
      // At least 8 points keep the indices 6 and size - 7 inside the line. The sign stands six
      // points from the junction, about 24 m at 4 m spacing.
      if (node == nullptr || node->kind != RouteNode::Kind::Junction || r.points.size() < 8) {
        continue;
      }
      // On the approach, on the right of the driver heading for the junction.
      const glm::vec3 p = atStart ? r.points[6] : r.points[r.points.size() - 7];
      const glm::vec3 q = atStart ? r.points[5] : r.points[r.points.size() - 6];
      glm::vec3 dir = q - p;  // towards the junction
      // Flattened before it is normalised, so that on a slope the sign stays upright and the
      // sideways offset keeps its full length.
      dir.y = 0.0F;
      dir = glm::normalize(dir);
      // Heading +Z gives +X, the driver's right in this left-handed world.
      const glm::vec3 right{dir.z, 0.0F, -dir.x};
      blocks.trees[Blocks::Key(p.x, p.z)].Append(
          *sign, p + right * (layout.roadWidth * 0.5F + 1.8F) - glm::vec3(0.0F, 0.3F, 0.0F),
          glm::quatLookAtLH(-dir, glm::vec3(0, 1, 0)));
    }
  }
}

}  // namespace

void AddRouteWorldProps(Scene& scene, const RouteWorldLayout& layout, const HeightMap& land,
                        const MaterialPtr& material) {
  // An existing root is reused and nothing under it is removed, so a second call adds a second set
  // of props.
  GameObject* found = scene.FindRoot(route_world::kProps);
  GameObject& props = found != nullptr ? *found : scene.CreateRoot(route_world::kProps);
  const MaterialPtr water = MakeMaterial("Water", glm::vec4(1.0F));
  AddWater(props, layout, land, water);
  Blocks blocks;
  ScatterNature(layout, land, blocks);
  AddTownsAndHarbour(layout, blocks);
  AddJunctionSigns(layout, blocks);
  // Each block is built for this world alone and only drawn: its CPU copy can go once it
  // is on the GPU.
  auto built = [](MeshBuilder& builder) {
    std::shared_ptr<Mesh> mesh = builder.Build();
    mesh->gpuOnly = true;
    return mesh;
  };
  GameObject& nature = props.AddChild("Nature");
  for (auto& [key, builder] : blocks.trees) {
    auto& r = nature.AddChild("Block").AddComponent<MeshRenderer>(built(builder), material);
    r.drawDistance = kTreesUntil;
    r.castShadows = false;
  }
  GameObject& towns = props.AddChild("Towns");
  // Unlike the nature blocks these keep the renderer's own draw distance and shadow setting.
  for (auto& [key, builder] : blocks.builds) {
    towns.AddChild("Block").AddComponent<MeshRenderer>(built(builder), material);
  }
  GameObject& ring = props.AddChild("DistantMountains");
  auto& r =
      ring.AddComponent<MeshRenderer>(assets::MountainRing(kRingRadius, 200.0F, 30, 5), material);
  r.castShadows = false;
  // The ring is built at its full 1000 m and gets its drawn size and place from this component's
  // update.
  ring.AddComponent<DistantScenery>();
}

}  // namespace bv
