// Layout items: 14 N-up, 15 duplex with binding margins, 18 shift, 28 paper rotation,
// 47 header and footer, 58 manual-tray orientation, 62 index rotation and the
// margin-area options 68 edge corner, 69 margin overlap, 70 crop marks, 71 creep margins.
// Margins of a record are 0.1 mm; the settings hold 1200-dpi dots.
#include <cstring>

#include "caps/devmode_export.h"
#include "session/devmode_merge.h"
#include "settings/setting_rules.h"
#include "status/status_b_util.h"
#include "status/status_handlers_b.h"

using namespace statusb;

namespace {

constexpr DWORD kCapsDuplexTypes = 104;
constexpr DWORD kCapsHeaderFooterOrder = 79;
constexpr LONG kWideNupKindLevel = 15;
constexpr LONG kLastPlainNupType = 32768;  // types above carry no separator line

// N-up kind that goes with an N-up type; 0 for a type that leaves the kind as it is.
// minLevel: the level from which the kind exists.
struct NupKindRow {
    LONG first, last;
    LONG kind;
    LONG minLevel;
};
constexpr NupKindRow kNupKinds[] = {
    {1, 3, 1, 0},         {33, 34, 2, 0},   {37, 38, 2, 0},   {65, 66, 3, 0},    {69, 70, 3, 0},
    {97, 98, 4, 0},       {101, 102, 4, 0}, {129, 130, 11, kWideNupKindLevel},
    {161, 163, 10, kWideNupKindLevel},      {32769, 32772, 9, 0},
};
const NupKindRow* FindNupKind(LONG type) {
    for (const NupKindRow& row : kNupKinds)
        if (type >= row.first && type <= row.last) return &row;
    return nullptr;
}

// Margin-area options need the margin switch's node present and shown.
bool MarginSwitchShown(SettingsContext* ctx) {
    if (SwitchOf(18) == 0) return true;
    const ModelNode* n = ApiGetEffectiveNode(ctx, Item::zdmFuncSelectMargin);
    return n != nullptr && !ApiIsNodeHidden(ctx, n);
}

LONG MarginOrZero(SettingsContext* ctx, WORD item) {
    return Get(ctx, Item::zdmFuncSelectMargin) != 0 ? static_cast<LONG>(DotsToMargin(Get(ctx, item))) : 0;
}

}  // namespace

// ---- 14 N-up ----

LONG ApiSetNup(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    const LONG level = ApiGetLevel();
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD v = SetVersion(id, record, level);
    const LONG type = I32(record, 4);
    if (v == 0 || (CfgIsNupKindLocked(ctx) && type == 0)) return -1;
    if (SwitchedOff(ctx, record, Item::zdmFuncSelectNup)) return 1;
    const LONG sw = I32(record, kSwitchWord);
    if (!Accepted(ctx, Item::zdmNUPType, type)) return -1;
    const LONG oldKind = Get(ctx, Item::zdmNUPPOSTKind);
    if (const NupKindRow* row = FindNupKind(type)) {
        if (level < row->minLevel || !Accepted(ctx, Item::zdmNUPPOSTKind, row->kind)) return -1;
        Set(ctx, Item::zdmNUPPOSTKind, row->kind);
    }
    const bool withLine = v >= 2 && type <= kLastPlainNupType;
    const LONG line = I32(record, 8);
    if (!ApiTryWithSwitchOn(session, ctx, id, Item::zdmFuncSelectNup, Item::zdmNUPType, type) ||
        (withLine && !Accepted(ctx, Item::zdmNUPLine, line))) {
        Set(ctx, Item::zdmNUPPOSTKind, oldKind);
        return -1;
    }
    Set(ctx, Item::zdmNUPType, type);
    if (withLine) Set(ctx, Item::zdmNUPLine, line);
    Set(ctx, Item::zdmFuncSelectNup, sw);
    return 1;
}

LONG ApiVerifyNup(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    if (I32(record, kSwitchWord) == 0) return 1;
    if (Get(ctx, Item::zdmFuncSelectNup) == 0) return -1;
    const DWORD v = SetVersion(id, record, ApiGetLevel());
    if (v >= 2 && I32(record, 4) <= kLastPlainNupType && I32(record, 8) != Get(ctx, Item::zdmNUPLine)) return -1;
    return 1;
}

