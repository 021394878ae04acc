// The driver-information item (50): a group of values under one record, chosen by the
// sub-code at offset 4: driver and settings-core versions, the user code, the punch
// option's value names, a few switches, the job binder and the tracking id. A sub-code
// whose level the session does not reach does nothing (SET answers 1, GET the size).
#include <platform/windows.h>

#include <cstring>
#include <string>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "pjl/pjl_bridge.h"
#include "qsvl/model_record.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_handlers_b.h"
#include "store/host.h"
#include "store/item_store.h"
#include "store/job_control.h"

namespace {

constexpr LONG kRecordSize = 300;
constexpr size_t kSubCode = 4;
constexpr size_t kVersionText = 8;
constexpr size_t kVersionChars = 32;
constexpr size_t kValue = 24;
constexpr size_t kBuffer = 28;      // sub-code 248: the needed size, or the buffer's address
constexpr size_t kBufferHigh = 32;  // sub-code 248: the high half of the address
constexpr size_t kText = 40;
constexpr size_t kTextChars = 260;

constexpr DWORD kVersions = 0;
constexpr DWORD kUserCode = 246;
constexpr DWORD kCopyStamp = 247;
constexpr DWORD kPunchNames = 248;
constexpr DWORD kFirstSwitch = 249;
constexpr DWORD kLastSwitch = 253;
constexpr DWORD kJobBinder = 254;
constexpr DWORD kTrackingId = 256;

constexpr size_t kUserCodeMax = 8;
constexpr size_t kTrackingIdChars = 20;
constexpr DWORD kJobControlUserCode = 1;       // the job-control component's user-code item
constexpr WORD kPunchDerivedItem = 723;        // the punch derived value: no name in the item table

// The settings-core version is kept in a marker that tools can find in the binary.
constexpr char kCoreVersionMarker[] = "********CoreVersion=6.639********";

// The lowest level that serves a sub-code; sub-codes without a row do nothing.
LONG SubCodeLevel(DWORD code) {
    if (code == kVersions) return 0;
    if (code == kUserCode) return 13;
    if (code >= kCopyStamp && code <= kJobBinder) return 12;
    if (code == kTrackingId) return 10;
    return -1;
}

WORD SwitchSetting(DWORD code) {
    switch (code) {
    case 249: return Item::zdmExtOutputIndexRotation;
    case 250: return Item::zdmFuncSelectReverseCover;
    case 251: return Item::zdmScaleCentering;
    case 252: return Item::zdmFuncSelectChapter;
    case 253: return Item::zdmFuncSelectBack;
    default: return 0;
    }
}

bool UserCodeControlShown(SettingsContext* ctx) {
    return ApiIsControlAvailable(ctx, Page::QXD_IDD_DIALOG_INIT, Control::QXD_IDC_INIT_BUTTON_USERCODE,
                                 kApiCheckItem) != 0;
}

LONG SetUserCode(DWORD session, SettingsContext* ctx, const BYTE* record) {
    if (!UserCodeControlShown(ctx)) return -1;
    if (!StoIsAdminToken()) {
        ApiSetLastError(session, kApiErrNoRights);
        return -1;
    }
    const size_t len = RecordTextLength(record, kText, kTextChars);
    for (size_t i = 0; i < len && i <= kUserCodeMax; ++i)
        if (record[kText + i] < '0' || record[kText + i] > '9') {
            ApiSetLastError(session, kApiErrBadChars);
            return -1;
        }
    if (len == 0 || len > kUserCodeMax) return -1;
    StatusPutWideText(ctx, Item::zdmUserCode, record + kText, len);
    BYTE probe[1024] = {};
    const DWORD probeSize = StoJobControlItemBufferSize(kJobControlUserCode);
    if (probeSize != 0 && probeSize <= sizeof probe &&
        StoReadJobControlItem(ctx->printer, kJobControlUserCode, 0, probe)) {
        // The component keeps no user code of its own: the printer data carries it.
        WCHAR wide[kUserCodeMax + 1] = {};
        for (size_t i = 0; i < len; ++i) wide[i] = static_cast<WCHAR>(record[kText + i]);
        if (!StoSetPrinterDataTyped(ctx->printer, reinterpret_cast<const BYTE*>(wide),
                                    static_cast<DWORD>((len + 1) * sizeof(WCHAR)), REG_SZ, u"JCUserCode"))
            return -1;
    } else {
        ApiWriteJobInfo(ctx, kApiJobUserCode);
    }
    return 1;
}

LONG SetTrackingId(SettingsContext* ctx, const BYTE* record) {
    char id[kTrackingIdChars + 1] = {};
    std::memcpy(id, record + kText, std::min(RecordTextLength(record, kText, kTextChars), kTrackingIdChars));
    StatusPutWideText(ctx, Item::zdmTrackID, reinterpret_cast<const BYTE*>(id), std::strlen(id));
    return 1;
}

// Sub-code 248: mode 0 answers the size of the punch option's value names at 28; mode 1
// copies them into the caller's buffer of that size, whose address is at 28 (the low 32
// bits, not 0) and 32 (the high 32 bits, for a buffer above 4 GB).
LONG GetPunchNames(DWORD session, SettingsContext* ctx, BYTE* record) {
    const DWORD mode = RecordU32(record, kValue);
    const DWORD low = RecordU32(record, kBuffer);
    if (mode > 1 || (mode == 1 && low == 0)) {
        ApiSetLastError(session, kApiErrNotAvailable);
        return -1;
    }
    WORD setting = Item::zdmFuncSelectPunch;
    DWORD needed = 0;
    LONG r = ExcListOptionValueNames(ctx, setting, 0, nullptr, &needed);
    if (r == 0) {
        setting = kPunchDerivedItem;
        r = ExcListOptionValueNames(ctx, setting, 0, nullptr, &needed);
    }
    if (r == -1) return -1;
    if (r != 1 || needed == 0) return kRecordSize;  // no names: nothing to report
    if (mode == 0) {
        PutRecordU32(record, kBuffer, needed);
        return kRecordSize;
    }
    const uint64_t address = static_cast<uint64_t>(low) | (static_cast<uint64_t>(RecordU32(record, kBufferHigh)) << 32);
    char* buffer = reinterpret_cast<char*>(static_cast<uintptr_t>(address));
    return ExcListOptionValueNames(ctx, setting, needed, buffer, &needed) == 0 ? kRecordSize : -1;
}

}  // namespace

