// RegisterWindowMessageW: message numbers named by text, unique for the process.
#include "user_internal.h"

#include "../plat_internal.h"

using namespace plat;
using namespace plat::user;

namespace {

struct Registered {
    std::map<std::u16string, UINT> byName;  // upper-case name -> number
    UINT next = 0xC000;
};

Registered& Table() {
    static Registered t;
    return t;
}

}  // namespace

extern "C" UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString) {
    if (lpString == nullptr || lpString[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string key(View(lpString));
    for (char16_t& c : key)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    Guard g(Lock());
    Registered& t = Table();
    const auto it = t.byName.find(key);
    if (it != t.byName.end()) return it->second;
    if (t.next > 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // Numbers stay registered for the life of the process, through window-system resets.
    t.byName.emplace(std::move(key), t.next);
    return t.next++;
}
