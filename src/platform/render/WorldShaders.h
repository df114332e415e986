// The world's shaders: instanced shapes with procedural surfaces under a shadowing sun, the sky
// dome, the sun's shadow pass and billboard particles. Written for GLSL 3.30 core and GLSL ES
// 3.00 alike; the renderer puts the version line (and the quality's defines) in front.
#pragma once

namespace patrol::shaders {

// Hashes and value noise shared by the world, the sky and the particles.
inline constexpr const char* kNoise = R"(
float hash12(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}
float hash13(vec3 p3) {
  p3 = fract(p3 * 0.1031);
  p3 += dot(p3, p3.zyx + 31.32);
  return fract((p3.x + p3.y) * p3.z);
}
float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), f.x),
             mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), f.x), f.y);
}
float fbm(vec2 p) {
  return 0.5 * vnoise(p) + 0.3 * vnoise(p * 2.13 + 17.0) + 0.2 * vnoise(p * 4.37 + 31.0);
}
)";

// Per instance: the model matrix's columns with the colour in their fourth components, then
// (material, decal layer, seed, glow).
inline constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iCol0;
layout(location = 3) in vec4 iCol1;
layout(location = 4) in vec4 iCol2;
layout(location = 5) in vec4 iCol3;
layout(location = 6) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vScale;
out vec4 vColor;
out vec4 vShadow;
flat out vec4 vParams;
void main() {
  mat3 m = mat3(iCol0.xyz, iCol1.xyz, iCol2.xyz);
  vec3 world = m * aPos + iCol3.xyz;
  vec3 s2 = vec3(dot(iCol0.xyz, iCol0.xyz), dot(iCol1.xyz, iCol1.xyz), dot(iCol2.xyz, iCol2.xyz));
  vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-10))));
  vNormal = n;
  vWorld = world;
  vLocal = aPos;
  vScale = sqrt(s2);
  vColor = vec4(iCol0.w, iCol1.w, iCol2.w, iCol3.w);
  vParams = iParams;
  // Looked up a little off the surface, so a face does not shadow itself.
  vShadow = uShadowMatrix * vec4(world + n * 0.06, 1.0);
  gl_Position = uViewProj * vec4(world, 1.0);
  // Layers lying on the ground (pavement, road, markings) are drawn nearer by their layer, by a
  // step of the depth buffer's own size, so they never fight at any distance.
  gl_Position.z -= iParams.y * 4e-7 * gl_Position.w;
}
)";

// The renderer must put kNoise ahead of this source, as dither() calls hash12. Surface colours are
// squared before lighting and the result is square-rooted after tone(), so light adds up in a
// roughly linear space; uFogColor is mixed in after the root, so it must be a display colour.
// tone() reaches white at an exposed value of 4: 4 * 1.25 / 5 = 1. uLightDir points the way the
// light travels. Points outside the shadow map count as lit, and shadows fade out from 75% of
// uShadowInfo.w. uLampCount and uOccluderCount must stay within their arrays of 8.
inline constexpr const char* kWorldFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec3 vScale;
in vec4 vColor;
in vec4 vShadow;
flat in vec4 vParams;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSkyColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uNight;
uniform float uExposure;
uniform vec4 uShadowInfo;
uniform highp sampler2DShadow uShadow;
uniform mediump sampler2D uNoise;
uniform vec4 uHead;
uniform vec3 uHeadDir;
uniform int uLampCount;
uniform vec4 uLamps[8];
uniform vec3 uLampColors[8];
uniform int uOccluderCount;
uniform vec4 uOccluders[8];
out vec4 fragColor;

// A step of the 8-bit picture at most, each channel its own: smooth shading shows no bands.
vec3 dither() {
  vec2 p = gl_FragCoord.xy;
  return (vec3(hash12(p), hash12(p + 17.31), hash12(p + 41.7)) - 0.5) * (2.0 / 255.0);
}
vec3 tone(vec3 x) {
  x *= uExposure;
  return x * (1.0 + x / 16.0) / (1.0 + x);
}

