// The shaders of the 3D passes: lit instanced meshes with a shadow map and fog, shadow depth, the procedural sky,
// particles and debug lines.
#include "platform/render/RenderShaders.h"

namespace rw::shaders {

// Shared by every instance of a mesh: locations 0 to 2 step per vertex, 3 to 9 hold one instance's
// values. The normal is divided by the squared scale and then multiplied by the matrix, which
// leaves one division by the scale: at scale (2, 1, 1) the normal (1, 1, 0) becomes (0.25, 1, 0),
// then (0.5, 1, 0) before normalizing. This needs a matrix without shear and with no axis scaled
// to zero. The shadow positions are taken without a divide by w, so uShadowMatrix must be affine.
// Build both stages with the same TEXTURED choice, since vUv exists only with it.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;  // specular, receives shadows, texture scale
layout(location = 9) in float iEmission;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix[2];     // world to each cascade's square of the shadow map, depth 0..1
uniform vec2 uShadowNormalOffset;  // per cascade, world units
out vec3 vWorld;
out vec3 vNormal;
#ifdef TEXTURED
out vec2 vUv;
#endif
// Per-instance values are flat: llvmpipe interpolates every smooth varying at every pixel.
flat out vec4 vColor;
flat out vec3 vParams;  // specular, receives shadows, emission
// Where the point is looked up in each cascade, each from a point moved out along the normal by its own texels.
out vec3 vShadowNear;
out vec3 vShadowFar;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  // For rotation times scale, the inverse transpose is the model matrix over the squared scale of each axis.
  mat3 linear = mat3(iModel);
  vec3 inverseScale2 = 1.0 / vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
  vNormal = normalize(linear * (aNormal * inverseScale2));
  vWorld = world.xyz;
#ifdef TEXTURED
  vUv = aUv * iParams.zw;
#endif
  vColor = iColor;
  vParams = vec3(iParams.xy, iEmission);
  vShadowNear = (uShadowMatrix[0] * vec4(world.xyz + vNormal * uShadowNormalOffset.x, 1.0)).xyz;
  vShadowFar = (uShadowMatrix[1] * vec4(world.xyz + vNormal * uShadowNormalOffset.y, 1.0)).xyz;
  gl_Position = uViewProjection * world;
}
)";

