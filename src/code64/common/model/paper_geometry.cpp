// Paper geometry of a device mode: paper size, printable size and margins in dots of the
// current resolution, for the source paper (items 40-45) and the output paper (47-52).
// Standard papers take the model's image area; custom sizes take the size of their
// custom-size row and the margins of the image area only when the model gives one.
#include "model/paper_geometry.h"

#include <platform/spooler.h>

#include <utility>

#include "model/node_queries.h"
#include "model/public_fields.h"
#include "model/validity.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model_record.h"
#include "settings/custom_sizes.h"
#include "settings/devmode_header.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/units.h"

namespace {

// Same value as the platform's DMPAPER_USER. It stands in for a real paper code when only the
// public length and width are known, and passes through dmPaperSize's value map like any stored
// code.
constexpr WORD kUserDefinedSize = 256;

bool InRange(ULONG_PTR v, DWORD low, DWORD high) { return v >= low && v <= high; }

// The cast through DWORD zero-extends a negative value: -1 is passed as 0xFFFFFFFF even where
// ULONG_PTR has 64 bits. Get cuts back to 32 bits, which restores the sign.
void Set(SettingsContext* ctx, WORD id, LONG value) {
    CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(value)));
}
LONG Get(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

bool IsLandscape(const BYTE* dm) { return LeRead16(dm + kDmOrientation) == DMORIENT_LANDSCAPE; }

// The model value of a stored paper code through an item's value map.
WORD DecodePaper(SettingsContext* ctx, WORD itemId, DWORD code) {
    const ItemDescriptor* d = CfgFindItem(ctx, itemId);
    // An item without a descriptor has no map, so the code is used as it stands, cut to 16 bits.
    return static_cast<WORD>(d ? CfgDecodeItemValue(ctx, d, code) : code);
}

// Image area of a model paper code; margins stay zero when the model gives none.
struct Area {
    MdlRect rect{};
    MdlSize paper{};
    bool found = false;
};
Area ImageArea(SettingsContext* ctx, WORD modelCode) {
    Area a;
    a.found = MdlGetPaperImageArea(ctx, &a.rect, &a.paper, modelCode) != 0;
    // Drops whatever a failed query may have left in the rectangle, so callers can subtract the
    // margins without testing found.
    if (!a.found) a = Area{};
    return a;
}

// The source sheet in dots, with a printable area inside margins as wide as the image
// area's left and top margins.
void SetSourceSheet(SettingsContext* ctx, LONG length, LONG width, const Area& area) {
    // The margins are taken as equal on opposite sides: with a length of 7000 dots and a top
    // margin of 100, the printable length is 6800. The image area's right and bottom edges play no
    // part here.
    Set(ctx, Item::zdmSrcPaperLengthDot, length);
    Set(ctx, Item::zdmSrcPaperWidthDot, width);
    Set(ctx, Item::zdmSrcPaperPrnLengthDot, length - 2 * area.rect.top);
    Set(ctx, Item::zdmSrcPaperPrnWidthDot, width - 2 * area.rect.left);
    Set(ctx, Item::zdmSrcXOffset, area.rect.left);
    Set(ctx, Item::zdmSrcYOffset, area.rect.top);
}

// A master-unit size clamped to the model's custom-size limits, compared in display units.
LONG ClampToLimits(SettingsContext* ctx, WORD limitItem, LONG master) {
    LONG minimum = 0, maximum = 0;
    if (!CfgGetFreeSizeDisplayLimits(ctx, limitItem, &minimum, &maximum)) return master;
    // The limits exist only in display units, so the size is converted just for the comparison. A
    // size within the limits, ends included, returns as the original master value and takes no
    // rounding from a conversion there and back.
    const LONG display = CfgMasterToDisplayUnits(ctx, 0, master);
    if (display < minimum) return CfgDisplayToMasterUnits(ctx, 0, minimum);
    if (display > maximum) return CfgDisplayToMasterUnits(ctx, 0, maximum);
    return master;
}

// The custom size of a paper code's slot into the custom size being worked on (915-919).
void LoadCustomSizeItems(SettingsContext* ctx, DWORD code) {
    // The caller reads the wdmFreeSize items only after this has run. The source path uses
    // StoRestoreFreeSizeItems2 instead and reads the wdmSrcFreeSize items, so the two calls are
    // not interchangeable.
    StoLoadAllFreeSizes(ctx);
    const LONG row = StoFreeSizePaperToSlot(static_cast<LONG>(code));
    StoFillCurrentSizeRow(ctx, static_cast<LONG>(code), row);
    StoRestoreFreeSizeItems(ctx, row);
}

}  // namespace

