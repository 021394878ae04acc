// Brush selection for a drawing call and the small conversions the drawing hooks share:
// mixes from raster operations, the colour state's mix and mode, colour byte order, and the
// transform scale that geometric line widths are multiplied by.
#include "state_brush.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "device_record.h"
#include "stream_inputs.h"
#include "stream_records.h"

namespace {

constexpr ULONG kPatternBrushColor = 0xFFFFFFFF;  // iSolidColor of a hatch or pattern brush
constexpr DWORD kWhite = 0xFFFFFF;
constexpr BYTE kMixNop = 11;  // R2_NOP: the background is left alone

static_assert(sizeof(RealizedBrush) <= sizeof(PrinterDevice::scratchBrush));
static_assert(alignof(RealizedBrush) <= alignof(void*));

// A transform coefficient times 256, truncated towards zero, kept within LONG.
std::int64_t Fixed24_8(FLOATL value) {
    const double scaled = static_cast<double>(value) * 256.0;
    if (std::isnan(scaled)) return 0;
    return static_cast<std::int64_t>(std::clamp(scaled, -2147483647.0, 2147483647.0));
}

}  // namespace

RealizedBrush* GrSelectBrush(PrinterDevice* pdev, SURFOBJ*, BRUSHOBJ* brush, POINTL*) {
    if (brush == nullptr || !GrIsValidPdev(pdev)) return nullptr;
    RealizedBrush* chosen = nullptr;
    if (brush->iSolidColor == kPatternBrushColor) {
        // The engine asks the driver to realise the brush when it has no realisation yet.
        chosen = static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
        if (chosen == nullptr) return nullptr;
    } else {
        // The scratch field follows a pointer in the PrinterDevice, so it is aligned for it.
        chosen = new (pdev->scratchBrush) RealizedBrush{};
        chosen->kind = kBrushKindSolid;
        chosen->foreground = brush->iSolidColor;
        chosen->background = kWhite;
    }
    chosen->hostMatched = (brush->flColorType & BR_HOST_ICM) != 0 ? 1 : 0;
    return chosen;
}

int GrMixToBrushState(PrinterDevice*, WORD mixWord, ColorState* state, int thirdRequest) {
    if (state == nullptr) return 1;
    state->mix = static_cast<WORD>(mixWord & 0xFF);
    state->mode = static_cast<SHORT>((mixWord >> 8) == kMixNop ? 1 : 2);
    state->thirdSwitch = static_cast<SHORT>(thirdRequest == 1 ? 1 : 0);
    return 1;
}

void GrSwapColorBytes(DWORD* color) {
    if (color == nullptr) return;
    const DWORD c = *color;
    *color = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

void GrSwapStateColors(ColorState* state) {
    if (state == nullptr) return;
    GrSwapColorBytes(&state->first);
    GrSwapColorBytes(&state->second);
    if (state->third != 0) GrSwapColorBytes(&state->third);
}

WORD GrMixFromRop4(DWORD rop4) {
    const BYTE background = kGrPatternRopTable[(rop4 >> 8) & 0xFF];
    const BYTE foreground = kGrPatternRopTable[rop4 & 0xFF];
    return static_cast<WORD>((background << 8) | foreground);
}

LONG GrGetXformScale(XFORMOBJ* xform) {
    if (xform == nullptr) return -1;
    XFORML matrix{};
    const ULONG complexity = XFORMOBJ_iGetXform(xform, &matrix);
    if (complexity == GX_IDENTITY || complexity == DDI_ERROR) return -1;
    const std::int64_t a = Fixed24_8(matrix.eM11);
    const std::int64_t b = Fixed24_8(matrix.eM22);
    return static_cast<LONG>((std::llabs(a) + std::llabs(b)) / 2);
}
