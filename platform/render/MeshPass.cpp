// Collecting, culling, batching and drawing the scene's meshes, and the shadow map.
#include "platform/render/MeshPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderShaders.h"

namespace rw {
namespace {

// Draws the collected meshes in instanced batches, first into a two-cascade shadow atlas and then
// lit. Collect or CollectUnder turns renderers into items; DrawShadows and Draw each cull those
// items, pick a detail level by projected size and hand the chosen ones to DrawBatches.
// DrawShadows has to run before Draw, because it leaves the cascades, the fade range and the
// shadowsReady_ flag that the lit uniforms read. Both passes refill the same chosen, batch and
// instance lists, so nothing in them outlives a pass.
constexpr int kMinShadowSize = 256;
constexpr int kMaxShadowSize = 4096;
// The top bit of a sort key, above the mesh id, so that transparent items sort after the opaque
// ones.
constexpr uint64_t kTransparentBit = 1ull << 63;
// Receivers are looked up this far out along their normal: the filter reaches a texel and a half from the centre.
constexpr float kNormalOffsetTexels = 1.5f;
// Shadows thin out over the last part of the shadow distance instead of ending on a line.
constexpr float kShadowFadeShare = 0.2f;
// Maps a cascade's clip space to its square of the shadow atlas and the depth to 0..1.
// The lit shaders know two cascades, the near and the far.
static_assert(kShadowCascades == 2);
// With two cascades w is 0.5: for index 1, clip x of -1 lands on 0.25 - 0.5 + 0.75 = 0.5 and clip
// x of 1 on 1, the right half of the atlas.
Mat4 AtlasBias(int index) {
  constexpr float w = 1.0f / kShadowCascades;
  Mat4 m(1);
  m[0][0] = 0.5f * w;
  m[1][1] = 0.5f;
  m[2][2] = 0.5f;
  m[3] = Vec4(0.5f * w + w * static_cast<float>(index), 0.5f, 0.5f, 1);
  return m;
}
// Triangles of the lit pass handed to the driver between flushes.
constexpr int64_t kFlushTriangles = 3000;
// Round shapes are drawn with fewer segments the smaller they are on screen (radius in pixels) or in the shadow
// map (in texels): triangles are what llvmpipe's single setup thread pays for, in both passes alike.
struct DetailLevel {
  int divisor;      // of the shape's segments
  int minSegments;  // never fewer than these
  float minPixels;  // used from this radius up
};
// Ordered from finest to coarsest with falling thresholds, because ForPixels stops at the first
// level whose threshold the radius reaches.
constexpr DetailLevel kLevels[] = {{1, 0, 28}, {2, 8, 10}, {4, 6, 3}, {8, 4, 0}};

// The interleaved layout of the vertex buffer, uploaded byte for byte; the attribute pointers in
// MeshFor take their offsets from it.
struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// With a buffer bound, GL reads the pointer argument of an attribute as a byte offset into that
// buffer.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

}  // namespace

// Builds one variant of the shared lit sources and looks up its uniform locations once, so drawing
// makes no lookups by name. A uniform missing from a variant gets -1, which GL ignores when it is
// set.
bool MeshPass::BuildLit(LitProgram& lit, const char* name, const char* defines) {
  if (!lit.program.Build(name, shaders::kLitVertex, shaders::kLitFragment, defines)) return false;
  const GlProgram& p = lit.program;
  auto& u = lit.u;
  u.viewProjection = p.Uniform("uViewProjection");
  u.shadowMatrix[0] = p.Uniform("uShadowMatrix[0]");
  u.shadowMatrix[1] = p.Uniform("uShadowMatrix[1]");
  u.shadowNormalOffset = p.Uniform("uShadowNormalOffset");
  u.shadowSplit = p.Uniform("uShadowSplit");
  u.shadowFade = p.Uniform("uShadowFade");
  u.shadowTexel = p.Uniform("uShadowTexel");
  u.cameraForward = p.Uniform("uCameraForward");
  u.shadowMap = p.Uniform("uShadowMap");
  u.lightDirection = p.Uniform("uLightDirection");
  u.lightColor = p.Uniform("uLightColor");
  u.ambient = p.Uniform("uAmbient");
  u.cameraPosition = p.Uniform("uCameraPosition");
  u.fogColor = p.Uniform("uFogColor");
  u.fog = p.Uniform("uFog");
  u.shadowOn = p.Uniform("uShadowOn");
  u.shadowStrength = p.Uniform("uShadowStrength");
  // Sampler units are state of the program, so they are set once here while it is in use: 0 for
  // the surface texture and 1 for the shadow map, the units Draw binds.
  p.Use();
  SetUniform(p.Uniform("uTexture"), 0);
  SetUniform(u.shadowMap, 1);
  glUseProgram(0);
  return true;
}

// Fails on the first program that does not build. An incomplete shadow framebuffer is not a
// failure: the meshes are then drawn without shadows.
bool MeshPass::Init() {
  if (!BuildLit(plain_, "lit meshes", "")) return false;
  if (!BuildLit(textured_, "lit textured meshes", "#define TEXTURED\n")) return false;
  if (!depth_.Build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment)) return false;
  depthLightViewProjection_ = depth_.Uniform("uLightViewProjection");
  EnsureShadowMap(WorldLook{}.shadowResolution);
  return true;
}

