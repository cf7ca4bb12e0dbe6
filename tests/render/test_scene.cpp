/*
 * Fills an empty scene with fixed contents for drawing tests: first the world (camera, light, two
 * boxes), then a canvas with its elements. World objects are roots built from meshes, while UI
 * elements go through one helper that pins each to a single anchor point. The numbers depend on
 * each other, so moving the camera or a box can take the box out of view.
 */
#include "test_scene.h"

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace bv::test {
namespace {

// Both anchors are the same point, so the element does not stretch with its parent and sizeDelta
// is its full size. Canvas y points up: with anchor and pivot (0, 1), position (20, -20) puts the
// top-left corner 20 units in and 20 down.
GameObject& UiElement(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pivot,
                      glm::vec2 position, glm::vec2 size) {
  GameObject& o = parent.AddChild(name);
  auto& rt = o.AddComponent<RectTransform>();
  rt.Place(anchor, anchor, pivot, position);
  rt.sizeDelta = size;
  return o;
}

}  // namespace

void BuildDrawingTestScene(Scene& scene) {
  GameObject& cam = scene.CreateRoot("Camera");
  // Tilted 10 degrees down from height 3, the line of sight has dropped about 1.76 after 10 units
  // and meets the truck near y = 1.24, within its 0 to 2.
  cam.local().position = {0.0F, 3.0F, -10.0F};
  cam.local().rotation = QuatFromEulerDegrees({10.0F, 0.0F, 0.0F});
  cam.AddComponent<Camera>();

  GameObject& sun = scene.CreateRoot("Sun");
  sun.local().rotation = QuatFromEulerDegrees({50.0F, 30.0F, 0.0F});
  sun.AddComponent<Light>();

  MeshBuilder ground("Ground");
  // Centre y -0.5 with height 1 puts the top face at y = 0, where the truck's box begins.
  ground.Box({0.0F, -0.5F, 20.0F}, {80.0F, 1.0F, 80.0F}, {0.45F, 0.45F, 0.45F, 1.0F});
  scene.CreateRoot("Ground").AddComponent<MeshRenderer>(ground.Build(),
                                                        MakeMaterial("Ground", glm::vec4(1.0F)));
  MeshBuilder box("Truck");
  box.Box({0.0F, 1.0F, 0.0F}, {2.5F, 2.0F, 2.5F}, {1.0F, 1.0F, 1.0F, 1.0F});
  scene.CreateRoot("Truck").AddComponent<MeshRenderer>(
      box.Build(), MakeMaterial("TruckPaint", glm::vec4(0.9F, 0.1F, 0.1F, 1.0F)));

  GameObject& canvas = scene.CreateRoot("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& corner = UiElement(canvas, "Corner", {0, 1}, {0, 1}, {20, -20}, {100, 60});
  corner.AddComponent<Image>().color = {0.0F, 0.0F, 1.0F, 1.0F};

  GameObject& bar = UiElement(canvas, "Bar", {0.5F, 0}, {0.5F, 0}, {0, 20}, {400, 30});
  auto& fill = bar.AddComponent<Image>();
  fill.color = {1.0F, 1.0F, 0.0F, 1.0F};
  fill.fillMethod = Image::FillMethod::Horizontal;
  fill.fillAmount = 0.5F;

  GameObject& label = UiElement(canvas, "Title", {0.5F, 1}, {0.5F, 1}, {0, -10}, {600, 80});
  auto& text = label.AddComponent<Text>();
  text.text = "<color=lime>CONGRATULATIONS</color>";
  text.fontSize = 48;
  text.alignment = TextAnchor::MiddleCenter;

  GameObject& button = UiElement(canvas, "PlayBtn", {1, 0}, {1, 0}, {-20, 20}, {160, 60});
  button.AddComponent<Image>().color = {1.0F, 1.0F, 1.0F, 1.0F};
  button.AddComponent<Button>();

  GameObject& slider =
      UiElement(canvas, "CameraDistanceSlider", {0, 0}, {0, 0}, {20, 20}, {200, 30});
  slider.AddComponent<Slider>().value = 0.5F;
}

}  // namespace bv::test