LONG ApiGetNup(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = BeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    if (record != nullptr) {
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmNUPType)));
        if (v >= 2) Put32(record, 8, static_cast<DWORD>(Get(ctx, Item::zdmNUPLine)));
        Put32(record, kSwitchWord, static_cast<DWORD>(Get(ctx, Item::zdmFuncSelectNup)));
    }
    return static_cast<LONG>(size);
}

// ---- 15 duplex ----

LONG ApiSetDuplex(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG type = I32(record, 4);
    if (CfgIsDuplexLocked(ctx)) {
        std::vector<DWORD> types;
        if (!CapsValues(ctx, kCapsDuplexTypes, &types)) {
            ApiSetLastError(session, kApiErrGeneral);
            return -1;
        }
        bool listed = false;
        for (DWORD t : types) listed = listed || static_cast<LONG>(t) == type;
        if (!listed) return -1;
    }
    const LONG sw = I32(record, kSwitchWord);
    if (sw == 0) {
        Set(ctx, Item::zdmFuncSelectDuplex, 0);
        CfgSyncPublicDuplex(ctx->devmode, ctx);
        return 1;
    }
    if (!Accepted(ctx, Item::zdmDuplexType, type) ||
        !ApiTryWithSwitchOn(session, ctx, id, Item::zdmFuncSelectDuplex, Item::zdmDuplexType, type))
        return -1;
    const bool binding = ApiIsDuplexKind(type) != 0;
    const LONG odd = static_cast<LONG>(MarginToDots(I32(record, 8)));
    const LONG even = static_cast<LONG>(MarginToDots(I32(record, 12)));
    if (binding && (!Accepted(ctx, Item::zdmMarginOdd, odd) || !Accepted(ctx, Item::zdmMarginEven, even))) return -1;
    Set(ctx, Item::zdmDuplexType, type);
    Set(ctx, Item::zdmFuncSelectDuplex, sw);
    CfgSyncPublicDuplex(ctx->devmode, ctx);
    if (binding) {
        Set(ctx, Item::zdmFuncSelectMargin, 1);
        Set(ctx, Item::zdmMarginOdd, odd);
        Set(ctx, Item::zdmMarginEven, even);
    }
    return 1;
}

LONG ApiGetDuplex(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmDuplexType)));
        Put32(record, 8, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmMarginOdd)));
        Put32(record, 12, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmMarginEven)));
        Put32(record, kSwitchWord, static_cast<DWORD>(Get(ctx, Item::zdmFuncSelectDuplex)));
    }
    return 32;
}

// ---- 18 shift ----

LONG ApiSetShift(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG dir = I32(record, 4);
    const LONG x = static_cast<LONG>(MarginToDots(I32(record, 8)));
    const LONG y = static_cast<LONG>(MarginToDots(I32(record, 12)));
    if (!Accepted(ctx, Item::zdmShiftDir, dir) || !Accepted(ctx, Item::zdmShiftMarginX, x) ||
        !Accepted(ctx, Item::zdmShiftMarginY, y))
        return -1;
    Set(ctx, Item::zdmShiftDir, dir);
    Set(ctx, Item::zdmShiftMarginX, x);
    Set(ctx, Item::zdmShiftMarginY, y);
    Set(ctx, Item::zdmFuncSelectMargin, 1);
    return 1;
}

LONG ApiGetShift(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmShiftDir)));
        Put32(record, 8, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmShiftMarginX)));
        Put32(record, 12, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmShiftMarginY)));
    }
    return 32;
}

// ---- 28 paper rotation ----

namespace {
constexpr LONG kRotationByPaper = 2;  // rotation mode that carries the rotation itself
constexpr LONG kRotationByLayout = 1; // rotation mode that carries the N-up and book layouts
constexpr WORD kLayouts[] = {Item::zdmNupLayout, Item::zdmBookLayout};
constexpr size_t kLayoutOffsets[] = {12, 16};
}  // namespace

