// Settings folders of the user interface and their access rights, and the small file
// operations of the set-up. Folder removal is guarded: only a drive path without ".."
// components is ever emptied, and the old default folder only when it is the system drive's
// "_qsvl" folder.
#include "setup/settings_folders.h"

#include <platform/windows.h>

#include <cstring>
#include <string>

#include "entry/ui_context.h"
#include "store/file_utils.h"
#include "store/ini_access.h"
#include "store/paths.h"
#include "store/printer_data_lists.h"
#include "store/settings_files.h"
#include "store/store_text.h"

namespace {

// Last component of the fallback folder on the system drive, and the one name
// UiRemoveLegacySettingsDir agrees to remove.
constexpr char16_t kSettingsFolderName[] = u"_qsvl";
// Read through the printer handle, and only for a connection; when that read answers 1, the
// driver's value below is not consulted.
constexpr char16_t kClientFolderValue[] = u"_QSVLDirectoryClient";
constexpr char16_t kDriverFolderValue[] = u"_QSVLDirectory";
constexpr DWORD kAllFileRights = 0x1F01FF;

// Copies the text with its terminator or leaves the buffer untouched, never a cut path. The result
// is the length without the terminator: "C:\_qsvl" has 8 characters, so it needs a size of 9, and
// a size of 8 gives 0. An empty text also gives 0, which callers take as "no folder".
DWORD CopyInto(WCHAR* buffer, DWORD size, const std::u16string& text) {
    if (buffer == nullptr || size == 0 || text.size() >= size) return 0;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(text.size());
}

// "X:\_qsvl" on the system drive, from the first three characters of the system directory.
std::u16string SystemDriveFolder() {
    WCHAR system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    // GetSystemDirectoryW answers 0 on failure and the needed size when the buffer is too small,
    // so both ends are tested before the first three characters are used.
    if (n < 3 || n >= MAX_PATH) return {};
    return std::u16string(system, 3) + kSettingsFolderName;
}

// Tries three sources in order: the client value (connections only), the driver's registry value,
// then the system drive's folder. Returns the path's length, or 0 when no source gives a path that
// fits.
DWORD SharedDir(WCHAR* buffer, DWORD size, HANDLE printer, bool connection) {
    if (buffer == nullptr || size == 0) return 0;
    if (connection && StoReadFolderValue(printer, kClientFolderValue, buffer, size) == 1)
        return static_cast<DWORD>(sto::Length(buffer));
    // Cleared so that whatever the client read left behind cannot pass for a driver value.
    buffer[0] = 0;
    // The registry read counts bytes, hence the multiplication; the buffer size here is in
    // characters.
    if (StoReadDriverRegValue(kDriverFolderValue, reinterpret_cast<BYTE*>(buffer), size * sizeof(WCHAR))) {
        // Registry text may lack a terminator; closing the last character keeps the length count
        // inside the buffer.
        buffer[size - 1] = 0;
        if (buffer[0] != 0) return static_cast<DWORD>(sto::Length(buffer));
    }
    // Reached when the value is absent or empty; the buffer is emptied again so that a 0 answer
    // from the fallback comes with an empty string.
    buffer[0] = 0;
    return CopyInto(buffer, size, SystemDriveFolder());
}

// A path that may be emptied: "X:\" followed by at least one name, no ".." component.
bool IsRemovableFolderPath(const std::u16string& path) {
    // A bare root such as "C:\" has three characters and is refused, as are network paths,
    // relative paths and "C:/x".
    if (path.size() < 4 || path[1] != u':' || path[2] != u'\\') return false;
    const WCHAR drive = sto::Lower(path[0]);
    if (drive < u'a' || drive > u'z') return false;
    size_t start = 3;
    // Compares whole components, so "a..b" passes while ".." does not. For "C:\a\..\b" the first
    // round sees "a" (3 to 4), the second starts at 5, sees ".." and refuses. Both slash kinds
    // separate components, since Windows accepts either.
    while (start <= path.size()) {
        size_t end = path.find_first_of(u"\\/", start);
        if (end == std::u16string::npos) end = path.size();
        if (path.compare(start, end - start, u"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Matches the two entries a folder listing has for itself and its parent. Every listing loop here
// must skip them, or a recursion would re-enter the same folder or climb out of it.
bool IsDots(const WCHAR* name) {
    return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

// The caller owns the identifier and releases it with FreeSid.
PSID WorldSid() {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID sid = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid)) return nullptr;
    return sid;
}

// Two sub-authorities, the built-in domain and the administrators alias, name the group
// independently of the system's language. FreeSid must release it, but not while a descriptor
// still points to it.
PSID AdminsSid() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID sid = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &sid))
        return nullptr;
    return sid;
}

// Builds a descriptor, sets its part on the path and, by the flags, on the path's children;
// 1 when the descriptor was built (a failed change is not reported further).
BOOL ApplyDescriptor(LPCWSTR path, DWORD applyFlags, DWORD part, PSECURITY_DESCRIPTOR (*build)(),
                     void (*release)(PSECURITY_DESCRIPTOR)) {
    if (path == nullptr) return FALSE;
    PSECURITY_DESCRIPTOR descriptor = build();
    if (descriptor == nullptr) return FALSE;
    // The part selects what is taken from the descriptor, the owner or the access list; the other
    // security information of the path stays as it is.
    SetFileSecurityW(path, part, descriptor);
    UiApplySecurityToChildren(path, descriptor, applyFlags, part);
    // Released only after the walk over the children, which uses the same descriptor. The release
    // function must be the partner of the build function, because the two descriptors own
    // different kinds of memory.
    release(descriptor);
    return TRUE;
}

}  // namespace

