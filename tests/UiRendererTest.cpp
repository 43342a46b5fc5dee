// Text layout from the bundled font, and the interface drawn for real into an offscreen GL target: panel colours,
// rounded corners, group alpha, button looks, sprites and a missing one, pictures made at run time, batching; plus
// a screenshot of it all.
#include <unistd.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Log.h"
#include "platform/os/Window.h"
#include "platform/render/GlObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "tests/UiTestUtil.h"

namespace {

namespace fs = std::filesystem;
using rw::Vec2;

const fs::path kFonts = fs::path(ROLLWAY_CONTENT_DIR) / "fonts";

float Bottom(const std::vector<rw::GlyphQuad>& quads) {
  float y = -1e9f;
  for (const auto& q : quads) y = std::max(y, q.max.y);
  return y;
}

TEST(UiTextLayout, AlignsWithinTheBoxAndWrapsAtSpaces) {
  rw::FontAtlas font;
  ASSERT_TRUE(font.Load(kFonts / "DejaVuSans.ttf", kFonts / "DejaVuSans-Bold.ttf"));
  const rw::Rect box{{100, 100}, {500, 200}};
  std::vector<rw::GlyphQuad> left, centre, right;
  font.Layout("Level 7", false, 32, rw::TextAlign::Left, box, left);
  font.Layout("Level 7", false, 32, rw::TextAlign::Center, box, centre);
  font.Layout("Level 7", false, 32, rw::TextAlign::Right, box, right);
  ASSERT_EQ(left.size(), 6u);  // the space draws nothing
  EXPECT_NEAR(left.front().min.x, 100, 4);
  EXPECT_NEAR(right.back().max.x, 500, 4);
  EXPECT_NEAR((centre.front().min.x + centre.back().max.x) / 2, 300, 4);
  // One line, centred in the height.
  EXPECT_NEAR((left.front().min.y + Bottom(left)) / 2, 150, 10);

  // Too wide for the box: broken at spaces into lines that each fit.
  std::vector<rw::GlyphQuad> wrapped;
  const rw::Rect narrow{{0, 0}, {160, 400}};
  font.Layout("Roll the ball to the finish before the time runs out", false, 24, rw::TextAlign::Left, narrow,
              wrapped);
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& q : wrapped) {
    minX = std::min(minX, q.min.x);
    maxX = std::max(maxX, q.max.x);
  }
  EXPECT_GE(minX, -1);
  EXPECT_LE(maxX, 161);
  EXPECT_GT(Bottom(wrapped) - wrapped.front().min.y, 24 * 3);  // several lines

  // An explicit line break; an unknown character shows as a glyph; bad UTF-8 does no harm.
  std::vector<rw::GlyphQuad> lines;
  font.Layout("A\nB \xe2\x98\x83 \xff\xfe", true, 20, rw::TextAlign::Center, box, lines);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_GT(lines[1].min.y, lines[0].max.y);
}

