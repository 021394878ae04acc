// Checks and helpers shared by the status dispatch, the capability items, the device-mode
// export and the status item handlers. Each works on the session's SettingsContext; none
// stores a last error. Answers are 0 (or -1 for the value lists) on any missing piece.
//
// Files by concern:
//   api_model_views.cpp   effective nodes, option and value availability, value lists
//   api_environment.cpp   OS kind, terminal server, macro, model-INI bits, fonts, files
//   api_names.cpp         8-bit name and path checks
//   api_settings_help.cpp small tables and settings helpers, job information
//   api_snapshots.cpp     device-mode and section-3 snapshots
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "qsvl/settings.h"

struct SettingsContext;
struct ModelNode;
struct ItemDescriptor;

// ---- Small compiled-in tables ----
struct ApiFunctionSwitchRow {
    LONG statusId;
    WORD switchSetting;
    LONG flags;  // 1: skip related settings while the switch is unavailable; 2: skip cover/mark type while off
};
constexpr size_t kApiFunctionSwitchRows = 16;
extern const ApiFunctionSwitchRow ApiFunctionSwitchTable[kApiFunctionSwitchRows];

struct ApiColourRow {
    BYTE id, red, green, blue;
};
constexpr size_t kApiColourRows = 7;
extern const ApiColourRow ApiColourTable[kApiColourRows];

constexpr size_t kApiWatermarkKinds = 4;
extern const LONG ApiWatermarkKindTable[kApiWatermarkKinds];  // 1, 2, 3, 128
// Stamp kinds as outside programs name them (1 text, 2 image, 3 overlay, 128 security
// pattern) and as zdmWmKind keeps them, where the security pattern is kind 4.
DWORD ApiStoredStampKind(DWORD publicKind);
DWORD ApiPublicStampKind(DWORD storedKind);

constexpr size_t kApiTraySlots = 32;
extern const LONG ApiTraySlotTable[kApiTraySlots];  // bin number of tray slots 0..31, 0 = no tray

struct ApiLoadShareModeRow {
    LONG group;
    LONG type;
    LONG available;  // process-wide; once 1 stays 1
};
constexpr size_t kApiLoadShareModeRows = 6;
extern ApiLoadShareModeRow ApiLoadShareModeTable[kApiLoadShareModeRows];
// The zdmLoadShare value key of a load-share type, 0 when the type has none.
WORD ApiLoadShareValueKey(LONG type);

struct ApiAdjustObjectRow {
    WORD pageId;
    WORD controlId;
    WORD base;
    WORD text;
    WORD line;
    WORD image;
};
constexpr size_t kApiAdjustObjectRows = 17;  // the end row (base 0) not counted
// Rows {page, control, base, text, line, image}, ended by a row with base 0.
extern const ApiAdjustObjectRow ApiAdjustObjectTable[kApiAdjustObjectRows + 1];

