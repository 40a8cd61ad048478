// Renderer: the 3D pass (lit primitives, sprites, world labels) and the overlay pass (images,
// phone-style buttons, distance-field text), plus the small table of Animator-driven motions.
// Reads the world only; the motion bookkeeping lives in the renderer, never in the game.
#include "platform/window/Renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/RenderLists.h"
#include "platform/SkinnedMeshRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "platform/World.h"
#include "platform/window/GlApi.h"
#include "platform/window/Meshes.h"
#include "platform/window/OffscreenTarget.h"
#include "platform/window/OverlayLook.h"
#include "platform/window/ViewCull.h"

namespace engine {

namespace {

// One shader source each; only the #version line differs between GLSL ES 3.00 and GLSL 3.30.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// One instance: its model matrix, normal matrix and colour (MeshBatch).
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Surface colour times the summed light, then fog. Each point light fades with the square of x:
// with a range of 10 (w = 0.1) and a fragment 5 away, x = 1 - 25 * 0.2 * 0.1 = 0.5, so a quarter
// of its colour arrives. A face turned away from a point light still gets 15 percent of it. The
// array sizes 4 and 8 must match Renderer::Lights and the counts given to the uniform calls in
// DrawMeshes; a zero uFog.z switches the fog off.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uAmbient;
// DIR_COUNT and POINT_COUNT are constants in a program made for those counts (LitPrograms), so
// the loops unroll and every light is read from a fixed place; else they come from uniforms.
#ifndef DIR_COUNT
uniform int uDirCount;
uniform int uPointCount;
#define DIR_COUNT uDirCount
#define POINT_COUNT uPointCount
#endif
uniform vec3 uDirToLight[4];
uniform vec3 uDirColor[4];
uniform vec4 uPoint[8];       // position, 1 / range
uniform vec3 uPointColor[8];  // colour x intensity
uniform vec4 uSpot[8];        // direction, cosine of the cone edge (-2: a point light)
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;            // start, end, on
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  // A little more ambient from above than from below gives shapes some depth without shadows.
  vec3 light = uAmbient * (0.8 + 0.2 * n.y);
  for (int i = 0; i < DIR_COUNT; ++i) light += uDirColor[i] * max(dot(n, uDirToLight[i]), 0.0);
  for (int i = 0; i < POINT_COUNT; ++i) {
    vec3 d = uPoint[i].xyz - vWorld;
    // One inverse square root gives the distance and the direction (a software GL's divisions
    // and square roots are slow); uPoint's w is one over the light's range.
    float inv = inversesqrt(max(dot(d, d), 1e-8));
    vec3 l = d * inv;
    // Nothing beyond the light's range (x is 0 there).
    float x = clamp(1.0 - dot(d, d) * inv * uPoint[i].w, 0.0, 1.0);
    float reach = x * x;
    float facing = max(dot(n, l), 0.0) * 0.85 + 0.15;
    // A point light's cone edge of -2 lets everything through (dot(-l, 0) = 0 is far above it).
    float cone = smoothstep(uSpot[i].w, uSpot[i].w + 0.1, dot(-l, uSpot[i].xyz));
    light += uPointColor[i] * reach * facing * cone;
  }
  vec3 c = vColor.rgb * light;
  float f = uFog.z * clamp((length(vWorld - uEye) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
  fragColor = vec4(mix(c, uFogColor, f), vColor.a);
}
)";

// Passes the vertex through and applies one matrix, so the same program serves world sprites,
// labels and the overlay. Locations, sizes and order must agree with the attribute table in the
// constructor and with the values PushQuad writes. Shape and extra are flat because all six
// vertices of a quad carry the same values, and interpolation could blur the kind number.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aExtra;
uniform mat4 uMatrix;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vExtra;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vExtra = aExtra;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// One quad, many shapes: the kind number selects how alpha is worked out. For outlined shapes d is
// a signed distance, negative inside, and coverage is 0.5 - d / aa, so it is one half on the edge
// and reaches zero half a pixel outside. Kind 0 matches no branch and keeps its full colour. The
// glyph outline moves the visible edge from 0.5 down to 0.5 - o and darkens the rim to 18 percent
// of the text colour. The clip on vLocal.x applies to every kind and cuts off the right part of a
// partly filled image.
constexpr const char* kUiFragment = R"(
precision highp float;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
uniform float uDistancePerTexel;  // change of the distance value over one atlas texel
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;   // kind, half width, half height, corner radius
flat in vec4 vExtra;   // clip x, border width, glyph outline, unused
out vec4 fragColor;
float RoundedBox(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Capsule(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0)) - r;
}
// A hand pointing up with its index finger, in a square of half size 1: palm, the folded fingers'
// knuckles, the thumb on the right and the raised finger.
float Hand(vec2 p, vec2 h) {
  float k = min(h.x, h.y);
  vec2 q = p / k;
  float palm = RoundedBox(q - vec2(0.08, -0.42), vec2(0.44, 0.42), 0.2);
  float knuckles = Capsule(q, vec2(-0.05, -0.02), vec2(0.42, -0.02), 0.15);
  float thumb = Capsule(q, vec2(0.46, -0.45), vec2(0.78, -0.05), 0.13);
  float finger = Capsule(q, vec2(-0.2, -0.1), vec2(-0.2, 0.84), 0.15);
  return min(min(palm, knuckles), min(thumb, finger)) * k;
}
// A program made for one group of kinds (UiPrograms) defines KINDS(k) true for its kinds only,
// and the branches of the others compile away; the plain program takes every kind.
#ifndef KINDS
#define KINDS(k) true
#endif
void main() {
  int kind = int(vShape.x + 0.5);
  vec4 c = vColor;
  // Derivatives first, while every fragment of the quad is still running; the atlas is read
  // only for glyphs (texture reads are what a software GL spends its time on).
  vec2 texels = fwidth(vUv) * uAtlasSize;
  float dw = max(0.5 * (texels.x + texels.y) * uDistancePerTexel, 1e-4) * 0.7;
  vec2 h = max(vShape.yz, vec2(1e-4));
  float d = KINDS(2) && kind == 2 ? (length(vLocal / h) - 1.0) * min(h.x, h.y)
           : KINDS(7) && kind == 7 ? Hand(vLocal, h) : RoundedBox(vLocal, h, vShape.w);
  float aa = max(fwidth(d), 1e-4);
  if (KINDS(3) && kind == 3) {
    float dist = textureLod(uAtlas, vUv, 0.0).r;
    float fill = smoothstep(0.5 - dw, 0.5 + dw, dist);
    float o = vExtra.z;
    if (o > 0.0) {
      float edge = smoothstep(0.5 - o - dw, 0.5 - o + dw, dist);
      c = vec4(mix(c.rgb * 0.18, c.rgb, fill), c.a * edge);
    } else {
      c.a *= fill;
    }
  } else if (KINDS(4) && kind == 4) {  // soft blob: glows and shadows
    float t = clamp(length(vLocal / h), 0.0, 1.0);
    c.a *= (1.0 - t) * (1.0 - t);
  } else if (KINDS(5) && kind == 5) {  // fading upwards with soft sides: ground fog
    float up = clamp(0.5 + 0.5 * vLocal.y / h.y, 0.0, 1.0);
    float side = clamp((1.0 - abs(vLocal.x / h.x)) * 4.0, 0.0, 1.0);
    c.a *= (1.0 - up) * (1.0 - up) * side * clamp(up * 6.0, 0.0, 1.0);
  } else if (KINDS(6) && kind == 6) {  // vignette: clear in the middle, shaded towards the edges
    c.a *= smoothstep(0.45, 1.35, length(vLocal / h));
  } else if ((KINDS(8) || KINDS(9)) && (kind == 8 || kind == 9)) {  // a shade fading from one edge
    // (8 the lower, 9 the upper)
    float t = clamp(0.5 + 0.5 * vLocal.y / h.y, 0.0, 1.0);
    if (kind == 9) t = 1.0 - t;
    c.a *= (1.0 - t) * (1.0 - t);
  } else if ((KINDS(1) || KINDS(2) || KINDS(7)) && kind != 0) {
    float border = vExtra.y;
    if (border > 0.0) c.rgb = mix(c.rgb * 0.68, c.rgb, clamp(0.5 - (d + border) / aa, 0.0, 1.0));
    c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
  }
  if (vLocal.x > vExtra.x) c.a = 0.0;
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

// --- Animator motions ----------------------------------------------------------------------
// The scene's rules (RenderSettings::motions) say which Animator states move what.
using Trigger = ScreenMotion::Trigger;
using Effect = ScreenMotion::Effect;
constexpr float kBobHeight = 0.12f;  // world units
constexpr float kBobPixels = 10.0f;  // overlay pixels on a 1920 pixel high screen
// Bounces per second. The motion takes the absolute value of a sine, which peaks twice in each
// full turn, so UpdateMotions multiplies this by one half.
constexpr float kBobHz = 2.5f;
constexpr float kPulseAmount = 0.08f;
constexpr float kPulseHz = 2.0f;
// Factor of a curve that also decays, so the full amount is not reached: sin(pi u) * (1 - u / 2)
// tops out near 0.77, which makes the largest scale about 1.17.
constexpr float kPulseOnceAmount = 0.22f;
// Both the length of the curve and the time for which a StatePlayed rule counts as matching, so
// the scale is back at 1 when the rule lets go.
constexpr float kPulseOnceSeconds = 0.45f;
constexpr float kTwoPi = 6.2831853f;

// --- sprite looks ---------------------------------------------------------------------------
// A sprite is drawn as the shape and colour its scene defined for its name (SpriteStyle); the
// component's colour tints it.
struct SpriteLook {
  // Kept as a plain int because look::KindOf supplies it; callers cast it to Shape when they push
  // a quad, and the fragment shader compares the same number.
  int shape;  // Renderer::Shape
  Color tint;
  float roundness;  // corner radius as a share of the shorter side
};

// World sprites, world-space images and the soft backdrop test all resolve names here, so one
// style decides both how an image looks and whether it may be drawn at the scene's resolution.
SpriteLook LookOf(const World& world, const std::string& sprite) {
  const SpriteStyle& style = world.renderSettings.sprites.Of(sprite);
  return {look::KindOf(style.shape), style.color, style.roundness};
}

using look::Scaled;

// Objects under a world-space canvas, parents first.
void CollectActive(GameObject& o, std::vector<GameObject*>& out) {
  // Returning here drops the whole subtree, so a child of an inactive object is not visited. The
  // parent is pushed before its children, and DrawWorldLabels depends on that order to put a board
  // under its words.
  if (o.IsTemplate() || !o.IsActiveInHierarchy() || o.IsBeingDestroyed()) return;
  out.push_back(&o);
  for (Transform* child : o.GetTransform().Children()) CollectActive(child->GetGameObject(), out);
}

// Builds a path such as "Root/Arm/Hand" by walking up and prepending each parent. It allocates at
// every level, which is fine for its use in a warning that is printed once per mesh name.
std::string PathOf(const GameObject& o) {
  std::string path = o.name;
  for (const Transform* t = o.GetTransform().GetParent(); t; t = t->GetParent())
    path = t->GetGameObject().name + "/" + path;
  return path;
}

// The address identifies an object only while it lives. That is enough for the motions map, which
// is emptied and refilled in each frame; state that lasts across frames is keyed by ObjectId
// instead.
std::uint64_t Key(const GameObject* o) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(o)); }

}  // namespace

