// Windows paths inside the machine root. "C:\Windows\x" lives at <root>/drive_c/Windows/x
// (any drive letter becomes drive_<letter>); "\" and "/" both separate names; a relative path
// starts at the current directory (C:\Windows\System32 until changed). Names are matched
// against what exists without case; a new name keeps the case it was given. ".." never
// climbs above the drive, and UNC paths are not served.
#include "file_info.h"
#include "plat_internal.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace plat {

namespace {

std::mutex g_cwdMutex;
std::u16string g_cwd = kSystemDir;

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsBadNameChar(char16_t c, bool wildcardsAllowed) {
    if (c < 0x20) return true;
    switch (c) {
        case u'<':
        case u'>':
        case u':':
        case u'"':
        case u'|': return true;
        case u'?':
        case u'*': return !wildcardsAllowed;
        default: return false;
    }
}

std::vector<std::u16string> SplitNames(std::u16string_view text) {
    std::vector<std::u16string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\\', start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The existing entry of folder whose name equals name without case; the exact spelling wins,
// otherwise the first in byte order, so the answer does not depend on the folder's order.
// Whether the entry is a folder goes to *isFolder, from the same stat where there is one.
bool FindEntryNoCase(const std::string& folder, std::u16string_view name, std::string& found, bool* isFolder) {
    const std::string exact = folder + "/" + ToUtf8(name);
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0) {
        found = exact;
        *isFolder = S_ISDIR(st.st_mode);
        return true;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        if (!EqualNoCase(FromUtf8(entryName), name)) continue;
        if (best.empty() || entryName < best) best = entryName;
    }
    ::closedir(dir);
    if (best.empty()) return false;
    found = folder + "/" + best;
    *isFolder = HostIsDirectory(found);
    return true;
}

}  // namespace

std::u16string CurrentDirectory() {
    std::lock_guard lock(g_cwdMutex);
    return g_cwd;
}

void ResetPathState() {
    std::lock_guard lock(g_cwdMutex);
    g_cwd = kSystemDir;
}

bool NormalizePath(std::u16string_view path, std::u16string& full, DWORD& error, bool wildcards) {
    if (path.empty()) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    std::u16string p(path);
    std::replace(p.begin(), p.end(), u'/', u'\\');
    if (p.rfind(u"\\\\?\\", 0) == 0) p.erase(0, 4);
    if (p.rfind(u"\\\\", 0) == 0) {
        error = ERROR_BAD_NETPATH;
        return false;
    }
    const std::u16string cwd = CurrentDirectory();
    char16_t drive = UpperChar(cwd[0]);
    std::u16string rest;
    if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == u':') {
        drive = UpperChar(p[0]);
        rest = p.substr(2);
        if (rest.empty() || rest[0] != u'\\')
            rest = (UpperChar(cwd[0]) == drive ? cwd.substr(2) : std::u16string()) + u"\\" + rest;
    } else if (p[0] == u'\\') {
        rest = p;
    } else {
        rest = cwd.substr(2) + u"\\" + p;
    }

    const std::vector<std::u16string> names = SplitNames(rest);
    std::vector<std::u16string> kept;
    for (size_t i = 0; i < names.size(); ++i) {
        std::u16string name = names[i];
        if (name == u".") continue;
        if (name == u"..") {
            if (kept.empty()) {
                error = ERROR_PATH_NOT_FOUND;  // would climb above the drive
                return false;
            }
            kept.pop_back();
            continue;
        }
        // Windows drops trailing dots and blanks of a name.
        while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
        if (name.empty()) continue;
        const bool last = i + 1 == names.size();
        for (char16_t c : name) {
            if (IsBadNameChar(c, wildcards && last)) {
                error = ERROR_INVALID_NAME;
                return false;
            }
        }
        if (name.size() > 255) {
            error = ERROR_FILENAME_EXCED_RANGE;
            return false;
        }
        kept.push_back(std::move(name));
    }
    full.assign(1, drive);
    full += u":\\";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i) full += u'\\';
        full += kept[i];
    }
    return true;
}

bool ResolvePath(std::u16string_view path, ResolvedPath& out, DWORD& error, bool wildcards) {
    out = ResolvedPath{};
    if (!NormalizePath(path, out.full, error, wildcards)) return false;
    std::string current = RootDir() + "/drive_";
    current += static_cast<char>(LowerChar(out.full[0]));
    const std::vector<std::u16string> names = SplitNames(std::u16string_view(out.full).substr(3));
    // A path spelled exactly as it exists resolves to itself (the exact spelling wins at every
    // level), so one stat of the whole path answers for the walk below, which takes one per name.
    if (!names.empty()) {
        std::string exact = current;
        for (const std::u16string& name : names) exact += "/" + ToUtf8(name);
        if (StatHostPath(exact, out.info)) {
            out.infoKnown = true;
            out.exists = true;
            out.parentExists = true;
            out.hostParent = exact.substr(0, exact.rfind('/'));
            out.leaf = names.back();
            out.host = std::move(exact);
            return true;
        }
    }
    bool currentIsFolder = HostIsDirectory(current);
    out.isDriveRoot = names.empty();
    out.exists = currentIsFolder;
    out.hostParent = current;
    out.parentExists = currentIsFolder;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        std::string next;
        bool nextIsFolder = false;
        const bool found = currentIsFolder && FindEntryNoCase(current, names[i], next, &nextIsFolder);
        if (!found) next = current + "/" + ToUtf8(names[i]);
        if (last) {
            out.hostParent = current;
            out.parentExists = currentIsFolder;
            out.leaf = names[i];
            out.exists = found;
        }
        current = next;
        currentIsFolder = found && nextIsFolder;
    }
    out.host = current;
    return true;
}

}  // namespace plat

using namespace plat;

extern "C" {

DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
    return CopyOutLength(CurrentDirectory(), lpBuffer, nBufferLength);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName) {
    ResolvedPath resolved;
    DWORD error = 0;
    if (lpPathName == nullptr || !ResolvePath(View(lpPathName), resolved, error)) {
        SetLastError(lpPathName ? error : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!resolved.exists) {
        SetLastError(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!HostIsDirectory(resolved.host)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    std::lock_guard lock(g_cwdMutex);
    g_cwd = resolved.full;
    return TRUE;
}

DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
    std::u16string full;
    DWORD error = 0;
    if (lpFileName == nullptr || !NormalizePath(View(lpFileName), full, error, true)) {
        SetLastError(lpFileName ? error : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view given = View(lpFileName);
    if ((given.back() == u'\\' || given.back() == u'/') && full.back() != u'\\') full += u'\\';
    const DWORD result = CopyOutLength(full, lpBuffer, nBufferLength);
    if (lpFilePart != nullptr && result == full.size()) {
        const size_t slash = full.rfind(u'\\');
        *lpFilePart = slash + 1 < full.size() ? lpBuffer + slash + 1 : nullptr;
    }
    return result;
}

}  // extern "C"
