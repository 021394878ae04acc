// Merging the public fields of an incoming device mode into the current one, field by
// field against the model, and reconciling the private settings that depend on them.
// C is the context's current device mode, I the incoming one (the work copy, whose
// size words are our own); both hold at least the 220-byte public part.
#include <cstring>
#include <initializer_list>
#include <utility>

#include <platform/spooler.h>

#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "model/public_fields.h"
#include "session/devmode_merge.h"
#include "settings/devmode_header.h"
#include "model/quality_cap.h"
#include "model/validity.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model_record.h"
#include "session/devmode_create.h"
#include "settings/code_tables.h"
#include "settings/custom_sizes.h"
#include "settings/derived_inputs.h"
#include "settings/history.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/status_bytes.h"
#include "settings/units.h"
#include "store/context_paths.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/printer_data_lists.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store/stamps.h"

namespace {

// dmFields bits.
constexpr DWORD kDmOrientationBit = 0x1;
constexpr DWORD kDmPaperSizeBit = 0x2;
constexpr DWORD kDmPaperLengthBit = 0x4;
constexpr DWORD kDmPaperWidthBit = 0x8;
constexpr DWORD kDmPaperDims = kDmPaperLengthBit | kDmPaperWidthBit;
constexpr DWORD kDmScaleBit = 0x10;
constexpr DWORD kDmCopiesBit = 0x100;
constexpr DWORD kDmDefaultSourceBit = 0x200;
constexpr DWORD kDmPrintQualityBit = 0x400;
constexpr DWORD kDmColorBit = 0x800;
constexpr DWORD kDmDuplexBit = 0x1000;
constexpr DWORD kDmYResolutionBit = 0x2000;
constexpr DWORD kDmTTOptionBit = 0x4000;
constexpr DWORD kDmCollateBit = 0x8000;
constexpr DWORD kDmFormNameBit = 0x10000;
constexpr DWORD kDmICMMethodBit = 0x800000;
constexpr DWORD kDmICMIntentBit = 0x1000000;
constexpr DWORD kDmMediaTypeBit = 0x2000000;
constexpr DWORD kDmDitherTypeBit = 0x4000000;
constexpr DWORD kFormNameChars = 32;

constexpr WORD kHookPublicReconciled = 124;

LONG Get(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
void Set(SettingsContext* ctx, WORD id, LONG v) { CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<DWORD>(v))); }

SHORT Field16(const BYTE* dm, DWORD off) { return static_cast<SHORT>(LeRead16(dm + off)); }
void SetField16(BYTE* dm, DWORD off, LONG v) { LeWrite16(dm + off, static_cast<WORD>(v)); }
DWORD Fields(const BYTE* dm) { return LeRead32(dm + kDmFields); }
void SetBits(BYTE* dm, DWORD bits) { LeWrite32(dm + kDmFields, Fields(dm) | bits); }
void ClearBits(BYTE* dm, DWORD bits) { LeWrite32(dm + kDmFields, Fields(dm) & ~bits); }

const ModelRecord* Record(const SettingsContext* ctx) {
    return ctx->modelRecord ? ctx->modelRecord : CfgGetModelRecordTemplate();
}

// The model's default of a public field when the model has a node for it, else the
// ModelRecord's default.
void SetModelOrRecordDefault(BYTE* c, SettingsContext* ctx, WORD id, DWORD off, LONG recordDefault) {
    if (MdlFindNode(id, ctx) != nullptr) {
        if (c == ctx->devmode) {
            CfgSetItemDefault(ctx, CfgFindItem(ctx, id));
        } else {
            SetField16(c, off, MdlGetNodeValue(id, ctx));
        }
        return;
    }
    SetField16(c, off, recordDefault);
}

// Limits of a number field: the ModelRecord's, or a Numeric node's when the model has one.
void NumberLimits(SettingsContext* ctx, WORD id, LONG* lo, LONG* hi) {
    if (MdlGetNodeType(id, ctx) != kTypeNumeric) return;
    const ModelNode* n = MdlFindNode(id, ctx);
    const BYTE* data = n ? MdlNodeValueData(n) : nullptr;
    if (data == nullptr) return;
    *lo = ImgI32(data, kNumericMin);
    *hi = ImgI32(data, kNumericMax);
}

// The paper size of the model's paper node for the current paper, or false.
bool ModelPaperSize(SettingsContext* ctx, MdlSize* size) { return MdlGetPaperSize(ctx, size, Item::dmPaperSize) == 1; }