void MeshPass::EnsureShadowMap(int size) {
  // Clamped before the comparison, so that a setting out of range, such as 10000, settles at 4096
  // instead of reallocating the map on each call.
  size = std::clamp(size, kMinShadowSize, kMaxShadowSize);
  // A size whose framebuffer proved incomplete is not tried again either; shadows stay off until
  // another size is asked for.
  if (size == shadowSize_) return;
  shadowSize_ = size;
  glBindTexture(GL_TEXTURE_2D, shadowMap_.Create());
  // The cascades lie side by side in one texture: a size of 2048 gives 4096 by 2048 texels. The
  // null pointer reserves the store without filling it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size * kShadowCascades, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of comparing a reference depth with the stored one, not the depth
  // itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.Create());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.id(), 0);
  // There is no colour attachment, so colour drawing and reading are turned off for this
  // framebuffer.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warn("the shadow map framebuffer is incomplete; shadows are off");
    // The empty handle is what DrawShadows tests before it draws anything.
    shadowFramebuffer_.Reset();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the GPU copy of a mesh, uploading it on first use. Copies are found by the address of
// the data, not by its contents, so data edited in place would not be uploaded again. Each copy
// has its own heap block, so references to it survive growth of the map.
MeshPass::GpuMesh& MeshPass::MeshFor(const MeshData& data) {
  auto it = meshes_.find(&data);
  if (it != meshes_.end()) return *it->second;
  auto mesh = std::make_unique<GpuMesh>();
  mesh->id = nextMeshId_++;
  std::vector<Vertex> vertices(data.positions.size());
  Vec3 lo = data.positions.empty() ? Vec3(0) : data.positions.front();
  Vec3 hi = lo;
  for (size_t i = 0; i < vertices.size(); ++i) {
    // Missing normals become straight up and missing texture coordinates zero, so short arrays are
    // never read past their end.
    vertices[i] = {data.positions[i], i < data.normals.size() ? data.normals[i] : kUp,
                   i < data.uvs.size() ? data.uvs[i] : Vec2(0)};
    lo = glm::min(lo, data.positions[i]);
    hi = glm::max(hi, data.positions[i]);
  }
  // The sphere is centred on the bounding box but reaches only to the farthest vertex. A ball of
  // radius 0.5 thus gets about 0.5, not the 0.87 of its box's half diagonal.
  mesh->center = (lo + hi) * 0.5f;
  for (const Vec3& p : data.positions) mesh->radius = std::max(mesh->radius, glm::length(p - mesh->center));
  mesh->indexCount = static_cast<GLsizei>(data.indices.size());

  glBindVertexArray(mesh->vertexArray.Create());
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertices.Create());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array records the index buffer binding, so this has to happen while the array is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.Create());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(shaders::kPosition);
  glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(shaders::kNormal);
  glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(shaders::kUv);
  glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
  // These attributes advance once per instance instead of per vertex. Their pointers are set later
  // by BindInstances, since they change with the batch; the loop needs the locations from kModel
  // to kEmission to be consecutive.
  for (GLuint a = shaders::kModel; a <= shaders::kEmission; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  // Taken before the move, which hands over the pointer but leaves the mesh where it is.
  GpuMesh& ref = *mesh;
  meshes_.emplace(&data, std::move(mesh));
  return ref;
}

