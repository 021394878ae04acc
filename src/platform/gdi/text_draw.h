// Drawing one run of text into a DC (text.cpp), shared by TextOutW and DrawTextW.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "gdi_internal.h"

namespace plat::gdi {

// The realised face of the DC's font.
Face* DcFace(Dc& dc);
// Draws text with its cell's top-left corner at surface point (x, top): the cell's
// background when opaque, the glyphs when glyphs is set, the font's underline and
// strike-out, and an underline under character `underlined` (a mnemonic prefix).
void DrawRun(Dc& dc, const Region& allowed, Face* face, std::u16string_view text, LONG x, LONG top,
             const std::vector<LONG>* advances, bool opaque, std::optional<size_t> underlined, bool glyphs);
// The glyphs of a run of a font with an escapement (tenths of a degree, counter-clockwise),
// turned around the surface point pivot; (x, top) is where the level run would stand
// (text_turned.cpp).
void DrawTurnedRun(Dc& dc, const Region& allowed, Face* face, std::u16string_view text, LONG x, LONG top,
                   const std::vector<LONG>* advances, LONG escapement, POINT pivot);

}  // namespace plat::gdi
