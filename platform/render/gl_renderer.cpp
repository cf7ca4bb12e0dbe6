/*
 * Draws one frame of the engine's scene into whatever framebuffer is bound when Render is called.
 * DrawScene picks a camera, walks the live components to collect lamps, shadow casters and visible
 * meshes, then draws the shadow map, opaque meshes, sky and transparent meshes, through an
 * offscreen target when the quality preset scales or multisamples; DrawUi then goes on top at full
 * size. Meshes, textures and scene shader variants reach the GPU when first needed and are cached.
 * The cached mesh binding must be cleared whenever mesh buffers are refilled or deleted, and the
 * GL context must be current throughout.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/packing.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/shader_sources.h"

namespace bv {
namespace {

// Where one vertex attribute lies in the bound interleaved buffer, read as floats.
void Pointer(GLuint index, GLint components, GLenum type, bool normalized, GLsizei stride,
             std::size_t offset) {
  glVertexAttribPointer(index, components, type, normalized ? GL_TRUE : GL_FALSE, stride,
                        reinterpret_cast<void*>(offset));  // NOLINT(performance-no-int-to-ptr)
}
void Attribute(GLuint index, GLint components, GLenum type, bool normalized, GLsizei stride,
               std::size_t offset) {
  glEnableVertexAttribArray(index);
  Pointer(index, components, type, normalized, stride, offset);
}
void FloatAttribute(GLuint index, GLint components, GLsizei stride, std::size_t offset) {
  Attribute(index, components, GL_FLOAT, false, stride, offset);
}

// A mesh vertex as the GPU keeps it, 20 to 32 bytes instead of the 48 of `Vertex`, which
// matters on a phone whose graphics memory is its main memory: the position as three
// floats, the normal as three signed 10-bit parts, the colour as four bytes when every part
// lies in 0..1 and as four half floats when one goes past (lamp glows), and the texture
// coordinate only when some vertex of the mesh has one (most of the world is untextured).
struct VertexLayout {
  bool byteColor = false;
  bool uv = true;

  // Position takes bytes 0 to 11, the packed normal 12 to 15, and the colour starts at 16. A byte
  // colour ends at 20 and a half-float one at 24, which is where the texture coordinate begins.
  // The strides are therefore 20 or 28 with byte colours and 24 or 32 with half floats.
  // PackedVertices writes by these offsets and BindMesh reads by them, so the two must change
  // together.
  static constexpr std::size_t kNormalOffset = 12;
  static constexpr std::size_t kColorOffset = 16;
  std::size_t UvOffset() const { return byteColor ? 20 : 24; }
  std::size_t Stride() const { return UvOffset() + (uv ? 8 : 0); }
};

// One vertex decides for the whole mesh: a single colour part of 1.2 moves every vertex to half
// floats, and a single non-zero texture coordinate keeps the coordinates for all. A mesh whose
// coordinates are all (0, 0) loses nothing, as BindMesh feeds that same constant to the shader.
VertexLayout LayoutFor(const std::vector<Vertex>& vertices) {
  VertexLayout layout;
  layout.byteColor = std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) {
    return glm::all(glm::greaterThanEqual(v.color, glm::vec4(0.0F))) &&
           glm::all(glm::lessThanEqual(v.color, glm::vec4(1.0F)));
  });
  layout.uv = std::any_of(vertices.begin(), vertices.end(),
                          [](const Vertex& v) { return v.uv != glm::vec2(0.0F); });
  return layout;
}

std::vector<std::uint8_t> PackedVertices(const std::vector<Vertex>& vertices,
                                         const VertexLayout& layout) {
  const std::size_t stride = layout.Stride();
  std::vector<std::uint8_t> bytes(vertices.size() * stride);
  std::uint8_t* out = bytes.data();
  for (const Vertex& v : vertices) {
    const glm::vec3 n = glm::clamp(v.normal, glm::vec3(-1.0F), glm::vec3(1.0F));
    const std::uint32_t normal = glm::packSnorm3x10_1x2(glm::vec4(n, 0.0F));
    std::memcpy(out, &v.position, sizeof(glm::vec3));
    std::memcpy(out + VertexLayout::kNormalOffset, &normal, sizeof(normal));
    if (layout.byteColor) {
      // Each part becomes a byte, 0.5 giving 128 and 1.0 giving 255, with red in the lowest byte.
      // On a little-endian machine red thus comes first in memory, as the vertex attribute
      // expects.
      const std::uint32_t color = glm::packUnorm4x8(v.color);
      std::memcpy(out + VertexLayout::kColorOffset, &color, sizeof(color));
    } else {
      const std::uint64_t color = glm::packHalf4x16(v.color);
      std::memcpy(out + VertexLayout::kColorOffset, &color, sizeof(color));
    }
    if (layout.uv) {
      std::memcpy(out + layout.UvOffset(), &v.uv, sizeof(glm::vec2));
    }
    out += stride;
  }
  return bytes;
}

// Uploads `indices` as 16-bit indices when the vertices allow it; returns the index type.
GLenum UploadIndices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
  // The highest index is one less than the vertex count, so at the limit of 65535 vertices it is
  // 65534. That keeps 65535 unused, a value GL can treat as primitive restart. The data goes to
  // the element buffer of the bound vertex array.
  if (vertexCount <= 0xFFFF) {
    std::vector<std::uint16_t> shorts(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(shorts.size() * sizeof(std::uint16_t)), shorts.data(),
                 GL_STATIC_DRAW);
    return GL_UNSIGNED_SHORT;
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  return GL_UNSIGNED_INT;
}

constexpr float kShadowRange = 55.0F;
// Below this sun strength (the night's moonlight) shadows are not worth their cost.
constexpr float kShadowsFromSun = 0.3F;
constexpr std::size_t kMaxLamps = 4;
// A shared mesh buffer pair: up to this many vertices (16-bit indices include the mesh's
// first vertex) and indices. Smooth terrain has about five indices per vertex.
constexpr std::size_t kPoolVertices = 16384;
constexpr std::size_t kPoolIndices = 65536;

GLuint MakeTexture(const RgbaImage& img, bool repeat, bool mipmaps, bool anisotropic) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               img.pixels.data());
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter reads mipmaps, and a texture without them would count as
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  // Anisotropic filtering stalls software rasterisers for seconds: hardware only.
  if (anisotropic && mipmaps && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4.0F);
  }
  return t;
}

}  // namespace

// Where a mesh's indices start in its element buffer, as GL takes it.
const void* GlRenderer::IndexPointer(const GpuMesh& g) {
  return reinterpret_cast<const void*>(g.indexOffset);  // NOLINT(performance-no-int-to-ptr)
}

namespace {

void SetMat4(GLint loc, const glm::mat4& m) {
  glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(GLint loc, const glm::vec3& v) {
  glUniform3fv(loc, 1, glm::value_ptr(v));
}
void SetVec4(GLint loc, const glm::vec4& v) {
  glUniform4fv(loc, 1, glm::value_ptr(v));
}

struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& m) {
    // GLM stores columns, so the transpose makes t[i] row i of the matrix. Clip space keeps a
    // point when -w <= x <= w, and likewise for y and z, so row 3 plus or minus each other row
    // gives a plane that is positive on the inside. This matches the -1 to 1 depth range of the
    // _NO projections used below.
    const glm::mat4 t = glm::transpose(m);
    planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& p : planes) {
      // Unit normals turn the plane value into a distance in world units, which Sphere can compare
      // with a radius.
      p /= glm::length(glm::vec3(p));
    }
  }
  // A sphere is rejected only when it lies wholly behind one plane. With radius 2, a centre 1.5
  // outside still passes, and one 2.5 outside does not. Near the corners a sphere just outside the
  // view may pass too; that costs a draw but drops nothing visible.
  bool Sphere(const glm::vec3& c, float r) const {
    return std::all_of(planes.begin(), planes.end(),
                       [&](const glm::vec4& p) { return glm::dot(glm::vec3(p), c) + p.w >= -r; });
  }
};

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(bool softwareDriver, std::string& error,
                                               Shaders shaders) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->Init(softwareDriver, shaders, error)) {
    return nullptr;
  }
  return r;
}

bool GlRenderer::BuildPrograms(std::string& error) {
  bool ok = true;
  for (GlProgram* p : {&scene_, &shadow_, &sky_, &sun_, &stars_, &ui_}) {
    if (ok && !p->Ensure(error)) {
      ok = false;
    }
  }
  CountPrograms();
  return ok;
}

void GlRenderer::CountPrograms() {
  stats_.programsBuilt = 0;
  for (const GlProgram* p : {&scene_, &shadow_, &sky_, &sun_, &stars_, &ui_}) {
    stats_.programsBuilt += p->built() ? 1 : 0;
  }
  // The scene program counts once, whichever of its variants the frame needed.
  if (!scene_.built() && std::any_of(sceneVariants_.begin(), sceneVariants_.end(),
                                     [](const SceneVariant& v) { return v.program != nullptr; })) {
    ++stats_.programsBuilt;
  }
}

bool GlRenderer::Init(bool softwareDriver, Shaders shaders, std::string& error) {
  software_ = softwareDriver;
  scene_.Define("scene.vert", "scene.frag");
  shadow_.Define("shadow.vert", "shadow.frag");
  sky_.Define("sky.vert", "sky.frag");
  sun_.Define("sun.vert", "sun.frag");
  stars_.Define("stars.vert", "stars.frag");
  ui_.Define("ui.vert", "ui.frag");
  // With Shaders::Now a broken shader makes Create fail; otherwise the programs are only named
  // here and each is compiled by its first Use.
  if (shaders == Shaders::Now && !BuildPrograms(error)) {
    return false;
  }
  CountPrograms();
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &meshVao_);
  glBindVertexArray(meshVao_);
  for (GLuint attribute = 0; attribute < 4; ++attribute) {
    glEnableVertexAttribArray(attribute);
  }
  glBindVertexArray(0);
  BuildSkyGeometry();
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The attribute pointers recorded here refer to the buffer object, not to its storage, so DrawUi
  // can give the buffer a larger store later without setting them up again.
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  FloatAttribute(0, 2, stride, offsetof(UiVertex, position));
  FloatAttribute(1, 2, stride, offsetof(UiVertex, uv));
  FloatAttribute(2, 4, stride, offsetof(UiVertex, color));
  glBindVertexArray(0);

  RgbaImage white{1, 1, {255, 255, 255, 255}};
  white_ = MakeTexture(white, true, false, false);
  placeholder_ = MakeTexture(TextureLibrary::Placeholder(), true, false, false);
  glBindTexture(GL_TEXTURE_2D, placeholder_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  font_ = FontAtlas::LoadDefault();
  // Its storage comes with the first UI draw (UploadFontAtlas).
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void GlRenderer::BuildSkyGeometry() {
  // Rings packed near the horizon, where the colour changes fastest.
  static constexpr std::array<float, 13> kElevations{
      -90.0F, -30.0F, -10.0F, -3.0F, 0.0F, 2.0F, 5.0F, 10.0F, 18.0F, 30.0F, 45.0F, 65.0F, 90.0F};
  // Each ring has 25 points for 24 segments, the last repeating the first position to close the
  // circle. Thirteen rings give 325 points, and the 12 bands between them 12 * 24 * 6 = 1728
  // indices.
  constexpr int kSegments = 24;
  std::vector<glm::vec3> points;
  for (float e : kElevations) {
    const float el = glm::radians(e);
    for (int k = 0; k <= kSegments; ++k) {
      const float az = 2.0F * glm::pi<float>() * static_cast<float>(k) / kSegments;
      points.emplace_back(std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az));
    }
  }
  std::vector<std::uint32_t> indices;
  for (std::uint32_t r = 0; r + 1 < kElevations.size(); ++r) {
    for (std::uint32_t k = 0; k < kSegments; ++k) {
      const std::uint32_t a = r * (kSegments + 1) + k;
      const std::uint32_t b = a + kSegments + 1;
      indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glGenBuffers(1, &skyIbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(glm::vec3)),
               points.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  skyCount_ = static_cast<GLsizei>(indices.size());

  const std::array<glm::vec2, 6> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}}};
  glGenVertexArrays(1, &sunVao_);
  glGenBuffers(1, &sunVbo_);
  glBindVertexArray(sunVao_);
  glBindBuffer(GL_ARRAY_BUFFER, sunVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);

  // Stars: the same every night, spread over the upper sky.
  std::vector<glm::vec4> stars;
  std::uint32_t h = 2166136261U;
  // A xorshift generator with a fixed seed, so the same stars come out on each run; the state must
  // not be zero, which would yield zeros for good. The low 24 bits are scaled to 0..1, as many
  // bits as a float holds exactly.
  auto next = [&h] {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
  };
  while (stars.size() < 900) {
    // The braces make the three calls run left to right; with parentheses their order, and so the
    // star positions, could differ between compilers.
    const glm::vec3 d{next() * 2.0F - 1.0F, next(), next() * 2.0F - 1.0F};
    const float len = glm::length(d);
    // Keeping only points inside the unit half-ball gives an even spread of directions, where
    // normalising points from the whole box would crowd its corners. Very short vectors are
    // dropped too, as are stars whose height is under 0.06, about 3.4 degrees above the horizon.
    // The survivors get a brightness from 0.45 to 1.
    if (len < 0.2F || len > 1.0F || d.y / len < 0.06F) {
      continue;
    }
    stars.emplace_back(d / len, 0.45F + 0.55F * next());
  }
  glGenVertexArrays(1, &starsVao_);
  glGenBuffers(1, &starsVbo_);
  glBindVertexArray(starsVao_);
  glBindBuffer(GL_ARRAY_BUFFER, starsVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(glm::vec4)),
               stars.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
  starCount_ = static_cast<GLsizei>(stars.size());
  glBindVertexArray(0);
}

// Needs the context that made these objects to be current. GL ignores the name 0, so a renderer
// whose Init stopped early, or that drew no shadows, can be destroyed the same way. The programs
// delete themselves as members, after this body.
GlRenderer::~GlRenderer() {
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyVbo_);
  glDeleteBuffers(1, &skyIbo_);
  glDeleteVertexArrays(1, &sunVao_);
  glDeleteBuffers(1, &sunVbo_);
  glDeleteVertexArrays(1, &starsVao_);
  glDeleteBuffers(1, &starsVbo_);
  glDeleteVertexArrays(1, &meshVao_);
  for (auto& [key, m] : meshes_) {
    // A pooled mesh only borrows its pool's buffers, so those are deleted once, through the pool,
    // in the next loop.
    if (m.pool == nullptr && m.vbo != 0) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  }
  for (const auto& pool : pools_) {
    glDeleteBuffers(1, &pool->vbo);
    glDeleteBuffers(1, &pool->ibo);
  }
  for (auto& [name, t] : textures_) {
    if (t != placeholder_) {
      glDeleteTextures(1, &t);
    }
  }
  for (Target* t : {&sceneTarget_, &resolveTarget_}) {
    glDeleteFramebuffers(1, &t->fbo);
    glDeleteRenderbuffers(1, &t->depth);
    if (t->samples > 1) {
      glDeleteRenderbuffers(1, &t->color);
    } else {
      glDeleteTextures(1, &t->color);
    }
  }
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &placeholder_);
  glDeleteTextures(1, &fontTexture_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// Returns the GPU copy of a mesh, uploading it on first use or after its revision changed, and
// null when there is nothing to draw. DrawScene calls it before culling, so a mesh outside the
// view still counts as used.
GlRenderer::GpuMesh* GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) {
    return nullptr;
  }
  if (auto it = meshes_.find(mesh.get()); it != meshes_.end()) {
    GpuMesh& g = it->second;
    // The map is keyed by address, and a new mesh can land where a dead one was. The weak pointer
    // tells them apart, as it no longer locks once the old mesh has died. A rejected mesh is
    // remembered as well, so its bad indices are not scanned and logged again each frame.
    if (g.source.lock() == mesh && g.revision == mesh->revision && (g.vbo != 0 || g.rejected)) {
      g.lastUsed = frame_;
      return g.rejected ? nullptr : &g;
    }
  }
  if (mesh->indices.empty() || mesh->vertices.empty()) {
    if (mesh->dataReleased() && reportedReleased_.insert(mesh.get()).second) {
      LogError("render", "mesh '" + mesh->name +
                             "' was freed after another upload (GPU only); not drawn here");
    }
    return nullptr;
  }
  GpuMesh& g = meshes_[mesh.get()];
  // Pools are for GPU-only meshes that fit both limits; anything else gets its own buffers, which
  // can be refilled when the revision changes.
  const bool pooled = mesh->gpuOnly && mesh->vertices.size() <= kPoolVertices &&
                      mesh->indices.size() <= kPoolIndices;
  // A stale entry (its mesh died and another took its address, or it was rebuilt) gives
  // back its pool range, or its own buffers when the new mesh goes into a pool; buffers of
  // its own are otherwise filled again.
  if (g.pool != nullptr || (pooled && g.vbo != 0)) {
    Forget(g);
  }
  g.lastUsed = frame_;
  g.source = mesh;
  g.revision = mesh->revision;
  g.rejected = false;
  // Indices that point past the vertices would read out of bounds on the GPU.
  const auto vcount = static_cast<std::uint32_t>(mesh->vertices.size());
  if (std::any_of(mesh->indices.begin(), mesh->indices.end(),
                  [vcount](std::uint32_t i) { return i >= vcount; })) {
    LogError("render", "mesh '" + mesh->name + "' has indices past its vertices; not drawn");
    g.count = 0;
    g.rejected = true;
    return nullptr;
  }
  const VertexLayout layout = LayoutFor(mesh->vertices);
  const std::vector<std::uint8_t> packed = PackedVertices(mesh->vertices, layout);
  g.byteColor = layout.byteColor;
  g.uv = layout.uv;
  g.count = static_cast<GLsizei>(mesh->indices.size());
  // The element buffer binding belongs to the bound vertex array: the mesh one, which the
  // next draw points at its own mesh again.
  glBindVertexArray(meshVao_);
  // Clearing the cached vertex buffer makes the next BindMesh set everything again. Without it,
  // BindMesh could take a match as still valid although the element binding in this vertex array
  // has just been changed.
  boundVbo_ = 0;
  if (pooled) {
    MeshPool& pool = PoolFor(layout.byteColor, layout.uv, layout.Stride(), mesh->vertices.size(),
                             mesh->indices.size());
    // The mesh's place in the pool is baked into its indices: with 500 vertices already there,
    // index 3 becomes 503. Draws then need only an index offset, and meshes sharing a pool share
    // their vertex pointers. The pool limit of 16384 vertices keeps the sum within 16 bits.
    const auto base = static_cast<std::uint32_t>(pool.vertices);
    std::vector<std::uint16_t> shorts;
    shorts.reserve(mesh->indices.size());
    for (std::uint32_t i : mesh->indices) {
      shorts.push_back(static_cast<std::uint16_t>(base + i));
    }
    glBindBuffer(GL_ARRAY_BUFFER, pool.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(pool.vertices * layout.Stride()),
                    static_cast<GLsizeiptr>(packed.size()), packed.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pool.ibo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLintptr>(pool.indices * sizeof(std::uint16_t)),
                    static_cast<GLsizeiptr>(shorts.size() * sizeof(std::uint16_t)), shorts.data());
    g.pool = &pool;
    g.vbo = pool.vbo;
    g.ibo = pool.ibo;
    g.indexType = GL_UNSIGNED_SHORT;
    // In bytes, as GL wants it: after 1200 earlier indices this mesh starts at byte 2400.
    g.indexOffset = pool.indices * sizeof(std::uint16_t);
    pool.vertices += mesh->vertices.size();
    pool.indices += mesh->indices.size();
    ++pool.live;
  } else {
    if (g.vbo == 0) {
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      meshBuffers_ += 2;
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size()), packed.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    g.indexType = UploadIndices(mesh->indices, mesh->vertices.size());
    g.indexOffset = 0;
    meshBufferBytes_ -= g.bytes;
    g.bytes = static_cast<std::int64_t>(packed.size() +
                                        mesh->indices.size() * (g.indexType == GL_UNSIGNED_SHORT
                                                                    ? sizeof(std::uint16_t)
                                                                    : sizeof(std::uint32_t)));
    meshBufferBytes_ += g.bytes;
  }
  glBindVertexArray(0);
  // Comes last because the vertex and index arrays are read right up to here.
  mesh->ReleaseData();
  return &g;
}

// Finds a pool of the same vertex layout with room for both counts, newest first, or makes one. A
// request above either limit would overrun even a fresh pool, so Upload checks that first. The
// mesh vertex array must be bound, since creating a pool changes the element binding. The returned
// reference lasts as the list grows, because each pool is a separate allocation.
GlRenderer::MeshPool& GlRenderer::PoolFor(bool byteColor, bool uv, std::size_t stride,
                                          std::size_t vertices, std::size_t indices) {
  for (auto it = pools_.rbegin(); it != pools_.rend(); ++it) {
    MeshPool& p = **it;
    if (p.byteColor == byteColor && p.uv == uv && p.vertices + vertices <= kPoolVertices &&
        p.indices + indices <= kPoolIndices) {
      return p;
    }
  }
  auto pool = std::make_unique<MeshPool>();
  pool->byteColor = byteColor;
  pool->uv = uv;
  glGenBuffers(1, &pool->vbo);
  glGenBuffers(1, &pool->ibo);
  glBindBuffer(GL_ARRAY_BUFFER, pool->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kPoolVertices * stride), nullptr,
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pool->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(kPoolIndices * sizeof(std::uint16_t)), nullptr,
               GL_STATIC_DRAW);
  meshBuffers_ += 2;
  meshBufferBytes_ +=
      static_cast<std::int64_t>(kPoolVertices * stride + kPoolIndices * sizeof(std::uint16_t));
  pools_.push_back(std::move(pool));
  return *pools_.back();
}

// Gives back a mesh's own buffers, or its share of a pool, and resets the entry to empty; the
// caller then erases or refills it.
void GlRenderer::Forget(GpuMesh& g) {
  // GL may hand out a deleted buffer name again, so a cached name could match a different buffer
  // by accident.
  boundVbo_ = 0;
  if (g.pool != nullptr) {
    // A pool's ranges are not reused: it goes when its last mesh goes (a level's world
    // lives and dies together).
    if (--g.pool->live == 0) {
      glDeleteBuffers(1, &g.pool->vbo);
      glDeleteBuffers(1, &g.pool->ibo);
      meshBuffers_ -= 2;
      // The pool keeps only the two layout flags, so the stride is worked out from them again, and
      // the sum taken off equals what PoolFor added.
      VertexLayout layout;
      layout.byteColor = g.pool->byteColor;
      layout.uv = g.pool->uv;
      meshBufferBytes_ -= static_cast<std::int64_t>(kPoolVertices * layout.Stride() +
                                                    kPoolIndices * sizeof(std::uint16_t));
      // The address is copied first; erasing destroys the pool, and g.pool dangles until the entry
      // is reset at the end.
      const MeshPool* gone = g.pool;
      pools_.erase(
          std::find_if(pools_.begin(), pools_.end(),
                       [gone](const std::unique_ptr<MeshPool>& p) { return p.get() == gone; }));
    }
  } else if (g.vbo != 0) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    meshBuffers_ -= 2;
    meshBufferBytes_ -= g.bytes;
  }
  g = GpuMesh{};
}

void GlRenderer::BindMesh(const GpuMesh& g) {
  // The vertex array is bound on each call because the sky and UI bind their own in between. The
  // pointers inside it survive that, so the rest is skipped when the buffers and layout match the
  // last mesh, as for neighbours in one pool.
  glBindVertexArray(meshVao_);
  if (boundVbo_ == g.vbo && boundIbo_ == g.ibo && boundByteColor_ == g.byteColor &&
      boundUv_ == g.uv) {
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  VertexLayout layout;
  layout.byteColor = g.byteColor;
  layout.uv = g.uv;
  const auto stride = static_cast<GLsizei>(layout.Stride());
  Pointer(0, 3, GL_FLOAT, false, stride, 0);
  Pointer(1, 4, GL_INT_2_10_10_10_REV, true, stride, VertexLayout::kNormalOffset);
  if (layout.byteColor) {
    Pointer(2, 4, GL_UNSIGNED_BYTE, true, stride, VertexLayout::kColorOffset);
  } else {
    Pointer(2, 4, GL_HALF_FLOAT, false, stride, VertexLayout::kColorOffset);
  }
  if (layout.uv) {
    glEnableVertexAttribArray(3);
    Pointer(3, 2, GL_FLOAT, false, stride, layout.UvOffset());
  } else {
    // With the array off, the shader reads the constant set here instead, so an untextured mesh
    // acts as if each coordinate were (0, 0).
    glDisableVertexAttribArray(3);
    glVertexAttrib2f(3, 0.0F, 0.0F);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  boundVbo_ = g.vbo;
  boundIbo_ = g.ibo;
  boundByteColor_ = g.byteColor;
  boundUv_ = g.uv;
}

// Maps a texture name to a GL texture, making it on first use. An empty name gives the one-pixel
// white texture, so untextured things can go through the same binding code. An image that cannot
// be found gives the placeholder, and that answer stays cached until the library's revision
// changes.
GLuint GlRenderer::Texture(const Engine& engine, const std::string& name, bool forUi) {
  if (name.empty()) {
    return white_;
  }
  TextureLibrary* lib = engine.GetService<TextureLibrary>();
  if (lib == nullptr) {
    lib = &ownTextures_;
  }
  if (lib->revision() != texturesRevision_) {
    for (auto& [n, t] : textures_) {
      if (t != placeholder_) {
        glDeleteTextures(1, &t);
      }
    }
    textures_.clear();
    texturesRevision_ = lib->revision();
  }
  // Sprites are drawn near their own size: plain linear filtering is enough and costs a
  // software rasteriser half of what mipmaps do.
  const std::string key = forUi ? name + "\n" : name;
  // The line break keeps the UI copy, clamped and without mipmaps, apart from the world copy of
  // the same name, which repeats and has them.
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    return it->second;
  }
  const RgbaImage* img = lib->Find(name);
  // Finding a file may have raised the revision; keep the cache in step with it.
  texturesRevision_ = lib->revision();
  const GLuint t =
      img != nullptr ? MakeTexture(*img, !forUi, !forUi, !software_ && !forUi) : placeholder_;
  textures_.emplace(key, t);
  return t;
}

void GlRenderer::EnsureTarget(Target& t, int width, int height, int samples,
                              bool withColorTexture) {
  // Targets are reused until the size or sample count changes. When one is made, its framebuffer
  // is left bound, so callers bind what they need afterwards.
  if (t.fbo != 0 && t.width == width && t.height == height && t.samples == samples) {
    return;
  }
  if (t.fbo != 0) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.depth);
    // The colour attachment is a renderbuffer when multisampled and a texture otherwise, and the
    // old sample count decides which kind to delete.
    if (t.samples > 1) {
      glDeleteRenderbuffers(1, &t.color);
    } else {
      glDeleteTextures(1, &t.color);
    }
  }
  t = Target{};
  t.width = width;
  t.height = height;
  t.samples = samples;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (samples > 1) {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  } else {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  }
  (void)withColorTexture;
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  if (samples > 1) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("render", "scene framebuffer " + std::to_string(width) + "x" + std::to_string(height) +
                           " incomplete");
  }
}

void GlRenderer::EnsureShadowMap(int size) {
  if (shadowSize_ == size) {
    return;
  }
  if (shadowFbo_ == 0) {
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowMap_);
  }
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // 16 bits resolve 6 mm over the sun's 400 m depth range, finer than the bias; a software
  // renderer keeps 24-bit depth in 32 bits, twice the memory.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Compare mode makes a shadow lookup return the result of the depth test, and linear filtering
  // can then blend neighbouring results instead of depths.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  glDrawBuffers(0, nullptr);
  glReadBuffer(GL_NONE);
  shadowSize_ = size;
}

void GlRenderer::Render(const Engine& engine, int width, int height) {
  ++frame_;
  stats_ = RenderStats{};
  if (width <= 0 || height <= 0) {
    return;
  }
  GLint bound = 0;
  // The framebuffer bound by the caller is the destination, be it a window or a capture picture.
  // It is read before DrawScene, which binds others, and bound again for the UI.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const auto finalFbo = static_cast<GLuint>(bound);
  DrawScene(engine, width, height, finalFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
  glViewport(0, 0, width, height);
  DrawUi(engine, width, height);
  CountPrograms();
  // Forget meshes whose objects are gone, and those nobody drew for a while that could be
  // uploaded again (a GPU-only mesh has nothing left to upload from).
  if (frame_ % 300 == 0) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      const std::shared_ptr<const Mesh> source = it->second.source.lock();
      if (!source || (!source->dataReleased() && frame_ - it->second.lastUsed > 600)) {
        Forget(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }
  stats_.meshBuffers = meshBuffers_;
  stats_.meshBufferBytes = meshBufferBytes_;
}

GlProgram& GlRenderer::SceneProgram(bool textured, int shadow, bool lamps) {
  // Textured adds 1, the shadow mode 0 to 2 adds twice its value, and lamps add 6, so each
  // combination has its own slot from 0 to 11: textured with mode 2 and no lamps is 1 + 4 = 5.
  // Slot 0 is the plain scene program.
  const auto index =
      static_cast<std::size_t>((textured ? 1 : 0) + 2 * std::clamp(shadow, 0, 2) + (lamps ? 6 : 0));
  if (index == 0) {
    return scene_;
  }
  SceneVariant& v = sceneVariants_[index];
  // A variant is built on its first use and a failure is remembered, so it is logged once. Such
  // draws use the plain program from then on, without the texture, shadow or lamps they asked for.
  if (!v.program && !v.failed) {
    auto program = std::make_unique<GlProgram>();
    std::string error;
    if (program->Build(SceneShaderName(ShaderStage::Vertex, false, 0, lamps),
                       SceneShaderName(ShaderStage::Fragment, textured, shadow, lamps), error)) {
      v.program = std::move(program);
    } else {
      v.failed = true;
      LogError("render", "scene shader variant does not build, drawing plainly: " + error);
    }
  }
  return v.program ? *v.program : scene_;
}

void GlRenderer::DrawScene(const Engine& engine, int width, int height, GLuint finalFbo) {
  const Environment& env = const_cast<Engine&>(engine).environment();
  const QualityPreset preset = QualityPresetFor(env.qualityLevel);

  const Camera* camera = nullptr;
  engine.VisitLiveComponents([&camera](Component& c) {
    if (auto* cam = dynamic_cast<Camera*>(&c); cam != nullptr && cam->isActiveAndEnabled()) {
      // The strict comparison lets the first camera visited win when two share the highest depth.
      if (camera == nullptr || cam->depth > camera->depth) {
        camera = cam;
      }
    }
    return true;
  });
  const SkyLibrary* skies = engine.GetService<SkyLibrary>();
  const SkyLook& sky = (skies != nullptr ? *skies : ownSkies_).Find(env.skybox);
  if (camera == nullptr) {
    // Menus and loading screens have no 3-D view: only their UI is drawn, over the sky's
    // horizon colour, and the first frame of a run compiles no 3-D programs for them.
    if (!reportedNoCamera_) {
      reportedNoCamera_ = true;
      LogInfo("render", "no active camera: only the UI is drawn");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so depth writes must be on for the depth buffer to be cleared.
    glDepthMask(GL_TRUE);
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const Light* light = engine.FindFirstActive<Light>();

  // Drawn poses: a camera carried by a moving body moves with it between physics steps.
  const GameObject& camObject = camera->gameObject();
  const glm::quat camRotation = camObject.DrawnWorldRotation();
  const glm::vec3 camPos = camObject.DrawnWorldPosition();
  const glm::vec3 camFwd = camRotation * glm::vec3(0, 0, 1);
  const glm::vec3 camUp = camRotation * glm::vec3(0, 1, 0);
  // The limits keep the projection valid: an angle of 0 or 180 degrees, or a near plane at 0,
  // would divide by zero or lose all depth.
  const float fov = std::clamp(camera->fieldOfView, 1.0F, 179.0F);
  const float nearClip = std::max(camera->nearClip, 0.01F);
  float farClip = std::max(camera->farClip, nearClip + 1.0F);
  // Meshes are culled at the preset's draw distance unless they straddle it, and the extra 5
  // percent leaves some room for those; with a distance of 1000 the far plane is at 1050 at most.
  farClip = std::min(farClip, preset.drawDistance * 1.05F);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 view = glm::lookAtLH(camPos, camPos + camFwd, camUp);
  const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
  const glm::mat4 viewProj = proj * view;
  const Frustum frustum(viewProj);

  glm::vec3 sunDir = glm::normalize(glm::vec3(-0.35F, -0.8F, 0.45F));
  glm::vec3 sunColor{1.0F, 0.96F, 0.9F};
  bool lightShadows = true;
  if (light != nullptr) {
    sunDir = light->gameObject().Forward();
    sunColor = glm::vec3(light->color);
    lightShadows = light->shadows;
  }
  sunColor *= std::max(env.sunIntensity, 0.0F);
  const glm::vec3 ambient = glm::vec3(env.ambientColor) * std::max(env.ambientIntensity, 0.0F);

  // Gather what is in view, and in the same walk what may throw a shadow into it.
  items_.clear();
  casters_.clear();
  lamps_.clear();
  std::vector<DrawItem> transparent;
  engine.VisitLiveComponents([&](Component& c) {
    if (auto* spot = dynamic_cast<SpotLight*>(&c)) {
      if (spot->isActiveAndEnabled() && spot->range > 0.0F && spot->intensity > 0.0F) {
        const GameObject& o = spot->gameObject();
        const glm::vec3 p = o.WorldPosition();
        // Half the cone's full angle; a 60 degree lamp gets 30, cosine 0.866. Lamp data is packed
        // for the shader: range goes with the position, the outer cosine with the direction and
        // the inner one with the colour. The inner cosine is held at least 0.001 above the outer,
        // so the two stay apart even when both angles are equal.
        const float outer = glm::radians(std::clamp(spot->spotAngle, 1.0F, 179.0F) * 0.5F);
        const float inner =
            glm::radians(std::clamp(spot->innerSpotAngle, 0.0F, spot->spotAngle) * 0.5F);
        lamps_.push_back(Lamp{glm::vec4(p, spot->range), glm::vec4(o.Forward(), std::cos(outer)),
                              glm::vec4(glm::vec3(spot->color) * spot->intensity,
                                        std::max(std::cos(inner), std::cos(outer) + 1e-3F)),
                              glm::length(p - camPos)});
      }
      return true;
    }
    auto* mr = dynamic_cast<MeshRenderer*>(&c);
    if (mr == nullptr || !mr->isActiveAndEnabled() || !mr->mesh) {
      return true;
    }
    // Uploading comes before any culling because a mesh out of view may still throw a shadow.
    GpuMesh* gpu = Upload(mr->mesh);
    if (gpu == nullptr) {
      return true;
    }
    const glm::mat4 model = mr->gameObject().DrawnWorldMatrix();
    const Mesh& mesh = *mr->mesh;
    // The bounding sphere is centred on the box and reaches its corners, half the diagonal. The
    // longest axis of the model matrix scales it, so a mesh stretched by (1, 3, 1) with radius 1
    // gets radius 3 and is not culled too early.
    const glm::vec3 localCentre = (mesh.boundsMin + mesh.boundsMax) * 0.5F;
    const glm::vec3 centre = glm::vec3(model * glm::vec4(localCentre, 1.0F));
    const float scale =
        std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                  glm::length(glm::vec3(model[2]))});
    const float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5F * scale;
    if (mr->castShadows) {
      casters_.push_back(ShadowCaster{gpu, model, centre, radius});
    }
    const float dist = glm::length(centre - camPos);
    const float limit = mr->drawDistance > 0.0F ? std::min(mr->drawDistance, preset.drawDistance)
                                                : preset.drawDistance;
    // The far limit is tested against the nearest point of the sphere, the near limit against its
    // centre. A mesh with drawFrom 50 is thus left out until its centre is at least 50 away.
    if (dist - radius > limit || (mr->drawFrom > 0.0F && dist < mr->drawFrom) ||
        !frustum.Sphere(centre, radius)) {
      ++stats_.meshesCulled;
      return true;
    }
    DrawItem item{mr, gpu, model, dist, centre, radius};
    if (mr->material && mr->material->transparent) {
      transparent.push_back(item);
    } else {
      items_.push_back(item);
    }
    return true;
  });
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.distance < b.distance;  // front to back: hidden pixels are shaded once
  });
  // Blending depends on what is already behind, so transparent meshes go back to front. The order
  // is by centre, one distance for a whole mesh.
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  // The lamps nearest the camera light the scene; the rest are left out.
  std::sort(lamps_.begin(), lamps_.end(),
            [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
  if (lamps_.size() > kMaxLamps) {
    lamps_.resize(kMaxLamps);
  }

  // Shadow map from the sun around the camera.
  glm::mat4 lightViewProj(1.0F);
  const bool shadows =
      preset.shadowMapSize > 0 && lightShadows && env.sunIntensity > kShadowsFromSun;
  Frustum lightFrustum(lightViewProj);
  if (shadows) {
    EnsureShadowMap(preset.shadowMapSize);
    // The box is centred 33 units ahead of the camera, 0.6 of its half width of 55, so most of the
    // map lies in front and a part behind. Only the heading counts; looking straight up or down
    // leaves none, and the z axis stands in.
    glm::vec3 flat{camFwd.x, 0.0F, camFwd.z};
    flat = glm::length(flat) > 1e-3F ? glm::normalize(flat) : glm::vec3(0, 0, 1);
    glm::vec3 centre = camPos + flat * (kShadowRange * 0.6F);
    // lookAt cannot use an up vector parallel to the view direction, so a nearly vertical sun
    // takes the x axis.
    const glm::vec3 up = std::abs(sunDir.y) > 0.99F ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(centre - sunDir * 200.0F, centre, up);
    // Snap to whole texels so shadow edges do not crawl as the camera moves.
    const float texel = 2.0F * kShadowRange / static_cast<float>(preset.shadowMapSize);
    glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
    // Moves the view by the least amount that puts the world origin on a whole texel. With a texel
    // of 0.1 and the origin at 0.27, it shifts by 0.03 to 0.3.
    const glm::vec2 snap{std::round(origin.x / texel) * texel - origin.x,
                         std::round(origin.y / texel) * texel - origin.y};
    lightView = glm::translate(glm::mat4(1.0F), glm::vec3(snap, 0.0F)) * lightView;
    const glm::mat4 lightProj =
        glm::orthoLH_NO(-kShadowRange, kShadowRange, -kShadowRange, kShadowRange, 1.0F, 400.0F);
    lightViewProj = lightProj * lightView;
    lightFrustum = Frustum(lightViewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, preset.shadowMapSize, preset.shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces are drawn, so open or single-sided meshes cast as well, and the polygon offset
    // pushes depths slightly away from the sun so that surfaces are less prone to shadow
    // themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5F, 2.0F);
    shadow_.Use();
    SetMat4(shadow_.Uniform("uLightViewProj"), lightViewProj);
    for (const ShadowCaster& caster : casters_) {
      // Casters were gathered regardless of the camera's view, so here they are tested against the
      // sun's box alone.
      if (!lightFrustum.Sphere(caster.centre, caster.radius)) {
        continue;
      }
      SetMat4(shadow_.Uniform("uModel"), caster.model);
      BindMesh(*caster.gpu);
      glDrawElements(GL_TRIANGLES, caster.gpu->count, caster.gpu->indexType,
                     IndexPointer(*caster.gpu));
      ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats_.shadows = true;
  }

  // The 3-D view goes straight to the final target unless it is scaled or multisampled.
  const int sw = std::max(
      1, static_cast<int>(std::lround(static_cast<float>(width) * preset.resolutionScale)));
  const int sh = std::max(
      1, static_cast<int>(std::lround(static_cast<float>(height) * preset.resolutionScale)));
  // One sample or fewer means no multisampling and is written as 0. A 1280 by 720 frame at scale
  // 0.75 without it still goes offscreen, at 960 by 540.
  const int samples = preset.msaaSamples > 1 ? preset.msaaSamples : 0;
  const bool offscreen = samples > 0 || sw != width || sh != height;
  if (offscreen) {
    EnsureTarget(sceneTarget_, sw, sh, samples, samples == 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
  }
  glViewport(0, 0, offscreen ? sw : width, offscreen ? sh : height);
  glDepthMask(GL_TRUE);
  glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0F);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise seen from outside; the left-handed view mirrors that.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  // Each variant of the scene program gets the frame's values the first time it is used.
  const int shadowMode = shadows ? (preset.softShadows ? 2 : 1) : 0;
  std::vector<const GlProgram*> prepared;
  auto useProgram = [&](bool textured, bool receivesShadow, bool lit) -> GlProgram& {
    GlProgram& p = SceneProgram(textured, receivesShadow ? shadowMode : 0, lit);
    p.Use();
    // Uniform values stay with a program object until set again, so once per frame is enough for
    // each variant. The camera and light change between frames, which is why the list starts empty
    // in each.
    if (std::find(prepared.begin(), prepared.end(), &p) != prepared.end()) {
      return p;
    }
    prepared.push_back(&p);
    SetMat4(p.Uniform("uViewProj"), viewProj);
    SetMat4(p.Uniform("uLightViewProj"), lightViewProj);
    SetVec3(p.Uniform("uSunDirection"), glm::normalize(sunDir));
    SetVec3(p.Uniform("uSunColor"), sunColor);
    SetVec3(p.Uniform("uAmbient"), ambient);
    SetVec3(p.Uniform("uCameraPos"), camPos);
    SetVec3(p.Uniform("uFogColor"), sky.horizon);
    // The range runs from 30 percent of the draw distance to all of it, 300 to 1000 for a distance
    // of 1000, so it ends where meshes are culled.
    glUniform2f(p.Uniform("uFogRange"), preset.drawDistance * 0.3F, preset.drawDistance);
    glUniform1f(p.Uniform("uShadowTexel"),
                1.0F / static_cast<float>(std::max(preset.shadowMapSize, 1)));
    glUniform1i(p.Uniform("uTexture"), 0);
    glUniform1i(p.Uniform("uShadowMap"), 1);
    if (lit) {
      // The arrays start as zeros and are sent whole; uLampCount says how many places hold a lamp.
      // lamps_ was cut to kMaxLamps before, so the loop stays within them.
      std::array<glm::vec4, kMaxLamps> pos{};
      std::array<glm::vec4, kMaxLamps> dir{};
      std::array<glm::vec4, kMaxLamps> col{};
      for (std::size_t i = 0; i < lamps_.size(); ++i) {
        pos[i] = lamps_[i].position;
        dir[i] = lamps_[i].direction;
        col[i] = lamps_[i].color;
      }
      glUniform1i(p.Uniform("uLampCount"), static_cast<GLint>(lamps_.size()));
      glUniform4fv(p.Uniform("uLampPosition"), kMaxLamps, glm::value_ptr(pos[0]));
      glUniform4fv(p.Uniform("uLampDirection"), kMaxLamps, glm::value_ptr(dir[0]));
      glUniform4fv(p.Uniform("uLampColor"), kMaxLamps, glm::value_ptr(col[0]));
    }
    return p;
  };
  // The shadow map goes on unit 1, matching uShadowMap. Unit 0 must be active again afterwards,
  // because Texture and the binding in `draw` act on the active unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_ : 0);
  glActiveTexture(GL_TEXTURE0);

  // Static, so its address is the same for all renderers without a material and the comparison
  // with lastMaterial works for them too.
  static const Material kDefaultMaterial{};
  const Material* lastMaterial = nullptr;
  GlProgram* current = nullptr;
  auto draw = [&](const DrawItem& item) {
    const Material& mat = item.renderer->material ? *item.renderer->material : kDefaultMaterial;
    // Only what lies in the shadow map's box looks it up, and only what a lamp reaches
    // pays for the lamps.
    const bool receives = shadows && item.renderer->receiveShadows && !mat.unlit &&
                          lightFrustum.Sphere(item.centre, item.radius);
    // A sphere test on range alone, without the cone: a lamp with range 10 counts for a mesh of
    // radius 2 closer than 12 even if it points away. That may pick the dearer variant needlessly,
    // but leaves out no kept lamp that reaches the mesh.
    const bool lit = !mat.unlit && std::any_of(lamps_.begin(), lamps_.end(), [&](const Lamp& l) {
      return glm::length(glm::vec3(l.position) - item.centre) < l.position.w + item.radius;
    });
    GlProgram& program = useProgram(!mat.texture.empty(), receives, lit);
    // Material uniforms belong to the program, so a switch forgets the last material and forces
    // them to be sent to the new one.
    if (&program != current) {
      current = &program;
      lastMaterial = nullptr;
    }
    SetMat4(program.Uniform("uModel"), item.model);
    // The inverse transpose keeps normals at right angles to their surface when the model is
    // scaled unevenly.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(program.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    if (&mat != lastMaterial) {
      SetVec4(program.Uniform("uColor"), mat.color);
      SetVec3(program.Uniform("uEmission"), glm::vec3(mat.emission));
      glUniform4f(program.Uniform("uUvTransform"), mat.textureScale.x, mat.textureScale.y,
                  mat.textureOffset.x, mat.textureOffset.y);
      glUniform1i(program.Uniform("uUnlit"), mat.unlit ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, Texture(engine, mat.texture));
      lastMaterial = &mat;
    }
    BindMesh(*item.gpu);
    glDrawElements(GL_TRIANGLES, item.gpu->count, item.gpu->indexType, IndexPointer(*item.gpu));
    ++stats_.drawCalls;
    ++stats_.meshesDrawn;
    stats_.triangles += item.gpu->count / 3;
  };
  for (const DrawItem& item : items_) {
    draw(item);
  }

  // Sky after the opaque world: only uncovered pixels pay for it.
  const glm::mat4 viewRotProj = proj * glm::lookAtLH(glm::vec3(0.0F), camFwd, camUp);
  // The view above is built at the origin, so the sky turns with the camera but does not come
  // nearer as it moves. It writes no depth, and culling is off because the camera sits inside the
  // dome.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.Use();
  SetMat4(sky_.Uniform("uViewRotProj"), viewRotProj);
  SetVec3(sky_.Uniform("uZenith"), sky.zenith);
  SetVec3(sky_.Uniform("uHorizon"), sky.horizon);
  SetVec3(sky_.Uniform("uGround"), sky.ground);
  glBindVertexArray(skyVao_);
  glDrawElements(GL_TRIANGLES, skyCount_, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // A sun intensity above 1 brightens the light but not the disc, and at 0 the disc is skipped.
  const float sunDisc = sky.sunDisc * std::clamp(env.sunIntensity, 0.0F, 1.0F);
  if (sunDisc > 0.0F) {
    sun_.Use();
    SetMat4(sun_.Uniform("uViewRotProj"), viewRotProj);
    SetVec3(sun_.Uniform("uToSun"), -glm::normalize(sunDir));
    glUniform1f(sun_.Uniform("uSize"), 0.3F);
    glUniform1f(sun_.Uniform("uSunDisc"), sunDisc);
    glBindVertexArray(sunVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
  }
  if (sky.stars > 0.0F) {
    glEnable(GL_PROGRAM_POINT_SIZE);
    stars_.Use();
    SetMat4(stars_.Uniform("uViewRotProj"), viewRotProj);
    glUniform1f(stars_.Uniform("uStars"), std::clamp(sky.stars, 0.0F, 1.0F));
    glBindVertexArray(starsVao_);
    glDrawArrays(GL_POINTS, 0, starCount_);
    ++stats_.drawCalls;
  }
  glDisable(GL_BLEND);

  if (!transparent.empty()) {
    // Depth writes are still off from the sky pass: opaque meshes hide transparent ones, but
    // transparent ones do not cut holes in each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    current = nullptr;
    for (const DrawItem& item : transparent) {
      draw(item);
    }
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);

  if (offscreen) {
    GLuint source = sceneTarget_.fbo;
    if (samples > 0) {
      // A multisampled blit must keep its size, so the samples are first resolved one to one into
      // a plain target, which a second blit then brings to the final size.
      EnsureTarget(resolveTarget_, sw, sh, 0, true);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget_.fbo);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = resolveTarget_.fbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
    // A software rasteriser pays a fifth of the frame for a filtered upscale; the fast
    // presets it serves take the blockier plain copy.
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      (software_ || (sw == width && sh == height)) ? GL_NEAREST : GL_LINEAR);
  }
}

void GlRenderer::UploadFontAtlas() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font_->rows() > fontTextureRows_) {
    // The texture holds the atlas's top rows, whole blocks of them that cover the rows in
    // use: a software renderer keeps (and clears) every texel it is given, and a route
    // level's interface fills about a quarter of the 2048 rows. Glyph coordinates stay
    // relative to the whole atlas; the UI shader scales them (uUvScale).
    constexpr int kRowBlock = 128;
    // Rounds up to whole blocks: 130 rows give (130 + 127) / 128 * 128 = 256. The atlas size caps
    // it.
    fontTextureRows_ =
        std::min((font_->rows() + kRowBlock - 1) / kRowBlock * kRowBlock, FontAtlas::kAtlasSize);
    LogInfo("render", "font texture grows to " + std::to_string(fontTextureRows_) + " of " +
                          std::to_string(FontAtlas::kAtlasSize) + " atlas rows");
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, fontTextureRows_, 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    // New storage has undefined content, so all rows in use are sent, not just the dirty ones.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kAtlasSize, font_->rows(), GL_RED,
                    GL_UNSIGNED_BYTE, font_->pixels().data());
    font_->MarkUploaded();
    return;
  }
  // The dirty rows run from top up to but not including bottom, so equal values mean nothing has
  // changed.
  if (font_->dirtyTop() >= font_->dirtyBottom()) {
    return;
  }
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  const int top = font_->dirtyTop();
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, FontAtlas::kAtlasSize, font_->dirtyBottom() - top,
                  GL_RED, GL_UNSIGNED_BYTE,
                  font_->pixels().data() + static_cast<std::size_t>(top) * FontAtlas::kAtlasSize);
  font_->MarkUploaded();
}

void GlRenderer::DrawUi(const Engine& engine, int width, int height) {
  BuildUiDrawList(engine, glm::vec2(static_cast<float>(width), static_cast<float>(height)), *font_,
                  uiList_);
  if (uiList_.vertices.empty()) {
    return;
  }
  // Must follow BuildUiDrawList, which is given the atlas: glyphs added there have to reach the
  // texture before the draws below.
  UploadFontAtlas();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so an opaque target stays opaque: a half-transparent item over
  // alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  ui_.Use();
  glUniform2f(ui_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(ui_.Uniform("uTexture"), 0);
  const GLint uvScale = ui_.Uniform("uUvScale");
  const float fontRows = static_cast<float>(std::max(fontTextureRows_, 1));
  // Rescales glyph coordinates from the whole atlas to the rows the texture holds. With 2048 atlas
  // rows and 256 in the texture the factor is 8, so 0.1 becomes 0.8, the same row. The minimum of
  // 1 row avoids dividing by zero.
  const float fontUvScale = static_cast<float>(FontAtlas::kAtlasSize) / fontRows;
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const std::size_t bytes = uiList_.vertices.size() * sizeof(UiVertex);
  // Grows to twice the need, so a slowly growing interface does not reallocate each frame. The
  // buffer is not shrunk again.
  if (bytes > uiVboCapacity_) {
    uiVboCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiList_.vertices.data());
  glActiveTexture(GL_TEXTURE0);
  const GLint alphaOnly = ui_.Uniform("uAlphaOnly");
  for (const UiBatch& b : uiList_.batches) {
    if (b.count == 0) {
      continue;
    }
    glBindTexture(GL_TEXTURE_2D, b.font ? fontTexture_ : Texture(engine, b.texture, true));
    glUniform1i(alphaOnly, b.font ? 1 : 0);
    glUniform2f(uvScale, 1.0F, b.font ? fontUvScale : 1.0F);
    if (b.clipped) {
      // GL counts rows from the bottom; the draw list from the top.
      glEnable(GL_SCISSOR_TEST);
      // The scissor holds x, top, width and height. In a view 720 high, a clip of height 50 whose
      // top is at 100 has its lower edge at 720 - 100 - 50 = 570.
      glScissor(
          static_cast<GLint>(std::floor(b.scissor.x)),
          static_cast<GLint>(std::floor(static_cast<float>(height) - b.scissor.y - b.scissor.w)),
          static_cast<GLsizei>(std::ceil(b.scissor.z)),
          static_cast<GLsizei>(std::ceil(b.scissor.w)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    ++stats_.uiBatches;
    stats_.uiTriangles += static_cast<int>(b.count / 3);
  }
  // The scissor also limits glClear and blits, so leaving it on would cut the next frame down to
  // the last clip.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace bv