// Links a mesh to coarser versions of its shape. Each level starts as the mesh itself, so a level
// that is skipped falls back to full detail, and a non-null levels[0] marks the mesh as done.
void MeshPass::BuildLevels(GpuMesh& mesh, const PrimitiveParams& params) {
  static_assert(std::size(kLevels) == kDetailLevels);
  mesh.levels.fill(&mesh);
  mesh.curveRadius = mesh.radius;
  switch (params.shape) {
    case PrimitiveShape::Box:
    case PrimitiveShape::Plane:
    case PrimitiveShape::Ramp:
    case PrimitiveShape::SmoothRamp: return;  // its few slope steps show at any distance
    // Only the corners are round, so their radius decides the detail; a wide platform with small
    // corners can drop segments even when it is large on screen.
    case PrimitiveShape::RoundedPlatform: mesh.curveRadius = std::min(mesh.radius, params.cornerRadius); break;
    case PrimitiveShape::Sphere:
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Pipe:
    case PrimitiveShape::Arc:
    case PrimitiveShape::HalfPipe: mesh.curveRadius = std::min(mesh.radius, params.radius); break;
  }
  for (size_t l = 1; l < kDetailLevels; ++l) {
    PrimitiveParams fewer = params;
    // From 24 segments the levels get 12, 6 and 4, the last being raised from 3 by its minimum.
    fewer.segments = std::max(kLevels[l].minSegments, params.segments / kLevels[l].divisor);
    // A minimum can undo the division: 8 segments stay 8 at the second level, which then keeps the
    // full mesh.
    if (fewer.segments >= params.segments) continue;
    GpuMesh& coarse = MeshFor(*SharedPrimitive(fewer));
    // The coarse mesh may also be the full mesh of another filter, so it gets levels of its own.
    // The recursion ends because the segment count falls with each step.
    if (coarse.levels[0] == nullptr) BuildLevels(coarse, fewer);
    mesh.levels[l] = &coarse;
  }
}

// A radius of 12 pixels misses the 28 of the finest level but reaches the 10 of the next, so half
// the segments are drawn. The last level takes whatever is left.
const MeshPass::GpuMesh& MeshPass::GpuMesh::ForPixels(float pixels) const {
  size_t l = 0;
  while (l + 1 < kDetailLevels && pixels < kLevels[l].minPixels) ++l;
  return *levels[l];
}

void MeshPass::Choose(uint32_t item, const GpuMesh& mesh, bool shadowPass, float distance) {
  const Item& it = items_[item];
  // Shadows ignore textures and transparency: one call per mesh.
  const uint64_t meshKey = static_cast<uint64_t>(mesh.id) << 32;
  // The mesh id sits above the 32 bits of the texture name: an opaque item with mesh 5 and texture
  // 7 gets (5 << 32) | 7. Equal keys can share one instanced call.
  const uint64_t key = shadowPass ? meshKey : (it.transparent ? kTransparentBit : 0) | meshKey | it.texture;
  chosen_.push_back({key, &mesh, item, distance});
}

void MeshPass::Collect() {
  items_.clear();
  for (MeshRenderer* r : MeshRenderer::All()) {
    if (r->isActiveAndEnabled()) Add(*r);
  }
}

// Replaces the items with those of one subtree. The active state of the root and its parents is
// not consulted, so a tree under an inactive object can still be drawn.
void MeshPass::CollectUnder(const GameObject& root) {
  items_.clear();
  AddTree(root);
}

void MeshPass::AddTree(const GameObject& object) {
  if (const auto* r = object.GetComponent<MeshRenderer>(); r != nullptr && r->enabled()) Add(*r);
  for (const Transform* child : object.transform().children()) {
    // An inactive child cuts off its whole subtree, as its descendants are not visited.
    if (child->gameObject().activeSelf()) AddTree(child->gameObject());
  }
}