// The noise picture made at start-up, one repeat every 32 m: r smooth blobs of a metre, g grain
// of a quarter metre, b patches of several metres, a a speck per texel. Its mipmaps fade the
// detail out with distance.
vec4 noiseAt(vec2 metres) { return texture(uNoise, metres * (1.0 / 32.0)); }

float sunShadow() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (p.x <= 0.001 || p.x >= 0.999 || p.y <= 0.001 || p.y >= 0.999 || p.z >= 1.0) return 1.0;
  float fade = smoothstep(0.75, 1.0, length(vWorld.xz - uShadowInfo.yz) / uShadowInfo.w);
#ifdef ONE_TAP
  // one filtered lookup: a 2 x 2 percentage-closer filter
  float s = texture(uShadow, p);
#else
  float t = uShadowInfo.x;
  float s = 0.5 * (texture(uShadow, vec3(p.xy + vec2(-0.5, -0.25) * t, p.z)) +
                   texture(uShadow, vec3(p.xy + vec2(0.5, 0.25) * t, p.z)));
#endif
  return mix(s, 1.0, fade);
}

// A box mask of [a, b] along x, soft over about a pixel.
float band(float x, float a, float b, float w) {
  return smoothstep(a - w, a + w, x) * (1.0 - smoothstep(b - w, b + w, x));
}

