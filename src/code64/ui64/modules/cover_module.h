// Feature module 4 of the user interface: covers, slip sheets and chapters. The tray combos of
// the cover, slip-sheet, back-cover, reverse-cover and chapter dialogs (with the marks of the
// trays the device reported), their painted tray texts, and the chapter dialog's list: adding
// typed pages, deleting one entry or all, drawing the rows, and keeping the list in step with
// the sheet's history and the dialog's OK and Cancel. Its hooks are declared with the other
// modules' in modules/module_hooks.h.
#pragma once

#include <platform/windows.h>

#include "modules/chapter_pages.h"
#include "modules/module_hooks.h"
#include "qsvl/context.h"

// Change actions of the chapter dialog's buttons.
constexpr WORD kUiCodeChapterAdd = 300;
constexpr WORD kUiCodeChapterDelete = 301;
constexpr WORD kUiCodeChapterDeleteAll = 302;

// Messages of the chapter list.
constexpr DWORD kUiMsgConfirmDelete = 10064;
constexpr DWORD kUiMsgConfirmDeleteAll = 12001;
constexpr DWORD kUiMsgTooManyTrays = 10066;
constexpr DWORD kUiMsgPrintConflict = 10068;
constexpr DWORD kUiMsgPageOverlap = 12045;
constexpr DWORD kUiMsgCoverStart = 12046;
constexpr DWORD kUiMsgChapterOnMainTray = 10074;

// Bits of zdmBidiFunc: the trays the device reported.
constexpr DWORD kUiBidiCoverTray = 0x01;
constexpr DWORD kUiBidiSlipSheetTray = 0x02;
constexpr DWORD kUiBidiChapterTray1 = 0x04;
constexpr DWORD kUiBidiChapterTray2 = 0x08;
constexpr DWORD kUiBidiChapterTray3 = 0x10;
constexpr DWORD kUiBidiReverseCoverTray = 0x40;

// Mark strings appended to a reported default tray.
constexpr DWORD kUiMarkCoverTray = 916;
constexpr DWORD kUiMarkSlipSheetTray = 911;
constexpr DWORD kUiMarkReverseCoverTray = 919;
constexpr DWORD kUiMarkChapterTray1 = 912;
constexpr DWORD kUiMarkChapterTray2 = 913;
constexpr DWORD kUiMarkChapterTray3 = 914;

// Fills a tray combo from its node's value list; the value whose stored form equals the
// default-tray setting gets the mark while zdmBidiFunc has the bit. Answers 1.
int UiFillTrayCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD defaultSetting, DWORD bit,
                    DWORD markId);
// The chapter dialog's tray combo: the marks of the three chapter trays (reported default
// trays and the tray sets of the chapter slots). Answers 1.
int UiFillChapterTrayCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// The mark string of a chapter tray (0 none) from the tray's stored value and tray number.
DWORD UiChapterTrayMark(SettingsContext* ctx, LONG stored, DWORD trayNumber);

// Merges the sorted values (ended by 0) into the list as entries of wdmChapterKind,
// wdmChapterTray and wdmChapterPrint; 0 merged, 1 refused (its message shown, the list as it
// was) or no memory.
int UiMergeChapterEntries(SettingsContext* ctx, PageEntry* page, LONG* values, LONG count, UiRangeText* ranges);
// The selected entry of the chapter dialog's list, or all entries, are removed; 0 done, 1 when
// the list or memory is missing or the selection names no entry.
int UiDeleteChapterEntry(SettingsContext* ctx);
int UiDeleteAllChapterEntries(SettingsContext* ctx);
// wdmChapterTrayNum and wdmChapterUseTray1..8 from the distinct trays of the chapter starts.
void UiRebuildChapterTrayList(SettingsContext* ctx);
// One row of the chapter list: five columns (number, page or range, kind, tray, print).
int UiDrawChapterListItem(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DRAWITEMSTRUCT* draw);

// The handlers of the cover dialogs (1030, 1031, 1043, 4014) and of the chapter pages (1042, 1044).
int UiCoverDialogItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                             LPARAM lParam);
int UiChapterDialogItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message,
                               WPARAM wParam, LPARAM lParam);
