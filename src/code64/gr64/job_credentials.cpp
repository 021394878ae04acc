// The job's credentials at the start of a document, read from the job-control component.
// The component is loaded from the driver directory for this call only; its items are read
// in the item map's order and written into the job's settings; the authentication password
// is handed through two transforms of the component before it is stored. A missing or
// failing component leaves every setting it has not yet written as it was, and the document
// starts all the same. Credentials are never logged, and every buffer that held one is wiped.
#include "job_credentials.h"

#include <cstring>
#include <new>
#include <string_view>

#include "qsvl/context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"

namespace {

constexpr char16_t kComponentFile[] = u"QXJC64.DLL";
constexpr char16_t kUnknownUser[] = u"UNKNOWN";
constexpr DWORD kUserNameChars = 256;

// An entry of a component table, read by its position.
template <typename Fn>
Fn Entry(const void* table, std::size_t index) {
    if (table == nullptr) return nullptr;
    Fn fn = nullptr;
    std::memcpy(&fn, static_cast<const BYTE*>(table) + index * sizeof(void*), sizeof fn);
    return fn;
}

template <typename Fn>
Fn ProcOf(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A zero-filled block that is wiped before it goes back.
class WipedBlock {
public:
    explicit WipedBlock(std::size_t size) : bytes_(new (std::nothrow) BYTE[size]()), size_(size) {}
    ~WipedBlock() {
        if (bytes_ != nullptr) GrWipe(bytes_, size_);
        delete[] bytes_;
    }
    WipedBlock(const WipedBlock&) = delete;
    WipedBlock& operator=(const WipedBlock&) = delete;
    BYTE* bytes() const { return bytes_; }
    WCHAR* wide() const { return reinterpret_cast<WCHAR*>(bytes_); }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return bytes_ != nullptr; }

private:
    BYTE* bytes_;
    std::size_t size_;
};

std::size_t Length8(const char* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
}

const JcReadItem* ReadItemOf(DWORD code) {
    for (const JcReadItem& row : kJcReadItems)
        if (row.code == code) return &row;
    return nullptr;
}

// A user name is known for the job: the job's own owner unless the spooler calls it
// "UNKNOWN", else the logged-on user. The name is only checked, never handed on.
bool JobHasUser(HANDLE printer, DWORD jobId) {
    DWORD needed = 0;
    bool known = false;
    if (!GetJobW(printer, jobId, 1, nullptr, 0, &needed) && needed >= sizeof(JOB_INFO_1W) &&
        needed <= kJcLargestAnswer) {
        WipedBlock job(needed);
        if (job && GetJobW(printer, jobId, 1, job.bytes(), needed, &needed)) {
            const auto* info = reinterpret_cast<const JOB_INFO_1W*>(job.bytes());
            const WCHAR* name = info->pUserName;
            known = name != nullptr && name[0] != 0 && std::u16string_view(name) != kUnknownUser;
        }
    }
    if (known) return true;
    WCHAR name[kUserNameChars + 1] = {};
    DWORD chars = kUserNameChars + 1;
    const bool got = GetUserNameW(name, &chars) && name[0] != 0;
    GrWipe(name, sizeof name);
    return got;
}

// The component's path: the driver directory and the component's file name; false when it
// does not fit.
bool ComponentPath(HANDLE printer, WCHAR (&path)[MAX_PATH]) {
    if (!CfgGetDriverDirFor(printer, path)) return false;
    path[MAX_PATH - 1] = 0;
    std::size_t n = 0;
    while (path[n] != 0) ++n;
    if (n == 0) return false;
    if (path[n - 1] != u'\\') {
        if (n + 1 >= MAX_PATH) return false;
        path[n++] = u'\\';
    }
    constexpr std::size_t fileChars = sizeof kComponentFile / sizeof(WCHAR);
    if (n + fileChars > MAX_PATH) return false;
    std::memcpy(path + n, kComponentFile, sizeof kComponentFile);
    return true;
}

// Reads the items of the mask over an open connection into the settings.
void ReadItems(SettingsContext* settings, HANDLE printer, DWORD itemMask, const JcInterfaces& jc,
               HANDLE connection) {
    for (const JcItemBit& bit : kJcItemMap) {
        if ((itemMask & bit.bit) == 0) continue;
        const JcReadItem* row = ReadItemOf(bit.code);
        if (row == nullptr) continue;
        // Wider than any 8-bit setting the table names, so the settings library's copy of
        // the field never reads past it.
        char text[kJcWorkBlockBytes] = {};
        DWORD needed = 0;
        if (GrReadJcItem(jc, connection, row->code, row->selector, row->bufferBytes, text, &needed) == 1) {
            if (row->code == kJcItemPassword) {
                GrWipe(text, sizeof text);
                GrProtectJcPassword(printer, text, jc, connection);
            }
            // The setting keeps its terminator: a text longer than the field is cut.
            ItemDescriptor* d = CfgFindItem(settings, row->settingId);
            const DWORD field = d != nullptr ? ItemSize(d->typeWord) : 0;
            if (field > 0 && field <= sizeof text) {
                text[field - 1] = 0;
                CfgSetItemValue(settings, row->settingId, reinterpret_cast<ULONG_PTR>(text));
            }
        }
        GrWipe(text, sizeof text);
    }
}

}  // namespace