LONG CfgMasterToDots(LONG master, LONG resolution) {
    if (resolution == 0) return 0;
    const long long r = resolution, l = master;
    // Whole inches and the remainder are scaled apart, and the remainder is multiplied before it
    // is divided, so only the last fraction of a dot is dropped. For master 14031 at 600: 11
    // inches give 6600, the remaining 831 give 498600 / 1200 = 415, together 7015.
    return static_cast<LONG>(r * (l / 1200) + r * (l % 1200) / 1200);
}

void CfgSetSourceGeometryFromDims(BYTE* devmode, SettingsContext* ctx) {
    if (ctx == nullptr || devmode == nullptr) return;
    // The scope object lives until the return, so the item reads and writes below all happen
    // inside it; keep it ahead of the first item access.
    CfgDevmodeScope scope(ctx, devmode);
    const DWORD q = static_cast<WORD>(LeRead16(devmode + kDmPrintQuality));
    const Area area = ImageArea(ctx, DecodePaper(ctx, Item::dmPaperSize, kUserDefinedSize));
    // The public length and width are signed 16-bit fields. A stored value from 0x8000 up reads as
    // negative and counts as 0, so the longest side taken is 32767 tenths of a millimetre.
    const LONG length =
        static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, static_cast<SHORT>(LeRead16(devmode + kDmPaperLength)) > 0
                                                               ? LeRead16(devmode + kDmPaperLength) : 0, q));
    const LONG width =
        static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, static_cast<SHORT>(LeRead16(devmode + kDmPaperWidth)) > 0
                                                               ? LeRead16(devmode + kDmPaperWidth) : 0, q));
    SetSourceSheet(ctx, length, width, area);
}