// Shadow picks a cascade by view depth, the distance along the camera's forward axis, while fog
// uses the straight distance to the eye. The near cascade fills x from 0 to 0.5 and the far one
// the rest; the margin of 1.5 texels covers the half-texel offset plus the filter's reach, so no
// lookup blends in the neighbouring cascade. Points outside count as lit. With fog from 40 to 160,
// uFog is (40, 1/120, 1) and a point 100 away is half fogged. Fog comes after emission, so glowing
// parts fade into it too. Ambient runs from 0.6 facing down to 1.0 facing up.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
#ifdef TEXTURED
in vec2 vUv;
#endif
flat in vec4 vColor;
flat in vec3 vParams;
in vec3 vShadowNear;
in vec3 vShadowFar;
// Built twice, with and without TEXTURED: llvmpipe runs both sides of a branch, so an untextured mesh would
// still pay for the lookup.
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform sampler2DShadow uShadowMap;  // the cascades side by side
uniform float uShadowSplit;           // view depth where the far cascade takes over
uniform vec2 uShadowFade;             // view depth where shadows start to thin out, 1 / the length of it
uniform vec2 uShadowTexel;            // one texel of the map in its coordinates
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, 1 / (end - start), on
uniform float uShadowOn;
uniform float uShadowStrength;
out vec4 fragColor;
// Four filtered comparisons half a texel around the point, each blending its four nearest texels' results: a tent
// over three texels, so an edge steps smoothly at a grazing sun.
float Shadow(float depth) {
  bool near = depth < uShadowSplit;
  vec3 p = near ? vShadowNear : vShadowFar;
  float left = near ? 0.0 : 0.5;
  vec2 margin = uShadowTexel * 1.5;
  if (p.z >= 1.0 || p.x <= left + margin.x || p.x >= left + 0.5 - margin.x || p.y <= margin.y ||
      p.y >= 1.0 - margin.y) {
    return 1.0;
  }
  vec2 h = uShadowTexel * 0.5;
  float s = texture(uShadowMap, vec3(p.x - h.x, p.y - h.y, p.z)) + texture(uShadowMap, vec3(p.x + h.x, p.y - h.y, p.z)) +
            texture(uShadowMap, vec3(p.x - h.x, p.y + h.y, p.z)) + texture(uShadowMap, vec3(p.x + h.x, p.y + h.y, p.z));
  return mix(s * 0.25, 1.0, clamp((depth - uShadowFade.x) * uShadowFade.y, 0.0, 1.0));
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 l = -uLightDirection;
  float diffuse = max(dot(n, l), 0.0);
  vec3 toEye = uCameraPosition - vWorld;
  float lit = 1.0;
  if (uShadowOn > 0.5 && vParams.y > 0.5 && diffuse > 0.0) {
    lit = mix(1.0, Shadow(-dot(toEye, uCameraForward)), uShadowStrength);
  }
#ifdef TEXTURED
  vec3 albedo = vColor.rgb * texture(uTexture, vUv).rgb;
#else
  vec3 albedo = vColor.rgb;
#endif
  float distance = length(toEye);
  vec3 h = normalize(l + toEye / max(distance, 1e-4));
  float h2 = max(dot(n, h), 0.0);
  h2 *= h2;
  float h16 = h2 * h2;
  h16 *= h16;
  h16 *= h16;
  // The 48th power by squaring: llvmpipe's pow is a log and an exponential per pixel.
  float specular = diffuse > 0.0 ? h16 * h16 * h16 * vParams.x : 0.0;
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 color = albedo * (ambient + uLightColor * diffuse * lit) + uLightColor * specular * lit;
  // The emitting share ignores light and shade, so a glowing part keeps its colour on a night level.
  color = mix(color, albedo, vParams.z);
  float fog = clamp((distance - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// Uses the same locations 0 and 3 as the lit shader, so a vertex layout built for one pass fits
// the other. The brackets make it two matrix-by-vector products instead of a full matrix product
// at each vertex.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0)); }
)";

// Empty because the depth written is the rasterizer's own. Without a discard or a write to
// gl_FragDepth, the depth test can run before this stage.
const char* const kDepthFragment = R"(
void main() {}
)";

// Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// screen without a vertex buffer. With z equal to w its depth is 1.0, the cleared value, so the
// depth test must pass on equality for the sky to fill the pixels the meshes left. The corners run
// counter-clockwise, which is a back face under the clockwise setting of the meshes, so culling
// must not apply here.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;  // of the camera's rotation only
out vec4 vDirection;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(corner, 1.0, 1.0);
  vDirection = uInverseViewProjection * vec4(corner, 1.0, 1.0);
}
)";

// The divide by w is done per pixel because the homogeneous direction is what interpolates
// linearly across the triangle. The result is not normalized, since a cube map lookup ignores
// length. For a quarter turn uRotation is (0, 1), and looking along world +z reads the sky's own
// -x.
const char* const kSkyFragment = R"(
in vec4 vDirection;
uniform vec2 uRotation;  // cos, sin of the sky's turn
uniform samplerCube uSky;
out vec4 fragColor;
void main() {
  vec3 w = vDirection.xyz / vDirection.w;
  // The sky turned by the rotation shows at world direction w what its own frame holds at the inverse turn.
  vec3 d = vec3(uRotation.x * w.x - uRotation.y * w.z, w.y, uRotation.y * w.x + uRotation.x * w.z);
  fragColor = vec4(texture(uSky, d).rgb, 1.0);
}
)";

