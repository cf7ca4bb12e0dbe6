#include "scenes/level_skies.h"

#include <memory>

#include "platform/render/sky.h"

namespace bv {

void RegisterLevelSkies(Engine& engine) {
  SkyLibrary* skies = engine.GetService<SkyLibrary>();
  if (skies == nullptr) {
    skies = &engine.SetService(std::make_shared<SkyLibrary>());
  }
  // A touch brighter overhead and hazier at the horizon than the plain noon sky.
  SkyLook day = NoonSky();
  day.zenith = {0.25F, 0.5F, 0.88F};
  day.horizon = {0.72F, 0.82F, 0.92F};
  skies->Register(level_skies::kDay, day);
  skies->Register(level_skies::kNight, MidnightSky());
}

}  // namespace bv
