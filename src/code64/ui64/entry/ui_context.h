// The user interface's SettingsContexts and the small helpers the UI frame shares: printer
// names and paths, printer and system tests, printer-data queries, device-font lists and
// the font-substitution table, and accessors of compiled-in values.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

struct _PRINTER_INFO_2W;

// Kind of every context an entry creates for one call (sheets, print query, upgrade,
// printer events, conversions, the set-up check).
constexpr LONG kUiKindEntry = static_cast<LONG>(0x80000000u);

// Creation. The printer handle is always passed twice; the spare pointer is always null.
// The user interface's build of the context constructor: while the set-up switch is on the
// kind gets bit 0x40000; the language code comes from the driver file name in open mode 1;
// in open mode 0 a pending batch installation hands its job-control items over once.
SettingsContext* UiBuildContext(HANDLE printer, HANDLE printer2, void* spare, WORD flags, LONG kind, LONG subKind,
                                const _PRINTER_INFO_2W* info);
// UiBuildContext with sub-kind 0 and no printer information.
SettingsContext* UiCreateContext(HANDLE printer, HANDLE printer2, void* spare, WORD flags, LONG kind);
// UiBuildContext with flags 0.
SettingsContext* UiCreateContextSub(HANDLE printer, HANDLE printer2, void* spare, LONG kind, LONG subKind);
// UiBuildContext with flags 0 and sub-kind 0.
SettingsContext* UiCreateContextWithInfo(HANDLE printer, HANDLE printer2, void* spare, LONG kind,
                                         const _PRINTER_INFO_2W* info);
// CfgReleaseContext with that mode (4 parks in the capabilities cache, 0 in the general one).
LONG UiReleaseContextMode(SettingsContext* ctx, WORD mode);

// Names and paths.
LPCWSTR UiGetPrinterSectionName(WCHAR* ignored, SettingsContext* ctx);
LPCWSTR UiGetBatchInstallDoneKey();
// GetSystemWindowsDirectoryW into the buffer; always 1.
BOOL UiGetWindowsDir(WCHAR* buffer, UINT capacity);
// Per-user settings folder + "\" + name; emptied when the folder is missing or the result
// with its terminator does not fit; a null buffer, name or zero capacity leaves it untouched.
WCHAR* UiJoinUserSettingsPath(WCHAR* buffer, DWORD capacity, LPCWSTR name);
// The printer's name, copied only when shorter than the capacity; null buffer -> null.
WCHAR* UiGetPrinterName(HANDLE printer, WCHAR* buffer, DWORD capacity);
WCHAR* UiCopyPrinterName(HANDLE ignored, WCHAR* buffer, DWORD capacity, const _PRINTER_INFO_2W* info);
// The printer's driver name, else the model's country text (buffer of MAX_PATH characters).
WCHAR* UiGetDriverNameFor(HANDLE printer, WCHAR* buffer);
// Mode 1: per-user settings folder, else the printer's common folder; then "\" and the
// driver INI name. Buffer of MAX_PATH characters; 0 when the folder is not found.
BOOL UiGetDriverIniPath(WCHAR* buffer, DWORD ignored, DWORD mode, HANDLE printer);
// The model INI name, or the driver folder + it when it has no drive (MAX_PATH characters).
WCHAR* UiGetModelIniPath(HANDLE printer, WCHAR* buffer);
// Driver folder + installer INI name, kept in the context.
LPCWSTR UiGetLoaderIniPath(SettingsContext* ctx);
// Driver folder + printer data "HelpFileName", else the localized resource file with "hlp".
LPCWSTR UiGetHelpFilePath(SettingsContext* ctx);
// Driver folder + the model's resource library name with 'C','X','X' at length-8, -6, -5.
LPCWSTR UiGetBitmapModulePath(SettingsContext* ctx);
// The printer's driver folder + the file name (MAX_PATH characters).
WCHAR* UiMakeDriverFilePath(HANDLE printer, WCHAR* buffer, LPCWSTR fileName);
// The context's two-letter language code, cached in the WorkRecord.
LPCWSTR UiCacheLanguageCode(SettingsContext* ctx);

// Printer-data and settings queries.
WORD UiGetAuthFilledMask(SettingsContext* ctx, WORD request);
ULONG_PTR UiIsLockInfoOn(SettingsContext* ctx);
BOOL UiGetAdminChange(HANDLE printer, DWORD* value);
BOOL UiIsUserSizeInMm(SettingsContext* ctx);
BOOL UiIsSlotEnabled(int index);
BOOL UiGetPreviewSwitch();
void UiFree(void* block);
BOOL UiIsBidiEnabled(SettingsContext* ctx);
BOOL UiIsConnectionPrinter(HANDLE printer);
BOOL UiIsLocalPrinter(HANDLE printer);
BOOL UiHasServerName(const _PRINTER_INFO_2W* info);
BOOL UiIsWin2000PreSp4();
BOOL UiIsWin2000Sp4();
// Gives the dialog's child windows their classes' own procedures back when a top-level
// window of the two foreign classes that break subclassed controls exists.
void UiResetForeignSubclass(SettingsContext* ctx, HWND window);
void UiNoCompatFix(SettingsContext* ctx, LONG_PTR value);

