// A real window and renderer under SDL_VIDEODRIVER=offscreen: the frame read back shows the clear colour, a lit
// box facing the camera (so the winding and the projection agree), its shadow (even at a low sun, out to the shadow
// distance), the sky turning with "_Rotation", and particles drawn.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/os/Window.h"
#include "platform/render/AntiAliasing.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderView.h"
#include "platform/render/Renderer.h"
#include "tests/WindowFixture.h"

namespace {

using rw::Color;
using rw::Vec3;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

class RenderFrame : public WindowTest {
 protected:
  void SetUp() override { OpenWindow(kWidth, kHeight); }

  rw::Camera* MakeCamera(Vec3 position, Vec3 euler, rw::ClearFlags clear = rw::ClearFlags::SolidColor) {
    auto* go = Make("Camera");
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    auto* camera = go->AddComponent<rw::Camera>();
    camera->clearFlags = clear;
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    return camera;
  }
  rw::MeshRenderer* MakeMesh(const char* name, rw::PrimitiveShape shape, Vec3 position, Vec3 size, Color color) {
    auto* go = Make(name);
    go->transform().SetPosition(position);
    auto* filter = go->AddComponent<rw::MeshFilter>();
    filter->shape = shape;
    filter->size = size;
    auto* r = go->AddComponent<rw::MeshRenderer>();
    r->color = color;
    r->specular = 0;
    return r;
  }
  rw::Light* MakeLight(Vec3 euler) {
    auto* go = Make("Sun");
    go->transform().SetEulerAngles(euler);
    auto* light = go->AddComponent<rw::Light>();
    light->color = {1, 1, 1, 1};
    return light;
  }
  // No ambient light and no fog, so a colour read back is the light's work alone.
  void DarkWorld() {
    auto* s = Make("Settings")->AddComponent<rw::RenderSettings>();
    s->ambientLight = {0, 0, 0, 1};
    s->fog = false;
  }
  // With ROLLWAY_TEST_FRAMES=DIR each frame is also saved there, to look at.
  const rw::FrameImage& Frame() {
    renderer_->CaptureNextFrame();
    engine.RunFrame();
    if (const char* dir = std::getenv("ROLLWAY_TEST_FRAMES")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      rw::WritePng(renderer_->capturedFrame(),
                   std::filesystem::path(dir) / (std::string(info->name()) + "-" + std::to_string(++shots_) + ".png"));
    }
    return renderer_->capturedFrame();
  }
  static glm::ivec2 PixelOf(const rw::Camera& camera, Vec3 world) {
    const rw::RenderView view = rw::RenderView::For(camera, {kWidth, kHeight});
    const rw::Vec4 clip = view.viewProjection * rw::Vec4(world, 1);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
  }
  static void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 0.02f) << what;
    EXPECT_NEAR(got.g, want.g, 0.02f) << what;
    EXPECT_NEAR(got.b, want.b, 0.02f) << what;
  }

  int shots_ = 0;
};

