/*
 * Keeps the renderer's GLSL ES 3.00 shader texts and hands them out by name. The two scene bodies
 * are templates: Variant puts a version line and three switches ahead of them, giving 2 vertex and
 * 12 fragment texts, while the twelve fixed shaders are complete as written. Table gathers them
 * all on the first request and keeps them until the program ends, so the views returned by
 * AllShaders and ShaderText stay valid. SceneShaderName spells the variant names when the table is
 * filled, so a name built from the same switches finds its text again.
 */
#include "platform/render/shader_sources.h"

#include <array>
#include <string>
#include <vector>

namespace bv {
namespace {

// The scene shaders are written once and compiled in variants, chosen per draw: with or
// without a texture, without shadows or with hard or soft ones, with or without the few
// lamps (headlights) that light the road at night. A software rasteriser pays for a
// branch on a uniform in every pixel as if both sides ran, so each variant holds only the
// code it needs. The text below follows the "#version" line the variant adds.
constexpr std::string_view kSceneVertBody = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvTransform;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
uniform int uUnlit;
out vec2 vUv;
out vec4 vAmbient;
out vec3 vSun;
out vec4 vLightPos;
#if LAMPS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vBase;
#endif
// Lighting, fog and the shadow-map position are worked out per corner, and few values are
// handed on: the meshes are low-poly and flat-shaded, and a software rasteriser pays for
// every instruction and every interpolated value per pixel.
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  float diffuse = max(dot(n, -uSunDirection), 0.0);
  // A little light from below keeps faces turned away from the sun readable.
  float bounce = 0.15 * max(-n.y, 0.0) + 0.85;
  vec3 ambient = uUnlit == 1 ? vec3(1.0) : uAmbient * bounce;
  vec3 sun = uUnlit == 1 ? vec3(0.0) : uSunColor * diffuse;
  float dist = length(world.xyz - uCameraPos);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);
  vAmbient = vec4(aColor.rgb * ambient, uUnlit == 1 ? 0.0 : fog * fog);
  vSun = aColor.rgb * sun;
  // The sun's projection is orthographic: no division per pixel. The depth bias grows on
  // faces the sun grazes.
  vec4 lp = uLightViewProj * world;
  vLightPos = vec4(lp.xyz * 0.5 + 0.5, aColor.a);
  vLightPos.z -= 0.0015 + 0.004 * (1.0 - diffuse);
#if LAMPS
  vWorld = world.xyz;
  vNormal = n;
  vBase = uUnlit == 1 ? vec3(0.0) : aColor.rgb;
#endif
  gl_Position = uViewProj * world;
}
)";

// Colour is base times the sum of ambient, shadowed sun and lamps, plus emission, then mixed with
// fog. The fourth components carry extra values: vAmbient.a is the fog amount and vLightPos.w the
// vertex alpha. Unlit draws need no test here, because the vertex shader gives them white ambient,
// no sun, no lamp base and no fog. Points outside the shadow map count as sunlit. Soft shadows
// average four lookups, so three lit ones give 0.75. A lamp's reach is squared: at half its range
// it is 0.25. A LAMPS fragment variant must be linked with the LAMPS vertex variant, which
// supplies its extra inputs.
constexpr std::string_view kSceneFragBody = R"(
precision highp float;
precision mediump sampler2DShadow;
in vec2 vUv;
in vec4 vAmbient;
in vec3 vSun;
in vec4 vLightPos;
#if LAMPS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vBase;
// Up to four spot lamps: position and range (m), direction and cosine of the outer cone,
// colour and cosine of the inner cone.
uniform int uLampCount;
uniform vec4 uLampPosition[4];
uniform vec4 uLampDirection[4];
uniform vec4 uLampColor[4];
#endif
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uFogColor;
uniform float uShadowTexel;
out vec4 fragColor;

#if SHADOW
float SunShadow() {
  vec3 p = vLightPos.xyz;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
    return 1.0;
  }
#if SHADOW == 1
  return texture(uShadowMap, p);
#else
  float sum = 0.0;
  for (int y = -1; y <= 1; y += 2) {
    for (int x = -1; x <= 1; x += 2) {
      sum += texture(uShadowMap, p + vec3(vec2(x, y) * 0.5 * uShadowTexel, 0.0));
    }
  }
  return sum * 0.25;
#endif
}
#endif

#if LAMPS
vec3 Lamps() {
  vec3 n = normalize(vNormal);
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= uLampCount) {
      break;
    }
    vec3 toLamp = uLampPosition[i].xyz - vWorld;
    float d = length(toLamp);
    vec3 l = toLamp / max(d, 0.001);
    float cone = smoothstep(uLampDirection[i].w, uLampColor[i].w, dot(-l, uLampDirection[i].xyz));
    float reach = clamp(1.0 - d / uLampPosition[i].w, 0.0, 1.0);
    sum += uLampColor[i].rgb * (cone * reach * reach * max(dot(n, l), 0.0));
  }
  return sum;
}
#endif