LONG ApiSetRotation(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = SetVersion(id, record, ApiGetLevel());
    if (v == 0) return -1;
    const LONG rotation = I32(record, 4);
    const LONG mode = I32(record, 8);
    if (v == 1) {
        if (!Accepted(ctx, Item::zdmExtOutputPaperRotation, rotation)) return -1;
        Set(ctx, Item::zdmExtOutputPaperRotation, rotation);
        return 1;
    }
    if (!Accepted(ctx, Item::zdmRotationMode, mode)) return -1;
    if (mode == kRotationByPaper) {
        if (!Accepted(ctx, Item::zdmExtOutputPaperRotation, rotation)) return -1;
        Set(ctx, Item::zdmExtOutputPaperRotation, rotation);
        Set(ctx, Item::zdmRotationMode, mode);
        return 1;
    }
    if (v == 2) {
        Set(ctx, Item::zdmRotationMode, mode);
        return 1;
    }
    if (mode != kRotationByLayout) return 1;  // version 3: other modes write nothing
    Set(ctx, Item::zdmRotationMode, mode);
    for (size_t i = 0; i < 2; ++i) {
        if (!ApiIsValueAvailable(ctx, kLayouts[i], 0, kApiCheckJudge | kApiCheckItem)) continue;
        const LONG layout = I32(record, kLayoutOffsets[i]);
        if (!Accepted(ctx, kLayouts[i], layout)) return -1;
        Set(ctx, kLayouts[i], layout);
    }
    return 1;
}

LONG ApiVerifyRotation(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = SetVersion(id, record, ApiGetLevel());
    const LONG rotation = I32(record, 4);
    const LONG mode = I32(record, 8);
    if (v <= 1) return rotation == Get(ctx, Item::zdmExtOutputPaperRotation) ? 1 : -1;
    if (mode == kRotationByPaper && rotation != Get(ctx, Item::zdmExtOutputPaperRotation)) return -1;
    if (mode != Get(ctx, Item::zdmRotationMode)) return -1;
    if (v == 2 || mode == kRotationByPaper) return 1;
    for (size_t i = 0; i < 2; ++i)
        if (ApiIsValueAvailable(ctx, kLayouts[i], 0, kApiCheckJudge | kApiCheckItem) &&
            I32(record, kLayoutOffsets[i]) != Get(ctx, kLayouts[i]))
            return -1;
    return 1;
}

LONG ApiGetRotation(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = BeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    if (record == nullptr) return 32;
    Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmExtOutputPaperRotation)));
    if (v >= 2) Put32(record, 8, static_cast<DWORD>(Get(ctx, Item::zdmRotationMode)));
    if (v >= 3)
        for (size_t i = 0; i < 2; ++i)
            if (ApiIsValueAvailable(ctx, kLayouts[i], 0, kApiCheckJudge))
                Put32(record, kLayoutOffsets[i], static_cast<DWORD>(Get(ctx, kLayouts[i])));
    return 32;
}

// ---- 47 header and footer ----

namespace {
constexpr size_t kHfParts = 4;
constexpr size_t kHfFont = 8;
constexpr size_t kHfFontChars = 32;
constexpr size_t kHfFontSize = 40;
constexpr size_t kHfText = 68;
constexpr size_t kHfTextChars = 33;
constexpr size_t kHfOrder = 104;
constexpr LONG kHfTextFormatOwn = 2;  // the text format that prints the record's text
constexpr DWORD kHfPartMask = 0x7;

// Per part: its bit, switch, position and format settings and their record offsets.
struct HfPart {
    DWORD bit;
    WORD switchItem, position, format;
    size_t positionOff, formatOff;
};
constexpr HfPart kHfPartRows[] = {
    {0x1, Item::zdmHFFuncSelectDate, Item::zdmHFDatePosi, Item::zdmHFDateForm, 44, 48},
    {0x2, Item::zdmHFFuncSelectPage, Item::zdmHFPagePosi, Item::zdmHFPageForm, 52, 56},
    {0x4, Item::zdmHFFuncSelectString, Item::zdmHFStrPosi, Item::zdmHFStrForm, 60, 64},
};
bool IsTextPart(const HfPart& p) { return p.switchItem == Item::zdmHFFuncSelectString; }

// The text goes onto every page: no control bytes.
bool PlainText(const BYTE* field, size_t len) {
    for (size_t i = 0; i < len; ++i)
        if (field[i] < 0x20 || field[i] == 0x7F) return false;
    return true;
}
}  // namespace

