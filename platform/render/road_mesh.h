#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace bv {

struct RoadStyle {
  /// Asphalt width, metres.
  float width = 8.0F;
  glm::vec4 asphalt{0.22F, 0.22F, 0.24F, 1.0F};
  /// Dashed centre line; none when its width is 0.
  float lineWidth = 0.15F;
  float dashLength = 3.0F;
  glm::vec4 line{0.95F, 0.95F, 0.9F, 1.0F};
  /// Kerbs on both edges, alternating colours every `kerbSegment` metres; none for width 0.
  float kerbWidth = 0.35F;
  float kerbHeight = 0.12F;
  float kerbSegment = 2.0F;
  glm::vec4 kerbA{0.85F, 0.12F, 0.1F, 1.0F};
  glm::vec4 kerbB{0.95F, 0.95F, 0.95F, 1.0F};
  /// Guard rails on the left and right edges: a steel band on posts.
  bool railLeft = false;
  bool railRight = false;
  float railHeight = 0.75F;
  float postSpacing = 4.0F;
  glm::vec4 rail{0.72F, 0.74F, 0.76F, 1.0F};
  glm::vec4 post{0.35F, 0.35F, 0.36F, 1.0F};
};

/// A road ribbon along the centre line `points` (metres; at least two, consecutive points
/// apart), following its heights, with line, kerbs and guard rails as styled. Fewer than two
/// usable points give an empty mesh.
std::shared_ptr<Mesh> BuildRoadMesh(const std::vector<glm::vec3>& points,
                                    const RoadStyle& style = {});

/// The piece of the road `road` from centre point `first` to `last` (inclusive), for roads
/// drawn in pieces: its ends meet the neighbouring pieces edge to edge, with no crack in a
/// bend, and its dashes, kerb stripes and posts run on in step with theirs.
std::shared_ptr<Mesh> BuildRoadPiece(const std::vector<glm::vec3>& road, std::size_t first,
                                     std::size_t last, const RoadStyle& style = {});

/// A road sign: a post `height` metres tall with a board of `boardSize` (width, height)
/// facing -Z, an arrow on it pointing `arrowDirection` (-1 left, 1 right, 0 none).
MeshPtr BuildSignMesh(float height, glm::vec2 boardSize, const glm::vec4& board,
                      const glm::vec4& arrow, int arrowDirection);

}  // namespace bv