// The same screen-covering triangle, at middle depth. It passes nothing on: the fragment stage
// works from gl_FragCoord, so the viewport must start at 0, 0 and be uFaceSize wide and high.
const char* const kSkyBakeVertex = R"(
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const kSkyBakeFragment = R"(
uniform int uFace;          // +x, -x, +y, -y, +z, -z, as the cube map numbers them
uniform float uFaceSize;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;  // in the sky's own frame
uniform vec3 uSunColor;
uniform float uSunCos;
uniform float uExposure;
uniform float uCloudCover;
uniform sampler2D uNoise;    // a repeating lattice of random values, one per texel, filtered
out vec4 fragColor;
// Value noise with a smooth fade: the filter blends the four lattice values at the faded position.
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return texture(uNoise, (i + u + 0.5) / float(textureSize(uNoise, 0).x)).r;
}
float Clouds(vec2 p) {
  float v = 0.0;
  float a = 0.5;
  for (int i = 0; i < 4; ++i) {
    v += a * Noise(p);
    p = p * 2.07 + vec2(17.1, 9.2);
    a *= 0.5;
  }
  return v;
}
// The direction through this texel of the face, by the cube map's own table of axes.
vec3 FaceDirection() {
  vec2 st = gl_FragCoord.xy / uFaceSize * 2.0 - 1.0;
  if (uFace == 0) return vec3(1.0, -st.y, -st.x);
  if (uFace == 1) return vec3(-1.0, -st.y, st.x);
  if (uFace == 2) return vec3(st.x, 1.0, st.y);
  if (uFace == 3) return vec3(st.x, -1.0, -st.y);
  if (uFace == 4) return vec3(st.x, -st.y, 1.0);
  return vec3(-st.x, -st.y, -1.0);
}
void main() {
  vec3 d = normalize(FaceDirection());
  float y = d.y;
  vec3 color = y >= 0.0 ? mix(uHorizon, uTop, sqrt(clamp(y, 0.0, 1.0)))
                        : mix(uHorizon, uGround, clamp(-y * 5.0, 0.0, 1.0));
  float toSun = dot(d, uSunDirection);
  if (y > 0.0) {
    vec2 p = d.xz / (y + 0.12) * 1.4;
    float n = Clouds(p);
    float cover = smoothstep(1.0 - uCloudCover, 1.25 - uCloudCover * 0.7, n);
    vec3 cloud = mix(vec3(1.0), uHorizon * 0.85, 0.35 * (1.0 - n)) + uSunColor * 0.15 * max(toSun, 0.0);
    color = mix(color, cloud, cover * smoothstep(0.0, 0.18, y));
  }
  float glow = toSun > 0.0 ? pow(toSun, 90.0) : 0.0;
  color += uSunColor * (smoothstep(uSunCos - 0.002, uSunCos, toSun) * 2.0 + glow * 0.5);
  fragColor = vec4(color * uExposure, 1.0);
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iShape;  // angle, flutter, look (0 confetti, 1 spark)
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec4 vColor;
out vec2 vCorner;
flat out float vLook;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
  vec2 q = corner;
  vec4 color = iColor;
  if (iShape.z < 0.5) {
    float flip = cos(iShape.y);
    q *= vec2(flip, 0.55);
    color.rgb *= 0.6 + 0.4 * abs(flip);
  }
  float c = cos(iShape.x);
  float s = sin(iShape.x);
  q = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
  vec3 world = iPositionSize.xyz + (uCameraRight * q.x + uCameraUp * q.y) * iPositionSize.w;
  gl_Position = uViewProjection * vec4(world, 1.0);
  vColor = color;
  vCorner = corner;
  vLook = iShape.z;
}
)";

// The second multiplication squares the particle's own alpha along with the falloff: a spark of
// alpha 0.8 where r is 0.5 gets 0.4, then 0.16. Outside the unit circle the clamp gives 0 and the
// pixel is discarded, which makes the quad look round. The colour is not multiplied by alpha, so
// blending has to do that.
const char* const kParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
flat in float vLook;
out vec4 fragColor;
void main() {
  float alpha = vColor.a;
  if (vLook > 0.5) {
    float r = dot(vCorner, vCorner);
    alpha *= clamp(1.0 - r, 0.0, 1.0);
    alpha *= alpha;
  }
  if (alpha < 0.01) discard;
  fragColor = vec4(vColor.rgb * (vLook > 0.5 ? 1.6 : 1.0), alpha);
}
)";

// Takes points already in world space, so there is no model matrix. Locations 0 and 1 mean
// something else here than in the mesh layouts.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Lines take no light or fog, and a line whose ends differ in colour blends from one to the other.
const char* const kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace rw::shaders