// Glyphs are baked as texts first need them: a later text's new letters land in the atlas then, in the rows marked
// for upload, and coverage is there where its quads sample; the letters already baked are not baked again.
TEST(UiTextLayout, GlyphsAreBakedWhenATextFirstNeedsThem) {
  rw::FontAtlas font;
  ASSERT_TRUE(font.Load(kFonts / "DejaVuSans.ttf", kFonts / "DejaVuSans-Bold.ttf"));
  const rw::Rect box{{0, 0}, {400, 100}};
  const auto covered = [&font](const rw::GlyphQuad& q) {
    const int size = rw::FontAtlas::kAtlasSize;
    int sum = 0;
    for (int y = static_cast<int>(q.uvMin.y * size); y < static_cast<int>(q.uvMax.y * size); ++y) {
      for (int x = static_cast<int>(q.uvMin.x * size); x < static_cast<int>(q.uvMax.x * size); ++x) {
        sum += font.pixels()[static_cast<size_t>(y) * size + static_cast<size_t>(x)];
      }
    }
    return sum;
  };
  struct Case {
    const char* text;
    bool bakes;
  };
  const Case cases[] = {{"AB", true}, {"BA", false}, {"ABZ", true}, {"Z\u00e9", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    font.ClearDirty();
    std::vector<rw::GlyphQuad> quads;
    font.Layout(c.text, false, 40, rw::TextAlign::Left, box, quads);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(font.dirty(), c.bakes);
    for (const rw::GlyphQuad& q : quads) EXPECT_GT(covered(q), 0) << "a quad samples baked coverage";
    if (!c.bakes) continue;
    // The text's last letter is the new one: its rows go up with the next upload.
    const auto [top, bottom] = font.dirtyRows();
    EXPECT_LE(top, quads.back().uvMin.y * rw::FontAtlas::kAtlasSize);
    EXPECT_GE(bottom, quads.back().uvMax.y * rw::FontAtlas::kAtlasSize);
  }
  // The same letters at another size are another bucket, baked apart.
  font.ClearDirty();
  std::vector<rw::GlyphQuad> bigger;
  font.Layout("AB", false, 80, rw::TextAlign::Left, box, bigger);
  EXPECT_TRUE(font.dirty());
}

TEST(UiTextLayout, MissingFontsWarnAndDrawNothing) {
  rw::LogCapture log;
  rw::FontAtlas one;
  EXPECT_TRUE(one.Load("/nonexistent/Regular.ttf", kFonts / "DejaVuSans-Bold.ttf"));
  EXPECT_TRUE(log.Contains("font /nonexistent/Regular.ttf cannot be read"));
  std::vector<rw::GlyphQuad> quads;
  one.Layout("Hi", false, 20, rw::TextAlign::Left, {{0, 0}, {100, 40}}, quads);
  EXPECT_EQ(quads.size(), 2u);  // the bold face stands in

  rw::FontAtlas none;
  EXPECT_FALSE(none.Load("/nonexistent/a.ttf", fs::path(ROLLWAY_CONTENT_DIR) / "build.json"));
  EXPECT_TRUE(log.Contains("is not a TrueType font"));
  quads.clear();
  none.Layout("Hi", false, 20, rw::TextAlign::Left, {{0, 0}, {100, 40}}, quads);
  EXPECT_TRUE(quads.empty());
}

TEST(UiTextLayout, DamagedFontFilesAreRefusedNotRead) {
  // A font cut short (a torn download, a full disk) or with its table directory pointing past the end.
  std::ifstream in(kFonts / "DejaVuSans.ttf", std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string pastTheEnd = font;
  pastTheEnd[12 + 8] = '\x7f';  // the first table's offset, far beyond the file
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", font.substr(0, 4000)}, {"table past the end", pastTheEnd}, {"header only", font.substr(0, 12)}};
  for (const auto& [name, bytes] : cases) {
    const fs::path file = fs::path(::testing::TempDir()) / ("damaged-" + std::to_string(::getpid()) + ".ttf");
    std::ofstream(file, std::ios::binary) << bytes;
    rw::LogCapture log;
    rw::FontAtlas atlas;
    EXPECT_FALSE(atlas.Load(file, file)) << name;
    EXPECT_TRUE(log.Contains("is not a TrueType font")) << name;
    fs::remove(file);
  }
}

struct Rgba {
  int r, g, b, a;
};

// A real GL context (offscreen driver), an engine whose content holds the fonts and two sprites, and a target.
class UiDrawTest : public ::testing::Test {
 protected:
  static constexpr int kW = 960;
  static constexpr int kH = 540;

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(content, ec);
  }

  void SetUp() override {
    // Each test process gets its own copy: ctest runs tests side by side.
    content = fs::path(::testing::TempDir()) /
              ("ui-draw-content-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(content / "sprites");
    fs::create_directories(content / "fonts");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      fs::copy_file(kFonts / f, content / "fonts" / f, fs::copy_options::overwrite_existing);
    }
    WriteSprites();
    rw::EngineOptions o;
    o.headless = true;
    o.fixedDt = 1.0 / 60.0;
    o.contentDir = content;
    engine = std::make_unique<rw::Engine>(o);

    rw::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.vsync = false;
    std::string error;
    window = rw::Window::Open(settings, error);
    if (!window) GTEST_SKIP() << "no GL 3.3 context can be made here: " << error;
    ASSERT_TRUE(renderer.Init());
    glBindTexture(GL_TEXTURE_2D, colour.Create());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Create());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id(), 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    canvas = MakePointCanvas(engine->scene(), "Canvas", {kW, kH});
  }

  void WriteSprites() {
    std::vector<unsigned char> blue(4 * 4 * 4);
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    stbi_write_png((content / "sprites" / "blue.png").c_str(), 4, 4, 4, blue.data(), 16);
    // A shaded ball on a clear ground, wider than tall so the kept aspect shows.
    constexpr int w = 96, h = 64;
    std::vector<unsigned char> ball(w * h * 4, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float dx = (x - 48) / 30.0f, dy = (y - 32) / 30.0f;
        const float d = dx * dx + dy * dy;
        if (d > 1) continue;
        const float light = std::clamp(1.1f - 0.8f * ((dx + 0.4f) * (dx + 0.4f) + (dy + 0.4f) * (dy + 0.4f)), 0.2f, 1.0f);
        unsigned char* p = &ball[static_cast<size_t>((y * w + x) * 4)];
        p[0] = static_cast<unsigned char>(250 * light);
        p[1] = static_cast<unsigned char>(190 * light);
        p[2] = static_cast<unsigned char>(40 * light);
        p[3] = 255;
      }
    }
    stbi_write_png((content / "sprites" / "ball.png").c_str(), w, h, 4, ball.data(), w * 4);
  }

  void Render(const rw::Color& clear = {0, 0, 0, 1}) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.id());
    glViewport(0, 0, kW, kH);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.Draw(engine->scene(), {kW, kH}, {kW, kH});
    pixels.assign(static_cast<size_t>(kW * kH * 4), 0);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }

  // x right, y down, in pixels.
  Rgba At(int x, int y) const {
    const unsigned char* p = &pixels[static_cast<size_t>(((kH - 1 - y) * kW + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }

  int BrightIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += At(x, y).g > 128 ? 1 : 0;
    }
    return n;
  }

  rw::Image* Panel(const std::string& name, const Vec2& centre, const Vec2& size, const rw::Color& colour,
                   rw::GameObject* parent = nullptr) {
    auto* image = MakeUiRect(parent != nullptr ? *parent : *canvas, name, centre, size)->AddComponent<rw::Image>();
    image->color = colour;
    return image;
  }

  rw::Text* Label(const std::string& text, const Vec2& centre, const Vec2& size, float fontSize,
                  rw::GameObject* parent = nullptr) {
    auto* t = MakeUiRect(parent != nullptr ? *parent : *canvas, "Label " + text, centre, size)->AddComponent<rw::Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
  }

  void WriteScreenshot(const std::string& name) const {
    const char* dir = std::getenv("ROLLWAY_SCREENSHOT_DIR");
    const fs::path file = fs::path(dir != nullptr ? dir : ::testing::TempDir()) / name;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < kH; ++y) {
      std::copy_n(&pixels[static_cast<size_t>((kH - 1 - y) * kW * 4)], kW * 4, &flipped[static_cast<size_t>(y * kW * 4)]);
    }
    ASSERT_NE(stbi_write_png(file.c_str(), kW, kH, 4, flipped.data(), kW * 4), 0) << file;
  }

  fs::path content;
  std::unique_ptr<rw::Engine> engine;
  std::unique_ptr<rw::Window> window;
  // Declared after the window: GL objects go while its context is still there.
  rw::GlObject colour{rw::GlKind::Texture};
  rw::GlObject target{rw::GlKind::Framebuffer};
  rw::UiRenderer renderer;
  rw::GameObject* canvas = nullptr;
  std::vector<unsigned char> pixels;
};

