// Sessions of the interface: the level read and negotiation, opening a session on a
// printer (a status-session context whose WorkRecord carries the ApiSession), closing it,
// the last error, and opening the session's printer for one call.
//
// Session ids are drawn from a counter that skips 0 and every id still open, so an id is
// never handed out twice while its session lives; the map from id to context is guarded
// by a lock (outside programs call on their own threads).
#include <platform/spooler_driver.h>
#include <platform/windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "api/api_items.h"
#include "qsvl/api_session.h"
#include "qsvl/context.h"
#include "qsvl/model_record.h"
#include "qsvl/presets.h"
#include "qsvl/process_attach.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "session/context.h"
#include "session/devmode_create.h"
#include "settings/history.h"
#include "store/ini_access.h"
#include "store/module_data.h"
#include "store/presets.h"
#include "store/stamps.h"
#include "table_ids.h"

#define QSVLEXC_EXPORT __attribute__((visibility("default")))

namespace {

struct OpenSession {
    SettingsContext* ctx;
    DWORD snapshotRows;
};

std::mutex g_sessionLock;
std::map<DWORD, OpenSession> g_sessions;
DWORD g_nextSessionId = 1;

// Resource text of the derived quality entry's name.
constexpr UINT kDerivedQualityNameString = 922;
// The quality entry enable derives from entry 0.
constexpr LONG kDerivedQualityEntry = 128;

DWORD AssignSessionId(SettingsContext* ctx, DWORD rows) {
    std::lock_guard<std::mutex> lock(g_sessionLock);
    for (;;) {
        const DWORD id = g_nextSessionId++;
        if (id == 0 || g_sessions.count(id) != 0) continue;
        g_sessions.emplace(id, OpenSession{ctx, rows});
        return id;
    }
}

// The 8-bit name in UTF-16 when it has 1..maxChars characters; empty otherwise (a longer
// name is refused rather than cut into another printer's name).
std::u16string WideName(const char* name, size_t maxChars) {
    if (name == nullptr) return {};
    const size_t n = strnlen(name, maxChars + 1);
    if (n == 0 || n > maxChars) return {};
    std::u16string wide(n, u'\0');
    const int got = MultiByteToWideChar(CP_ACP, 0, name, static_cast<int>(n), wide.data(), static_cast<int>(n));
    if (got <= 0) return {};
    wide.resize(static_cast<size_t>(got));
    return wide;
}

// The level that a model INI value gives: absent (-1) is 3, above 16 is 16; a negative
// value is taken as 0 (no items).
LONG LevelFromIni(INT value) {
    if (value == -1) return kApiInitialLevel;
    if (value > kApiMaxLevel) return kApiMaxLevel;
    if (value < 0) return 0;
    return value;
}

// Frees the ApiSession and its arrays, and clears the WorkRecord's reference.
void FreeApiSession(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->apiSession == nullptr) return;
    ApiSession* s = ctx->work->apiSession;
    CfgFreeBuffer(s->commandStates);
    CfgFreeBuffer(s->savedBlock);
    CfgFreeBuffer(s);
    ctx->work->apiSession = nullptr;
}

void CloseContext(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    FreeApiSession(ctx);
    ctx->printer = nullptr;
    ctx->printer2 = nullptr;
    CfgReleaseContext(ctx, kReleaseToCache);
    // The released context is parked; expire every parked one so that it goes now.
    CfgExpireContexts(TRUE);
}

// Derives quality entry 128 from entry 0: the character before the extension's dot of
// entry 0's file name becomes 'y', and entry 128's name is resource text 922. An entry
// whose file name has no dot with a character before it leaves entry 128 alone.
void DeriveQualityEntry(SettingsContext* ctx) {
    // Without a settings INI (a context without a WorkRecord) there is no entry 0 to read.
    if (CfgGetIniPath(ctx) == nullptr) return;
    WCHAR key[32];
    WCHAR text[MAX_PATH] = {};
    StoFormatQualityKey(key, 0);
    StoReadIniString(StoGetPrinterSection(ctx), key, u"", text, MAX_PATH, CfgGetIniPath(ctx));
    size_t nameStart = 0, dot = 0;
    bool haveDot = false;
    for (size_t i = 0; text[i] != 0; ++i) {
        if (text[i] == u'\\') {
            nameStart = i + 1;
            haveDot = false;
        } else if (text[i] == u'.') {
            dot = i;
            haveDot = true;
        }
    }
    if (!haveDot || dot <= nameStart) return;
    text[dot - 1] = u'y';
    StoFormatQualityKey(key, kDerivedQualityEntry);
    StoWriteIniString(StoGetPrinterSection(ctx), key, text, CfgGetIniPath(ctx));
    WCHAR name[MAX_PATH] = {};
    CfgLoadResourceText(ctx, kDerivedQualityNameString, name, MAX_PATH, FALSE);
    std::u16string nameKey = std::u16string(key) + u"Name";
    StoWriteIniString(StoGetPrinterSection(ctx), nameKey.c_str(), name, CfgGetIniPath(ctx));
}