// Device fonts and the font-substitution table (section 2 of the device-mode buffer). Replacing
// the table belongs to the TrueType substitution dialog, with the sheets.
int UiGetDeviceFontCount(SettingsContext* ctx);
LPCWSTR UiGetDeviceFontName(SettingsContext* ctx, int index);
LPCWSTR UiFindFontSubstitute(SettingsContext* ctx, LPCWSTR faceName);

// Compiled-in values read from a device mode, and the n-up table.
BYTE UiGetMachineTypeBits(const BYTE* devmode);
BYTE UiGetNupPostKind(const BYTE* devmode);
SHORT UiGetColorField(const BYTE* devmode);
struct UiNupRow {
    DWORD nupKind;
    DWORD pagesPerSheet;
};
const UiNupRow* UiGetNupTable(int* count);

// --- The frame's window lookups, font-substitution table, remote-configuration switch,
// job-control hand-overs and compiled-in picture and cell tables. ---

// The page whose window is the given window, or none.
PageEntry* UiFindPageByHwnd(SettingsContext* ctx, HWND window);
// The window of the page with that id while the page exists; null otherwise.
HWND UiGetPageWindow(SettingsContext* ctx, DWORD pageId);
// The control whose window is the given window: in the given page, or in every page in
// PageTable order when the page is none.
ControlEntry* UiFindControlByHwnd(SettingsContext* ctx, PageEntry* page, HWND window);

// Replaces the device mode's font-substitution table. The first call in a context detaches
// the table the device mode held and remembers it, so that a cancelled dialog gets it back
// through the settings history. A null table reloads the printer's default table; otherwise
// the table in the device mode is freed and the given one (count rows of 128 bytes, a block
// from CfgAlloc) is stored: the device mode owns it from then on, also when the call fails.
// 1 on success; 0 without a context or device mode, or when the default table was not read.
BOOL UiSetFontSubstTable(SettingsContext* ctx, DWORD count, BYTE* table);

// The print-server configuration connect of kind 7 (the larger import) when its product
// feature bit is on; 0 for every other kind and when the bit is off.
BOOL UiConnectRemoteByKind(DWORD kind, LONG_PTR ignored, SettingsContext* ctx);

// Open the job-control component, read (resp. write) the items of the mask, close it.
// 0 or the component's or the system's error.
DWORD UiJobControlReadAll(SettingsContext* ctx, DWORD mask);
DWORD UiJobControlWriteAll(SettingsContext* ctx, DWORD mask);

// One row of the picture table (24 bytes), searched from the top by picture id; a row with
// picture id 0 ends it. Offsets move the picture inside its control; width and height are
// the hit area of a value picture; flags are OR-ed into the caller's drawing flags.
struct UiPictureRow {
    WORD pictureId;
    WORD overlayId;
    SHORT x;
    SHORT y;
    DWORD flags;
    SHORT width;
    SHORT height;
    SHORT kind;
    SHORT reserved;
    DWORD argument;
};
static_assert(sizeof(UiPictureRow) == 24);
const UiPictureRow* UiGetPictureTable();
// The row of a picture id, or none.
const UiPictureRow* UiFindPictureRow(WORD pictureId);

// Click areas of the printer picture (40-byte rows): a region in picture pixels, the option
// setting that must be 1 for the row to apply (0 always), the value it chooses (0 ends the
// table), a condition setting that must equal the condition value (0 none), and a list of
// position shifts (none in these maps).
struct UiPictureShiftRow {
    WORD setting;
    LONG dx;
    LONG dy;
};
struct UiPictureHitRow {
    DWORD machineId;
    RECT region;
    WORD optionSetting;
    WORD value;
    WORD conditionSetting;
    LONG conditionValue;
    const UiPictureShiftRow* shifts;
};
static_assert(sizeof(UiPictureHitRow) == 40);
// The paper-tray map (combo 2007) and the output map (combo 2066); the index is ignored.
const UiPictureHitRow* UiGetPictureHitTableA(int ignored);
const UiPictureHitRow* UiGetPictureHitTableB(int ignored);

// Cell sizes of the owner-drawn lists and combos whose items are pictures: {control id,
// cell width, cell height}, ended by a control id of 0; the first match wins.
struct UiCellSizeRow {
    SHORT controlId;
    SHORT width;
    SHORT height;
};
const UiCellSizeRow* UiGetControlMetricTable();