// Lights chosen for this frame, in the shader's layout.
struct Renderer::Lights {
  // Number of filled slots, at most 4. The slots behind it stay zero, and DrawMeshes uploads the
  // arrays whole, so the shader must stop at the count.
  int dirCount = 0;
  glm::vec3 dirToLight[4]{};
  glm::vec3 dirColor[4]{};
  int pointCount = 0;
  // xyz is the position and w is one over the range, which saves the shader a division per
  // fragment. The range is kept at 1e-4 or more so that the inverse stays finite.
  glm::vec4 point[8]{};
  glm::vec3 pointColor[8]{};
  // xyz is the cone's axis and w the cosine where its light begins. With w = 0.77 the light starts
  // about 40 degrees off the axis and is full at 0.87, about 30 degrees. A point light uses a zero
  // axis and w = -2, which always passes.
  glm::vec4 spot[8]{};
  glm::vec3 ambient{0.0f};
  float daylight = 1;  // 1 by day; falls towards settings.nightFloor as the main light dims
};

// The two program caches receive lambdas that capture this, so they hold good only while the
// renderer stays at the same address. They build from versionLine and the shared shader sources,
// adding the defines that the cache asks for.
Renderer::Renderer(std::string glslVersionLine, const std::string& fontPath)
    : versionLine(std::move(glslVersionLine)),
      font(fontPath.empty() ? Font::FindFontFile() : fontPath),
      litPrograms(
          [this](const std::string& defines) { return BuildProgram(kMeshVertex, kMeshFragment, "mesh", defines); }),
      uiPrograms(
          [this](const std::string& defines) { return BuildProgram(kUiVertex, kUiFragment, "overlay", defines); }) {
  // Everything below goes through the loaded GL functions, so this check has to precede the first
  // of those calls.
  if (!Gl().Loaded()) throw std::runtime_error("Renderer: no GL context is loaded; open a GlfwBackend first");
  // The plain program at once, so a shader fault shows when the renderer is made.
  litPrograms.Plain();
  uiPrograms.For(UiPrograms::Group::Plain);
  // Creates instanceVbo along with the meshes, because each mesh's vertex array is set up with
  // that buffer bound.
  UploadMeshes();
  UploadFont();
  const GlApi& gl = Gl();
  gl.GenVertexArrays(1, &uiVao);
  gl.GenBuffers(1, &uiVbo);
  // A vertex array records the buffer bound at the moment VertexAttribPointer is called. The
  // buffer is therefore bound first; later BufferData calls on the same buffer name keep these
  // pointers valid.
  gl.BindVertexArray(uiVao);
  gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  // Each row is a shader location, its number of floats and where they start. Location 4, for
  // example, reads four floats from kind on: kind, half width, half height and corner radius. A
  // change to UiVertex must be followed here, in kUiVertex and in PushQuad.
  const struct {
    GLuint location;
    GLint size;
    std::size_t offset;
  } attributes[] = {{0, 3, offsetof(UiVertex, x)}, {1, 2, offsetof(UiVertex, u)},    {2, 2, offsetof(UiVertex, lx)},
                    {3, 4, offsetof(UiVertex, r)}, {4, 4, offsetof(UiVertex, kind)}, {5, 4, offsetof(UiVertex, clipX)}};
  for (const auto& a : attributes) {
    gl.EnableVertexAttribArray(a.location);
    gl.VertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
  }
  // Unbound so that attribute calls made elsewhere cannot alter this vertex array by accident.
  gl.BindVertexArray(0);
}

// Releases the GL names this class created itself. The meshes map holds copies of the same names,
// so walking meshList alone frees each of them once. The context must still be current on this
// thread.
Renderer::~Renderer() {
  const GlApi& gl = Gl();
  // Without loaded GL functions there is nothing that could be called to free the objects.
  if (!gl.Loaded()) return;
  for (GpuMesh& m : meshList) {
    gl.DeleteVertexArrays(1, &m.vao);
    gl.DeleteBuffers(1, &m.vbo);
    gl.DeleteBuffers(1, &m.ebo);
  }
  gl.DeleteBuffers(1, &instanceVbo);
  gl.DeleteVertexArrays(1, &uiVao);
  gl.DeleteBuffers(1, &uiVbo);
  gl.DeleteTextures(1, &fontTexture);
}

// Compiles both stages, links them and hands the program name to the caller. Any failure throws
// with the driver's log in the message, so a returned program has linked. The text in what appears
// only in those messages.
unsigned Renderer::BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what,
                                const std::string& defines) {
  const GlApi& gl = Gl();
  auto compile = [&](GLenum type, const char* body) {
    // GLSL wants the #version line before anything else but comments and white space, then the
    // defines, since the body tests them with #ifndef. Each body starts with a line break, so a
    // define without one at its end is still closed.
    const std::string source = versionLine + "\n" + defines + body;
    const char* text = source.c_str();
    const GLuint shader = gl.CreateShader(type);
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
      // Deleted before the throw, as the name is local to this lambda and nobody else could free
      // it.
      gl.DeleteShader(shader);
      throw std::runtime_error(std::string("the ") + what + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                               " shader does not compile (" + versionLine + "): " + log);
    }
    return shader;
  };
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  const GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  // A deleted shader that is still attached is only marked; GL frees it together with the program.
  // Doing this before the link check covers the success and the failure path at once.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    gl.DeleteProgram(program);
    throw std::runtime_error(std::string("the ") + what + " shaders do not link: " + log);
  }
  return program;
}