DWORD UiGetSharedSettingsDir(WCHAR* buffer, DWORD size, HANDLE printer) {
    return SharedDir(buffer, size, printer, UiIsConnectionPrinter(printer) != FALSE);
}

DWORD UiGetSettingsRootDir(WCHAR* buffer, DWORD size, HANDLE printer, const _PRINTER_INFO_2W* info) {
    // The driver runs on NT 5 or later only: the shared settings folder, with the connection
    // test taken from the printer's information when it is given.
    const bool connection = info != nullptr ? UiHasServerName(info) != FALSE : UiIsConnectionPrinter(printer) != FALSE;
    return SharedDir(buffer, size, printer, connection);
}

// The same folder that SharedDir falls back to, so on a machine without folder values the shared
// and the legacy folder are one.
DWORD UiGetLegacySettingsDir(WCHAR* buffer, DWORD size) { return CopyInto(buffer, size, SystemDriveFolder()); }

// Hides the folder and sets its owner and access even when it existed before. The result speaks
// only of the folder's existence; failures of the later steps do not show in it.
BOOL UiCreateSharedSettingsDir(HANDLE printer) {
    WCHAR folder[MAX_PATH] = {};
    if (UiGetSharedSettingsDir(folder, MAX_PATH, printer) == 0) return FALSE;
    const BOOL created = UiCreateFolder(folder);
    SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN);
    UiSetAdminOwner(folder, kApplyFolderOnly);
    UiSetEveryoneAccess(folder, kApplyFolderOnly);
    return created;
}

BOOL UiPrepareSharedSettingsDir(SettingsContext* ctx) {
    return ctx != nullptr ? UiCreateSharedSettingsDir(ctx->printer) : FALSE;
}

// With flags of 0 the change reaches the folder and the files directly in it; subfolders are
// neither changed nor entered. Only the access step's answer is returned, not the owner step's.
BOOL UiResetSharedSettingsDirAccess(HANDLE printer) {
    WCHAR folder[MAX_PATH] = {};
    if (UiGetSharedSettingsDir(folder, MAX_PATH, printer) == 0) return FALSE;
    UiSetAdminOwner(folder, 0);
    return UiSetEveryoneAccess(folder, 0);
}