// Works in two branches: a defined custom size is loaded from its slot, clamped, turned and
// converted to dots, while any other code takes its dots straight from the model's image area.
// Both then bring the public paper fields of the device mode into line. A refused code returns 0
// with items 40-45 and the public fields unchanged.
LONG CfgComputeSourceGeometryEx(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode, BOOL swap) {
    if (ctx == nullptr || devmode == nullptr) return 0;
    CfgDevmodeScope scope(ctx, devmode);
    const Area area = ImageArea(ctx, DecodePaper(ctx, itemId, paperCode));
    // Cleared before the branches, so a standard or refused paper does not keep the flag of an
    // earlier oversized custom size.
    Set(ctx, Item::zdmFuncSelectFreeShortOver, 0);
    const bool turn = swap && IsLandscape(devmode);

    if (CfgIsDefinedCustomSize(static_cast<LONG>(paperCode), ctx)) {
        StoLoadAllFreeSizes(ctx);
        const LONG row = StoFreeSizePaperToSlot(static_cast<LONG>(paperCode));
        StoFillCurrentSizeRow(ctx, static_cast<LONG>(paperCode), row);
        StoRestoreFreeSizeItems2(ctx, row);
        const LONG r = Get(ctx, Item::zdmDstResolutionW);
        LONG length = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::wdmSrcFreeSizeLength));
        LONG width = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::wdmSrcFreeSizeWidth));
        // Clamping comes before the turn because each limit belongs to the unturned side; after
        // the swap the width would be held to the length's limits.
        width = ClampToLimits(ctx, Item::wdmFreeSizeWidth, width);
        length = ClampToLimits(ctx, Item::wdmFreeSizeLength, length);
        if (turn) std::swap(length, width);
        // The limit of 154771 master units is about 32760 tenths of a millimetre, just below the
        // 32767 that a signed 16-bit field holds. One side above it is enough to withdraw both
        // public values.
        const bool over = length > kFreeSizePublicLimit || width > kFreeSizePublicLimit;
        Set(ctx, Item::zdmFuncSelectFreeShortOver, over ? 1 : 0);
        const LONG lengthDots = CfgMasterToDots(length, r);
        const LONG widthDots = CfgMasterToDots(width, r);
        SetSourceSheet(ctx, lengthDots, widthDots, area);
        // Undoes the turn: the dot items hold the sheet as turned for landscape, but the public
        // length and width below are written unturned.
        if (turn) std::swap(length, width);
        DWORD fields = LeRead32(devmode + kDmFields);
        if (over) {
            LeWrite16(devmode + kDmPaperLength, 0);
            LeWrite16(devmode + kDmPaperWidth, 0);
            fields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
        } else {
            // A feature module that answers non-zero keeps the public length and width.
            CfgSizeInputEvent event{devmode, 0, 0, 0};
            CfgDispatchEvent(ctx, kEventSourcePaperGeometry, &event);
            if (event.value == 0) {
                // Master units are 1/1200 inch, so they convert as dots at a resolution of 1200:
                // 9921 units come to about 2100 tenths of a millimetre, the width of A4.
                LeWrite16(devmode + kDmPaperLength,
                          static_cast<WORD>(CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(length), 1200)));
                LeWrite16(devmode + kDmPaperWidth,
                          static_cast<WORD>(CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(width), 1200)));
            }
            // Read again rather than reusing the earlier copy, because the event handed the device
            // mode to a module that may have changed the flags.
            fields = LeRead32(devmode + kDmFields) | DM_PAPERLENGTH | DM_PAPERWIDTH;
        }
        LeWrite32(devmode + kDmFields, fields | DM_PAPERSIZE);
        return 1;
    }
    // This test stands before the first geometry write, so a refusal cannot leave a mix of old and
    // new dots.
    if (!CfgIsPaperSizeAllowed(static_cast<LONG>(paperCode), ctx) || !area.found) return 0;
    Set(ctx, Item::zdmSrcPaperLengthDot, area.paper.length);
    Set(ctx, Item::zdmSrcPaperWidthDot, area.paper.width);
    // Here the printable size comes from the rectangle's own edges, so opposite margins may
    // differ, unlike for a custom size.
    Set(ctx, Item::zdmSrcPaperPrnLengthDot, area.rect.bottom - area.rect.top);
    Set(ctx, Item::zdmSrcPaperPrnWidthDot, area.rect.right - area.rect.left);
    Set(ctx, Item::zdmSrcXOffset, area.rect.left);
    Set(ctx, Item::zdmSrcYOffset, area.rect.top);
    MdlSize size{};
    if (MdlGetPaperSize(ctx, &size, itemId)) {
        // The paper query already gives the size turned for landscape.
        LeWrite16(devmode + kDmPaperLength, static_cast<WORD>(size.length));
        LeWrite16(devmode + kDmPaperWidth, static_cast<WORD>(size.width));
    }
    // The length and width bits are cleared even when the values were just written: in a DEVMODE
    // those fields override the paper code when flagged, and for a standard paper the code must
    // decide.
    DWORD fields = LeRead32(devmode + kDmFields) & ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
    LeWrite32(devmode + kDmFields, fields | DM_PAPERSIZE);
    return 1;
}

LONG CfgComputeSourceGeometry(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode) {
    return CfgComputeSourceGeometryEx(paperCode, itemId, ctx, devmode, FALSE);
}
LONG CfgComputeSourceGeometryRotated(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode) {
    return CfgComputeSourceGeometryEx(paperCode, itemId, ctx, devmode, TRUE);
}