// A custom size's length and width in tenths of a millimetre, from its row: the rows of the
// user slots as loaded, the current sizes' rows filled from their settings (256 the paper
// size, 448 the print size).
void CustomSizeDims(SettingsContext* ctx, LONG code, LONG* length, LONG* width) {
    StoLoadAllFreeSizes(ctx);
    const LONG slot = StoFreeSizePaperToSlot(code);
    StoFillCurrentSizeRow(ctx, code, slot);
    const FreeSizeRow* row = StoGetFreeSizeRow(ctx, slot);
    const LONG l = row != nullptr ? row->length : 0;
    const LONG w = row != nullptr ? row->width : 0;
    *length = static_cast<LONG>(CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(l), kMasterUnitsPerInch));
    *width = static_cast<LONG>(CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(w), kMasterUnitsPerInch));
}

// Length of a text field of n wide characters, whether or not it holds a terminator.
DWORD BoundedWideLength(const BYTE* p, DWORD n) {
    DWORD i = 0;
    while (i < n && LeRead16(p + 2 * i) != 0) ++i;
    return i;
}

void MergeFormName(BYTE* c, const BYTE* in) {
    // An empty incoming name clears the current one; a name is taken only over a current
    // name (at most 31 characters and a terminator): while the current device mode names no
    // form, an incoming name is not copied and DM_FORMNAME stays clear.
    const DWORD len = BoundedWideLength(in + kDmFormName, kFormNameChars);
    if (len == 0) {
        std::memset(c + kDmFormName, 0, kFormNameChars * 2);
        ClearBits(c, kDmFormNameBit);
        return;
    }
    if (BoundedWideLength(c + kDmFormName, kFormNameChars) == 0) {
        ClearBits(c, kDmFormNameBit);
        return;
    }
    std::memset(c + kDmFormName, 0, kFormNameChars * 2);
    std::memcpy(c + kDmFormName, in + kDmFormName, (len < kFormNameChars ? len : kFormNameChars - 1) * 2);
    SetBits(c, kDmFormNameBit);
}

// The current custom size (341 length, 340 width) from a length and width in 0.1 mm.
void SetCurrentCustomSize(SettingsContext* ctx, LONG length, LONG width) {
    Set(ctx, Item::zdmPaperFreeSizeLength,
        static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, static_cast<DWORD>(length), kMasterUnitsPerInch)));
    Set(ctx, Item::zdmPaperFreeSizeWidth,
        static_cast<LONG>(CfgUserUnitsToDots(kUnitTenthMm, static_cast<DWORD>(width), kMasterUnitsPerInch)));
}

// The graphics driver's mark on the current device mode's custom size: the length and width
// it turned for a landscape page. A size that still reads so is the turned one.
bool MarkedTurned(const SettingsContext* ctx, LONG length, LONG width) {
    const WorkRecord* w = ctx->work;
    return w != nullptr && w->turnedSizeLength != 0 && w->turnedSizeLength == length && w->turnedSizeWidth == width;
}

void MarkTurned(SettingsContext* ctx, bool turned, LONG length, LONG width) {
    if (ctx->work == nullptr) return;
    ctx->work->turnedSizeLength = turned ? length : 0;
    ctx->work->turnedSizeWidth = turned ? width : 0;
}

// The graphics driver keeps a custom size in the sense of the page it prints: length and
// width exchanged whenever the page is landscape. `turned` says the size given is already
// exchanged (the current device mode's own, marked when it was turned), so that merging a
// device mode into itself never turns it twice. The result is marked.
void TurnForLandscape(const BYTE* c, SettingsContext* ctx, LONG* length, LONG* width, bool turned = false) {
    if (!CfgIsGraphicsDriverContext(ctx)) return;
    const bool landscape = Field16(c, kDmOrientation) == DMORIENT_LANDSCAPE;
    if (landscape != turned) std::swap(*length, *width);
    MarkTurned(ctx, landscape, *length, *width);
}

// The graphics driver's answer to an incoming orientation alone: a custom size held in C
// follows the page, turned in landscape. `turned` says C's size is the one already turned.
// Answers false when C holds no custom size, and the model's paper size is to be taken as
// usual.
bool TurnHeldCustomSize(BYTE* c, bool turned, SettingsContext* ctx) {
    const DWORD own = Fields(c);
    const LONG code = static_cast<WORD>(Field16(c, kDmPaperSize));
    LONG length = Field16(c, kDmPaperLength), width = Field16(c, kDmPaperWidth);
    const bool sized = (own & kDmPaperDims) == kDmPaperDims && length >= 1 && width >= 1 &&
                       (!(own & kDmPaperSizeBit) || CfgIsCustomSizeCode(code));
    const bool definedCode = (own & kDmPaperSizeBit) && CfgIsDefinedCustomSize(code, ctx);
    if (!sized && !definedCode) return false;
    TurnForLandscape(c, ctx, &length, &width, turned);
    SetField16(c, kDmPaperLength, length);
    SetField16(c, kDmPaperWidth, width);
    if (sized) SetCurrentCustomSize(ctx, length, width);
    return true;
}

