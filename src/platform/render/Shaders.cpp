/*
 * Builds GL programs from source text or from a cached binary, and holds the GLSL sources for the
 * 3D scene, particles, interface and full-screen passes. A program is built at once by Build, or
 * described by BuildOnFirstUse and built by the first Use or BuildNow. Both ways end in Build,
 * which tries the program cache before it compiles. Use has to come before Uniform, since a
 * location only means something for a program that exists. Defines go to both stages alike, so the
 * outputs of a vertex shader and the inputs of its fragment shader change together.
 */
#include "platform/render/Shaders.h"

#include "platform/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/ProgramCache.h"

#include <string>

namespace platform {

ShaderProgram::~ShaderProgram() {
  // A program name belongs to the context that made it. After the context is gone, or when a newer
  // one has replaced it, the same number could name another program, so it is then left alone.
  if (program && gl::ContextAlive() && generation == gl::Generation()) glDeleteProgram(program);
}

namespace {
// Returns 0 on failure, which GL never gives out as a shader name, with the stage and the driver's
// log in error. On success the caller owns the shader and must delete it.
GLuint Compile(GLenum type, const char* source, const std::string& defines, std::string& error) {
  const GLuint s = glCreateShader(type);
  // The order matters: a #version line may only stand at the very start, and the defines must
  // precede the source whose #if lines test them. Each part is null-terminated, hence no lengths
  // below.
  const char* parts[] = {gl::ShaderPrelude(), defines.c_str(), source};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// Replaces whatever this object held, including a pending build. It returns true with a linked
// program, from the cache or freshly compiled; otherwise false with the reason in error. A cache
// hit skips compiling altogether.
bool ShaderProgram::Build(const char* vs, const char* fs, std::string& error, const std::string& defines) {
  pending.reset();
  if (program && gl::ContextAlive() && generation == gl::Generation()) glDeleteProgram(program);
  program = 0;
  // Locations belong to one linked program; the next one may number its uniforms differently.
  locations.clear();
  generation = gl::Generation();
  const char* prelude = gl::ShaderPrelude();
  // The attribute bound below is part of what the binary holds.
  const uint64_t key = programcache::Key({prelude, defines.c_str(), vs, fs, "a_position=0"});
  // The key covers the prelude, the defines, both sources and the attribute binding, so a change
  // to any of them looks up a different entry. A new input to the link has to be added to the key
  // too.
  if ((program = programcache::Load(key))) return true;
  const GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
  if (!v) return false;
  const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
  if (!f) {
    // No program exists yet to take over the vertex shader, so it is freed here.
    glDeleteShader(v);
    return false;
  }
  program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  // Attribute bindings and the retrievable hint take effect at link time, so both must come before
  // glLinkProgram. A source without a_position is fine: the binding is then ignored.
  glBindAttribLocation(program, 0, "a_position");
  const bool keep = programcache::Available();
  if (keep) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program);
  // An attached shader is only marked here; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    return false;
  }
  // Reached only after a successful link, so a broken program never enters the cache.
  if (keep) programcache::Store(key, program);
  return true;
}

// Nothing is compiled here. The source texts are kept as pointers and must live until the build,
// as the constants below do. The name only serves to label an error.
void ShaderProgram::BuildOnFirstUse(const char* vs, const char* fs, std::string defines, std::string name) {
  pending = std::make_unique<Pending>(Pending{vs, fs, std::move(defines), std::move(name)});
}

bool ShaderProgram::BuildNow(std::string& error) {
  if (!pending) return true;
  // Taken out of the member first, because Build clears pending while it still needs these texts
  // and defines. It also means one attempt per BuildOnFirstUse: a failure is not tried again each
  // frame.
  const std::unique_ptr<Pending> p = std::move(pending);
  if (Build(p->vs, p->fs, error, p->defines)) return true;
  error = p->name + " " + error;
  return false;
}

// A failed build is logged rather than returned, so the frame goes on; callers that need the
// reason use BuildNow.
void ShaderProgram::Use() {
  if (pending) {
    std::string error;
    if (!BuildNow(error)) Log::Errorf("renderer: {}", error);
  }
  glUseProgram(program);
}

// Asks GL once per name and remembers the answer, since the query is slow in a draw loop. A name
// the program does not use gives -1, which is remembered too; glUniform calls silently ignore that
// location.
int ShaderProgram::Uniform(const char* name) {
  auto it = locations.find(name);
  if (it != locations.end()) return it->second;
  const int loc = glGetUniformLocation(program, name);
  locations.emplace(name, loc);
  return loc;
}

namespace shaders {

// Meshes, static and skinned. Each program is one variant of these sources,
// chosen by defines, so no fragment pays for a branch on a uniform:
//   SKINNED            joints come from a float texture, four texels (matrix
//                      columns) per joint, so any rig size fits
//   LOOK               0 soft, 1 reflection, 2 gold, 3 clear, 4 flat
//   POINT_LIGHTS       0 to 4: the point lights that reach this object
//   SKY_TEXTURED       the mirrored sky is a picture (else the gradient)
//   TEXTURED           the material has a picture (else its colour alone)
//   DEPTH_ONLY         positions only, for the depth pass
//   INSTANCED          one draw places up to MAX_INSTANCES copies of the mesh,
//                      each with its own model matrix
const char* const MESH_VS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_joints;
layout(location = 4) in vec4 a_weights;
#ifdef INSTANCED
uniform mat4 u_models[MAX_INSTANCES];
#else
uniform mat4 u_model;
#endif
uniform mat4 u_viewProj;
uniform sampler2D u_bones;
uniform vec4 u_uvTransform;
invariant gl_Position;
#ifndef DEPTH_ONLY
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
#endif
#ifdef SKINNED
mat4 Bone(float index) {
  int i = int(index + 0.5) * 4;
  return mat4(texelFetch(u_bones, ivec2(i, 0), 0), texelFetch(u_bones, ivec2(i + 1, 0), 0),
              texelFetch(u_bones, ivec2(i + 2, 0), 0), texelFetch(u_bones, ivec2(i + 3, 0), 0));
}
#endif
void main() {
#ifdef SKINNED
  mat4 m = Bone(a_joints.x) * a_weights.x + Bone(a_joints.y) * a_weights.y +
           Bone(a_joints.z) * a_weights.z + Bone(a_joints.w) * a_weights.w;
#elif defined(INSTANCED)
  mat4 m = u_models[gl_InstanceID];
#else
  mat4 m = u_model;
#endif
  vec4 world = m * vec4(a_position, 1.0);
#ifndef DEPTH_ONLY
  v_worldPos = world.xyz;
  v_normal = mat3(m) * a_normal;
  v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
#endif
  gl_Position = u_viewProj * world;
}
)";

// The sky colour for a direction; shared by the sky and by reflections.
#define WUMBLES_SKY_FUNCTION                                                      \
  "uniform sampler2D u_sky;\n"                                                    \
  "uniform vec4 u_skyTop;\n"                                                      \
  "uniform vec4 u_skyHorizon;\n"                                                  \
  "uniform vec4 u_skyGround;\n"                                                   \
  "vec3 SkyColor(vec3 d) {\n"                                                     \
  "  d = normalize(d);\n"                                                         \
  "#ifdef SKY_TEXTURED\n"                                                         \
  "  float u = atan(d.x, d.z) / 6.2831853 + 0.5;\n"                               \
  "  float v = clamp(asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5, 0.0, 1.0);\n" \
  "  return texture(u_sky, vec2(u, v)).rgb;\n"                                    \
  "#else\n"                                                                       \
  "  float up = d.y;\n"                                                           \
  "  vec3 sky = mix(u_skyHorizon.rgb, u_skyTop.rgb, smoothstep(0.0, 0.6, up));\n" \
  "  return mix(u_skyGround.rgb, sky, smoothstep(-0.15, 0.02, up));\n"            \
  "#endif\n"                                                                      \
  "}\n"

const char* const MESH_FS =
    "#ifndef DEPTH_ONLY\n"
    "in vec3 v_worldPos;\n"
    "in vec3 v_normal;\n"
    "in vec2 v_uv;\n"
    "layout(location = 0) out vec4 o_color;\n"
    "#if LOOK == 1 || LOOK == 2 || LOOK == 3\n" WUMBLES_SKY_FUNCTION
    "#endif\n"
    "#endif\n"
    R"(
#ifdef DEPTH_ONLY
void main() {}
#else
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_emission;
uniform float u_reflectivity;
uniform float u_smoothness;
uniform vec3 u_ambient;
uniform vec3 u_toSun;  // of unit length
uniform vec3 u_sunColor;
#if POINT_LIGHTS > 0
uniform vec4 u_pointPos[POINT_LIGHTS];
uniform vec3 u_pointColor[POINT_LIGHTS];
#endif
uniform vec3 u_cameraPos;
// Soft bands: light wraps round the body and falls off in a smooth step,
// which reads as a friendly, painted look rather than hard shading.
float Soft(float ndl) {
  float w = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
  return mix(w * w, smoothstep(0.3, 0.7, w), 0.6);
}
void main() {
#ifdef TEXTURED
  vec4 base = texture(u_texture, v_uv) * u_color;
#else
  vec4 base = u_color;
#endif
#if LOOK == 4
  o_color = vec4(base.rgb + u_emission, base.a);
#else
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(u_cameraPos - v_worldPos);
  vec3 l = u_toSun;
  float ndv = clamp(dot(n, v), 0.0, 1.0);
  vec3 light = u_ambient + u_sunColor * Soft(dot(n, l));
  float shininess = mix(8.0, 160.0, u_smoothness);
  vec3 spec = u_sunColor * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
#if POINT_LIGHTS > 0
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 toLight = u_pointPos[i].xyz - v_worldPos;
    float dist = length(toLight);
    float fall = clamp(1.0 - dist / u_pointPos[i].w, 0.0, 1.0);
    fall *= fall;
    vec3 pl = toLight / max(dist, 1e-4);
    light += u_pointColor[i] * Soft(dot(n, pl)) * fall;
    spec += u_pointColor[i] * fall * pow(max(dot(n, normalize(pl + v)), 0.0), shininess);
  }
#endif
  float rimBase = 1.0 - ndv;
  float fresnel = rimBase * rimBase * rimBase;
  vec3 rim = (u_ambient + u_sunColor * 0.5) * fresnel * 0.25;
  float alpha = base.a;
#if LOOK == 1  // reflection
  vec3 env = SkyColor(reflect(-v, n));
  vec3 lit = base.rgb * light + rim;
  vec3 color = mix(lit, env, clamp(u_reflectivity * (0.35 + 0.65 * fresnel) + fresnel * 0.2, 0.0, 1.0));
  color += spec * u_smoothness * 0.8;
#elif LOOK == 2  // gold
  vec3 env = SkyColor(reflect(-v, n));
  vec3 tint = base.rgb * vec3(1.0, 0.78, 0.34);
  vec3 metal = tint * (0.35 * light + u_reflectivity * 1.1 * env) + tint * spec * 1.5;
  vec3 color = metal + vec3(1.0, 0.9, 0.6) * fresnel * 0.35;
#elif LOOK == 3  // clear
  vec3 env = SkyColor(reflect(-v, n));
  vec3 color = base.rgb * light * 0.6 + env * (0.25 + 0.6 * fresnel) + spec * 1.2;
  alpha = clamp(base.a * (0.3 + 0.7 * fresnel) + length(spec) * 0.5, 0.0, 1.0);
#else  // soft
  vec3 color = base.rgb * light + rim + spec * u_smoothness * 0.15;
#endif
  // A soft shoulder instead of a hard clip: bright sun on pale walls stays warm, not white.
  color += u_emission;
  vec3 over = max(color - 0.7, 0.0);
  color = min(color, vec3(0.7)) + 0.3 * (1.0 - exp(-over / 0.3));
  o_color = vec4(color, alpha);
#endif
}
#endif
)";