// Turns one renderer into an item with world-space bounds and packed instance data. A renderer
// without a filter, or with an empty mesh, adds nothing.
void MeshPass::Add(const MeshRenderer& r) {
  const MeshFilter* filter = r.GetComponent<MeshFilter>();
  if (filter == nullptr) return;
  const MeshData& data = filter->Mesh();
  if (data.empty()) return;
  const Mat4 model = r.transform().LocalToWorld();
  const glm::mat3 linear(model);
  // The determinant is the volume scale: a uniform scale of 0.00001 gives 1e-15 and is skipped.
  // The absolute value lets mirrored objects through.
  if (std::abs(glm::determinant(linear)) < 1e-12f) return;  // scaled flat to nothing
  GpuMesh& mesh = MeshFor(data);
  Item item;
  item.mesh = &mesh;
  // Has to come before curveRadius is read below, since BuildLevels sets it.
  if (mesh.levels[0] == nullptr) BuildLevels(mesh, filter->Params());
  item.texture = textures_.Get(r.texture, r.gameObject());
  item.center = Vec3(model * Vec4(mesh.center, 1));
  // The largest axis scale is used for the sphere: a scale of (1, 3, 1) triples the radius, so
  // culling does not drop a stretched object too early.
  const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  item.radius = mesh.radius * scale;
  item.curveRadius = mesh.curveRadius * scale;
  item.castsShadows = r.castShadows;
  const Color color(Vec3(r.color), r.color.a * r.fade());
  // Fading makes an opaque colour transparent: alpha 1 at fade 0.5 gives 0.5. The margin below 1
  // keeps rounding from moving solid objects into the blended batches.
  item.transparent = color.a < 0.999f;
  Instance& in = item.instance;
  std::memcpy(in.model, glm::value_ptr(model), sizeof in.model);
  std::memcpy(in.color, glm::value_ptr(color), sizeof in.color);
  in.params[0] = std::clamp(r.specular, 0.0f, 4.0f);
  in.params[1] = r.receiveShadows ? 1.0f : 0.0f;
  in.params[2] = r.textureScale.x;
  in.params[3] = r.textureScale.y;
  in.emission = std::clamp(r.emission, 0.0f, 1.0f);
  items_.push_back(item);
}

// Renders the casters into the atlas. It returns with the shadow framebuffer bound and the
// viewport on the last cascade, so the caller has to set its own target again before Draw.
void MeshPass::DrawShadows(const RenderView& view, const Light* light, const WorldLook& look) {
  // Cleared first, so that each early return leaves the lit pass without shadows instead of using
  // an old map.
  shadowsReady_ = false;
  if (light == nullptr || !light->shadows || light->shadowStrength <= 0) return;
  EnsureShadowMap(look.shadowResolution);
  if (!shadowFramebuffer_) return;

  cascades_ = FitShadowCascades(view, light->Direction(), look.shadowDistance, shadowSize_);
  const float farDepth = cascades_.back().farDepth;
  shadowFadeEnd_ = farDepth;
  // With a far depth of 50 the shadows start to fade at 40.
  shadowFadeStart_ = farDepth * (1 - kShadowFadeShare);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.id());
  // Clearing depth obeys the depth mask, so writing has to be on before the clear.
  glDepthMask(GL_TRUE);
  glViewport(0, 0, shadowSize_ * kShadowCascades, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The slope term keeps a surface at a grazing sun off its own texels as far as the filter reaches.
  glPolygonOffset(2.0f, 3.0f);
  depth_.Use();
  for (int i = 0; i < kShadowCascades; ++i) DrawCascade(cascades_[static_cast<size_t>(i)], i);
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadowsReady_ = true;
}

void MeshPass::DrawCascade(const ShadowCascade& cascade, int index) {
  const Frustum volume(cascade.lightViewProjection);
  chosen_.clear();
  for (uint32_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.castsShadows && volume.Intersects(item.center, item.radius)) {
      // Dividing by the world size of a texel gives the radius in texels: 0.5 at 0.05 per texel is
      // 10, which picks the second level.
      Choose(i, item.mesh->ForPixels(item.curveRadius / cascade.texel), true);
    }
  }
  // Keeps this cascade inside its own square of the atlas, matching the offset in AtlasBias.
  glViewport(shadowSize_ * index, 0, shadowSize_, shadowSize_);
  SetUniform(depthLightViewProjection_, cascade.lightViewProjection);
  DrawBatches(true);
  // A caster that reaches into both cascades is counted twice.
  stats_.shadowCasters += static_cast<int>(chosen_.size());
}