void MergePaper(BYTE* c, const BYTE* in, DWORD f, SettingsContext* ctx) {
    const bool graphics = CfgIsGraphicsDriverContext(ctx) != 0;
    const LONG inPaper = static_cast<WORD>(Field16(in, kDmPaperSize));
    // Which sizes are the ones already turned: the incoming one only when it is the current
    // device mode's own copy, C's own (an orientation alone arriving) by its mark. A size C
    // takes is marked anew.
    const bool ownDevmode = c == in || (ctx->work != nullptr && ctx->work->mergingOwnDevmode != 0);
    const bool inTurned = ownDevmode && MarkedTurned(ctx, Field16(in, kDmPaperLength), Field16(in, kDmPaperWidth));
    const bool heldTurned = MarkedTurned(ctx, Field16(c, kDmPaperLength), Field16(c, kDmPaperWidth));
    if (inPaper == 256) {
        f = (f | kDmPaperDims) & ~kDmPaperSizeBit;
        if (Get(ctx, Item::zdmFuncSelectFreeShortOver) == 1) f = (f | kDmPaperSizeBit) & ~kDmPaperDims;
    }
    const LONG inLength = Field16(in, kDmPaperLength), inWidth = Field16(in, kDmPaperWidth);
    // The graphics driver also takes the length and width beside a paper code, when that code
    // names a custom size.
    const bool sizeAllowsDims = !(f & kDmPaperSizeBit) || (graphics && CfgIsCustomSizeCode(inPaper));
    if ((f & kDmPaperDims) == kDmPaperDims && sizeAllowsDims && inLength >= 1 && inWidth >= 1) {
        LONG length = inLength, width = inWidth;
        TurnForLandscape(c, ctx, &length, &width, inTurned);
        // A length and width describe a custom size: the graphics driver names them so.
        SetField16(c, kDmPaperSize, graphics && !CfgIsCustomSizeCode(inPaper) ? 256 : inPaper);
        SetField16(c, kDmPaperLength, length);
        SetField16(c, kDmPaperWidth, width);
        SetBits(c, kDmPaperDims);
        if (Get(ctx, Item::zdmHidden2Func24) != 0)
            SetBits(c, kDmPaperSizeBit);
        else
            ClearBits(c, kDmPaperSizeBit);
        CfgSizeInputEvent taken{c, 0, 0, 0};
        CfgDispatchEvent(ctx, kEventMergeTookPublic, &taken);
        SetCurrentCustomSize(ctx, length, width);
    } else if (f & kDmPaperSizeBit) {
        MdlSize size{};
        MarkTurned(ctx, false, 0, 0);
        if (CfgIsDefinedCustomSize(inPaper, ctx)) {
            if (Get(ctx, Item::zdmFuncSelectFreeShortOver) != 0) {
                SetField16(c, kDmPaperSize, inPaper);
                ClearBits(c, kDmPaperDims);
            } else {
                LONG length = 0, width = 0;
                CustomSizeDims(ctx, inPaper, &length, &width);
                TurnForLandscape(c, ctx, &length, &width);
                SetField16(c, kDmPaperLength, length);
                SetField16(c, kDmPaperWidth, width);
                SetField16(c, kDmPaperSize, inPaper);
                SetBits(c, kDmPaperDims);
            }
        } else if (CfgIsPaperSizeAllowed(inPaper, ctx)) {
            SetField16(c, kDmPaperSize, inPaper);
            ClearBits(c, kDmPaperDims);
            if (Get(ctx, Item::zdmFuncSelectFreeShortOver) == 0 && ModelPaperSize(ctx, &size)) {
                SetField16(c, kDmPaperLength, size.length);
                SetField16(c, kDmPaperWidth, size.width);
            }
        } else {
            SetModelOrRecordDefault(c, ctx, Item::dmPaperSize, kDmPaperSize,
                                    static_cast<LONG>(Record(ctx)->defaultPaperSize));
            ClearBits(c, kDmPaperDims);
        }
        SetBits(c, kDmPaperSizeBit);
    } else if (f & kDmOrientationBit) {
        MdlSize size{};
        if (graphics && TurnHeldCustomSize(c, heldTurned, ctx)) return;
        MarkTurned(ctx, false, 0, 0);
        if ((Fields(c) & kDmPaperSizeBit) && !CfgIsDefinedCustomSize(static_cast<WORD>(Field16(c, kDmPaperSize)), ctx) &&
            ModelPaperSize(ctx, &size)) {
            SetField16(c, kDmPaperLength, size.length);
            SetField16(c, kDmPaperWidth, size.width);
        }
    } else if (f & kDmFormNameBit) {
        if (CfgAcceptFormName(0, ctx)) MergeFormName(c, in);
    }
}

