// The shell's special folders: each CSIDL the driver asks for maps to a folder of the machine
// root for the current user (below C:\Users\<user>) or the machine.
#include "plat_internal.h"

#include <platform/kernel.h>
#include <platform/shlobj.h>

using namespace plat;

namespace {

// The folder a CSIDL names; empty for one the platform does not know.
std::u16string FolderOf(int csidl) {
    const std::u16string profile = u"C:\\Users\\" + CurrentFacts().userName;
    switch (csidl) {
        case CSIDL_PERSONAL: return profile + u"\\Documents";
        case CSIDL_APPDATA: return profile + u"\\AppData\\Roaming";
        case CSIDL_LOCAL_APPDATA: return profile + u"\\AppData\\Local";
        case CSIDL_COMMON_APPDATA: return u"C:\\ProgramData";
        case CSIDL_WINDOWS: return kWindowsDir;
        case CSIDL_SYSTEM: return kSystemDir;
        default: return {};
    }
}

bool IsFolder(const std::u16string& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates the folder and every missing folder above it.
bool CreateFolders(const std::u16string& path) {
    for (size_t at = path.find(u'\\', 3); ; at = path.find(u'\\', at + 1)) {
        const std::u16string part = at == std::u16string::npos ? path : path.substr(0, at);
        if (!IsFolder(part) && !CreateDirectoryW(part.c_str(), nullptr)) return false;
        if (at == std::u16string::npos) return true;
    }
}

}  // namespace

extern "C" {

HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath) {
    (void)hwnd;
    (void)hToken;
    (void)dwFlags;
    if (pszPath == nullptr) return E_INVALIDARG;
    pszPath[0] = 0;
    const std::u16string folder = FolderOf(csidl & ~CSIDL_FLAG_MASK);
    if (folder.empty() || folder.size() >= MAX_PATH) return E_INVALIDARG;
    if (!IsFolder(folder) && ((csidl & CSIDL_FLAG_CREATE) == 0 || !CreateFolders(folder))) return E_FAIL;
    CopyOutLength(folder, pszPath, MAX_PATH);
    return S_OK;
}

}  // extern "C"