LONG ApiSetHeaderFooter(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = SetVersion(id, record, ApiGetLevel());
    if (v == 0) return -1;
    const ModelNode* marginNode = ApiGetEffectiveNode(ctx, Item::zdmFuncSelectMargin);
    if (marginNode != nullptr && ApiIsNodeHidden(ctx, marginNode)) return -1;
    const DWORD parts = U32(record, kHfParts) & kHfPartMask;
    Put32(record, kHfParts, parts);
    const size_t textLen = FieldLength(record, kHfText, kHfTextChars);
    for (const HfPart& p : kHfPartRows) {
        if ((parts & p.bit) == 0) continue;
        const LONG format = I32(record, p.formatOff);
        if (!Accepted(ctx, p.position, I32(record, p.positionOff)) || !Accepted(ctx, p.format, format)) return -1;
        if (IsTextPart(p) && format == kHfTextFormatOwn) {
            if (textLen == 0 || textLen == kHfTextChars) return -1;
            if (!PlainText(record + kHfText, textLen)) {
                ApiSetLastError(session, kApiErrBadChars);
                return -1;
            }
        }
    }
    const bool order = v >= 2 && CapsOffered(session, kCapsHeaderFooterOrder);
    const size_t fontLen = FieldLength(record, kHfFont, kHfFontChars);
    if (parts != 0) {
        if (fontLen == 0 || fontLen == kHfFontChars) return -1;
        char font[kHfFontChars + 1] = {};
        std::memcpy(font, record + kHfFont, fontLen);
        if (!ApiIsFontInstalled(font)) {
            ApiSetLastError(session, kApiErrFontMissing);
            return -1;
        }
        if (!Accepted(ctx, Item::zdmHFFontPoint, I32(record, kHfFontSize))) return -1;
        if (order && !Accepted(ctx, Item::zdmHFFuncSelectOrder, I32(record, kHfOrder))) return -1;
    }
    for (const HfPart& p : kHfPartRows) {
        const bool on = (parts & p.bit) != 0;
        Set(ctx, p.switchItem, on ? 1 : 0);
        if (!on) continue;
        Set(ctx, p.position, I32(record, p.positionOff));
        Set(ctx, p.format, I32(record, p.formatOff));
        if (IsTextPart(p) && I32(record, p.formatOff) == kHfTextFormatOwn)
            SetText(ctx, Item::zdmHFString, record + kHfText, textLen);
    }
    if (parts == 0) return 1;
    Set(ctx, Item::zdmFuncSelectMargin, 1);
    SetText(ctx, Item::zdmHFFontName, record + kHfFont, fontLen);
    Set(ctx, Item::zdmHFFontPoint, I32(record, kHfFontSize));
    if (order) Set(ctx, Item::zdmHFFuncSelectOrder, I32(record, kHfOrder));
    return 1;
}

LONG ApiVerifyHeaderFooter(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD v = SetVersion(id, record, ApiGetLevel());
    const DWORD parts = U32(record, kHfParts) & kHfPartMask;
    for (const HfPart& p : kHfPartRows) {
        const bool on = (parts & p.bit) != 0;
        if (on != (Get(ctx, p.switchItem) != 0)) return -1;
        if (!on) continue;
        const LONG format = I32(record, p.formatOff);
        if (I32(record, p.positionOff) != Get(ctx, p.position) || format != Get(ctx, p.format)) return -1;
        if (IsTextPart(p) && format == kHfTextFormatOwn &&
            !TextEquals(ctx, Item::zdmHFString, record + kHfText, FieldLength(record, kHfText, kHfTextChars)))
            return -1;
    }
    if (parts == 0) return 1;
    if (!TextEquals(ctx, Item::zdmHFFontName, record + kHfFont, FieldLength(record, kHfFont, kHfFontChars)) ||
        I32(record, kHfFontSize) != Get(ctx, Item::zdmHFFontPoint))
        return -1;
    if (v >= 2 && CapsOffered(session, kCapsHeaderFooterOrder) &&
        I32(record, kHfOrder) != Get(ctx, Item::zdmHFFuncSelectOrder))
        return -1;
    return 1;
}

