// How the feature modules take a hand in the user interface: the UI item hooks of the ten modules and
// the order in which they are asked, the frame's own item handler, the small tables by which
// controls get their texts and value pictures, and the re-initialisation of named controls of
// open pages after a change elsewhere.
#pragma once

#include <span>

#include <platform/windows.h>

#include "qsvl/context.h"
#include "settings/hook_dispatch.h"
#include "sheet/table_init.h"

// What a UI item hook receives as its message record (FeatureModule::controlHook's second
// argument): the page and control (either may be null), the window message or private code,
// and its two parameters. A hook answers non-zero when it handled the message.
struct UiItemMessage {
    PageEntry* page;
    ControlEntry* control;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The user interface's FeatureModuleTable: ten rows {data size, module data, value hook, UI item
// hook, event hook}. The settings core copies it into every context the driver creates (it is
// given to the core when the driver loads), so the modules' hooks are in the context's HookList
// from its creation on.
std::span<const FeatureModule> UiGetFeatureModuleRows();

// Asks the frame's own handler, then (with a context that has its HookList) each module's UI
// item hook in module order 0-9; the first non-zero answer, else 0. Without a context only the
// frame's handler is asked.
int UiRunItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                   LPARAM lParam);
// Every dialog message of a page: the frame's handler, then the modules' item hooks, until one
// answers non-zero (no callbacks are registered in this build).
int UiDispatchItemHooks(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                        LPARAM lParam);
// The frame's own handler: page texts that depend on the model at WM_INITDIALOG of a page
// (control null). Always answers 0.
int UiBuiltInItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message);

// Value pictures of owner-drawn combo values.
struct UiValuePictureRow {
    WORD controlId;
    WORD valueId;       // 0 ends the table
    WORD pictureId;
    WORD disabledPictureId;
    WORD balloonId;
};
std::span<const UiValuePictureRow> UiGetValuePictureTable();
// The picture of the control's value (its disabled picture while the control is disabled and
// the row has one); 0 when no row matches.
DWORD UiFindValuePicture(ControlEntry* entry, DWORD valueId);
// The balloon string of the control's value, 0 when none.
DWORD UiFindValueBalloon(ControlEntry* entry, DWORD valueId);

// Caption strings of buttons; 65535 stands for an empty caption.
struct UiButtonCaptionRow {
    WORD controlId;     // 0 ends the table
    WORD captionId;
};
constexpr WORD kUiEmptyCaption = 65535;
std::span<const UiButtonCaptionRow> UiGetButtonCaptionTable();
// Clears ButtonCaptionId, then stores and answers the caption id of the control's row (0 none).
DWORD UiLoadButtonCaptionId(SettingsContext* ctx, ControlEntry* entry);
void UiClearButtonCaptionId(SettingsContext* ctx);

// Initialises again, through its kind, each listed control whose page has a window.
void UiReinitNamedControls(SettingsContext* ctx, const UiNamedControl* list);
void UiRefreshSourceTrayCombos(SettingsContext* ctx);
void UiRefreshPaperSizeCombos(SettingsContext* ctx);
void UiRefreshOutputCombos(SettingsContext* ctx);
void UiRefreshLayoutLists(SettingsContext* ctx);
// The sixteen preset-name controls of open pages; the two icon lists first fall back to slot 0
// when their value points past the last preset.
void UiRefreshPresetControls(SettingsContext* ctx);
// While a watermark is active the stamp-type combo of the edit page is emptied and initialised again.
void UiRefreshStampTypeCombo(SettingsContext* ctx);
