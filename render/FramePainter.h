#pragma once

// A window's decoration: four rings with resize marks, the title bar with the
// menu box, the title area and text, and the two title buttons. Painted only
// through the kit's clipped primitives, since frames often reach past the layer.

#include <cstdint>
#include <string_view>

#include "pc/Kit.h"
#include "render/FrameGeometry.h"

namespace fex {

// The whole decoration around the content area. active != 0 selects the
// active style; title is the stored field, trailing spaces and all.
void PaintFrame(Kit& kit, int16_t layer, const Content& content, int16_t maximized, int16_t active,
                std::string_view title);

}  // namespace fex