// ---- Model and constraint views ----
// The node bound to the setting's control when its page is shown and its key node enabled,
// else the setting's own node; none when neither exists.
const ModelNode* ApiGetEffectiveNode(SettingsContext* ctx, WORD setting);
// 1 when the node's Judge condition holds (disabled) / Item condition holds (hidden).
BOOL ApiIsNodeDisabled(SettingsContext* ctx, const ModelNode* node);
BOOL ApiIsNodeHidden(SettingsContext* ctx, const ModelNode* node);
// 1 unless the setting's effective node is disabled or hidden; a setting without a node is
// neither.
BOOL ApiIsSettingUsable(SettingsContext* ctx, WORD setting);
// Stores the node of the setting's control name key in the control's entry.
void ApiBindControlNode(SettingsContext* ctx, WORD setting);
BOOL ApiIsOptionAvailable(SettingsContext* ctx, WORD setting);
BOOL ApiIsOptionAvailableOnPage(SettingsContext* ctx, WORD setting, WORD pageId);
// Flags of ApiIsControlAvailable and ApiIsValueAvailable.
constexpr DWORD kApiCheckJudge = 0x1;
constexpr DWORD kApiCheckItem = 0x2;
// The control's name key (non-zero) when available under flags, else 0.
LONG ApiIsControlAvailable(SettingsContext* ctx, WORD pageId, WORD controlId, DWORD flags);
BOOL ApiIsValueAvailable(SettingsContext* ctx, WORD setting, WORD value, DWORD flags);
WORD ApiFindValueByPublicId(SettingsContext* ctx, WORD setting, WORD publicId);
// Public ids of the taken values into out (capacity entries; null counts only); the
// number taken, -1 on a missing piece or none taken. A list longer than capacity
// answers -1 without writing past it.
LONG ApiListValueIds(SettingsContext* ctx, WORD setting, WORD* out, size_t capacity, DWORD flags);
// Resource texts of the taken values at consecutive strides of out (stride characters
// each, terminated; capacity strides; null counts only); the number taken or -1.
LONG ApiListValueNames(SettingsContext* ctx, WORD setting, char* out, size_t stride, size_t capacity, DWORD flags);
BOOL ApiTestValueMessage(SettingsContext* ctx, WORD setting, WORD stringId, WORD value, LONG mode);
WORD ApiGetAdjustedItem(SettingsContext* ctx, WORD setting);
// Column 0 text, 1 line, 2 image variant of the setting; the setting itself otherwise.
WORD ApiMapAdjustObjectItem(WORD setting, LONG column);

// ---- Environment and rights ----
void ApiApplyShiftDefaults(SettingsContext* ctx);
void ApiSetOsKind(SettingsContext* ctx);
BOOL ApiIsTerminalServerLocked(SettingsContext* ctx);
BOOL ApiIsTerminalServerUserLocked(SettingsContext* ctx);
BOOL ApiIsUserMacroQuality(SettingsContext* ctx);
// The model INI's path of a printer (QSVLAPI section's file); empty when unknown.
// Fills out (MAX_PATH characters); 1 when a path was built.
BOOL ApiBuildModelIniPath(HANDLE printer, SettingsContext* ctx, WCHAR* out);
// The QSVLAPIFunc1 bits of the printer's model INI (0 without a path).
DWORD ApiReadFunc1Bits(SettingsContext* ctx);
BOOL ApiHasFunc1Bits(SettingsContext* ctx, DWORD mask);
constexpr DWORD kApiFunc1Watermark128 = 0x1;
constexpr DWORD kApiFunc1Caps61Value255 = 0x2;
constexpr DWORD kApiFunc1Caps57 = 0x4;
constexpr DWORD kApiFunc1Caps118 = 0x200;
// 1 when a TrueType family (not a vertical variant) is named exactly so (8-bit name).
BOOL ApiIsFontInstalled(const char* name);
// kind 2: absolute path of a bitmap file; kind 3: absolute path of an existing .vpo file.
constexpr LONG kApiFileBitmap = 2;
constexpr LONG kApiFileOverlay = 3;
BOOL ApiCheckFileType(LONG kind, const char* path);
// 1 when a file can be written at path (created and deleted again); the full path
// (at most fullPathSize - 1 characters) into fullPath when given.
BOOL ApiProbeWritablePath(const char* path, char* fullPath, size_t fullPathSize);

// ---- Names and paths (8-bit text of the system code page) ----
BOOL ApiIsAlphanumeric(const char* text);
BOOL ApiCheckPathChars(const char* text, BOOL allowBackslash);
BOOL ApiIsValidFileName(const char* text);
BOOL ApiIsValidPath(const char* text);
const char* ApiFindFileNamePart(const char* text);
const char* ApiFindExtensionPart(const char* text, size_t* length);
BOOL ApiIsOverlayFilePath(const char* text);
BOOL ApiContainsChar(const char* text, char c);
BOOL ApiIsDuplexKind(LONG value);
// 1 when the text holds no CR, LF or other control byte and no double quote: a text that
// may enter a PJL line or a name.
BOOL ApiIsSafeLineText(const char* text);