// Creates the interface's stamp (256) from stamp 0 when the settings INI has none.
void EnsureApiStamp(SettingsContext* ctx) {
    if (ApiHasApiStamp(ctx)) return;
    CfgPushDevmodeHistory(ctx);
    StoLoadStamp(ctx, 0);
    if (ItemDescriptor* d = CfgFindItem(ctx, Item::wdmWmCharName)) CfgSetItemString(ctx, d, u"");
    StoSaveStamp(ctx, kStampNotCounted);
    CfgPopDevmodeHistory(ctx, TRUE);
}

// Asks the spooler for the printer's default device mode the way a program does: first its
// size, then the device mode itself into a zero-filled buffer of that size, which is freed
// again unused (a failed output call changes nothing). False when no buffer can be had: no
// memory or no size.
bool ProbeDefaultDevmode(HANDLE printer, LPWSTR name) {
    const LONG size = DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0);
    if (size <= 0) return false;
    auto* buffer = static_cast<DEVMODEW*>(CfgAlloc(static_cast<SIZE_T>(size)));
    if (buffer == nullptr) return false;
    DocumentPropertiesW(nullptr, printer, name, buffer, nullptr, DM_OUT_BUFFER);
    CfgFreeBuffer(buffer);
    return true;
}

// Builds the session block and everything the session keeps; false when an allocation
// fails.
bool BuildSessionState(SettingsContext* ctx, LPCWSTR name, LONG printerLevel, DWORD* rows) {
    WorkRecord* w = ctx->work;
    std::memset(w->printerName, 0, sizeof w->printerName);
    for (size_t i = 0; i + 1 < std::size(w->printerName) && name[i] != 0; ++i) w->printerName[i] = name[i];
    auto* s = static_cast<ApiSession*>(CfgAlloc(sizeof(ApiSession)));
    if (s == nullptr) return false;
    w->apiSession = s;
    const LONG m = ApiStatusLimitsAt(printerLevel).m;
    *rows = m > 0 ? static_cast<DWORD>(m) : 0;
    s->commandStates = *rows != 0 ? CfgAlloc(static_cast<SIZE_T>(*rows) * 64) : nullptr;
    s->savedBlock = static_cast<BYTE*>(CfgAlloc(kDevmodeBufferSize));
    if ((*rows != 0 && s->commandStates == nullptr) || s->savedBlock == nullptr) return false;
    std::memcpy(s->savedBlock, ctx->devmode, kDevmodeBufferSize);
    s->lastError = 0;
    // The chapter array holds wdmChapterMax + 1 entries from the start.
    if (w->chapterEntries == nullptr) {
        const LONG max = static_cast<LONG>(CfgGetItemValue(ctx, Item::wdmChapterMax));
        const LONG count = (max > 0 && max < 0xFFFF ? max : 0) + 1;
        w->chapterEntries = static_cast<ChapterEntry*>(CfgAlloc(static_cast<SIZE_T>(count) * 38));
        if (w->chapterEntries == nullptr) return false;
        w->chapterCapacity = static_cast<WORD>(count);
    }
    w->pageListsLoaded = 0;
    CfgLoadModuleData(ctx);
    return true;
}

}  // namespace

// ---- Lookups ----

SettingsContext* ApiSessionContext(DWORD session) {
    if (session == 0) return nullptr;
    std::lock_guard<std::mutex> lock(g_sessionLock);
    auto it = g_sessions.find(session);
    return it == g_sessions.end() ? nullptr : it->second.ctx;
}

