// QSVLDrvGetStatus and QSVLDrvSetStatus: the checks of the exports, the version rules,
// the last-error bracket around the handlers, and for a change the snapshots taken before
// it and put back when any step refuses.
//
// The caller's record is as large as its version says (the catalogue states each size, and
// a GET with a null record answers it); the change bitmap holds 32 bytes below level 6, else
// 64 (the capability-0 answer's size at the level the program negotiated). Both exports read
// the level once at their start, so those sizes hold for the whole call.
#include <platform/windows.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <memory>
#include <new>
#include <vector>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "api/api_items.h"
#include "api/status_dispatch.h"
#include "caps/caps_table.h"
#include "caps/devmode_export.h"
#include "qsvl/api_session.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/settings.h"
#include "session/context.h"
#include "status/status_handlers.h"
#include "settings/setting_rules.h"
#include "store/chapters.h"
#include "store/host.h"
#include "store/item_store.h"
#include "store/module_data.h"
#include "table_ids.h"

#define QSVLEXC_EXPORT __attribute__((visibility("default")))

namespace {

constexpr WORD kPresetNone = 255;
// The largest section list or section a change snapshots for its roll-back (characters).
constexpr DWORD kMaxIniSnapshotChars = 4u << 20;

bool IdIn(DWORD id, std::initializer_list<DWORD> ids) {
    for (DWORD i : ids)
        if (i == id) return true;
    return false;
}

bool IsOptionCheckedId(DWORD id) { return IdIn(id, {5, 35, 39, 42, 43, 46, 48, 51, 79}); }
bool IsPrintActionId(DWORD id) { return (id >= 29 && id <= 33) || (id >= 76 && id <= 78); }
bool IsMacroBoundId(DWORD id) {
    return IdIn(id, {34, 35, 38, 39, 40, 41, 42, 43, 46, 49, 257}) || (id >= 265 && id <= 269);
}

// The colour and quality settings of a model that offers user quality sets are changed from
// outside only through the interface's own set (macro 160): while it is not the one chosen,
// a change is refused.
bool IsBoundToUserQualitySet(SettingsContext* ctx) {
    const LONG offered = ApiCapsAnswer(ctx, 270);
    if (offered == -1 || offered == 0) return false;
    return !ApiIsUserMacroQuality(ctx);
}

// Keys of one INI file: section -> key -> value, as the profile functions read them.
using IniKeys = std::map<std::u16string, std::map<std::u16string, std::u16string>>;

// A NUL-separated, double-NUL-ended list read by a profile function that answers size - 2
// when its buffer is too small; empty when the list cannot be read whole.
template <typename Read>
std::vector<WCHAR> ReadProfileList(Read read) {
    for (DWORD size = 4096; size <= kMaxIniSnapshotChars; size *= 2) {
        std::vector<WCHAR> buffer(size, 0);
        const DWORD got = read(buffer.data(), size);
        if (got + 2 < size) {
            buffer.resize(got + 1);
            return buffer;
        }
    }
    return {};
}

bool ReadIniKeys(LPCWSTR path, IniKeys* out) {
    const std::vector<WCHAR> names =
        ReadProfileList([&](WCHAR* b, DWORD n) { return GetPrivateProfileSectionNamesW(b, n, path); });
    if (names.empty()) return false;
    for (const WCHAR* section = names.data(); *section != 0; section += std::u16string_view(section).size() + 1) {
        const std::vector<WCHAR> lines =
            ReadProfileList([&](WCHAR* b, DWORD n) { return GetPrivateProfileSectionW(section, b, n, path); });
        if (lines.empty()) return false;
        auto& keys = (*out)[section];
        for (const WCHAR* line = lines.data(); *line != 0; line += std::u16string_view(line).size() + 1) {
            const std::u16string_view text(line);
            const size_t eq = text.find(u'=');
            if (eq == std::u16string_view::npos) continue;
            keys[std::u16string(text.substr(0, eq))] = std::u16string(text.substr(eq + 1));
        }
    }
    return true;
}

// The settings INI's keys as they were before a change. The handlers write print methods,
// stamps, quality sets and lists there; a change that fails takes back exactly the keys that
// differ from the snapshot. The settings mutex is held from the snapshot to the put-back, so
// every difference is this change's own: another process's save waits and is kept, and a file
// that did not exist is never removed.
class IniSnapshot {
public:
    explicit IniSnapshot(SettingsContext* ctx) : ctx_(ctx) {
        LPCWSTR path = CfgGetIniPath(ctx);
        if (path == nullptr || path[0] == 0) return;
        StoAcquireSetupMutex(ctx_);
        held_ = true;
        path_ = path;
        taken_ = ReadIniKeys(path, &before_);
    }
    ~IniSnapshot() {
        if (held_) StoReleaseSetupMutex(ctx_);
    }
    IniSnapshot(const IniSnapshot&) = delete;
    IniSnapshot& operator=(const IniSnapshot&) = delete;

