// GLSL sources of the 3D passes (the #version line is added by GlProgram).
#pragma once

namespace rw::shaders {

// Vertex attribute locations shared by the mesh passes and the vertex layouts built for them.
inline constexpr unsigned kPosition = 0;
inline constexpr unsigned kNormal = 1;
inline constexpr unsigned kUv = 2;
inline constexpr unsigned kModel = 3;        // four columns: 3..6
inline constexpr unsigned kColor = 7;
inline constexpr unsigned kParams = 8;
inline constexpr unsigned kEmission = 9;

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSkyBakeVertex;
extern const char* const kSkyBakeFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

}  // namespace rw::shaders
