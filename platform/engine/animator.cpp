/*
 * Plays looping keyframe clips on the animator's object and the objects below it, one state at a
 * time. Each update picks a state from the bool parameters, enters it if it differs from the
 * playing one, then advances its clock and writes the sampled poses straight into the targets'
 * local transforms. Entering a state records every target's pose at that moment, and the
 * cross-fade blends from those recorded poses while fade time is left.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace bv {

namespace {
// Shorter clips are not looped: wrapping by a length of zero would give NaN.
constexpr float kShortestClip = 1.0F / 60.0F;
}  // namespace

void Animator::AddBool(std::string name, bool value) {
  parameters_[std::move(name)] = value;
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    LogWarning("animator", "'" + gameObject().Path() + "' has no parameter '" + std::string(name) +
                               "'; ignored");
    return;
  }
  it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = parameters_.find(name);
  return it != parameters_.end() && it->second;
}

std::string_view Animator::currentState() const {
  // The states list is public and may shrink after a state was entered, so the index is checked
  // again.
  if (current_ < 0 || static_cast<std::size_t>(current_) >= states.size()) {
    return {};
  }
  return states[static_cast<std::size_t>(current_)].name;
}

AnimationKey Animator::Sample(const AnimationTrack& track, float time, float length) {
  if (track.keys.empty()) {
    return {};
  }
  // Written as a negation so that a NaN length also ends up here.
  if (!(length >= kShortestClip)) {
    return track.keys.front();
  }
  // For a length of 2, time 5 wraps to 1, and time -0.5 gives -0.5, which becomes 1.5 below.
  float t = std::fmod(time, length);
  if (!(t >= 0.0F)) {  // negative or NaN
    t = t < 0.0F ? t + length : 0.0F;
  }
  const std::vector<AnimationKey>& keys = track.keys;
  if (t <= keys.front().time) {
    return keys.front();
  }
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const AnimationKey& a = keys[i - 1];
      const AnimationKey& b = keys[i];
      const float gap = b.time - a.time;
      // Earlier keys were passed over, so t lies between a and b: with keys at 1 and 3, t = 1.5
      // gives f = 0.25.
      const float f = gap > 0.0F ? (t - a.time) / gap : 1.0F;
      return {t, glm::mix(a.position, b.position, f), glm::slerp(a.rotation, b.rotation, f)};
    }
  }
  // The last pose holds until the clip wraps. Nothing blends it back to the first key, so a smooth
  // loop needs matching end poses.
  return keys.back();
}

int Animator::ChooseState() const {
  if (states.empty()) {
    return -1;
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (GetBool(states[i].condition)) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

void Animator::Enter(int state) {
  current_ = state;
  stateTime_ = 0.0F;
  bound_.clear();
  if (state < 0) {
    return;
  }
  const AnimatorState& s = states[static_cast<std::size_t>(state)];
  for (const AnimationTrack& track : s.clip.tracks) {
    // Binding reads the pose on show now, so a fade cut short continues from its half-blended
    // pose.
    bound_.push_back(Bind(s.clip, track));
  }
}

Animator::Bound Animator::Bind(const AnimationClip& clip, const AnimationTrack& track) {
  GameObject* target = track.target.empty() ? &gameObject() : gameObject().FindPath(track.target);
  if (target == nullptr) {
    LogWarning("animator", "'" + gameObject().Path() + "' clip '" + clip.name +
                               "' has no object '" + track.target + "'; that track is skipped");
  }
  Bound b;
  // Set even when the target is missing, so Apply does not search and log again every frame.
  b.bound = true;
  b.path = track.target;
  b.object = target;
  if (target != nullptr) {
    b.fromPosition = target->local().position;
    b.fromRotation = target->local().rotation;
  }
  return b;
}

void Animator::OnEnable() {
  // A shown object starts from its chosen state's first pose, without a blend from whatever
  // pose it was hidden in.
  Enter(ChooseState());
  fadeLeft_ = 0.0F;
  Apply(0.0F);
}

void Animator::Update() {
  const TimeState& t = engine().time();
  const auto delta = static_cast<float>(unscaledTime ? t.realDelta : t.gameDelta);
  const int wanted = ChooseState();
  if (wanted != current_) {
    // The first state ever chosen has no earlier pose to blend from.
    fadeLeft_ = current_ < 0 ? 0.0F : crossFadeSeconds;
    // Comes after the fade is set, because it overwrites the current_ tested there.
    Enter(wanted);
  }
  Apply(delta);
}

void Animator::Apply(float delta) {
  if (current_ < 0) {
    return;
  }
  stateTime_ += std::max(delta, 0.0F);
  fadeLeft_ = std::max(fadeLeft_ - std::max(delta, 0.0F), 0.0F);
  const AnimatorState& s = states[static_cast<std::size_t>(current_)];
  // With a fade of 0.25 s and 0.1 s left, blend is 0.6. Without a fade the new pose applies at
  // once.
  const float blend = crossFadeSeconds > 0.0F ? 1.0F - fadeLeft_ / crossFadeSeconds : 1.0F;
  // Tracks edited while the state plays are bound afresh, never applied to another's target.
  bound_.resize(s.clip.tracks.size());
  for (std::size_t i = 0; i < s.clip.tracks.size(); ++i) {
    if (!bound_[i].bound || bound_[i].path != s.clip.tracks[i].target) {
      bound_[i] = Bind(s.clip, s.clip.tracks[i]);
    }
    Bound& b = bound_[i];
    GameObject* target = b.object.get();
    if (target == nullptr || s.clip.tracks[i].keys.empty()) {
      continue;
    }
    const AnimationKey k = Sample(s.clip.tracks[i], stateTime_, s.clip.length);
    Transform& local = target->local();
    if (blend >= 1.0F) {
      local.position = k.position;
      local.rotation = k.rotation;
    } else {
      local.position = glm::mix(b.fromPosition, k.position, blend);
      local.rotation = glm::slerp(b.fromRotation, k.rotation, blend);
    }
  }
}

}  // namespace bv
