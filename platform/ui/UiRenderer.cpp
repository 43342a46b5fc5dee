// Drawing the interface: every active canvas, laid out in screen space, as textured and coloured quads batched
// into few draw calls; rounded panels are shaped in the fragment shader, text comes from the glyph atlas.
#include "platform/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/FileIo.h"
#include "platform/core/Log.h"
#include "platform/render/GlObject.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenControl.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiQuery.h"

namespace rw {
namespace {

// Positions arrive in pixels with y down and leave in clip space with y up, hence the flipped y
// term: in a viewport 800 wide and 600 high, (200, 150) becomes (-0.5, 0.5). Half size, radius and
// mode are the same at every corner of a quad, so they pass flat; only the local offset has to
// vary across it for the corner distance.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalfSize;
layout(location = 4) in vec2 aRadiusMode;
layout(location = 5) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vHalfSize;
flat out vec2 vRadiusMode;
out vec4 vColor;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vHalfSize = aHalfSize;
  vRadiusMode = aRadiusMode;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Modes: 0 a plain panel, 1 a sprite, 2 a glyph, 3 a ring (a panel's outline, as thick as its u says, in pixels).
// Panels, rings and sprites get rounded corners from a signed distance.
// The output is premultiplied by alpha (sprites are stored so too), so filtered sprite edges get no dark fringe.
constexpr const char* kFragmentShader = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vHalfSize;
flat in vec2 vRadiusMode;
in vec4 vColor;
uniform sampler2D uGlyphs;
uniform sampler2D uSprite;
out vec4 fragColor;
void main() {
  float mode = vRadiusMode.y;
  vec4 tint = vec4(vColor.rgb * vColor.a, vColor.a);
  if (mode > 1.5 && mode < 2.5) {
    fragColor = tint * texture(uGlyphs, vUv).r;
    return;
  }
  vec4 c = mode > 0.5 && mode < 1.5 ? texture(uSprite, vUv) * tint : tint;
  float r = min(vRadiusMode.x, min(vHalfSize.x, vHalfSize.y));
  vec2 q = abs(vLocal) - vHalfSize + vec2(r);
  float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
  float coverage = clamp(0.5 - d, 0.0, 1.0);
  if (mode > 2.5) coverage *= clamp(0.5 + d + vUv.x, 0.0, 1.0);
  fragColor = c * coverage;
}
)";

// The number travels in the vertex as a float and the fragment shader tells modes apart at 0.5,
// 1.5 and 2.5, so a value changed here must change there too.
enum class QuadMode { Panel = 0, Sprite = 1, Glyph = 2, Ring = 3 };

// The focus ring, in canvas units out from the button's edge, so it grows with the interface scale: a light band
// between two dark edges reads over light and dark backgrounds alike, whatever the palette.
constexpr float kRingGap = 5;
constexpr float kRingEdge = 3;
constexpr float kRingBand = 6;
constexpr Color kRingLight{1, 1, 1, 1};
constexpr Color kRingDark{0.05f, 0.06f, 0.1f, 0.9f};
// A button that cannot be pressed (an arrow at the end of its list) is drawn with all it holds faded to this.
constexpr float kNotInteractableAlpha = 0.45f;

// Init describes this layout to GL by offsets, each float pair read from its first member: x with
// y, u with v, radius with mode. The two of a pair must stay side by side. Position, local offset,
// half size and radius are all in pixels.
struct Vertex {
  float x, y, u, v;
  float localX, localY, halfW, halfH;
  float radius, mode;
  uint8_t rgba[4];
};

// A run of vertices drawn by one call, with first and count in vertices, not quads.
struct Batch {
  GLuint sprite = 0;  // 0 while the batch holds no sprite: panels and glyphs fit any batch
  GLsizei first = 0;
  GLsizei count = 0;
};

// Adding a half before the cast rounds to the nearest step, so 0.5 gives 128. The clamp comes
// first because colours multiplied together may leave 0 to 1, and a float beyond a byte's range
// has no defined cast.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The result multiplies the image's own colour in EmitImage, so a white look leaves the image as
// it is.
Color LookColor(const Button& button) {
  switch (button.look()) {
    case ButtonLook::Normal: return button.normalColor;
    case ButtonLook::Hovered: return button.hoveredColor;
    case ButtonLook::Pressed: return button.pressedColor;
    case ButtonLook::Disabled: return button.disabledColor;
  }
  return button.normalColor;
}

// A saved enable flag, put back when the drawing is done, so the 3D pass finds its state as it left it.
class SavedCap {
 public:
  // Reads the flag when built, so it must stand before the call that changes that flag.
  explicit SavedCap(GLenum cap) : cap_(cap), was_(glIsEnabled(cap) == GL_TRUE) {}
  ~SavedCap() {
    if (was_) {
      glEnable(cap_);
    } else {
      glDisable(cap_);
    }
  }
  // A copy would put the flag back a second time, at the end of its own life, perhaps in the
  // middle of the drawing.
  SavedCap(const SavedCap&) = delete;
  SavedCap& operator=(const SavedCap&) = delete;