// Sky: a full-screen triangle at the far plane, drawn after the opaque
// meshes so that only the pixels they left open pay for it; the direction of
// each pixel comes from the inverse view-projection.
const char* const SKY_VS = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
// Unprojects the pixel at the far plane and subtracts the camera position; SkyColor normalises the
// result, so its length does not matter. u_invViewProj and u_cameraPos must come from the same
// camera. In the gradient, ground fills everything below -0.15, has gone by 0.02, and the top
// colour is reached at 0.6.
const char* const SKY_FS =
    "in vec2 v_ndc;\n"
    "layout(location = 0) out vec4 o_color;\n" WUMBLES_SKY_FUNCTION R"(
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec4 u_tint;
void main() {
  vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = far.xyz / far.w - u_cameraPos;
  o_color = vec4(SkyColor(dir) * u_tint.rgb, 1.0);
}
)";

// Positions arrive in world space, so there is no model matrix; corners must already be turned
// towards the camera if they are to face it.
const char* const PARTICLE_VS = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";
// Without a picture the particle is a round dot made from its uv: solid within 0.2 of the centre,
// half transparent at 0.35 and gone at 0.5, so a quad's corners do not show.
const char* const PARTICLE_FS = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_textured;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 t = u_textured != 0 ? texture(u_texture, v_uv)
                           : vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.2, 0.5, length(v_uv - 0.5)));
  o_color = t * v_color;
}
)";