// Culls the items against the camera and draws the rest into whatever framebuffer and viewport are
// bound. It sets neither those nor the depth test, so they have to be in place.
void MeshPass::Draw(const RenderView& view, const Light* light, const WorldLook& look) {
  const Frustum frustum(view.viewProjection);
  // Pixels per unit of radius at distance 1.
  const float pixelScale = static_cast<float>(view.pixels.y) * 0.5f / std::tan(glm::radians(view.fieldOfView) * 0.5f);
  chosen_.clear();
  for (uint32_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (!frustum.Intersects(item.center, item.radius)) continue;
    // The lower bound avoids a division by zero when the camera sits at the centre of an object.
    const float distance = std::max(glm::length(item.center - view.position), 1e-3f);
    // At 1080 pixels high and a 90 degree field of view the scale is 540, so a radius of 0.5 at
    // distance 27 covers 10 pixels.
    Choose(i, item.mesh->ForPixels(item.curveRadius * pixelScale / distance), false, distance);
  }
  if (chosen_.empty()) return;
  SetLitUniforms(plain_, view, light, look);
  SetLitUniforms(textured_, view, light, look);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.id());
  // Unit 0 has to be active again, because DrawBatches binds surface textures to the active unit
  // and would otherwise replace the shadow map.
  glActiveTexture(GL_TEXTURE0);
  DrawBatches(false);
}

// Uniforms belong to a program, so Draw calls this for both variants before any batch switches
// between them.
void MeshPass::SetLitUniforms(LitProgram& lit, const RenderView& view, const Light* light,
                              const WorldLook& look) const {
  const auto& u = lit.u;
  lit.program.Use();
  SetUniform(u.viewProjection, view.viewProjection);
  SetUniform(u.cameraPosition, view.position);
  SetUniform(u.ambient, Vec3(look.ambientLight));
  SetUniform(u.fogColor, Vec3(look.fogColor));
  // Packs the start, the inverse of the range and a switch: fog from 20 to 70 gives 20, 0.02 and
  // 1. The lower bound covers an end at or before the start.
  SetUniform(u.fog, Vec3(look.fogStart, 1 / std::max(look.fogEnd - look.fogStart, 1e-3f), look.fog ? 1.0f : 0.0f));
  // Without a light the direction is straight down and the colour black, which leaves valid values
  // and no direct light.
  SetUniform(u.lightDirection, light != nullptr ? SafeNormalize(light->Direction()) : -kUp);
  SetUniform(u.lightColor, light != nullptr ? Vec3(light->color) * light->intensity : Vec3(0));
  // When this is 0 the cascade values set below may be left from an earlier shadow pass.
  SetUniform(u.shadowOn, shadowsReady_ ? 1.0f : 0.0f);
  SetUniform(u.shadowStrength, light != nullptr ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
  SetUniform(u.cameraForward, view.forward);
  for (size_t i = 0; i < cascades_.size(); ++i) {
    SetUniform(u.shadowMatrix[i], AtlasBias(static_cast<int>(i)) * cascades_[i].lightViewProjection);
  }
  // One offset per cascade, since their texels differ in world size: a texel of 0.02 gives 0.03.
  SetUniform(u.shadowNormalOffset, Vec2(cascades_[0].texel, cascades_[1].texel) * kNormalOffsetTexels);
  SetUniform(u.shadowSplit, cascades_[0].farDepth);
  SetUniform(u.shadowFade, Vec2(shadowFadeStart_, 1 / std::max(shadowFadeEnd_ - shadowFadeStart_, 1e-3f)));
  SetUniform(u.shadowTexel, Vec2(1.0f / static_cast<float>(shadowSize_ * kShadowCascades),
                                 1.0f / static_cast<float>(shadowSize_)));
}

// Selects a batch by moving the instance pointers to its first entry, as the draw call used here
// takes no first instance. The pointers are stored in the bound vertex array, so the batch's mesh
// has to be bound before.
void MeshPass::BindInstances(size_t first) const {
  const size_t base = first * sizeof(Instance);
  constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
  // A matrix attribute fills four locations, one per column; column 2 starts 32 bytes into the
  // model.
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(shaders::kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
  }
  // Set in the shadow pass too: an enabled attribute must never point past the buffer.
  glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, color)));
  glVertexAttribPointer(shaders::kParams, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, params)));
  glVertexAttribPointer(shaders::kEmission, 1, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(Instance, emission)));
}