TEST_F(RenderFrame, ClearColourAroundALitBoxThatFacesTheCamera) {
  MakeCamera({0, 0, -5}, {0, 0, 0});
  DarkWorld();
  MakeLight({0, 0, 0});  // shining along +z, straight at the face the camera sees
  MakeMesh("Box", rw::PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, {1, 0.5f, 0, 1});
  const rw::FrameImage& frame = Frame();
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  ExpectColor(frame.Pixel(3, 3), {0.2f, 0.4f, 0.6f, 1}, "the corner shows the clear colour");
  // An inside-out box would show its far face, turned away from the light: black.
  ExpectColor(frame.Pixel(kWidth / 2, kHeight / 2), {1, 0.5f, 0, 1}, "the near face, fully lit");
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

// The glowing share of a mesh's colour ignores the light: with the light behind them, boxes of one shape show
// nothing, half and all of their colour by their emission, still drawn as one batch.
TEST_F(RenderFrame, EmissionIsTheShareOfTheColourDrawnUnlitAndKeepsTheBatch) {
  const rw::Camera* camera = MakeCamera({0, 0, -6}, {0, 0, 0});
  DarkWorld();
  MakeLight({0, 180, 0});  // shining along -z: the faces the camera sees are turned away
  const float emissions[] = {0, 0.5f, 1};
  for (int i = 0; i < 3; ++i) {
    rw::MeshRenderer* r = MakeMesh("Box", rw::PrimitiveShape::Box, {1.5f * static_cast<float>(i - 1), 0, 0},
                                   {1, 1, 1}, {1, 0.5f, 0, 1});
    r->emission = emissions[i];
  }
  const rw::FrameImage& frame = Frame();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(emissions[i]);
    const glm::ivec2 at = PixelOf(*camera, {1.5f * static_cast<float>(i - 1), 0, -0.5f});
    ExpectColor(frame.Pixel(at.x, at.y), {emissions[i], 0.5f * emissions[i], 0, 1}, "the face towards the camera");
  }
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

// A slanted edge of a lit box on the clear colour: drawn unsmoothed its pixels are one colour or the other; each
// smoothing mode blends a band of pixels along it, and leaves the box's middle and the far corner as they were.
TEST_F(RenderFrame, EachSmoothingModeBlendsTheEdgeAndOnlyTheEdge) {
  auto* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
  camera->backgroundColor = {0, 0, 0, 1};
  DarkWorld();
  MakeLight({0, 0, 0});
  auto* box = MakeMesh("Box", rw::PrimitiveShape::Box, {0, 0, 0}, {2, 2, 1}, {1, 1, 1, 1});
  box->transform().SetEulerAngles({0, 0, 17});
  GLint samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  struct Case {
    rw::AntiAliasing mode;
    bool blends;
  };
  for (const Case c : {Case{rw::AntiAliasing::Off, false}, Case{rw::AntiAliasing::Fxaa, true},
                       Case{rw::AntiAliasing::Multisample, true}}) {
    SCOPED_TRACE(rw::AntiAliasingName(c.mode));
    if (c.mode == rw::AntiAliasing::Multisample && samples < 2) continue;  // the driver offers none
    rw::SetAntiAliasing(c.mode);
    const rw::FrameImage& frame = Frame();
    EXPECT_EQ(renderer_->stats().antiAliasing, c.mode);
    const float lit = frame.Pixel(kWidth / 2, kHeight / 2).r;
    ASSERT_GT(lit, 0.5f) << "the box's face is lit";
    ExpectColor(frame.Pixel(3, 3), {0, 0, 0, 1}, "the far corner");
    ExpectColor(frame.Pixel(kWidth / 2, kHeight / 2), {lit, lit, lit, 1}, "the box's middle");
    int between = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const float v = frame.Pixel(x, y).r / lit;
        if (v > 0.1f && v < 0.9f) ++between;
      }
    }
    // The box's outline is some 400 pixels long; smoothing blends most pixels it crosses.
    if (c.blends) {
      EXPECT_GT(between, 150) << "pixels blended";
    } else {
      EXPECT_LT(between, 20) << "pixels blended";
    }
  }
  rw::SetAntiAliasing(rw::AntiAliasing::Off);
}