// Takes pixels to clip space: on a 1920 by 1080 screen, (960, 270) becomes (0, -0.5). y = 0 lands
// on the bottom edge of clip space, and u_screen must not be zero.
const char* const UI_VS = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// With u_alphaTexture set, the red channel is coverage and the colour comes from the vertex alone:
// red 0.5 under a vertex alpha of 0.8 gives alpha 0.4.
const char* const UI_FS = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alphaTexture;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  if (u_alphaTexture != 0) t = vec4(1.0, 1.0, 1.0, t.r);
  o_color = t * v_color;
}
)";

// Needs no vertex buffer: drawing three vertices gives uv (0,0), (2,0) and (0,2), one triangle
// reaching past the screen. After clipping, the visible part has uv from 0 to 1, with no diagonal
// seam as two triangles would have.
const char* const FULLSCREEN_VS = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// A nine-tap Gaussian along one axis.
const char* const BLUR_FS = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec2 u_step;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 sum = texture(u_texture, v_uv) * 0.2270270;
  sum += texture(u_texture, v_uv + u_step * 1.3846154) * 0.3162162;
  sum += texture(u_texture, v_uv - u_step * 1.3846154) * 0.3162162;
  sum += texture(u_texture, v_uv + u_step * 3.2307692) * 0.0702703;
  sum += texture(u_texture, v_uv - u_step * 3.2307692) * 0.0702703;
  o_color = sum;
}
)";
// u_uvRect is offset then size: (0.5, 0, 0.5, 1) shows the right half, so the centre reads from
// (0.75, 0.5). The tint also scales alpha, which matters when blending is on.
const char* const COPY_FS = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_tint;
uniform vec4 u_uvRect;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = texture(u_texture, u_uvRect.xy + v_uv * u_uvRect.zw) * u_tint;
}
)";
// Edge smoothing on a finished picture, for frames without multisampling:
// where the brightness changes across a few pixels, the pixel is blended
// along the edge (never across it), which softens stair-steps the way a few
// samples per pixel would while flat areas and straight, pixel-aligned edges
// stay as they are. u_texel is one pixel in texture units.
const char* const SMOOTH_FS = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec2 u_texel;
layout(location = 0) out vec4 o_color;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  // The picture is the frame's size: the pixel and its four diagonal
  // neighbours are whole texels, fetched without filtering.
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(u_texture, 0) - 1;
  vec3 m = texelFetch(u_texture, p, 0).rgb;
  float lumaM = Luma(m);
  float nw = Luma(texelFetch(u_texture, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float ne = Luma(texelFetch(u_texture, clamp(p + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float sw = Luma(texelFetch(u_texture, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float se = Luma(texelFetch(u_texture, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float lumaMin = min(lumaM, min(min(nw, ne), min(sw, se)));
  float lumaMax = max(lumaM, max(max(nw, ne), max(sw, se)));
  // Flat areas keep the colour already copied there.
  if (lumaMax - lumaMin < 1.0 / 32.0) discard;
  // The edge runs across the brightness gradient.
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
  vec3 a = 0.5 * (textureLod(u_texture, v_uv + dir * (1.0 / 3.0 - 0.5), 0.0).rgb +
                  textureLod(u_texture, v_uv + dir * (2.0 / 3.0 - 0.5), 0.0).rgb);
  vec3 b = a * 0.5 + 0.25 * (textureLod(u_texture, v_uv - dir * 0.5, 0.0).rgb +
                             textureLod(u_texture, v_uv + dir * 0.5, 0.0).rgb);
  float lumaB = Luma(b);
  o_color = vec4((lumaB < lumaMin || lumaB > lumaMax) ? a : b, 1.0);
}
)";
// A soft round shadow on a quad lying on the floor.
const char* const SHADOW_FS = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
layout(location = 0) out vec4 o_color;
void main() {
  float d = length(v_uv - 0.5) * 2.0;
  o_color = vec4(u_color.rgb, u_color.a * (1.0 - smoothstep(0.2, 1.0, d)));
}
)";

}  // namespace shaders
}  // namespace platform
