// Baking glyphs with stb_truetype and laying out text.
#include "platform/ui/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {
namespace {

// Printable ASCII, Latin-1, the punctuation typed texts tend to hold (dashes, quotes, bullet, ellipsis, euro), and
// the arrows with which hints point at the controls, and the play triangle of the resume button.
constexpr int kAsciiFirst = 32;
// Codes 32 to 126; 127 is a control character and stays out.
constexpr int kAsciiCount = 95;
// Codes 160 to 255; the control codes 128 to 159 have no slot and show as the replacement.
constexpr int kLatinFirst = 160;
constexpr int kLatinCount = 96;
// The position in this list is part of a glyph's index, so GlyphIndex and CodepointOf must both
// count from the same order.
int g_extras[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                  0x2190, 0x2191, 0x2192, 0x2193, 0x2196, 0x2197, 0x2198, 0x2199, 0x25B6};
constexpr int kExtraCount = static_cast<int>(std::size(g_extras));
// 95 + 96 + 18 = 209 slots in each bucket.
constexpr int kGlyphCount = kAsciiCount + kLatinCount + kExtraCount;
constexpr uint32_t kReplacement = '?';

// Slots run ASCII first, then Latin-1, then the extras: 'A' (65) gives 33, U+00E9 (233) gives 95 +
// 73 = 168, and U+2013 gives 191. A character without a slot gives -1, which callers must turn
// into the replacement before indexing.
int GlyphIndex(uint32_t cp) {
  if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount) return static_cast<int>(cp) - kAsciiFirst;
  if (cp >= kLatinFirst && cp < kLatinFirst + kLatinCount) return kAsciiCount + static_cast<int>(cp) - kLatinFirst;
  for (int i = 0; i < kExtraCount; ++i) {
    if (static_cast<uint32_t>(g_extras[i]) == cp) return kAsciiCount + kLatinCount + i;
  }
  return -1;
}

// Malformed bytes become the replacement character, one per byte.
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t cp = lead;
    if ((lead & 0xE0u) == 0xC0u) {
      extra = 1;
      cp = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
      extra = 2;
      cp = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
      extra = 3;
      cp = lead & 0x07u;
    } else if (lead >= 0x80u) {
      // A length this large makes the bounds check below fail at any position, which leads to the
      // replacement.
      extra = text.size();  // a stray continuation byte or worse
    }
    // The last byte of the sequence has to lie inside the text; one cut off at the end counts as
    // malformed.
    bool ok = i + extra < text.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xC0u) == 0x80u;
      // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      out.push_back(kReplacement);
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
}

}  // namespace

// stb_truetype's info keeps pointing into data, so the bytes must stay unchanged and in place for
// as long as the face is used. The metrics are in font units and need scaling to pixels.
struct FontAtlas::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
};

// The glyphs of one face at one baked size, indexed by GlyphIndex. A slot not yet baked is all
// zero: it has no width and draws nothing.
struct FontAtlas::Bucket {
  int face = 0;
  float size = 0;
  std::array<stbtt_packedchar, kGlyphCount> chars{};
  // Tried, baked or not: a glyph that found no room in a full atlas is not tried again.
  std::array<bool, kGlyphCount> tried{};
};

namespace {

// The inverse of GlyphIndex, for indices from 0 to kGlyphCount - 1: 168 gives 160 + 168 - 95 =
// 233.
uint32_t CodepointOf(int index) {
  if (index < kAsciiCount) return static_cast<uint32_t>(kAsciiFirst + index);
  if (index < kAsciiCount + kLatinCount) return static_cast<uint32_t>(kLatinFirst + index - kAsciiCount);
  return static_cast<uint32_t>(g_extras[index - kAsciiCount - kLatinCount]);
}

}  // namespace