// Gives each mesh its own vertex array, vertex buffer and index buffer, while one instance buffer
// is shared by all. The entries go into meshList, which the batches index, and the named ones also
// into the meshes map, which add in DrawMeshes searches.
void Renderer::UploadMeshes() {
  const GlApi& gl = Gl();
  gl.GenBuffers(1, &instanceVbo);
  // The named meshes, then the low-detail sphere (only the renderer picks it).
  const char* const names[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", nullptr};
  // The null entry stands for the low-detail sphere and must come after "Sphere", because its
  // branch writes the link into the entry that is already stored.
  for (const char* name : names) {
    const MeshData data = name ? Meshes::ByName(name) : Meshes::Sphere(10, 6);
    GpuMesh m;
    m.indexCount = static_cast<int>(data.indices.size());
    gl.GenVertexArrays(1, &m.vao);
    gl.GenBuffers(1, &m.vbo);
    gl.GenBuffers(1, &m.ebo);
    gl.BindVertexArray(m.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                  GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array, so it is made while that array is
    // bound. Drawing later needs only BindVertexArray to find the indices.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                  data.indices.data(), GL_STATIC_DRAW);
    // Position takes the first three floats of a vertex and the normal the next three, hence the
    // offset of three floats below.
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    // The instance attributes advance once per instance; their pointers are set at each draw.
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // A mat4 does not fit in one attribute, so locations 2 to 5 hold the model matrix's columns, 6
    // to 8 those of the normal matrix, and 9 the colour. Without a divisor of 1 the values would
    // advance per vertex.
    for (GLuint a = 2; a <= 9; ++a) {
      gl.EnableVertexAttribArray(a);
      gl.VertexAttribDivisor(a, 1);
    }
    gl.BindVertexArray(0);
    // The position the mesh is about to take in meshList. Batches store this number and the draw
    // uses it to find the mesh, so entries must not be reordered or removed.
    m.index = static_cast<int>(meshList.size());
    // Bounding radius in the mesh's own space; DrawMeshes scales it by the model matrix for
    // culling and for estimating the size on the screen.
    m.radius = ViewCull::BoundRadius(data);
    meshList.push_back(m);
    if (name) {
      meshes[name] = m;
    } else {
      // The list and the map hold separate copies of the sphere, so the link is set in both.
      // DrawMeshes reads it from the map's copy.
      meshList[static_cast<std::size_t>(meshes["Sphere"].index)].lowDetail = m.index;
      meshes["Sphere"].lowDetail = m.index;
    }
  }
}

void Renderer::UploadFont() {
  const GlApi& gl = Gl();
  gl.GenTextures(1, &fontTexture);
  gl.BindTexture(GL_TEXTURE_2D, fontTexture);
  // Rows of one-byte texels can have a length that is not a multiple of four. With GL's default
  // alignment of 4, such rows would be read with padding that is not there and the atlas would
  // come out slanted.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                font.Atlas().data());
  // FlushUi compares this with the font's version, and so uploads the atlas again only after it
  // has changed.
  uploadedAtlasVersion = font.AtlasVersion();
  // The texture has a single level, and GL's default minifying filter expects mipmaps; without
  // this setting the texture would count as incomplete. Linear filtering also gives smooth
  // distance values between texels.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// --- frame ---------------------------------------------------------------------------------

std::vector<std::uint8_t> Renderer::RenderToPixels(World& world, int width, int height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("Renderer::RenderToPixels: " + std::to_string(width) + "x" + std::to_string(height) +
                                " is no image size; pass a positive width and height");
  const GlApi& gl = Gl();
  OffscreenTarget target(width, height);
  const GLenum status = target.Status();
  std::vector<std::uint8_t> pixels;
  // A bad framebuffer and an exception out of Render both end up as text here and leave as one
  // runtime_error below, so callers have a single type to catch but lose the original one.
  std::string failure;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    failure = "the offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
              " is not usable (status " + std::to_string(status) + "); try a smaller --size";
  } else {
    try {
      Render(world, width, height);
      // The factors are widened before they are multiplied, so a large image does not overflow
      // int. A picture of 1080x1920 needs 8,294,400 bytes.
      pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
      gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
      // GL returns the bottom row first, so a caller writing a format that starts at the top must
      // flip the rows.
      gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) throw std::runtime_error(failure);
  return pixels;
}

// Draws one frame into whichever framebuffer is bound on entry. Motions and overlay order are
// settled first, then the scene is drawn, directly or through a smaller target, and the overlay
// goes on top. Both paths leave the original framebuffer bound.
void Renderer::Render(World& world, int width, int height) {
  // Cleared before the size check, so a skipped frame reports zeros and not the numbers of the
  // frame before.
  stats = {};
  if (width <= 0 || height <= 0) return;  // a minimised window has nothing to draw into
  now = world.time.time;
  const GlApi& gl = Gl();
  // The game sees a fixed screen (world.screen, 1080x1920 by default); the window shows it whole,
  // scaled to fit and centred, so a desktop window of any shape plays like the phone screen.
  const float logicalW = static_cast<float>(std::max(world.screen.width, 1));
  const float logicalH = static_cast<float>(std::max(world.screen.height, 1));
  // The smaller ratio lets the whole screen fit. For a 1080x1920 game in a 1920x1080 window it is
  // min(1.78, 0.5625) = 0.5625, giving a view 608 wide (607.5 rounded) and 1080 high, with viewX =
  // (1920 - 608) / 2 = 656.
  const float fit = std::min(static_cast<float>(width) / logicalW, static_cast<float>(height) / logicalH);
  const int viewW = std::max(1, static_cast<int>(std::lround(logicalW * fit)));
  const int viewH = std::max(1, static_cast<int>(std::lround(logicalH * fit)));
  const int viewX = (width - viewW) / 2, viewY = (height - viewH) / 2;
  const bool bars = viewW < width || viewH < height;
  if (bars) {
    // The bars beside a portrait game in a landscape window, then nothing drawn outside the game.
    gl.Disable(GL_SCISSOR_TEST);
    // Clear obeys the scissor box but ignores the viewport. So the box is switched off to colour
    // the whole window, and then set to the game's area to keep the scene's own clear away from
    // the bars.
    gl.ClearColor(settings.barColor.x, settings.barColor.y, settings.barColor.z, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Scissor(viewX, viewY, viewW, viewH);
    gl.Enable(GL_SCISSOR_TEST);
  }
  // Must run before any drawing, since meshes, sprites, labels and overlay items all ask MotionOf
  // for the result. It reads the time stored in now above.
  UpdateMotions(world);
  // Without a UiSystem the list stays empty and DrawOverlay has nothing to do.
  overlayOrder.clear();
  if (UiSystem* ui = world.FindSystem<UiSystem>()) overlayOrder = ui->DrawOrder();
  std::size_t overlayFrom = 0;  // the items before it were drawn with the scene
  PassDone("motions");
  const float sceneScale = SceneScaleFor(viewW, viewH);
  if (sceneScale < 1.0f) {
    // The 3D scene at fewer pixels, stretched onto the game's screen; the overlay stays sharp.
    const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(viewW) * sceneScale)));
    const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(viewH) * sceneScale)));
    GLint target = 0;
    // The frame may be going to an offscreen target, as in RenderToPixels, so the current
    // framebuffer is asked for and not assumed to be the window. It has to be read before
    // BindSceneTarget changes the binding.
    gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // The scissor box is in window coordinates and would cut into the smaller target, where the
    // scene starts at 0,0. It comes back on after the blit.
    if (bars) gl.Disable(GL_SCISSOR_TEST);
    BindSceneTarget(sceneW, sceneH);
    gl.Viewport(0, 0, sceneW, sceneH);
    DrawScene(world, sceneW, sceneH);
    PassDone("labels");
    // The overlay's leading shades and glows have no edge to keep sharp: drawn at the scene's
    // pixels, they are upscaled with it.
    if (settings.softBackdropWithScene) {
      // Returns the index of the first item that has to stay sharp; the overlay pass at the end
      // continues from there, so no item is drawn twice or left out.
      overlayFrom = DrawOverlay(world, overlayOrder, 0, true);
      PassDone("backdrop");
    }
    // A blit copies from the read binding to the draw binding, so the two are set apart here. The
    // linear filter smooths the enlarged picture, and only colour is copied because the overlay
    // does not test depth.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget->Framebuffer());
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    gl.BlitFramebuffer(0, 0, sceneW, sceneH, viewX, viewY, viewX + viewW, viewY + viewH, GL_COLOR_BUFFER_BIT,
                       GL_LINEAR);
    PassDone("upscale");
    // Sets both bindings again. The read side matters as well: RenderToPixels calls ReadPixels
    // after this and would otherwise read the small scene target.
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    if (bars) gl.Enable(GL_SCISSOR_TEST);
    gl.Viewport(viewX, viewY, viewW, viewH);
  } else {
    gl.Viewport(viewX, viewY, viewW, viewH);
    DrawScene(world, viewW, viewH);
    PassDone("labels");
  }
  // Computed from the same scale on both paths; at a scale of 1 it equals the view size.
  stats.sceneWidth = static_cast<int>(std::lround(static_cast<float>(viewW) * sceneScale));
  stats.sceneHeight = static_cast<int>(std::lround(static_cast<float>(viewH) * sceneScale));
  DrawOverlay(world, overlayOrder, overlayFrom, false);
  PassDone("overlay");
  if (bars) gl.Disable(GL_SCISSOR_TEST);
}