// Draws chosen_ with one instanced call per run of equal keys. The shadow pass needs the depth
// program in use already; the lit pass switches programs and textures itself.
void MeshPass::DrawBatches(bool shadowPass) {
  std::sort(chosen_.begin(), chosen_.end(), [](const Chosen& a, const Chosen& b) { return a.key < b.key; });
  instances_.clear();
  // Copied in sorted order, so that a batch's range in chosen_ is also its range in the instance
  // buffer.
  for (const Chosen& c : chosen_) instances_.push_back(items_[c.item].instance);
  UploadDynamic(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances_.data(),
                static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)));
  batches_.clear();
  // Keys A, A, B give the ranges 0 to 2 and 2 to 3, the end being excluded. A batch takes the
  // distance of its nearest member.
  for (size_t start = 0; start < chosen_.size();) {
    size_t end = start + 1;
    float nearest = chosen_[start].distance;
    for (; end < chosen_.size() && chosen_[end].key == chosen_[start].key; ++end) {
      nearest = std::min(nearest, chosen_[end].distance);
    }
    batches_.push_back({start, end, items_[chosen_[start].item].transparent, nearest});
    start = end;
  }
  // Opaque batches front to back, so that the ground and other large meshes behind small ones lose their
  // covered pixels to the depth test before shading; transparent ones after them.
  if (!shadowPass) {
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
      return a.transparent != b.transparent ? b.transparent : a.distance < b.distance;
    });
  }
  GLuint boundTexture = 0;
  // Starting from null makes the first lit batch select its program, whatever was in use before.
  const GlProgram* program = nullptr;
  bool blending = false;
  int64_t unflushedTriangles = 0;
  for (const Batch& batch : batches_) {
    const Chosen& head = chosen_[batch.start];
    const Item& first = items_[head.item];
    if (!shadowPass) {
      // Items with the white texture use the variant built without TEXTURED.
      const GlProgram& wanted = first.texture == textures_.white() ? plain_.program : textured_.program;
      if (&wanted != program) {
        wanted.Use();
        program = &wanted;
      }
      if (first.texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, first.texture);
        boundTexture = first.texture;
      }
      // Switched on once, as the sort puts transparent batches last. They are still depth-tested
      // but write no depth, so they do not hide one another.
      if (first.transparent && !blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        blending = true;
      }
    }
    glBindVertexArray(head.mesh->vertexArray.id());
    BindInstances(batch.start);
    const auto count = static_cast<GLsizei>(batch.end - batch.start);
    glDrawElementsInstanced(GL_TRIANGLES, head.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    // Widened before multiplying, so that many instances of a large mesh do not overflow 32 bits.
    const int64_t triangles = static_cast<int64_t>(head.mesh->indexCount / 3) * count;
    if (shadowPass) {
      ++stats_.shadowDrawCalls;
      stats_.shadowTriangles += triangles;
    } else {
      ++stats_.drawCalls;
      stats_.instances += count;
      stats_.triangles += triangles;
      // llvmpipe starts filling pixels only when the frame is flushed; handing over the batches in parts lets its
      // threads fill the first while this thread prepares the rest, instead of all of it waiting for the swap.
      unflushedTriangles += triangles;
      if (unflushedTriangles >= kFlushTriangles) {
        glFlush();
        unflushedTriangles = 0;
      }
    }
  }
  // Depth writes have to be back on for later opaque drawing and depth clears.
  if (blending) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
}

}  // namespace rw