LONG ApiGetHeaderFooter(DWORD session, DWORD id, BYTE* record, DWORD version) {
    SettingsContext* ctx = nullptr;
    DWORD size = 32;
    const DWORD v = BeginGet(session, id, version, &ctx, &size);
    if (v == 0) return -1;
    if (record == nullptr) return static_cast<LONG>(size);
    DWORD parts = 0;
    for (const HfPart& p : kHfPartRows) {
        if (Get(ctx, p.switchItem) != 0) parts |= p.bit;
        Put32(record, p.positionOff, static_cast<DWORD>(Get(ctx, p.position)));
        Put32(record, p.formatOff, static_cast<DWORD>(Get(ctx, p.format)));
    }
    Put32(record, kHfParts, parts);
    GetText(ctx, Item::zdmHFFontName, record, kHfFont, kHfFontChars);
    Put32(record, kHfFontSize, static_cast<DWORD>(Get(ctx, Item::zdmHFFontPoint)));
    GetText(ctx, Item::zdmHFString, record, kHfText, kHfTextChars);
    if (v >= 2)
        Put32(record, kHfOrder,
              CapsOffered(session, kCapsHeaderFooterOrder) ? static_cast<DWORD>(Get(ctx, Item::zdmHFFuncSelectOrder)) : 0);
    return static_cast<LONG>(size);
}

// ---- 58 manual-tray orientation ----

LONG ApiSetManualTray(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG sw = I32(record, 4);
    const LONG orientation = I32(record, 8);
    if (SwitchOf(id) != 0 && sw == 0) {
        Set(ctx, Item::zdmExtOutput2OrientationManualTray, 0);
        return 1;
    }
    if (!Accepted(ctx, Item::zdmExtOutput2OrientationManualTray, sw) ||
        !Accepted(ctx, Item::zdmOrientationManualTray, orientation))
        return -1;
    Set(ctx, Item::zdmExtOutput2OrientationManualTray, sw);
    Set(ctx, Item::zdmOrientationManualTray, orientation);
    return 1;
}

LONG ApiVerifyManualTray(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG sw = I32(record, 4);
    if (sw != Get(ctx, Item::zdmExtOutput2OrientationManualTray)) return -1;
    return sw == 0 || I32(record, 8) == Get(ctx, Item::zdmOrientationManualTray) ? 1 : -1;
}

LONG ApiGetManualTray(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmExtOutput2OrientationManualTray)));
        Put32(record, 8, static_cast<DWORD>(Get(ctx, Item::zdmOrientationManualTray)));
    }
    return 32;
}

// ---- 62 index rotation: 0 off, 1 rotation, 2 rotation with shift print ----

namespace {
constexpr LONG kIndexTabMedia = 272;  // the media type index rotation needs
constexpr LONG kIndexModes = 3;
}  // namespace

LONG ApiSetIndexRotation(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG mode = I32(record, 4);
    if (mode < 0 || mode >= kIndexModes) return -1;
    if (Get(ctx, Item::zdmMediaType) != kIndexTabMedia) {
        ApiSetLastError(session, kApiErrConflict);
        return -1;
    }
    Set(ctx, Item::zdmExtOutputIndexRotation, mode != 0 ? 1 : 0);
    Set(ctx, Item::zdmExtOutputShiftPrint, mode == 2 ? 1 : 0);
    return 1;
}

namespace {
LONG IndexMode(SettingsContext* ctx) {
    if (Get(ctx, Item::zdmExtOutputIndexRotation) == 0) return 0;
    return Get(ctx, Item::zdmExtOutputShiftPrint) != 0 ? 2 : 1;
}
}  // namespace

LONG ApiVerifyIndexRotation(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    return I32(record, 4) == IndexMode(ctx) ? 1 : -1;
}

LONG ApiGetIndexRotation(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) Put32(record, 4, static_cast<DWORD>(IndexMode(ctx)));
    return 32;
}

// ---- 68-71 margin-area options ----

namespace {
constexpr DWORD kEdgeCorner = 68;
constexpr DWORD kMarginOverlap = 69;
constexpr DWORD kCropMarks = 70;
constexpr DWORD kCreepMargins = 71;
}  // namespace