// Combines the fixed scale with a pixel budget. The budget applies only when the view has more
// pixels than both maxScenePixels and fullScenePixelsUpTo, and it can lower the scale but not
// raise it. The square root is there because the scale acts on both sides: with a budget of
// 500,000 for a 1000x2000 view, sqrt(0.25) = 0.5, which draws 500x1000.
float Renderer::SceneScaleFor(int width, int height) const {
  float scale = std::clamp(settings.sceneScale, 0.1f, 1.0f);
  const float pixels = static_cast<float>(width) * static_cast<float>(height);
  if (settings.maxScenePixels > 0 &&
      pixels > static_cast<float>(std::max(settings.maxScenePixels, settings.fullScenePixelsUpTo)))
    scale = std::min(scale, std::sqrt(static_cast<float>(settings.maxScenePixels) / pixels));
  return scale;
}

// Keeps one target between frames and rebuilds it when the size changes, so a steady window size
// costs no allocation.
void Renderer::BindSceneTarget(int width, int height) {
  if (sceneTarget && sceneTarget->Width() == width && sceneTarget->Height() == height) {
    sceneTarget->Bind();
    return;
  }
  // The old target goes first, so that the two do not take up graphics memory together.
  sceneTarget.reset();
  sceneTarget = std::make_unique<OffscreenTarget>(width, height);
  if (sceneTarget->Status() != GL_FRAMEBUFFER_COMPLETE) {
    // Dropped before the throw; otherwise the next call with the same size would find a match
    // above and draw into an incomplete framebuffer.
    sceneTarget.reset();
    throw std::runtime_error("the 3D scene's framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
                             " is not usable; set RendererSettings::sceneScale to 1");
  }
}

// Meshes come first and fill the depth buffer, sprites are then tested against it, and labels are
// drawn last over everything. The size passed in is that of the scene's target, which may be
// smaller than the view.
void Renderer::DrawScene(World& world, int width, int height) {
  const GlApi& gl = Gl();
  Camera* camera = RenderLists::Of(world).MainCamera();
  glm::vec3 eye{0.0f}, forward{0, 0, 1};
  if (camera) {
    eye = camera->GetTransform().GetPosition();
    forward = camera->GetTransform().Forward();
  }
  // The lights that matter most are the ones near where the camera looks, not near the camera.
  glm::vec3 focus = eye + forward * 20.0f;
  // A camera looking down meets the ground plane y = 0 at this distance along its ray: from a
  // height of 10 with forward.y = -0.5 that is 20 units. The limit of -0.05 avoids dividing by
  // almost nothing, and 200 bounds the reach of a shallow view.
  if (forward.y < -0.05f) focus = eye + forward * std::min(-eye.y / forward.y, 200.0f);
  const Lights lights = CollectLights(world, focus);
  // DrawMeshes multiplies the fog's start and end by this, so the fog keeps its place relative to
  // what the camera looks at when the camera moves back.
  focusDistance = glm::distance(eye, focus);

  const Color sky = world.renderSettings.skybox.color;
  gl.ClearColor(sky.x * lights.daylight, sky.y * lights.daylight, sky.z * lights.daylight, 1.0f);
  // A depth clear is masked like any depth write. If the mask were off, the last frame's depths
  // would remain and hide new geometry.
  gl.DepthMask(GL_TRUE);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  PassDone("clear");
  // Returns after the clear, so a world without a camera shows plain sky and not leftovers from
  // the previous frame.
  if (!camera) return;

  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::mat4 projection = camera->ProjectionMatrix(aspect);
  const glm::mat4 viewProjection = projection * camera->ViewMatrix();
  // The last argument is the number of pixels one world unit covers at depth 1. With a 60 degree
  // vertical view, projection[1][1] is about 1.732, so a height of 1000 gives about 866.
  DrawMeshes(world, viewProjection, lights, eye, projection[1][1] * static_cast<float>(height) * 0.5f);
  PassDone("meshes");
  DrawWorldSprites(world, viewProjection);
  PassDone("sprites");
  DrawWorldLabels(world, viewProjection, eye, camera->GetTransform().Right(), camera->GetTransform().Up(), height,
                  projection);
}

// Picks the lights the shader has room for and derives the time of day from the first directional
// light in the list. That light also feeds the sky, through daylight, and the ambient colour.
Renderer::Lights Renderer::CollectLights(World& world, glm::vec3 focus) {
  Lights out;
  const Light* main = nullptr;
  struct Near {
    const Light* light;
    // Distance from the focus to the rim of the light's range, negative when the focus lies inside
    // it. A light 40 away with range 30 scores 10 and so comes before one 20 away with range 5,
    // which scores 15.
    float score;
  };
  std::vector<Near> near;
  for (Light* l : RenderLists::Of(world).Lights()) {
    if (l->type == LightType::Directional) {
      // Taken before the limit is tested, so the main light sets the daylight even if the settings
      // allow no directional lights.
      if (!main) main = l;
      // The setting can lower the number but not exceed the four slots in Lights and in the
      // shader.
      if (out.dirCount < std::min(settings.maxDirectionalLights, 4)) {
        // A light shines along its forward axis, while the shader's dot product needs the
        // direction towards the light, hence the minus sign.
        out.dirToLight[out.dirCount] = -glm::normalize(l->GetTransform().Forward());
        out.dirColor[out.dirCount] = glm::vec3(l->color) * std::max(l->intensity, 0.0f);
        // As the main light fades, moonlight from the same side takes over: night keeps its shapes.
        if (l == main)
          out.dirColor[out.dirCount] += glm::vec3(settings.moonlight) * (1.0f - std::clamp(l->intensity, 0.0f, 1.0f));
        ++out.dirCount;
      }
    } else if (l->intensity > 0 && l->range > 0) {
      near.push_back({l, glm::distance(l->GetTransform().GetPosition(), focus) - l->range});
    }
  }
  // A stable sort keeps the list's order for equal scores, so ties are settled the same way as
  // long as that order holds.
  std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.score < b.score; });
  for (const Near& n : near) {
    if (out.pointCount >= std::min(settings.maxPointLights, 8)) break;
    const Light& l = *n.light;
    const int i = out.pointCount++;
    out.point[i] = glm::vec4(l.GetTransform().GetPosition(), 1.0f / std::max(l.range, 1e-4f));
    out.pointColor[i] = glm::vec3(l.color) * l.intensity;
    // Spot lights (headlights) light a cone along their +z; the engine gives them no angle, so
    // they all get the same one.
    out.spot[i] = l.type == LightType::Spot ? glm::vec4(glm::normalize(l.GetTransform().Forward()), 0.77f)
                                            : glm::vec4(0, 0, 0, -2.0f);
  }
  // A world without a directional light counts as full day.
  const float mainIntensity = main ? main->intensity : 1.0f;
  // Maps intensity 0 to 1 onto nightFloor to 1. With a floor of 0.3 and an intensity of 0.5,
  // daylight is 0.3 + 0.7 * 0.5 = 0.65; intensities above 1 make the day no brighter.
  out.daylight = settings.nightFloor + (1.0f - settings.nightFloor) * std::clamp(mainIntensity, 0.0f, 1.0f);
  out.ambient = glm::vec3(world.renderSettings.ambientLight) * out.daylight;
  stats.mainLightIntensity = mainIntensity;
  stats.directionalLights = out.dirCount;
  stats.pointLights = out.pointCount;
  return out;
}