 private:
  GLenum cap_;
  bool was_;
};

}  // namespace

// Everything behind UiRenderer: the GL objects, the texture caches and the lists a frame is built
// in. Visit and the Emit methods only fill vertices and batches on the CPU, reading the canvas
// scale and pixel ratio that Draw sets beforehand; Draw then sends it all to GL in one go.
struct UiRenderer::Impl {
  // An entry with no texture stands for a file that could not be read.
  struct Sprite {
    GlObject texture{GlKind::Texture};
    Vec2 size{0};
  };

  GlProgram program;
  GlObject vao{GlKind::VertexArray};
  GlObject vbo{GlKind::Buffer};
  GlObject glyphs{GlKind::Texture};
  // Bound to the sprite unit for batches without a sprite; none of their quads samples it.
  GlObject white{GlKind::Texture};
  GLsizeiptr vboCapacity = 0;
  GLint viewportUniform = -1;
  bool ready = false;
  std::filesystem::path contentDir;
  FontAtlas font;
  // Keyed by the name as the image writes it, and never emptied while the renderer lives. "star"
  // and "star.png" read the same file but make two entries.
  std::unordered_map<std::string, Sprite> sprites;
  // The run-time pictures drawn in the last frame, by their pixels: a texture lives while its picture shows.
  struct Picture {
    GlObject texture{GlKind::Texture};
    // Weak, so the cache does not keep the pixels in memory. It does keep their control block,
    // which is what lets PictureTexture tell a new picture from an old one at the same address.
    std::weak_ptr<const ImagePixels> source;
    // Set when the picture is drawn, cleared by ForgetUnseenPictures at the end of the walk.
    bool seen = false;
  };
  std::unordered_map<const ImagePixels*, Picture> pictures;
  std::vector<unsigned char> premultiplied;

  // Reused every frame.
  std::vector<Vertex> vertices;
  std::vector<Batch> batches;
  std::vector<Canvas*> canvases;
  std::vector<GlyphQuad> glyphQuads;

  UiRenderer::Stats stats;

  // The button the keys' focus rests on, ringed when drawn.
  const Button* focus = nullptr;

  // The canvas being drawn: canvas units to pixels.
  float canvasScale = 1;
  // Pixels per window point on each axis, 2 where a 400-point width covers 800 pixels.
  Vec2 pixelRatio{1};
  // In window points, not pixels; ToPixels flips y with it before applying the pixel ratio.
  float screenHeight = 0;

