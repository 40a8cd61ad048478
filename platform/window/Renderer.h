// Renderer: draws a World as its presentation components describe it (lit primitives from the main
// camera, sprites, world-space labels, the screen-space overlay) with OpenGL ES 3.0-level calls.
// It only reads the world. Needs a current context whose functions GlfwBackend loaded (engine::Gl()).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Material.h"
#include "platform/Object.h"
#include "platform/RectTransform.h"
#include "platform/window/Font.h"
#include "platform/window/LitPrograms.h"
#include "platform/window/MeshBatch.h"
#include "platform/window/OffscreenTarget.h"
#include "platform/window/OverlayLook.h"
#include "platform/window/UiPrograms.h"

namespace engine {

class World;
class GameObject;
class Animator;
class Image;
class Text;

// Look of the 3D pass that the scene's presentation data leaves open.
struct RendererSettings {
  // Linear fog from the camera, in multiples of the distance to the point it looks at (where its
  // view meets the ground), so that what the camera is aimed at is clear in a scene of any scale
  // and the horizon fades into the fog colour.
  float fogStart = 1.15f;
  float fogEnd = 3.5f;
  int maxPointLights = 8;  // the nearest point and spot lights to the camera's focus
  int maxDirectionalLights = 4;
  // With the main light (the first enabled directional light) at intensity 0, ambient light and
  // sky keep this share of their brightness.
  float nightFloor = 0.4f;
  // With the main light at 0 a light of this colour shines from its direction instead, so a night
  // scene stays readable (about 40 % of the day's brightness on the ground) and stays blue.
  Color moonlight{0.42f, 0.50f, 0.80f, 1.0f};
  // A world-space label is fontSize × its lossy scale world units high, but never taller on the
  // screen than this share of the screen height (a label scaled for another convention stays legible).
  float maxWorldLabelScreenShare = 0.12f;
  // Beside (or above and below) a game screen of another shape than the framebuffer.
  Color barColor{0.06f, 0.06f, 0.08f, 1.0f};
  // The 3D scene is drawn at this share of the screen's resolution (the overlay always at full),
  // and on a screen of more than fullScenePixelsUpTo pixels at no more than maxScenePixels (0: no
  // limit): a software rasterizer spends its time per pixel, and a phone-sized 3D view upscaled
  // from half a megapixel looks the same at arm's length. Up to fullScenePixelsUpTo the upscale
  // pass would cost about what the fewer pixels save.
  float sceneScale = 1.0f;
  int maxScenePixels = 450000;
  int fullScenePixelsUpTo = 700000;
  // Shade meshes with a program made for this frame's number of lights (LitPrograms); false: the
  // plain program that loops over as many lights as its uniforms say (the same picture).
  bool programPerLightCount = true;
  // Draw the overlay's quads with a program per group of shape kinds (UiPrograms), one draw per
  // run of one group; false: every quad with the plain program in one draw (the same picture).
  bool programPerShapeGroup = true;
  // Leave out meshes wholly outside the camera's view (ViewCull) before the GL transforms them;
  // false: every mesh goes to the GL (the same picture).
  bool cullOutsideView = true;
  // With the 3D scene at fewer pixels, draw the overlay's leading shades and glows (soft shapes,
  // no edge to keep sharp) into it before it is upscaled; false: at the screen's pixels, on top
  // of the upscaled scene (the same picture).
  bool softBackdropWithScene = true;
  // A sphere smaller on the screen than this radius in pixels is drawn with fewer triangles (a
  // software GL transforms and sets up every triangle on the calling thread, and the late game's
  // customers' heads are most of its triangles); 0: always the full sphere.
  float lowDetailBelowPixels = 10;
};

class Renderer {
 public:
  // `glslVersionLine` is "#version 300 es" for an ES context, "#version 330 core" for desktop GL.
  // The font defaults to Font::FindFontFile(). Throws std::runtime_error when a shader does not
  // build or the font is missing.
  explicit Renderer(std::string glslVersionLine, const std::string& fontPath = "");
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the world (the running one: its camera is Camera::Main()) into the bound framebuffer,
  // `width` x `height` pixels. The world's screen (world.screen) is fitted into it whole, centred,
  // keeping its shape; the overlay is laid out in the world's screen pixels.
  void Render(World& world, int width, int height);
  // Draws into an offscreen framebuffer of that size and reads it back: RGBA, rows from the bottom.
  std::vector<std::uint8_t> RenderToPixels(World& world, int width, int height);

  RendererSettings settings;
  // Called after each pass of a frame, by name: "motions", "clear" (lights chosen, scene target
  // cleared), "meshes", "sprites", "labels", "backdrop" and "upscale" (only when the 3D scene is
  // drawn at fewer pixels), "overlay". For profiling: the render benchmark's pass timing finishes the GL work
  // there. Empty: nothing is called.
  std::function<void(const char* pass)> passDone;