    void Restore() const {
        if (!taken_) return;
        IniKeys now;
        if (!ReadIniKeys(path_.c_str(), &now)) return;
        LPCWSTR file = path_.c_str();
        for (const auto& [section, keys] : now) {
            const auto was = before_.find(section);
            if (was == before_.end()) {
                WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, file);
                continue;
            }
            for (const auto& [key, value] : keys)
                if (was->second.find(key) == was->second.end())
                    WritePrivateProfileStringW(section.c_str(), key.c_str(), nullptr, file);
        }
        for (const auto& [section, keys] : before_) {
            const auto is = now.find(section);
            for (const auto& [key, value] : keys) {
                if (is != now.end()) {
                    const auto k = is->second.find(key);
                    if (k != is->second.end() && k->second == value) continue;
                }
                WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file);
            }
        }
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    }

private:
    SettingsContext* ctx_;
    std::u16string path_;
    IniKeys before_;
    bool held_ = false;
    bool taken_ = false;
};

// Availability of the row's main setting, with the exceptions of the change rules; 1 when
// the change may go on.
bool MainSettingAllows(SettingsContext* ctx, const StatusItemEntry* row, DWORD id, const BYTE* record) {
    if (row->mainSetting == 0) return true;
    const ModelNode* node = ApiGetEffectiveNode(ctx, row->mainSetting);
    if (node == nullptr) return true;
    const bool disabled = ApiIsNodeDisabled(ctx, node) != FALSE;
    const bool hidden = ApiIsNodeHidden(ctx, node) != FALSE;
    if (!disabled && !hidden) return true;
    if (id >= 265 && id <= 269) return true;
    if (id == 15 && CfgIsDuplexLocked(ctx)) return true;
    if (id == 14 && CfgIsNupKindLocked(ctx)) return true;
    if (id == 28 && hidden) return true;
    if (id == 19 && hidden) {
        if (LeRead32(record + 28) == 0) return false;
        return ApiIsSettingUsable(ctx, Item::zdmSortType) != FALSE;
    }
    return false;
}

}  // namespace

BOOL ApiCompareInputVersion(const StatusItemEntry* row, const BYTE* record) {
    if (row == nullptr || record == nullptr) return FALSE;
    return LeRead32(record) > row->version ? TRUE : FALSE;
}

LONG ApiCapsAnswer(SettingsContext* ctx, DWORD capsId) {
    const CapsEntry* row = ApiFindCapsRow(capsId);
    if (ctx == nullptr || row == nullptr || row->supported == 0 || row->handler == nullptr) return -1;
    if (row->gateItem != 0 && !ApiIsOptionAvailable(ctx, row->gateItem)) return 0;
    return row->handler(ctx, capsId, nullptr);
}

void ApiResetMarginsIfOff(SettingsContext* ctx) {
    if (ctx != nullptr && CfgGetItemValue(ctx, Item::zdmFuncSelectMargin) == 0) ApiResetMarginItems(ctx);
}

void ApiPrepareSet(DWORD session) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->defaultDevmode == nullptr) return;
    CfgFreeDefaultDevmodeLists(ctx);
    CfgSaveDefaultDevmode(ctx);
    ApiSnapshotCommandStates(session);
}

extern "C" QSVLEXC_EXPORT LONG QSVLDrvGetStatus(DWORD session, DWORD id, void* recordIn, DWORD version) {
    try {
        if (session == 0) return -1;
        ApiLevelScope pin;
        if (ApiSessionContext(session) == nullptr) return -1;
        auto* record = static_cast<BYTE*>(recordIn);
        if (!ApiIsItemSupported(kApiKindStatus, id)) {
            ApiSetLastError(session, kApiErrNotSupported);
            return -1;
        }
        const StatusItemEntry* row = ApiFindStatusItem(id);
        if (row == nullptr) {
            ApiSetLastError(session, kApiErrGeneral);
            return -1;
        }
        if (row->supported == 0) {
            ApiSetLastError(session, kApiErrNotSupported);
            return -1;
        }
        if (row->get == nullptr) return -1;
        ApiPrinterScope printer(session, false);
        if (!printer) {
            ApiSetLastError(session, kApiErrGeneral);
            return -1;
        }
        const LONG kept = ApiGetLastError(session);
        ApiSetLastError(session, kApiErrGeneral);
        if (version != 0 && version > row->version) {
            ApiSetLastError(session, kApiErrVersion);
            return -1;
        }
        // The handler gets the version as asked (0: the item's own). The record's first
        // word names that version, the item's own for 0, whatever the handler answered.
        const LONG answer = row->get(session, id, record, version);
        if (record != nullptr) LeWrite32(record, version == 0 ? row->version : version);
        if (answer != -1) ApiSetLastError(session, kept);
        return answer;
    } catch (...) {
        return -1;
    }
}

