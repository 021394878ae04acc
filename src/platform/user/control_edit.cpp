// The edit control's window procedure. Its own messages are not built yet: they fail as
// the control answers failure (PlainControlProc).
#include "user_internal.h"

namespace plat::user {

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PlainControlProc(hwnd, msg, wParam, lParam);
}

}  // namespace plat::user
