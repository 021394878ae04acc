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
