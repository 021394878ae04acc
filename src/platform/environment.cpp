// The process environment as Windows code sees it: a block of its own (the host's environment
// is not shown), seeded with the machine's folders for the current user, and the functions
// that answer the Windows, system and temporary folders.
#include "plat_internal.h"

#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// Holds the environment variables in a list guarded by one mutex and answers the Win32 environment
// and folder calls. The list is seeded on first use, machine values first and then those derived
// from the current user and computer names; a reset empties it so that the next use seeds it
// again. Helpers ending in Locked expect the caller to hold the mutex, while Lookup takes it
// itself and so must not be called with it held. Names are matched without regard to case.
struct Variable {
    std::u16string name;
    std::u16string value;
};

std::mutex g_envMutex;
std::vector<Variable> g_env;
bool g_envSeeded = false;

// The variables that follow from the user and computer names.
std::vector<Variable> UserVariables(const Facts& facts) {
    const std::u16string profile = u"C:\\Users\\" + facts.userName;
    return {
        {u"USERNAME", facts.userName},
        {u"COMPUTERNAME", facts.computerName},
        {u"USERPROFILE", profile},
        {u"HOMEDRIVE", u"C:"},
        {u"HOMEPATH", u"\\Users\\" + facts.userName},
        {u"APPDATA", profile + u"\\AppData\\Roaming"},
        {u"LOCALAPPDATA", profile + u"\\AppData\\Local"},
        {u"TEMP", profile + u"\\AppData\\Local\\Temp"},
        {u"TMP", profile + u"\\AppData\\Local\\Temp"},
    };
}

std::vector<Variable> MachineVariables() {
    return {
        {u"SystemRoot", kWindowsDir},
        {u"windir", kWindowsDir},
        {u"SystemDrive", u"C:"},
        {u"ProgramData", u"C:\\ProgramData"},
        {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
        {u"ProgramFiles", u"C:\\Program Files"},
        {u"PUBLIC", u"C:\\Users\\Public"},
        {u"OS", u"Windows_NT"},
        {u"Path", u"C:\\Windows\\system32;C:\\Windows"},
        {u"PROCESSOR_ARCHITECTURE", u"AMD64"},
    };
}

// The pointer leads into g_env, so it is good only until the list changes or the mutex is
// released.
Variable* FindLocked(std::u16string_view name) {
    for (Variable& v : g_env)
        if (EqualNoCase(v.name, name)) return &v;
    return nullptr;
}

// Replacing a value keeps the name's first spelling: setting PATH changes the entry stored as Path
// and adds no second one.
void SetLocked(std::u16string_view name, std::u16string_view value) {
    if (Variable* v = FindLocked(name)) {
        v->value = std::u16string(value);
    } else {
        g_env.push_back({std::u16string(name), std::u16string(value)});
    }
}

void SeedLocked() {
    if (g_envSeeded) return;
    g_env = MachineVariables();
    for (const Variable& v : UserVariables(CurrentFacts())) SetLocked(v.name, v.value);
    // Set last, so that a seeding cut short by an exception starts over at the next use.
    g_envSeeded = true;
}

// Copies the value out while the mutex is held, so the caller keeps no pointer into the list. On a
// miss value is left untouched.
bool Lookup(std::u16string_view name, std::u16string& value) {
    std::lock_guard lock(g_envMutex);
    SeedLocked();
    const Variable* v = FindLocked(name);
    if (v == nullptr) return false;
    value = v->value;
    return true;
}

}  // namespace

// Variables set by the program are lost too; the next access seeds from the facts current at that
// time.
void ResetEnvironment() {
    std::lock_guard lock(g_envMutex);
    g_envSeeded = false;
    g_env.clear();
}

void UpdateUserEnvironment() {
    std::lock_guard lock(g_envMutex);
    SeedLocked();
    // Overwrites the user-derived variables even if the program had changed or removed them; all
    // others keep their values.
    for (const Variable& v : UserVariables(CurrentFacts())) SetLocked(v.name, v.value);
}

}  // namespace plat

using namespace plat;

extern "C" {

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
    std::u16string value;
    if (lpName == nullptr || !Lookup(View(lpName), value)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // Clears the last error so that a zero length for an empty value can be told from a missing
    // variable.
    SetLastError(ERROR_SUCCESS);
    return CopyOutLength(value, lpBuffer, nSize);
}

BOOL WINAPI SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
    const std::u16string_view name = View(lpName);
    if (name.empty() || name.find(u'=') != std::u16string_view::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_envMutex);
    SeedLocked();
    if (lpValue == nullptr) {
        // A null value deletes the variable, and deleting an absent one also succeeds. An empty
        // string instead stores an empty value.
        std::erase_if(g_env, [&](const Variable& v) { return EqualNoCase(v.name, name); });
    } else {
        SetLocked(name, View(lpValue));
    }
    return TRUE;
}

// Makes a single pass: an inserted value is not scanned again, so percent signs inside it stay as
// they are.
DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
    if (lpSrc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view source = View(lpSrc);
    std::u16string out;
    size_t i = 0;
    while (i < source.size()) {
        if (source[i] != u'%') {
            out += source[i++];
            continue;
        }
        const size_t close = source.find(u'%', i + 1);
        // Without a closing percent sign the rest of the text is copied literally.
        if (close == std::u16string_view::npos) {
            out += source.substr(i);
            break;
        }
        std::u16string value;
        const std::u16string_view name = source.substr(i + 1, close - i - 1);
        if (!name.empty() && Lookup(name, value)) {
            out += value;
            i = close + 1;
        } else {
            // An unknown name stays as written; its closing '%' may open the next name.
            out += source.substr(i, close - i);
            // Continuing at the closing sign lets a%x%TEMP% expand TEMP when x is unknown. An
            // empty name takes this path too, so %% stays %%.
            i = close;
        }
    }
    const auto needed = static_cast<DWORD>(out.size() + 1);
    // A buffer that is too small is left untouched. The result counts the terminator either way:
    // %OS% with its seeded value needs 11.
    if (lpDst != nullptr && nSize >= needed) std::memcpy(lpDst, out.c_str(), needed * sizeof(WCHAR));
    return needed;
}

UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOutLength(kSystemDir, lpBuffer, uSize); }

// Answers from a constant, so changing windir or SystemRoot in the environment has no effect here.
UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOutLength(kWindowsDir, lpBuffer, uSize); }
void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
    if (lpOutputString == nullptr) return;
    const std::string text = ToUtf8(lpOutputString);
    // The text goes through %s, so percent signs in it are printed and not taken as format
    // directives.
    std::fprintf(stderr, "%s", text.c_str());
}

// One machine, one user: the shared Windows folder is the Windows folder.
UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOutLength(kWindowsDir, lpBuffer, uSize); }

DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
    std::u16string folder;
    // The first variable that exists wins, even with an empty value; the Windows folder is used
    // when none of the three does.
    if (!Lookup(u"TMP", folder) && !Lookup(u"TEMP", folder) && !Lookup(u"USERPROFILE", folder)) folder = kWindowsDir;
    std::u16string full;
    DWORD error = 0;
    // If the path cannot be normalised the variable's text is used as it stands.
    if (NormalizePath(folder, full, error)) folder = full;
    // The result has to end in a backslash, since callers append a file name directly.
    if (folder.empty() || folder.back() != u'\\') folder += u'\\';
    return CopyOutLength(folder, lpBuffer, nBufferLength);
}

}  // extern "C"
