// The per-call SettingsContext, its WorkRecord and the context operations.
#pragma once

#include <cstddef>

#include <platform/wintypes.h>

#include "qsvl/tables.h"

struct ModelRecord;    // model_record.h
struct MessageTable;   // message_table.h
struct ModelImage;     // the model compiler's image
struct HookList;       // feature_modules.h
struct ApiSession;     // outside-program interfaces' session block
struct ChapterEntry;   // store/chapters.h
struct SettingsContext;
struct FreeSizeRow;    // qsvl/presets.h

// Context copy of one ItemTable row. The value map and the field name live in a
// small side record that the descriptor owns.
struct ItemSideRecord {
    const ValueMapEntry* valueMap;
    LPCWSTR fieldName;
};

struct ItemDescriptor {
    WORD id;
    WORD nameKey;
    DWORD typeWord;
    DWORD offset;
    DWORD storageKind;
    LPCWSTR sectionOverride;
    LPCWSTR valueName;
    DWORD unitCode;
    DWORD stateWord;
    ItemSideRecord* side;
    DWORD changeWord;
};

struct ItemTable {
    SHORT count;
    ItemDescriptor* rows;
};

// Pieces of the type word.
constexpr DWORD ItemSection(DWORD typeWord) { return typeWord >> 30; }
constexpr DWORD ItemKind(DWORD typeWord) { return (typeWord >> 24) & 0x3F; }
constexpr DWORD ItemSize(DWORD typeWord) { return typeWord & 0xFFFF; }

// Sizes of the device-mode buffer and its parts.
constexpr DWORD kPublicDevmodeSize = 220;
constexpr DWORD kPrivateDevmodeSize = 1016;
constexpr DWORD kDevmodeSize = 1236;
constexpr DWORD kSection2Size = 5264;
constexpr DWORD kSection3Size = 4088;
constexpr DWORD kDevmodeBufferSize = 10588;
constexpr DWORD kSection2Offset = kDevmodeSize;
constexpr DWORD kSection3Offset = kDevmodeSize + kSection2Size;

// Kind words and creation flags of a context.
constexpr LONG kKindConstraintService = 0x100000;
constexpr LONG kKindStatusSession = 0x200000;
constexpr LONG kKindCapabilities = 0x1000000;
constexpr LONG kKindDocumentProperties = 0x2000000;
constexpr LONG kKindGraphicsDevice = 0x10000;
constexpr LONG kKindGraphicsDeviceStored = 0x20000000;
constexpr LONG kKindCommonFolder = 0x40000;

constexpr WORD kCreateOpenModeMask = 0x00FF;
constexpr WORD kCreateNoMutex = 0x0100;
constexpr WORD kCreateSkipAdminTest = 0x0200;
constexpr WORD kCreateLoadStored = 0x0400;
constexpr WORD kCreateAllowReuse = 0x0800;
constexpr WORD kCreateAnyHandle = 0x1000;

constexpr int kJudgeStackEntries = 256;
// Getters of the derived finishing values that keep their setting's descriptor.
constexpr int kDerivedInputSlots = 74;

// One zero-filled work record per context, grouped by the code that owns each field.
// The record is internal: it is never written to a file, a device mode or another
// module, so only the template copy in context_create.cpp depends on its whole size.
// The job-control component as a context holds it (store/job_control.cpp): the library,
// its two entries, the interface table, the version in use and the open connection.
struct JcInterfaceState {
    HMODULE library;
    HANDLE connection;
    void* getInterface;
    void* disposeInterface;
    void* table;
    WORD version;
};

// The property sheet a user-interface context serves.
struct UiSheetState {
    LONG_PTR (*callback)(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2);  // the sheet library's
    HANDLE handle;          // the sheet library's handle that goes with the callback
    WORD kind;              // 1 document sheet, 2 device sheet
    DWORD mode;             // the document call's mode flags (1 update, 2 copy, ...)
    BYTE* inputDevmode;     // the caller's device modes of a document call
    BYTE* outputDevmode;
    BYTE* savedDevmode;
    LONG applied;           // 1 once an apply committed the sheet
    LONG hasPermission;
    void* extension;        // the device-sheet extension whose page the sheet shows (or null)
};