BOOL GrRefreshJobCredentials(SettingsContext* settings, HANDLE printer, DWORD jobId) {
    if (settings != nullptr) GrReadJobCredentials(settings, printer, jobId, kJcDocumentItemMask);
    return TRUE;
}

int GrReadJobCredentials(SettingsContext* settings, HANDLE printer, DWORD jobId, DWORD itemMask) {
    auto* info = static_cast<PRINTER_INFO_2W*>(StoGetPrinterInfo(printer, 2));
    if (info == nullptr) return 0;
    WCHAR path[MAX_PATH] = {};
    HMODULE module = ComponentPath(printer, path) ? LoadLibraryW(path) : nullptr;
    if (module == nullptr) {
        CfgFreeBuffer(info);
        return 0;
    }
    int result = 0;
    auto getInterface = ProcOf<JcGetInterfaceFn>(module, "JCGetInterface");
    auto dispose = ProcOf<JcDisposeInterfaceFn>(module, "JCDisposeInterface");
    void* control = nullptr;
    if (getInterface != nullptr && dispose != nullptr && getInterface(kJcInterfaceVersion, &control) == kJcStatusOk &&
        control != nullptr) {
        void* transform = nullptr;
        // A table that comes with a failure status is not trusted.
        if (getInterface(kJcTransformInterfaceVersion, &transform) != kJcStatusOk) transform = nullptr;
        const JcInterfaces jc{control, transform};
        auto open = Entry<JcOpenFn>(control, kJcEntryOpen);
        auto close = Entry<JcCloseFn>(control, kJcEntryClose);
        HANDLE connection = nullptr;
        if (JobHasUser(printer, jobId) && open != nullptr && info->pPrinterName != nullptr &&
            open(info->pPrinterName, &connection) == kJcStatusOk) {
            ReadItems(settings, printer, itemMask, jc, connection);
            if (close != nullptr) close(connection);
            result = 1;
        }
        dispose(control);
        if (transform != nullptr) dispose(transform);
    }
    CfgFreeBuffer(info);
    FreeLibrary(module);
    return result;
}