// ---- Settings helpers ----
// The switch setting of the status id's row (row into *row when given), 0 when none.
WORD ApiFindFunctionSwitch(LONG statusId, const ApiFunctionSwitchRow** row);
const ApiColourRow* ApiFindColour(LONG id);
void ApiRefreshLoadShareModes(SettingsContext* ctx);
// dmPaperSize, width and length from a custom-paper record (bytes 4, 8 and 12).
void ApiSetCustomPaper(SettingsContext* ctx, const BYTE* record);
void ApiResetMarginsIfOff(SettingsContext* ctx);
BOOL ApiMarginCheckNeeded(SettingsContext* ctx, DWORD statusId);
void ApiNotifyItemChange(SettingsContext* ctx, WORD setting);
BOOL ApiSaveActionItem(SettingsContext* ctx, ItemDescriptor* descriptor);
BOOL ApiComputePaperGeometry(SettingsContext* ctx);
LONG ApiGetCmmCount(SettingsContext* ctx);
BOOL ApiLoadCmmEntry(SettingsContext* ctx, LONG index, char* text, size_t textSize);
BOOL ApiHasApiStamp(SettingsContext* ctx);
// Job-information item bits of the job-control component's item map.
constexpr DWORD kApiJobUserCode = 0x1;
constexpr DWORD kApiJobOwnerName = 0x2;
constexpr DWORD kApiJobPassword = 0x4;
constexpr DWORD kApiJobUserId = 0x8;
constexpr DWORD kApiJobDocumentName = 0x10;
constexpr DWORD kApiJobStoredPassword = 0x80;
constexpr DWORD kApiJobAuthUserName = 0x800;
constexpr DWORD kApiJobAuthPassword = 0x1000;
constexpr DWORD kApiJobAuthNetworkKey = 0x2000;
constexpr DWORD kApiJobAllItems = 0x389F;
BOOL ApiReadJobInfo(SettingsContext* ctx, DWORD itemBits);
BOOL ApiWriteJobInfo(SettingsContext* ctx, DWORD itemBit);

// ---- Quality data ----
// The value of a descriptor's item in a saved device-mode buffer (0 without a section
// or when the section lies outside the buffer).
ULONG_PTR ApiReadSavedItemValue(SettingsContext* ctx, const BYTE* saved, size_t savedSize,
                                const ItemDescriptor* descriptor);

// ---- Scoped settings ----
// Sets a setting for the length of a scope and puts the kept value back.
class ApiTemporaryValue {
public:
    ApiTemporaryValue(SettingsContext* ctx, WORD setting, ULONG_PTR value)
        : ctx_(ctx), setting_(setting), kept_(CfgGetItemValue(ctx, setting)) {
        CfgSetItemValue(ctx, setting, value);
    }
    ~ApiTemporaryValue() { CfgSetItemValue(ctx_, setting_, kept_); }
    ApiTemporaryValue(const ApiTemporaryValue&) = delete;
    ApiTemporaryValue& operator=(const ApiTemporaryValue&) = delete;

private:
    SettingsContext* ctx_;
    WORD setting_;
    ULONG_PTR kept_;
};

// ---- Snapshots ----
// Copies of the device mode (public and private part) and of section 3; restore 1 copies
// back, every form frees. A null snapshot is ignored.
BYTE* ApiSnapshotDevmode(SettingsContext* ctx);
void ApiRestoreDevmode(SettingsContext* ctx, BYTE* snapshot, BOOL restore);
BYTE* ApiSnapshotSection3(SettingsContext* ctx);
void ApiRestoreSection3(SettingsContext* ctx, BYTE* snapshot, BOOL restore);
