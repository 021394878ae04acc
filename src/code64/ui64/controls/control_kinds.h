// The control kinds of the user interface's pages: the ControlKindTable that binds each kind
// code of a ControlEntry to its handlers, the dispatch over it, and the handlers' declarations.
// Handlers take (context, page, control entry, ...) and answer non-zero when they handled the
// call or changed the value; an empty slot answers 0.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

using UiActivateFn = int (*)(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                             LPARAM lParam);
using UiInitFn = int (*)(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
using UiShowFn = int (*)(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
using UiCommandFn = int (*)(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
using UiMessageFn = int (*)(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                            LPARAM lParam);

struct ControlKind {
    WORD kind;
    UiActivateFn activate;
    UiInitFn init;
    UiShowFn show;
    UiCommandFn command;
    UiMessageFn message;
    WNDPROC windowProc;
};

// Handlers of the kinds, by the concern that builds them.
// Value texts, lists, check boxes, radio buttons and buttons (controls/list_kinds.cpp,
// controls/button_kinds.cpp).
int UiShowValueText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiInitCaptionButton(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiInitTwoPartButton(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiButtonCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiButtonMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                    LPARAM lParam);
LRESULT CALLBACK UiButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int UiToggleCheckBox(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                     LPARAM lParam);
int UiShowCheckBox(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiCheckBoxCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiSelectRadio(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                  LPARAM lParam);
int UiShowRadio(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiRadioCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiInitListBox(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowListSelection(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiListCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiInitOwnerList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// An owner-drawn list box of fixed item height measured its items while it was made, before its
// page knew the context, so the feature modules could not answer: asked again, with the
// context, when the list's window is bound (once per window).
void UiMeasureBoundList(SettingsContext* ctx, ControlEntry* entry);
int UiOwnerListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                       LPARAM lParam);
int UiCheckListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                       LPARAM lParam);
int UiInitPresetList(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiPresetListCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiPresetListMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                        LPARAM lParam);

// Pictures and combo boxes (controls/picture_kinds.cpp, controls/combo_kinds.cpp).
int UiActivateNextValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                        LPARAM lParam);
int UiInvalidateControl(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowValueIcon(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiInitCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiSelectComboValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiComboCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiShowDrawnCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiDrawnComboMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                        LPARAM lParam);

// Edits (controls/edit_kinds.cpp).
int UiInitEdit(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowEditText(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiEditCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiInitNumericEdit(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowNumericEdit(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiNumericEditCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
int UiNumericEditMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                         LPARAM lParam);

// Spin bars, scroll bars, sliders, trackbars, tabs and the settings tree
// (controls/scroll_kinds.cpp, controls/tab_tree_kinds.cpp).
int UiInitSpin(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowSpinValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiSpinMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                  LPARAM lParam);
int UiInitScrollBar(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowScrollPos(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowSliderPos(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiScrollMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                    LPARAM lParam);
int UiInitTrackbar(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiShowTrackbarPos(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiTrackbarMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                      LPARAM lParam);
int UiInitTabGroups(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiTabMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                 LPARAM lParam);
int UiInitSettingsTree(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
int UiTreeMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                  LPARAM lParam);

// The custom-control window procedure (controls/custom_control.cpp).
LRESULT CALLBACK UiCustomControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The kind table and the dispatch over it (controls/control_kinds.cpp,
// controls/kind_dispatch.cpp). ----

// The 34 rows of the table, in table order.
const ControlKind* UiGetControlKindTable(int* count);
// The row of a kind code, or none.
const ControlKind* UiFindControlKind(DWORD kind);
// The entry's kind record when its first word is the type asked for, else none. The words
// after the type word follow; the entry's list holds their count (type word included).
const WORD* UiGetKindRecord(const ControlEntry* entry, DWORD type);

// Binds a control: the item hooks see WM_INITDIALOG first (a hook answering 1 ends it with
// 0); then the control's window gets its kind's window procedure once (the entry keeps the
// previous one and the window's user data is the entry) and the Init slot fills it.
int UiInitControl(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// Shows the bound setting's value: the item hooks with code 15, then the Show slot.
int UiShowControlValue(SettingsContext* ctx, PageEntry* page, ControlEntry* entry);
// The Command and Message slots; 0 for an unknown kind or an empty slot. WM_LBUTTONDOWN to
// the themed slider (kind 84) always answers 0.
int UiDispatchControlCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam,
                             LPARAM lParam);
int UiDispatchControlMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                             LPARAM lParam);
// A WM_COMMAND offered to a bound control: the item hooks (code 273) see every one; the
// Command slot only the control's own. A handled command posts WM_PAINT to the page.
int UiRouteControlCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM wParam, LPARAM lParam);
// Any other message routed to a bound control: none for a hidden control (hidden code 1)
// nor for a right click on the preset icon list; else the item hooks, then the Message slot.
// A handled message posts WM_PAINT to the page, except the drawing and colour messages.
int UiRouteControlMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                          LPARAM lParam);
// The notification code of a WM_COMMAND (its high word).
DWORD UiGetNotifyCode(WPARAM wParam);
// 1 when a scroll message comes from that window (lParam is the window).
BOOL UiIsFromControl(WPARAM wParam, LPARAM lParam, HWND window);

// ---- Drawing shared by the owner-drawn kinds (controls/button_face.cpp). ----

// The extent of the text in the DC's font; a null text gives the font's average character
// width and its height. 1 on success.
BOOL UiMeasureText(HDC dc, LPCWSTR text, SIZE* size);
// The shared paint DC while one is set, else the window's DC clipped to its client area;
// UiReleaseControlDC gives back only a DC that UiGetControlDC took from the window.
HDC UiGetControlDC(SettingsContext* ctx, HWND window);
void UiReleaseControlDC(SettingsContext* ctx, HWND window, HDC dc);
// Paints a push button's face: the background, two rings of 3-D edges (style 2), the
// caption of the work record's button caption id (0 "...", 0xFFFF none; "<" and ">" as
// triangles) from the caption window, and the focus rectangle. Answers the caption's width
// in pixels, 0 without a caption window.
int UiDrawButtonFace(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, HWND captionWindow, HDC dc,
                     const RECT* rect, DWORD style, BOOL pressed, BOOL focused);
// The rectangle filled and outlined in one colour.
void UiFillSolidRect(HDC dc, const RECT* rect, COLORREF color);
// Deletes the button-face brush the binding made; the context is going away.
void UiFreeFrameBrushes(SettingsContext* ctx);

// The last control of the page (in table order) with a window that is not hidden and whose
// window rectangle holds the screen point; none when no control does.
ControlEntry* UiControlFromPoint(PageEntry* page, LONG x, LONG y);

// ---- The lock picture beside a locked or disabled control (controls/lock_picture.cpp). ----

// The static class's own procedure: the refresh stores it here before it subclasses a lock
// picture with UiLockPictureProc, which hands unhandled messages on to it.
extern WNDPROC g_uiLockStaticProc;
// Window procedure of the lock pictures; the picture's user data is the explained control's
// ControlEntry, the parent's DWLP_USER the context.
LRESULT CALLBACK UiLockPictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