  bool Init();
  void Draw(Scene& scene, const Vec2& screenSize, const Vec2& pixelSize);
  void FindCanvases(const GameObject& object);
  void Visit(const GameObject& object, const Rect& parentRect, float alpha, bool isCanvas);
  void EmitImage(const Image& image, const Rect& rect, float alpha);
  void EmitRawImage(const RawImage& image, const Rect& rect, float alpha);
  GLuint PictureTexture(const std::shared_ptr<const ImagePixels>& pixels);
  void ForgetUnseenPictures();
  // A mipmapped, clamped texture of the RGBA pixels, their colour multiplied by their alpha on the way.
  void UploadPremultiplied(GlObject& texture, int width, int height, const unsigned char* rgba);
  void EmitText(const Text& text, const Rect& rect, float alpha);
  void EmitFocusRing(const Image* image, const Rect& rect, float alpha);
  Rect ToPixels(const Rect& canvasRect) const;
  void PushQuad(const Rect& px, const Vec2& uvMin, const Vec2& uvMax, const Color& color, float radius, QuadMode mode,
                GLuint sprite);
  const Sprite* SpriteFor(const std::string& name, const GameObject& user);
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because the unique_ptr needs the whole type to delete it.
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init() { return impl_->Init(); }

void UiRenderer::Draw(Scene& scene, const Vec2& screenSize, const Vec2& pixelSize) {
  impl_->Draw(scene, screenSize, pixelSize);
}

// Draw resets these before anything else, so a frame that returns early does not show the numbers
// of the one before.
UiRenderer::Stats UiRenderer::lastStats() const { return impl_->stats; }

// Needs a current GL context. Calling it again after success does nothing; after a failed shader
// build ready is still false, so Draw returns at once and a later call tries again.
bool UiRenderer::Impl::Init() {
  if (ready) return true;
  if (!program.Build("interface", kVertexShader, kFragmentShader)) {
    Log::Error("the interface cannot be drawn: its shader did not build");
    return false;
  }
  program.Use();
  // The units match those Draw binds: glyphs on 0, sprites on 1. Samplers belong to the program,
  // so setting them once is enough, but the program must be in use at the time.
  glUniform1i(program.Uniform("uGlyphs"), 0);
  glUniform1i(program.Uniform("uSprite"), 1);
  viewportUniform = program.Uniform("uViewport");
  glUseProgram(0);

  // The vertex array records, for each attribute, the buffer bound when its pointer is set, so the
  // buffer is bound before the attributes are described. Draw then only binds the vertex array.
  glBindVertexArray(vao.Create());
  glBindBuffer(GL_ARRAY_BUFFER, vbo.Create());
  const auto attribute = [](GLuint index, GLint size, GLenum type, GLboolean normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, x));
  attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u));
  attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, localX));
  attribute(3, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, halfW));
  attribute(4, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, radius));
  // Normalized: the bytes 0 to 255 reach the shader as 0 to 1.
  attribute(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, rgba));
  glBindVertexArray(0);

  const unsigned char whitePixel[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, white.Create());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Without a running engine the directory fixed at build time is used.
  contentDir = Engine::Current() != nullptr ? Engine::Current()->options().contentDir
                                            : std::filesystem::path(ROLLWAY_CONTENT_DIR);
  font.Load(contentDir / "fonts" / "DejaVuSans.ttf", contentDir / "fonts" / "DejaVuSans-Bold.ttf");
  // Left to the driver to fill: the rows baked glyphs fill are uploaded as they are, and until then none is drawn
  // from, so the atlas costs only the memory its glyphs take.
  UploadR8Texture(glyphs, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, nullptr, GL_CLAMP_TO_EDGE);
  ready = true;
  return true;
}

// Walks depth first in child order, so canvases are collected in scene order, which the sort in
// Draw relies on for equal sorting orders.
void UiRenderer::Impl::FindCanvases(const GameObject& object) {
  if (!object.activeInHierarchy()) return;
  // The outermost canvas owns everything below it, nested canvases included.
  if (Canvas* canvas = object.GetComponent<Canvas>()) {
    // A disabled canvas still ends the walk here, so nothing below it is drawn, not even an
    // enabled canvas nested in it.
    if (canvas->isActiveAndEnabled()) canvases.push_back(canvas);
    return;
  }
  for (const Transform* child : object.transform().children()) FindCanvases(child->gameObject());
}