TEST_F(UiDrawTest, PanelTextRoundedCornersAndGroupAlphaLandWhereLaidOut) {
  Panel("Red", {90, 70}, {100, 60}, {1, 0, 0, 1});
  Panel("Round", {280, 70}, {80, 60}, {0, 1, 0, 1})->cornerRadius = 20;
  rw::GameObject* faded = MakeUiRect(*canvas, "Faded", {450, 70}, {80, 60});
  faded->AddComponent<rw::CanvasGroup>()->alpha = 0.5f;
  Panel("Half red", {40, 30}, {80, 60}, {1, 0, 0, 1}, faded);
  Label("HELLO", {160, 200}, {300, 80}, 48)->color = {1, 1, 1, 1};
  Render();

  const Rgba red = At(90, 70);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(At(90, 41).r, 255);  // just inside the top edge
  EXPECT_EQ(At(90, 38).r, 0);    // just outside it
  EXPECT_EQ(At(200, 70).r, 0);
  EXPECT_EQ(At(280, 70).g, 255);
  EXPECT_LT(At(242, 42).g, 40);  // the rounded corner is cut away
  EXPECT_NEAR(At(450, 70).r, 128, 3);

  EXPECT_GT(BrightIn(10, 160, 310, 240), 300);  // the text's strokes
  EXPECT_EQ(BrightIn(320, 160, 600, 240), 0);
  EXPECT_EQ(renderer.lastStats().drawCalls, 1);  // panels and glyphs share one batch
  EXPECT_EQ(renderer.lastStats().quads, 3 + 5);

  // Hidden objects and a group at alpha 0 draw nothing.
  faded->GetComponent<rw::CanvasGroup>()->alpha = 0;
  canvas->transform().GetChild(0)->gameObject().SetActive(false);
  Render();
  EXPECT_EQ(At(90, 70).r, 0);
  EXPECT_EQ(At(450, 70).r, 0);
}

