// Printer data of the platform stand-in: typed values under keys of a printer, kept in the
// printer's data.txt; GetPrinterDataW and SetPrinterDataW use the key "PrinterDriverData".
// A driver reads its values one by one, many per call: reads share the file's parsed tree
// while its text stays the same.
// Reads answer ERROR_MORE_DATA with the size needed (also when no buffer is given) and
// ERROR_FILE_NOT_FOUND for a missing value. While the read-only fact is set, every change
// answers ERROR_ACCESS_DENIED. Inside a PlatPrinterReadScope a thread's reads look at each
// printer's record and data file (and each INI file, ini.cpp) once, until a write.
#include "spooler_store.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

namespace plat {
namespace {

constexpr char16_t kDriverDataKey[] = u"PrinterDriverData";

// What the reads of a thread inside a read scope found: each printer's name as its record
// gives it (by the name it was opened with) and each printer's data tree (by path). A write
// through the platform forgets them all.
// The generation names the scope's current look at the files: reads kept elsewhere for it
// (INI files, printer and driver records) hold while it stays the same. Every scope and every
// forgetting takes a new number, never one another thread's scope had.
std::atomic<unsigned long> g_lastGeneration{0};

struct ReadScope {
    int depth = 0;
    unsigned long generation = 0;
    std::unordered_map<std::u16string, std::u16string> names;
    std::unordered_map<std::string, std::shared_ptr<const KeyTree>> trees;
    void Forget() {
        names.clear();
        trees.clear();
        generation = ++g_lastGeneration;
    }
};
thread_local ReadScope t_scope;

// The printer behind a handle, or the error to answer.
DWORD PrinterNameOf(HANDLE handle, std::u16string& name) {
    auto printer = HandleAs<PrinterObject>(handle, ObjectKind::Printer);
    if (!printer) return ERROR_INVALID_HANDLE;
    if (printer->server) return ERROR_INVALID_HANDLE;
    if (t_scope.depth > 0) {
        if (const auto it = t_scope.names.find(printer->name); it != t_scope.names.end()) {
            name = it->second;
            return ERROR_SUCCESS;
        }
    }
    PrinterRecord record;
    if (LoadPrinter(printer->name, record) != ERROR_SUCCESS) return ERROR_INVALID_PRINTER_NAME;
    name = record.name;
    if (t_scope.depth > 0) t_scope.names.insert_or_assign(printer->name, name);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD LoadScopedKeyTree(const std::string& path, std::shared_ptr<const KeyTree>& tree) {
    if (t_scope.depth > 0) {
        if (const auto it = t_scope.trees.find(path); it != t_scope.trees.end()) {
            tree = it->second;
            return ERROR_SUCCESS;
        }
    }
    const DWORD status = LoadSharedKeyTree(path, tree);
    if (status == ERROR_SUCCESS && t_scope.depth > 0) t_scope.trees.insert_or_assign(path, tree);
    return status;
}

namespace {

// The printer's data tree, read once within a read scope.
DWORD PrinterDataTree(const std::u16string& printer, std::shared_ptr<const KeyTree>& tree) {
    return LoadScopedKeyTree(PrinterDataPath(printer), tree);
}

DWORD ReadValue(HANDLE handle, std::u16string_view key, std::u16string_view value, LPDWORD type, LPBYTE data,
                DWORD size, LPDWORD needed) {
    if (needed == nullptr || key.empty()) return ERROR_INVALID_PARAMETER;
    std::u16string printer;
    if (const DWORD status = PrinterNameOf(handle, printer); status != ERROR_SUCCESS) return status;
    std::shared_ptr<const KeyTree> tree;
    if (const DWORD status = PrinterDataTree(printer, tree); status != ERROR_SUCCESS) return status;
    const KeyNode* node = tree->Find(key);
    const KeyValue* found = node ? node->Value(value) : nullptr;
    if (found == nullptr) return ERROR_FILE_NOT_FOUND;
    if (type) *type = found->type;
    *needed = static_cast<DWORD>(found->data.size());
    if (data == nullptr || size < found->data.size()) return ERROR_MORE_DATA;
    if (!found->data.empty()) std::memcpy(data, found->data.data(), found->data.size());
    return ERROR_SUCCESS;
}

// The printer's data holds what the drivers keep for the printer, the user code among it: the
// file is its owner's only, as the printer's record is.
DWORD SavePrinterBytes(const std::string& path, const std::string& bytes) {
    if (LeaveUnchanged(path, bytes, 0600u)) return ERROR_SUCCESS;
    AtomicHostFile file;
    DWORD error = ERROR_SUCCESS;
    if (!file.Open(path, &error) || !file.Write(bytes, &error)) return WriteError(error);
    file.SetMode(0600);
    return file.Commit(&error) ? ERROR_SUCCESS : WriteError(error);
}

DWORD SavePrinterData(const std::string& path, const KeyTree& tree, std::string_view headerComment) {
    return SavePrinterBytes(path, tree.Serialize(headerComment));
}

// Applies a change to the printer's data under the data lock. `changes` tells from the file's
// shared tree whether the change would alter it: when not, the tree is saved as it stands (which
// writes nothing while the file holds its bytes) without a copy of its own being parsed.
// The bytes of a shared tree as saved with a header, kept for the tree last saved: a run of
// writes that change nothing serialises the file's tree once. The tree is never changed while
// it is shared, so the same tree with the same header gives the same bytes.
std::string SharedTreeBytes(const std::shared_ptr<const KeyTree>& tree, const std::string& header) {
    struct Saved {
        std::mutex lock;
        std::weak_ptr<const KeyTree> tree;
        std::string header;
        std::string bytes;
    };
    static auto* saved = new Saved;  // outlives every static destructor
    std::lock_guard guard(saved->lock);
    if (saved->tree.lock() != tree || saved->header != header) {
        saved->bytes = tree->Serialize(header);
        saved->tree = tree;
        saved->header = header;
    }
    return saved->bytes;
}

template <typename Changes, typename Change>
DWORD ChangeData(HANDLE handle, Changes changes, Change change) {
    std::u16string printer;
    if (const DWORD status = PrinterNameOf(handle, printer); status != ERROR_SUCCESS) return status;
    if (CurrentFacts().printerDataReadOnly) return ERROR_ACCESS_DENIED;
    t_scope.Forget();
    RootFileLock lock("spooler-data");
    const std::string path = PrinterDataPath(printer);
    const std::string header = "Printer data of " + ToUtf8(printer);
    std::shared_ptr<const KeyTree> shared;
    if (const DWORD status = LoadSharedKeyTree(path, shared); status != ERROR_SUCCESS) return status;
    if (!changes(*shared)) return SavePrinterBytes(path, SharedTreeBytes(shared, header));
    KeyTree tree;
    if (const DWORD status = LoadKeyTree(path, tree); status != ERROR_SUCCESS) return status;
    if (const DWORD status = change(tree); status != ERROR_SUCCESS) return status;
    return SavePrinterData(path, tree, header);
}

// Whether the tree already holds the value with this type and these bytes, so that setting it
// would leave the tree as it is.
bool Holds(const KeyTree& tree, std::u16string_view key, std::u16string_view value, DWORD type,
           std::span<const BYTE> data) {
    const KeyNode* node = tree.Find(key);
    const KeyValue* found = node ? node->Value(value) : nullptr;
    return found != nullptr && found->type == type &&
           std::equal(found->data.begin(), found->data.end(), data.begin(), data.end());
}

DWORD WriteValue(HANDLE handle, std::u16string_view key, std::u16string_view value, DWORD type, LPBYTE data,
                 DWORD size) {
    if (key.empty() || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
    const std::span<const BYTE> bytes(data, size);
    return ChangeData(
        handle, [&](const KeyTree& tree) { return !Holds(tree, key, value, type, bytes); },
        [&](KeyTree& tree) -> DWORD {
        bool created = false;
        KeyNode* node = tree.Create(key, created);
        if (node == nullptr) return ERROR_INVALID_PARAMETER;
        node->SetValue(value, type, bytes);
        return ERROR_SUCCESS;
    });
}

DWORD RemoveValue(HANDLE handle, std::u16string_view key, std::u16string_view value) {
    if (key.empty()) return ERROR_INVALID_PARAMETER;
    return ChangeData(
        handle, [](const KeyTree&) { return true; },
        [&](KeyTree& tree) -> DWORD {
            KeyNode* node = tree.Find(key);
            return node && node->RemoveValue(value) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
}

}  // namespace

void ForgetScopedReads() {
    if (t_scope.depth > 0) t_scope.Forget();
}

unsigned long ScopedReadsGeneration() { return t_scope.depth > 0 ? t_scope.generation : 0; }

}  // namespace plat

using namespace plat;

PlatPrinterReadScope::PlatPrinterReadScope() {
    if (t_scope.depth++ == 0) t_scope.generation = ++g_lastGeneration;
}

PlatPrinterReadScope::~PlatPrinterReadScope() {
    if (--t_scope.depth == 0) t_scope.Forget();
}

extern "C" {

DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded) {
    return ReadValue(hPrinter, kDriverDataKey, View(pValueName), pType, pData, nSize, pcbNeeded);
}

DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                               DWORD nSize, LPDWORD pcbNeeded) {
    return ReadValue(hPrinter, View(pKeyName), View(pValueName), pType, pData, nSize, pcbNeeded);
}

DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
    return WriteValue(hPrinter, kDriverDataKey, View(pValueName), Type, pData, cbData);
}

DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                               DWORD cbData) {
    return WriteValue(hPrinter, View(pKeyName), View(pValueName), Type, pData, cbData);
}

DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
    return RemoveValue(hPrinter, kDriverDataKey, View(pValueName));
}

DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
    return RemoveValue(hPrinter, View(pKeyName), View(pValueName));
}

DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                              LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) {
    if (pcbValueName == nullptr || pcbData == nullptr) return ERROR_INVALID_PARAMETER;
    std::u16string printer;
    if (const DWORD status = PrinterNameOf(hPrinter, printer); status != ERROR_SUCCESS) return status;
    std::shared_ptr<const KeyTree> tree;
    if (const DWORD status = PrinterDataTree(printer, tree); status != ERROR_SUCCESS) return status;
    const KeyNode* node = tree->Find(kDriverDataKey);
    const size_t count = node ? node->values.size() : 0;
    if (dwIndex >= count) return ERROR_NO_MORE_ITEMS;
    if (cbValueName == 0 && cbData == 0) {
        // Both sizes zero asks for the largest name (bytes, with terminator) and data.
        DWORD maxName = 0, maxData = 0;
        for (const KeyValue& v : node->values) {
            maxName = std::max<DWORD>(maxName, static_cast<DWORD>((v.name.size() + 1) * sizeof(WCHAR)));
            maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
        }
        *pcbValueName = maxName;
        *pcbData = maxData;
        return ERROR_SUCCESS;
    }
    const KeyValue& value = node->values[dwIndex];
    const auto nameBytes = static_cast<DWORD>((value.name.size() + 1) * sizeof(WCHAR));
    const auto dataBytes = static_cast<DWORD>(value.data.size());
    *pcbValueName = nameBytes;
    *pcbData = dataBytes;
    if (pType) *pType = value.type;
    if (pValueName == nullptr || cbValueName < nameBytes || (dataBytes > 0 && (pData == nullptr || cbData < dataBytes)))
        return ERROR_MORE_DATA;
    std::memcpy(pValueName, value.name.c_str(), nameBytes);
    if (dataBytes) std::memcpy(pData, value.data.data(), dataBytes);
    return ERROR_SUCCESS;
}

}  // extern "C"
