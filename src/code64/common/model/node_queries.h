// Node lookup and the read-only queries of the context's relocated ModelImage: node
// kinds and values, enabled values, margins, paper geometry, resolutions and fonts.
// A context without an image has no nodes; every query then answers as for a missing
// node.
#pragma once

#include <platform/wintypes.h>

#include "qsvl/context.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"
#include "settings/compiled_tables.h"

// Fields of a node of a relocated image.
inline const NodeConditionBlock* MdlNodeBlock(const ModelNode* n) {
    return reinterpret_cast<const NodeConditionBlock*>(ImgPtr(n, kNodeBlock));
}
inline WORD MdlNodeItemId(const ModelNode* n) { return ImgU16(n, kNodeItemId); }
inline WORD MdlNodeCurrentIndex(const ModelNode* n) { return ImgU16(n, kNodeCurrentIndex); }
// Value list entries (list kinds): next, value code, text.

// Node lookup.
const ModelNode* MdlGetItemNode(WORD itemId, SettingsContext* ctx);
const ModelNode* MdlFindValidNode(WORD itemId, SettingsContext* ctx, DWORD tests);
const NodeConditionBlock* MdlGetNodeBlock(WORD itemId, const SettingsContext* ctx);
LONG MdlHasItemNode(SettingsContext* ctx, WORD itemId);
const ModelNode* MdlGetNodeByItemIndex(SettingsContext* ctx, LONG index);

// Node contents.
WORD MdlGetNodeType(WORD itemId, const SettingsContext* ctx);
WORD MdlGetNodeRawType(WORD itemId, const SettingsContext* ctx);
LONG MdlGetNodeValue(WORD itemId, const SettingsContext* ctx);
const BYTE* MdlGetNodeValues(WORD itemId, const SettingsContext* ctx, WORD* currentIndex);
LONG MdlCountNodeValues(WORD itemId, const SettingsContext* ctx);
LONG MdlEvalValueJudge(WORD itemId, WORD valueCode, SettingsContext* ctx);
LONG MdlListEnabledValueCodes(SettingsContext* ctx, DWORD* out, WORD itemId);
LONG MdlGetShiftMarginRange(SettingsContext* ctx, LONG* minX, LONG* maxX, LONG* minY, LONG* maxY);
LONG MdlGetCreepMarginRange(SettingsContext* ctx, LONG* minX, LONG* maxX, LONG* minY, LONG* maxY);
LPCWSTR MdlGetUiResDllName(const SettingsContext* ctx);

// Resolution codes (the compiled-in resolution table, searched from the top).
const ResolutionRow* MdlFindResolutionRow(WORD code);
WORD MdlFindResolutionCode(WORD dpiX, WORD dpiY);
WORD MdlFindResolutionCodeByX(WORD dpiX);
WORD MdlFindResolutionCodeAfter(WORD dpiX, WORD code);

// Paper geometry (the node of dmPaperSize, ItemId 8).
struct MdlRect {
    LONG left, top, right, bottom;
};
LONG MdlGetPaperImageArea(SettingsContext* ctx, MdlRect* area, MdlSize* paper, WORD paperCode);
WORD MdlFindPaperSizeByDimensions(SettingsContext* ctx, LONG width, LONG length, BOOL tolerant);
// Sizes in 0.1 mm of the source paper, the output paper and a custom size.
LONG MdlGetInputPaperSize(SettingsContext* ctx, MdlSize* out);
LONG MdlGetOutputPaperSize(SettingsContext* ctx, MdlSize* out);
LONG MdlGetCustomPaperSize(SettingsContext* ctx, MdlSize* out, LONG code, BOOL input);

// Font lists: zero-filled blocks the caller frees with CfgFreeBuffer.
struct MdlFontListRecord {
    LONG number;
    WCHAR name[32];
};
static_assert(sizeof(MdlFontListRecord) == 68);
struct MdlFontSubstRecord {
    WCHAR first[32];
    WCHAR second[32];
};
static_assert(sizeof(MdlFontSubstRecord) == 128);
MdlFontListRecord* MdlGetDeviceFontList(SettingsContext* ctx, LONG* count);
MdlFontListRecord* MdlGetFontCartridgeList(SettingsContext* ctx, LONG* count);
MdlFontSubstRecord* MdlGetFontSubstList(SettingsContext* ctx, LONG* count);

// The image's resource library name ("UIResDLLName"), or none.
LPCWSTR MdlGetResourceLibraryName(const ModelImage* image);

// Range of a numeric size control in display units: the custom-size limits, else the
// Numeric record of the control's model node; outputs untouched when none applies.
void CfgGetControlRange(SettingsContext* ctx, const ControlEntry* control, LONG* minimum, LONG* maximum);
