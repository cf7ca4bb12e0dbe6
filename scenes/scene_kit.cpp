/*
 * Builds the user interface of scenes out of game objects, from bare canvases, texts and images up
 * to styled buttons, a logo and a waiting text. The styled makers are layered on the plain ones
 * and then add outlines, icons and press feedback. The wiring functions come after the makers,
 * since they look for a Button already on the object and only log an error if there is none.
 * Listeners keep the engine and a numeric id instead of a pointer to their target, so a control
 * may outlive what it acts on, but not the engine.
 */
#include "scenes/scene_kit.h"

#include <cstdint>

#include "assets/kit_sprites.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/spinner.h"
#include "platform/ui/text.h"

namespace bv::kit {
namespace {

enum class Hook { Click, Press, Release };

// Shared body of WireClick, WirePress and WireRelease. The method is called by name through the
// engine's operations when the control is used, so a call that fails shows up in the log then and
// not while the scene is built.
void Wire(Hook hook, GameObject& button, Component& target, std::string method, OpArg arg) {
  Button* b = button.GetComponent<Button>();
  if (b == nullptr) {
    LogError("scenes", "'" + button.name() + "' has no button to wire to " + method);
    return;
  }
  Engine* engine = &target.engine();
  // The id is looked up again on every use; a captured reference would dangle once the target is
  // destroyed.
  const std::uint64_t targetId = target.id();
  // Both strings of the call move into the listener, so the method parameter must not be read
  // after this. The listener itself leaves them intact and can run many times.
  auto call = [engine, targetId, method = std::move(method), arg = std::move(arg)] {
    Component* c = engine->ComponentById(targetId);
    std::string error;
    if (c == nullptr) {
      LogWarning("scenes", "control calls " + method + " after its component was destroyed");
    } else if (!engine->operations().Call(*c, method, arg, &error)) {
      LogError("scenes", "control could not call " + std::string(c->TypeName()) + "." + method +
                             ": " + error);
    }
  };
  switch (hook) {
    case Hook::Click:
      b->AddClickListener(std::move(call));
      break;
    case Hook::Press:
      b->AddPressListener(std::move(call));
      break;
    case Hook::Release:
      b->AddReleaseListener(std::move(call));
      break;
  }
}

}  // namespace

// The anchors span the whole area from {0, 0} to {1, 1} and the size delta is zero, so the root
// has no size of its own.
GameObject& MakeCanvas(Scene& scene, std::string name, int sortOrder) {
  GameObject& root = scene.CreateRoot(std::move(name));
  root.AddComponent<Canvas>().sortOrder = sortOrder;
  root.AddComponent<RectTransform>().Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  root.GetComponent<RectTransform>()->sizeDelta = {0, 0};
  return root;
}

// Stretches over its parent like the canvas root. Passing false for active builds it hidden, ready
// for WireShow to reveal.
GameObject& MakePanel(GameObject& parent, std::string name, glm::vec4 color, bool active) {
  GameObject& panel = parent.AddChild(std::move(name));
  auto& rect = panel.AddComponent<RectTransform>();
  rect.Place({0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0});
  rect.sizeDelta = {0, 0};
  panel.AddComponent<Image>().color = color;
  panel.SetActive(active);
  return panel;
}

// Leaves the anchors at their defaults, so position counts from there; call Anchor afterwards to
// tie the text to another point of its parent.
GameObject& MakeText(GameObject& parent, std::string name, std::string text, glm::vec2 position,
                     glm::vec2 size, int fontSize) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  auto& label = o.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.alignment = TextAnchor::MiddleCenter;
  return o;
}

GameObject& MakeLabel(GameObject& parent, std::string name, std::string text, glm::vec2 position,
                      glm::vec2 size, int fontSize, glm::vec4 color, TextAnchor alignment) {
  GameObject& o = MakeText(parent, std::move(name), std::move(text), position, size, fontSize);
  auto* label = o.GetComponent<Text>();
  label->color = color;
  label->alignment = alignment;
  return o;
}