// The order matters: canvases are found and sorted, the walk lays out text and so may add glyphs
// to the atlas, and only then are the atlas's changed rows uploaded and the batches drawn.
// Uploading before the walk would leave new glyphs blank for a frame.
void UiRenderer::Impl::Draw(Scene& scene, const Vec2& screenSize, const Vec2& pixelSize) {
  stats = {};
  // Both sizes are divided by, the screen size just below and the pixel size in the vertex shader.
  if (!ready || screenSize.x <= 0 || screenSize.y <= 0 || pixelSize.x <= 0 || pixelSize.y <= 0) return;
  SetScreenSize(screenSize);
  pixelRatio = pixelSize / screenSize;
  screenHeight = screenSize.y;

  canvases.clear();
  for (const GameObject* root : scene.roots()) FindCanvases(*root);
  // Insertion sort: stable, and it allocates nothing (std::stable_sort may).
  for (size_t i = 1; i < canvases.size(); ++i) {
    // The strict comparison never swaps equals, so canvases of one order stay in scene order:
    // orders 1, 0, 1 become 0, 1, 1 with the two ones as they were.
    for (size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder; --j) {
      std::swap(canvases[j], canvases[j - 1]);
    }
  }

  vertices.clear();
  batches.clear();
  const UiInput* ui = Engine::Current() != nullptr ? Engine::Current()->Find<UiInput>() : nullptr;
  // Read afresh each frame; Visit compares this bare pointer with the buttons it meets and never
  // follows it.
  focus = ui != nullptr ? ui->focus() : nullptr;
  for (const Canvas* canvas : canvases) {
    canvasScale = canvas->ScaleFactor(screenSize);
    Visit(canvas->gameObject(), canvas->CanvasRect(screenSize), GroupAlpha(canvas->gameObject()), true);
  }
  // Before the early return, so that a frame with nothing to draw still frees the textures of
  // pictures no longer shown. After the walk, because only then is it known which were used.
  ForgetUnseenPictures();
  if (vertices.empty()) return;
  // Each quad is two triangles of their own, six vertices: 18 vertices are 3 quads.
  stats.quads = static_cast<int>(vertices.size() / 6);
  stats.drawCalls = static_cast<int>(batches.size());

  if (font.dirty()) {
    glBindTexture(GL_TEXTURE_2D, glyphs.id());
    // The atlas has one byte per pixel and no padding between rows; the usual alignment of 4 could
    // make GL skip bytes at row ends. It is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The bottom row is excluded: 32 and 48 upload 16 rows, starting 32 full rows into the pixels.
    const auto [top, bottom] = font.dirtyRows();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, FontAtlas::kAtlasSize, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                    font.pixels() + static_cast<size_t>(top) * FontAtlas::kAtlasSize);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    font.ClearDirty();
  }

  const SavedCap depth(GL_DEPTH_TEST);
  const SavedCap cull(GL_CULL_FACE);
  const SavedCap scissor(GL_SCISSOR_TEST);
  const SavedCap blend(GL_BLEND);
  // All quads lie at one depth and cover each other by drawing order alone. Culling goes off too,
  // since after the y flip their corners run clockwise, which GL by default takes for a back face.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // The shader has already multiplied colour by alpha; GL_SRC_ALPHA here would apply it twice and
  // darken soft edges.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, static_cast<GLsizei>(pixelSize.x), static_cast<GLsizei>(pixelSize.y));

  program.Use();
  SetUniform(viewportUniform, pixelSize);
  glBindVertexArray(vao.id());
  UploadDynamic(GL_ARRAY_BUFFER, vbo, vboCapacity, vertices.data(),
                static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyphs.id());
  for (const Batch& b : batches) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.sprite != 0 ? b.sprite : white.id());
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
}

// An object's own graphics come first, then its children, so children cover their parent and later
// siblings cover earlier ones. The rectangle and alpha pass down by value, and alpha multiplies on
// the way: a group at 0.5 holding a button that is not interactable draws that button and its
// contents at 0.225.
void UiRenderer::Impl::Visit(const GameObject& object, const Rect& parentRect, float alpha, bool isCanvas) {
  if (!object.activeInHierarchy()) return;
  Rect rect = parentRect;
  // The canvas object's own rectangle and groups are already in what the caller passes.
  if (!isCanvas) {
    // An object without a RectTransform takes its parent's rectangle unchanged.
    if (const auto* rt = object.GetComponent<RectTransform>()) rect = rt->ComputeRect(parentRect);
    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
      alpha *= group->alpha;
    }
  }
  const auto* button = object.GetComponent<Button>();
  if (button != nullptr && button->isActiveAndEnabled() && !button->interactable) alpha *= kNotInteractableAlpha;
  for (const auto& c : object.components()) {
    // A graphic that is none of the three kinds tested below draws nothing itself, but its
    // children are still visited.
    const auto* g = dynamic_cast<const Graphic*>(c.get());
    if (g == nullptr || !g->isActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(g)) {
      EmitImage(*image, rect, alpha);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
      EmitRawImage(*raw, rect, alpha);
    } else if (const auto* text = dynamic_cast<const Text*>(g)) {
      EmitText(*text, rect, alpha);
    }
  }
  for (const Transform* child : object.transform().children()) Visit(child->gameObject(), rect, alpha, false);
  // Over the button and what it holds, under whatever is drawn after it.
  if (button != nullptr && button == focus) EmitFocusRing(object.GetComponent<Image>(), rect, alpha);
}

