// The machine root and the facts of the machine. One host folder holds all state: the
// drives (drive_c, ...), the registry hives, the spooler's printers, the lock files and the
// module map. The facts (OS version, user, code page, ...) are in-process values that tests
// and the host set through the control interface.
#include "plat_internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::mutex g_mutex;
std::string g_root;  // empty until first use or PlatSetMachineRoot
Facts g_facts;
std::set<std::string> g_madeFolders;  // host folders known to exist
// The root and user whose skeleton folders are all known to exist, so that RootDir, asked on
// every path and spooler call, costs a comparison.
std::string g_skeletonRoot;
std::u16string g_skeletonUser;

// Stands for the root when QSVL_ROOT is set but empty: nothing can be created below a
// character device, so every operation on the root fails instead of quietly writing to the
// default root (PlatMachineRootProblem says why).
constexpr char kNoRoot[] = "/dev/null/QSVL_ROOT is empty";

std::string HomeRoot() {
    std::string home;
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != 0) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return home + "/.local/share/qsvl";
}

std::string DefaultRoot() {
    if (const char* env = std::getenv("QSVL_ROOT"); env != nullptr) return *env != 0 ? env : kNoRoot;
    return HomeRoot();
}

std::string Absolute(std::string path) {
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + path;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool MakeOnce(const std::string& folder, unsigned mode) {
    {
        std::lock_guard lock(g_mutex);
        if (g_madeFolders.count(folder)) return true;
    }
    if (!MakeHostDirs(folder, mode)) return false;
    std::lock_guard lock(g_mutex);
    g_madeFolders.insert(folder);
    return true;
}

// The folders every Windows installation has, so that callers find the system, driver,
// temporary and profile folders in place.
void MakeSkeleton(const std::string& root, const std::u16string& user) {
    const std::string c = root + "/drive_c";
    const std::string profile = c + "/Users/" + ToUtf8(user);
    bool all = true;
    for (const char* sub : {"/Windows/System32/spool/drivers/x64/3", "/Windows/Temp", "/ProgramData",
                            "/Program Files", "/Users/Public"})
        all = MakeOnce(c + sub, 0777) && all;
    for (const char* sub : {"/AppData/Local/Temp", "/AppData/LocalLow", "/AppData/Roaming", "/Documents"})
        all = MakeOnce(profile + sub, 0777) && all;
    if (!all) return;
    std::lock_guard lock(g_mutex);
    // Unless the root was changed meanwhile, which cleared what was known.
    if (root != g_root) return;
    g_skeletonRoot = root;
    g_skeletonUser = user;
}

}  // namespace

Facts CurrentFacts() {
    std::lock_guard lock(g_mutex);
    return g_facts;
}

std::string RootDir() {
    std::string root;
    std::u16string user;
    {
        std::lock_guard lock(g_mutex);
        if (g_root.empty()) g_root = Absolute(DefaultRoot());
        if (g_root == g_skeletonRoot && g_facts.userName == g_skeletonUser) return g_root;
        root = g_root;
        user = g_facts.userName;
    }
    MakeSkeleton(root, user);
    return root;
}

std::string RootSubdir(std::string_view name) {
    const std::string folder = RootDir() + "/" + std::string(name);
    MakeOnce(folder, name == "locks" ? 0700 : 0777);
    return folder;
}

}  // namespace plat

using namespace plat;

namespace {
template <typename F>
void ChangeFacts(F change) {
    std::lock_guard lock(g_mutex);
    change(g_facts);
}
}  // namespace

bool PlatSetMachineRoot(const std::string& hostFolder) {
    WriteKeptRegistryChanges();  // into the root they belong to
    if (hostFolder.empty()) {
        // Back to the default root, decided again on first use.
        std::lock_guard lock(g_mutex);
        g_root.clear();
        g_madeFolders.clear();
        g_skeletonRoot.clear();
        return true;
    }
    const std::string root = Absolute(hostFolder);
    if (!MakeHostDirs(root, 0777)) return false;
    std::u16string user;
    {
        std::lock_guard lock(g_mutex);
        g_root = root;
        g_madeFolders.clear();  // a folder of the same name may have been removed meanwhile
        g_skeletonRoot.clear();
        user = g_facts.userName;
    }
    MakeSkeleton(root, user);
    return true;
}