// A tree drawn by itself off the screen: switched off as a whole it still draws (save its parts switched off by
// themselves), the scene's other meshes stay out of it, its sky is its own, and the window's frame stays as it was.
TEST_F(RenderFrame, ATreeDrawnOffTheScreenShowsOnlyItselfInTheAskedSize) {
  rw::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
  DarkWorld();
  MakeLight({0, 0, 0});
  MakeMesh("Scene's", rw::PrimitiveShape::Box, {-1.5f, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
  const auto under = [](rw::GameObject* parent, rw::MeshRenderer* mesh) {
    mesh->transform().SetParent(&parent->transform());
  };
  rw::GameObject* tree = Make("Tree");
  under(tree, MakeMesh("Tree's", rw::PrimitiveShape::Box, {1.5f, 0, 0}, {1, 1, 1}, {0, 1, 0, 1}));
  rw::GameObject* off = Make("Off", tree);
  under(off, MakeMesh("Off's", rw::PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 1}));
  off->SetActive(false);
  tree->SetActive(false);
  const rw::FrameImage before = Frame();

  rw::FrameImage image;
  const rw::WorldLook& look = rw::RenderSettings::Current();
  const glm::ivec2 half(kWidth / 2, kHeight / 2);
  ASSERT_TRUE(renderer_->RenderTree(*camera, *tree, look, rw::LastActive<rw::Light>(), half, image));
  ASSERT_EQ(image.width, kWidth / 2);
  ASSERT_EQ(image.height, kHeight / 2);
  const auto at = [&](Vec3 world) {
    const glm::ivec2 p = PixelOf(*camera, world) / 2;
    return image.Pixel(p.x, p.y);
  };
  ExpectColor(at({1.5f, 0, -0.5f}), {0, 1, 0, 1}, "the tree's box");
  ExpectColor(at({-1.5f, 0, -0.5f}), {0.2f, 0.4f, 0.6f, 1}, "the scene's box stays out");
  ExpectColor(at({0, 0, -0.5f}), {0.2f, 0.4f, 0.6f, 1}, "a part switched off stays out");

  // A sky of a new look is painted first, and the picture then lands in the image all the same.
  camera->clearFlags = rw::ClearFlags::Skybox;
  rw::WorldLook yellow = look;
  yellow.skyTopColor = yellow.skyHorizonColor = yellow.groundColor = {1, 1, 0, 1};
  ASSERT_TRUE(renderer_->RenderTree(*camera, *tree, yellow, nullptr, half, image));
  const Color sky = image.Pixel(2, 2);
  EXPECT_GT(sky.r, 0.6f);
  EXPECT_LT(sky.b, 0.4f);
  camera->clearFlags = rw::ClearFlags::SolidColor;

  const rw::FrameImage& after = Frame();
  EXPECT_EQ(after.rgba, before.rgba);
  ExpectColor(after.Pixel(PixelOf(*camera, {-1.5f, 0, -0.5f}).x, PixelOf(*camera, {-1.5f, 0, -0.5f}).y), {1, 0, 0, 1},
              "the window still shows the scene's box");
}

TEST_F(RenderFrame, AnUnreadableTextureIsWarnedAboutAndTheMeshDrawnInItsColour) {
  rw::LogCapture log;
  MakeCamera({0, 0, -5}, {0, 0, 0});
  DarkWorld();
  MakeLight({0, 0, 0});
  MakeMesh("Crate", rw::PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1})->texture = "no-such-texture.png";
  const rw::FrameImage& frame = Frame();
  ExpectColor(frame.Pixel(kWidth / 2, kHeight / 2), {0, 1, 0, 1}, "untextured, in its own colour");
  EXPECT_TRUE(log.Contains("/Crate: cannot read texture")) << "the warning names the object";
  EXPECT_TRUE(log.Contains("no-such-texture.png")) << "and the file";
  Frame();
  const auto warnings = std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
    return line.find("cannot read texture") != std::string::npos;
  });
  EXPECT_EQ(warnings, 1) << "warned once, not every frame";
}

TEST_F(RenderFrame, ManyBoxesOfOneShapeAreOneDrawCallAndOffscreenOnesAreCulled) {
  MakeCamera({0, 0, -20}, {0, 0, 0});
  MakeLight({50, 30, 0});
  for (int i = 0; i < 50; ++i) {
    MakeMesh("Box", rw::PrimitiveShape::Box, {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, 0},
             {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f, 1});
  }
  MakeMesh("Behind", rw::PrimitiveShape::Box, {0, 0, -40}, {1, 1, 1}, {1, 1, 1, 1});
  MakeMesh("Ball", rw::PrimitiveShape::Sphere, {0, 4, 0}, {1, 1, 1}, {1, 1, 1, 1});
  Frame();
  EXPECT_EQ(renderer_->stats().drawCalls, 2);
  EXPECT_EQ(renderer_->stats().instances, 51);
}

TEST_F(RenderFrame, AFloatingBoxShadowsTheGroundBelowIt) {
  const rw::Camera* camera = MakeCamera({0, 6, -8}, {36.87f, 0, 0});
  DarkWorld();
  MakeLight({90, 0, 0});  // straight down
  MakeMesh("Ground", rw::PrimitiveShape::Plane, {0, 0, 0}, {20, 1, 20}, {1, 1, 1, 1});
  MakeMesh("Box", rw::PrimitiveShape::Box, {0, 2, 0}, {1.5f, 1, 1.5f}, {1, 1, 1, 1});
  const rw::FrameImage& frame = Frame();
  const glm::ivec2 under = PixelOf(*camera, {0, 0, 0});
  const glm::ivec2 aside = PixelOf(*camera, {3, 0, 0});
  const float shadowed = frame.Pixel(under.x, under.y).r;
  const float lit = frame.Pixel(aside.x, aside.y).r;
  EXPECT_GT(lit, 0.8f);
  EXPECT_LT(shadowed, lit * (1 - 0.7f)) << "the default shadow strength darkens the light by 80%";
}

