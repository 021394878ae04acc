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
        g_nt5State = (StoGetOsVersion(&info) && info.dwMajorVersion >= 5) ? 1 : 2;
    }
    return g_nt5State == 1 ? TRUE : FALSE;
}

BOOL StoIsServerOrNt6() {
    OSVERSIONINFOW info;
    if (!StoGetOsVersion(&info)) return FALSE;
    if (info.dwMajorVersion >= 6) return TRUE;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion >= 2) {
        OSVERSIONINFOEXW ex;
        if (!QueryVersion(&ex)) return FALSE;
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
    return (StoGetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMinorVersion != 0)
               ? TRUE
               : FALSE;
}

BOOL StoDetectTerminalServer(HANDLE printer) {
    if (StoIsServerOrNt6() && printer != nullptr) {
        // The maker's query library in the printer-driver directory decides.
        static const char16_t kLibrary[] = u"QXTSE.dll";
        WCHAR path[MAX_PATH] = {};
        if (!CfgGetDriverDirFor(printer, path)) return FALSE;
        size_t len = 0;
        while (path[len] != 0) ++len;
        const size_t extra = sizeof kLibrary / sizeof kLibrary[0];
        if (len + extra > MAX_PATH) return FALSE;
        std::memcpy(path + len, kLibrary, sizeof kLibrary);
        HMODULE module = LoadLibraryW(path);
        if (module == nullptr) return FALSE;
        BOOL answer = FALSE;
        using QueryEntry = LONG (*)();
        auto entry = reinterpret_cast<QueryEntry>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "_IsTSE_WMICOM_QSVL_Printer_Driver")));
        if (entry != nullptr) answer = entry() == 1 ? TRUE : FALSE;
        FreeLibrary(module);
        return answer;
    }
    OSVERSIONINFOEXW info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    info.wSuiteMask = VER_SUITE_TERMINAL;
    const DWORDLONG condition = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
    return VerifyVersionInfoW(&info, VER_SUITENAME, condition);
}

BOOL StoIsTerminalServer(HANDLE printer) {
    if (g_terminalServerState == 0) g_terminalServerState = StoDetectTerminalServer(printer) ? 1 : 2;
    return g_terminalServerState == 1 ? TRUE : FALSE;
}

BOOL StoHasAdminRights(const SettingsContext* ctx) {
    // A context created without the rights test does not skip the check of the
    // caller's token: the flag saves no work worth granting rights for.
    (void)ctx;
    return StoIsAdminToken();
}

BOOL StoIsAdminToken() {
    BOOL status = FALSE;
    const bool impersonated = ImpersonateSelf(SecurityImpersonation) != 0;
    HANDLE token = nullptr;
    PSID admins = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL acl = nullptr;
    do {
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
            if (GetLastError() != ERROR_NO_TOKEN) break;
            if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) break;
        }
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                      &admins))
            break;
        descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
        if (descriptor == nullptr || !InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION)) break;
        const DWORD aclSize = GetLengthSid(admins) + 16 + sizeof(ACL);
        acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
        if (acl == nullptr || !InitializeAcl(acl, aclSize, ACL_REVISION2)) break;
        if (!AddAccessAllowedAce(acl, ACL_REVISION2, 3, admins)) break;
        if (!SetSecurityDescriptorDacl(descriptor, TRUE, acl, FALSE)) break;
        SetSecurityDescriptorGroup(descriptor, admins, FALSE);
        SetSecurityDescriptorOwner(descriptor, admins, FALSE);
        if (!IsValidSecurityDescriptor(descriptor)) break;
        GENERIC_MAPPING mapping = {1, 2, 0, 3};
        BYTE privileges[20] = {};
        DWORD privilegesSize = sizeof privileges;
        DWORD granted = 0;
        BOOL access = FALSE;
        if (!AccessCheck(descriptor, token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges), &privilegesSize,
                         &granted, &access))
            access = FALSE;
        status = access;
    } while (false);
    if (acl) LocalFree(acl);
    if (descriptor) LocalFree(descriptor);
    if (admins) FreeSid(admins);
    if (token) CloseHandle(token);
    if (impersonated) RevertToSelf();
    return status ? TRUE : FALSE;
}
