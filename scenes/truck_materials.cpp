/*
 * Builds a new set of truck materials on each call, with the lamps, brakes and beam unlit so that
 * scene lighting cannot dim them.
 */
#include "scenes/truck_materials.h"

namespace bv {

TruckMaterials MakeTruckMaterials() {
  TruckMaterials m;
  m.white = MakeMaterial("Vertex", glm::vec4(1.0F));
  m.lamps = MakeMaterial("HeadLights", {1.0F, 1.0F, 0.9F, 1.0F});
  m.lamps->unlit = true;
  m.brakes = MakeMaterial("BrakeLights", {0.35F, 0.0F, 0.0F, 1.0F});
  m.brakes->unlit = true;
  m.beam = MakeMaterial("HeadlightBeam", glm::vec4(1.0F));
  m.beam->unlit = true;
  m.beam->transparent = true;
  return m;
}

}  // namespace bv