  // What the last frame drew, for tools and tests.
  struct Stats {
    int meshes = 0, sprites = 0, worldLabels = 0, overlayItems = 0, pointLights = 0, directionalLights = 0;
    int drawCalls = 0;                    // glDrawArrays/glDrawElements calls, every pass together
    int sceneWidth = 0, sceneHeight = 0;  // pixels the 3D scene was drawn at
    float mainLightIntensity = 1;
  };
  const Stats& LastStats() const { return stats; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    int index = 0;       // in meshList, the number MeshBatch groups by
    float radius = 0;    // of a ball around the mesh's origin holding every vertex
    int lowDetail = -1;  // in meshList: the same shape with fewer triangles, or none
  };
  struct UiVertex {
    float x, y, z;               // position (overlay pixels, or world units)
    float u, v;                  // atlas coordinates (glyphs)
    float lx, ly;                // position in the shape's own frame, from its centre
    float r, g, b, a;            // colour
    float kind, hx, hy, radius;  // shape kind, half size and corner radius in the shape's units
    float clipX, border, outline, unused;
  };
  // The kinds the overlay fragment shader knows.
  using Shape = look::Kind;
  // A transient visible motion from an Animator: p -> scale * (p - pivot) + pivot + offset.
  struct Motion {
    float scale = 1;
    glm::vec3 offset{0.0f};
  };
  struct PulseState {
    int count = 0;
    double startedAt = -1e9;
    bool seen = false;
  };
  struct Lights;

  // `defines`: lines put after the #version line of both shaders.
  void PassDone(const char* pass) {
    if (passDone) passDone(pass);
  }
  unsigned BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what,
                        const std::string& defines = "");
  void UploadMeshes();
  void UploadFont();
  void UpdateMotions(World& world);
  // The motions of the object and its animated ancestors, combined.
  Motion MotionOf(const GameObject& object) const;
  glm::mat4 MotionMatrix(const GameObject& object) const;
  Lights CollectLights(World& world, glm::vec3 focus);
  void DrawScene(World& world, int width, int height);
  float SceneScaleFor(int width, int height) const;
  // Binds the offscreen target of the scaled 3D scene, made anew when its size changes.
  void BindSceneTarget(int width, int height);
  // pixelsPerUnit: pixels one world unit spans at depth 1 (perspective) or anywhere (orthographic).
  void DrawMeshes(World& world, const glm::mat4& viewProjection, const Lights& lights, glm::vec3 eye,
                  float pixelsPerUnit);
  void DrawWorldSprites(World& world, const glm::mat4& viewProjection);
  void DrawWorldLabels(World& world, const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 right, glm::vec3 up,
                       int height, const glm::mat4& projection);
  // Draws the overlay's items from order[from] on. backdropOnly: only the leading run of soft
  // images (IsSoftBackdrop); returns where that run ended (order.size() otherwise).
  std::size_t DrawOverlay(World& world, const std::vector<GameObject*>& order, std::size_t from, bool backdropOnly);
  // An image drawn as a shade or glow (no edge), and not as a button.
  bool IsSoftBackdrop(const World& world, const GameObject& object, const Image& image) const;
  void DrawOverlayImage(World& world, GameObject& object, const Image& image, Rect rect, float alpha);
  void DrawOverlayText(const Text& text, Rect rect, float alpha, float scale);
  void FlushUi(const glm::mat4& matrix, bool depthTest);

  // Quads into the UI batch; corners in drawing space, `local` spans the shape's own frame.
  void PushQuad(const glm::vec3 corners[4], const glm::vec2 local[4], const glm::vec2 uv[4], const Color& color,
                Shape shape, glm::vec2 half, float radius, float clipX = 1e30f, float border = 0, float outline = 0,
                const Color* bottomColor = nullptr);
  void PushRect(Rect r, const Color& color, Shape shape, float radius, float clipX = 1e30f, float border = 0,
                const Color* bottomColor = nullptr);
  void PushText(const std::vector<Font::Quad>& quads, const Color& color, float outline,
                const glm::mat4* toWorld = nullptr);

  std::string versionLine;
  Font font;
  LitPrograms litPrograms;
  UiPrograms uiPrograms;
  unsigned fontTexture = 0;
  std::uint64_t uploadedAtlasVersion = 0;  // the font atlas as the texture holds it
  unsigned uiVao = 0, uiVbo = 0;
  std::map<std::string, GpuMesh> meshes;
  std::vector<GpuMesh> meshList;
  unsigned instanceVbo = 0;
  std::unique_ptr<OffscreenTarget> sceneTarget;
  MeshBatch opaque, blended;  // this frame's mesh instances, kept to reuse their memory
  std::vector<UiVertex> ui;
  std::vector<GameObject*> overlayOrder;    // this frame's overlay items in drawing order
  std::vector<UiPrograms::Group> uiGroups;  // per quad of `ui`
  std::vector<UiPrograms::Run> uiRuns;
  std::unordered_map<std::uint64_t, Motion> motions;              // by GameObject address, this frame
  std::map<std::pair<ObjectId, std::string>, PulseState> pulses;  // one-shot pulses by Animator and state
  double now = 0;                                                 // game time of the frame being drawn
  float focusDistance = 20;                                       // from the camera to where it looks
  Stats stats;
  std::map<std::string, bool> warnedMeshes;
};

}  // namespace engine