std::string PlatGetMachineRoot() { return RootDir(); }

std::string PlatMachineRootProblem() {
    const std::string root = RootDir();
    if (root == kNoRoot)
        return "QSVL_ROOT is set but empty: set it to the folder of the machine root, or unset it to use " +
               HomeRoot();
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0)
        return "the machine root " + root + " cannot be created: " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "the machine root " + root + " is not a folder";
    // Read-only as the file functions see it (no owner write permission), or on a read-only
    // or otherwise unwritable file system (or marked immutable): the system is asked whether
    // the folder may be written, so that a command that writes nothing leaves the root as it was.
    if ((st.st_mode & S_IWUSR) == 0) return "the machine root " + root + " is read-only";
    if (::faccessat(AT_FDCWD, root.c_str(), W_OK, AT_EACCESS) != 0)
        return "the machine root " + root + " is not writable: " + std::strerror(errno);
    for (const char* sub : {"/drive_c", "/drive_c/Windows", "/drive_c/Users"}) {
        const std::string folder = root + sub;
        if (!HostIsDirectory(folder)) return "the machine root " + root + " has no folder " + folder;
    }
    return {};
}

void PlatResetState() {
    WriteKeptRegistryChanges();
    ChangeFacts([](Facts& f) { f = Facts{}; });
    {
        std::lock_guard lock(g_mutex);
        g_madeFolders.clear();
    }
    RootDir();  // the default user's folders
    ResetPathState();
    ResetEnvironment();
    ResetClock();
    ResetSpoolerState();
}

std::optional<std::string> PlatHostPath(std::u16string_view windowsPath) {
    ResolvedPath resolved;
    DWORD error = 0;
    if (!ResolvePath(windowsPath, resolved, error)) return std::nullopt;
    return resolved.host;
}

void PlatSetOsVersion(DWORD major, DWORD minor, DWORD build, BYTE productType) {
    ChangeFacts([&](Facts& f) {
        f.major = major;
        f.minor = minor;
        f.build = build;
        f.productType = productType;
    });
}

void PlatSetServicePack(WORD major, WORD minor, std::u16string_view text) {
    ChangeFacts([&](Facts& f) {
        f.servicePackMajor = major;
        f.servicePackMinor = minor;
        f.servicePackText = std::u16string(text.substr(0, 127));
    });
}

void PlatSetTerminalServer(bool terminalServer) {
    ChangeFacts([&](Facts& f) { f.terminalServer = terminalServer; });
}

void PlatSetAdministrator(bool administrator) {
    ChangeFacts([&](Facts& f) { f.administrator = administrator; });
}

void PlatSetUserName(std::u16string_view userName) {
    ChangeFacts([&](Facts& f) { f.userName = std::u16string(userName); });
    RootDir();  // the new user's profile folders
    UpdateUserEnvironment();
}

void PlatSetComputerName(std::u16string_view computerName) {
    ChangeFacts([&](Facts& f) { f.computerName = std::u16string(computerName); });
    UpdateUserEnvironment();
}

bool PlatSetAnsiCodePage(UINT codePage) {
    if (codePage != 1252 && codePage != 932) return false;
    if (!IsCodePageSupported(codePage)) return false;
    ChangeFacts([&](Facts& f) { f.ansiCodePage = codePage; });
    return true;
}

void PlatSetUserLocale(LCID lcid) {
    ChangeFacts([&](Facts& f) { f.userLocale = lcid; });
}

void PlatSetLocaleCountry(std::u16string_view countryCode) {
    ChangeFacts([&](Facts& f) { f.country = std::u16string(countryCode); });
}

void PlatSetProcessImagePath(std::u16string_view windowsPath) {
    ChangeFacts([&](Facts& f) { f.processImage = std::u16string(windowsPath); });
}

void PlatSetPrinterDataReadOnly(bool readOnly) {
    ChangeFacts([&](Facts& f) { f.printerDataReadOnly = readOnly; });
}
