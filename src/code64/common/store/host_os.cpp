// Version tests, terminal-server detection and the administrator test.
#include <atomic>
#include <cstring>

#include "store/context_paths.h"
#include "store/host.h"

namespace {

// 0 not yet asked, 1 yes, 2 no (or the query failed). Every thread computes the same
// answer, so a race only repeats the question.
std::atomic<int> g_nt5State{0};
std::atomic<int> g_terminalServerState{0};

// The size field tells GetVersionExW which structure it was given, so it must be set after the
// clearing and before the call. The cast works because the extended structure begins with the
// fields of the plain one.
bool QueryVersion(OSVERSIONINFOEXW* info) {
    std::memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(info)) != 0;
}

}  // namespace

void StoResetHostState() {
    g_nt5State = 0;
    g_terminalServerState = 0;
}

BOOL StoGetOsVersion(OSVERSIONINFOW* info) {
    if (info == nullptr) return FALSE;
    std::memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    return GetVersionExW(info);
}

BOOL StoIsNt5OrLater() {
    if (g_nt5State == 0) {
        OSVERSIONINFOW info;
        // A failed query is stored as 2 as well, so it is not repeated until StoResetHostState.
        g_nt5State = (StoGetOsVersion(&info) && info.dwMajorVersion >= 5) ? 1 : 2;
    }
    return g_nt5State == 1 ? TRUE : FALSE;
}

BOOL StoIsServerOrNt6() {
    OSVERSIONINFOW info;
    if (!StoGetOsVersion(&info)) return FALSE;
    // For a program whose manifest does not name newer systems, GetVersionExW reports at most 6.2,
    // which still passes this test.
    if (info.dwMajorVersion >= 6) return TRUE;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion >= 2) {
        OSVERSIONINFOEXW ex;
        if (!QueryVersion(&ex)) return FALSE;
        // Version 5.2 is shared by Windows Server 2003 and the 64-bit Windows XP, so the product
        // type has to decide. Version 5.1 never gets here and answers FALSE.
        return ex.wProductType != VER_NT_WORKSTATION ? TRUE : FALSE;
    }
    return FALSE;
}

BOOL StoIsNt6OrLater() {
    OSVERSIONINFOW info;
    return (StoGetOsVersion(&info) && info.dwMajorVersion > 5) ? TRUE : FALSE;
}

BOOL StoIsWin9x() {
    OSVERSIONINFOW info;
    return (StoGetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) ? TRUE : FALSE;
}

BOOL StoIsWin98OrMe() {
    OSVERSIONINFOW info;
    // Windows 95 is version 4.0, Windows 98 is 4.10 and Windows Me is 4.90, so a minor version
    // other than 0 excludes Windows 95.
    return (StoGetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMinorVersion != 0)
               ? TRUE
               : FALSE;
}

BOOL StoDetectTerminalServer(HANDLE printer) {
    // Without a printer, or on an older system, the suite test at the end answers instead. Once
    // this branch is entered, each failure answers FALSE and does not fall back to that test.
    if (StoIsServerOrNt6() && printer != nullptr) {
        // The maker's query library in the printer-driver directory decides.
        static const char16_t kLibrary[] = u"QXTSE.dll";
        WCHAR path[MAX_PATH] = {};
        if (!CfgGetDriverDirFor(printer, path)) return FALSE;
        size_t len = 0;
        while (path[len] != 0) ++len;
        const size_t extra = sizeof kLibrary / sizeof kLibrary[0];
        // extra counts the terminator: the name's 9 characters make it 10, so with MAX_PATH at 260
        // a directory of up to 250 characters fits. The name is appended directly, so the
        // directory must already end in a separator.
        if (len + extra > MAX_PATH) return FALSE;
        std::memcpy(path + len, kLibrary, sizeof kLibrary);
        HMODULE module = LoadLibraryW(path);
        if (module == nullptr) return FALSE;
        BOOL answer = FALSE;
        using QueryEntry = LONG (*)();
        auto entry = reinterpret_cast<QueryEntry>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "_IsTSE_WMICOM_QSVL_Printer_Driver")));
        // The entry point lies inside the module, so it must be called before FreeLibrary. Only
        // the value 1 means yes; a missing entry point leaves FALSE.
        if (entry != nullptr) answer = entry() == 1 ? TRUE : FALSE;
        FreeLibrary(module);
        return answer;
    }
    OSVERSIONINFOEXW info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    info.wSuiteMask = VER_SUITE_TERMINAL;
    // For the suite mask, VER_AND requires every bit set in wSuiteMask to be present on the
    // system. Nothing else in the structure is compared.
    const DWORDLONG condition = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
    return VerifyVersionInfoW(&info, VER_SUITENAME, condition);
}