TEST_F(RenderFrame, TheSkyTurnsWithRotationAndAFullTurnLooksTheSame) {
  const rw::Camera* camera = MakeCamera({0, 0, 0}, {-20, 0, 0}, rw::ClearFlags::Skybox);
  (void)camera;
  auto& sky = rw::RenderSettings::Skybox();
  const rw::FrameImage first = Frame();
  sky.SetFloat("_Rotation", 90);
  const rw::FrameImage turned = Frame();
  sky.SetFloat("_Rotation", 360);
  const rw::FrameImage fullTurn = Frame();
  int differing = 0;
  int differingAfterFullTurn = 0;
  for (size_t i = 0; i < first.rgba.size(); ++i) {
    differing += std::abs(first.rgba[i] - turned.rgba[i]) > 8 ? 1 : 0;
    differingAfterFullTurn += std::abs(first.rgba[i] - fullTurn.rgba[i]) > 8 ? 1 : 0;
  }
  EXPECT_GT(differing, static_cast<int>(first.rgba.size() / 50)) << "a quarter turn changes the clouds in view";
  EXPECT_LT(differingAfterFullTurn, static_cast<int>(first.rgba.size() / 1000));
}

// The sky is painted once and reused: every change of its look must still show on the next frame, and going back
// must give back the same picture.
TEST_F(RenderFrame, TheSkyFollowsEachChangeOfItsLookOnTheNextFrame) {
  MakeCamera({0, 0, 0}, {-20, 0, 0}, rw::ClearFlags::Skybox);
  auto* settings = Make("Settings")->AddComponent<rw::RenderSettings>();
  auto& sky = rw::RenderSettings::Skybox();
  const auto meanRed = [](const rw::FrameImage& f) {
    double sum = 0;
    for (size_t i = 0; i < f.rgba.size(); i += 4) sum += f.rgba[i];
    return sum / static_cast<double>(f.rgba.size() / 4);
  };
  const double start = meanRed(Frame());
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::function<void()> undo;
    bool brighter;
  };
  const Color top = settings->skyTopColor;
  const Color horizon = settings->skyHorizonColor;
  const Change changes[] = {
      {"exposure", [&] { sky.SetFloat("_Exposure", 0.5f); }, [&] { sky.SetFloat("_Exposure", 1); }, false},
      {"overcast", [&] { sky.SetFloat("_CloudCover", 1); }, [&] { sky.SetFloat("_CloudCover", 0.45f); }, true},
      {"red sky colours",
       [&] {
         settings->skyTopColor = {1, 0.2f, 0.1f, 1};
         settings->skyHorizonColor = {1, 0.5f, 0.3f, 1};
       },
       [&] {
         settings->skyTopColor = top;
         settings->skyHorizonColor = horizon;
       },
       true},
  };
  for (const Change& c : changes) {
    c.apply();
    const double changed = meanRed(Frame());
    if (c.brighter) {
      EXPECT_GT(changed, start + 10) << c.what;
    } else {
      EXPECT_LT(changed, start - 10) << c.what;
    }
    c.undo();
    EXPECT_NEAR(meanRed(Frame()), start, 0.5) << c.what << ", undone";
  }
}

// Cameras draw from the lowest depth up; at equal depths, in the order they were made. Each clears the whole
// screen to its colour, so the picture shows the one drawn last.
TEST_F(RenderFrame, CamerasDrawInDepthOrderAndEqualDepthsInTheOrderTheyCame) {
  struct Case {
    const char* what;
    float depths[3];
    int last;  // index of the camera whose colour must show
  };
  const Case cases[] = {
      {"rising", {0, 1, 2}, 2}, {"falling", {2, 1, 0}, 0}, {"middle highest", {0, 5, -1}, 1}, {"all equal", {3, 3, 3}, 2},
      {"two equal highest", {1, 4, 4}, 2},
  };
  const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    std::vector<rw::GameObject*> made;
    for (int i = 0; i < 3; ++i) {
      rw::Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
      camera->depth = c.depths[i];
      camera->backgroundColor = colors[i];
      made.push_back(&camera->gameObject());
    }
    const rw::FrameImage& frame = Frame();
    ExpectColor(frame.Pixel(kWidth / 2, kHeight / 2), colors[c.last], c.what);
    for (rw::GameObject* go : made) engine.scene().Destroy(*go);
    engine.RunFrame();
  }
}