BOOL UiOpenSettingsDirAccess(SettingsContext* ctx) {
    return ctx != nullptr ? UiResetSharedSettingsDirAccess(ctx->printer) : FALSE;
}

BOOL UiRemoveLegacySettingsDir(HANDLE /*printer*/) {
    WCHAR folder[MAX_PATH] = {};
    if (UiGetLegacySettingsDir(folder, MAX_PATH) == 0) return FALSE;
    // Only the system drive's own "_qsvl" folder: "X:\_qsvl", nothing above or beside it.
    const std::u16string path(folder);
    // The length test leaves room for exactly the three root characters plus the name, 3 + 5 = 8,
    // so a longer path that merely begins with the name is refused.
    if (path.size() != 3 + sto::Length(kSettingsFolderName) || !IsRemovableFolderPath(path) ||
        !sto::EqualNoCase(folder + 3, kSettingsFolderName))
        return FALSE;
    UiDeleteTree(folder);
    // UiDeleteTree empties the folder but keeps it. RemoveDirectoryW takes only empty folders, so
    // this answer also tells whether everything inside went.
    return RemoveDirectoryW(folder);
}

// Empties the folder and leaves the folder itself to the caller. The path guard runs again at each
// level of the recursion. A result of 1 means that the listing could be opened, not that every
// entry was deleted.
BOOL UiDeleteTree(LPCWSTR folder) {
    if (folder == nullptr || !IsRemovableFolderPath(folder)) return FALSE;
    const std::u16string base(folder);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((base + u"\\*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    do {
        if (IsDots(found.cFileName)) continue;
        const std::u16string entry = base + u"\\" + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The subfolder must be emptied first, because RemoveDirectoryW refuses a folder with
            // contents.
            UiDeleteTree(entry.c_str());
            RemoveDirectoryW(entry.c_str());
        } else {
            DeleteFileW(entry.c_str());
        }
    } while (FindNextFileW(find, &found));
    // Must come before the caller removes this folder: an open search handle keeps the directory
    // in use.
    FindClose(find);
    return TRUE;
}

// Takes the path of a file but deletes all files of its folder, then the folder. Subfolders are
// not touched, and one of them is enough to make the final removal fail and the result 0.
BOOL UiDeleteFileFolder(LPCWSTR path) {
    if (path == nullptr) return FALSE;
    const std::u16string file(path);
    const size_t cut = file.rfind(u'\\');
    if (cut == std::u16string::npos) return FALSE;
    const std::u16string folder = file.substr(0, cut);
    // A file directly in the root, "C:\x.vsb", yields the folder "C:", which is too short and is
    // refused, so a drive's root is not emptied.
    if (!IsRemovableFolderPath(folder)) return FALSE;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + u"\\*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    bool deleted = false;
    do {
        if (IsDots(found.cFileName) || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        const std::u16string entry = folder + u"\\" + found.cFileName;
        // DeleteFileW refuses read-only files, so the attributes are reset first.
        SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileW(entry.c_str())) deleted = true;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // A folder in which no file was deleted, an already empty one included, stays and gives 0.
    return deleted ? RemoveDirectoryW(folder.c_str()) : FALSE;
}

PSECURITY_DESCRIPTOR UiBuildEveryoneAccessDescriptor() {
    PSID everyone = WorldSid();
    if (everyone == nullptr) return nullptr;
    // ACCESS_ALLOWED_ACE already contains the identifier's first DWORD, which is subtracted so as
    // not to count twice: 8 + 12 - 4 + 12 = 28 bytes for the one-part "everyone" identifier.
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(everyone);
    auto* acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
    auto* sd = static_cast<PSECURITY_DESCRIPTOR>(LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH));
    // The chain stops at the first failure, so no call receives a null list or descriptor. The
    // inherit flags make the entry pass on to files and subfolders created in the folder later.
    const bool built = acl != nullptr && sd != nullptr && InitializeAcl(acl, aclSize, ACL_REVISION2) &&
                       AddAccessAllowedAceEx(acl, ACL_REVISION2, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                             kAllFileRights, everyone) &&
                       InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) &&
                       SetSecurityDescriptorDacl(sd, TRUE, acl, FALSE);
    FreeSid(everyone);  // the entry holds its own copy
    if (!built) {
        LocalFree(acl);
        LocalFree(sd);
        return nullptr;
    }
    // The descriptor only points to the list, so both blocks must live until
    // UiFreeAccessDescriptor.
    return sd;
}

