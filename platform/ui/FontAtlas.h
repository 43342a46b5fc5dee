// Text for the interface: TrueType fonts baked with stb_truetype into one glyph atlas (a bucket of sizes per
// font, each glyph baked when a text first needs it), and text laid out into glyph quads: alignment, line breaks,
// wrapping.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace rw {

struct GlyphQuad {
  Vec2 min{0};  // pixels, y down
  Vec2 max{0};
  Vec2 uvMin{0};
  Vec2 uvMax{0};
};

class FontAtlas {
 public:
  static constexpr int kAtlasSize = 2048;
  static constexpr std::array<float, 12> kBuckets{10, 12, 14, 16, 20, 24, 32, 40, 48, 64, 80, 96};

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Reads the regular and the bold face; a missing one is warned about and the other stands in. Returns whether
  // any font could be read (without one, texts draw nothing).
  bool Load(const std::filesystem::path& regular, const std::filesystem::path& bold);
  bool loaded() const;

  // Appends the glyphs of UTF-8 `text` at `pixelSize`, aligned in `box` (pixels, y down), wrapped at its width
  // and centred in its height. Characters the font lacks show as '?'.
  void Layout(std::string_view text, bool bold, float pixelSize, TextAlign align, const Rect& box,
              std::vector<GlyphQuad>& out);

  // The atlas, one byte of coverage per pixel, kAtlasSize square; `dirty` after new glyphs were baked, into the
  // rows from dirtyRows().first up to (not including) dirtyRows().second.
  const unsigned char* pixels() const;
  bool dirty() const { return dirtyRows_.second > dirtyRows_.first; }
  std::pair<int, int> dirtyRows() const { return dirtyRows_; }
  void ClearDirty() { dirtyRows_ = {0, 0}; }

 private:
  struct Face;
  struct Bucket;
  Bucket* BucketFor(int face, float pixelSize);
  // Bakes the glyphs of `codepoints_` (and the replacement) the bucket does not hold yet.
  void BakeMissing(Bucket& bucket);
  float Advance(const Bucket& bucket, uint32_t codepoint) const;

  std::array<std::unique_ptr<Face>, 2> faces_;
  std::vector<std::unique_ptr<Bucket>> buckets_;
  struct Packer;
  std::unique_ptr<Packer> packer_;
  std::pair<int, int> dirtyRows_{0, 0};
  bool fullWarned_ = false;
  // Reused between calls, so laying out a text allocates nothing once they have grown.
  std::vector<uint32_t> codepoints_;
  std::vector<std::pair<size_t, size_t>> lines_;
};

}  // namespace rw