LONG ApiSetMarginArea(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || record == nullptr || !MarginSwitchShown(ctx)) return -1;
    const LONG a = I32(record, 4);
    const LONG b = I32(record, 8);
    switch (id) {
    case kEdgeCorner: {
        const LONG word = I32(record, kSwitchWord);
        if (word == 0) {
            Set(ctx, Item::zdmFunc2SelectEdgeCorner, 0);
            return 1;
        }
        if (!Accepted(ctx, Item::zdmCornerPosi, a)) return -1;
        Set(ctx, Item::zdmFuncSelectMargin, 1);
        Set(ctx, Item::zdmFunc2SelectEdgeCorner, word);
        Set(ctx, Item::zdmCornerPosi, a);
        return 1;
    }
    case kMarginOverlap:
        if (!Accepted(ctx, Item::zdmFuncSelectMarginOverlap, a)) return -1;
        Set(ctx, Item::zdmFuncSelectMargin, 1);
        Set(ctx, Item::zdmFuncSelectMarginOverlap, a);
        return 1;
    case kCropMarks:
        if (!Accepted(ctx, Item::zdmFuncSelectCrops, a)) return -1;
        if (a == 1 && !Accepted(ctx, Item::zdmFuncSelectCropsFirst, b)) return -1;
        Set(ctx, Item::zdmFuncSelectCrops, a);
        if (a == 1) Set(ctx, Item::zdmFuncSelectCropsFirst, b);
        Set(ctx, Item::zdmFuncSelectMargin, 1);
        return 1;
    case kCreepMargins: {
        const LONG inside = static_cast<LONG>(MarginToDots(a));
        const LONG outside = static_cast<LONG>(MarginToDots(b));
        if (!Accepted(ctx, Item::zdmCreepMarginInside, inside) || !Accepted(ctx, Item::zdmCreepMarginOutside, outside))
            return -1;
        Set(ctx, Item::zdmCreepMarginInside, inside);
        Set(ctx, Item::zdmCreepMarginOutside, outside);
        Set(ctx, Item::zdmFuncSelectMargin, 1);
        return 1;
    }
    default:
        return -1;
    }
}

LONG ApiVerifyMarginArea(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = ChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const LONG a = I32(record, 4);
    const LONG b = I32(record, 8);
    switch (id) {
    case kEdgeCorner:
        if (I32(record, kSwitchWord) == 0) return 1;
        return Get(ctx, Item::zdmFunc2SelectEdgeCorner) != 0 && a == Get(ctx, Item::zdmCornerPosi) ? 1 : -1;
    case kMarginOverlap:
        return a == Get(ctx, Item::zdmFuncSelectMarginOverlap) ? 1 : -1;
    case kCropMarks:
        if (a != Get(ctx, Item::zdmFuncSelectCrops)) return -1;
        return a != 1 || b == Get(ctx, Item::zdmFuncSelectCropsFirst) ? 1 : -1;
    case kCreepMargins:
        // Compared in dots: the record's margins as SET stored them.
        return static_cast<LONG>(MarginToDots(a)) == Get(ctx, Item::zdmCreepMarginInside) &&
                       static_cast<LONG>(MarginToDots(b)) == Get(ctx, Item::zdmCreepMarginOutside)
                   ? 1
                   : -1;
    default:
        return -1;
    }
}

LONG ApiGetMarginArea(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return 32;
    switch (id) {
    case kEdgeCorner:
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmCornerPosi)));
        Put32(record, kSwitchWord, static_cast<DWORD>(Get(ctx, Item::zdmFunc2SelectEdgeCorner)));
        break;
    case kMarginOverlap:
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmFuncSelectMarginOverlap)));
        break;
    case kCropMarks:
        Put32(record, 4, static_cast<DWORD>(Get(ctx, Item::zdmFuncSelectCrops)));
        Put32(record, 8, static_cast<DWORD>(Get(ctx, Item::zdmFuncSelectCropsFirst)));
        break;
    case kCreepMargins:
        Put32(record, 4, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmCreepMarginInside)));
        Put32(record, 8, static_cast<DWORD>(MarginOrZero(ctx, Item::zdmCreepMarginOutside)));
        break;
    default:
        return -1;
    }
    return 32;
}