LONG ApiSetDriverInfo(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    const DWORD code = RecordU32(record, kSubCode);
    const LONG level = SubCodeLevel(code);
    if (level < 0 || ApiGetLevel() < level) return 1;
    switch (code) {
    case kUserCode:
        return SetUserCode(session, ctx, record);
    case kCopyStamp:
        return StatusCopyStoredStamp(session, RecordU32(record, kValue));
    case kJobBinder: {
        const LONG binder = RecordI32(record, kValue);
        if (!StatusIsAcceptedValue(ctx, Item::zdmJobBinder, binder)) return -1;
        StatusPutSigned(ctx, Item::zdmJobBinder, binder);
        return 1;
    }
    case kTrackingId:
        return SetTrackingId(ctx, record);
    case kVersions:
        return 1;
    default:  // 248-253 are read-only
        ApiSetLastError(session, kApiErrNotAccepted);
        return -1;
    }
}

LONG ApiVerifyDriverInfo(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusChangeContext(session, record);
    if (ctx == nullptr) return -1;
    if (RecordU32(record, kSubCode) == kJobBinder && ApiGetLevel() >= SubCodeLevel(kJobBinder))
        return RecordI32(record, kValue) == StatusGetSigned(ctx, Item::zdmJobBinder) ? 1 : -1;
    return 1;
}

LONG ApiGetDriverInfo(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = ApiSessionContext(session);
    if (ctx == nullptr) return -1;
    if (record == nullptr) return kRecordSize;
    const DWORD code = RecordU32(record, kSubCode);
    const LONG level = SubCodeLevel(code);
    if (level < 0 || ApiGetLevel() < level) return kRecordSize;
    switch (code) {
    case kVersions: {
        char version[kVersionChars] = {};
        const ModelRecord* model = ctx->modelRecord;
        if (model != nullptr && model->driverVersionText != nullptr)
            CfgWideToAnsi(version, model->driverVersionText, static_cast<int>(kVersionChars));
        version[kVersionChars - 1] = 0;
        PutRecordTextCut(record, kVersionText, kVersionChars, version);
        const char* from = std::strchr(kCoreVersionMarker, '=') + 1;
        const char* to = std::strchr(from, '*');
        std::string core(from, static_cast<size_t>(to - from));
        PutRecordTextCut(record, kText, kTextChars, core.c_str());
        return kRecordSize;
    }
    case kUserCode: {
        PutRecordU32(record, kValue, UserCodeControlShown(ctx) ? 1 : 0);
        ApiReadJobInfo(ctx, kApiJobUserCode);
        BYTE code8[kUserCodeMax + 2] = {};
        StatusGetWideText(ctx, Item::zdmUserCode, code8, 0, sizeof code8);
        const size_t len = RecordTextLength(code8, 0, sizeof code8);
        // The code is handed back as it is stored, as the program that reads it needs it.
        if (len >= 1 && len <= kUserCodeMax)
            PutRecordTextCut(record, kText, kTextChars, reinterpret_cast<const char*>(code8));
        return kRecordSize;
    }
    case kCopyStamp:
        ApiSetLastError(session, kApiErrNotReadable);
        return -1;
    case kPunchNames:
        return GetPunchNames(session, ctx, record);
    case kJobBinder:
        PutRecordU32(record, kValue, static_cast<DWORD>(StatusGetSigned(ctx, Item::zdmJobBinder)));
        return kRecordSize;
    case kTrackingId:
        StatusGetWideText(ctx, Item::zdmTrackID, record, kText, kTrackingIdChars + 1);
        return kRecordSize;
    default: {
        const WORD setting = SwitchSetting(code);
        PutRecordU32(record, kValue,
                     setting != 0 && ApiIsValueAvailable(ctx, setting, 0, kApiCheckJudge | kApiCheckItem)
                         ? static_cast<DWORD>(StatusGetSigned(ctx, setting))
                         : 0);
        return kRecordSize;
    }
    }
}