// Draws two rings, each given by how far its outer edge lies from the button and how wide it is.
// Adding that distance to the button's corner radius keeps the corners concentric with the
// button's own.
void UiRenderer::Impl::EmitFocusRing(const Image* image, const Rect& rect, float alpha) {
  const float radius = image != nullptr ? std::max(image->cornerRadius, 0.0f) : 0.0f;
  const float unit = canvasScale * pixelRatio.y;
  const auto ring = [&](float out, float width, Color color) {
    const Rect grown{rect.min - Vec2(out), rect.max + Vec2(out)};
    color.a *= alpha;
    // The ring's width travels in u. Both uv corners get the same value, so it does not vary
    // across the quad, and the shader keeps only pixels at most that far inside the edge.
    const Vec2 thickness(width * unit, 0);
    PushQuad(ToPixels(grown), thickness, thickness, color, (radius + out) * unit, QuadMode::Ring, 0);
  };
  // 5 + 3 + 6 + 3 = 17 units out. The dark ring is 12 wide, from 17 in to 5; the light one, drawn
  // over it, runs from 14 in to 8, leaving dark edges of 3 on either side.
  const float outer = kRingGap + kRingEdge + kRingBand + kRingEdge;
  ring(outer, outer - kRingGap, kRingDark);
  ring(kRingGap + kRingEdge + kRingBand, kRingBand, kRingLight);
}

// Canvas rectangles have y up and pixels y down, so the canvas top becomes the pixel minimum. With
// scale 2, height 600 and ratio 1, y from 10 to 40 becomes 520 to 580.
Rect UiRenderer::Impl::ToPixels(const Rect& r) const {
  const float s = canvasScale;
  Rect px;
  px.min = {r.min.x * s * pixelRatio.x, (screenHeight - r.max.y * s) * pixelRatio.y};
  px.max = {r.max.x * s * pixelRatio.x, (screenHeight - r.min.y * s) * pixelRatio.y};
  return px;
}

// The image's colour is tinted by an active button on the same object, or failing that by an
// active on-screen control, never by both.
void UiRenderer::Impl::EmitImage(const Image& image, const Rect& rect, float alpha) {
  Color color = image.color;
  const GameObject& object = image.gameObject();
  if (const auto* button = object.GetComponent<Button>(); button != nullptr && button->isActiveAndEnabled()) {
    color *= LookColor(*button);
  } else if (const auto* control = object.GetComponent<ScreenControl>();
             control != nullptr && control->isActiveAndEnabled()) {
    color *= control->Tint();
  }
  color.a *= alpha;
  // Leaving before SpriteFor means a sprite's file is not read until its image is first visible.
  if (color.a <= 0.0f) return;
  Rect px = ToPixels(rect);
  if (px.size().x <= 0 || px.size().y <= 0) return;
  const float radius = std::max(image.cornerRadius, 0.0f) * canvasScale * pixelRatio.y;
  const Sprite* sprite = image.sprite.empty() ? nullptr : SpriteFor(image.sprite, object);
  if (sprite == nullptr) {
    PushQuad(px, Vec2(0), Vec2(1), color, radius, QuadMode::Panel, 0);
    return;
  }
  if (image.preserveAspect && sprite->size.x > 0 && sprite->size.y > 0) {
    const Vec2 box = px.size();
    // The smaller ratio makes the whole sprite fit: 200 by 100 in a box of 100 by 100 gives 0.5,
    // so it is drawn 100 by 50, centred with 25 free above and below.
    const float fit = std::min(box.x / sprite->size.x, box.y / sprite->size.y);
    const Vec2 size = sprite->size * fit;
    px.min = px.center() - size * 0.5f;
    px.max = px.min + size;
  }
  PushQuad(px, Vec2(0), Vec2(1), color, radius, QuadMode::Sprite, sprite->texture.id());
}

