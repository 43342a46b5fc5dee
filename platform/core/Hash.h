// FNV-1a over bytes, 64 bits: stable across machines and builds, which is all a "has this file changed" test needs.
#pragma once

#include <cstdint>
#include <string_view>

namespace rw {

inline constexpr uint64_t kFnv1aStart = 14695981039346656037ull;

// Carries on from `hash`, so several pieces can be hashed as one run of bytes.
constexpr uint64_t Fnv1a64(std::string_view bytes, uint64_t hash = kFnv1aStart) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace rw
