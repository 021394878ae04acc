// The bidirectional option query: the printer is asked, through the bidirectional-
// communication component (qxbidi64.dll in the driver directory), which trays, options,
// memory and paper it has, and the answers become the option and tray settings of
// section 2, which the item store keeps in printer data.
//
// The component is loaded for one query and freed before the query returns. Its
// initialisation entry fills a table of entry points; each query fills a table of its
// own, so that queries on two threads never share one.
#pragma once

#include "qsvl/bidi.h"
#include "qsvl/context.h"

// The component's initialisation entry (its file: kBidiComponentFile).
inline constexpr char kBidiInitEntry[] = "MelvoInitializeBidiApiV2W";

// The entry points the initialisation entry puts into the table's slots 1-5, 7 and 8.
using BidiInitProc = BOOL (*)(void** table);
using BidiOpenProc = BOOL (*)(LPCWSTR printerName, void** handle, BOOL* ok);
using BidiCloseProc = void (*)(void* handle);
using BidiStartProc = BOOL (*)(void* handle, void** query, DWORD flags, DWORD* word);
using BidiBeginCategoryProc = BOOL (*)(void* handle, void** query, WORD category, DWORD one);
using BidiModelNameProc = BOOL (*)(void* handle, DWORD zero, WCHAR* buffer, DWORD characters);
using BidiQueryProc = LONG (*)(void* query, DWORD code, void* buffer, DWORD size, DWORD* outSize);
using BidiGetItemProc = BOOL (*)(void* query, WORD category, DWORD code, void* buffer, DWORD size, DWORD* outSize);
constexpr int kBidiTableSlots = 9;
// The table of entry points the initialisation entry fills (slots 0 and 6 unused).
using BidiApiTable = void* [kBidiTableSlots];

// Query flags: asked by the user interface (with its wait dialog), only the firmware
// versions (StoRunBidiQuery), or an automatic query.
constexpr DWORD kBidiQueryFromUi = 1;
constexpr DWORD kBidiQueryVersions = 2;
constexpr DWORD kBidiQueryAuto = 8;

// The user interface's wait dialog around the component's calls. A module without a user
// interface registers none, and its queries show nothing.
struct StoBidiWaitHooks {
    HWND (*show)(SettingsContext* ctx, HWND parent);
    void (*close)(HWND parent, HWND dialog);
};
// Registers the hooks of this module (null: none).
void StoSetBidiWaitHooks(const StoBidiWaitHooks* hooks);

// Start flags.
constexpr DWORD kBidiStartFlags = 0x2011C;
constexpr DWORD kBidiStartCustomMedia = 0x2000000;

// Query codes (slot 7) and get-item codes (slot 8, category 15).
constexpr DWORD kBidiTrayCodes = 1;
constexpr DWORD kBidiOptionCodes = 2;
constexpr DWORD kBidiSystemVersion = 8;
constexpr DWORD kBidiMemorySize = 11;
constexpr DWORD kBidiTrayPaper = 20;
constexpr DWORD kBidiTrayMedia = 21;
constexpr DWORD kBidiTrayAttributes = 23;
constexpr DWORD kBidiCustomMediaCount = 80;
constexpr DWORD kBidiCustomMediaTypes = 81;
constexpr DWORD kBidiCustomMediaNames = 82;
constexpr DWORD kBidiCustomMediaCharSets = 83;
constexpr WORD kBidiDeviceCategory = 15;
constexpr DWORD kBidiItemEmulationVersion = 2;
constexpr DWORD kBidiItemMemoryType = 258;
constexpr DWORD kBidiItemOther = 259;

// Tray attribute word bits.
constexpr DWORD kTrayAttrLocked = 0x1;
constexpr DWORD kTrayAttrCover = 0x4;
constexpr DWORD kTrayAttrMarkPaper = 0x8;
constexpr DWORD kTrayAttrReverseCover = 0x200;

// One query's bound component: the library, its table, the printer handle and the
// query handle.
struct BidiSession {
    HMODULE library = nullptr;
    BidiApiTable table = {};
    void* handle = nullptr;
    void* query = nullptr;
};