// Minimising or hiding the window marks the game unseen, which slows its frames; showing it again lifts that.
TEST_F(RenderFrame, AMinimisedOrHiddenWindowSlowsTheLoopUntilItIsBack) {
  const auto send = [&](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_->handle());
    e.window.event = event;
    SDL_PushEvent(&e);
    engine.RunFrame();
  };
  rw::LogCapture log;
  EXPECT_FALSE(engine.background());
  send(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(engine.background());
  EXPECT_TRUE(log.Contains("the window cannot be seen"));
  send(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(engine.background());
  send(SDL_WINDOWEVENT_HIDDEN);
  EXPECT_TRUE(engine.background());
  send(SDL_WINDOWEVENT_SHOWN);
  EXPECT_FALSE(engine.background());
  EXPECT_TRUE(log.Contains("the window can be seen again"));
}

TEST_F(RenderFrame, ParticlesOfAPlayingSystemAreDrawn) {
  MakeCamera({0, 0, -6}, {0, 0, 0});
  auto* go = Make("Confetti");
  auto* particles = go->AddComponent<rw::ParticleSystem>();
  particles->burstCount = 200;
  particles->startSize = 0.4f;
  engine.RunFrame();
  const rw::FrameImage before = Frame();
  particles->Play();
  const rw::FrameImage after = Frame();
  EXPECT_EQ(renderer_->stats().particles, 200);
  int changed = 0;
  for (size_t i = 0; i < before.rgba.size(); i += 4) changed += before.rgba[i] != after.rgba[i] ? 1 : 0;
  EXPECT_GT(changed, 100);
}

}  // namespace

TEST_F(RenderFrame, AtALowSunTheGroundIsEvenlyLitAndTheShadowStartsAtItsCaster) {
  const rw::Camera* camera = MakeCamera({0, 12, 0}, {90, 0, 0});  // straight down
  DarkWorld();
  MakeLight({12, 0, 0});  // 12 degrees above the horizon, shining along +z
  MakeMesh("Ground", rw::PrimitiveShape::Box, {0, -0.5f, 0}, {40, 1, 40}, {1, 1, 1, 1});
  MakeMesh("Block", rw::PrimitiveShape::Box, {0, 1, -4}, {2, 2, 2}, {1, 1, 1, 1});  // its shadow: z -3 to 6.4
  const rw::FrameImage& frame = Frame();
  const auto at = [&](float x, float z) {
    const glm::ivec2 p = PixelOf(*camera, {x, 0, z});
    return frame.Pixel(p.x, p.y).r;
  };
  // Acne would speckle a surface the light grazes; a shadow pushed off its caster would leave a lit seam.
  float litLow = 1;
  float litHigh = 0;
  float darkHigh = 0;
  for (float z = -5; z <= 5; z += 0.37f) {
    for (float x = 3; x <= 8; x += 0.41f) {
      litLow = std::min(litLow, at(x, z));
      litHigh = std::max(litHigh, at(x, z));
    }
    if (z > -2.9f) darkHigh = std::max(darkHigh, at(0, z));
  }
  EXPECT_GT(litLow, 0.1f);
  EXPECT_LT(litHigh - litLow, 0.02f) << "the lit ground is even";
  EXPECT_LT(darkHigh, litLow * 0.5f) << "the shadow runs unbroken from the block's foot";
  // Across the side edge the shadow steps in more than one shade: the map is filtered.
  int between = 0;
  for (float x = 0.7f; x <= 1.3f; x += 0.01f) {
    const float v = at(x, 2);
    if (v > darkHigh + 0.02f && v < litLow - 0.02f) ++between;
  }
  EXPECT_GE(between, 1);
}

TEST_F(RenderFrame, ShadowsReachTheShadowDistanceThroughBothCascadesAndEndBeyondIt) {
  const rw::Camera* camera = MakeCamera({0, 3, 0}, {8, 0, 0});
  DarkWorld();
  rw::LastActive<rw::RenderSettings>()->shadowDistance = 30;
  MakeLight({90, 0, 0});  // straight down
  MakeMesh("Ground", rw::PrimitiveShape::Plane, {0, 0, 40}, {40, 1, 100}, {1, 1, 1, 1});
  struct Case {
    float z;
    bool shadowed;
  };
  const Case cases[] = {{6, true}, {12, true}, {22, true}, {45, false}};
  for (const Case& c : cases) {
    MakeMesh("Box", rw::PrimitiveShape::Box, {0, 1, c.z}, {2, 0.3f, 2}, {1, 1, 1, 1});
  }
  const rw::FrameImage& frame = Frame();
  for (const Case& c : cases) {
    const glm::ivec2 under = PixelOf(*camera, {0, 0, c.z});
    const glm::ivec2 aside = PixelOf(*camera, {2.5f, 0, c.z});
    const float ratio = frame.Pixel(under.x, under.y).r / frame.Pixel(aside.x, aside.y).r;
    if (c.shadowed) {
      EXPECT_LT(ratio, 0.5f) << "a box " << c.z << " ahead shadows the ground";
    } else {
      EXPECT_GT(ratio, 0.98f) << "a box " << c.z << " ahead is past the shadow distance";
    }
  }
}
