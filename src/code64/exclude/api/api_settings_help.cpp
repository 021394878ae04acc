// Small compiled-in tables the item handlers share, and settings helpers: function
// switches, colours, load-share modes, custom paper, margins, change notification, the
// combined action value, paper geometry, colour profiles, the interface's stamp and the
// job information of the job-control component.
#include <platform/windows.h>

#include <atomic>
#include <cstring>

#include "api/api_checks.h"
#include "status/status_handlers_b.h"
#include "status/status_lists.h"
#include "model/node_queries.h"
#include "model/paper_geometry.h"
#include "model/public_fields.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/model.h"
#include "qsvl/presets.h"
#include "qsvl/settings.h"
#include "settings/hook_dispatch.h"
#include "settings/units.h"
#include "store/color_profiles.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/job_control.h"
#include "table_ids.h"

// Status ids whose items a function switch turns on and off; flags are read by the change
// bitmap (1: related settings count only while the switch is usable; 2: cover and mark
// types count only while the switch is on).
const ApiFunctionSwitchRow ApiFunctionSwitchTable[kApiFunctionSwitchRows] = {
    {11, Item::zdmFuncSelectScale, 0},      {12, Item::zdmFuncSelectCover, 3},
    {13, Item::zdmFuncSelectMark, 2},       {14, Item::zdmFuncSelectNup, 0},
    {15, Item::zdmFuncSelectDuplex, 0},     {17, Item::zdmFuncSelectWaterMark, 0},
    {18, Item::zdmFuncSelectMargin, 0},     {19, Item::zdmFuncSelectSort, 0},
    {20, Item::zdmFuncSelectStaple, 0},     {21, Item::zdmFuncSelectPunch, 0},
    {262, Item::zdmUseUserMacro, 0},        {264, Item::zdmFuncSelectTonerSave, 0},
    {51, Item::zdmFuncSelectFold, 0},       {55, Item::zdmFuncSelectCopyProtect, 0},
    {58, Item::zdmExtOutput2OrientationManualTray, 0}, {79, Item::zdmFunc2SelectFolding, 0},
};

const ApiColourRow ApiColourTable[kApiColourRows] = {
    {0, 0, 0, 0}, {1, 255, 0, 0}, {2, 0, 255, 0}, {3, 0, 0, 255}, {4, 0, 255, 255}, {5, 255, 0, 255}, {6, 255, 255, 0},
};

const LONG ApiWatermarkKindTable[kApiWatermarkKinds] = {1, 2, 3, 128};

const LONG ApiTraySlotTable[kApiTraySlots] = {1,   3,   2,   256, 261, 262, 263, 0, 0, 0,  0, 0, 0,   298, 295, 296,
                                              287, 288, 289, 290, 0,   0,   0,   0, 0, 11, 0, 4, 4, 286, 0,   0};

// Process-wide: a mode once found available stays so.
ApiLoadShareModeRow ApiLoadShareModeTable[kApiLoadShareModeRows] = {
    {0, 0, 0}, {0, 16, 0}, {1, 1, 0}, {1, 17, 0}, {2, 2, 0}, {3, 18, 0},
};

namespace {

// The security pattern's kind in the record and in zdmWmKind.
constexpr DWORD kPublicSecurityKind = 128;
constexpr DWORD kStoredSecurityKind = 4;

struct LoadShareKey {
    LONG type;
    WORD valueKey;
};
constexpr LoadShareKey kLoadShareKeys[] = {{0, 2669}, {1, 2670}, {2, 2671}, {16, 2672}, {17, 2673}, {18, 2674}};

// The item kind that stores a value as an unsigned 16-bit number.
constexpr DWORD kUnsigned16Kind = 5;
constexpr DWORD kPaperSizeCustom = 256;

}  // namespace

DWORD ApiStoredStampKind(DWORD publicKind) {
    return publicKind == kPublicSecurityKind ? kStoredSecurityKind : publicKind;
}
DWORD ApiPublicStampKind(DWORD storedKind) {
    return storedKind == kStoredSecurityKind ? kPublicSecurityKind : storedKind;
}

WORD ApiLoadShareValueKey(LONG type) {
    for (const LoadShareKey& k : kLoadShareKeys)
        if (k.type == type) return k.valueKey;
    return 0;
}

WORD ApiFindFunctionSwitch(LONG statusId, const ApiFunctionSwitchRow** row) {
    for (const ApiFunctionSwitchRow& r : ApiFunctionSwitchTable) {
        if (r.statusId != statusId) continue;
        if (row != nullptr) *row = &r;
        return r.switchSetting;
    }
    if (row != nullptr) *row = nullptr;
    return 0;
}

const ApiColourRow* ApiFindColour(LONG id) {
    const BYTE low = static_cast<BYTE>(id & 0xFF);
    for (const ApiColourRow& r : ApiColourTable)
        if (r.id == low) return &r;
    return nullptr;
}