void Renderer::DrawMeshes(World& world, const glm::mat4& viewProjection, const Lights& lights, glm::vec3 eye,
                          float pixelsPerUnit) {
  const GlApi& gl = Gl();
  // The batches are members that are reused from frame to frame, so they must be emptied before
  // anything is added.
  opaque.Clear();
  blended.Clear();
  const ViewCull view(viewProjection);
  // Turns one renderer component into one instance: finds its mesh, applies its motion, culls it,
  // chooses the level of detail and files it under opaque or blended.
  auto add = [&](const std::string& meshName, const Material& material, const GameObject& object) {
    auto it = meshes.find(meshName);
    if (it == meshes.end()) {
      // The lookup inserts false for a new name and the flag is set right after, so each unknown
      // name is reported once and not in every frame.
      if (!warnedMeshes[meshName])
        std::cerr << "renderer: \"" << PathOf(object) << "\" names no built-in mesh \"" << meshName
                  << "\"; it is drawn as a Cube (use Cube, Sphere, Cylinder, Capsule or Plane)\n";
      warnedMeshes[meshName] = true;
      it = meshes.find("Cube");
    }
    // The motion stands on the left, so it acts in world space after the object's own transform.
    const glm::mat4 model = MotionMatrix(object) * object.GetTransform().LocalToWorldMatrix();
    const GpuMesh* mesh = &it->second;
    // Uses the full mesh's radius, before any switch to low detail, so the choice of detail has no
    // influence on what is culled.
    if (settings.cullOutsideView && !view.MayShow(model, mesh->radius)) return;
    if (mesh->lowDetail >= 0 && settings.lowDetailBelowPixels > 0) {
      // The w of a perspective projection is the depth in front of the camera. In an orthographic
      // one it is 1, so the estimated size rightly does not change with distance.
      const float depth = (viewProjection * glm::vec4(glm::vec3(model[3]), 1.0f)).w;
      // Radius on the screen in pixels. A radius of 0.5 stretched by 2, at 866 pixels per unit and
      // depth 50, covers about 17. The lower bound on depth keeps the division finite at the eye.
      const float pixels = mesh->radius * ViewCull::Stretch(model) * pixelsPerUnit / std::max(depth, 1e-3f);
      if (pixels < settings.lowDetailBelowPixels) mesh = &meshList[static_cast<std::size_t>(mesh->lowDetail)];
    }
    // Anything at least 0.999 opaque takes the cheaper path that writes depth, which leaves room
    // for rounding in the alpha.
    MeshBatch& batch = material.color.w < 0.999f ? blended : opaque;
    // The distance to the eye is what the blended batch is sorted by. The mesh is stored by its
    // index in meshList, which is why low-detail meshes need no name.
    batch.Add(mesh->index, model, material.color, glm::distance(glm::vec3(model[3]), eye));
  };
  for (MeshRenderer* r : RenderLists::Of(world).MeshRenderers()) add(r->mesh, r->material, r->GetGameObject());
  for (SkinnedMeshRenderer* r : RenderLists::Of(world).SkinnedMeshRenderers())
    add(r->mesh, r->material, r->GetGameObject());
  // Opaque meshes in runs of one mesh each (the order does not matter with the depth test);
  // blended ones far to near, so runs form only where neighbours in that order share a mesh.
  opaque.SortByMesh();
  blended.SortFarToNear();

  const unsigned program =
      settings.programPerLightCount ? litPrograms.For(lights.dirCount, lights.pointCount) : litPrograms.Plain();
  gl.UseProgram(program);
  // Looked up on the program in use, since each light count may have its own. A name that is
  // absent gives -1, and GL ignores uniform calls on -1; this covers uDirCount where the count is
  // compiled in as a constant.
  auto loc = [&](const char* name) { return gl.GetUniformLocation(program, name); };
  gl.UniformMatrix4fv(loc("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  gl.Uniform3fv(loc("uAmbient"), 1, glm::value_ptr(lights.ambient));
  gl.Uniform1i(loc("uDirCount"), lights.dirCount);
  gl.Uniform3fv(loc("uDirToLight"), 4, glm::value_ptr(lights.dirToLight[0]));
  gl.Uniform3fv(loc("uDirColor"), 4, glm::value_ptr(lights.dirColor[0]));
  gl.Uniform1i(loc("uPointCount"), lights.pointCount);
  gl.Uniform4fv(loc("uPoint"), 8, glm::value_ptr(lights.point[0]));
  gl.Uniform3fv(loc("uPointColor"), 8, glm::value_ptr(lights.pointColor[0]));
  gl.Uniform4fv(loc("uSpot"), 8, glm::value_ptr(lights.spot[0]));
  gl.Uniform3fv(loc("uEye"), 1, glm::value_ptr(eye));
  const Color fog = world.renderSettings.fogColor;
  gl.Uniform3f(loc("uFogColor"), fog.x, fog.y, fog.z);
  // The fog settings are multiples of the focus distance: a start of 1.5 with the focus 20 away
  // begins the fog 30 units from the eye.
  gl.Uniform3f(loc("uFog"), settings.fogStart * focusDistance, settings.fogEnd * focusDistance,
               world.renderSettings.fog ? 1.0f : 0.0f);

  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_BACK);
  // One instanced draw per run of instances that share a mesh and a handedness.
  auto draw = [&](const MeshBatch& batch) {
    // Nothing to upload, and an empty batch adds nothing to the draw call count.
    if (batch.Instances().empty()) return;
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Opaque and blended batches share this buffer, so the second upload replaces the first. That
    // works because the opaque draws have been issued by then, and GL keeps their data until they
    // are done.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Instances().size() * sizeof(MeshInstance)),
                  batch.Instances().data(), GL_STREAM_DRAW);
    for (const MeshBatch::Run& run : batch.Runs()) {
      const GpuMesh& mesh = meshList[static_cast<std::size_t>(run.mesh)];
      // A mirrored object turns its faces inside out; culling must follow.
      gl.FrontFace(run.mirrored ? GL_CCW : GL_CW);
      gl.BindVertexArray(mesh.vao);
      const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
      // Start of the run's instances in bytes. The instanced draw used here has no argument for a
      // first instance, so the attribute pointers are moved for each run. They refer to
      // instanceVbo, which has to stay bound as the array buffer throughout the loop.
      const std::size_t base = run.first * sizeof(MeshInstance);
      // Column i of the model matrix starts i * 16 bytes into it and goes to location 2 + i; the
      // normal matrix below has steps of 12 bytes from location 6.
      for (GLuint i = 0; i < 4; ++i)
        gl.VertexAttribPointer(
            2 + i, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + i * 4 * sizeof(float)));
      for (GLuint i = 0; i < 3; ++i)
        gl.VertexAttribPointer(
            6 + i, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(base + offsetof(MeshInstance, normal) + i * 3 * sizeof(float)));
      gl.VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
      gl.DrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                               static_cast<GLsizei>(run.count));
      // Counts instances, whereas drawCalls counts runs; the gap between the two shows how much
      // the batching saves.
      stats.meshes += static_cast<int>(run.count);
      ++stats.drawCalls;
    }
  };
  // Opaque meshes go first, with depth writing on, so that blended ones are hidden behind them and
  // mix with their finished colours.
  gl.Disable(GL_BLEND);
  gl.DepthMask(GL_TRUE);
  draw(opaque);
  gl.Enable(GL_BLEND);
  // Alpha has its own factors so that a solid target stays solid: a source alpha of 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended meshes are still tested against the opaque depths but write none, or a near one could
  // block another that is drawn after it.
  gl.DepthMask(GL_FALSE);
  draw(blended);
  // Depth writing, culling and winding are put back here, so later passes do not inherit what the
  // last run needed.
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_CULL_FACE);
  gl.FrontFace(GL_CW);
  gl.BindVertexArray(0);
}