extern "C" QSVLEXC_EXPORT LONG QSVLDrvSetStatus(DWORD session, DWORD id, void* recordIn, void* changeBitmapIn, LONG mode) {
    try {
        if (session == 0) return -1;
        ApiLevelScope pin;
        const LONG level = ApiGetLevel();
        SettingsContext* ctx = ApiSessionContext(session);
        if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return -1;
        auto* record = static_cast<BYTE*>(recordIn);
        auto* changeBitmap = static_cast<BYTE*>(changeBitmapIn);
        const size_t bitmapBytes = ApiBitmapSizeAt(level);
        if (!ApiIsItemSupported(kApiKindStatus, id)) {
            ApiSetLastError(session, kApiErrNotSupported);
            return -1;
        }
        const StatusItemEntry* row = ApiFindStatusItem(id);
        LONG refusal = 0;
        if (row == nullptr)
            refusal = kApiErrGeneral;
        else if (row->supported == 0)
            refusal = kApiErrNotSupported;
        else if (record == nullptr)
            refusal = kApiErrMissingInput;
        else if (row->set == nullptr)
            refusal = kApiErrGeneral;
        if (refusal != 0) {
            ApiSetLastError(session, refusal);
            return -1;
        }
        ApiPrinterScope printer(session, true);
        if (!printer) {
            ApiSetLastError(session, kApiErrGeneral);
            return -1;
        }
        const bool newer = ApiCompareInputVersion(row, record) != FALSE;
        if (newer && mode == 2) return static_cast<LONG>(row->version);

        // Snapshots of what a failed change puts back.
        BYTE* devmodeCopy = ApiSnapshotDevmode(ctx);
        BYTE* section3Copy = ApiSnapshotSection3(ctx);
        const IniSnapshot ini(ctx);
        WorkRecord* w = ctx->work;
        const size_t chapterCount = w->chapterEntries != nullptr ? w->chapterCapacity : 0;
        std::unique_ptr<ChapterEntry[]> chapterCopy;
        LONG result = 0;
        if (chapterCount != 0) {
            chapterCopy.reset(new (std::nothrow) ChapterEntry[chapterCount]);
            if (chapterCopy != nullptr)
                std::memcpy(chapterCopy.get(), w->chapterEntries, chapterCount * sizeof(ChapterEntry));
        }
        if (devmodeCopy == nullptr || section3Copy == nullptr || (chapterCount != 0 && chapterCopy == nullptr)) result = -1;

        bool marginArmed = false;
        auto refuse = [&](LONG code) {
            ApiSetLastError(session, code);
            result = -1;
        };
        if (result == 0) {
            marginArmed = ApiMarginCheckNeeded(ctx, id) != FALSE;
            StoLoadPrinterDataSettings(printer.handle(), 1, ctx);
            ApiPrepareSet(session);
            if (IsOptionCheckedId(id) && !ApiIsOptionAvailable(ctx, row->mainSetting))
                refuse(kApiErrNotSupported);
            else if (IsPrintActionId(id) && ApiIsTerminalServerLocked(ctx))
                refuse(kApiErrTerminalServer);
            else if (IsMacroBoundId(id) && IsBoundToUserQualitySet(ctx))
                refuse(kApiErrMacroBound);
            else if ((id == 70 || id == 71) && level < 15)
                refuse(kApiErrNotSupported);
            else if (!MainSettingAllows(ctx, row, id, record))
                refuse(kApiErrNotAvailable);
        }
        if (result == 0) {
            // Memory that runs out inside a handler or the re-evaluation fails the change with
            // last error 100; the snapshots below still put everything back.
            try {
                const LONG kept = ApiGetLastError(session);
                ApiSetLastError(session, kApiErrNotAvailable);
                if (row->set(session, id, record, changeBitmap, mode) != 1) {
                    result = -1;
                } else {
                    ApiSetLastError(session, kept);
                    ApiReevaluateAfterSet(session, row, id, record, changeBitmap, bitmapBytes);
                    if (changeBitmap != nullptr && ApiCapsAnswer(ctx, 34) == 0) ApiBitClear(changeBitmap, bitmapBytes, 18);
                    if (row->verify != nullptr && row->verify(session, id, record, changeBitmap, mode) != 1) {
                        refuse(kApiErrNotAvailable);
                    } else {
                        if (marginArmed) ApiResetMarginsIfOff(ctx);
                        result = newer ? static_cast<LONG>(row->version) : 0;
                        if (id != 50 && id != 56)
                            if (ItemDescriptor* d = CfgFindItem(ctx, Item::zdmPresetNo)) CfgWriteItemRaw(ctx, d, kPresetNone);
                    }
                }
            } catch (const std::bad_alloc&) {
                refuse(kApiErrGeneral);
            }
        }

        const bool failed = result == -1;
        ApiRestoreDevmode(ctx, devmodeCopy, failed);
        ApiRestoreSection3(ctx, section3Copy, failed);
        if (failed) {
            if (changeBitmap != nullptr) std::memset(changeBitmap, 0, bitmapBytes);
            if (chapterCopy != nullptr && w->chapterEntries != nullptr) {
                const size_t now = w->chapterCapacity;
                std::memset(w->chapterEntries, 0, now * sizeof(ChapterEntry));
                std::memcpy(w->chapterEntries, chapterCopy.get(), (now < chapterCount ? now : chapterCount) * sizeof(ChapterEntry));
            }
            CfgSaveWorkItems(ctx);
            ini.Restore();
        }
        return result;
    } catch (...) {
        return -1;
    }
}
