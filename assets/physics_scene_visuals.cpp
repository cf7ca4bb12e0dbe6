/*
 * Makes the physics test scene visible and drivable by eye: it adds light, a road strip, camera
 * settings, engine sound and a small on-screen display, and gives bare colliders a mesh.
 * RegisterPhysicsTestViewer registers a scene that is first built and then dressed. From then on
 * ColliderVisuals looks for undressed colliders at intervals, with ColourFor and ShapeOf choosing
 * how each one looks, while ViewerHud carries input to the camera and car and copies the car's
 * state to the display and sound. The parts find each other by object name and path.
 */
#include "assets/physics_scene_visuals.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/road_mesh.h"
#include "platform/render/terrain_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_state.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "scenarios/physics_test_scene.h"

namespace bv::assets {
namespace {

constexpr const char* kVisual = "Visual";

bool Under(const GameObject& o, auto&& test) {
  // Starts with o itself, so a tag or name on the object counts as well as one on a parent.
  for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
    if (test(*p))
      return true;
  }
  return false;
}

glm::vec4 ColourFor(const GameObject& o, const Collider& c) {
  // The first match wins. Triggers come first, and their alpha of 0.3 makes Dress mark the
  // material transparent.
  if (c.isTrigger)
    return {1.0F, 0.85F, 0.1F, 0.3F};
  if (Under(o, [](const GameObject& p) { return p.CompareTag("Player"); })) {
    return o.name() == "Cab" ? glm::vec4(0.85F, 0.12F, 0.1F, 1.0F)
                             : glm::vec4(0.25F, 0.25F, 0.28F, 1.0F);
  }
  if (Under(o, [](const GameObject& p) { return p.name().find("Trailer") != std::string::npos; })) {
    return {0.78F, 0.78F, 0.8F, 1.0F};
  }
  if (Under(o, [](const GameObject& p) { return p.name().rfind("Traffic", 0) == 0; })) {
    static const glm::vec4 kPalette[] = {{0.1F, 0.3F, 0.8F, 1},
                                         {0.9F, 0.9F, 0.9F, 1},
                                         {0.1F, 0.6F, 0.3F, 1},
                                         {0.95F, 0.6F, 0.1F, 1},
                                         {0.2F, 0.2F, 0.2F, 1}};
    // Picks by the id of the collider's own object, not its vehicle's: id 7 gives 7 % 5 = 2,
    // green. The 5 must match the palette's length.
    return kPalette[o.id() % 5];
  }
  if (Under(o, [](const GameObject& p) { return p.CompareTag("Road"); }))
    return {0.5F, 0.5F, 0.48F, 1.0F};
  return {0.75F, 0.68F, 0.55F, 1.0F};
}

MeshPtr ShapeOf(const Collider& c, const glm::vec4& colour) {
  MeshBuilder b(std::string(c.TypeName()));
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    b.Box(glm::vec3(0.0F), box->size, colour);
  } else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) {
    HeightMap map;
    map.width = terrain->columns;
    map.depth = terrain->rows;
    map.cellSize = terrain->cellSize;
    map.heights = terrain->heights;
    // columns and rows count height points, so there is one cell fewer each way. 65 columns of 2.0
    // span 128, and -64 centres the mesh on the object.
    const glm::vec3 origin{-0.5F * terrain->cellSize * static_cast<float>(terrain->columns - 1),
                           0.0F, -0.5F * terrain->cellSize * static_cast<float>(terrain->rows - 1)};
    return BuildTerrainMesh(map, origin);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    // A leftover of one or two indices is dropped, and the check below skips triangles that refer
    // past the vertices.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
      const auto a = mesh->indices[i];
      const auto bb = mesh->indices[i + 1];
      const auto cc = mesh->indices[i + 2];
      if (a >= mesh->vertices.size() || bb >= mesh->vertices.size() || cc >= mesh->vertices.size())
        continue;
      // Alternate cells a shade apart, so speed reads on flat ground.
      const float shade = ((i / 6) % 2 == 0) ? 1.0F : 0.9F;
      b.Triangle(mesh->vertices[a], mesh->vertices[bb], mesh->vertices[cc],
                 glm::vec4(glm::vec3(0.38F, 0.5F, 0.3F) * shade, 1.0F));
    }
  } else {
    // Other collider kinds have no shape here; Dress passes over them and asks again on its next
    // round.
    return nullptr;
  }
  return b.Build();
}

// Keeps the small UI and the engine sound in step with the truck.
class ViewerHud : public Component {
  BV_COMPONENT(ViewerHud)

