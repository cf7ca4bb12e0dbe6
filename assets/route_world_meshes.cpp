/*
 * Generates the static scenery of the route world from flat-coloured quads, triangles and boxes.
 * Functions returning a MeshPtr fill a builder of their own and build it, while the Add functions
 * append to the caller's builder, so many trees or sheds can share one mesh. Pieces with a seed
 * copy it into a local state that Rand advances, so the same seed gives the same piece, and adding
 * or reordering a draw changes everything drawn after it.
 */
#include "assets/route_world_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/transform.h"

namespace bv::assets {
namespace {

constexpr float kPi = 3.14159265F;

// Steps a linear congruential generator, relying on unsigned wrap-around, and scales 16 of its
// middle bits. Both ends of 0..1 can come out, so code that turns the result into an index must
// allow for exactly 1.
float Rand(std::uint32_t& state) {
  state = state * 1664525U + 1013904223U;
  return static_cast<float>((state >> 8U) & 0xFFFFU) / 65535.0F;
}

glm::quat Yaw(float degrees) {
  return QuatFromEulerDegrees({0.0F, degrees, 0.0F});
}

// The y of `lo` and `hi` is world z. The corners run counter-clockwise seen from above, so `lo`
// must be the smaller corner on both axes or the quad faces down.
void FlatQuad(MeshBuilder& b, glm::vec2 lo, glm::vec2 hi, float y, const glm::vec4& c) {
  b.Quad({lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}, c);
}

}  // namespace

namespace {

// An arrow pointing along +Z, `thick` metres deep, its faces turned by `turn` (so the
// same outline serves lying flat and standing up).
void ExtrudedArrow(MeshBuilder& b, float length, float width, float thick, const glm::quat& turn,
                   const glm::vec4& face, const glm::vec4& rim) {
  // The head takes 45% of the length and the shaft the rest: for length 6 the shaft runs from z =
  // -3 to 0.3 and the head from there to 3.
  const float head = length * 0.45F;
  const float shaft = width * 0.42F;
  const float z0 = -length * 0.5F;
  const float z1 = length * 0.5F - head;
  const float z2 = length * 0.5F;
  // Outline counter-clockwise seen from +Y.
  const std::array<glm::vec2, 7> o{{{-shaft * 0.5F, z0},
                                    {-shaft * 0.5F, z1},
                                    {-width * 0.5F, z1},
                                    {0.0F, z2},
                                    {width * 0.5F, z1},
                                    {shaft * 0.5F, z1},
                                    {shaft * 0.5F, z0}}};
  auto at = [&](int i, float y) { return turn * glm::vec3(o[i].x, y, o[i].y); };
  const float h = thick * 0.5F;
  for (const float y : {h, -h}) {
    const bool top = y > 0.0F;
    auto quad = [&](int p, int q, int r, int t) {
      if (top) {
        b.Quad(at(p, y), at(q, y), at(r, y), at(t, y), face);
      } else {
        // The underside takes the same corners in reverse order, so it faces away from the top.
        b.Quad(at(t, y), at(r, y), at(q, y), at(p, y), face);
      }
    };
    // Points 1 and 5 lie on the head's back edge, so this shaft quad and the head triangle 2-3-4
    // cover the outline without overlapping.
    quad(1, 5, 6, 0);
    if (top) {
      b.Triangle(at(2, y), at(3, y), at(4, y), face);
    } else {
      b.Triangle(at(4, y), at(3, y), at(2, y), face);
    }
  }
  // One rim quad per outline edge, the modulo closing the last point back to the first. Going from
  // j to i turns each quad outwards.
  for (int i = 0; i < 7; ++i) {
    const int j = (i + 1) % 7;
    b.Quad(at(j, -h), at(j, h), at(i, h), at(i, -h), rim);
  }
}

}  // namespace

MeshPtr GuidanceArrow(float length) {
  MeshBuilder b("GuidanceArrow");
  const glm::vec4 face{1.0F, 0.8F, 0.08F, 1.0F};
  const glm::vec4 rim{0.35F, 0.18F, 0.02F, 1.0F};
  // Crossed: lying flat it reads from behind and above, standing up from either side.
  ExtrudedArrow(b, length, length * 0.8F, 0.3F, glm::quat(1, 0, 0, 0), face, rim);
  // A quarter turn about Z stands the width upright and leaves the tip on +Z. Both arrows are
  // centred on the origin: at length 6 this one reaches 2.4 m above and below it.
  ExtrudedArrow(b, length, length * 0.8F, 0.3F, QuatFromEulerDegrees({0.0F, 0.0F, 90.0F}), face,
                rim);
  return b.Build();
}

MeshPtr JunctionPad(float size) {
  MeshBuilder b("JunctionPad");
  const float h = size * 0.5F;
  FlatQuad(b, {-h, -h}, {h, h}, 0.0F, {0.22F, 0.22F, 0.24F, 1.0F});
  return b.Build();
}

MeshPtr Yard(glm::vec2 size, glm::vec2 bay) {
  MeshBuilder b("Yard");
  const glm::vec2 h = size * 0.5F;
  FlatQuad(b, -h, h, 0.0F, {0.55F, 0.55F, 0.52F, 1.0F});
  // Kerb round the yard.
  const glm::vec4 kerb{0.75F, 0.72F, 0.65F, 1.0F};
  // The kerb follows the far end and both sides; the -Z side stays open.
  b.Box({0.0F, 0.1F, h.y}, {size.x, 0.2F, 0.4F}, kerb);
  b.Box({-h.x, 0.1F, 0.0F}, {0.4F, 0.2F, size.y}, kerb);
  b.Box({h.x, 0.1F, 0.0F}, {0.4F, 0.2F, size.y}, kerb);
  // Painted bay: yellow border with black hatching, white centre line.
  const glm::vec2 bh = bay * 0.5F;
  const float line = 0.35F;
  const glm::vec4 yellow{0.95F, 0.78F, 0.1F, 1.0F};
  // Paint lies 2 cm above the concrete, as surfaces in the same plane would flicker.
  const float y = 0.02F;
  // The two end strips are longer by `line` at each side and fill the corners, so the side strips
  // fit between them.
  FlatQuad(b, {-bh.x - line, -bh.y - line}, {bh.x + line, -bh.y}, y, yellow);
  FlatQuad(b, {-bh.x - line, bh.y}, {bh.x + line, bh.y + line}, y, yellow);
  FlatQuad(b, {-bh.x - line, -bh.y}, {-bh.x, bh.y}, y, yellow);
  FlatQuad(b, {bh.x, -bh.y}, {bh.x + line, bh.y}, y, yellow);
  // Dashes of one metre with one-metre gaps: a bay 12 m long gets six, starting at z = -5, -3 and
  // so on up to 5.
  for (float z = -bh.y + 1.0F; z < bh.y - 0.5F; z += 2.0F) {
    FlatQuad(b, {-0.12F, z}, {0.12F, z + 1.0F}, y, {0.95F, 0.95F, 0.95F, 1.0F});
  }
  // "STOP" bar at the far end.
  FlatQuad(b, {-bh.x, bh.y - 1.2F}, {bh.x, bh.y - 0.6F}, y, {0.95F, 0.95F, 0.95F, 1.0F});
  return b.Build();
}

MeshPtr BayMarker(glm::vec2 bay) {
  MeshBuilder b("BayMarker");
  // The outline stands half a metre outside the bay and partly covers the yard's yellow border, so
  // it is drawn at 0.06, above the yard's paint at 0.02.
  const glm::vec2 h = bay * 0.5F + 0.5F;
  const glm::vec4 c{0.2F, 1.0F, 0.35F, 1.0F};
  const float y = 0.06F;
  const float w = 0.3F;
  FlatQuad(b, {-h.x, -h.y}, {h.x, -h.y + w}, y, c);
  FlatQuad(b, {-h.x, h.y - w}, {h.x, h.y}, y, c);
  FlatQuad(b, {-h.x, -h.y}, {-h.x + w, h.y}, y, c);
  FlatQuad(b, {h.x - w, -h.y}, {h.x, h.y}, y, c);
  for (float sx : {-1.0F, 1.0F}) {
    for (float sz : {-1.0F, 1.0F}) {
      b.Box({sx * h.x, 1.5F, sz * h.y}, {0.25F, 3.0F, 0.25F}, c);
    }
  }
  // A floating marker over the bay's middle.
  b.Box({0.0F, 6.0F, 0.0F}, {0.8F, 0.8F, 0.8F}, c, QuatFromEulerDegrees({45.0F, 0.0F, 45.0F}));
  return b.Build();
}

MeshPtr WaterTile(float size) {
  MeshBuilder b("Water");
  const float h = size * 0.5F;
  FlatQuad(b, {-h, -h}, {h, h}, 0.0F, {0.12F, 0.32F, 0.45F, 1.0F});
  return b.Build();
}

void AddTree(MeshBuilder& b, const glm::vec3& at, float scale, std::uint32_t seed) {
  std::uint32_t s = seed;
  const float hgt = (6.0F + 4.0F * Rand(s)) * scale;
  const glm::vec4 trunk{0.35F, 0.24F, 0.14F, 1.0F};
  // Braces evaluate from left to right, which keeps the order of the two random draws fixed.
  const glm::vec4 leaves{0.13F + 0.08F * Rand(s), 0.32F + 0.12F * Rand(s), 0.12F, 1.0F};
  const glm::vec4 tips = leaves * glm::vec4(1.2F, 1.15F, 1.1F, 1.0F);
  // The three-sided trunk looks the same again after 120 degrees, so a larger turn would add
  // nothing to it.
  const glm::quat turn = Yaw(Rand(s) * 120.0F);
  // A pine in 13 triangles: a three-sided trunk and two cones, the upper one lighter.
  const float tr = 0.22F * scale;
  glm::vec3 foot[3];
  for (int k = 0; k < 3; ++k) {
    const float a = static_cast<float>(k) * kPi * 2.0F / 3.0F;
    foot[k] = at + turn * glm::vec3(std::cos(a) * tr, 0.0F, std::sin(a) * tr);
  }
  // The trunk ends at 30% of the height, inside the lower cone that starts at 22%, so it needs no
  // top face.
  const glm::vec3 up{0.0F, hgt * 0.3F, 0.0F};
  for (int k = 0; k < 3; ++k) {
    b.Quad(foot[k], foot[k] + up, foot[(k + 1) % 3] + up, foot[(k + 1) % 3], trunk);
  }
  for (int tier = 0; tier < 2; ++tier) {
    const int sides = tier == 0 ? 4 : 3;
    // For a 10 m tree the lower cone spans 2.2 to 8.2 m and the upper one 5.5 to 10 m. They
    // overlap, and the upper tip lands exactly on `hgt`.
    const float base = hgt * (0.22F + 0.33F * static_cast<float>(tier));
    const float top = base + hgt * (0.6F - 0.15F * static_cast<float>(tier));
    const float r = (2.0F - 0.7F * static_cast<float>(tier)) * scale;
    const glm::vec3 apex = at + glm::vec3(0.0F, top, 0.0F);
    glm::vec3 corner[4];
    for (int k = 0; k < sides; ++k) {
      const float a = static_cast<float>(k) * kPi * 2.0F / static_cast<float>(sides) +
                      0.5F * static_cast<float>(tier);
      corner[k] = at + turn * glm::vec3(std::cos(a) * r, base, std::sin(a) * r);
    }
    for (int k = 0; k < sides; ++k) {
      // The next corner comes first so that the side faces outwards. The cones have no underside.
      b.Triangle(corner[(k + 1) % sides], corner[k], apex, tier == 0 ? leaves : tips);
    }
  }
}

void AddRock(MeshBuilder& b, const glm::vec3& at, float scale, std::uint32_t seed) {
  std::uint32_t s = seed;
  const glm::vec4 c{0.45F + 0.1F * Rand(s), 0.43F, 0.4F, 1.0F};
  const glm::vec3 size{(1.5F + 2.0F * Rand(s)) * scale, (0.8F + 1.2F * Rand(s)) * scale,
                       (1.5F + 2.0F * Rand(s)) * scale};
  // The centre sits at 35% of the height instead of half, which sinks the lowest 15% into the
  // ground and hides the bottom edge on uneven land.
  b.TaperedBox(at + glm::vec3(0.0F, size.y * 0.35F, 0.0F), size, {size.x * 0.25F, size.z * 0.2F},
               c);
}

void AddCrane(MeshBuilder& b, const glm::vec3& at, float yawDegrees) {
  const glm::quat r = Yaw(yawDegrees);
  const glm::vec4 paint{0.9F, 0.45F, 0.1F, 1.0F};
  const glm::vec4 dark{0.2F, 0.2F, 0.22F, 1.0F};
  // Four legs, a portal beam and a boom reaching out over the water (+Z).
  for (float sx : {-5.0F, 5.0F}) {
    for (float sz : {-4.0F, 4.0F}) {
      b.Box(at + r * glm::vec3(sx, 11.0F, sz), {0.8F, 22.0F, 0.8F}, paint, r);
    }
  }
  b.Box(at + r * glm::vec3(0.0F, 22.5F, 0.0F), {11.0F, 1.4F, 9.0F}, paint, r);
  // The boom is 38 m long and centred at z = 10, so it runs from -9 to 29, far past the front legs
  // at z = 4. Each offset is turned by `r` as well as the box itself, or the parts would come
  // apart at other yaws.
  b.Box(at + r * glm::vec3(0.0F, 25.0F, 10.0F), {2.0F, 1.6F, 38.0F}, paint, r);
  b.Box(at + r * glm::vec3(0.0F, 25.5F, -3.0F), {4.0F, 3.0F, 4.0F}, dark, r);
  b.Box(at + r * glm::vec3(0.0F, 18.0F, 22.0F), {0.15F, 12.0F, 0.15F}, dark, r);
}

void AddContainerStack(MeshBuilder& b, const glm::vec3& at, float yawDegrees, int columns,
                       int levels, std::uint32_t seed) {
  std::uint32_t s = seed;
  const glm::quat r = Yaw(yawDegrees);
  static constexpr glm::vec4 kColours[] = {{0.7F, 0.15F, 0.12F, 1.0F},
                                           {0.12F, 0.35F, 0.65F, 1.0F},
                                           {0.15F, 0.5F, 0.25F, 1.0F},
                                           {0.85F, 0.6F, 0.1F, 1.0F},
                                           {0.6F, 0.6F, 0.62F, 1.0F}};
  for (int c = 0; c < columns; ++c) {
    // Adding one keeps a column from being empty: with 3 levels, a draw of 0.5 gives 1 + 1 = 2
    // containers.
    const int height = 1 + static_cast<int>(Rand(s) * static_cast<float>(levels));
    for (int l = 0; l < height; ++l) {
      // The factor stays just under 5 because Rand can return exactly 1, and index 5 would be past
      // the last colour.
      const glm::vec4 colour = kColours[static_cast<std::size_t>(Rand(s) * 4.99F)];
      // `at` is the middle of the first column, and further columns follow along the turned +X.
      // The 2.6 m pitch leaves small gaps between the boxes.
      b.Box(at + r * glm::vec3(static_cast<float>(c) * 2.6F, 1.3F + 2.6F * static_cast<float>(l),
                               0.0F),
            {2.44F, 2.55F, 12.0F}, colour, r);
    }
  }
}

void AddWarehouse(MeshBuilder& b, const glm::vec3& at, float yawDegrees, glm::vec3 size,
                  const glm::vec4& walls, const glm::vec4& roof) {
  const glm::quat r = Yaw(yawDegrees);
  b.Box(at + r * glm::vec3(0.0F, size.y * 0.5F, 0.0F), size, walls, r);
  // The roof is built square to the world: a shed turned a quarter has its roof turned with it.
  const bool quarterTurned = std::abs(std::sin(glm::radians(yawDegrees))) > 0.7F;
  const glm::vec3 roofSize = quarterTurned ? glm::vec3(size.z + 0.6F, 1.6F, size.x + 0.6F)
                                           : glm::vec3(size.x + 0.6F, 1.6F, size.z + 0.6F);
  const glm::vec2 inset =
      quarterTurned ? glm::vec2(0.0F, size.x * 0.3F) : glm::vec2(size.x * 0.3F, 0.0F);
  b.TaperedBox(at + glm::vec3(0.0F, size.y + 0.8F, 0.0F), roofSize, inset, roof);
  // A dark door on the local -Z wall, moved out by half its thickness so that it rests on the
  // wall's face.
  b.Box(at + r * glm::vec3(0.0F, 2.2F, -size.z * 0.5F - 0.05F), {size.x * 0.4F, 4.4F, 0.1F},
        {0.3F, 0.3F, 0.33F, 1.0F}, r);
}

MeshPtr MountainRing(float radius, float height, int peaks, std::uint32_t seed) {
  MeshBuilder b("MountainRing");
  std::uint32_t s = seed;
  // Two rows: a far, tall, hazy one and a nearer, lower, darker one in front of it. Colours
  // lean towards the sky's horizon so the ring reads as distance.
  for (int row = 0; row < 2; ++row) {
    const glm::vec4 rock =
        row == 0 ? glm::vec4{0.56F, 0.62F, 0.72F, 1.0F} : glm::vec4{0.42F, 0.5F, 0.52F, 1.0F};
    const glm::vec4 snow{0.88F, 0.91F, 0.96F, 1.0F};
    const float rowRadius = radius * (row == 0 ? 1.0F : 0.9F);
    // 24 peaks give 24 far mountains and 36 near ones. With zero peaks the loop never runs, so
    // nothing is divided by zero.
    const int count = row == 0 ? peaks : peaks + peaks / 2;
    for (int i = 0; i < count; ++i) {
      const float a = (static_cast<float>(i) + 0.5F * static_cast<float>(row)) /
                      static_cast<float>(count) * 2.0F * kPi;
      // Each base is 1.1 to 1.8 times as wide as the step between mountains, so neighbours overlap
      // and hide the gaps.
      const float spread = 2.0F * kPi / static_cast<float>(count) * (1.1F + 0.7F * Rand(s));
      // The jitter keeps the two rows' bases apart: at radius 1000 the far ones stand at 960 to
      // 1040 and the near ones at 864 to 936.
      const float r = rowRadius * (0.96F + 0.08F * Rand(s));
      const float h = height * (row == 0 ? 0.55F + 0.45F * Rand(s) : 0.25F + 0.25F * Rand(s));
      const glm::vec3 dir{std::sin(a), 0.0F, std::cos(a)};
      const glm::vec3 side{dir.z, 0.0F, -dir.x};
      // The foot is sunk 30 m so that its lower edge stays out of sight. Heights count from there,
      // so `h` = 200 tops out at y = 170.
      const glm::vec3 base = dir * r + glm::vec3(0.0F, -30.0F, 0.0F);
      const float half = r * spread * 0.5F;
      // Moves the peak sideways by up to 30% of the half width, so it stays between the two foot
      // corners.
      const float skew = (Rand(s) - 0.5F) * half * 0.6F;
      const glm::vec3 l = base - side * half;
      const glm::vec3 rr = base + side * half;
      const glm::vec3 back = base + dir * half * 0.5F;
      const glm::vec3 peak = base + side * skew + glm::vec3(0.0F, h, 0.0F);
      // Faces towards the world's middle; a snow cap on the tall row.
      const float capAt = row == 0 ? 0.72F : 1.0F;
      const glm::vec3 capL = l + (peak - l) * capAt;
      const glm::vec3 capR = rr + (peak - rr) * capAt;
      // The far row's front is cut at 72% of the way up into a rock quad and a snow triangle. The
      // near row has no cap and needs a single triangle.
      if (row == 0) {
        b.Quad(l, capL, capR, rr, rock);
        b.Triangle(capL, peak, capR, snow);
      } else {
        b.Triangle(l, peak, rr, rock);
      }
      // Two slightly darker faces meet at `back` and close the mountain behind its front.
      b.Triangle(rr, peak, back, rock * 0.9F);
      b.Triangle(back, peak, l, rock * 0.9F);
    }
  }
  return b.Build();
}

}  // namespace bv::assets