// Resolves "same as source" first, then takes the custom or the standard branch as the source
// computation does, but writes only items and leaves the device mode's public paper fields alone.
// The source geometry must already be up to date, since the same-as-source case may copy it.
LONG CfgComputeOutputGeometryEx(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode, BOOL swap) {
    if (ctx == nullptr || devmode == nullptr) return 0;
    CfgDevmodeScope scope(ctx, devmode);
    // The output paper's size in 0.1 mm, when the model knows it.
    MdlSize outputSize{};
    // The query takes no paper code, so its answer does not follow paperCode. These two items are
    // also set when the function later returns 0.
    if (MdlGetOutputPaperSize(ctx, &outputSize)) {
        Set(ctx, Item::zdmDstPaperLengthMM, outputSize.length);
        Set(ctx, Item::zdmDstPaperWidthMM, outputSize.width);
    }
    const bool graphics = CfgIsGraphicsDriverContext(ctx) != 0;
    DWORD code = paperCode;
    if (CfgIsSameAsSourceSize(static_cast<LONG>(code))) {
        // From here on the code is the source's public paper code, and a standard source paper
        // goes through the normal lookup below instead of being copied.
        code = LeRead16(devmode + kDmPaperSize);
        const bool custom = CfgIsDefinedCustomSize(static_cast<LONG>(code), ctx) != 0;
        // The graphics driver prints the output paper as the source paper whatever it is;
        // a custom source size is then made the custom size being worked on (915-919).
        if (custom || graphics) {
            // Copies items 40-45 onto 47-52 by offset, which relies on both runs of ids being
            // consecutive and in the same order. Inserting or reordering an id in one run would
            // put values into the wrong items.
            for (WORD i = 0; i < 6; ++i)
                Set(ctx, static_cast<WORD>(Item::zdmDstPaperLengthDot + i), Get(ctx, static_cast<WORD>(Item::zdmSrcPaperLengthDot + i)));
            if (graphics && custom) LoadCustomSizeItems(ctx, code);
            return 1;
        }
    }
    const ItemDescriptor* map = CfgFindItem(ctx, itemId);
    // The item's own map has priority; a code it does not list, as can happen with one taken over
    // from the source, is decoded through the map of dmPaperSize.
    const WORD modelCode = (map && CfgIsMappedValue(ctx, map, code)) ? DecodePaper(ctx, itemId, code)
                                                                      : DecodePaper(ctx, Item::dmPaperSize, code);
    const Area area = ImageArea(ctx, modelCode);
    if (CfgIsDefinedCustomSize(static_cast<LONG>(code), ctx)) {
        // Must precede the reads below: length, width and the stored orientation all come from the
        // items this call fills.
        LoadCustomSizeItems(ctx, code);
        const LONG x = Get(ctx, Item::zdmDstResolutionW);
        const LONG y = Get(ctx, Item::zdmDstResolutionH);
        LONG length = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::wdmFreeSizeLength));
        LONG width = static_cast<LONG>(CfgGetItemDecoded(ctx, Item::wdmFreeSizeWidth));
        // The graphics driver turns a custom size as its slot was stored, not by the caller.
        const bool turn = graphics ? Get(ctx, Item::wdmFreeSizeOrient) == DMORIENT_LANDSCAPE : swap && IsLandscape(devmode);
        if (turn) std::swap(length, width);
        // Length goes with the vertical resolution and width with the horizontal one, applied
        // after the turn, so a turned sheet is measured along the axes it is printed on.
        Set(ctx, Item::zdmDstPaperLengthDot, CfgMasterToDots(length, y));
        Set(ctx, Item::zdmDstPaperWidthDot, CfgMasterToDots(width, x));
        Set(ctx, Item::zdmDstPaperPrnLengthDot, CfgMasterToDots(length, y) - 2 * area.rect.top);
        Set(ctx, Item::zdmDstPaperPrnWidthDot, CfgMasterToDots(width, x) - 2 * area.rect.left);
    } else {
        if (!CfgIsPaperSizeAllowed(static_cast<LONG>(code), ctx) || !area.found) return 0;
        Set(ctx, Item::zdmDstPaperLengthDot, area.paper.length);
        Set(ctx, Item::zdmDstPaperWidthDot, area.paper.width);
        Set(ctx, Item::zdmDstPaperPrnLengthDot, area.rect.bottom - area.rect.top);
        Set(ctx, Item::zdmDstPaperPrnWidthDot, area.rect.right - area.rect.left);
    }
    // Shared by both branches. A custom size without an image area gets offsets of 0, because
    // ImageArea then returns an empty rectangle.
    Set(ctx, Item::zdmDstXOffset, area.rect.left);
    Set(ctx, Item::zdmDstYOffset, area.rect.top);
    return 1;
}

