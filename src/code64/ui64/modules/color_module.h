// Feature module 2 of the user interface: colour matching and user quality sets. It binds the
// colour controls of the user quality dialogs to one set of settings for all objects or to
// the settings of text, figures or pictures, fills the colour-profile choice, serves the
// profile add and modify dialogs and their file dialog (with its check of the profile
// header), the toner-save density dialog, and the user quality sets of the print-quality page.
// The profile list and the quality sets themselves are the settings library's
// (store/color_profiles.h, store/presets.h).
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// Change actions (values of wdmBuiltInFunc) this module answers.
constexpr WORD kUiFuncReset = 100;               // BUILT_IN_FUNC_RESET: the quality-mode choice cleared
constexpr WORD kUiFuncText = 101;                // BUILT_IN_FUNC_TEXT: bind to the text settings
constexpr WORD kUiFuncFig = 102;                 // BUILT_IN_FUNC_FIG: ... the figure settings
constexpr WORD kUiFuncPict = 103;                // BUILT_IN_FUNC_PICT: ... the picture settings
constexpr WORD kUiFuncTextR = 104;               // BUILT_IN_FUNC_TEXT_R: 101, 100, 110
constexpr WORD kUiFuncFigR = 105;                // BUILT_IN_FUNC_FIG_R
constexpr WORD kUiFuncPictR = 106;               // BUILT_IN_FUNC_PICT_R
constexpr WORD kUiFuncAll = 107;                 // BUILT_IN_FUNC_ALL: bind to the all-objects settings
constexpr WORD kUiFuncAllR = 108;                // BUILT_IN_FUNC_ALL_R: 107, 100, 110
constexpr WORD kUiFuncObject = 109;              // BUILT_IN_FUNC_OBJECT: 104-106 by the adjusted object, then 110
constexpr WORD kUiFuncIcm = 110;                 // BUILT_IN_FUNC_ICM: the intent choice by the ICM type
constexpr WORD kUiFuncCmmDelete = 112;           // BUILT_IN_FUNC_CMM_DEL
constexpr WORD kUiFuncCmmEditOk = 122;           // BUILT_IN_FUNC_CMM_EDIT_OK
constexpr WORD kUiFuncCmmAddOk = 123;            // BUILT_IN_FUNC_CMM_ADD_OK
constexpr WORD kUiFuncTonerSaveDensity = 308;    // BUILT_IN_FUNC_TONERSAVE_DENSITY_TYPE
constexpr WORD kUiFuncQualityChangeList = 310;   // BUILT_IN_FUNC_QUALITY_CHG_LIST
constexpr WORD kUiFuncQualityReadName = 311;     // BUILT_IN_FUNC_QUALITY_READ_DEFAULT_NAME
constexpr WORD kUiFuncQualityWriteFile = 325;    // BUILT_IN_FUNC_QUALITY_WRITE_FILE

// Messages of the module.
constexpr UINT kUiMsgProfileHeaderWrong = 10077;  // the chosen file is no printer colour profile
constexpr UINT kUiMsgProfileListFull = 10079;     // the profile list holds its maximum

// The objects the colour controls can be bound to (columns of the binding table).
enum UiColorObject : int { kUiObjectAll = 0, kUiObjectText = 1, kUiObjectFigure = 2, kUiObjectPicture = 3 };

// Binds every colour control of the binding table that the context's pages hold to the
// settings of the object, and the colour-adjustment sample to that object's six adjustments.
void UiBindColorObject(SettingsContext* ctx, UiColorObject object);

// The profile choice of the ICM-mode dialog := user profile i (0 <= i < CmmCount), else its
// first row's value; nothing without the control.
void UiSelectColorProfileValue(SettingsContext* ctx, LONG index);
// 1 when the file carries the header of a printer RGB colour profile of this maker, else 0.
BOOL UiCheckColorProfileFile(LPCWSTR path);
// Hook procedure of the colour-profile open dialog (an old-style file dialog whose
// OPENFILENAMEW's lCustData is the context).
UINT_PTR CALLBACK UiProfileFileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The print-quality page's part of the item hook.
int UiPrintQualityItemHook(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                           LPARAM lParam);