// A number field in [lo, hi], else the default.
void MergeNumber(BYTE* c, const BYTE* in, SettingsContext* ctx, WORD id, DWORD off, LONG lo, LONG hi, LONG def) {
    NumberLimits(ctx, id, &lo, &hi);
    const LONG v = Field16(in, off);
    SetField16(c, off, (v >= lo && v <= hi) ? v : def);
}

// A field taken when its acceptor accepts it, else the ModelRecord's default.
using Acceptor = LONG (*)(LONG, SettingsContext*);
bool MergeAccepted(BYTE* c, const BYTE* in, SettingsContext* ctx, DWORD off, bool wide, Acceptor accept, LONG def) {
    const LONG v = wide ? static_cast<LONG>(LeRead32(in + off)) : Field16(in, off);
    const bool ok = accept(v, ctx) != 0;
    const LONG out = ok ? v : def;
    if (wide)
        LeWrite32(c + off, static_cast<DWORD>(out));
    else
        SetField16(c, off, out);
    return ok;
}

void RecomputeUiStatus(SettingsContext* ctx) {
    CfgWritePresentUIMode(ctx, Get(ctx, Item::zdmUIModeChange) != 0 ? 1 : 0);
    CfgWriteBidiSupport(ctx, StoIsPrinterBidiEnabled(ctx) ? 1 : 0);
    CfgWriteServerClientMode(ctx, StoIsRemotePrinter(ctx) ? 1 : 0);
}

bool InSet(LONG v, std::initializer_list<LONG> set) {
    for (LONG s : set)
        if (v == s) return true;
    return false;
}

void ReconcileDuplex(const BYTE* c, SettingsContext* ctx) {
    const LONG duplex = Field16(c, kDmDuplex);
    const bool landscape = Field16(c, kDmOrientation) == 2;
    if (duplex == 2 || duplex == 3) {
        // Long-edge binding in the page's own sense: (3, portrait) or (2, landscape).
        const bool firstPair = (duplex == 3 && !landscape) || (duplex == 2 && landscape);
        if (Get(ctx, Item::zdmFuncSelectDuplex) != 0) {
            LONG t = Get(ctx, Item::zdmDuplexType);
            if (firstPair) {
                if (!InSet(t, {1, 17, 20})) t = InSet(t, {18, 19}) ? 17 : InSet(t, {21, 22}) ? 20 : 1;
            } else {
                if (!InSet(t, {2, 3, 18, 19, 21, 22})) t = t == 17 ? 19 : t == 20 ? 22 : 3;
            }
            Set(ctx, Item::zdmDuplexType, t);
        } else {
            Set(ctx, Item::zdmFuncSelectDuplex, 1);
            Set(ctx, Item::zdmDuplexType, firstPair ? 1 : 3);
        }
    } else if (StoIsOptionListItem(ctx, Item::wdmCustomFunc0) == 0) {
        Set(ctx, Item::zdmFuncSelectDuplex, 0);
    }
}