void ApiRefreshLoadShareModes(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    for (ApiLoadShareModeRow& r : ApiLoadShareModeTable) {
        const WORD key = ApiLoadShareValueKey(r.type);
        if (key != 0 && MdlGetItemNode(Item::zdmLoadShare, ctx) != nullptr && MdlEvalValueJudge(Item::zdmLoadShare, key, ctx) == 0)
            r.available = 1;
    }
}

void ApiSetCustomPaper(SettingsContext* ctx, const BYTE* record) {
    if (ctx == nullptr || record == nullptr || ctx->devmode == nullptr) return;
    ApiStoreCustomPaper(ctx, record);  // display units to 0.1 mm, sizes beyond 16 bits kept apart
}

BOOL ApiMarginCheckNeeded(SettingsContext* ctx, DWORD statusId) {
    if (ctx == nullptr || (statusId != 14 && statusId != 15)) return FALSE;
    return CfgGetItemValue(ctx, Item::zdmFuncSelectMargin) != 0 ? TRUE : FALSE;
}

void ApiNotifyItemChange(SettingsContext* ctx, WORD setting) {
    if (ctx == nullptr) return;
    if (setting == 1)
        CfgApplyPaperChange(ctx, kPaperChangeGeometry);
    else
        CfgDispatchItemHook(ctx, setting);
}

BOOL ApiSaveActionItem(SettingsContext* ctx, ItemDescriptor* descriptor) {
    if (ctx == nullptr || descriptor == nullptr) return FALSE;
    const LPCWSTR keptName = descriptor->valueName;
    const DWORD keptType = descriptor->typeWord;
    descriptor->valueName = u"zdmAction";
    descriptor->typeWord = (keptType & 0xC000FFFFu) | (kUnsigned16Kind << 24);
    const BOOL saved = StoSaveItem(ctx->printer, ctx, descriptor, CfgGetIniPath(ctx));
    descriptor->valueName = keptName;
    descriptor->typeWord = keptType;
    return saved;
}

BOOL ApiComputePaperGeometry(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return FALSE;
    BYTE* dm = ctx->devmode;
    CfgSyncResolutionFromDst(dm, ctx);
    const ULONG_PTR fields = CfgGetItemValue(ctx, Item::dmFields);
    if ((fields & DM_PAPERLENGTH) != 0 && (fields & DM_PAPERWIDTH) != 0)
        CfgSetSourceGeometryFromDims(dm, ctx);
    else
        CfgComputeSourceGeometry(static_cast<DWORD>(CfgGetItemValue(ctx, Item::dmPaperSize)), Item::dmPaperSize, ctx, dm);
    CfgComputeOutputGeometry(static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmOutPaperSize)), Item::zdmOutPaperSize, ctx, dm);
    // Derived finishing value 863 (a derived item has no field name to use).
    return MdlGetDerivedValue(ctx, 863) != 0 ? TRUE : FALSE;
}

LONG ApiGetCmmCount(SettingsContext* ctx) {
    ApiListArgs args;
    return ApiListOperation(ctx, kApiListCmmCount, &args) != 0 ? args.count : 0;
}

BOOL ApiHasApiStamp(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    ItemDescriptor* d = CfgFindItem(ctx, Item::zdmWmKind);
    if (d == nullptr || d->side == nullptr || d->side->fieldName == nullptr) return FALSE;
    WCHAR section[48] = {};
    StoFormatStampSection(section, kStampNotCounted, ctx);
    WCHAR value[64] = {};
    return StoReadIniString(section, d->side->fieldName, u"", value, 64, CfgGetIniPath(ctx)) > 0 ? TRUE : FALSE;
}

BOOL ApiReadJobInfo(SettingsContext* ctx, DWORD itemBits) {
    if (ctx == nullptr) return FALSE;
    return StoReadJobControlItems(ctx, itemBits & kApiJobAllItems) == 0 ? TRUE : FALSE;
}

BOOL ApiWriteJobInfo(SettingsContext* ctx, DWORD itemBit) {
    if (ctx == nullptr || (itemBit & kApiJobAllItems) == 0) return FALSE;
    return StoWriteJobControlItems(ctx, itemBit & kApiJobAllItems) == 0 ? TRUE : FALSE;
}

// The profile's name is the text of the setting bound to the profile dialog's name control;
// a control bound to no setting names nothing.
BOOL ApiLoadCmmEntry(SettingsContext* ctx, LONG index, char* text, size_t textSize) {
    ApiListArgs args;
    args.index = index;
    args.text = text;
    args.textSize = textSize;
    return ApiListOperation(ctx, kApiListCmmText, &args) != 0 ? TRUE : FALSE;
}
