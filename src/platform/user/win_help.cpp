// WinHelpW: the help program's requests, recorded for the caller to read instead of being
// shown (there is no help program on this platform).
#include "user_internal.h"

#include <platform/user_control.h>

#include <mutex>

namespace {

std::mutex& HelpMutex() {
    static std::mutex m;
    return m;
}
std::vector<PlatHelpRequest>& Requests() {
    static std::vector<PlatHelpRequest> requests;
    return requests;
}

bool KnownCommand(UINT command) {
    switch (command) {
        case HELP_CONTEXT:
        case HELP_QUIT:
        case HELP_INDEX:
        case HELP_HELPONHELP:
        case HELP_SETINDEX:
        case HELP_CONTEXTPOPUP:
        case HELP_FORCEFILE:
        case HELP_CONTEXTMENU:
        case HELP_FINDER:
        case HELP_WM_HELP:
        case HELP_SETPOPUP_POS: return true;
        default: return false;
    }
}

}  // namespace

namespace plat::user {

void ResetHelpRequests() {
    std::lock_guard g(HelpMutex());
    Requests().clear();
}

}  // namespace plat::user

std::vector<PlatHelpRequest> PlatHelpRequests() {
    std::lock_guard g(HelpMutex());
    return Requests();
}

void PlatClearHelpRequests() { plat::user::ResetHelpRequests(); }

extern "C" BOOL WINAPI WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) {
    if ((lpszHelp == nullptr && uCommand != HELP_QUIT) || !KnownCommand(uCommand)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PlatHelpRequest request;
    request.window = hWndMain;
    if (lpszHelp != nullptr) request.file = lpszHelp;
    request.command = uCommand;
    if (uCommand == HELP_WM_HELP || uCommand == HELP_CONTEXTMENU) {
        // A list of {control id, help id} pairs ended by a control id of 0.
        for (const auto* pair = reinterpret_cast<const DWORD*>(dwData); pair != nullptr && pair[0] != 0; pair += 2) {
            request.data.push_back(pair[0]);
            request.data.push_back(pair[1]);
        }
    } else {
        request.data.push_back(static_cast<DWORD>(dwData));
    }
    std::lock_guard g(HelpMutex());
    Requests().push_back(std::move(request));
    return TRUE;
}