ApiSession* ApiSessionBlock(DWORD session) {
    SettingsContext* ctx = ApiSessionContext(session);
    return ctx != nullptr && ctx->work != nullptr ? ctx->work->apiSession : nullptr;
}

DWORD ApiSessionSnapshotRows(DWORD session) {
    if (session == 0) return 0;
    std::lock_guard<std::mutex> lock(g_sessionLock);
    auto it = g_sessions.find(session);
    return it == g_sessions.end() ? 0 : it->second.snapshotRows;
}

size_t ApiOpenSessionCount() {
    std::lock_guard<std::mutex> lock(g_sessionLock);
    return g_sessions.size();
}

BOOL ApiSetLastError(DWORD session, LONG code) {
    if (session == 0 || ApiGetLevel() < kApiLastErrorLevel) return FALSE;
    ApiSession* s = ApiSessionBlock(session);
    if (s == nullptr) return FALSE;
    s->lastError = code;
    return TRUE;
}

LONG ApiGetLastError(DWORD session) {
    if (session == 0 || ApiGetLevel() < kApiLastErrorLevel) return -1;
    ApiSession* s = ApiSessionBlock(session);
    return s == nullptr ? -1 : s->lastError;
}

HANDLE ApiOpenSessionPrinter(DWORD session, void* defaults) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->printerName[0] == 0) return nullptr;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(ctx->work->printerName, &printer, static_cast<LPPRINTER_DEFAULTSW>(defaults)) || printer == nullptr)
        return nullptr;
    ctx->printer = printer;
    ctx->printer2 = printer;
    return printer;
}

HANDLE ApiOpenSessionPrinterForChange(DWORD session) {
    PRINTER_DEFAULTSW defaults{};
    defaults.DesiredAccess = PRINTER_ALL_ACCESS;
    HANDLE printer = ApiOpenSessionPrinter(session, &defaults);
    return printer != nullptr ? printer : ApiOpenSessionPrinter(session, nullptr);
}

void ApiCloseSessionPrinter(DWORD session, HANDLE printer) {
    if (printer == nullptr) return;
    ClosePrinter(printer);
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx != nullptr && ctx->printer == printer) {
        ctx->printer = nullptr;
        ctx->printer2 = nullptr;
    }
}

ApiPrinterScope::ApiPrinterScope(DWORD session, bool forChange) : session_(session), handle_(nullptr) {
    if (SettingsContext* ctx = ApiSessionContext(session)) {
        outerPrinter_ = ctx->printer;
        outerPrinter2_ = ctx->printer2;
    }
    handle_ = forChange ? ApiOpenSessionPrinterForChange(session) : ApiOpenSessionPrinter(session, nullptr);
}

ApiPrinterScope::~ApiPrinterScope() {
    ApiCloseSessionPrinter(session_, handle_);
    if (handle_ == nullptr || outerPrinter_ == nullptr) return;
    if (SettingsContext* ctx = ApiSessionContext(session_)) {
        ctx->printer = outerPrinter_;
        ctx->printer2 = outerPrinter2_;
    }
}

