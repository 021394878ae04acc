// Painted value texts: statics that show a paper tray as one line (tray name, the paper
// loaded in it and the paper media, then the tray's orientation picture), painted when the feature
// modules' item hooks see the paint and erase codes of those controls.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Row of the tray text table: a tray static and the tray it shows.
struct UiTrayTextRow {
    WORD controlId;
    SHORT trayIndex;
};
// The table, ended by a row with control id 0.
const UiTrayTextRow* UiGetTrayTextTable();
// The row of a control id, or null.
const UiTrayTextRow* UiFindTrayTextRow(DWORD controlId);

// Modes of UiPaintTrayText.
constexpr DWORD kUiTrayTextFull = 0;     // name, paper, ", " and media, picture
constexpr DWORD kUiTrayTextNoMedia = 1;  // without the media part
constexpr DWORD kUiTrayTextName = 2;     // the tray name alone

// code 15 (WM_PAINT) paints the control, code 20 (WM_ERASEBKGND) posts WM_PAINT to it;
// 1 when handled, 0 for other codes.
int UiPaintTrayText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex, DWORD mode);
// The same, with the tray name taken from the value of another control (a static that
// shows the tray chosen in its dialog's tray list has no setting of its own).
int UiPaintTrayTextNamedBy(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, ControlEntry* nameSource,
                           DWORD code, LONG trayIndex, DWORD mode);
int UiPaintValueText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex);
int UiPaintValueTextAlt(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex);
int UiPaintValueTextPlain(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code, LONG trayIndex);
// A control of the tray text table in full mode; with no control and code 20 the first
// tray static of the page that exists and is shown is painted.
int UiPaintLinkedText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD code);