// Collects the sprites with their motions applied, sorts them and pushes one quad each. All of
// them go out in a single flush, so the sorted order is the order of blending.
void Renderer::DrawWorldSprites(World& world, const glm::mat4& viewProjection) {
  struct Item {
    const SpriteRenderer* sprite;
    glm::mat4 model;
    float distance;
  };
  std::vector<Item> items;
  const Camera* camera = RenderLists::Of(world).MainCamera();
  const glm::vec3 eye = camera ? camera->GetTransform().GetPosition() : glm::vec3(0.0f);
  for (SpriteRenderer* s : RenderLists::Of(world).SpriteRenderers()) {
    const glm::mat4 model = MotionMatrix(s->GetGameObject()) * s->GetTransform().LocalToWorldMatrix();
    items.push_back({s, model, glm::distance(glm::vec3(model[3]), eye)});
  }
  if (items.empty()) return;
  // Far to near, because sprites blend and write no depth. Equal distances keep the list's order,
  // so overlapping sprites do not swap places.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  for (const Item& item : items) {
    const SpriteLook look = LookOf(world, item.sprite->sprite);
    const Color c = look.tint * item.sprite->color;
    glm::vec3 corners[4];
    // A sprite is a square of side 1 around its origin, sized by its transform. The same
    // coordinates serve as the shader's local position, which is why the half size below is 0.5.
    const glm::vec2 local[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(item.model * glm::vec4(local[i], 0.0f, 1.0f));
    const glm::vec2 uv[4] = {};
    PushQuad(corners, local, uv, c, static_cast<Shape>(look.shape), {0.5f, 0.5f}, 0.5f * look.roundness);
    ++stats.sprites;
  }
  // Tested against depth, so meshes in front of a sprite hide it.
  FlushUi(viewProjection, true);
}

// Draws the world-space canvases as boards that face the camera. The first loop finds a depth and
// an on-screen shift for each canvas, the second turns its texts and images into quads, and one
// flush draws them over the scene.
void Renderer::DrawWorldLabels(World& world, const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 right,
                               glm::vec3 up, int height, const glm::mat4& projection) {
  UiSystem* ui = world.FindSystem<UiSystem>();
  if (!ui) return;
  const Camera* camera = RenderLists::Of(world).MainCamera();
  if (!camera) return;
  // Normalised so that the dot product with it below is a distance in world units.
  const glm::vec3 forward = glm::normalize(camera->GetTransform().Forward());
  struct Item {
    GameObject* object;
    float depth;
    glm::vec3 shift;  // the whole canvas's, keeping it on the screen
  };
  std::vector<Item> items;
  // World units that make one pixel at depth 1 (perspective) or anywhere (orthographic), and the
  // view's width in pixels.
  const float unitsPerPixel = 2.0f / (projection[1][1] * static_cast<float>(height));
  // The ratio of the two projection scales is the aspect ratio, so the width comes from the matrix
  // and needs no further parameter.
  const float width = static_cast<float>(height) * projection[1][1] / std::max(projection[0][0], 1e-6f);
  for (Canvas* canvas : ui->Canvases(true)) {
    std::vector<GameObject*> objects;
    CollectActive(canvas->GetGameObject(), objects);
    // A canvas is drawn whole at its own depth, parents before children (a sign's board under its
    // words), however its pieces lie towards the camera.
    const Transform& root = canvas->GetTransform();
    const float depth = glm::dot(root.GetPosition() - eye, forward);
    // Skips canvases at or behind the near plane, where the size in pixels would have no meaning.
    if (depth <= camera->nearClip) continue;
    // A pop-up near the screen's edge slides in to stay whole on the screen (what the player
    // should read is never cut off); the world position of the canvas itself does not change.
    glm::vec3 shift(0.0f);
    if (const RectTransform* rt = root.GetGameObject().GetComponent<RectTransform>()) {
      const glm::vec4 clip = viewProjection * glm::vec4(root.GetPosition(), 1.0f);
      if (clip.w > 0) {
        // Clip space runs from -1 to 1 and is mapped to pixels: x = 0.2 on a width of 1000 lands
        // at 0.6 * 1000 = 600.
        const glm::vec2 at{(clip.x / clip.w * 0.5f + 0.5f) * width,
                           (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height)};
        const float perPixel = camera->orthographic ? unitsPerPixel : unitsPerPixel * depth;
        // Half the canvas's size in pixels: its size times its world scale, divided by the world
        // units per pixel, then halved.
        const glm::vec2 half = rt->GetSize() * std::fabs(root.GetLossyScale().y) / perPixel * 0.5f;
        glm::vec2 move(0.0f);
        // Moves only as far as needed. On a width of 1000, a half width of 100 at x = 950 is
        // clamped to 900, so the move is -50. A canvas wider than the view is left where it is,
        // since clamp would get a lower bound above its upper one.
        if (half.x * 2 < width) move.x = std::clamp(at.x, half.x, width - half.x) - at.x;
        if (half.y * 2 < static_cast<float>(height))
          move.y = std::clamp(at.y, half.y, static_cast<float>(height) - half.y) - at.y;
        // The shift goes along the camera's right and up axes, so the canvas slides across the
        // screen without changing its depth.
        shift = (right * move.x + up * move.y) * perPixel;
      }
    }
    for (GameObject* o : objects) {
      const Text* t = o->GetComponent<Text>();
      const Image* img = o->GetComponent<Image>();
      if (!(t && t->IsEnabled()) && !(img && img->IsEnabled())) continue;
      // Each piece carries its canvas's depth and shift. Equal depths keep a canvas together in
      // the stable sort, with parents still ahead of their children.
      items.push_back({o, depth, shift});
    }
  }
  if (items.empty()) return;
  // Far canvases first, so near ones cover them; labels stay readable in front of the scene.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  for (const Item& item : items) {
    GameObject& o = *item.object;
    const float alpha = EffectiveAlpha(o);
    if (alpha <= 0.001f) continue;
    const Motion m = MotionOf(o);
    // Motion first, in world space, then the shift, so an animated label keeps its movement when
    // it is held at the screen's edge.
    const glm::vec3 origin = o.GetTransform().GetPosition() * m.scale + m.offset + item.shift;
    float s = std::fabs(o.GetTransform().GetLossyScale().y) * m.scale;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    const glm::vec2 size = rt ? rt->GetSize() : glm::vec2(0.0f);
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    // The rectangle relative to the object's own position. A size of 200x50 with pivot (0.5, 0)
    // runs from -100 to 100 across and from 0 to 50 up.
    const Rect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Text* t = o.GetComponent<Text>();
    // An object without text has no font size, so the limit below is applied to the height of its
    // box.
    const float fontSize = t && t->IsEnabled() ? t->fontSize : size.y;
    const float perPixelHere = camera->orthographic ? unitsPerPixel : unitsPerPixel * item.depth;
    const float maxWorldHeight = settings.maxWorldLabelScreenShare * static_cast<float>(height) * perPixelHere;
    // Limits how tall a label gets when the camera is close. A font size of 40 at s = 0.1 is 4
    // units high; if 2 are allowed, s becomes 0.05. The test for a positive size guards the
    // division.
    if (fontSize * s > maxWorldHeight && fontSize > 0) s = maxWorldHeight / fontSize;
    // Built from the camera's axes, so the object's own rotation is ignored and the label always
    // faces the viewer.
    const glm::mat4 toWorld(glm::vec4(right * s, 0), glm::vec4(up * s, 0), glm::vec4(forward * s, 0),
                            glm::vec4(origin, 1));
    if (const Image* img = o.GetComponent<Image>(); img && img->IsEnabled()) {
      const SpriteLook look = LookOf(world, img->sprite);
      Color c = look.tint * img->color;
      c.w *= alpha;
      const glm::vec2 lc[4] = {
          {local.x, local.y}, {local.XMax(), local.y}, {local.XMax(), local.YMax()}, {local.x, local.YMax()}};
      glm::vec3 corners[4];
      glm::vec2 centred[4];
      for (int i = 0; i < 4; ++i) {
        corners[i] = glm::vec3(toWorld * glm::vec4(lc[i], 0, 1));
        // The shader measures shapes from the middle of their box, while lc counts from the pivot,
        // so the centre is subtracted.
        centred[i] = lc[i] - local.Center();
      }
      const glm::vec2 uv[4] = {};
      const float radius = std::min(local.width, local.height) * look.roundness;
      // The local x where the fill ends. For a width of 200 and a fill of 0.25 it is -100 + 50 =
      // -50, and the shader drops everything to the right of it.
      const float clip = -local.width * 0.5f + local.width * std::clamp(img->fillAmount, 0.0f, 1.0f);
      PushQuad(corners, centred, uv, c, static_cast<Shape>(look.shape), local.Size() * 0.5f, radius, clip);
    }
    if (t && t->IsEnabled()) {
      Color c = t->color;
      c.w *= alpha;
      // A label on its own has no box to wrap in; give it room for one line.
      Rect box = local;
      // The wide box is centred on the object's position, so centred text sits right on it, and it
      // is too wide for ordinary text to wrap.
      if (box.width <= 0) box = {-1e5f, -t->fontSize * 0.5f, 2e5f, t->fontSize};
      PushText(font.Layout(t->text, font.Fit(*t, box).size, box, t->alignment, t->wrap), c, 0.12f, &toWorld);
    }
    ++stats.worldLabels;
  }
  // No depth test here, so a label is not hidden by the meshes in front of it.
  FlushUi(viewProjection, false);
}