int GrReadJcItem(const JcInterfaces& jc, HANDLE connection, DWORD code, DWORD selector, DWORD bufferBytes,
                 char* output, DWORD* needed) {
    DWORD size = 0;
    if (needed != nullptr) *needed = 0;
    auto getItem = Entry<JcGetItemFn>(jc.control, kJcEntryGetItem);
    if (getItem == nullptr || output == nullptr || bufferBytes < 2 || bufferBytes > kJcWorkBlockBytes) return 0;
    const DWORD status = getItem(connection, code, selector, nullptr, 0, &size);
    if (needed != nullptr) *needed = size;
    if (status == kJcStatusItemMissing || size == 0 || size > kJcLargestAnswer) return 0;

    // The row's buffer, or a block of the size asked for when that is larger, zero-filled;
    // the text is cut to the row's buffer, whether or not it ended within what the component
    // was given.
    WipedBlock block(size > bufferBytes ? size : bufferBytes);
    if (!block) return 0;
    const DWORD given = size;
    if (getItem(connection, code, selector, block.bytes(), given, &size) != kJcStatusOk) {
        if (needed != nullptr) *needed = size;
        return 0;
    }
    if (needed != nullptr) *needed = size;
    WCHAR* text = block.wide();
    text[bufferBytes / 2 - 1] = 0;
    // At most bufferBytes / 2 - 1 bytes, so that the 8-bit text ends within bufferBytes / 2
    // (a double-byte character that would not fit is left out whole).
    CfgWideToAnsi(output, text, static_cast<int>(bufferBytes / 2 - 1));
    output[bufferBytes / 2 - 1] = 0;
    return 1;
}

LONG GrReadJcItemWide(const JcInterfaces& jc, DWORD code, DWORD capacity, WCHAR* output, HANDLE connection) {
    if (output == nullptr || capacity < 2) return -1;
    GrWipe(output, capacity & ~1u);
    auto caps = Entry<JcItemCapsFn>(jc.control, kJcEntryItemCaps);
    auto getItem = Entry<JcGetItemFn>(jc.control, kJcEntryGetItem);
    if (caps == nullptr || getItem == nullptr) return -1;
    DWORD flags = 0;
    const DWORD capsStatus = caps(connection, code, &flags);
    if (capsStatus != kJcStatusOk) return static_cast<LONG>(capsStatus);
    if ((flags & kJcCapsReadable) == 0) return -1;

    DWORD needed = 0;
    DWORD status = getItem(connection, code, 1, nullptr, 0, &needed);
    if ((status != kJcStatusOk && status != kJcStatusMoreData) || needed == 0 || needed > kJcLargestAnswer)
        return -1;
    // Straight into the (wiped) output when it fits, else through a block cut to the output;
    // a text without a terminator is cut the same way.
    WipedBlock block(needed > capacity ? needed : 0);
    if (needed > capacity && !block) return -1;
    BYTE* buffer = needed > capacity ? block.bytes() : reinterpret_cast<BYTE*>(output);
    const DWORD given = needed;
    status = getItem(connection, code, 1, buffer, given, &needed);
    if (status != kJcStatusOk) {
        GrWipe(output, capacity & ~1u);
        return static_cast<LONG>(status);
    }
    if (buffer != reinterpret_cast<BYTE*>(output)) std::memcpy(output, buffer, capacity & ~1u);
    output[capacity / 2 - 1] = 0;
    return 0;
}

int GrIsSecureJcMode(HANDLE printer) {
    BYTE value[4] = {};
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"AuthenticationSecureMode"), &type, value, sizeof value,
                        &needed) != ERROR_SUCCESS)
        return 0;
    return (value[0] & 1) != 0 ? 1 : 0;
}

LONG GrJcTransform(const BYTE* input, DWORD length, BYTE* output, DWORD capacity, const JcInterfaces& jc,
                   HANDLE context) {
    auto transform = Entry<JcTransformFn>(jc.transform, kJcEntryTransform);
    if (transform == nullptr || output == nullptr || capacity == 0) return -1;
    DWORD needed = 0;
    transform(context, input, length, nullptr, 0, &needed);
    if (needed == 0 || needed >= kJcLargestAnswer) return -1;
    WipedBlock block(static_cast<std::size_t>(needed) + 1);
    if (!block) return -1;
    DWORD produced = 0;
    const DWORD status = transform(context, input, length, block.bytes(), needed + 1, &produced);
    // A length beyond the block the component was given is a fault of its own: refused.
    if (status != kJcStatusOk || produced > needed + 1) {
        output[0] = 0;
        return -1;
    }
    const DWORD keep = produced < capacity - 1 ? produced : capacity - 1;
    std::memcpy(output, block.bytes(), keep);
    output[keep] = 0;
    return static_cast<LONG>(keep);
}