// A custom size handed to a standard-paper job is fitted onto the first allowed standard
// paper of the same size.
void FitCustomSize(const BYTE* in, DWORD both, SettingsContext* ctx) {
    if (!CfgTestFeatureBit(4) || !(CfgGetApplyFlags(ctx) & kApplyStartDoc) || Get(ctx, Item::zdmHidden2Func15) != 1) return;
    const LONG inPaper = static_cast<WORD>(Field16(in, kDmPaperSize));
    const LONG inLength = Field16(in, kDmPaperLength), inWidth = Field16(in, kDmPaperWidth);
    const bool dims = (both & kDmPaperDims) == kDmPaperDims && inLength > 0 && inWidth > 0 && inPaper == 256;
    const bool slot = (Fields(in) & kDmPaperSizeBit) && StoIsFreeSizePaper(inPaper);
    if (!dims && !slot) return;
    if (Get(ctx, Item::zdmOutPaperSize) != static_cast<LONG>(kOutPaperSameAsSource) || Get(ctx, Item::zdmFuncSelectNup) != 0)
        return;
    if (Get(ctx, Item::zdmFuncSelectDuplex) != 0 && !InSet(Get(ctx, Item::zdmDuplexType), {1, 2, 3})) return;
    LONG width = inWidth, length = inLength;
    if (!dims) {
        StoLoadFreeSizeSlot(ctx, StoFreeSizePaperToSlot(inPaper));
        width = static_cast<LONG>(
            CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(Get(ctx, Item::wdmFreeSizeWidth)), kMasterUnitsPerInch));
        length = static_cast<LONG>(
            CfgDotsToUserUnits(kUnitTenthMm, static_cast<DWORD>(Get(ctx, Item::wdmFreeSizeLength)), kMasterUnitsPerInch));
    }
    const WORD paper = MdlFindPaperSizeByDimensions(ctx, width, length, TRUE);
    if (paper == 0) return;
    Set(ctx, Item::zdmOutPaperSize, paper);
    Set(ctx, Item::zdmExtPrintArea, 2);
    Set(ctx, Item::zdmFuncSelectScale, 1);
    Set(ctx, Item::zdmScaleType, 1);
    Set(ctx, Item::zdmScaleH, 100);
    Set(ctx, Item::zdmScaleV, 100);
}

// Source geometry from the length and width, or from the paper code.
void SourceGeometry(BYTE* c, const BYTE* in, DWORD both, SettingsContext* ctx) {
    const bool dims = Field16(c, kDmPaperLength) > 0 && Field16(c, kDmPaperWidth) > 0;
    const bool bothHavePaper = (Fields(in) & kDmPaperSizeBit) && (Fields(c) & kDmPaperSizeBit);
    const DWORD paper = static_cast<WORD>(Field16(c, kDmPaperSize));
    if ((both & kDmPaperDims) == kDmPaperDims && dims && !bothHavePaper) {
        CfgSetSourceGeometryFromDims(c, ctx);
    } else if (both & kDmPaperSizeBit) {
        CfgComputeSourceGeometry(paper, Item::dmPaperSize, ctx, c);
    } else if (both & kDmOrientationBit) {
        const DWORD own = Fields(c);
        if ((own & kDmPaperDims) == kDmPaperDims && dims && !(own & kDmPaperSizeBit))
            CfgSetSourceGeometryFromDims(c, ctx);
        else if (own & kDmPaperSizeBit)
            CfgComputeSourceGeometry(paper, Item::dmPaperSize, ctx, c);
    }
}

}  // namespace