// A picture that is transparent or has no area returns before PictureTexture, so it does not count
// as seen and its texture is dropped after the walk.
void UiRenderer::Impl::EmitRawImage(const RawImage& image, const Rect& rect, float alpha) {
  const std::shared_ptr<const ImagePixels>& pixels = image.pixels();
  if (!pixels || pixels->rgba.empty()) return;
  Color color = image.color;
  color.a *= alpha;
  if (color.a <= 0.0f) return;
  const Rect px = ToPixels(rect);
  if (px.size().x <= 0 || px.size().y <= 0) return;
  const float radius = std::max(image.cornerRadius, 0.0f) * canvasScale * pixelRatio.y;
  PushQuad(px, Vec2(0), Vec2(1), color, radius, QuadMode::Sprite, PictureTexture(pixels));
}

// Uploads only when the entry is new or its pixels have another owner. Pixels altered in place
// under the same owner would not be noticed; a changed picture has to come as a new object.
GLuint UiRenderer::Impl::PictureTexture(const std::shared_ptr<const ImagePixels>& pixels) {
  Picture& picture = pictures[pixels.get()];
  picture.seen = true;
  // The same address may hold a new picture once the old one is gone.
  if (!picture.texture || picture.source.owner_before(pixels) || pixels.owner_before(picture.source)) {
    picture.source = pixels;
    UploadPremultiplied(picture.texture, pixels->width, pixels->height, pixels->rgba.data());
  }
  return picture.texture.id();
}

void UiRenderer::Impl::ForgetUnseenPictures() {
  // One frame without being drawn is enough to lose the texture; the picture is uploaded again
  // when it returns.
  std::erase_if(pictures, [](const auto& entry) { return !entry.second.seen; });
  for (auto& [key, picture] : pictures) picture.seen = false;
}

