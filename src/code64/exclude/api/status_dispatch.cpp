// QSVLDrvGetStatus and QSVLDrvSetStatus: the checks of the exports, the version rules,
// the last-error bracket around the handlers, and for a change the snapshots taken before
// it and put back when any step refuses.
//
// The caller's record is as large as its version says (the catalogue states each size, and
// a GET with a null record answers it); the change bitmap holds 32 bytes below level 6, else
// 64 (the capability-0 answer's size at the level the program negotiated). Both exports read
// the level once at their start, so those sizes hold for the whole call.
#include <platform/atomic_file.h>
#include <platform/windows.h>

#include <cstring>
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
#include "store/item_store.h"
#include "store/module_data.h"
#include "table_ids.h"

#define QSVLEXC_EXPORT __attribute__((visibility("default")))

namespace {

constexpr WORD kPresetNone = 255;
// The largest settings INI a change snapshots for its roll-back.
constexpr DWORD kMaxIniSnapshotBytes = 4u << 20;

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

// The colour and quality settings are bound to a quality set when the model offers user
// quality sets and one of the user's sets is in use: the job applies that set over them, so a
// change from outside would not reach it. With "User settings" off they are the session's own
// and may be changed; with the interface's own set (macro 160) they are what that set holds.
bool IsBoundToUserQualitySet(SettingsContext* ctx) {
    const LONG offered = ApiCapsAnswer(ctx, 270);
    if (offered == -1 || offered == 0) return false;
    return CfgGetItemValue(ctx, Item::zdmUseUserMacro) != 0 && !ApiIsUserMacroQuality(ctx);
}

// The settings INI as it was before a change, written back when the change fails: the
// handlers write print methods, stamps, quality sets and lists there.
class IniSnapshot {
public:
    explicit IniSnapshot(SettingsContext* ctx) {
        LPCWSTR path = CfgGetIniPath(ctx);
        if (path == nullptr || path[0] == 0) return;
        path_ = path;
        HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) {
            taken_ = true;  // absent: a failed change removes what it created
            return;
        }
        const DWORD size = GetFileSize(f, nullptr);
        if (size != INVALID_FILE_SIZE && size <= kMaxIniSnapshotBytes) {
            bytes_.resize(size);
            DWORD got = 0;
            if (size == 0 || (ReadFile(f, bytes_.data(), size, &got, nullptr) && got == size)) {
                existed_ = true;
                taken_ = true;
            }
        }
        CloseHandle(f);
    }
    void Restore() const {
        if (!taken_) return;
        if (!existed_) {
            DeleteFileW(path_.c_str());
            return;
        }
        QsvlWriteFileAtomicW(path_.c_str(), bytes_.data(), static_cast<DWORD>(bytes_.size()));
    }

private:
    std::u16string path_;
    std::vector<BYTE> bytes_;
    bool existed_ = false;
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
    if (id == 28 && hidden && !disabled) return true;
    if (id == 19 && hidden && !disabled) {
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