// GROUP (set by the renderer, one program each) picks the surfaces drawn: the software
// renderers run every branch of a shader, so each program holds only its own.
//  0 plain, fur, cloth   1 glass, metal, car paint   2 lamps   3 asphalt   4 road paint
//  5 paving   6 grass   7 dirt   8 bark   9 leaves   10 buildings   11 roof tiles
void main() {
  int mat = int(vParams.x + 0.5);
  float seed = vParams.z;
  vec3 n = normalize(vNormal);
  vec3 toEye = uEye - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  vec3 albedo = vColor.rgb;
  vec3 emit = vec3(0.0);
  vec2 g = vWorld.xz;
#if GROUP >= 3 && GROUP <= 7
#define GROUND
#endif
#if defined(DETAIL) && defined(GROUND)
  bool alongX = vScale.x > vScale.z;
  float across = alongX ? vLocal.z * vScale.z : vLocal.x * vScale.x;
  float along = alongX ? vWorld.x : vWorld.z;
  float narrow = min(vScale.x, vScale.z);
#endif
#ifdef DETAIL
#if GROUP == 0
  // paint on a plain surface has a little unevenness; fur and cloth their grain
  float grain = noiseAt(vLocal.xy * vec2(3.0, 9.0) * (mat == 15 ? 3.0 : 1.0) + vLocal.z * 5.0).g;
  float uneven = noiseAt(vWorld.xz * 0.25 + vWorld.y * 0.3 + seed * 64.0).r;
  albedo *= mat == 0 ? 0.93 + 0.12 * uneven : mat == 14 ? 0.82 + 0.34 * grain : 0.93 + 0.14 * grain;
#elif GROUP == 3
  // asphalt: patches, grain and stones; darker where the wheels run
  vec4 a = noiseAt(g + seed * 64.0);
  vec4 b = noiseAt(g * 5.0);
  albedo *= 0.8 + 0.32 * a.b + 0.2 * (b.g - 0.5) + 0.22 * step(0.9, b.a);
  float lane = abs(abs(across) - 0.25 * narrow);
  albedo *= 1.0 - 0.1 * (1.0 - smoothstep(0.4, 1.2, lane));
#elif GROUP == 4
  albedo *= 0.86 + 0.14 * noiseAt(g * 2.0).r;  // road paint, a little worn
#elif GROUP == 5
  // paving slabs, the kerb along the road
  float fromOuter = 0.5 * narrow - abs(across);
  vec2 slab = vec2(along, across) / 0.75;
  vec2 f = abs(fract(slab) - 0.5);
  float w = fwidth(slab.x) + fwidth(slab.y);
  float sharp = 1.0 - clamp(w * 3.0 - 0.5, 0.0, 1.0);
  float joint = smoothstep(0.47 - w, 0.49, max(f.x, f.y)) * sharp;
  vec4 a = noiseAt(floor(slab) * 0.75 + 0.37);
  albedo *= (0.9 + 0.2 * a.a) * (1.0 - 0.3 * joint);
  float kj = smoothstep(0.45, 0.5, abs(fract(along * 0.8) - 0.5));
  vec3 kerb = vColor.rgb * 1.3 * (1.0 - 0.35 * kj * sharp) * (1.0 - 0.45 * smoothstep(2.42, 2.5, fromOuter));
  albedo = mix(albedo, kerb, step(2.1, fromOuter));
#elif GROUP == 6
  // grass: light and dark patches, dry spots, blades
  vec4 a = noiseAt(g * 0.35 + seed * 64.0);
  vec4 b = noiseAt(g * 3.0);
  albedo *= 0.72 + 0.5 * a.b + 0.3 * (b.g - 0.5);
  albedo = mix(albedo, albedo * vec3(1.35, 1.15, 0.55), smoothstep(0.55, 0.8, a.r) * 0.6);
#elif GROUP == 7
  // dirt road with ruts
  vec4 a = noiseAt(g * 0.8 + seed * 64.0);
  vec4 b = noiseAt(g * 4.0);
  albedo *= 0.78 + 0.4 * a.b + 0.2 * (b.g - 0.5) + 0.15 * step(0.88, b.a);
  float rut = abs(abs(across) - 0.22 * narrow);
  albedo *= 1.0 - 0.22 * (1.0 - smoothstep(0.3, 0.9, rut));
#elif GROUP == 8
  // bark in vertical streaks
  float ang = atan(vLocal.z, vLocal.x);
  vec4 b = noiseAt(vec2(ang * 1.2 + seed * 9.0, vWorld.y * 0.35));
  albedo *= 0.62 + 0.6 * b.r + 0.2 * (b.g - 0.5);
#elif GROUP == 9
  // leaves and needles in clumps, lighter where the sky lights them
  vec4 b = noiseAt(vWorld.xz * 2.0 + vWorld.y * 1.7 + seed * 32.0);
  albedo *= 0.6 + 0.65 * b.r + 0.3 * (b.g - 0.5);
  albedo *= mix(vec3(0.88), vec3(1.2, 1.18, 0.8), clamp(n.y, 0.0, 1.0) * 0.7);
#elif GROUP == 11
  // roof tiles in rows
  float row = vWorld.y * 4.5;
  float u = (abs(n.x) > abs(n.z) ? vWorld.z : vWorld.x) * 3.0 + floor(row) * 0.5;
  float edge = smoothstep(0.75, 0.98, fract(row));
  vec4 a = noiseAt(vec2(floor(u), floor(row)) * 0.125 + 0.06);
  albedo *= (0.82 + 0.3 * a.a) * (1.0 - 0.35 * edge);
#endif
#endif
  float gloss = 0.0, shininess = 24.0, mirror = 0.0;
#if GROUP == 10
  {  // a building: windows in rows on its walls (lit at night), a gravel roof on top
    float up = (vLocal.y + 0.5) * vScale.y;
    float u = abs(n.x) > abs(n.z) ? vWorld.z : vWorld.x;
    float floorAt = floor(up / 3.4);
    float inFloor = up - floorAt * 3.4;
    float cell = floor(u / 2.9);
    float inCell = u - cell * 2.9;
    vec2 w = max(fwidth(vec2(inCell, inFloor)), vec2(1e-4));
    float inside = (1.0 - step(vScale.y - 1.1, up)) * step(0.9, up) * step(abs(n.y), 0.6);
    float win = band(inCell, 0.7, 2.2, w.x) * band(inFloor, 1.0, 2.6, w.y) * inside;
    float far = clamp(max(w.x, w.y) * 1.5 - 0.3, 0.0, 1.0);
    win = mix(win, 0.3 * inside, far);
    float slab = band(inFloor, 0.0, 0.28, w.y) * (1.0 - far) * step(abs(n.y), 0.6);
    vec3 wall = vColor.rgb * (1.0 - 0.12 * slab);
#ifdef DETAIL
    vec4 a = noiseAt(n.y > 0.6 ? g * 2.0 : vec2(u, up) * 0.5 + seed * 64.0);
    wall *= n.y > 0.6 ? 0.55 + 0.25 * a.g + 0.15 * a.b : 0.92 + 0.12 * a.r;
#else
    wall *= n.y > 0.6 ? 0.65 : 1.0;
#endif
    vec3 glass = mix(vec3(0.1, 0.13, 0.18), uSkyColor, 0.3 + 0.4 * pow(1.0 - abs(dot(n, v)), 3.0));
#ifdef NIGHT
    float lit = step(0.5, fract(sin(dot(vec3(cell, floorAt, seed * 31.0), vec3(12.9898, 78.233, 37.719))) * 43758.5453));
    glass = mix(glass, vec3(0.05), uNight);
    emit = vec3(1.0, 0.62, 0.3) * 1.3 * win * uNight * lit;
#endif
    albedo = mix(wall, glass, win);
    gloss = 0.4 * win;
    shininess = 60.0;
  }
#elif GROUP == 1
#ifdef NIGHT
  emit = vec3(1.0, 0.62, 0.3) * 0.9 * vParams.w * uNight;  // a lit window
#endif
  gloss = mat == 10 ? 0.9 : mat == 11 ? 0.8 : 0.6;
  shininess = mat == 10 ? 90.0 : mat == 11 ? 50.0 : 70.0;
  mirror = mat == 10 ? 0.65 : mat == 11 ? 0.4 : 0.25;
#elif GROUP == 2
  emit = albedo * albedo * (0.5 + 1.2 * uNight + 2.0 * vParams.w);
  albedo *= 0.5;
#elif GROUP == 3
  gloss = 0.06;
#endif

#ifdef DETAIL
  // Weathering: every surface drifts a little in hue from place to place.
  albedo *= 1.0 + 0.1 * (noiseAt(vWorld.xz * 0.6 + vWorld.y * 0.45 + 9.0).rgb - 0.5);
#endif
  albedo = clamp(albedo, 0.0, 1.0);
  vec3 a2 = albedo * albedo;
  vec3 l = -uLightDir;
  float ndl = max(dot(n, l), 0.0);
  float sh = 1.0;
#ifdef SHADOWS
  sh = sunShadow();
#endif
  // Occlusion: the ground under the vehicles is darker, and the foot of every object.
#ifdef GROUND
  float ao = 1.0;
  for (int i = 0; i < uOccluderCount; ++i) {
    vec2 d = (g - uOccluders[i].xz) / uOccluders[i].w;
    ao *= 1.0 - 0.5 * max(1.0 - dot(d, d), 0.0);
  }
#else
  float ao = mix(0.55, 1.0, smoothstep(-0.05, 1.4, vWorld.y)) *
             (0.8 + 0.2 * smoothstep(0.0, 0.6, vLocal.y + 0.5));
#endif
  vec3 light = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y) * ao + uLightColor * (ndl * sh);
