#include "platform/render/shader_sources.h"

#include <array>

namespace bv {
namespace {

constexpr std::string_view kSceneVert = R"(#version 300 es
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
  gl_Position = uViewProj * world;
}
)";

constexpr std::string_view kSceneFrag = R"(#version 300 es
precision highp float;
precision mediump sampler2DShadow;
in vec2 vUv;
in vec4 vAmbient;
in vec3 vSun;
in vec4 vLightPos;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uFogColor;
uniform int uShadowMode;
uniform float uShadowTexel;
uniform int uTextured;
out vec4 fragColor;

float SunShadow() {
  vec3 p = vLightPos.xyz;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
    return 1.0;
  }
  if (uShadowMode == 1) {
    return texture(uShadowMap, p);
  }
  float sum = 0.0;
  for (int y = -1; y <= 1; y += 2) {
    for (int x = -1; x <= 1; x += 2) {
      sum += texture(uShadowMap, p + vec3(vec2(x, y) * 0.5 * uShadowTexel, 0.0));
    }
  }
  return sum * 0.25;
}

void main() {
  vec4 base = uColor;
  if (uTextured == 1) {
    base *= texture(uTexture, vUv);
  }
  vec3 light = vAmbient.rgb;
  if (uShadowMode != 0 && dot(vSun, vSun) > 0.0) {
    light += vSun * SunShadow();
  } else {
    light += vSun;
  }
  vec3 lit = base.rgb * light + uEmission;
  fragColor = vec4(mix(lit, uFogColor, vAmbient.a), base.a * vLightPos.w);
}
)";

constexpr std::string_view kShadowVert = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0);
}
)";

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

constexpr std::string_view kSkyFrag = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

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

constexpr std::string_view kUiVert = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  vec2 ndc = aPosition / uScreen * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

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

constexpr std::array<ShaderSource, 14> kShaders{{
    {"scene.vert", ShaderStage::Vertex, kSceneVert},
    {"scene.frag", ShaderStage::Fragment, kSceneFrag},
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

}  // namespace

std::span<const ShaderSource> AllShaders() {
  return kShaders;
}

std::string_view ShaderText(std::string_view name) {
  for (const ShaderSource& s : kShaders) {
    if (s.name == name) {
      return s.text;
    }
  }
  return {};
}

}  // namespace bv
