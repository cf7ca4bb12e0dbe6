#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

// The geometry of road centre lines (points in world metres, y up): sampling a road through
// its control points, measuring along a line and rounding the corners where roads meet.
namespace bv::road_lines {

/// The distance between two points on the ground (x and z only), metres.
float Horizontal(const glm::vec3& a, const glm::vec3& b);

/// The centre line through `knots` (the ends and controls, at least one), a point about every
/// `spacing` metres; it leaves each end straight towards its neighbour, so a road leaves a
/// junction along the axis its first control lies on.
std::vector<glm::vec3> Sample(const std::vector<glm::vec3>& knots, float spacing);

/// The length of the line through `p`, metres.
float Length(const std::vector<glm::vec3>& p);

/// The point `distance` metres along `p` (clamped to its ends), and in `segment` the index of
/// the segment it lies in.
glm::vec3 PointAlong(const std::vector<glm::vec3>& p, float distance, std::size_t& segment);

/// Appends the points of `part` to `out`, leaving out any within 1 cm of the point before.
void Append(std::vector<glm::vec3>& out, const std::vector<glm::vec3>& part);

/// Replaces the corner of `pts` at each index of `joints` (where the line passes a junction)
/// by an arc of `radius` metres, points about `spacing` metres apart, shortened where the
/// roads either side are short. `joints` are in increasing order.
void FilletJoints(std::vector<glm::vec3>& pts, const std::vector<std::size_t>& joints, float radius,
                  float spacing);

}  // namespace bv::road_lines