#ifdef NIGHT
  {  // the player's headlights, and the lamps nearby
    vec3 d = vWorld - uHead.xyz;
    float dl = length(d);
    vec3 dn = d / max(dl, 1e-3);
    float cone = smoothstep(0.8, 0.95, dot(dn, uHeadDir));
    light += vec3(1.0, 0.93, 0.8) * uHead.w * cone * max(dot(n, -dn), 0.0) * 30.0 / (4.0 + dl * dl);
  }
  for (int i = 0; i < uLampCount; ++i) {
    vec3 d = uLamps[i].xyz - vWorld;
    float dd = dot(d, d);
    light += uLampColors[i] * uLamps[i].w * max(dot(n, d * inversesqrt(max(dd, 1e-4))), 0.0) /
             (1.0 + dd * 0.15);
  }
#endif
  vec3 lit = a2 * light + emit;
#if GROUP == 1 || GROUP == 3 || GROUP == 10
  {
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), shininess) * gloss * sh * ndl;
    float fres = 0.04 + 0.96 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 r = reflect(-v, n);
    vec3 env = mix(uGroundAmbient * 0.8, uSkyColor * uSkyColor, smoothstep(-0.1, 0.5, r.y));
    lit += uLightColor * spec * 2.0 + env * mirror * fres;
  }
