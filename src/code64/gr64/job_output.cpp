// The output of a document: the output library loaded from the driver directory, or a chain
// of filter plug-ins whose first member is loaded and handed the names of the rest; the
// entry points bound to the command stream, and the calls at document and page boundaries.
#include "job_output.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "device_directory.h"
#include "device_record.h"
#include "stream_chunks.h"
#include "text_convert.h"
#include "qsvl/session.h"

namespace {

// Entry points pass through FARPROC and back by way of a plain pointer.
template <typename To, typename From>
To FnCast(From fn) {
    return reinterpret_cast<To>(reinterpret_cast<void*>(fn));
}

template <typename Fn>
Fn ProcOf(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// An entry of the filter's table, read by its byte offset.
template <typename Fn>
Fn FilterEntry(const void* table, std::size_t offset) {
    if (table == nullptr) return nullptr;
    Fn fn = nullptr;
    std::memcpy(&fn, static_cast<const BYTE*>(table) + offset, sizeof fn);
    return fn;
}

bool FilterBound(const PrinterDevice* pdev) { return pdev->filterMode != 0 && pdev->filterInterface != nullptr; }

// A copy of the text in the allocation an id list's texts use.
char* CopyText(const char* text) {
    const std::size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy != nullptr) std::memcpy(copy, text, n + 1);
    return copy;
}

void DropFilterLists(PrinterDevice* pdev) {
    StoFreeIdList(static_cast<GrFilterNameList*>(pdev->filterNames));
    pdev->filterNames = nullptr;
    StoFreePluginList(static_cast<PluginList*>(pdev->pluginList));
    pdev->pluginList = nullptr;
    pdev->filterMode = 0;
}

void ClearFilterBinding(PrinterDevice* pdev) {
    pdev->filterInterface = nullptr;
    pdev->filterGetInterface = nullptr;
    pdev->filterDisposeInterface = nullptr;
}

// Gives back a table fetched from the plug-in, when it offers the entry.
void DisposeTable(PrinterDevice* pdev) {
    auto dispose = FnCast<FilterDisposeInterfaceFn>(pdev->filterDisposeInterface);
    if (dispose != nullptr && pdev->filterInterface != nullptr) dispose(pdev->filterInterface);
    ClearFilterBinding(pdev);
}

// Frees the module behind the stream and unbinds it, so that no later call reaches it.
void UnloadModule(PrinterDevice* pdev) {
    CommandStream& stream = pdev->stream;
    if (stream.outputModule != nullptr && FreeLibrary(static_cast<HMODULE>(stream.outputModule)))
        GrBindStreamOutput(&stream, nullptr, 0, nullptr);
    if (stream.outputModule == nullptr) ClearFilterBinding(pdev);
}

// The wide path as 8-bit text of the ANSI code page.
std::string AnsiPath(const WCHAR* path) {
    std::size_t n = 0;
    while (path[n] != 0) ++n;
    std::string bytes(2 * n + 1, '\0');
    const int got = GrUnicodeToAnsi(bytes.data(), path, static_cast<int>(2 * n), 0x80);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// The first module of the chain, or null: the first name, loaded only from an absolute
// path. A list whose records have no install path starts with the output library itself,
// which offers no filter interface, so binding the chain then fails the document.
HMODULE LoadFirstFilter(const GrFilterNameList* names) {
    if (names == nullptr || names->count < 2 || names->ids[0] == nullptr) return nullptr;
    if (!GrIsAbsoluteModulePath(names->ids[0])) return nullptr;
    return GrLoadLibraryAnsi(names->ids[0]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Filter plug-ins

GrFilterNameList* GrBuildFilterNames(const PluginList* plugins, const char* outputLibraryPath) {
    if (outputLibraryPath == nullptr) return nullptr;
    DWORD paths = 0;
    if (plugins != nullptr && plugins->records != nullptr)
        for (DWORD i = 0; i < plugins->count; ++i)
            if (plugins->records[i] != nullptr && plugins->records[i]->installPath != nullptr) ++paths;
    auto* list = static_cast<GrFilterNameList*>(std::calloc(1, sizeof(GrFilterNameList)));
    if (list == nullptr) return nullptr;
    list->count = paths + 2;
    list->ids = static_cast<char**>(std::calloc(paths + 2, sizeof(char*)));
    if (list->ids == nullptr) {
        std::free(list);
        return nullptr;
    }
    DWORD at = 0;
    if (paths > 0) {
        for (DWORD i = 0; i < plugins->count; ++i) {
            const PluginRecord* record = plugins->records[i];
            if (record == nullptr || record->installPath == nullptr) continue;
            if ((list->ids[at++] = CopyText(record->installPath)) == nullptr) {
                StoFreeIdList(list);
                return nullptr;
            }
        }
    }
    if ((list->ids[at] = CopyText(outputLibraryPath)) == nullptr) {
        StoFreeIdList(list);
        return nullptr;
    }
    return list;
}

void GrFreeFilterLists(PrinterDevice* pdev) {
    if (pdev != nullptr) DropFilterLists(pdev);
}

BOOL GrBindFilter(PrinterDevice* pdev) {
    ClearFilterBinding(pdev);
    auto module = static_cast<HMODULE>(pdev->stream.outputModule);
    if (module == nullptr) return FALSE;
    auto getInterface = ProcOf<FilterGetInterfaceFn>(module, "IQSVLGetInterface");
    if (getInterface == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    pdev->filterGetInterface = FnCast<FARPROC>(getInterface);
    pdev->filterDisposeInterface =
        FnCast<FARPROC>(ProcOf<FilterDisposeInterfaceFn>(module, "IQSVLDisposeInterface"));
    void* table = nullptr;
    if (!getInterface(kFilterInterfaceVersion, &table) || table == nullptr) {
        ClearFilterBinding(pdev);
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    pdev->filterInterface = table;
    // A chain that cannot be opened or written to would take the job nowhere.
    if (FilterEntry<FilterOpenFn>(table, kFilterOpen) == nullptr ||
        FilterEntry<StreamWriteFn>(table, kFilterWrite) == nullptr) {
        DisposeTable(pdev);
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    return TRUE;
}

bool GrIsAbsoluteModulePath(const char* path) {
    if (path == nullptr) return false;
    const auto letter = static_cast<unsigned char>(path[0]);
    const bool drive = ((letter | 0x20) >= 'a' && (letter | 0x20) <= 'z') && path[1] == ':' &&
                       (path[2] == '\\' || path[2] == '/');
    const bool unc = path[0] == '\\' && path[1] == '\\' && path[2] != 0;
    return drive || unc;
}

HMODULE GrLoadLibraryAnsi(const char* path) {
    if (path == nullptr || path[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int chars = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (chars <= 0) return nullptr;
    std::u16string wide(static_cast<std::size_t>(chars), u'\0');
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), chars) <= 0) return nullptr;
    return LoadLibraryW(wide.c_str());
}

// ---------------------------------------------------------------------------
// Loading, opening and closing the output

BOOL GrLoadOutput(PrinterDevice* pdev) {
    CommandStream& stream = pdev->stream;
    WCHAR path[kGrDriverDirChars + 1] = {};
    const bool havePath = pdev->outputLibraryName != nullptr &&
                          GrGetDriverDirectory(pdev, pdev->printer, path, TRUE) && path[0] != 0;
    path[kGrDriverDirChars] = 0;

    HMODULE module = nullptr;
    if (pdev->filterMode != 0) {
        StoFreeIdList(static_cast<GrFilterNameList*>(pdev->filterNames));
        pdev->filterNames = nullptr;
        if (havePath) {
            const std::string ansi = AnsiPath(path);
            pdev->filterNames = GrBuildFilterNames(static_cast<const PluginList*>(pdev->pluginList), ansi.c_str());
        }
        if (pdev->filterNames == nullptr) {
            DropFilterLists(pdev);
        } else {
            module = LoadFirstFilter(static_cast<GrFilterNameList*>(pdev->filterNames));
            // The chain cannot start: the document goes to the output library instead.
            if (module == nullptr) DropFilterLists(pdev);
        }
    }
    if (module == nullptr && havePath) module = LoadLibraryW(path);
    if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    GrBindStreamOutput(&stream, module, 0, nullptr);

    if (pdev->filterMode != 0) {
        // A plug-in that cannot be bound fails the document; its module stays loaded, with
        // nothing to write to, until the document ends.
        if (!GrBindFilter(pdev)) {
            DropFilterLists(pdev);
            return FALSE;
        }
        GrBindStreamOutput(&stream, module, 0, FilterEntry<StreamWriteFn>(pdev->filterInterface, kFilterWrite));
        return TRUE;
    }
    auto write = ProcOf<StreamWriteFn>(module, "DrvSplWritePrinter");
    if (write == nullptr) {
        // Without a write entry every byte of the job would be dropped: refuse the document.
        UnloadModule(pdev);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    GrBindStreamOutput(&stream, module, 0, write);
    return TRUE;
}

BOOL GrOpenOutput(PrinterDevice* pdev, DWORD jobId) {
    CommandStream& stream = pdev->stream;
    if (FilterBound(pdev)) {
        auto open = FilterEntry<FilterOpenFn>(pdev->filterInterface, kFilterOpen);
        auto* names = static_cast<GrFilterNameList*>(pdev->filterNames);
        std::uint64_t handle = 0;
        // A chain that does not open fails the document. Its table goes back at once (ending
        // the document must not end or close a handle the open never gave); the module stays
        // loaded, with nothing to write to, until the document ends.
        if (open == nullptr || names == nullptr || !open(&handle, names->ids)) {
            DisposeTable(pdev);
            DropFilterLists(pdev);
            GrBindStreamOutput(&stream, stream.outputModule, 0, nullptr);
            SetLastError(ERROR_GEN_FAILURE);
            return FALSE;
        }
        stream.handle = handle;
        if (auto startDoc = FilterEntry<FilterStartDocFn>(pdev->filterInterface, kFilterStartDoc))
            startDoc(handle, pdev->printer, jobId);
        return TRUE;
    }
    auto module = static_cast<HMODULE>(stream.outputModule);
    if (module == nullptr) return FALSE;
    auto startDoc = ProcOf<OutputStartDocFn>(module, "DrvSplStartDocEx");
    if (startDoc == nullptr) startDoc = ProcOf<OutputStartDocFn>(module, "DrvSplStartDoc");
    if (startDoc != nullptr) stream.handle = startDoc(pdev->printer, jobId);
    return TRUE;
}

void GrCloseOutput(PrinterDevice* pdev) {
    CommandStream& stream = pdev->stream;
    if (FilterBound(pdev)) {
        const void* table = pdev->filterInterface;
        if (auto endDoc = FilterEntry<FilterHandleFn>(table, kFilterEndDoc)) endDoc(stream.handle);
        if (auto close = FilterEntry<FilterHandleFn>(table, kFilterClose)) close(stream.handle);
        DisposeTable(pdev);
    } else if (stream.outputModule != nullptr) {
        auto module = static_cast<HMODULE>(stream.outputModule);
        if (auto endDoc = ProcOf<OutputHandleFn>(module, "DrvSplEndDoc")) endDoc(stream.handle);
        if (auto close = ProcOf<OutputHandleFn>(module, "DrvSplClose")) close(stream.handle);
    }
    UnloadModule(pdev);
}

void GrOutputStartPage(PrinterDevice* pdev) {
    const CommandStream& stream = pdev->stream;
    if (FilterBound(pdev)) {
        if (auto startPage = FilterEntry<FilterHandleFn>(pdev->filterInterface, kFilterStartPage))
            startPage(stream.handle);
    } else if (auto startPage = ProcOf<OutputHandleFn>(static_cast<HMODULE>(stream.outputModule), "DrvSplStartPage")) {
        startPage(stream.handle);
    }
}

BOOL GrOutputEndPage(PrinterDevice* pdev) {
    const CommandStream& stream = pdev->stream;
    if (FilterBound(pdev)) {
        auto endPage = FilterEntry<FilterHandleFn>(pdev->filterInterface, kFilterEndPage);
        return (endPage == nullptr || endPage(stream.handle)) ? TRUE : FALSE;
    }
    if (auto endPage = ProcOf<OutputHandleFn>(static_cast<HMODULE>(stream.outputModule), "DrvSplEndPage"))
        endPage(stream.handle);
    return TRUE;
}