TEST_F(UiDrawTest, ButtonLooksTintTheirImageAndCanvasesDrawInSortingOrder) {
  struct Case {
    const char* name;
    void (*set)(rw::Button&);
    float tint;
  };
  const Case cases[] = {
      {"normal", [](rw::Button&) {}, 1.0f},
      {"hovered", [](rw::Button& b) { b.hovered = true; }, 0.5f},
      {"pressed", [](rw::Button& b) { b.pressed = true; }, 0.25f},
      // Not interactable: its tint, and all it holds faded too.
      {"disabled", [](rw::Button& b) { b.interactable = false; }, 0.1f * 0.45f},
  };
  int x = 100;
  std::vector<std::pair<int, float>> expected;
  for (const Case& c : cases) {
    auto* image = Panel(c.name, {static_cast<float>(x), 100}, {100, 60}, {1, 1, 1, 1});
    auto* b = image->gameObject().AddComponent<rw::Button>();
    b->hoveredColor = {0.5f, 0.5f, 0.5f, 1};
    b->pressedColor = {0.25f, 0.25f, 0.25f, 1};
    b->disabledColor = {0.1f, 0.1f, 0.1f, 1};
    c.set(*b);
    expected.emplace_back(x, c.tint);
    x += 150;
  }
  Render();
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(At(expected[i].first, 100).g, 255 * expected[i].second, 2);
  }

  // A second canvas earlier in the scene but sorted above covers the first.
  rw::GameObject* top = MakePointCanvas(engine->scene(), "Top", {kW, kH});
  Panel("Cover", {100, 100}, {40, 40}, {0, 0, 1, 1}, top);
  top->GetComponent<rw::Canvas>()->sortingOrder = 1;
  Render();
  EXPECT_EQ(At(100, 100).b, 255);
  EXPECT_EQ(At(100, 100).g, 0);
  top->GetComponent<rw::Canvas>()->sortingOrder = -1;
  Render();
  EXPECT_EQ(At(100, 100).g, 255);
}

