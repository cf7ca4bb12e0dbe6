/*
 * Copies the configured angle once in Awake, then gives it to the joints of a tagged object
 * entering the trigger, inactive ones included.
 */
#include "modes/trailer_rotate_angle.h"

#include <vector>

#include "modes/mode_keys.h"
#include "platform/physics/joints.h"

namespace bv {

void TrailerRotateAngle::Awake() {
  softJointLimit.limit = YLimit;
}

void TrailerRotateAngle::OnTriggerEnter(GameObject& other) {
  if (!other.CompareTag(modes::kPlayerTag)) {
    return;
  }
  std::vector<ConfigurableJoint*> joints;
  other.GetComponentsInChildren<ConfigurableJoint>(joints, /*includeInactive=*/true);
  for (ConfigurableJoint* joint : joints) {
    joint->SetAngularYLimit(softJointLimit.limit);
  }
}

}  // namespace bv
