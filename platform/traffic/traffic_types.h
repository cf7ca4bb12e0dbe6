#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

namespace bv {

class GameObject;

/// The side of the road traffic keeps to.
enum class DrivingSide { Left, Right };

/// Which ways a car path is driven along its points.
enum class TrafficFlow { Both, Forward, Backward };

/// A circle on the ground (world metres) that spawning keeps every vehicle and trailer out
/// of: the player's truck and the point it starts from.
struct TrafficKeepClear {
  glm::vec3 centre{0.0F};
  float radius = 25.0F;
};

/// A junction box: a circle on the ground (world metres) that traffic never stops in. A
/// vehicle that could not drive through it and clear it waits at its mouth instead.
struct TrafficJunction {
  glm::vec3 centre{0.0F};
  float radius = 15.0F;
};

/// What a traffic vehicle is made from. Metres, kilograms, km/h.
struct TrafficVehicleTemplate {
  std::string name = "TrafficCar";
  float length = 4.5F;
  float width = 1.8F;
  float height = 1.5F;
  float mass = 1500.0F;
  float cruiseSpeed = 50.0F;
  /// A trailer of this length behind (0: none), hitched this far behind the centre.
  float trailerLength = 0.0F;
  /// Adds the game's own parts (visuals, its toggle component) to a new vehicle and to
  /// its trailer; runs before either wakes.
  std::function<void(GameObject& vehicle)> decorate;
  std::function<void(GameObject& trailer)> decorateTrailer;
};

}  // namespace bv