LONG GrSetupJcTransform(DWORD mode, const JcInterfaces& jc, HANDLE context, HANDLE connection) {
    if (mode != kJcModeSecure) return 0;
    WipedBlock userName(kJcCredentialBlockBytes);
    WipedBlock networkKey(kJcCredentialBlockBytes);
    if (!userName || !networkKey) return -1;
    LONG status = GrReadJcItemWide(jc, kJcItemAuthUserName, kJcCredentialBlockBytes, userName.wide(), connection);
    if (status != 0) return status;
    status = GrReadJcItemWide(jc, kJcItemNetworkKey, kJcCredentialBlockBytes, networkKey.wide(), connection);
    if (status != 0) return status;
    auto setParameter = Entry<JcSetParameterFn>(jc.transform, kJcEntrySetParameter);
    if (setParameter == nullptr) return -1;
    const JcCredentialParameter parameter{userName.wide(), networkKey.wide()};
    return static_cast<LONG>(setParameter(context, kJcParamCredentials, &parameter, sizeof parameter));
}

LONG GrProtectJcPassword(HANDLE printer, char* output, const JcInterfaces& jc, HANDLE connection) {
    if (output == nullptr) return -1;
    output[0] = 0;
    WipedBlock first(kJcWorkBlockBytes);
    WipedBlock second(kJcWorkBlockBytes);
    if (!first || !second) return -1;
    auto open = Entry<JcTransformOpenFn>(jc.transform, kJcEntryTransformOpen);
    auto close = Entry<JcTransformCloseFn>(jc.transform, kJcEntryTransformClose);
    if (open == nullptr || close == nullptr) return -1;

    // The password in the mode the printer asks for.
    const DWORD mode = GrIsSecureJcMode(printer) ? kJcModeSecure : kJcModePlain;
    HANDLE context = nullptr;
    LONG status = static_cast<LONG>(open(mode, &context));
    if (status != 0) return status;
    status = GrSetupJcTransform(mode, jc, context, connection);
    if (status == 0) status = GrReadJcItemWide(jc, kJcItemPassword, kJcWorkBlockBytes, first.wide(), connection);
    if (status != 0) {
        close(context);
        return status;
    }
    // Converted straight into the work block, so that no other copy of the password is made
    // (the text has at most 255 characters, which fit 512 bytes in any code page).
    const int converted = WideCharToMultiByte(CP_ACP, 0, first.wide(), -1, reinterpret_cast<char*>(second.bytes()),
                                              static_cast<int>(kJcWorkBlockBytes - 1), nullptr, nullptr);
    second.bytes()[kJcWorkBlockBytes - 1] = 0;
    const DWORD plainLength =
        converted > 0 ? static_cast<DWORD>(Length8(reinterpret_cast<const char*>(second.bytes()), kJcWorkBlockBytes))
                      : 0;
    GrWipe(first.bytes(), first.size());
    const LONG firstLength = GrJcTransform(second.bytes(), plainLength, first.bytes(), kJcWorkBlockBytes, jc, context);
    close(context);
    if (firstLength <= 0) return -1;

    // Then the result of that through the second transform.
    context = nullptr;
    status = static_cast<LONG>(open(kJcModeUnprotect, &context));
    if (status != 0) return status;
    GrWipe(second.bytes(), second.size());
    const LONG length = GrJcTransform(first.bytes(), static_cast<DWORD>(firstLength), second.bytes(),
                                      kJcWorkBlockBytes, jc, context);
    close(context);
    if (length < 0) return -1;
    const std::size_t keep =
        static_cast<std::size_t>(length) < kJcPasswordOutputBytes - 1 ? static_cast<std::size_t>(length)
                                                                       : kJcPasswordOutputBytes - 1;
    std::memcpy(output, second.bytes(), keep);
    output[keep] = 0;
    return 0;
}
