// The page and dialog procedure (being built).
#include "sheet/page_proc.h"

INT_PTR UiPageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
INT_PTR UiDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