// The plain button: it takes the size as given and has no press feedback. Add that with
// AddPressFeedback, or use MakeKitButton, which includes it.
GameObject& MakeButton(GameObject& parent, std::string name, std::string label, glm::vec2 position,
                       glm::vec2 size, glm::vec4 color) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  o.AddComponent<Image>().color = color;
  o.AddComponent<Button>();
  MakeText(o, "Text", std::move(label), {0, 0}, size, 32);
  return o;
}

GameObject& MakeImage(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color, std::string sprite) {
  GameObject& o = parent.AddChild(std::move(name));
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  auto& image = o.AddComponent<Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  return o;
}

// Turning off the raycast target keeps a picture laid over a button from taking the press meant
// for the button.
GameObject& MakeDecor(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color, std::string sprite) {
  GameObject& o = MakeImage(parent, std::move(name), position, size, color, std::move(sprite));
  o.GetComponent<Image>()->raycastTarget = false;
  return o;
}

namespace {

namespace sprites = assets::kit_sprites;

// The border comes from the layout metrics and the fraction from the sprite's own constants, so
// change the fraction together with the sprite.
GameObject& Sliced(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                   glm::vec4 color, const char* sprite, float border, float fraction) {
  GameObject& o = MakeImage(parent, std::move(name), position, size, color, sprite);
  Image* image = o.GetComponent<Image>();
  image->sliceBorder = border;
  image->sliceFraction = fraction;
  return o;
}

// Adds a new Outline on each call, so call it once per label.
void OutlineText(GameObject& label) {
  Outline& outline = label.AddComponent<Outline>();
  outline.effectColor = palette::kTextOutline;
  outline.effectDistance = {2.0F, -2.0F};
}

// Raises each side on its own: with a minimum of 80, a size of 200 by 50 would become 200 by 80.
glm::vec2 TouchSize(glm::vec2 size) {
  return glm::max(size, glm::vec2(metrics::kMinTouch));
}

}  // namespace

GameObject& MakeKitPanel(GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                         glm::vec4 color) {
  GameObject& panel = Sliced(parent, std::move(name), position, size, color, sprites::kPanel,
                             metrics::kPanelBorder, sprites::kPanelSlice);
  // A dark rim drawn behind the panel lifts it off busy backgrounds.
  Outline& rim = panel.AddComponent<Outline>();
  rim.effectColor = {0.0F, 0.0F, 0.0F, 0.35F};
  rim.effectDistance = {5.0F, -5.0F};
  return panel;
}

GameObject& MakeKitButton(GameObject& parent, std::string name, std::string label,
                          glm::vec2 position, glm::vec2 size, glm::vec4 color, std::string icon) {
  // Must come first, because the border, icon and label are all measured from the enlarged size.
  // The button can therefore take more room than the caller asked for.
  size = TouchSize(size);
  // Half the height is the most a border can take before the top and bottom ones overlap on a low
  // button.
  GameObject& o = Sliced(parent, std::move(name), position, size, color, sprites::kButton,
                         std::min(metrics::kButtonBorder, 0.5F * size.y), sprites::kButtonSlice);
  o.AddComponent<Button>();
  // A button 100 high gets an icon of 56; the cap of 64 takes over from a height of about 115.
  const float iconSize = std::min(size.y * 0.56F, 64.0F);
  // Read before the icon name is moved away below, as later lines still depend on it.
  const bool hasIcon = !icon.empty();
  // Icon and label are centred together; the label's width is estimated from the font
  // size, and the label keeps the rest of the button to wrap in.
  const float labelWidth =
      std::min(0.72F * static_cast<float>(type::kButton) * static_cast<float>(label.size()),
               size.x - 24.0F - (!hasIcon ? 0.0F : iconSize + 12.0F));
  // Width of what is centred as one block. With a size of 300 by 100, an icon of 56 and a label
  // estimated at 115, the group is 56 + 12 + 115 = 183: the icon's centre lands at -63.5 and the
  // label's at 34, leaving the gap of 12 between them.
  const float group = !hasIcon        ? labelWidth
                      : label.empty() ? iconSize
                                      : iconSize + 12.0F + labelWidth;
  // Content sits a little above the middle: the lip below is the button's side.
  if (hasIcon) {
    MakeDecor(o, "Icon", {-0.5F * group + 0.5F * iconSize, 4.0F}, {iconSize, iconSize},
              palette::kText, std::move(icon));
  }
  // A button with an icon gets a Text child even when its label is empty; only one with neither
  // goes without.
  if (!label.empty() || hasIcon) {
    const float right = 0.5F * group;
    // The box is wider than the estimate so a long word never wraps; the words stay
    // centred on the estimated place.
    const float width = !hasIcon ? size.x - 24.0F : size.x - iconSize - 24.0F;
    const float x = !hasIcon ? 0.0F : right - 0.5F * labelWidth;
    GameObject& text =
        MakeText(o, "Text", std::move(label), {x, 4.0F}, {width, size.y}, type::kButton);
    OutlineText(text);
  }
  AddPressFeedback(o);
  return o;
}

