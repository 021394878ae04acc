// The per-page state caches of the printer's raster operation (0x31), background mode (0x32),
// brush pattern (0x40) and colour (0x30). Each setter appends its record only when the
// printer does not already hold that state on the current page, and changes its cache only
// after the record was appended, so a failed append leaves the cache as it was.
#include "state_caches.h"
#include "device_record.h"
#include "stream_inputs.h"
#include "stream_records.h"

BOOL GrSetRop(PrinterDevice* pdev, DWORD rop) {
    if (!GrIsValidPdev(pdev)) return FALSE;
    PdevStateCaches& caches = pdev->stateCaches;
    const auto value = static_cast<BYTE>(rop);
    // Only the low byte counts: 0x1CC after 0xCC sends nothing.
    if (caches.ropValid != 0 && caches.ropValue == value) return TRUE;
    if (GrEncodeRop(&pdev->stream, value) == nullptr) return FALSE;
    caches.ropValue = value;
    caches.ropValid = 1;
    return TRUE;
}

BOOL GrSetBkMode(PrinterDevice* pdev, DWORD mode) {
    if (!GrIsValidPdev(pdev)) return FALSE;
    PdevStateCaches& caches = pdev->stateCaches;
    const auto value = static_cast<BYTE>(mode);
    if (caches.modeValid != 0 && caches.modeValue == value) return TRUE;
    if (GrEncodeBkMode(&pdev->stream, value) == nullptr) return FALSE;
    caches.modeValue = value;
    caches.modeValid = 1;
    return TRUE;
}

BOOL GrSetPattern(PrinterDevice* pdev, const RealizedBrush* brush) {
    if (!GrIsValidPdev(pdev) || brush == nullptr) return FALSE;
    PdevStateCaches& caches = pdev->stateCaches;
    // A solid brush's record carries no data: after one solid brush another adds nothing. A
    // pattern is always sent again, as the cache does not remember its bits.
    if (caches.patternValid != 0 && brush->kind == kBrushKindSolid && caches.patternKind == kBrushKindSolid) {
        return TRUE;
    }
    if (GrEncodeBrush(&pdev->stream, brush) == nullptr) return FALSE;
    caches.patternKind = brush->kind;
    caches.patternValid = 1;
    return TRUE;
}

BOOL GrSetColor(PrinterDevice* pdev, const ColorState* state) {
    if (!GrIsValidPdev(pdev) || state == nullptr) return FALSE;
    PdevStateCaches& caches = pdev->stateCaches;
    if (caches.colorValid != 0) {
        // The third colour only counts while it is sent.
        const bool same = caches.colorPurpose == state->purpose && caches.colorMode == state->mode &&
                          caches.colorThirdSwitch == state->thirdSwitch && caches.colorSecond == state->second &&
                          caches.colorFirst == state->first &&
                          (state->thirdSwitch == 0 || caches.colorThird == state->third) &&
                          caches.colorHostMatched == state->hostMatched;
        if (same) return TRUE;
    }
    if (GrEncodeColor(&pdev->stream, state) == nullptr) return FALSE;
    caches.colorMode = state->mode;
    caches.colorThirdSwitch = state->thirdSwitch;
    caches.colorSecond = state->second;
    caches.colorFirst = state->first;
    caches.colorThird = state->third;
    caches.colorPurpose = state->purpose;
    caches.colorHostMatched = state->hostMatched;
    caches.colorValid = 1;
    return TRUE;
}
