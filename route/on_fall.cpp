/*
 * Turns a collision with terrain into a failed run, reported to the PlayUI controller.
 */
#include "route/on_fall.h"

#include "platform/engine/engine.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/vehicle_registry.h"
#include "route/play_ui.h"

namespace bv {

// Only the id is kept, and the controller is looked up anew at each use; id 0 means none was
// found.
PlayUI* OnFall::playui() const {
  return playuiId_ != 0 ? dynamic_cast<PlayUI*>(engine().ComponentById(playuiId_)) : nullptr;
}

void OnFall::Start() {
  FindLevelController();
}

void OnFall::FindLevelController() {
  PlayUI* ui = engine().FindFirstActive<PlayUI>();
  playuiId_ = ui != nullptr ? ui->id() : 0;
}

void OnFall::OnCollisionEnter(const Collision& collision) {
  if (collision.other == nullptr || !collision.other->CompareTag("Terrain")) {
    return;
  }
  PlayUI* ui = playui();
  if (ui == nullptr) {
    // A truck may touch the ground in the step before its colliders have started.
    FindLevelController();
    ui = playui();
  }
  // OnLevelFailed returns true just for the call that ends the run, so later contacts stop here.
  if (ui == nullptr || !ui->OnLevelFailed(PlayUI::FailureCause::TerrainContact)) {
    return;
  }
  const auto* registry = engine().GetService<VehicleRegistry>();
  if (CarController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr) {
    car->KillEngine();
  }
}

}  // namespace bv