void CfgMergePublicFields(BYTE* c, const BYTE* in, SettingsContext* ctx) {
    if (c == nullptr || in == nullptr || ctx == nullptr) return;
    const ModelRecord* rec = Record(ctx);
    const DWORD f = Fields(in);

    // Every announced field is taken as it is; the steps below validate it.
    static constexpr struct {
        DWORD bit, off, size;
    } kTaken[] = {
        {kDmOrientationBit, kDmOrientation, 2}, {kDmPaperSizeBit, kDmPaperSize, 2},   {kDmPaperLengthBit, kDmPaperLength, 2},
        {kDmPaperWidthBit, kDmPaperWidth, 2},   {kDmScaleBit, kDmScale, 2},           {kDmCopiesBit, kDmCopies, 2},
        {kDmDefaultSourceBit, kDmDefaultSource, 2}, {kDmPrintQualityBit, kDmPrintQuality, 2}, {kDmColorBit, kDmColor, 2},
        {kDmDuplexBit, kDmDuplex, 2},           {kDmYResolutionBit, kDmYResolution, 2}, {kDmTTOptionBit, kDmTTOption, 2},
        {kDmCollateBit, kDmCollate, 2},         {kDmICMMethodBit, kDmICMMethod, 4},   {kDmICMIntentBit, kDmICMIntent, 4},
        {kDmMediaTypeBit, kDmMediaType, 4},     {kDmDitherTypeBit, kDmDitherType, 4},
    };
    if (c != in)
        for (const auto& t : kTaken)
            if (f & t.bit) std::memcpy(c + t.off, in + t.off, t.size);

    if (f & kDmDefaultSourceBit) {
        if (!CfgAcceptSource(Field16(in, kDmDefaultSource), ctx))
            SetModelOrRecordDefault(c, ctx, Item::dmDefaultSource, kDmDefaultSource,
                                    static_cast<LONG>(rec->defaultDefaultSource));
        SetBits(c, kDmDefaultSourceBit);
    }
    if (f & kDmOrientationBit) {
        if (!CfgAcceptOrientation(Field16(in, kDmOrientation), ctx))
            SetModelOrRecordDefault(c, ctx, Item::dmOrientation, kDmOrientation,
                                    static_cast<LONG>(rec->defaultOrientation));
        SetBits(c, kDmOrientationBit);
    }
    MergePaper(c, in, f, ctx);
    if (f & kDmScaleBit)
        MergeNumber(c, in, ctx, Item::dmScale, kDmScale, static_cast<LONG>(rec->scaleMin),
                    static_cast<LONG>(rec->scaleMax), static_cast<LONG>(rec->defaultScale));
    ClearBits(c, kDmScaleBit);  // scaling travels in the private settings, never in dmScale
    if (f & kDmCopiesBit) {
        MergeNumber(c, in, ctx, Item::dmCopies, kDmCopies, static_cast<LONG>(rec->copiesMin),
                    static_cast<LONG>(rec->copiesMax), static_cast<LONG>(rec->defaultCopies));
        SetBits(c, kDmCopiesBit);
    }
    if (f & kDmMediaTypeBit)
        MergeAccepted(c, in, ctx, kDmMediaType, true, CfgAcceptMediaType, static_cast<LONG>(rec->defaultMediaType));
    if (f & kDmPrintQualityBit) CfgMergePrintQuality(c, in, ctx);
    SetField16(c, kDmYResolution, Field16(c, kDmPrintQuality));
    SetBits(c, kDmYResolutionBit);
    if (f & kDmDuplexBit) {
        MergeAccepted(c, in, ctx, kDmDuplex, false, CfgAcceptDuplex, static_cast<LONG>(rec->defaultDuplex));
        SetBits(c, kDmDuplexBit);
    }
    if (f & kDmColorBit) {
        MergeAccepted(c, in, ctx, kDmColor, false, CfgAcceptColor, static_cast<LONG>(rec->defaultColor));
        SetBits(c, kDmColorBit);
    }
    if ((f & kDmTTOptionBit) &&
        MergeAccepted(c, in, ctx, kDmTTOption, false, CfgAcceptTTOption, static_cast<LONG>(rec->defaultTTOption)))
        SetBits(c, kDmTTOptionBit);
    if ((f & kDmICMMethodBit) &&
        MergeAccepted(c, in, ctx, kDmICMMethod, true, CfgAcceptICMMethod, static_cast<LONG>(rec->defaultICMMethod)))
        SetBits(c, kDmICMMethodBit);
    if ((f & kDmICMIntentBit) &&
        MergeAccepted(c, in, ctx, kDmICMIntent, true, CfgAcceptICMIntent, static_cast<LONG>(rec->defaultICMIntent)))
        SetBits(c, kDmICMIntentBit);
    if ((f & kDmDitherTypeBit) &&
        MergeAccepted(c, in, ctx, kDmDitherType, true, CfgAcceptDitherType, static_cast<LONG>(rec->defaultDitherType)))
        SetBits(c, kDmDitherTypeBit);

    if (!CfgIsSortAvailable(ctx)) {
        ClearBits(c, kDmCollateBit);
        SetField16(c, kDmCollate, 0);
    } else {
        SetBits(c, kDmCollateBit);
        if (f & kDmCollateBit)
            SetField16(c, kDmCollate, Field16(in, kDmCollate) == 1 ? 1 : 0);
        else
            SetField16(c, kDmCollate, Get(ctx, Item::zdmFuncSelectSort) != 0 ? 1 : 0);
    }
}

