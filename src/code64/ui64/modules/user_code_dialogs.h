// The change of the user code from the device sheet's User code page: its change button opens
// the input dialog (QXD_IDD_DIALOG_USERCODE_INPUT), whose OK asks the confirmation dialog
// (QXD_IDD_DIALOG_USERCODE_CONFIRMATION) before it closes. A code accepted there becomes the
// page's code in use (ticked, shown in the page's box), so that the sheet's OK stores it as it
// stores a code typed on the page itself; Cancel, or No in the confirmation, changes nothing.
// Feature module 9's item hook hands the calls of these three pages here.
#pragma once

#include <platform/windows.h>

#include "qsvl/context.h"

// 1 handled (the dialog stays open, or the button's work is done), 0 the frame goes on.
int UiUserCodeDialogHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                            LPARAM lParam);

// Opens the input dialog over the User code page; IDOK when a code was accepted (it is then the
// page's code in use), else the dialog's answer.
int UiChangeUserCode(SettingsContext* ctx, PageEntry* page);