BOOL ApiBuildModelIniPath(HANDLE printer, SettingsContext* ctx, WCHAR* out) {
    if (out == nullptr) return FALSE;
    out[0] = 0;
    const ModelRecord* record = ctx != nullptr && ctx->modelRecord != nullptr ? ctx->modelRecord : CfgGetModelRecordTemplate();
    LPCWSTR name = record != nullptr ? record->modelDataIniName : nullptr;
    if (name == nullptr || name[0] == 0) return FALSE;
    std::u16string path;
    if (name[1] != u':') {
        WCHAR dir[MAX_PATH] = {};
        if (printer != nullptr) CfgGetDriverDirFor(printer, dir);
        path = dir;
    }
    path += name;
    if (path.size() >= MAX_PATH) return FALSE;
    std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

void ApiCloseAllSessions() {
    std::map<DWORD, OpenSession> open;
    {
        std::lock_guard<std::mutex> lock(g_sessionLock);
        open.swap(g_sessions);
    }
    for (auto& [id, s] : open) CloseContext(s.ctx);
}

// ---- Exports ----

extern "C" QSVLEXC_EXPORT LONG QSVLDrvCheckAPIVer(const char* printerName) {
    try {
        CfgEnsureProcessAttached();
        std::u16string name = WideName(printerName, kApiCheckNameChars);
        if (name.empty()) return 0;
        HANDLE printer = nullptr;
        if (!OpenPrinterW(name.data(), &printer, nullptr)) printer = nullptr;
        WCHAR path[MAX_PATH] = {};
        const BOOL havePath = ApiBuildModelIniPath(printer, nullptr, path);
        if (printer != nullptr) ClosePrinter(printer);
        const INT raw = havePath ? static_cast<INT>(GetPrivateProfileIntW(u"QSVLAPI", u"QSVLAPIVer", -1, path)) : -1;
        const LONG level = LevelFromIni(raw);
        ApiSetPrinterLevel(level);
        if (level <= kApiInitialLevel) ApiSetLevel(level);
        return level;
    } catch (...) {
        return 0;
    }
}

extern "C" QSVLEXC_EXPORT LONG QSVLDrvInit(LONG enable, const QsvlInitRequest* request) {
    if (enable == 0) return 0;
    LONG requested = kApiMaxLevel;
    bool haveRequest = false;
    if (request != nullptr) {
        std::memcpy(&requested, reinterpret_cast<const BYTE*>(request) + offsetof(QsvlInitRequest, level), sizeof requested);
        haveRequest = true;
    }
    LONG level = ApiGetPrinterLevel();
    if (haveRequest && requested < level) level = requested;
    if (level < 0) level = 0;
    ApiSetLevel(level);
    return 1;
}

DWORD ApiOpenSessionOn(SettingsContext* ctx, LPCWSTR name, LONG printerLevel) {
    if (ctx == nullptr) return 0;
    DWORD id = 0;
    if (ctx->devmode != nullptr && name != nullptr) {
        ApiApplyShiftDefaults(ctx);
        DWORD rows = 0;
        // The session block, the snapshot rows and the chapter array live in the WorkRecord;
        // a context without one opens a session without them, whose item calls then fail
        // for want of a WorkRecord.
        if (ctx->work == nullptr || BuildSessionState(ctx, name, printerLevel, &rows)) {
            CfgSetEnvironmentFlags(ctx);
            ApiSetOsKind(ctx);
            DeriveQualityEntry(ctx);
            EnsureApiStamp(ctx);
            ApiBindControlNode(ctx, Item::zdmPresetNo);
            ApiRefreshLoadShareModes(ctx);
            id = AssignSessionId(ctx, rows);
        }
    }
    if (id == 0) {
        CloseContext(ctx);
    } else {
        // The context keeps no open handle between calls.
        ctx->printer = nullptr;
        ctx->printer2 = nullptr;
    }
    return id;
}

extern "C" QSVLEXC_EXPORT DWORD QSVLDrvEnable(const char* printerName) {
    try {
        CfgEnsureProcessAttached();
        std::u16string name = WideName(printerName, kApiEnableNameChars);
        if (name.empty()) return 0;
        // A name longer than the level read takes leaves the printer level as it was.
        QSVLDrvCheckAPIVer(printerName);
        const LONG printerLevel = ApiGetPrinterLevel();
        ApiBuildSupportBitmaps(printerLevel);

        HANDLE printer = nullptr;
        if (!OpenPrinterW(name.data(), &printer, nullptr) || printer == nullptr) return 0;
        if (!ProbeDefaultDevmode(printer, name.data())) {
            ClosePrinter(printer);
            return 0;
        }
        SettingsContext* ctx = CfgCreateContextEx(printer, printer, nullptr, 0, kKindStatusSession, 0, nullptr);
        const DWORD id = ApiOpenSessionOn(ctx, name.c_str(), printerLevel);
        ClosePrinter(printer);
        return id;
    } catch (...) {
        return 0;
    }
}

extern "C" QSVLEXC_EXPORT LONG QSVLDrvDisable(DWORD session) {
    if (session == 0) return 1;
    SettingsContext* ctx = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_sessionLock);
        auto it = g_sessions.find(session);
        if (it == g_sessions.end()) return 1;
        ctx = it->second.ctx;
        g_sessions.erase(it);
    }
    CloseContext(ctx);
    return 1;
}

extern "C" QSVLEXC_EXPORT DWORD QSVLDrvGetLastError(DWORD session) {
    ApiLevelScope pin;
    return static_cast<DWORD>(ApiGetLastError(session));
}