TEST_F(UiDrawTest, TheFocusedButtonIsRingedLightBetweenDarkEdgesOverAnyBackground) {
  auto* image = Panel("Play", {200, 300}, {100, 60}, {0.2f, 0.6f, 0.3f, 1});
  rw::Button* button = image->gameObject().AddComponent<rw::Button>();
  rw::UiInput& ui = engine->Ensure<rw::UiInput>();
  const int edge = 250;  // the button's right edge; the ring lies 5 to 17 points out from it
  struct Case {
    const char* name;
    rw::Color clear;
  };
  const Case cases[] = {{"over black", {0, 0, 0, 1}}, {"over white", {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.SetFocus(nullptr);
    Render(c.clear);
    const Rgba plain = At(edge + 11, 300);
    ui.SetFocus(button);
    Render(c.clear);
    EXPECT_GT(At(edge + 11, 300).g, 240) << "the light band";
    EXPECT_LT(At(edge + 6, 300).g, 50) << "its inner dark edge";
    EXPECT_LT(At(edge + 15, 300).g, 50) << "its outer dark edge";
    EXPECT_EQ(At(edge + 2, 300).g, At(edge + 30, 300).g) << "a gap of background between button and ring";
    EXPECT_GT(At(200, 270 - 11).g, 240) << "all round: above too";
    EXPECT_EQ(plain.g, static_cast<int>(c.clear.g * 255)) << "unfocused, no ring";
  }
}

TEST_F(UiDrawTest, SpritesAreDrawnAndAMissingOneIsAPlainPanelWarnedOnce) {
  rw::LogCapture log;
  Panel("Blue", {100, 100}, {80, 80}, {1, 1, 1, 1})->sprite = "blue";
  Panel("Missing", {300, 100}, {80, 80}, {0, 1, 0, 1})->sprite = "nope";
  Render();
  Render();
  EXPECT_EQ(At(100, 100).b, 255);
  EXPECT_EQ(At(100, 100).r, 0);
  EXPECT_EQ(At(300, 100).g, 255);
  int warnings = 0;
  for (const auto& line : log.Lines()) warnings += line.find("sprite 'nope' cannot be read") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains("/Canvas/Missing"));
  EXPECT_EQ(renderer.lastStats().drawCalls, 1);

  // Sprites that alternate need a draw call each; panels between them do not.
  Panel("Ball", {500, 100}, {80, 80}, {1, 1, 1, 1})->sprite = "ball.png";
  Panel("Blue again", {700, 100}, {80, 80}, {1, 1, 1, 1})->sprite = "blue";
  Render();
  EXPECT_EQ(renderer.lastStats().drawCalls, 3);
}

// The picture to look at: texts, images, a rounded faded panel, the stick, and buttons in their four looks.
TEST_F(UiDrawTest, Screenshot) {
  auto* title = Label("Rollway interface", {480, 50}, {900, 70}, 48);
  title->bold = true;
  const char* looks[] = {"Normal", "Hovered", "Pressed", "Disabled"};
  for (int i = 0; i < 4; ++i) {
    auto* image = Panel(looks[i], {150.0f + 220.0f * static_cast<float>(i), 150}, {190, 70}, {0.95f, 0.55f, 0.15f, 1});
    image->cornerRadius = 18;
    auto* b = image->gameObject().AddComponent<rw::Button>();
    if (i == 1) b->hovered = true;
    if (i == 2) b->pressed = true;
    if (i == 3) b->interactable = false;
    Label(looks[i], {95, 35}, {190, 70}, 28, &image->gameObject())->bold = true;
  }
  Panel("Ball", {150, 330}, {220, 160}, {1, 1, 1, 1})->sprite = "ball";
  rw::Image* kept = Panel("Ball kept", {150, 330}, {220, 160}, {1, 1, 1, 0.0f});
  (void)kept;
  auto* aspect = Panel("Ball aspect", {150, 470}, {220, 90}, {1, 1, 1, 1});
  aspect->sprite = "ball";
  aspect->preserveAspect = true;
  Panel("No sprite", {380, 470}, {160, 90}, {0.3f, 0.7f, 0.4f, 1})->sprite = "missing";

  rw::GameObject* card = MakeUiRect(*canvas, "Card", {480, 330}, {300, 200});
  card->AddComponent<rw::CanvasGroup>()->alpha = 0.8f;
  auto* back = card->AddComponent<rw::Image>();
  back->color = {0.15f, 0.2f, 0.35f, 1};
  back->cornerRadius = 24;
  auto* body = Label("Roll the ball through the level and reach the finish before the countdown ends. "
                     "Coins: 1,250 \xe2\x80\x94 caf\xc3\xa9 \xe2\x82\xac",
                     {150, 100}, {270, 180}, 22, card);
  body->alignment = rw::TextAlign::Left;

  rw::Image* ring = Panel("Stick", {790, 400}, {200, 200}, {1, 1, 1, 0.25f});
  ring->cornerRadius = 100;
  ring->gameObject().AddComponent<rw::Joystick>();
  Panel("Knob", {130, 80}, {80, 80}, {1, 1, 1, 0.9f}, &ring->gameObject())->cornerRadius = 40;
  auto* right = Label("right aligned", {790, 270}, {300, 40}, 20);
  right->alignment = rw::TextAlign::Right;
  right->color = {0.7f, 0.85f, 1, 1};

  Render({0.11f, 0.17f, 0.27f, 1});
  WriteScreenshot("ui_looks.png");
  // The four looks differ from each other as their tints do.
  EXPECT_GT(At(150, 120).g, At(370, 120).g);
  EXPECT_GT(At(370, 120).g, At(590, 120).g);
  EXPECT_GT(At(590, 120).g, At(810, 120).g);
}

}  // namespace