 public:
  // Looks up the button and slider once, so both must exist by now; DressPhysicsTestScene adds
  // this component after making them. The listeners hold `this`, so they rely on it living as long
  // as the two controls can call them.
  void Start() override {
    if (auto* button = engine().FindPath("ViewerUI/CameraBtn")->GetComponent<Button>()) {
      button->AddClickListener([this] { NextCamera(); });
    }
    if (auto* slider = engine().FindPath("ViewerUI/CameraDistanceSlider")->GetComponent<Slider>()) {
      slider->AddValueChangedListener([this](float v) {
        if (auto* cam = Follow())
          cam->SetDistance(v);
      });
      // Shows the camera's real distance on the slider without setting off the listener above.
      if (auto* cam = Follow())
        slider->SetValueWithoutNotify(cam->distance());
    }
  }
  void Update() override {
    auto* truck = engine().FindPath(std::string(physics_test_scene::kTruck));
    auto* car = truck != nullptr ? truck->GetComponent<CarController>() : nullptr;
    if (const auto* input = engine().GetService<InputState>()) {
      // A running count is compared with the last one seen, so a jump from 3 to 5 between two
      // updates moves the camera on by one mode.
      if (input->cameraPresses != cameraPresses_) {
        cameraPresses_ = input->cameraPresses;
        NextCamera();
      }
      if (car != nullptr && !car->engineRunning() && input->throttle > 0.0F) {
        car->StartEngine();
      }
    }
    // The camera button works without a truck; everything from here on reads the car.
    if (car == nullptr)
      return;
    if (auto* bar = engine().FindPath("ViewerUI/ThrottleBar/Fill")) {
      bar->GetComponent<Image>()->fillAmount = car->input().throttle;
    }
    if (auto* label = engine().FindPath("ViewerUI/Speed")) {
      label->GetComponent<Text>()->text =
          "<color=yellow>SPEED</color> " +
          std::to_string(static_cast<int>(std::lround(car->speed()))) + " <size=20>km/h</size>";
    }
    if (auto* sound = truck->GetComponent<EngineSound>()) {
      sound->running = car->engineRunning();
      sound->rpm = car->engineRpm();
      sound->throttle = car->input().throttle;
    }
  }

 private:
  FollowCamera* Follow() const {
    GameObject* cam = engine().FindPath(std::string(physics_test_scene::kCamera));
    return cam != nullptr ? cam->GetComponent<FollowCamera>() : nullptr;
  }
  void NextCamera() {
    if (auto* cam = Follow())
      cam->NextMode();
  }
  std::uint32_t cameraPresses_ = 0;
};

GameObject& Ui(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size) {
  GameObject& o = parent.AddChild(name);
  auto& rt = o.AddComponent<RectTransform>();
  // One anchor is passed for all three, so pos counts from that corner: (1, 0) with (-30, 30) sits
  // 30 in from the right and bottom edges.
  rt.Place(anchor, anchor, anchor, pos);
  rt.sizeDelta = size;
  return o;
}

}  // namespace

void ColliderVisuals::LateUpdate() {
  // The first pass comes at the 30th call, and colliders added later are looked at within 30
  // frames.
  if (++frames_ % 30 == 0) {
    Dress();
  }
}

int ColliderVisuals::Dress() {
  std::vector<Collider*> todo;
  // Colliders are gathered first because the loop below adds objects and components, which would
  // change the set while it is being visited.
  engine().VisitLiveComponents([&todo](Component& c) {
    if (auto* collider = dynamic_cast<Collider*>(&c)) {
      todo.push_back(collider);
    }
    return true;
  });
  int dressed = 0;
  for (Collider* c : todo) {
    GameObject& o = c->gameObject();
    // The Visual child marks an object as done, so calling again adds no second one. It also means
    // an object with two colliders gets a shape for just one of them.
    if (o.GetComponent<MeshRenderer>() != nullptr || o.FindChild(kVisual) != nullptr)
      continue;
    const glm::vec4 colour = ColourFor(o, *c);
    MeshPtr mesh = ShapeOf(*c, colour);
    if (!mesh)
      continue;
    GameObject& visual = o.AddChild(kVisual);
    // ShapeOf builds a box around its own origin, so the collider's offset goes on the child.
    visual.local().position = c->center;
    // White, because the colour is already in the mesh; just its alpha is still needed here.
    auto material = MakeMaterial(o.name(), glm::vec4(1.0F));
    material->transparent = colour.a < 1.0F;
    auto& r = visual.AddComponent<MeshRenderer>(std::move(mesh), material);
    r.castShadows = !c->isTrigger && dynamic_cast<MeshCollider*>(c) == nullptr &&
                    dynamic_cast<TerrainCollider*>(c) == nullptr;
    ++dressed;
  }
  return dressed;
}