// State of the user interface's pages and dialogs (the frame, the control kinds and the
// balloon tooltips); the shared text buffer is the WorkRecord's textBuffer and the value-changed
// flag its `dirty` word.
struct UiFrameState {
    LONG commitFlag;                 // 1 accepted (OK, Yes, Apply, close), 0 Cancel, No or reset
    WORD firstPageId;                // first page of the sheet that was initialised; it commits
    LONG refreshBusy;                // re-entrancy guard of the refresh
    LONG layoutPending;              // 1 from the page's creation until it was fitted
    LONG applyBusy;                  // 1 while an Apply is processed
    LONG actionDialogGuard;          // a node's actions opened a dialog
    const ModelNode* actionDialogNode;
    WORD lastCommandId;              // low word of the last WM_COMMAND
    LONG lockDataChanged;            // lock settings changed in this sheet
    WORD pendingDialogId;            // dialog the node actions asked for, 0 none
    DWORD fileCommand;               // 5001 export, 5002 load, 5003 delete: left by a file dialog
    // Balloon tooltip, pending or visible.
    HWND balloonWindow;
    WORD balloonControlId;
    UINT_PTR balloonTimer;
    LONG balloonIndex;
    HWND balloonControlWindow;
    // Made when the pages are bound; used by the control kinds.
    HANDLE handCursor;
    HANDLE pressedHandCursor;
    HANDLE savedCursor;
    DWORD buttonFaceColor;
    HANDLE buttonFaceBrush;          // background of disabled controls
    HANDLE whiteBrush;
    WORD buttonCaptionId;            // caption string found by the last caption lookup
    HANDLE paintDC;                  // shared paint device context while a WM_PAINT is served
    LONG colorParams[6];             // colour-adjustment parameters of the picture composer (50 neutral)
    DWORD pictureBackground;         // background colour of pictures
    LONG altComposer;                // the next picture uses the composer's alternate drawing
    BYTE setupOptionDialogActive;    // 1 while the set-up shows the option dialog
    WCHAR savedDriverVersion[9];     // the real driver version while a version dialog shows a dummy one
    BYTE bound;                      // the pages of the context were bound
    LONG batchActive;                // an off-screen picture composition is open
    HANDLE batchDC;                  // the composition's memory DC, made by its first picture
    HANDLE batchReplaced;            // the bitmap the composition's bitmap replaced in that DC
    HANDLE batchBitmap;              // the composition's bitmap
    LONG batchStretch;               // a natural-size picture is in it: the flush stretches
    LONG batchWidth;                 // that picture's width
    LONG batchHeight;                // and height
    HANDLE pictureSlot;              // bitmap drawn for picture reference 0, taken out when drawn
    LONG currentFreeSizeRow;         // custom-size slot (0-9) the custom paper size dialog edits
    // Preset module: what the last successful file dialog returned, and the values the
    // maintenance dialog's refresh saved ({row, value} pairs ended by {0, 0}), else none.
    WCHAR openFileBuffer[1025];
    struct UiSavedValue* savedValueList;
};

struct WorkRecord {
    // Creation and caching (settings/context_create.cpp, context_cache.cpp).
    LONG kind;                       // the kind word the context was created for
    WORD openMode;                   // low byte of the creation flags
    DWORD creationFlags;             // the creation flags, compared when a parked context is reused
    LONG callerSubKind;
    DWORD useSettingsMutex;
    DWORD testAdminRights;
    DWORD modelVariantWord;
    // The reset to defaults this context runs (CfgResetToDefaults): the settings core's own
    // when none, else the one the driver library that created the context gave.
    void (*resetDefaults)(SettingsContext* ctx);

    // Names and paths the context caches (settings/context_paths.cpp).
    WCHAR iniPath[MAX_PATH];
    WCHAR languageCode[32];
    WCHAR driverName[32];
    WCHAR modelName[33];
    WCHAR printerName[261];
    WCHAR savedPrinterName[261];
    WCHAR modelDataPath[MAX_PATH];
    WCHAR driverDir[MAX_PATH];
    WCHAR driverFilePath[MAX_PATH];  // scratch for the driver-directory path builders
    WORD localeFlags[3];             // default paper code, locale-known marker, country group

    // Printer information taken from the spooler (store/host_printer_info.cpp).
    DWORD connectionKind;            // 0 unknown, 1 remote (server named), 2 local
    DWORD printerInfoTaken;
    DWORD printerAttributes;

    // Judge stack of the condition evaluator (model/judge_stack.cpp, judge_eval.cpp).
    LONG* judgeStack;
    WORD judgeStackTop;

    // History of the settings and the change-flag word (settings/history.cpp,
    // change_flags.cpp).
    BYTE* history[3];
    DWORD historyStatus[4];          // three history slots, then the current change-flag word
    DWORD historyFontList;           // remembered font table (a font-list reference), 0 none
    DWORD historyFontCount;          // its entry count
    DWORD historyFontSaved;          // a table was detached and remembered (the reference may be 0)
    LONG lastError;                  // reason left by the latest settings-file operation
    void* keptCustomMedia;           // custom media set aside for the length of one store (store/settings_file_load.cpp)