#endif
  vec3 display = sqrt(tone(lit));
  float haze = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  // Dithered by under a step of the 8-bit picture, so smooth shading and haze show no bands.
#ifdef DETAIL
  fragColor = vec4(mix(display, uFogColor, haze) + dither(), vColor.a);
#else
  fragColor = vec4(mix(display, uFogColor, haze), vColor.a);
#endif
}
)";

// The sun's depth pass: the same instances, seen from the sun.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iCol0;
layout(location = 3) in vec4 iCol1;
layout(location = 4) in vec4 iCol2;
layout(location = 5) in vec4 iCol3;
uniform mat4 uLightViewProj;
void main() {
  vec3 world = mat3(iCol0.xyz, iCol1.xyz, iCol2.xyz) * aPos + iCol3.xyz;
  gl_Position = uLightViewProj * vec4(world, 1.0);
}
)";

// Empty because the pass needs no colour: the depth of each fragment comes from the position
// kShadowVertex puts out, and the depth test writes it without help. GLSL ES still wants a
// fragment shader in the program. Nothing is discarded and no alpha is read, so whatever is drawn
// in this pass casts a full shadow, however see-through its colour is. The depths end up behind
// uShadow in kWorldFragment, whose sampler2DShadow lookups compare against them, so uLightViewProj
// here and uShadowMatrix there have to describe the same view from the sun.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

// The sky: one triangle over the screen behind everything, a gradient from the haze at the
// horizon to a deeper colour overhead, the sun (or the moon) with its glow, clouds and stars.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Needs kNoise in front, for its hashes and cloud noise. Each pixel is unprojected at the near and
// the far plane, and the difference of the two points is the view ray, so the eye's position
// cancels out. uSunDir points towards the sun, against the way its light travels. The disc is full
// within about 1.15 degrees of it (cosine 0.9998) and gone by about 1.7 (0.99955). Stars sit in
// cells of the ray scaled by 160, and about 1 cell in 125 passes the 0.992 step. cover stays 0
// without CLOUDS, so the disc below needs no second version.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uNight;
uniform float uTime;
out vec4 fragColor;
// A step of the 8-bit picture at most, each channel its own: smooth shading shows no bands.
vec3 dither() {
  vec2 p = gl_FragCoord.xy;
  return (vec3(hash12(p), hash12(p + 17.31), hash12(p + 41.7)) - 0.5) * (2.0 / 255.0);
}
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 col = mix(uHorizon, uZenith, smoothstep(0.0, 0.7, up));
  float cs = dot(dir, uSunDir);
  float disc = smoothstep(0.99955, 0.9998, cs);
  float glow = pow(max(cs, 0.0), 200.0) * 0.6 + pow(max(cs, 0.0), 12.0) * 0.12;
  float day = 1.0 - uNight;
  col += uSunColor * glow * (day + 0.3 * uNight) * step(-0.02, up);
  float cover = 0.0;
#ifdef CLOUDS
  if (up > 0.01) {
    vec2 uv = dir.xz / (up + 0.12) * 1.3 + vec2(uTime * 0.006, uTime * 0.002);
    float c = fbm(uv) * 0.7 + 0.3 * vnoise(uv * 7.0);
    cover = smoothstep(0.52, 0.78, c) * smoothstep(0.01, 0.3, up);
    float lit = 0.8 + 0.35 * max(cs, 0.0) - 0.2 * smoothstep(0.6, 0.9, c);
    vec3 cloud = mix(vec3(0.97, 0.97, 1.0) * lit, uHorizon * 1.25, uNight * 0.85);
    col = mix(col, cloud, cover * mix(0.85, 0.5, uNight));
  }
  if (uNight > 0.0 && up > 0.0) {
    vec3 cell = dir * 160.0;
    vec3 id = floor(cell);
    float h = hash13(id);
    float r = length(fract(cell) - 0.5);
    float star = step(0.992, h) * (1.0 - smoothstep(0.08, 0.22, r)) * (0.5 + 0.5 * hash13(id + 7.0));
    col += vec3(0.9, 0.92, 1.0) * star * uNight * smoothstep(0.02, 0.25, up) * (1.0 - cover);
  }
