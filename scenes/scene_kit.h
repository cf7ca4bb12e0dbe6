#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace bv::kit {

// The look shared by the game's screens.
inline const glm::vec4 kPanelColor{0.07F, 0.09F, 0.12F, 0.96F};
inline const glm::vec4 kButtonColor{0.15F, 0.55F, 0.25F, 1.0F};
inline const glm::vec4 kLinkColor{0.2F, 0.35F, 0.6F, 1.0F};
inline const glm::vec4 kDangerColor{0.72F, 0.16F, 0.12F, 1.0F};
inline const glm::vec4 kControlColor{0.1F, 0.12F, 0.15F, 0.72F};
inline const glm::vec4 kAccentColor{1.0F, 0.78F, 0.1F, 1.0F};

/// The palette of the menu and start-up screens (RGBA 0..1). Panels and buttons take these
/// as the tint of the shaded kit sprites.
namespace palette {
inline const glm::vec4 kBackdrop{0.05F, 0.07F, 0.11F, 1.0F};
inline const glm::vec4 kScrim{0.0F, 0.0F, 0.0F, 0.72F};
inline const glm::vec4 kPanel{0.2F, 0.3F, 0.46F, 1.0F};
inline const glm::vec4 kPanelDeep{0.12F, 0.18F, 0.3F, 1.0F};
/// Go / play / confirm.
inline const glm::vec4 kPrimary{0.3F, 0.78F, 0.32F, 1.0F};
/// Settings, secondary choices.
inline const glm::vec4 kSecondary{0.24F, 0.56F, 0.95F, 1.0F};
/// Offers, highlights, the selected choice.
inline const glm::vec4 kAccent{1.0F, 0.74F, 0.12F, 1.0F};
/// Exit, hard, warnings.
inline const glm::vec4 kDanger{0.9F, 0.26F, 0.2F, 1.0F};
/// Locked or not yet usable.
inline const glm::vec4 kDisabled{0.46F, 0.5F, 0.55F, 1.0F};
inline const glm::vec4 kText{1.0F, 1.0F, 1.0F, 1.0F};
inline const glm::vec4 kTextMuted{0.74F, 0.8F, 0.9F, 1.0F};
inline const glm::vec4 kTextDark{0.12F, 0.1F, 0.08F, 1.0F};
/// The rim behind light text on busy backgrounds.
inline const glm::vec4 kTextOutline{0.0F, 0.0F, 0.0F, 0.65F};
}  // namespace palette

/// Font sizes in canvas units (the canvas is 1280×720 at the reference resolution).
namespace type {
inline constexpr int kTitle = 64;
inline constexpr int kHeading = 46;
inline constexpr int kButton = 34;
inline constexpr int kBody = 30;
inline constexpr int kCaption = 24;
}  // namespace type

/// Sizes in canvas units: the smallest touch target, the rounded borders of panels and
/// buttons, the gap between controls.
namespace metrics {
inline constexpr float kMinTouch = 88.0F;
inline constexpr float kPanelBorder = 28.0F;
inline constexpr float kButtonBorder = 30.0F;
inline constexpr float kGap = 20.0F;
}  // namespace metrics

/// A root with a screen-sized canvas; higher sort orders draw on top and take pointers first.
GameObject& MakeCanvas(Scene& scene, std::string name, int sortOrder);

/// A child stretched over its parent, with a background.
GameObject& MakePanel(GameObject& parent, std::string name, glm::vec4 color, bool active);

/// A centred text label (canvas units; the position is from the parent's centre).
GameObject& MakeText(GameObject& parent, std::string name, std::string text, glm::vec2 position,
                     glm::vec2 size, int fontSize);

/// A text label in `color`, placed like MakeText.
GameObject& MakeLabel(GameObject& parent, std::string name, std::string text, glm::vec2 position,
                      glm::vec2 size, int fontSize, glm::vec4 color = palette::kText,
                      TextAnchor alignment = TextAnchor::MiddleCenter);

/// A button object with a centred label child "Text".
GameObject& MakeButton(GameObject& parent, std::string name, std::string label, glm::vec2 position,
                       glm::vec2 size, glm::vec4 color);

/// A plain coloured rectangle (or a named sprite).
GameObject& MakeImage(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color, std::string sprite = "");

/// A picture that lets pointers through to what lies beneath (an icon on a button, a
/// frame round a control).
GameObject& MakeDecor(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color, std::string sprite = "");

/// A rounded, shaded panel (nine-slice kit sprite) tinted `color`, with a dark rim behind.
GameObject& MakeKitPanel(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                         glm::vec4 color = palette::kPanel);

/// A raised, rounded button tinted `color`, at least kMinTouch on each side, with an
/// outlined label "Text" and, when `icon` names a sprite, an icon "Icon" left of the label
/// (alone and centred when the label is empty; with neither, the button has no children and
/// its owner adds its own). Pressing it shows the pressed look and
/// plays the click at once (AddPressFeedback).
GameObject& MakeKitButton(GameObject& parent, std::string name, std::string label,
                          glm::vec2 position, glm::vec2 size, glm::vec4 color = palette::kPrimary,
                          std::string icon = "");

/// A round raised button with a centred icon "Icon", at least kMinTouch across.
GameObject& MakeIconButton(GameObject& parent, std::string name, std::string icon,
                           glm::vec2 position, float diameter,
                           glm::vec4 color = palette::kSecondary);

/// The title logo "Logo": the badge with the game's name written over it; `width` in
/// canvas units (the badge is twice as wide as high).
GameObject& MakeLogo(GameObject& parent, glm::vec2 position, float width);

/// A turning ring of dots "name" (not a pointer target): put it beside a text that waits.
GameObject& MakeSpinner(GameObject& parent, std::string name, glm::vec2 position, float size);

/// A text that waits ("LOADING...") with a spinner child "Spinner" left of its words.
GameObject& MakeWaitingText(GameObject& parent, std::string name, std::string text,
                            glm::vec2 position, glm::vec2 size, int fontSize);

/// The pressed look (darker tint, shrunk a little, children included) and the click sound
/// ("ButtonClick") from the moment a pointer goes down, until it is let go.
void AddPressFeedback(GameObject& button);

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