BOOL StoIsTerminalServer(HANDLE printer) {
    // The answer is kept for the process: later calls get it whatever handle they pass, and a
    // detection that failed is kept as no.
    if (g_terminalServerState == 0) g_terminalServerState = StoDetectTerminalServer(printer) ? 1 : 2;
    return g_terminalServerState == 1 ? TRUE : FALSE;
}

BOOL StoHasAdminRights(const SettingsContext* ctx) {
    // A context created with the rights test skipped (the printer set-up's contexts, which
    // run as the spooler's own account) counts as an administrator without asking the token.
    if (ctx != nullptr && ctx->work != nullptr && ctx->work->testAdminRights == 0) return TRUE;
    return StoIsAdminToken();
}

void StoFreeAdminCheck(StoAdminCheck* check) {
    if (check == nullptr) return;
    if (check->acl != nullptr) LocalFree(check->acl);
    check->acl = nullptr;
    // The descriptor only points to the ACL and the SID, so freeing it releases neither, and each
    // piece needs its own call. The SID goes to FreeSid because AllocateAndInitializeSid made it.
    if (check->descriptor != nullptr) LocalFree(check->descriptor);
    check->descriptor = nullptr;
    if (check->admins != nullptr) FreeSid(check->admins);
    check->admins = nullptr;
    if (check->token != nullptr) CloseHandle(check->token);
    check->token = nullptr;
    if (check->impersonated) RevertToSelf();
    check->impersonated = FALSE;
}

namespace {

// Releases the check's pieces on every way out of the check, an exception included.
class AdminCheckRelease {
public:
    explicit AdminCheckRelease(StoAdminCheck* check) : check_(check) {}
    ~AdminCheckRelease() { StoFreeAdminCheck(check_); }
    AdminCheckRelease(const AdminCheckRelease&) = delete;
    AdminCheckRelease& operator=(const AdminCheckRelease&) = delete;

private:
    StoAdminCheck* check_;
};

// The access check against a descriptor that grants access to BUILTIN\Administrators only.
BOOL RunAdminCheck(StoAdminCheck* check) {
    // AccessCheck accepts only an impersonation token, and this call gives the thread one. The
    // result is kept so that StoFreeAdminCheck reverts only an impersonation that took place.
    check->impersonated = ImpersonateSelf(SecurityImpersonation);
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &check->token)) {
        // A failed step sets its field back to null, so that StoFreeAdminCheck does not release a
        // value that was never obtained.
        check->token = nullptr;
        if (GetLastError() != ERROR_NO_TOKEN) return FALSE;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &check->token)) {
            check->token = nullptr;
            return FALSE;
        }
    }
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &check->admins)) {
        check->admins = nullptr;
        return FALSE;
    }
    check->descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (check->descriptor == nullptr || !InitializeSecurityDescriptor(check->descriptor, SECURITY_DESCRIPTOR_REVISION))
        return FALSE;
    // The 16 bytes cover the entry's header and access mask, which take 8, and leave 8 spare. The
    // Administrators SID with its two sub-authorities is 16 bytes, so the ACL gets 16 + 16 + 8 =
    // 40 and uses 32.
    const DWORD aclSize = GetLengthSid(check->admins) + 16 + sizeof(ACL);
    check->acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
    if (check->acl == nullptr || !InitializeAcl(check->acl, aclSize, ACL_REVISION2)) return FALSE;
    if (!AddAccessAllowedAce(check->acl, ACL_REVISION2, 3, check->admins)) return FALSE;
    if (!SetSecurityDescriptorDacl(check->descriptor, TRUE, check->acl, FALSE)) return FALSE;
    // AccessCheck refuses a descriptor without an owner and a group, so both are set although only
    // the DACL decides who gets access.
    SetSecurityDescriptorGroup(check->descriptor, check->admins, FALSE);
    SetSecurityDescriptorOwner(check->descriptor, check->admins, FALSE);
    if (!IsValidSecurityDescriptor(check->descriptor)) return FALSE;
    // The access bits are private to this check: 1 for read, 2 for write, 3 for all. The entry
    // above grants 3 and the call below asks for 1, so a match with the entry is enough.
    GENERIC_MAPPING mapping = {1, 2, 0, 3};
    // Room for a PRIVILEGE_SET with one entry: two 4-byte fields and 12 bytes for the privilege.
    BYTE privileges[20] = {};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL access = FALSE;
    if (!AccessCheck(check->descriptor, check->token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges),
                     &privilegesSize, &granted, &access))
        return FALSE;
    // The return value of AccessCheck says only that the check ran; access holds the verdict.
    // Under User Account Control, an administrator's token that is not elevated carries the group
    // for denial only and gets FALSE.
    return access ? TRUE : FALSE;
}

}  // namespace

BOOL StoIsAdminToken() {
    // Any failed step means not an administrator.
    StoAdminCheck check{};
    // Declared after check, so its destructor runs while the record still exists.
    AdminCheckRelease release(&check);
    return RunAdminCheck(&check);
}