// --- overlay -------------------------------------------------------------------------------

std::size_t Renderer::DrawOverlay(World& world, const std::vector<GameObject*>& order, std::size_t from,
                                  bool backdropOnly) {
  const float screenW = static_cast<float>(std::max(world.screen.width, 1));
  const float screenH = static_cast<float>(std::max(world.screen.height, 1));
  // Returned as the index of the first item not handled, counted in the same list that from refers
  // to. Items skipped along the way count as handled.
  std::size_t i = from;
  for (; i < order.size(); ++i) {
    GameObject* o = order[i];
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (!rt) continue;
    const Image* image = o->GetComponent<Image>();
    const Text* text = o->GetComponent<Text>();
    const bool drawImage = image && image->IsEnabled();
    const bool drawText = text && text->IsEnabled() && !text->text.empty();
    if (!drawImage && !drawText) continue;
    const float alpha = EffectiveAlpha(*o);
    if (alpha <= 0.001f) continue;
    // A fully transparent image (a tap area) covers the screen with nothing; skip its pixels.
    const bool visibleImage = drawImage && image->color.w * alpha > 0.001f;
    // Stops instead of skipping: items further on lie above this one, and drawing them early would
    // put them beneath it. Transparent tap areas and hidden items do not end the backdrop.
    if (backdropOnly && (drawText || (visibleImage && !IsSoftBackdrop(world, *o, *image)))) break;
    Rect rect = rt->GetScreenRect();
    const Motion m = MotionOf(*o);
    if (m.scale != 1.0f || m.offset != glm::vec3(0.0f)) {
      // The motion is applied to the centre, and the size is scaled around it. MotionOf already
      // includes the ancestors, so a moving panel takes its children along.
      const glm::vec2 c = rect.Center() * m.scale + glm::vec2(m.offset);
      rect = {c.x - rect.width * m.scale * 0.5f, c.y - rect.height * m.scale * 0.5f, rect.width * m.scale,
              rect.height * m.scale};
    }
    // The image goes before the text of the same object, so a caption lies on its own background.
    if (visibleImage) DrawOverlayImage(world, *o, *image, rect, alpha);
    if (drawText) DrawOverlayText(*text, rect, alpha, m.scale * std::fabs(o->GetTransform().GetLossyScale().y));
    ++stats.overlayItems;
  }
  // The projection uses the game's logical screen with y pointing up, and the viewport does the
  // scaling, so the same coordinates work at full and at reduced resolution. The flush has to
  // happen in this call, because the backdrop must be in the scene's target before that is copied.
  FlushUi(glm::orthoRH_NO(0.0f, screenW, 0.0f, screenH, -1.0f, 1.0f), false);
  return i;
}

bool Renderer::IsSoftBackdrop(const World& world, const GameObject& object, const Image& image) const {
  const Button* button = object.GetComponent<Button>();
  // An enabled button is kept out of the backdrop whatever its shape, so it is drawn at full
  // resolution.
  if (button && button->IsEnabled()) return false;
  switch (LookOf(world, image.sprite).shape) {
    case look::kBlob:
    case look::kFadeUp:
    case look::kVignette:
    case look::kShadeUp:
    case look::kShadeDown: return true;
    default: return false;
  }
}

// Splits an image into the pieces that make up its look and pushes them in order, later ones on
// top. The rectangle passed in has its motion applied already, so drawing and the press test use
// the same place.
void Renderer::DrawOverlayImage(World& world, GameObject& object, const Image& image, Rect rect, float alpha) {
  look::ImageLook in = look::LookOfImage(world, object, image, rect, alpha);
  if (in.button) {
    const UiSystem* ui = world.FindSystem<UiSystem>();
    // Shown as pressed only while the pointer is held and still over the button; sliding off it
    // lifts the look again.
    in.pressed = ui && ui->PressedButton() == object.GetComponent<Button>() && world.input.RawPointerHeld() &&
                 rect.Contains(world.input.PointerPosition());
  }
  const look::Pieces pieces = look::PiecesOf(in);
  for (int i = 0; i < pieces.count; ++i) {
    const look::Piece& p = pieces.piece[static_cast<std::size_t>(i)];
    // The piece's upper colour is the main one and the lower colour goes in separately, which lets
    // PushQuad blend between them.
    PushRect(p.rect, p.top, static_cast<Shape>(p.kind), p.radius, p.clipX, p.border, &p.bottom);
  }
}

void Renderer::DrawOverlayText(const Text& text, Rect rect, float alpha, float scale) {
  Color c = text.color;
  c.w *= alpha;
  // Shrunk to its rect when it would not fit, so it never runs into a neighbour.
  const float size = font.Fit(text, rect, scale).size;
  // A thin dark rim keeps light text legible over the 3D scene; dark text needs none.
  const float outline = look::HasRim(c) ? 0.08f : 0.0f;
  PushText(font.Layout(text.text, size, rect, text.alignment, text.wrap), c, outline);
}

// --- batching ------------------------------------------------------------------------------

void Renderer::PushQuad(const glm::vec3 corners[4], const glm::vec2 local[4], const glm::vec2 uv[4], const Color& color,
                        Shape shape, glm::vec2 half, float radius, float clipX, float border, float outline,
                        const Color* bottomColor) {
  // Two triangles sharing the diagonal from corner 0 to corner 2. The callers list the corners
  // from the lower left, anticlockwise, so 0 and 1 are the lower ones.
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  // A radius above half the shorter side would break the rounded box formula, so at that limit the
  // shape is a full round end.
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  // One entry per quad against six vertices in ui. FlushUi multiplies by six to get from one to
  // the other, so both lists must grow and be cleared together.
  uiGroups.push_back(UiPrograms::GroupOf(shape));
  for (int i : kOrder) {
    // Only the lower corners take the second colour; interpolation across the quad makes the
    // gradient.
    const Color& c = (bottomColor && i < 2) ? *bottomColor : color;
    ui.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i].x, uv[i].y, local[i].x, local[i].y, c.x, c.y, c.z,
                  c.w, static_cast<float>(shape), half.x, half.y, radius, clipX, border, outline, 0});
  }
}

void Renderer::PushRect(Rect r, const Color& color, Shape shape, float radius, float clipX, float border,
                        const Color* bottomColor) {
  // Written as a negated comparison so that a size that is not a number is rejected along with
  // zero and negative ones.
  if (!(r.width > 0) || !(r.height > 0)) return;
  const glm::vec3 corners[4] = {{r.x, r.y, 0}, {r.XMax(), r.y, 0}, {r.XMax(), r.YMax(), 0}, {r.x, r.YMax(), 0}};
  const glm::vec2 h{r.width * 0.5f, r.height * 0.5f};
  const glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  const glm::vec2 uv[4] = {};
  PushQuad(corners, local, uv, color, shape, h, radius, clipX, border, 0, bottomColor);
}

// Pushes one quad per glyph. Without a matrix the positions are screen coordinates; with one, they
// are laid into the label's plane in the world.
void Renderer::PushText(const std::vector<Font::Quad>& quads, const Color& color, float outline,
                        const glm::mat4* toWorld) {
  for (const Font::Quad& q : quads) {
    glm::vec3 corners[4] = {{q.min.x, q.min.y, 0}, {q.max.x, q.min.y, 0}, {q.max.x, q.max.y, 0}, {q.min.x, q.max.y, 0}};
    if (toWorld)
      for (glm::vec3& p : corners) p = glm::vec3(*toWorld * glm::vec4(p, 1.0f));
    const glm::vec2 uv[4] = {
        {q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMin.x, q.uvMax.y}};
    // A glyph takes its form from the atlas and not from local coordinates, so these stay zero.
    // The clip at 1e30 passed below lets every glyph through.
    const glm::vec2 local[4] = {};
    PushQuad(corners, local, uv, color, look::kGlyph, {1, 1}, 0, 1e30f, 0, outline);
  }
}

