// The meshes of the scene: collected once a frame, culled per view, sorted by mesh and texture and drawn as
// instanced batches, lit by the directional light with its shadow map, ambient light and fog.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GlObject.h"
#include "platform/render/GlProgram.h"
#include "platform/core/MeshData.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderView.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/TextureCache.h"

namespace rw {

class GameObject;
class Light;
class MeshRenderer;

struct MeshPassStats {
  int drawCalls = 0;
  int instances = 0;
  int shadowDrawCalls = 0;
  int shadowCasters = 0;
  int64_t triangles = 0;
  int64_t shadowTriangles = 0;
};

class MeshPass {
 public:
  explicit MeshPass(TextureCache& textures) : textures_(textures) {}
  bool Init();
  // Gathers every visible mesh renderer; once a frame, before the views.
  void Collect();
  // Gathers the enabled mesh renderers under `root` that would show were it active, whether or not it is (a tree
  // kept out of the scene's picture and drawn on its own).
  void CollectUnder(const GameObject& root);
  // Renders the shadow map for the view (when the light casts shadows); leaves the framebuffer to the caller.
  void DrawShadows(const RenderView& view, const Light* light, const WorldLook& look);
  void Draw(const RenderView& view, const Light* light, const WorldLook& look);
  const MeshPassStats& stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

 private:
  static constexpr size_t kDetailLevels = 4;
  struct GpuMesh {
    GlObject vertexArray{GlKind::VertexArray};
    GlObject vertices{GlKind::Buffer};
    GlObject indices{GlKind::Buffer};
    GLsizei indexCount = 0;
    Vec3 center{0};
    float radius = 0;
    // Of the curve its segments follow (its bounding radius for other shapes): what the detail level goes by.
    float curveRadius = 0;
    uint32_t id = 0;
    // The same shape with fewer and fewer segments (itself where there is none), finest first, for small views
    // of it and for shadows; empty until first drawn.
    std::array<const GpuMesh*, kDetailLevels> levels{};
    // The level for a radius of this many pixels (or shadow-map texels).
    const GpuMesh& ForPixels(float pixels) const;
  };
  // One instance as the shaders read it (attribute locations in RenderShaders.h).
  struct Instance {
    float model[16];
    float color[4];
    float params[4];  // specular, receives shadows, texture scale x, y
    float emission;
  };
  struct Item {
    const GpuMesh* mesh = nullptr;
    GLuint texture = 0;
    bool transparent = false;
    Vec3 center{0};
    float radius = 0;
    float curveRadius = 0;
    bool castsShadows = false;
    Instance instance{};
  };

  // One item drawn in the current pass, with the mesh chosen for the view.
  struct Chosen {
    uint64_t key;
    const GpuMesh* mesh;
    uint32_t item;
    float distance;  // from the view, for the order of the batches
  };
  // A run of chosen items drawn in one call.
  struct Batch {
    size_t start;
    size_t end;
    bool transparent;
    float distance;  // of its nearest item
  };

  void Add(const MeshRenderer& r);
  void AddTree(const GameObject& object);
  GpuMesh& MeshFor(const MeshData& data);
  void BuildLevels(GpuMesh& mesh, const PrimitiveParams& params);
  void EnsureShadowMap(int size);
  void DrawCascade(const ShadowCascade& cascade, int index);
  // Sorts the chosen items, uploads their instances and draws one call per run of equal keys.
  void DrawBatches(bool shadowPass);
  void Choose(uint32_t item, const GpuMesh& mesh, bool shadowPass, float distance = 0);
  void BindInstances(size_t first) const;

  struct LitProgram {
    GlProgram program;
    struct {
      GLint viewProjection, shadowMatrix[kShadowCascades], shadowNormalOffset, shadowSplit, shadowFade, shadowTexel,
          shadowMap, lightDirection, lightColor, ambient, cameraPosition, cameraForward, fogColor, fog, shadowOn,
          shadowStrength;
    } u{};
  };
  bool BuildLit(LitProgram& lit, const char* name, const char* defines);
  // Uniforms of the view and the light, set on both lit programs.
  void SetLitUniforms(LitProgram& lit, const RenderView& view, const Light* light, const WorldLook& look) const;

  TextureCache& textures_;
  LitProgram plain_;
  LitProgram textured_;
  GlProgram depth_;
  std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;
  uint32_t nextMeshId_ = 1;
  std::vector<Item> items_;
  std::vector<Chosen> chosen_;
  std::vector<Batch> batches_;
  std::vector<Instance> instances_;
  GlObject instanceBuffer_{GlKind::Buffer};
  GLsizeiptr instanceCapacity_ = 0;
  GlObject shadowFramebuffer_{GlKind::Framebuffer};
  // The cascades side by side, each a square of shadowSize_.
  GlObject shadowMap_{GlKind::Texture};
  int shadowSize_ = 0;
  ShadowFit cascades_{};
  float shadowFadeStart_ = 0;
  float shadowFadeEnd_ = 1;
  bool shadowsReady_ = false;
  MeshPassStats stats_;
  GLint depthLightViewProjection_ = -1;
};

}  // namespace rw