void UiFreeAccessDescriptor(PSECURITY_DESCRIPTOR descriptor) {
    if (descriptor == nullptr) return;
    // Reading the member directly works because the descriptor is in absolute form, with pointers
    // instead of offsets. The list goes first, as its address is stored in the descriptor.
    LocalFree(static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Dacl);
    LocalFree(descriptor);
}

PSECURITY_DESCRIPTOR UiBuildAdminOwnerDescriptor() {
    PSID admins = AdminsSid();
    if (admins == nullptr) return nullptr;
    auto* sd = static_cast<PSECURITY_DESCRIPTOR>(LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH));
    if (sd == nullptr || !InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(sd, admins, FALSE)) {
        LocalFree(sd);
        FreeSid(admins);
        return nullptr;
    }
    // The identifier is deliberately not freed here: the descriptor holds a pointer to it, and
    // UiFreeOwnerDescriptor releases both.
    return sd;
}

void UiFreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor) {
    if (descriptor == nullptr) return;
    FreeSid(static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Owner);
    LocalFree(descriptor);
}

BOOL UiSetEveryoneAccess(LPCWSTR path, DWORD applyFlags) {
    return ApplyDescriptor(path, applyFlags, kApplyAccessList, UiBuildEveryoneAccessDescriptor,
                           UiFreeAccessDescriptor);
}

BOOL UiSetAdminOwner(LPCWSTR path, DWORD applyFlags) {
    return ApplyDescriptor(path, applyFlags, kApplyOwner, UiBuildAdminOwnerDescriptor, UiFreeOwnerDescriptor);
}