// The diameter is raised to the touch minimum before the icon is sized from it, so the icon keeps
// its 0.52 share.
GameObject& MakeIconButton(GameObject& parent, std::string name, std::string icon,
                           glm::vec2 position, float diameter, glm::vec4 color) {
  diameter = std::max(diameter, metrics::kMinTouch);
  GameObject& o = MakeImage(parent, std::move(name), position, {diameter, diameter}, color,
                            sprites::kButtonRound);
  o.AddComponent<Button>();
  MakeDecor(o, "Icon", {0.0F, 3.0F}, glm::vec2(diameter * 0.52F), palette::kText, std::move(icon));
  AddPressFeedback(o);
  return o;
}

// Everything is a share of the width, so the logo scales as one piece. A width of 500 gives a
// picture of 500 by 250, a title of size 72 (72.5 cut down) placed 25 above the middle, and a
// tagline 60 below it.
GameObject& MakeLogo(GameObject& parent, glm::vec2 position, float width) {
  const glm::vec2 size{width, width * 0.5F};
  GameObject& logo = MakeDecor(parent, "Logo", position, size, glm::vec4(1.0F), sprites::kLogo);
  const int titleSize = static_cast<int>(width * 0.145F);
  GameObject& title = MakeText(logo, "Title", "<b>BRIMVALE</b>", {0.0F, width * 0.05F},
                               {width * 0.92F, size.y * 0.5F}, titleSize);
  Outline& outline = title.AddComponent<Outline>();
  outline.effectColor = {0.22F, 0.08F, 0.02F, 1.0F};
  outline.effectDistance = glm::vec2(width * 0.008F, -width * 0.008F);
  GameObject& tagline = MakeText(logo, "Tagline", "HEAVY CARGO ROUTES", {0.0F, -width * 0.12F},
                                 {width * 0.9F, size.y * 0.2F}, static_cast<int>(width * 0.05F));
  tagline.GetComponent<Text>()->color = {1.0F, 0.93F, 0.7F, 1.0F};
  OutlineText(tagline);
  return logo;
}

GameObject& MakeSpinner(GameObject& parent, std::string name, glm::vec2 position, float size) {
  GameObject& o =
      MakeDecor(parent, std::move(name), position, {size, size}, palette::kText, sprites::kSpinner);
  o.AddComponent<Spinner>();
  return o;
}

