#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/png_io.h"
#include "scenes/checkpoint_levels.h"

namespace bv {

class Engine;

/// Frames of a level's map picture on the start panel: the ground seen from above (north
/// up) with the lanes, the course's gates, props, trailer pickup and final bay, the route
/// drawn on as far as frame `frame` of `frames` reaches and the truck there. Pixels, top
/// row first.
RgbaImage DrawLevelMap(const TrainingGround& ground, const CheckpointLevel& level, int frame,
                       int frames);

/// Registers the frames of level `number` of `mode` with the engine's texture library
/// (drawn on their first lookup) and gives their sprite names in order.
std::vector<std::string> RegisterLevelMapPictures(Engine& engine, std::string_view mode, int number,
                                                  const TrainingGround& ground,
                                                  const CheckpointLevel& level);

/// Frames of every level map.
inline constexpr int kLevelMapFrames = 3;
/// Size of a map picture (pixels).
inline constexpr int kLevelMapWidth = 320;
inline constexpr int kLevelMapHeight = 264;

}  // namespace bv
