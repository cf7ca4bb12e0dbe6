#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/engine.h"

namespace bv::kit {

// The look shared by the game's screens.
inline const glm::vec4 kPanelColor{0.07F, 0.09F, 0.12F, 0.96F};
inline const glm::vec4 kButtonColor{0.15F, 0.55F, 0.25F, 1.0F};
inline const glm::vec4 kLinkColor{0.2F, 0.35F, 0.6F, 1.0F};
inline const glm::vec4 kDangerColor{0.72F, 0.16F, 0.12F, 1.0F};
inline const glm::vec4 kControlColor{0.1F, 0.12F, 0.15F, 0.72F};
inline const glm::vec4 kAccentColor{1.0F, 0.78F, 0.1F, 1.0F};

/// A root with a screen-sized canvas; higher sort orders draw on top and take pointers first.
GameObject& MakeCanvas(Scene& scene, std::string name, int sortOrder);

/// A child stretched over its parent, with a background.
GameObject& MakePanel(GameObject& parent, std::string name, glm::vec4 color, bool active);

/// A centred text label (canvas units; the position is from the parent's centre).
GameObject& MakeText(GameObject& parent, std::string name, std::string text, glm::vec2 position,
                     glm::vec2 size, int fontSize);

/// A button object with a centred label child "Text".
GameObject& MakeButton(GameObject& parent, std::string name, std::string label, glm::vec2 position,
                       glm::vec2 size, glm::vec4 color);

/// A plain coloured rectangle (or a named sprite).
GameObject& MakeImage(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color, std::string sprite = "");

/// Anchors the element's pivot at `anchor` of its parent (both fractions) and offsets it.
void Anchor(GameObject& element, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position);

/// Clicking `button` calls the bound operation `method` of `target`'s type on `target`.
void WireClick(GameObject& button, Component& target, std::string method, OpArg arg = {});
/// Pressing and releasing a hold control call bound operations the same way.
void WirePress(GameObject& button, Component& target, std::string method, OpArg arg = {});
void WireRelease(GameObject& button, Component& target, std::string method, OpArg arg = {});
/// Clicking `button` shows or hides `object`.
void WireShow(GameObject& button, GameObject& object, bool shown);

}  // namespace bv::kit