// Changes the folder's contents, not the folder itself, which ApplyDescriptor has already handled.
// Files are changed at each level visited. The two subfolder flags are independent: kApplyDescend
// alone changes the files further down but leaves the subfolders' own security as it was.
void UiApplySecurityToChildren(LPCWSTR folder, PSECURITY_DESCRIPTOR descriptor, DWORD applyFlags, DWORD part) {
    if (folder == nullptr || descriptor == nullptr || (applyFlags & kApplyFolderOnly)) return;
    const std::u16string base(folder);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((base + u"\\*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (IsDots(found.cFileName)) continue;
        const std::u16string entry = base + u"\\" + found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            SetFileSecurityW(entry.c_str(), part, descriptor);
            continue;
        }
        if (applyFlags & kApplySubfolders) SetFileSecurityW(entry.c_str(), part, descriptor);
        if (applyFlags & kApplyDescend) UiApplySecurityToChildren(entry.c_str(), descriptor, applyFlags, part);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// The result tells whether the attributes of at least one match could be reset, not whether a file
// was deleted.
BOOL UiDeleteMatchingFiles(LPCWSTR pattern) {
    if (pattern == nullptr) return FALSE;
    const std::u16string text(pattern);
    const size_t cut = text.rfind(u'\\');
    // The search returns bare names, so the pattern's folder is put before them: "C:\a\*.vsd"
    // gives "C:\a\". Without a backslash the names stay relative to the current directory.
    const std::u16string folder = cut == std::u16string::npos ? std::u16string() : text.substr(0, cut + 1);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return FALSE;
    BOOL reset = FALSE;
    do {
        if (IsDots(found.cFileName)) continue;
        const std::u16string entry = folder + found.cFileName;
        if (SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL)) reset = TRUE;
        DeleteFileW(entry.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return reset;
}

// Drops the read-only bit and keeps the other attributes. The answer is 1 even for a null or
// missing file, so it does not prove that the file can be written.
BOOL UiClearReadOnly(LPCWSTR file) {
    const DWORD attributes = file != nullptr ? GetFileAttributesW(file) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(file, attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    return TRUE;
}

// Creates only the last component; the parent must exist. A name that already exists counts as
// success, which lets callers repeat the call.
BOOL UiCreateFolder(LPCWSTR path) {
    if (path == nullptr || path[0] == 0) return FALSE;
    if (CreateDirectoryW(path, nullptr)) return TRUE;
    return GetLastError() == ERROR_ALREADY_EXISTS ? TRUE : FALSE;
}

BOOL UiCopyFileIfChanged(LPCWSTR destination, LPCWSTR source, DWORD mode) {
    // Both paths need a drive letter. The first character is tested before the second, so an empty
    // string is not read past its end.
    if (destination == nullptr || source == nullptr || destination[0] == 0 || destination[1] != u':' ||
        source[0] == 0 || source[1] != u':')
        return FALSE;
    // Has to precede the deletion below, which would otherwise remove the source itself when both
    // names are the same.
    if (sto::EqualNoCase(destination, source)) return TRUE;
    if (!StoFileExists(source)) return FALSE;
    if (mode == kCopyWhenMissing) {
        if (StoFileExists(destination)) return TRUE;
    } else {
        // A nonzero comparison ends the call with 0 and leaves the destination alone, whereas the
        // other mode answers 1 for a destination it keeps.
        if (StoCompareFileTimes(source, destination, 0)) return FALSE;
        if (StoFileExists(destination)) {
            // A read-only destination would block the deletion.
            SetFileAttributesW(destination, FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(destination);
        }
    }
    if (!CopyFileW(source, destination, FALSE)) return FALSE;
    // CopyFileW carries the source's attributes over, read-only included; after these two calls
    // the copy has the archive attribute alone.
    SetFileAttributesW(destination, FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(destination, FILE_ATTRIBUTE_ARCHIVE);
    return TRUE;
}

// Writes the value but puts the file's last-write time back, so that comparisons of file times do
// not notice the edit. A missing file is created first, and its creation moment is then the time
// kept. The result is that of the write; a time that could not be restored is not reported.
BOOL UiWriteIniKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
    if (file == nullptr) return FALSE;
    FILETIME written{};
    bool haveTime = false;
    HANDLE handle = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        haveTime = GetFileTime(handle, nullptr, nullptr, &written) != FALSE;
        CloseHandle(handle);
    }
    const BOOL result = StoWriteIniString(section, key, value, file);
    if (haveTime) {
        // Opened anew after the write, because the write itself moves the time. OPEN_EXISTING
        // keeps this step from creating a file.
        handle = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            SetFileTime(handle, nullptr, nullptr, &written);
            CloseHandle(handle);
        }
    }
    return result;
}

// Works in place: a bare name becomes a path in the driver's folder, while an empty name or one
// with a drive letter stays as it is.
void UiMakeDriverDirPath(WCHAR* name, DWORD size, SettingsContext* ctx) {
    if (name == nullptr || ctx == nullptr || name[0] == 0 || name[1] == u':') return;
    WCHAR path[MAX_PATH] = {};
    StoBuildDriverDirPath(path, MAX_PATH, name, ctx->printer);
    // When no path could be built, the caller's name is kept.
    if (path[0] != 0) sto::CopyCut(name, size, path);
}

void UiExpandPathMacros(WCHAR* name, DWORD size, SettingsContext* ctx) {
    if (name != nullptr && ctx != nullptr) StoExpandPathMacros(name, size, 0, ctx);
}

WCHAR* UiGetPrinterNameOfHandle(HANDLE printer, WCHAR* buffer, DWORD size) {
    return UiGetPrinterName(printer, buffer, size);
}
