// Refusing stand-ins of the functions declared in pending_sheets.h until their owners' work
// is merged.
#include "sheet/pending_sheets.h"

namespace {

// Gives callers a chosen answer with the error code set, through two overloads picked by argument
// count: one hands back its argument, the other serves void functions.
template <typename T>
T Refuse(T answer) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return answer;
}

void Refuse() { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

}  // namespace

// FALSE from a dialog procedure leaves the message to the dialog manager's default handling.
INT_PTR UiPageProc(HWND, UINT, WPARAM, LPARAM) { return Refuse<INT_PTR>(FALSE); }
INT_PTR UiDialogProc(HWND, UINT, WPARAM, LPARAM) { return Refuse<INT_PTR>(FALSE); }
void UiRefreshPage(SettingsContext*, PageEntry*, DWORD) { Refuse(); }
void UiRefreshSourceTrayCombos(SettingsContext*) { Refuse(); }
void UiRefreshPaperSizeCombos(SettingsContext*) { Refuse(); }
void UiRefreshOutputCombos(SettingsContext*) { Refuse(); }
void UiRefreshLayoutLists(SettingsContext*) { Refuse(); }
void UiRefreshPresetControls(SettingsContext*) { Refuse(); }
int UiIsFileDialogPage(PageEntry*) { return Refuse(0); }
LPCWSTR UiGetFileDialogFilter(PageEntry*) { return Refuse<LPCWSTR>(nullptr); }
void UiPrepareFileDialog(SettingsContext*, PageEntry*, OPENFILENAMEW*) { Refuse(); }
// Neither the dialog record nor the file buffer is written.
int UiRunFileDialog(SettingsContext*, PageEntry*, OPENFILENAMEW*, WCHAR*) { return Refuse(0); }
// Zero lets the default dialog procedure process the message.
UINT_PTR UiFileDialogHookProc(HWND, UINT, WPARAM, LPARAM) { return Refuse<UINT_PTR>(0); }
void UiLoadSheetExtension(SettingsContext*) { Refuse(); }
// In property_sheets.cpp the close of a device sheet can call this twice, and a document sheet's
// close calls it without a load, so it must bear both.
void UiUnloadSheetExtension(SettingsContext*) { Refuse(); }