namespace {

// Font files store numbers with the high byte first. There is no bounds check here: the caller
// makes sure that four bytes follow.
uint32_t ReadU32(const std::vector<unsigned char>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | uint32_t{d[at + 3]};
}

// stb_truetype trusts a font's table directory and reads wherever it points, so a damaged or truncated file could
// crash it: only a plain TrueType file whose tables all lie inside it, the ones stb_truetype needs included, goes on.
bool LooksLikeTrueType(const std::vector<unsigned char>& d) {
  constexpr size_t kHeader = 12;
  constexpr size_t kRecord = 16;
  if (d.size() < kHeader) return false;
  const uint32_t version = ReadU32(d, 0);
  if (version != 0x00010000u && version != 0x74727565u) return false;  // 1.0 or 'true'
  const size_t tables = (size_t{d[4]} << 8) | d[5];
  // The whole directory must fit before any record is read; seven tables need 12 + 7 * 16 = 124
  // bytes.
  if (tables == 0 || kHeader + tables * kRecord > d.size()) return false;
  int required = 0;
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = kHeader + i * kRecord;
    // Held in 64 bits so the sum below cannot wrap: in 32 bits, 0xFFFFFFF0 + 0x20 would become
    // 0x10 and pass the check.
    const uint64_t offset = ReadU32(d, record + 8);
    const uint64_t length = ReadU32(d, record + 12);
    if (offset + length > d.size()) return false;
    const std::string tag(reinterpret_cast<const char*>(&d[record]), 4);
    for (const char* needed : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"}) {
      if (tag == needed) ++required;
    }
  }
  return required == 7;
}

}  // namespace

struct FontAtlas::Packer {
  struct Free {
    // Memory from calloc has to go back through free, not delete.
    void operator()(unsigned char* p) const { std::free(p); }
  };
  stbtt_pack_context context{};
  // From calloc, which takes fresh zero pages from the system: only the pages glyphs are baked into become
  // resident, not the whole 4 MB.
  std::unique_ptr<unsigned char, Free> bitmap{
      static_cast<unsigned char*>(std::calloc(static_cast<size_t>(kAtlasSize) * kAtlasSize, 1))};
  // Set once packing has started; without it BucketFor hands out no bucket, and the destructor has
  // nothing to end.
  bool begun = false;
};

FontAtlas::FontAtlas() : packer_(std::make_unique<Packer>()) {}

FontAtlas::~FontAtlas() {
  // Ends only stb_truetype's own bookkeeping; the bitmap is released afterwards with the Packer.
  if (packer_->begun) stbtt_PackEnd(&packer_->context);
}

