// The size the interface lays out for and pointer events arrive in, in window points: the window's, or the
// configured size when headless. It belongs to the running engine.
#pragma once

#include "platform/core/Math.h"

namespace rw {

Vec2 ScreenSize();
// At least one point each way; without a running engine it is ignored.
void SetScreenSize(const Vec2& size);

}  // namespace rw