void CfgMergePrintQuality(BYTE* c, const BYTE* in, SettingsContext* ctx) {
    if (c == nullptr || in == nullptr || ctx == nullptr) return;
    const ModelRecord* rec = Record(ctx);
    const LONG incoming = Field16(in, kDmPrintQuality);
    if (CfgIsQualityLevel(incoming)) {
        SetModelOrRecordDefault(c, ctx, Item::dmPrintQuality, kDmPrintQuality,
                                static_cast<LONG>(rec->defaultPrintQuality));
    } else if (CfgAcceptQuality(incoming, ctx)) {
        SetField16(c, kDmPrintQuality, incoming);
    } else if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmDstResolutionW)) {
        CfgResolutionEvent e{c, d, static_cast<ULONG_PTR>(static_cast<DWORD>(incoming))};
        CfgDispatchEvent(ctx, kEventIncomingResolution, &e);
        SetField16(c, kDmPrintQuality, static_cast<LONG>(e.value));
    } else {
        SetField16(c, kDmPrintQuality, static_cast<LONG>(rec->defaultPrintQuality));
    }

    // The resolution setting the quality must agree with.
    WORD r = Item::zdmDstResolutionW;
    const LONG q = Field16(c, kDmPrintQuality);
    LONG value = q;
    if (MdlGetNodeType(Item::zdmDstResolutionW, ctx) == kTypeNumeric) {
        r = Item::zdmDstResolutionBoth;
        ItemDescriptor* both = CfgFindItem(ctx, Item::zdmDstResolutionBoth);
        const LONG current = Get(ctx, Item::zdmDstResolutionBoth);
        const ResolutionRow* row = CfgFindResolutionByCode(static_cast<WORD>(current));
        value = current;
        if (Get(ctx, Item::zdmUseUserMacro) != 1 || row == nullptr || row->dpiX != q) {
            WORD code = MdlFindResolutionCodeByX(static_cast<WORD>(q));
            while (code != 0 && CfgCheckNodeValueBasic(both, Item::zdmDstResolutionBoth, code, ctx) != kValidityAllowed)
                code = MdlFindResolutionCodeAfter(static_cast<WORD>(q), code);
            value = code != 0 ? code : q;
        }
    }
    if (ItemDescriptor* d = CfgFindItem(ctx, r);
        d != nullptr && CfgCheckNodeValueBasic(d, r, value, ctx) == kValidityRejected) {
        CfgResolutionEvent e{c, d, static_cast<ULONG_PTR>(static_cast<DWORD>(value))};
        CfgDispatchEvent(ctx, kEventIncomingResolution, &e);
        if (r == Item::zdmDstResolutionBoth) {
            if (const ResolutionRow* row = CfgFindResolutionByCode(static_cast<WORD>(e.value)))
                SetField16(c, kDmPrintQuality, row->dpiX);
        } else {
            SetField16(c, kDmPrintQuality, static_cast<LONG>(e.value));
        }
    }

    const DWORD flags = CfgGetApplyFlags(ctx);
    if (Get(ctx, Item::zdmUseUserMacro) == 1 && (flags & kApplyMergeApi) && (flags & kApplyPrompt)) {
        const LONG macro = Get(ctx, Item::zdmUserPrintMacro);
        if ((macro >= 32 && macro <= 39) || macro == 160) {
            const LONG remembered = Field16(c, kDmPrintQuality);
            CfgPushDevmodeHistory(ctx);
            StoLoadQualityEntry(ctx, macro - 32);
            const LONG read = Get(ctx, Item::zdmDstResolutionW);
            CfgPopDevmodeHistory(ctx, TRUE);
            if (read != remembered) SetField16(c, kDmPrintQuality, read);
        }
    }
    if (!(flags & kApplySettingsFile))
        if (const WORD forced = MdlGetForcedPrintQuality(ctx, FALSE)) SetField16(c, kDmPrintQuality, forced);
    SetBits(c, kDmPrintQualityBit);
}

void CfgReconcilePublicFields(BYTE* c, const BYTE* in, SettingsContext* ctx) {
    if (c == nullptr || in == nullptr || ctx == nullptr) return;
    const DWORD both = Fields(in) & Fields(c);
    if (both & kDmDuplexBit) ReconcileDuplex(c, ctx);
    if (both & kDmMediaTypeBit) Set(ctx, Item::zdmMediaType, static_cast<LONG>(LeRead32(c + kDmMediaType)));
    StoReloadCurrentStamp(ctx);
    CfgApplyQualityMacro(ctx);
    CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
    CfgNotifyEvent13(ctx);
    CfgDispatchItemHook(ctx, kHookPublicReconciled);
    FitCustomSize(in, both, ctx);
    if (!(CfgGetApplyFlags(ctx) & kApplySettingsFile)) CfgSyncResolutionFromQuality(c, ctx);
    SourceGeometry(c, in, both, ctx);
    CfgComputeOutputGeometry(static_cast<DWORD>(Get(ctx, Item::zdmOutPaperSize)), Item::zdmOutPaperSize, ctx, c);
    RecomputeUiStatus(ctx);
    if (ItemDescriptor* other = CfgFindItem(ctx, Item::zdmOther)) {
        const BYTE* p = CfgGetItemAddress(ctx, other);
        if (p != nullptr && p[0] == 0) CfgFillOtherCode(ctx);
    }
    Set(ctx, Item::wdmUIStart, 0);
    CfgRunPerFieldRules(c, ctx, kPerFieldAfterMerge);
}