#endif
  vec3 discColor = mix(vec3(1.0, 0.97, 0.88), vec3(0.9, 0.92, 0.98), uNight);
  col = mix(col, discColor, disc * (1.0 - cover) * step(0.0, up));
  // the gradient dithered, so it shows no bands
#ifdef CLOUDS
  fragColor = vec4(col + dither(), 1.0);
#else
  fragColor = vec4(col, 1.0);
#endif
}
)";

// Billboard particles, premultiplied: a glowing flame adds its light (alpha near 0), smoke
// covers what lies behind it.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPos;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iMore;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
flat out vec4 vMore;
void main() {
  float c = cos(iMore.x), s = sin(iMore.x);
  vec2 k = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
  vec3 p = iPos.xyz + (uRight * k.x + uUp * k.y) * iPos.w * 0.5;
  vUv = aCorner;
  vColor = iColor;
  vWorld = p;
  vMore = iMore;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Needs kNoise in front, for vnoise. vUv is the corner before it was turned, so the noise turns
// with the particle, while the disc cut at radius 1 looks the same at any angle. The colour is
// multiplied by its alpha here, so the blend has to be one and one-minus-source-alpha. With a =
// 0.8, a vMore.y of 1 writes alpha 0.8 and leaves 0.2 of what lies behind; a vMore.y of 0 writes
// alpha 0 and purely adds. Haze is mixed in before that multiplication, by the formula the world
// uses, so particles and shapes fade alike.
inline constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
flat in vec4 vMore;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float r = length(vUv);
  if (r > 1.0) discard;
  float puff = 1.0 - smoothstep(0.15, 1.0, r);
  puff *= 0.65 + 0.35 * vnoise(vUv * 2.5 + vMore.z * 17.0);
  float a = vColor.a * puff;
  float haze = clamp((length(vWorld - uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  vec3 c = mix(vColor.rgb, uFogColor, haze);
  // vMore.y: how much of it covers (1) rather than adds its light (0)
  fragColor = vec4(c * a, a * vMore.y);
}
)";

// Edge smoothing after the picture is drawn, where multisampling costs too much (a software
// renderer): along an edge found from the brightness of the neighbours, the picture is blended
// across it, as multisampling would have covered the pixel.
inline constexpr const char* kSmoothVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The four diagonal neighbours give the brightness slope, and dir is that slope turned a quarter,
// so it runs along the edge. With dark on the left (0) and bright on the right (1), dir is (0,
// -2); reduce is 2 * 0.03125 = 0.0625, scale is 16, and -32 is clamped to -8 texels. The two
// samples then lie 8 / 6, about 1.33 texels, either way. reduce also keeps the division from
// reaching zero where dir has a zero component. uTexel must be one over the image's size, and the
// image filtered linearly, as the samples fall between texels.
inline constexpr const char* kSmoothFragment = R"(
in vec2 vUv;
uniform mediump sampler2D uImage;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(uImage, vUv).rgb;
  float nw = luma(texture(uImage, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
  float ne = luma(texture(uImage, vUv + vec2(1.0, -1.0) * uTexel).rgb);
  float sw = luma(texture(uImage, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
  float se = luma(texture(uImage, vUv + vec2(1.0, 1.0) * uTexel).rgb);
  float lm = luma(m);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 c = 0.5 * (texture(uImage, vUv - dir / 6.0).rgb + texture(uImage, vUv + dir / 6.0).rgb);
  // flat areas keep their own pixel (and its dither)
  fragColor = vec4(hi - lo < 0.05 ? m : c, 1.0);
}
)";

}  // namespace patrol::shaders