GameObject& MakeWaitingText(GameObject& parent, std::string name, std::string text,
                            glm::vec2 position, glm::vec2 size, int fontSize) {
  // The words are centred; the spinner goes left of where a line of them ends, estimated
  // from the font size (about 0.6 of it per letter), and never outside the box.
  std::size_t letters = 0;
  bool inTag = false;
  for (char c : text) {
    // The order of these three lines keeps both brackets out of the count: the opening one sets
    // the flag before counting, the closing one clears it after. A four-letter word inside bold
    // tags counts as 4.
    inTag = c == '<' ? true : inTag;
    letters += inTag ? 0 : 1;
    inTag = c == '>' ? false : inTag;
  }
  const float words = 0.6F * static_cast<float>(fontSize) * static_cast<float>(letters);
  GameObject& o = MakeText(parent, std::move(name), std::move(text), position, size, fontSize);
  OutlineText(o);
  const float spinner = 1.3F * static_cast<float>(fontSize);
  // The first term leaves a gap of 0.2 spinner beside the words, the second stops at the box's
  // left edge. Four letters at size 40 are 96 wide with a spinner of 52, so x is -48 - 36.4 =
  // -84.4; in a box 150 wide the limit of -49 wins.
  const float x = std::max(-0.5F * words - 0.7F * spinner, -0.5F * size.x + 0.5F * spinner);
  MakeSpinner(o, "Spinner", {x, 0.0F}, spinner);
  return o;
}

// Needs a Button on the object and should run once per button, since each call adds another audio
// source and another pair of listeners. MakeKitButton and MakeIconButton already call it.
void AddPressFeedback(GameObject& button) {
  Button* b = button.GetComponent<Button>();
  if (b == nullptr) {
    LogError("scenes", "'" + button.name() + "' has no button to give a pressed look");
    return;
  }
  b->colors.pressedColor = {0.72F, 0.72F, 0.72F, 1.0F};
  AudioSource& click = button.AddComponent<AudioSource>();
  click.clip = "ButtonClick";
  Engine* engine = &button.engine();
  const std::uint64_t id = button.id();
  // Sets the scale outright instead of multiplying it, so repeated presses cannot shrink the
  // button further. A button given a scale of its own ends at 1 after the first release.
  auto scaleTo = [engine, id](float scale) {
    if (GameObject* o = engine->ObjectById(id)) {
      o->local().scale = glm::vec3(scale, scale, 1.0F);
    }
  };
  // The sound starts on the press, not on the completed click. The object is looked up by id, so
  // nothing happens if it is gone.
  b->AddPressListener([engine, id, scaleTo] {
    scaleTo(0.94F);
    if (GameObject* o = engine->ObjectById(id)) {
      if (auto* source = o->GetComponent<AudioSource>()) {
        source->Play();
      }
    }
  });
  b->AddReleaseListener([scaleTo] { scaleTo(1.0F); });
}

// Uses one point for both anchors, so the element keeps its own size. Anchor and pivot {1, 1} with
// position {-20, -20} put its top right corner 20 in from the parent's. An element without a
// RectTransform is left alone.
void Anchor(GameObject& element, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position) {
  if (auto* rect = element.GetComponent<RectTransform>()) {
    rect->Place(anchor, anchor, pivot, position);
  }
}

void WireClick(GameObject& button, Component& target, std::string method, OpArg arg) {
  Wire(Hook::Click, button, target, std::move(method), std::move(arg));
}

// For controls that act while held: pair it with WireRelease on the same button, so that letting
// go can end what the press began.
void WirePress(GameObject& button, Component& target, std::string method, OpArg arg) {
  Wire(Hook::Press, button, target, std::move(method), std::move(arg));
}

void WireRelease(GameObject& button, Component& target, std::string method, OpArg arg) {
  Wire(Hook::Release, button, target, std::move(method), std::move(arg));
}

// Each click sets the same fixed state and does not toggle, so opening and closing need two
// wirings. Unlike Wire, it stays silent when the object has been destroyed.
void WireShow(GameObject& button, GameObject& object, bool shown) {
  Button* b = button.GetComponent<Button>();
  if (b == nullptr) {
    LogError("scenes", "'" + button.name() + "' has no button to show " + object.name());
    return;
  }
  Engine* engine = &object.engine();
  const std::uint64_t id = object.id();
  b->AddClickListener([engine, id, shown] {
    if (GameObject* o = engine->ObjectById(id)) {
      o->SetActive(shown);
    }
  });
}

}  // namespace bv::kit
