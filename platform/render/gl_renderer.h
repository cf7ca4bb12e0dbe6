#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "platform/render/font_atlas.h"
#include "platform/render/gl_program.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/sky.h"
#include "platform/render/texture_library.h"
#include "platform/render/ui_draw_list.h"

namespace bv {

class MeshRenderer;

/// The OpenGL renderer: sun-lit, fogged, optionally shadowed meshes, the sky, then the UI.
/// Needs a current GL 3.3 (or ES 3.0) context on the calling thread for its whole life.
/// Sprites and textures come from the engine's TextureLibrary service and skies from its
/// SkyLibrary service when installed, else from its own.
class GlRenderer final : public Renderer {
 public:
  /// When the shader programs are compiled: all at once in Create, or each when it first
  /// draws (a window shows its first frame sooner; call BuildPrograms after it).
  enum class Shaders { Now, OnFirstUse };
  /// Null with the reason in `error` when the shaders do not build on this driver (with
  /// Shaders::OnFirstUse that shows later, in BuildPrograms).
  static std::unique_ptr<GlRenderer> Create(bool softwareDriver, std::string& error,
                                            Shaders shaders = Shaders::Now);
  /// Builds every program not built yet; false with the reason when one does not build.
  bool BuildPrograms(std::string& error);
  ~GlRenderer() override;

  /// Draws into the framebuffer bound as GL_DRAW_FRAMEBUFFER when called (0 for the window).
  void Render(const Engine& engine, int width, int height) override;
  const RenderStats& stats() const override { return stats_; }

  /// The font used by the UI; the renderer owns it.
  FontAtlas& font() { return *font_; }

 private:
  GlRenderer() = default;
  // Static (GPU-only) meshes of one vertex layout share a pair of buffers: Mesa spends
  // about 2 kB on each buffer object and a route level has over a thousand small meshes.
  // Its 16-bit indices include each mesh's first vertex.
  struct MeshPool {
    GLuint vbo = 0;
    GLuint ibo = 0;
    bool byteColor = false;
    bool uv = false;
    std::size_t vertices = 0;  // used, from the start
    std::size_t indices = 0;
    int live = 0;  // meshes in it
  };
  // A mesh on the GPU: in buffers of its own or in a pool. All meshes share one vertex
  // array, pointed at the buffers of the mesh drawn (Mesa spends about 5 kB on each).
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    std::uint64_t revision = 0;
    MeshPool* pool = nullptr;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei count = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    std::size_t indexOffset = 0;  // bytes into `ibo`
    // How its vertices lie in `vbo` (see VertexLayout in the source).
    bool byteColor = false;
    bool uv = true;
    // Its indices point past its vertices: never drawn.
    bool rejected = false;
    // Bytes of its own buffers (0 in a pool).
    std::int64_t bytes = 0;
    std::uint64_t lastUsed = 0;
  };
  struct DrawItem {
    const MeshRenderer* renderer;
    GpuMesh* gpu;
    glm::mat4 model;
    float distance;
    glm::vec3 centre;
    float radius;
  };
  // A variant of the scene program (texture, shadows, lamps), built on first use.
  struct SceneVariant {
    std::unique_ptr<GlProgram> program;
    bool failed = false;
  };
  // A spot lamp of the frame, in world space.
  struct Lamp {
    glm::vec4 position;   // xyz, range
    glm::vec4 direction;  // xyz, cosine of the outer cone
    glm::vec4 color;      // rgb × intensity, cosine of the inner cone
    float distance;
  };
  // A mesh that may throw a shadow, with its world bounds (camera culling does not apply).
  struct ShadowCaster {
    GpuMesh* gpu;
    glm::mat4 model;
    glm::vec3 centre;
    float radius;
  };
  struct Target {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    int samples = 0;
  };

  bool Init(bool softwareDriver, Shaders shaders, std::string& error);
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  /// Binds the mesh vertex array pointed at `g`'s buffers, for drawing it.
  void BindMesh(const GpuMesh& g);
  static const void* IndexPointer(const GpuMesh& g);
  /// A pool of this vertex layout (`stride` bytes a vertex) with room for a mesh of this
  /// size, made when none has.
  MeshPool& PoolFor(bool byteColor, bool uv, std::size_t stride, std::size_t vertices,
                    std::size_t indices);
  /// Frees what `g` holds on the GPU (its buffers, or its share of a pool) and clears it.
  void Forget(GpuMesh& g);
  GLuint Texture(const Engine& engine, const std::string& name, bool forUi = false);
  void EnsureTarget(Target& t, int width, int height, int samples, bool withColorTexture);
  void EnsureShadowMap(int size);
  void DrawScene(const Engine& engine, int width, int height, GLuint finalFbo);
  void DrawUi(const Engine& engine, int width, int height);
  void UploadFontAtlas();
  void CountPrograms();
  void BuildSkyGeometry();
  /// The program of a scene variant; the plain one when the variant cannot be built.
  GlProgram& SceneProgram(bool textured, int shadow, bool lamps);

  bool software_ = false;
  GlProgram scene_;
  GlProgram shadow_;
  GlProgram sky_;
  GlProgram sun_;
  GlProgram stars_;
  GlProgram ui_;
  GLuint emptyVao_ = 0;
  GLuint meshVao_ = 0;
  // The buffers and layout the mesh vertex array points at (vbo 0 when unknown).
  GLuint boundVbo_ = 0;
  GLuint boundIbo_ = 0;
  bool boundByteColor_ = false;
  bool boundUv_ = false;
  std::vector<std::unique_ptr<MeshPool>> pools_;
  int meshBuffers_ = 0;
  std::int64_t meshBufferBytes_ = 0;
  GLuint skyVao_ = 0;
  GLuint skyVbo_ = 0;
  GLuint skyIbo_ = 0;
  GLsizei skyCount_ = 0;
  GLuint sunVao_ = 0;
  GLuint sunVbo_ = 0;
  GLuint starsVao_ = 0;
  GLuint starsVbo_ = 0;
  GLsizei starCount_ = 0;
  GLuint uiVao_ = 0;
  GLuint uiVbo_ = 0;
  std::size_t uiVboCapacity_ = 0;
  GLuint white_ = 0;
  GLuint placeholder_ = 0;
  GLuint fontTexture_ = 0;
  // Rows of the atlas the font texture holds (0 before the first UI draw).
  int fontTextureRows_ = 0;
  std::uint64_t fontRevision_ = 0;
  GLuint shadowFbo_ = 0;
  GLuint shadowMap_ = 0;
  int shadowSize_ = 0;
  Target sceneTarget_;
  Target resolveTarget_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  // GPU-only meshes met after their data was freed, each reported once.
  std::unordered_set<const Mesh*> reportedReleased_;
  std::unordered_map<std::string, GLuint> textures_;
  std::uint64_t texturesRevision_ = 0;
  std::unique_ptr<FontAtlas> font_;
  TextureLibrary ownTextures_;
  SkyLibrary ownSkies_;
  UiDrawList uiList_;
  std::vector<DrawItem> items_;
  std::vector<ShadowCaster> casters_;
  std::array<SceneVariant, 12> sceneVariants_;
  std::vector<Lamp> lamps_;
  std::uint64_t frame_ = 0;
  bool reportedNoCamera_ = false;
  RenderStats stats_;
};

}  // namespace bv