void main() {
  vec4 base = uColor;
#if TEXTURED
  base *= texture(uTexture, vUv);
#endif
  vec3 light = vAmbient.rgb;
#if SHADOW
  light += vSun * SunShadow();
#else
  light += vSun;
#endif
#if LAMPS
  light += vBase * Lamps();
#endif
  vec3 lit = base.rgb * light + uEmission;
  fragColor = vec4(mix(lit, uFogColor, vAmbient.a), base.a * vLightPos.w);
}
)";

// Depth pass seen from the sun. The position sits in attribute slot 0 as in the scene vertex
// shader, and uLightViewProj must be the matrix the scene draw gets, or the depths compared in
// SunShadow would belong to different places.
constexpr std::string_view kShadowVert = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0);
}
)";

// The colour is a constant, since the shadow lookup needs just the depth, which the rasteriser
// supplies without help from this shader.
constexpr std::string_view kShadowFrag = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() {
  fragColor = vec4(1.0);
}
)";

// The sky is a dome of a few hundred triangles coloured per corner, the sun a small
// billboard and the stars points: full-screen per-pixel sky maths is what a software
// rasteriser can least afford.
constexpr std::string_view kSkyVert = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewRotProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
  vec3 d = normalize(aPosition);
  if (d.y >= 0.0) {
    vColor = mix(uHorizon, uZenith, pow(d.y, 0.6));
  } else {
    vColor = mix(uHorizon, uGround, clamp(-d.y * 6.0, 0.0, 1.0));
  }
  // Drawn behind everything: depth 1 passes only where nothing was drawn.
  gl_Position = (uViewRotProj * vec4(d, 1.0)).xyww;
}
)";

// The gradient was settled at the dome's corners, so a pixel costs one interpolated colour.
constexpr std::string_view kSkyFrag = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// Builds a square around the sun's direction from two axes at right angles to it. With the sun
// almost straight up or down, the cross product with the y axis would shrink towards zero and
// could not be normalised, so the x axis takes over above 0.99. uToSun must have unit length for
// the square to keep its size. Writing w as z puts the square at depth 1, as for the dome.
constexpr std::string_view kSunVert = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewRotProj;
uniform vec3 uToSun;
uniform float uSize;
out vec3 vDirection;
void main() {
  vec3 up = abs(uToSun.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
  vec3 right = normalize(cross(up, uToSun));
  vec3 top = cross(uToSun, right);
  vDirection = uToSun + (right * aCorner.x + top * aCorner.y) * uSize;
  gl_Position = (uViewRotProj * vec4(vDirection, 1.0)).xyww;
}
)";

// The direction is normalised per pixel because interpolation between the corners changes its
// length. The disc fades in between cosines 0.9990 and 0.9996, about 2.6 and 1.6 degrees from the
// centre, and the glow falls to about 0.38 of its strength at 10 degrees. Away from both the
// result is black with alpha 1, so plain alpha blending would cover the sky with it.
constexpr std::string_view kSunFrag = R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec3 uToSun;
uniform float uSunDisc;
out vec4 fragColor;
void main() {
  float toSun = max(dot(normalize(vDirection), uToSun), 0.0);
  vec3 c = uSunDisc * (vec3(1.0, 0.95, 0.8) * smoothstep(0.9990, 0.9996, toSun) +
                       vec3(0.35, 0.3, 0.2) * pow(toSun, 64.0));
  fragColor = vec4(c, 1.0);
}
)";

// Each star is one point: xyz its direction, w its own brightness, which uStars scales. At uStars
// 0 the points turn black but are still drawn.
constexpr std::string_view kStarsVert = R"(#version 300 es
precision highp float;
layout(location = 0) in vec4 aStar;
uniform mat4 uViewRotProj;
uniform float uStars;
out float vBright;
void main() {
  vBright = aStar.w * uStars;
  gl_PointSize = 2.0;
  gl_Position = (uViewRotProj * vec4(aStar.xyz, 1.0)).xyww;
}
)";

constexpr std::string_view kStarsFrag = R"(#version 300 es
precision mediump float;
in float vBright;
out vec4 fragColor;
void main() {
  fragColor = vec4(vec3(vBright), 1.0);
}
)";

// Takes pixels with the origin at the top left and flips y for clip space. On an 800 by 600 screen
// (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
constexpr std::string_view kUiVert = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
// The font texture holds only the atlas rows in use: its glyph coordinates are stretched.
uniform vec2 uUvScale;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv * uUvScale;
  vColor = aColor;
  vec2 ndc = aPosition / uScreen * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

// With uAlphaOnly set, the red channel is read as coverage and the colour comes from the vertex
// alone, which suits a one-channel font texture. Otherwise the picture is tinted by the vertex
// colour.
constexpr std::string_view kUiFrag = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Covers the screen with one triangle and no vertex buffer; draw it with three vertices. Ids 0, 1
// and 2 give corners (0, 0), (2, 0) and (0, 2), which land at (-1, -1), (3, -1) and (-1, 3). The
// visible part has vUv running from 0 to 1.
constexpr std::string_view kBlitVert = R"(#version 300 es
precision highp float;
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kBlitFrag = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv);
}
)";

