#pragma once

namespace bv {

class Engine;
class GameObject;

namespace training_vehicle {
/// The resource and the names of its parts, as the checkpoint modes look them up.
inline constexpr const char* kResource = "TrainingVehicle";
inline constexpr const char* kSemiTrailer1 = "SemiTrailer1";
inline constexpr const char* kSemiTrailer2 = "SemiTrailer2";
inline constexpr const char* kDoubleSemiTrailer = "DoubleSemiTrailer";
/// The two bodies of the double, children of kDoubleSemiTrailer.
inline constexpr const char* kLeadTrailer = "LeadTrailer";
inline constexpr const char* kRearTrailer = "RearTrailer";
inline constexpr const char* kLevelCompleteParticles = "LevelCompleteParticles";
}  // namespace training_vehicle

/// Builds the truck of the checkpoint modes into `root`, inactive: a three-axle tractor tagged
/// "Player" with its car controller and PlayerInModes, and its three trailer variants hitched
/// on joints (SemiTrailer1 and the DoubleSemiTrailer shown, SemiTrailer2 hidden: the truck's
/// setup keeps the one the level needs), the celebration particles, headlights and the
/// cosmetic anchors (flag, driver, eagle). A hidden trailer keeps its hitched pose behind the
/// tractor, so showing it hitches it straight behind wherever the tractor stands.
void BuildTrainingVehicle(GameObject& root);

/// Registers the resource "TrainingVehicle".
void RegisterTrainingVehicleResource(Engine& engine);

}  // namespace bv