void DressPhysicsTestScene(Scene& scene) {
  GameObject& sun = scene.CreateRoot("Sun");
  sun.local().rotation = QuatFromEulerDegrees({50.0F, -35.0F, 0.0F});
  sun.AddComponent<Light>();
  scene.CreateRoot("ColliderVisuals").AddComponent<ColliderVisuals>();

  RoadStyle style;
  style.width = 10.0F;
  style.kerbSegment = 4.0F;
  // The strip lies at height 0.02 so that it does not coincide with a surface at height 0.
  GameObject& runway = scene.CreateRoot("Runway");
  runway
      .AddComponent<MeshRenderer>(
          BuildRoadMesh({{0.0F, 0.02F, -30.0F}, {0.0F, 0.02F, physics_test_scene::kRunwayLength}},
                        style),
          MakeMaterial("Runway", glm::vec4(1.0F)))
      .castShadows = false;

  if (GameObject* cam = scene.FindRoot(physics_test_scene::kCamera)) {
    cam->AddComponent<Camera>().farClip = 900.0F;
    // Far enough back to see the whole rig, trailer included.
    if (auto* follow = cam->GetComponent<FollowCamera>()) {
      follow->SetDistance(30.0F);
      follow->SetHeight(9.0F);
    }
  }
  if (GameObject* truck = scene.FindRoot(physics_test_scene::kTruck)) {
    auto& source = truck->AddComponent<AudioSource>();
    source.clip = "Engine";
    source.loop = true;
    // ViewerHud::Update overwrites this from the car's own state.
    truck->AddComponent<EngineSound>().running = false;
  }

  // ViewerHud finds these objects by path, such as ViewerUI/ThrottleBar/Fill, so names and nesting
  // here have to match the strings there.
  GameObject& ui = scene.CreateRoot("ViewerUI");
  ui.AddComponent<Canvas>();
  GameObject& button = Ui(ui, "CameraBtn", {1, 0}, {-30, 30}, {180, 70});
  button.AddComponent<Image>().color = {0.15F, 0.45F, 0.85F, 0.95F};
  button.AddComponent<Button>();
  button.AddComponent<Outline>().effectColor = {1.0F, 1.0F, 1.0F, 0.8F};
  auto& label = Ui(button, "Label", {0.5F, 0.5F}, {0, 0}, {180, 70}).AddComponent<Text>();
  label.text = "CAMERA";
  label.fontSize = 28;
  label.alignment = TextAnchor::MiddleCenter;
  GameObject& bar = Ui(ui, "ThrottleBar", {0, 0}, {30, 30}, {300, 26});
  bar.AddComponent<Image>().color = {0.0F, 0.0F, 0.0F, 0.5F};
  GameObject& fill = Ui(bar, "Fill", {0, 0}, {0, 0}, {300, 26});
  auto& fillImage = fill.AddComponent<Image>();
  fillImage.color = {0.2F, 0.9F, 0.3F, 1.0F};
  fillImage.fillMethod = Image::FillMethod::Horizontal;
  fillImage.fillAmount = 0.0F;
  auto& speed = Ui(ui, "Speed", {0, 1}, {30, -30}, {420, 60}).AddComponent<Text>();
  speed.text = "<color=yellow>SPEED</color> 0 <size=20>km/h</size>";
  speed.fontSize = 36;
  GameObject& slider = Ui(ui, "CameraDistanceSlider", {1, 1}, {-30, -30}, {260, 30});
  auto& s = slider.AddComponent<Slider>();
  s.SetRange(4.0F, 40.0F);
  // Matches the SetDistance call above; ViewerHud::Start then takes the value from the follow
  // camera if there is one.
  s.SetValueWithoutNotify(30.0F);
  ui.AddComponent<ViewerHud>();
}

void RegisterPhysicsTestViewer(Engine& engine) {
  engine.RegisterScene("PhysicsTestViewer", [](Scene& scene) {
    // Building comes first because dressing looks for the truck and camera among the roots and
    // skips what it does not find.
    BuildPhysicsTestScene(scene);
    DressPhysicsTestScene(scene);
  });
}

}  // namespace bv::assets