LONG CfgComputeOutputGeometry(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode) {
    return CfgComputeOutputGeometryEx(paperCode, itemId, ctx, devmode, FALSE);
}
LONG CfgComputeOutputGeometryRotated(DWORD paperCode, WORD itemId, SettingsContext* ctx, BYTE* devmode) {
    return CfgComputeOutputGeometryEx(paperCode, itemId, ctx, devmode, TRUE);
}

void CfgApplyPaperChange(SettingsContext* ctx, int kind) {
    if (ctx == nullptr) return;
    const DWORD paper = static_cast<DWORD>(CfgGetItemValue(ctx, Item::dmPaperSize));
    const DWORD out = static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmOutPaperSize));
    if (kind == kPaperChangeGeometry) {
        // The source has to be computed before the output, which may copy its items, and before
        // the zoom, which divides by its sides.
        CfgComputeSourceGeometryRotated(paper, Item::dmPaperSize, ctx, ctx->devmode);
        const bool fit = InRange(out, kOutPaperFitFirst, kOutPaperFitLast);
        // A fit code names a way of scaling, not a sheet, so the standard fit paper is measured in
        // its place.
        CfgComputeOutputGeometryRotated(fit ? CfgGetStandardFitPaper(ctx) : out, Item::zdmOutPaperSize, ctx, ctx->devmode);
        const ULONG_PTR scaleOn = CfgGetItemValue(ctx, Item::zdmFuncSelectScale);
        const ULONG_PTR scaleType = CfgGetItemValue(ctx, Item::zdmScaleType);
        if (fit || (scaleOn == 1 && scaleType == 2)) {
            auto dim = [ctx](WORD id) { return static_cast<LONG>(static_cast<DWORD>(CfgGetItemDecoded(ctx, id))); };
            const LONG srcW = dim(Item::zdmSrcPaperWidthDot);
            const LONG srcL = dim(Item::zdmSrcPaperLengthDot);
            const LONG dstW = dim(Item::zdmDstPaperWidthDot);
            const LONG dstL = dim(Item::zdmDstPaperLengthDot);
            // A paper side of 0 (or below) has no ratio: the zoom keeps its last value
            // rather than taking -1, which the 16-bit settings would hold as 65535.
            if (srcW <= 0 || srcL <= 0 || dstW <= 0 || dstL <= 0) return;
            const LONG byWidth = CfgScaleRatio(dstW, 100, srcW);
            const LONG byLength = CfgScaleRatio(dstL, 100, srcL);
            // The smaller ratio lets both sides fit: a 5000 x 7000 source on a 2500 x 4200 output
            // gives 50 and 60, so the zoom is 50 in both directions.
            const LONG zoom = byWidth < byLength ? byWidth : byLength;
            if (zoom <= 0 || zoom > 0xFFFF) return;
            CfgSetItemEncoded(ctx, Item::zdmScaleH, static_cast<ULONG_PTR>(zoom));
            CfgSetItemEncoded(ctx, Item::zdmScaleV, static_cast<ULONG_PTR>(zoom));
            return;
        }
        // Scaling switched on with type 2 has already returned above. Scaling switched on with
        // another type is left out here, so its zoom survives a paper change; with scaling off the
        // zoom goes back to 100.
        if (out == kOutPaperSameAsSource && (scaleOn == 0 || scaleType == 2)) {
            CfgSetItemEncoded(ctx, Item::zdmScaleH, 100);
            CfgSetItemEncoded(ctx, Item::zdmScaleV, 100);
        }
        return;
    }
    // Slots count from 0, so the first user size code loads slot 0. A paper outside the user
    // range, or another kind, changes nothing.
    if (kind == kPaperChangeSourceSlot && InRange(paper, kFirstUserSizeCode, kLastUserSizeCode))
        StoLoadFreeSizeSlot(ctx, static_cast<LONG>(paper - kFirstUserSizeCode));
    else if (kind == kPaperChangeOutputSlot && InRange(out, kFirstUserSizeCode, kLastUserSizeCode))
        StoLoadFreeSizeSlot(ctx, static_cast<LONG>(out - kFirstUserSizeCode));
}