// The source must hold width times height times 4 bytes. The multiplied copy goes to a buffer
// shared by sprites and pictures, so it is valid only until the next upload.
void UiRenderer::Impl::UploadPremultiplied(GlObject& texture, int width, int height, const unsigned char* rgba) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  premultiplied.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* from = rgba + i * 4;
    unsigned char* to = premultiplied.data() + i * 4;
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100.
    for (int k = 0; k < 3; ++k) to[k] = static_cast<unsigned char>((from[k] * from[3] + 127) / 255);
    to[3] = from[3];
  }
  glBindTexture(GL_TEXTURE_2D, texture.Create());
  UploadMipmappedRgba(width, height, premultiplied.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UiRenderer::Impl::EmitText(const Text& text, const Rect& rect, float alpha) {
  if (text.text.empty()) return;
  Color color = text.color;
  color.a *= alpha;
  // Text faded out entirely takes its shadow with it, whatever the shadow's own alpha.
  if (color.a <= 0.0f) return;
  const float pixelSize = text.fontSize * canvasScale * pixelRatio.y;
  glyphQuads.clear();
  font.Layout(text.text, text.bold, pixelSize, text.alignment, ToPixels(rect), glyphQuads);
  if (Color shadow = text.shadowColor; shadow.a > 0.0f) {
    shadow.a *= alpha;
    // Added to pixel positions, so a positive y offset moves the shadow down.
    const Vec2 shift = text.shadowOffset * canvasScale * pixelRatio;
    // All shadows go in before any letter, so the shadow of one glyph cannot fall over its
    // neighbour.
    for (const GlyphQuad& g : glyphQuads) {
      PushQuad({g.min + shift, g.max + shift}, g.uvMin, g.uvMax, shadow, 0, QuadMode::Glyph, 0);
    }
  }
  for (const GlyphQuad& g : glyphQuads) PushQuad({g.min, g.max}, g.uvMin, g.uvMax, color, 0, QuadMode::Glyph, 0);
}

// Quads are appended in drawing order and never rearranged. A new batch starts only when two
// different sprites meet: a panel, sprite A, a glyph and sprite B make two batches, the first
// three quads under A and the last under B.
void UiRenderer::Impl::PushQuad(const Rect& px, const Vec2& uvMin, const Vec2& uvMax, const Color& color,
                                float radius, QuadMode mode, GLuint sprite) {
  if (batches.empty() || (sprite != 0 && batches.back().sprite != 0 && batches.back().sprite != sprite)) {
    batches.push_back({sprite, static_cast<GLsizei>(vertices.size()), 0});
  } else if (sprite != 0) {
    // A batch begun by panels or glyphs takes on the first sprite that joins it.
    batches.back().sprite = sprite;
  }
  const Vec2 half = px.size() * 0.5f;
  const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  // The signs pick the edge on each axis and, times the half size, give the corner's offset from
  // the centre, from which the shader measures rounded corners.
  const auto corner = [&](float fx, float fy) {
    Vertex v{};
    v.x = fx > 0 ? px.max.x : px.min.x;
    v.y = fy > 0 ? px.max.y : px.min.y;
    v.u = fx > 0 ? uvMax.x : uvMin.x;
    v.v = fy > 0 ? uvMax.y : uvMin.y;
    v.localX = fx * half.x;
    v.localY = fy * half.y;
    v.halfW = half.x;
    v.halfH = half.y;
    v.radius = radius;
    v.mode = static_cast<float>(mode);
    std::copy(rgba, rgba + 4, v.rgba);
    vertices.push_back(v);
  };
  corner(-1, -1);
  corner(1, -1);
  corner(-1, 1);
  corner(-1, 1);
  corner(1, -1);
  corner(1, 1);
  batches.back().count += 6;
}

// Each name is tried once. A failure is stored as well, so a missing file is neither read nor
// warned about again every frame, and the warning names only the first object that asked for it.
const UiRenderer::Impl::Sprite* UiRenderer::Impl::SpriteFor(const std::string& name, const GameObject& user) {
  auto it = sprites.find(name);
  if (it == sprites.end()) {
    std::filesystem::path file = contentDir / "sprites" / name;
    // "icons/star" is read from sprites/icons/star.png; a name with an extension is used as it is.
    if (!file.has_extension()) file += ".png";
    Sprite sprite;
    ImagePixels image = ReadImageFile(file);
    if (!image) {
      Log::Warn("{}: sprite '{}' cannot be read from {} ({}); drawn as a plain colour", user.Path(), Excerpt(name),
                file.string(), image.problem);
    } else {
      const int w = image.width;
      const int h = image.height;
      UploadPremultiplied(sprite.texture, w, h, image.rgba.data());
      sprite.size = Vec2(w, h);
    }
    it = sprites.emplace(name, std::move(sprite)).first;
  }
  // The pointer stays good as more sprites load, since an unordered_map does not move its elements
  // when it grows.
  return it->second.texture ? &it->second : nullptr;
}

namespace {
// Fits UiRenderer to the renderer's overlay passes. It asks the engine for the scene at every draw
// and keeps no pointer to it.
class InterfaceOverlay : public OverlayPass {
 public:
  bool Init() { return ui_.Init(); }
  void Draw(const Vec2& points, const Vec2& pixels) override { ui_.Draw(Engine::Get().scene(), points, pixels); }

 private:
  UiRenderer ui_;
};
}  // namespace

// The overlay is handed over only once its GL side is ready; on failure it is destroyed here and
// the renderer is left untouched. Init makes GL calls, so the context must be current.
bool AddInterfaceOverlay(Renderer& renderer) {
  auto overlay = std::make_unique<InterfaceOverlay>();
  if (!overlay->Init()) {
    Log::Warn("the interface will not be drawn; the 3D picture still is");
    return false;
  }
  renderer.AddOverlay(std::move(overlay));
  return true;
}

}  // namespace rw