// The array size has to follow the list: with fewer entries than the size, the rest would be
// shaders with empty names and texts, and AllShaders would hand those out too.
constexpr std::array<ShaderSource, 12> kFixedShaders{{
    {"shadow.vert", ShaderStage::Vertex, kShadowVert},
    {"shadow.frag", ShaderStage::Fragment, kShadowFrag},
    {"sky.vert", ShaderStage::Vertex, kSkyVert},
    {"sky.frag", ShaderStage::Fragment, kSkyFrag},
    {"sun.vert", ShaderStage::Vertex, kSunVert},
    {"sun.frag", ShaderStage::Fragment, kSunFrag},
    {"stars.vert", ShaderStage::Vertex, kStarsVert},
    {"stars.frag", ShaderStage::Fragment, kStarsFrag},
    {"ui.vert", ShaderStage::Vertex, kUiVert},
    {"ui.frag", ShaderStage::Fragment, kUiFrag},
    {"blit.vert", ShaderStage::Vertex, kBlitVert},
    {"blit.frag", ShaderStage::Fragment, kBlitFrag},
}};

// The scene entries of `all` are views into `names` and `texts`, so those vectors must not change
// once `all` is filled, and a copy of the table would still point into the one it came from.
struct ShaderTable {
  std::vector<std::string> names;
  std::vector<std::string> texts;
  std::vector<ShaderSource> all;
};

// The version line goes first, as GLSL ES 3.00 requires. Every switch gets a number even when off,
// because the bodies test them with #if and GLSL ES does not read an undefined name there as 0.
std::string Variant(std::string_view body, bool textured, int shadow, bool lamps) {
  std::string text = "#version 300 es\n";
  text += "#define TEXTURED " + std::to_string(textured ? 1 : 0) + "\n";
  text += "#define SHADOW " + std::to_string(shadow) + "\n";
  text += "#define LAMPS " + std::to_string(lamps ? 1 : 0) + "\n";
  text += body;
  return text;
}

// Built by the first caller; the language makes that initialisation run once even when several
// threads arrive together.
const ShaderTable& Table() {
  static const ShaderTable table = [] {
    ShaderTable t;
    // The vertex body tests LAMPS alone, so the texture and shadow switches are fixed here and two
    // variants are enough.
    for (const bool lamps : {false, true}) {
      t.names.push_back(SceneShaderName(ShaderStage::Vertex, false, 0, lamps));
      t.texts.push_back(Variant(kSceneVertBody, false, 0, lamps));
    }
    // Two lamp settings, three shadow modes and two texture settings make 12 fragment variants.
    for (const bool lamps : {false, true}) {
      for (int shadow = 0; shadow <= 2; ++shadow) {
        for (const bool textured : {false, true}) {
          t.names.push_back(SceneShaderName(ShaderStage::Fragment, textured, shadow, lamps));
          t.texts.push_back(Variant(kSceneFragBody, textured, shadow, lamps));
        }
      }
    }
    // Views into the strings are taken once both vectors have stopped growing.
    for (std::size_t i = 0; i < t.names.size(); ++i) {
      // The stage is told from the position: the two vertex variants were pushed first. Another
      // vertex variant would have to go before the fragment ones and raise this bound.
      t.all.push_back(
          {t.names[i], i < 2 ? ShaderStage::Vertex : ShaderStage::Fragment, t.texts[i]});
    }
    t.all.insert(t.all.end(), kFixedShaders.begin(), kFixedShaders.end());
    // Returning the table keeps the views good even if it is moved, since a moved vector hands
    // over its buffer and the strings stay where they are.
    return t;
  }();
  return table;
}

}  // namespace

// Table and lookups must agree on this spelling, including the order of the suffixes. A textured
// fragment shader with soft shadows and lamps is "scene_textured_softshadow_lamps.frag". The
// vertex name ignores the texture and shadow arguments.
std::string SceneShaderName(ShaderStage stage, bool textured, int shadow, bool lamps) {
  if (stage == ShaderStage::Vertex) {
    return lamps ? "scene_lamps.vert" : "scene.vert";
  }
  std::string name = "scene";
  if (textured) {
    name += "_textured";
  }
  // A mode other than 1 or 2 adds no suffix and so names the variant without shadows.
  if (shadow == 1) {
    name += "_shadow";
  } else if (shadow == 2) {
    name += "_softshadow";
  }
  if (lamps) {
    name += "_lamps";
  }
  return name + ".frag";
}

std::span<const ShaderSource> AllShaders() {
  return Table().all;
}

// Compares names one by one over the 26 entries, so the result is better kept than looked up for
// each draw.
std::string_view ShaderText(std::string_view name) {
  for (const ShaderSource& s : Table().all) {
    if (s.name == name) {
      return s.text;
    }
  }
  return {};
}

}  // namespace bv