void CfgFinishDevmode(BYTE* devmode, SettingsContext* ctx, LONG mode) {
    if (devmode == nullptr || ctx == nullptr) return;
    CfgRefreshDerivedFields(devmode, ctx, mode);
    CfgSyncPublicDuplex(devmode, ctx);
    CfgSyncPublicMediaType(devmode, ctx);
    // A device mode handed out names the form of the paper it holds, not of one chosen before.
    CfgSyncPublicFormName(devmode, ctx);
}

void CfgRefreshDerivedFields(BYTE* devmode, SettingsContext* ctx, LONG mode) {
    if (devmode == nullptr || ctx == nullptr) return;
    CfgSyncResolutionFromDst(devmode, ctx);
    CfgComputeSourceGeometry(static_cast<WORD>(Field16(devmode, kDmPaperSize)), Item::dmPaperSize, ctx, devmode);
    CfgComputeOutputGeometry(static_cast<DWORD>(Get(ctx, Item::zdmOutPaperSize)), Item::zdmOutPaperSize, ctx, devmode);
    RecomputeUiStatus(ctx);
    if (mode == 1 || mode == 3 || mode == 4) CfgFillOtherCode(ctx);
    Set(ctx, Item::wdmUIStart, 0);
    CfgDispatchEvent(ctx, kEventDerivedRefreshed, nullptr);
    Set(ctx, Item::zdmExtOutputEMFSpool, 1);
}

LONG CfgGetQualityMacroEntry(SettingsContext* ctx) {
    if (ctx == nullptr || Get(ctx, Item::zdmUseUserMacro) != 1) return -1;
    const LONG macro = Get(ctx, Item::zdmUserPrintMacro);
    if (macro >= 32 && macro <= 39) return macro - 32;
    if (macro == 160 && CfgIsGraphicsDriverContext(ctx)) return macro - 32;
    return -1;
}

LONG CfgGetObjectValuesEntry(SettingsContext* ctx) {
    if (ctx == nullptr || Get(ctx, Item::zdmUseUserMacro) == 1 || Get(ctx, Item::zdmAdjustMode) != 1) return -1;
    const LONG macro = Get(ctx, Item::zdmUserPrintMacro);
    return macro >= 32 && macro <= 39 ? macro - 32 : -1;
}

void CfgApplyQualityMacro(SettingsContext* ctx) {
    LONG entry = CfgGetQualityMacroEntry(ctx);
    // Without a set in use, adjustment by object still takes each object's values (work
    // settings, which no device mode carries) from the set named in the list: the
    // user-quality sheet's OK saves them there. Only a set in use has its name loaded.
    const bool inUse = entry >= 0;
    if (!inUse) entry = CfgGetObjectValuesEntry(ctx);
    if (entry < 0) return;
    WCHAR key[32];
    StoFormatQualityKey(key, entry);
    WCHAR path[261] = {};
    StoReadIniString(StoGetPrinterSection(ctx), key, u"", path, 261, CfgGetIniPath(ctx));
    path[260] = 0;
    StoLoadSettingsFile(ctx->printer, path, 0x1010, ctx);
    // The graphics driver shows no quality-set name, so it never loads one.
    if (inUse && (CfgGetApplyFlags(ctx) & kApplyQualityName) && !CfgIsGraphicsDriverContext(ctx))
        StoLoadQualityName(ctx, key);
}

void CfgSyncPublicDuplex(BYTE* devmode, SettingsContext* ctx) {
    if (ctx == nullptr || devmode == nullptr) return;
    CfgDevmodeScope scope(ctx, devmode);
    if (CfgGetItemValue(ctx, Item::zdmFuncSelectDuplex) == 0) {
        LeWrite16(devmode + kDmDuplex, DMDUP_SIMPLEX);
        return;
    }
    const WORD current = LeRead16(devmode + kDmDuplex);
    if (StoIsOptionListItem(ctx, Item::wdmCustomFunc0) != 0 && current != DMDUP_VERTICAL && current != DMDUP_HORIZONTAL)
        return;
    const LONG type = static_cast<LONG>(CfgGetItemValue(ctx, Item::zdmDuplexType));
    const bool landscape = LeRead16(devmode + kDmOrientation) == DMORIENT_LANDSCAPE;
    WORD duplex;
    if (type == 0)
        duplex = DMDUP_SIMPLEX;
    else if (CfgIsInValueSet(kValueSetDuplexOneSide, static_cast<DWORD>(type)))
        duplex = landscape ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    else
        duplex = landscape ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
    LeWrite16(devmode + kDmDuplex, duplex);
}
