// Message boxes: the buttons each type offers, the default button, answers scripted by tests or
// given by a host that stands in for the person, and a record of every box shown (owner, text,
// caption, style, answer).
#include "user_internal.h"

#include "../plat_internal.h"

#include <platform/user_control.h>

#include <algorithm>
#include <deque>

namespace plat::user {
namespace {

struct MessageBoxes {
    std::deque<int> answers;
    std::vector<PlatShownMessageBox> shown;
    std::vector<UINT> beeps;
    PlatMessageBoxHook hook = nullptr;
    void* hookContext = nullptr;
};

MessageBoxes& Boxes() {
    static MessageBoxes boxes;
    return boxes;
}

// The answers a box of this type can give, left to right.
std::vector<int> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK: return {IDOK};
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        default: return {};
    }
}

}  // namespace

void ResetMessageBoxes() {
    Guard g(Lock());
    Boxes() = MessageBoxes{};
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

std::vector<UINT> PlatBeeps() {
    Guard g(Lock());
    return Boxes().beeps;
}

void PlatScriptMessageBoxAnswers(const std::vector<int>& answers) {
    Guard g(Lock());
    auto& queue = Boxes().answers;
    queue.insert(queue.end(), answers.begin(), answers.end());
}

std::vector<PlatShownMessageBox> PlatShownMessageBoxes() {
    Guard g(Lock());
    return Boxes().shown;
}

void PlatClearShownMessageBoxes() {
    Guard g(Lock());
    Boxes().shown.clear();
}

void PlatSetMessageBoxHook(PlatMessageBoxHook hook, void* context) {
    Guard g(Lock());
    Boxes().hook = hook;
    Boxes().hookContext = context;
}

extern "C" {

int WINAPI MessageBoxExW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType, WORD wLanguageId) {
    (void)wLanguageId;
    const std::vector<int> buttons = ButtonsOf(uType);
    if (buttons.empty() || (hWnd && !IsWindow(hWnd))) {
        SetLastError(hWnd && !IsWindow(hWnd) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t defIndex = (uType & MB_DEFMASK) >> 8;
    const int fallback = defIndex < buttons.size() ? buttons[defIndex] : buttons.front();
    PlatShownMessageBox box;
    box.owner = hWnd;
    box.text = View(lpText);
    box.caption = lpCaption ? std::u16string(View(lpCaption)) : std::u16string(u"Error");
    box.style = uType;
    box.answer = fallback;
    PlatMessageBoxHook hook = nullptr;
    void* hookContext = nullptr;
    {
        Guard g(Lock());
        hook = Boxes().hook;
        hookContext = Boxes().hookContext;
    }
    if (hook != nullptr) {
        // The host answers without the lock held: it may print, or use windows, meanwhile.
        PlatMessageBoxRequest request;
        request.owner = hWnd;
        request.text = box.text;
        request.caption = box.caption;
        request.style = uType;
        request.buttons = buttons;
        request.defaultButton = fallback;
        const int pressed = hook(request, hookContext);
        if (std::find(buttons.begin(), buttons.end(), pressed) != buttons.end()) box.answer = pressed;
    }
    {
        Guard g(Lock());
        auto& queue = Boxes().answers;
        if (hook == nullptr && !queue.empty()) {
            // A scripted answer the box does not offer is a button no one can press: the
            // default stands and the script moves on.
            const int scripted = queue.front();
            queue.pop_front();
            if (std::find(buttons.begin(), buttons.end(), scripted) != buttons.end()) box.answer = scripted;
        }
        Boxes().shown.push_back(box);
    }
    return box.answer;
}

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    return MessageBoxExW(hWnd, lpText, lpCaption, uType, 0);
}

BOOL WINAPI MessageBeep(UINT uType) {
    Guard g(Lock());
    Boxes().beeps.push_back(uType);
    return TRUE;
}

}  // extern "C"