// Draws what has been pushed since the last flush, in that order, and empties the lists. The
// matrix holds for the whole batch, so world and screen quads must not be mixed in one.
void Renderer::FlushUi(const glm::mat4& matrix, bool depthTest) {
  // Leaves before touching any GL state when nothing was pushed.
  if (ui.empty()) return;
  const GlApi& gl = Gl();
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, fontTexture);
  // The texts of this batch may have drawn new glyphs into the atlas.
  if (font.AtlasVersion() != uploadedAtlasVersion) {
    // The whole atlas is sent again, since the layout calls for this batch have all run by now and
    // its size is read afresh.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasWidth(), font.AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                  font.Atlas().data());
    uploadedAtlasVersion = font.AtlasVersion();
  }
  if (depthTest)
    gl.Enable(GL_DEPTH_TEST);
  else
    gl.Disable(GL_DEPTH_TEST);
  // Quads here blend and so do not write depth, even when they are tested against it.
  gl.DepthMask(GL_FALSE);
  // Sprites can be seen from behind, and a mirrored scale reverses their winding; culling would
  // make them vanish.
  gl.Disable(GL_CULL_FACE);
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.BindVertexArray(uiVao);
  gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertex)), ui.data(), GL_STREAM_DRAW);
  if (settings.programPerShapeGroup) {
    // Cuts the batch into runs of quads that one program can draw. Their order is kept by drawing
    // run after run, which overlapping translucent shapes need.
    UiPrograms::SplitRuns(uiGroups, uiRuns);
  } else {
    // One run over all quads with the program that handles every kind.
    uiRuns.assign(1, {UiPrograms::Group::Plain, 0, uiGroups.size()});
  }
  // Zero is not a valid program name in GL, so the first run always binds its program and sets the
  // uniforms.
  unsigned current = 0;
  for (const UiPrograms::Run& run : uiRuns) {
    const unsigned program = uiPrograms.For(run.group);
    // Uniforms belong to a program, so they are set again at each switch, while neighbouring runs
    // with the same program skip it.
    if (program != current) {
      gl.UseProgram(program);
      gl.UniformMatrix4fv(gl.GetUniformLocation(program, "uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
      gl.Uniform1i(gl.GetUniformLocation(program, "uAtlas"), 0);
      gl.Uniform2f(gl.GetUniformLocation(program, "uAtlasSize"), static_cast<float>(font.AtlasWidth()),
                   static_cast<float>(font.AtlasHeight()));
      // The atlas stores 0.5 at the edge and falls by 0.5 over kPadding texels.
      gl.Uniform1f(gl.GetUniformLocation(program, "uDistancePerTexel"), 0.5f / Font::kPadding);
      current = program;
    }
    // Runs count quads, and each quad has six vertices: a run of 3 that starts at quad 10 draws 18
    // vertices from vertex 60.
    gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first * 6), static_cast<GLsizei>(run.count * 6));
    ++stats.drawCalls;
  }
  gl.BindVertexArray(0);
  // Turned on again because the next depth clear and the opaque meshes both need it.
  gl.DepthMask(GL_TRUE);
  ui.clear();
  uiGroups.clear();
}

// --- Animator motions ----------------------------------------------------------------------

void Renderer::UpdateMotions(World& world) {
  // Filled anew in each frame, so objects whose rules no longer match simply have no entry.
  motions.clear();
  // Receives the play counts of the animators found in this frame and then replaces pulses, so
  // entries of animators that are gone disappear without a separate clean-up.
  std::map<std::pair<ObjectId, std::string>, PulseState> kept;
  // Overlay distances are given for a screen 1920 high: at 2400 the factor is 1.25 and a bob of 10
  // pixels becomes 12.5.
  const float screenScale = static_cast<float>(world.screen.height) / 1920.0f;
  const float t = static_cast<float>(now);
  const std::vector<ScreenMotion>& rules = world.renderSettings.motions;
  if (rules.empty()) {
    // With no rules there is nothing to follow, so old counts are dropped; if rules appear later,
    // each animator is treated as seen for the first time.
    pulses.clear();
    return;
  }
  for (Animator* a : RenderLists::Of(world).Animators()) {
    const GameObject& o = a->GetGameObject();
    // Play counts are followed every frame, whichever rule ends up moving the object.
    std::vector<float> pulseAge(rules.size(), -1.0f);
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const ScreenMotion& rule = rules[i];
      if (rule.trigger != Trigger::StatePlayed || (!rule.object.empty() && o.name != rule.object)) continue;
      const auto key = std::make_pair(a->Id(), rule.name);
      const auto old = pulses.find(key);
      PulseState p = old != pulses.end() ? old->second : PulseState{};
      const int count = a->PlayCount(rule.name);
      // A pulse starts when the count has risen since the last frame. At first sight the count is
      // only noted, so a state that was played earlier does not set off a pulse when the object
      // comes into view of this table.
      if (p.seen && count > p.count) p.startedAt = now;
      p.count = count;
      p.seen = true;
      kept[key] = p;
      pulseAge[i] = static_cast<float>(now - p.startedAt);
    }
    const bool overlay = o.GetComponent<RectTransform>() != nullptr;
    // Different objects move out of step with each other.
    const float phase = std::fmod(static_cast<float>(a->Id().index) * 0.618034f, 1.0f) * kTwoPi;
    // Rules are tried in their listed order, and the break at the end lets the first match win, so
    // the list's order is their priority.
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const ScreenMotion& rule = rules[i];
      if (!rule.object.empty() && o.name != rule.object) continue;
      bool match = false;
      switch (rule.trigger) {
        case Trigger::IntEquals: match = a->GetInteger(rule.name) == rule.value; break;
        case Trigger::BoolTrue: match = a->GetBool(rule.name); break;
        // An age of -1 marks a rule that was not followed for this object, so it cannot match
        // here.
        case Trigger::StatePlayed: match = pulseAge[i] >= 0 && pulseAge[i] < kPulseOnceSeconds; break;
      }
      if (!match) continue;
      Motion m;
      switch (rule.effect) {
        case Effect::Bob: {
          // The absolute sine gives hops with a sharp landing instead of a smooth swing. With
          // phase 0 the first peak comes at t = 0.2, where the angle is a quarter turn.
          const float h = std::fabs(std::sin(phase + kTwoPi * kBobHz * 0.5f * t));
          m.offset = glm::vec3(0, overlay ? h * kBobPixels * screenScale : h * kBobHeight, 0);
          break;
        }
        // The phase is left out here, so objects that pulse do so together.
        case Effect::Pulse: m.scale = 1.0f + kPulseAmount * std::fabs(std::sin(kTwoPi * kPulseHz * 0.5f * t)); break;
        case Effect::PulseOnce: {
          // Runs from 0 to just below 1, since the match above demands an age under
          // kPulseOnceSeconds.
          const float u = pulseAge[i] / kPulseOnceSeconds;
          m.scale = 1.0f + kPulseOnceAmount * std::sin(3.14159265f * u) * (1.0f - 0.5f * u);
          break;
        }
      }
      // Scale about the animated object's own position: p -> s p + (1 - s) pivot + offset.
      m.offset += o.GetTransform().GetPosition() * (1.0f - m.scale);
      // The stored motion maps world positions, or screen positions for overlay objects, and
      // includes the correction for the object's own pivot.
      motions[Key(&o)] = m;
      break;
    }
  }
  pulses = std::move(kept);
}

// Combines the object's motion with those of its ancestors into one scale and one offset, to be
// used as p * scale + offset. An object with no motion anywhere above it gets the default Motion.
Renderer::Motion Renderer::MotionOf(const GameObject& object) const {
  Motion total;
  if (motions.empty()) return total;
  // Inner motions first, then the ones of the ancestors around them.
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    const auto it = motions.find(Key(&t->GetGameObject()));
    if (it == motions.end()) continue;
    total.scale *= it->second.scale;
    // The outer motion acts on the result of the inner one, so its scale also multiplies the
    // offset so far. Inner scale 2 and offset 3 under outer scale 0.5 and offset 1 give scale 1
    // and offset 2.5.
    total.offset = total.offset * it->second.scale + it->second.offset;
  }
  return total;
}

glm::mat4 Renderer::MotionMatrix(const GameObject& object) const {
  const Motion m = MotionOf(object);
  // Most frames leave an object unmoved; returning the identity avoids building two matrices for
  // it.
  if (m.scale == 1.0f && m.offset == glm::vec3(0.0f)) return glm::mat4(1.0f);
  // The scale is applied first and the translation after it, the same order as p * scale + offset
  // in the label and overlay code.
  return glm::translate(glm::mat4(1.0f), m.offset) * glm::scale(glm::mat4(1.0f), glm::vec3(m.scale));
}

}  // namespace engine