bool FontAtlas::Load(const std::filesystem::path& regular, const std::filesystem::path& bold) {
  // Regular is face 0 and bold is face 1, the numbering Layout passes to BucketFor.
  const std::filesystem::path files[2] = {regular, bold};
  for (int i = 0; i < 2; ++i) {
    const FileText read = ReadInputFile(files[i]);
    if (!read) {
      Log::Warn("font {} {}; the other face stands in", files[i].string(), read.problem);
      continue;
    }
    auto face = std::make_unique<Face>();
    face->data.assign(read.text.begin(), read.text.end());
    if (!LooksLikeTrueType(face->data) || stbtt_InitFont(&face->info, face->data.data(), 0) == 0) {
      Log::Warn("font {} is not a TrueType font; the other face stands in", files[i].string());
      continue;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // Moving the pointer leaves the Face itself where it is, so the info's pointers into its data
    // stay valid.
    faces_[static_cast<size_t>(i)] = std::move(face);
  }
  if (!loaded()) {
    Log::Error("no interface font could be read ({}, {}); texts are not drawn", regular.string(), bold.string());
    return false;
  }
  if (!packer_->begun && packer_->bitmap) {
    // Begun without the pixels, which it would clear (touching every page); calloc's are clear already.
    packer_->begun = stbtt_PackBegin(&packer_->context, nullptr, kAtlasSize, kAtlasSize, 0, 1, nullptr) != 0;
    packer_->context.pixels = packer_->bitmap.get();
    stbtt_PackSetOversampling(&packer_->context, 1, 1);
  }
  // Also false when a face was read but the bitmap could not be allocated or packing did not
  // start.
  return packer_->begun;
}

bool FontAtlas::loaded() const { return faces_[0] != nullptr || faces_[1] != nullptr; }

const unsigned char* FontAtlas::pixels() const { return packer_->bitmap.get(); }

// Rounds the size up to the next bucket so glyphs are shrunk rather than enlarged: 18 px uses 20,
// while 100 px has to enlarge 96. The pointer stays valid as buckets_ grows, because each bucket
// is allocated on its own.
FontAtlas::Bucket* FontAtlas::BucketFor(int face, float pixelSize) {
  // The other face stands in for a missing one; the bucket records the face really used.
  if (faces_[static_cast<size_t>(face)] == nullptr) face = 1 - face;
  if (faces_[static_cast<size_t>(face)] == nullptr || !packer_->begun) return nullptr;
  const auto bigger = std::lower_bound(kBuckets.begin(), kBuckets.end(), pixelSize);
  const float size = bigger == kBuckets.end() ? kBuckets.back() : *bigger;
  Bucket* nearest = nullptr;
  for (const auto& b : buckets_) {
    if (b->face != face) continue;
    if (b->size == size) return b.get();
    if (nearest == nullptr || std::abs(b->size - size) < std::abs(nearest->size - size)) nearest = b.get();
  }

  // Full: no bucket of a new size fits; the nearest baked one stands in.
  if (fullWarned_ && nearest != nullptr) return nearest;
  // Starts without glyphs; BakeMissing fills it as texts ask for them.
  auto bucket = std::make_unique<Bucket>();
  bucket->face = face;
  bucket->size = size;
  buckets_.push_back(std::move(bucket));
  return buckets_.back().get();
}

// Baking a whole bucket (two hundred glyphs, up to 96 px) took most of the first frame; a text needs a few.
void FontAtlas::BakeMissing(Bucket& bucket) {
  std::vector<int> codepoints;
  std::vector<int> indices;
  const auto want = [&](uint32_t cp) {
    const int index = GlyphIndex(cp);
    // Marking a slot as tried also drops repeats within one text, so each glyph is requested once.
    if (index < 0 || bucket.tried[static_cast<size_t>(index)]) return;
    bucket.tried[static_cast<size_t>(index)] = true;
    codepoints.push_back(static_cast<int>(CodepointOf(index)));
    indices.push_back(index);
  };
  // Wanted for every text, since Advance and Layout fall back to it for characters without a slot.
  want(kReplacement);
  for (uint32_t cp : codepoints_) want(cp);
  if (indices.empty()) return;
  std::vector<stbtt_packedchar> packed(indices.size());
  stbtt_pack_range range{};
  range.font_size = bucket.size;
  range.array_of_unicode_codepoints = codepoints.data();
  range.num_chars = static_cast<int>(codepoints.size());
  range.chardata_for_range = packed.data();
  const Face& f = *faces_[static_cast<size_t>(bucket.face)];
  // A result of 0 means that at least one glyph was not packed; those that were are still copied
  // below. The flag does more than silence the warning: BucketFor then stops adding sizes for a
  // face that already has a bucket.
  if (stbtt_PackFontRanges(&packer_->context, f.data.data(), 0, &range, 1) == 0 && !fullWarned_) {
    Log::Warn("the interface glyph atlas is full; text of {} px may miss letters", bucket.size);
    fullWarned_ = true;
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    const stbtt_packedchar& pc = packed[i];
    bucket.chars[static_cast<size_t>(indices[i])] = pc;
    // Glyphs without pixels, such as the space, keep the advance stored above but change no rows.
    if (pc.y1 <= pc.y0) continue;
    // A row more on each side: filtering at a glyph's edge reads its neighbour.
    const int top = std::max(0, pc.y0 - 1);
    const int bottom = std::min(kAtlasSize, pc.y1 + 1);
    // The first glyph sets the range, because widening the clean {0, 0} with rows 300 to 320 would
    // mark everything from row 0.
    if (!dirty()) dirtyRows_ = {top, bottom};
    dirtyRows_ = {std::min(dirtyRows_.first, top), std::max(dirtyRows_.second, bottom)};
  }
}

// In pixels of the bucket's size, so callers multiply by their scale. The glyph must have been
// through BakeMissing first, or its advance reads as 0.
float FontAtlas::Advance(const Bucket& bucket, uint32_t codepoint) const {
  int index = GlyphIndex(codepoint);
  if (index < 0) index = GlyphIndex(kReplacement);
  return bucket.chars[static_cast<size_t>(index)].xadvance;
}

void FontAtlas::Layout(std::string_view text, bool bold, float pixelSize, TextAlign align, const Rect& box,
                       std::vector<GlyphQuad>& out) {
  // Written as a negated comparison so that a NaN size is turned away too.
  if (text.empty() || !(pixelSize > 0)) return;
  Bucket* bucket = BucketFor(bold ? 1 : 0, pixelSize);
  if (bucket == nullptr) return;
  // Taken from the bucket, not from `bold`, as the other face may be standing in.
  const Face& face = *faces_[static_cast<size_t>(bucket->face)];
  // From baked to requested pixels: 18 px drawn from the 20 px bucket gives 0.9. fontScale below
  // converts font units instead.
  const float scale = pixelSize / bucket->size;
  const float fontScale = stbtt_ScaleForPixelHeight(&face.info, pixelSize);
  // The order matters: BakeMissing reads the decoded codepoints_, and the measuring below needs
  // the baked advances.
  DecodeUtf8(text, codepoints_);
  BakeMissing(*bucket);

  // Greedy wrapping at spaces; a word wider than the box breaks where it overflows.
  const float maxWidth = box.size().x > 0 ? box.size().x : INFINITY;
  const size_t n = codepoints_.size();
  const auto measure = [&](size_t from, size_t to) {
    float w = 0;
    for (size_t i = from; i < to; ++i) w += Advance(*bucket, codepoints_[i]) * scale;
    return w;
  };
  lines_.clear();
  size_t start = 0;
  // n stands for no space on the current line yet.
  size_t lastSpace = n;
  float width = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t cp = codepoints_[i];
    if (cp == '\n') {
      lines_.emplace_back(start, i);
      start = i + 1;
      width = 0;
      lastSpace = n;
      continue;
    }
    const float advance = Advance(*bucket, cp) * scale;
    if (cp == ' ') lastSpace = i;
    // A space never causes a break; it may hang over the edge and is trimmed when drawn. Requiring
    // i > start keeps at least one character on each line, even in a box narrower than a glyph.
    if (cp != ' ' && i > start && width + advance > maxWidth) {
      // With advances of 10 and a width of 35, "ab cd" overflows at 'c': the line "ab" ends at the
      // space, and the next one starts after it.
      if (lastSpace < n && lastSpace > start) {
        lines_.emplace_back(start, lastSpace);
        start = lastSpace + 1;
      } else {
        lines_.emplace_back(start, i);
        start = i;
      }
      lastSpace = n;
      // The characters between the new start and i were already passed, so their width is counted
      // again for the new line.
      width = measure(start, i);
    }
    width += advance;
  }
  // Added even when empty, so a text ending in a line break takes up one more line of height.
  lines_.emplace_back(start, n);

  const float gap = static_cast<float>(face.lineGap) * fontScale;
  const float lineHeight = pixelSize + gap;
  // The gap lies only between lines: three lines of 20 px with a gap of 2 make 66 - 2 = 64. A
  // block taller than the box overflows equally at top and bottom.
  const float total = static_cast<float>(lines_.size()) * lineHeight - gap;
  const float top = box.center().y - total * 0.5f;
  const float ascent = static_cast<float>(face.ascent) * fontScale;
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  for (size_t l = 0; l < lines_.size(); ++l) {
    auto [from, to] = lines_[l];
    size_t visibleTo = to;
    while (visibleTo > from && codepoints_[visibleTo - 1] == ' ') --visibleTo;
    const float lineWidth = measure(from, visibleTo);
    float x = box.min.x;
    if (align == TextAlign::Center) x = box.center().x - lineWidth * 0.5f;
    if (align == TextAlign::Right) x = box.max.x - lineWidth;
    // The line's start and baseline fall on whole pixels, so glyphs drawn at their baked size are
    // not blurred by a fractional line position.
    x = std::round(x);
    const float baseline = std::round(top + static_cast<float>(l) * lineHeight + ascent);
    for (size_t i = from; i < visibleTo; ++i) {
      int index = GlyphIndex(codepoints_[i]);
      if (index < 0) index = GlyphIndex(kReplacement);
      const stbtt_packedchar& pc = bucket->chars[static_cast<size_t>(index)];
      // A glyph without pixels adds no quad, but still moves x below.
      if (pc.x1 > pc.x0 && pc.y1 > pc.y0) {
        GlyphQuad q;
        q.min = {x + pc.xoff * scale, baseline + pc.yoff * scale};
        q.max = {x + pc.xoff2 * scale, baseline + pc.yoff2 * scale};
        // Atlas pixels become texture coordinates from 0 to 1: pixel 512 of 2048 gives 0.25.
        q.uvMin = Vec2(pc.x0, pc.y0) * inv;
        q.uvMax = Vec2(pc.x1, pc.y1) * inv;
        out.push_back(q);
      }
      x += pc.xadvance * scale;
    }
  }
}

}  // namespace rw