TEST_F(UiDrawTest, ATextsShadowIsItsGlyphsAgainInItsColourMovedRightAndDown) {
  Panel("Grey", {300, 200}, {560, 300}, {0.5f, 0.5f, 0.5f, 1});
  rw::Text* label = Label("HELLO", {300, 200}, {400, 120}, 64);
  label->color = {1, 1, 1, 1};
  // Where the bright strokes and the dark ones sit in the panel, and how many of each.
  struct Marks {
    Vec2 bright{0};
    Vec2 dark{0};
    int brightCount = 0;
    int darkCount = 0;
  };
  const auto marks = [this] {
    Marks m;
    for (int y = 60; y < 340; ++y) {
      for (int x = 30; x < 570; ++x) {
        const int r = At(x, y).r;
        if (r > 220) m.bright += Vec2(x, y), ++m.brightCount;
        if (r < 40) m.dark += Vec2(x, y), ++m.darkCount;
      }
    }
    if (m.brightCount > 0) m.bright /= static_cast<float>(m.brightCount);
    if (m.darkCount > 0) m.dark /= static_cast<float>(m.darkCount);
    return m;
  };
  Render();
  EXPECT_EQ(marks().darkCount, 0) << "no shadow unless asked";
  EXPECT_EQ(renderer.lastStats().quads, 1 + 5);

  label->shadowColor = {0, 0, 0, 1};
  label->shadowOffset = {6, 6};
  Render();
  const Marks m = marks();
  EXPECT_GT(m.darkCount, m.brightCount / 4);
  EXPECT_NEAR(m.dark.x - m.bright.x, 6, 2);
  EXPECT_NEAR(m.dark.y - m.bright.y, 6, 2);
  EXPECT_EQ(renderer.lastStats().quads, 1 + 2 * 5);
}

// A run-time picture: stretched over its rectangle (left pixel on the left), uploaded again when it is replaced,
// and nothing at all before it has one or once it is taken away.
TEST_F(UiDrawTest, ARawImageShowsItsPicturesAsTheyChange) {
  const auto picture = [](std::vector<unsigned char> rgba, int width) {
    auto p = std::make_shared<rw::ImagePixels>();
    p->width = width;
    p->height = 1;
    p->rgba = std::move(rgba);
    return p;
  };
  auto* raw = MakeUiRect(*canvas, "Picture", {200, 100}, {200, 100})->AddComponent<rw::RawImage>();
  Render();
  EXPECT_EQ(At(150, 100).r + At(150, 100).g + At(150, 100).b, 0);
  EXPECT_EQ(renderer.lastStats().quads, 0);

  raw->SetPixels(picture({255, 0, 0, 255, 0, 255, 0, 255}, 2));
  Render();
  EXPECT_GT(At(120, 100).r, 200);
  EXPECT_LT(At(120, 100).g, 50);
  EXPECT_GT(At(280, 100).g, 200);
  EXPECT_LT(At(280, 100).r, 50);

  raw->SetPixels(picture({0, 0, 255, 255}, 1));
  Render();
  EXPECT_GT(At(120, 100).b, 200);
  EXPECT_LT(At(120, 100).r, 50);

  raw->SetPixels(nullptr);
  Render();
  EXPECT_EQ(At(120, 100).b, 0);
}