// StoEnsureBidiOptions and StoQueryBidiOptionsFromUi are declared in qsvl/bidi.h.
// 1 success, 0 failure. With kBidiQueryFromUi the registered wait hooks run around the
// component's calls, owned by `parent` (a window or null).
BOOL StoQueryBidiOptions(SettingsContext* ctx, void* parent, DWORD flags);
BOOL StoQueryBidiOptionsAuto(SettingsContext* ctx);
// 1 when the component loads, fills its table and opens the printer (all given back again).
BOOL StoProbeBidiComponent(SettingsContext* ctx, DWORD flags);
// One query: load, open, model check, start, the option steps (with kBidiQueryVersions only
// the two firmware versions), close.
BOOL StoRunBidiQuery(DWORD flags, SettingsContext* ctx);
// The emulation firmware version (category 15 item 2) into zdmEmulationVersion.
BOOL StoQueryEmulationVersion(BidiSession* session, SettingsContext* ctx);

// Steps of a query over a started session; each 1 unless memory runs out.
BOOL StoQueryAllOptions(BidiSession* session, SettingsContext* ctx);
BOOL StoQueryTrays(BidiSession* session, SettingsContext* ctx);
BOOL StoQueryOptionList(BidiSession* session, SettingsContext* ctx);
BOOL StoQueryMemory(BidiSession* session, SettingsContext* ctx);
BOOL StoQuerySystemVersion(BidiSession* session, SettingsContext* ctx);
BOOL StoQueryDeviceInfo(BidiSession* session, SettingsContext* ctx);
BOOL StoQueryCustomMedia(BidiSession* session, SettingsContext* ctx);

// The tray code that stands earliest in the priority list; 0 when none is listed.
WORD StoPickPreferredTray(const DWORD* codes, DWORD count);
// The error map: a system error code to the code reported to an outside program.
DWORD StoMapBidiError(DWORD error);
// The thread's last error, mapped, into the context's outside-program session block.
void StoReportBidiError(SettingsContext* ctx);

// Code maps of the answers (0 when not listed).
DWORD StoMapBidiPaperSize(DWORD devicePaperCode, DWORD* secondary);
DWORD StoMapBidiMediaType(DWORD deviceMediaCode);
DWORD StoMapBidiModelCode(DWORD deviceOptionCode, SettingsContext* ctx);
DWORD StoMapTrayInstalled(DWORD deviceTrayCode);
DWORD StoMapTrayOrient(DWORD deviceTrayCode);
DWORD StoMapTrayPaper(DWORD deviceTrayCode);
DWORD StoMapTrayMedia(DWORD deviceTrayCode);
DWORD StoMapTrayLock(DWORD deviceTrayCode);
// Stored tray value for a device tray code (0 when not listed).
DWORD StoMapTrayValue(DWORD deviceTrayCode);

// Tray roles the feature modules decide (event 8) and their notice of an attribute word (event 9).
WORD StoAskTrayUse0(DWORD attributes, SettingsContext* ctx);
WORD StoAskTrayUse1(DWORD attributes, SettingsContext* ctx);
WORD StoAskTrayUse2(DWORD attributes, SettingsContext* ctx);
WORD StoAskTrayUse3(DWORD attributes, SettingsContext* ctx);
void StoNotifyTrayAttribute(DWORD attributes, LONG trayValue, BYTE* flags, SettingsContext* ctx);

// "bIsBIDISupportForQSVL" and "bIsBIDISupportForQSVLModel": true when the language section
// of the printer's settings INI holds 1 (or nothing).
BOOL StoReadModelIniFlag(SettingsContext* ctx, LPCWSTR key);

// The model's switch "bIsBIDISupportForQSVL" (StoReadModelIniFlag): without it nothing asks
// the device.
BOOL StoIsBidiSupported(SettingsContext* ctx);
// A query on record: zdmBiDirect := 1 when the model supports the query, else 0. Answers 1.
BOOL StoFinishBidiState(SettingsContext* ctx);
