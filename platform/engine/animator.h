#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace bv {

class GameObject;

/// One key of a track: the target's local position (metres) and rotation at `time`
/// (seconds from the clip's start).
struct AnimationKey {
  float time = 0.0F;
  glm::vec3 position{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
};

/// The keys of one object below the animator, found by a "/"-joined path of names from the
/// animator's object ("" is the object itself). Keys are in time order; between two keys
/// the pose is interpolated, outside them it holds the nearest key.
struct AnimationTrack {
  std::string target;
  std::vector<AnimationKey> keys;
};

/// A looping clip of `length` seconds; one shorter than a frame holds its first pose.
struct AnimationClip {
  std::string name;
  float length = 1.0F;
  std::vector<AnimationTrack> tracks;
};

/// A state plays its clip while its bool parameter is true; when several are, the first in
/// the list wins, and when none is, the first state plays.
struct AnimatorState {
  std::string name;
  std::string condition;
  AnimationClip clip;
};

/// Plays keyframed clips on an object's descendants, chosen by bool parameters, with a
/// short cross-fade between states. Small on purpose: poses of a few rigid parts.
class Animator final : public Component {
  BV_COMPONENT(Animator)

 public:
  std::vector<AnimatorState> states;
  /// Seconds a change of state blends from the old pose to the new one.
  float crossFadeSeconds = 0.25F;
  /// Plays on real time (ignores the time scale), as a companion that keeps flying in a
  /// paused game; otherwise on game time.
  bool unscaledTime = false;

  /// Declares a bool parameter with its first value (again: sets the value).
  void AddBool(std::string name, bool value = false);
  /// Sets a declared parameter; an unknown name is logged and changes nothing.
  void SetBool(std::string_view name, bool value);
  /// The value, false for an unknown name.
  bool GetBool(std::string_view name) const;
  const std::map<std::string, bool, std::less<>>& parameters() const { return parameters_; }

  /// The state playing now (empty while there is none) and seconds since it began.
  std::string_view currentState() const;
  float stateTime() const { return stateTime_; }

  void OnEnable() override;
  void Update() override;

  /// Evaluates `clip` at `time` seconds (wrapped to its length) for one track.
  static AnimationKey Sample(const AnimationTrack& track, float time, float length);

 private:
  struct Bound {
    bool bound = false;
    std::string path;
    ObjectRef object;
    glm::vec3 fromPosition{0.0F};
    glm::quat fromRotation{1.0F, 0.0F, 0.0F, 0.0F};
  };
  int ChooseState() const;
  void Enter(int state);
  Bound Bind(const AnimationClip& clip, const AnimationTrack& track);
  void Apply(float delta);

  std::map<std::string, bool, std::less<>> parameters_;
  int current_ = -1;
  float stateTime_ = 0.0F;
  float fadeLeft_ = 0.0F;
  std::vector<Bound> bound_;
};

}  // namespace bv