    // Item access and the item store (settings/item_access.cpp, store/item_store*.cpp).
    DWORD dirty;                     // an item was written since the context was built
    // The descriptors the derived-value getters found in this context's ItemTable, one slot
    // per cached getter (settings/derived_inputs.cpp); null until the getter's first read.
    ItemDescriptor* derivedInputSlots[kDerivedInputSlots];
    WCHAR textBuffer[1025];
    BYTE transferBuffer[1044];       // the item store's buffer for printer-data reads

    // Device-mode copies (settings/context_create.cpp, devmode_merge.cpp, item_access.cpp).
    BYTE* defaultDevmode;
    BYTE* lockDevmode;
    DWORD applyFlags;                // flags of the latest CfgApplyDevmode
    // The identification plug-in as the latest merge that asked found it: assigned to the
    // printer, and its install path known (session/devmode_merge.cpp).
    DWORD identPluginAssigned;
    DWORD identPluginLocated;

    // Feature modules: hooks, chapters, page lists, colour matching, custom sizes
    // (settings/feature_modules.cpp and module_*.cpp, store/chapters.cpp, free_sizes.cpp).
    HookList* hookList;
    ChapterEntry* chapterEntries;    // wdmChapterMax + 1 entries once used, else none
    WORD chapterCapacity;            // entries the array holds
    LONG savedChapterCount;          // wdmChapterNum before the last delete or clear
    LONG chapterSelection;           // entry the chapter delete acts on (set by its caller)
    DWORD pageListsLoaded;           // the page lists were read from printer data
    BYTE savedColorMatchingFlags;    // which of the four saved bytes hold a value
    BYTE savedColorMatching[4];      // zdmColorMatchingMode, wdmColorMatchingText/Line/Image
    WCHAR cmmEditText[2][261];       // name and file texts of the add-profile dialog (store/color_profiles.cpp)
    DWORD customSizeFlag;            // set by the user-interface frame while pages are shown
    FreeSizeRow* freeSizeRows;       // the twelve custom-size rows once used, else none
    BYTE* presetCache[16];           // packed preset slots (store/presets.cpp), else none

    // Graphics-driver state (gr64 paper sets): {saved mark, zdmOutPaperSize,
    // zdmFuncSelectScale, zdmScaleType}; set 1 for the standard-size fit, set 2 for the
    // listed-paper fit.
    DWORD paperSet1[4];
    DWORD paperSet2[4];
    // The graphics driver's mark on a custom size it turned for a landscape page: the length
    // and width the current device mode holds since (0, 0 when none), and whether the device
    // mode being merged is the current one's own copy, whose size is then not turned again
    // (session/public_merge.cpp, devmode_merge.cpp).
    LONG turnedSizeLength;
    LONG turnedSizeWidth;
    DWORD mergingOwnDevmode;

    // Outside-program interfaces.
    ApiSession* apiSession;          // outside-program session block, or none

    // Job-control component (store/job_control.cpp).
    JcInterfaceState jobControl;

    // Installation and user preference INIs of the user interface (ui64/setup/system_ini.cpp,
    // user_ini.cpp): the machine-wide installation INI's path, the marks its one-shot keys
    // leave for the set-up, and the values the user preference INI hands over or derives.
    WCHAR systemIniPath[MAX_PATH];
    BYTE installUserCodeApplied;     // "SetUserCode" set digits or cleared the code
    BYTE installAuthBits;            // 0x01 mode, 0x02 secure mode, 0x04/0x08 network key given/cleared,
                                     // 0x10/0x20 user name given/cleared
    BYTE userIniCodeUse;
    BYTE userIniCodeFixed;
    WCHAR userIniCodeText[9];
    WORD userIniLanguage;
    WORD userIniPaper;
    WORD userIniUnit;
    WORD userIniCountry;
    // The user-interface driver's property sheet, kept from the sheet's start to its end
    // (the sheet workers set it; the commit of an apply reads it).
    UiSheetState sheet;
    UiFrameState frame;
};

struct SettingsContext;

// The context itself: fifteen pointer-size fields.
struct SettingsContext {
    HANDLE printer;
    HANDLE printer2;
    LONG_PTR currentPageId;
    ItemTable* itemTable;
    PageTable* pageTable;
    const ValueNameTable* valueNameTable;
    const SymbolTable* symbolTable;
    const SymbolTable* resourceNameTable;
    const MessageTable* messageTable;
    ModelRecord* modelRecord;
    BYTE* devmode;
    const ModelImage* modelImage;
    WorkRecord* work;
    HMODULE stringModule;
    HMODULE bitmapModule;
};
static_assert(sizeof(SettingsContext) == 15 * sizeof(void*));

// 1 for a context the graphics driver built (kind 0x10000, kept as 0x20000000): it refers to
// the compiled-in PageTable, has no resource modules and takes the graphics driver's branches
// of a few routines.
BOOL CfgIsGraphicsDriverContext(const SettingsContext* ctx);
