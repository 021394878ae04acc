// Authentication items: the mode read-out (54), user name and password (59), and the
// mode with its network key (60). The password and the key are taken but never read
// back: the GETs answer the mode alone.
#include <string>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_records.h"
#include "store/host.h"
#include "store/item_store.h"

namespace {

using AR = QSVLAuthenticationRecord;
using NK = QSVLNetworkKeyRecord;

constexpr DWORD kCapsAuthenticationMode = 82;  // the highest mode the model offers
constexpr DWORD kCapsAuthentication = 89;
constexpr DWORD kCapsUserNameLength = 90;
constexpr DWORD kCapsPasswordLength = 91;
// At exactly this API level, StatusSetAuthentication turns down an empty password while secure
// mode is on.
constexpr LONG kLevelSecureModeNeedsPassword = 12;

// 0 off, 1 authentication on, 2 on with secure mode.
DWORD AuthMode(const SettingsContext* ctx) {
    // The secure setting counts only while authentication is on: with the mode off and secure on
    // this still answers 0. StatusVerifyNetworkKey tells these two cases apart and so reads the
    // settings itself.
    if (StatusGet(ctx, Item::zdmPrnFuncAuthenticationMode) == 0) return 0;
    return StatusGet(ctx, Item::zdmPrnFuncAuthenticationSecureMode) != 0 ? 2 : 1;
}

// Serves all three GETs, which differ in the size they answer. A null record gets the size alone.
// Otherwise only the mode field is written, at its offset in AR, so the mode must sit at that same
// offset in each record type passed here.
LONG GetMode(DWORD session, BYTE* record, LONG size) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) PutRecordU32(record, offsetof(AR, mode), AuthMode(ctx));
    return size;
}

}  // namespace

LONG StatusGetAuthMode(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = StatusContext(session);
    // This item alone is gated on the mode capability; the other two GETs answer whenever the
    // session has a context.
    if (ctx == nullptr || !StatusCapsGate(session, kCapsAuthenticationMode)) return -1;
    return GetMode(session, record, kValueRecordSize);
}

LONG StatusGetAuthentication(DWORD session, DWORD, BYTE* record, DWORD) {
    return GetMode(session, record, QSVL_AUTHENTICATION_RECORD_SIZE);
}

LONG StatusGetNetworkKey(DWORD session, DWORD, BYTE* record, DWORD) {
    return GetMode(session, record, QSVL_NETWORK_KEY_RECORD_SIZE);
}

// Each check on the name and the password comes before the first write, so refused input leaves
// both stored texts unchanged. Success answers 1, not a record size as in the GETs.
LONG StatusSetAuthentication(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const LONG level = ApiGetLevel();
    if (!StatusCapsGate(session, kCapsAuthentication)) return -1;
    const LONG longestName = StatusCapsAnswer(session, kCapsUserNameLength);
    const LONG longestPassword = StatusCapsAnswer(session, kCapsPasswordLength);
    // Both -1 and 0 must be sorted out before the casts below: as a size_t, -1 would become a huge
    // limit that no text exceeds.
    if (longestName == -1 || longestName == 0 || longestPassword == -1 || longestPassword == 0) return -1;

    std::string name;
    std::string password;
    // The field size bounds the read, and a false answer from RecordText refuses the record before
    // the text is used.
    const bool nameEnds = RecordText(record, offsetof(AR, userName), sizeof(AR{}.userName), &name);
    if (!nameEnds) return -1;
    switch (CheckAuthenticationText(name, 1, static_cast<size_t>(longestName))) {
    // Only bad characters leave an error code for the session; the other refusals answer a bare
    // -1.
    case TextCheck::BadChars: ApiSetLastError(session, kApiErrBadChars); return -1;
    case TextCheck::Refused: return -1;
    case TextCheck::Ok: break;
    }
    // An empty name is refused here on its own account, whereas an empty password is refused above
    // the text check only in the case tested below.
    if (name.empty()) return -1;
    if (!RecordText(record, offsetof(AR, password), sizeof(AR{}.password), &password)) return -1;
    // The mode compared is the one now in force, not the record's mode field, which this SET does
    // not read.
    if (level == kLevelSecureModeNeedsPassword && AuthMode(ctx) == 2 && password.empty()) return -1;
    switch (CheckAuthenticationText(password, 2, static_cast<size_t>(longestPassword))) {
    case TextCheck::BadChars: ApiSetLastError(session, kApiErrBadChars); return -1;
    case TextCheck::Refused: return -1;
    case TextCheck::Ok: break;
    }
    if (!StatusPutText(ctx, Item::wdmAuthenticationUserName, name) ||
        !StatusPutText(ctx, Item::wdmAuthenticationPassword, password))
        return -1;
    // The job information follows only after both texts have been stored.
    ApiWriteJobInfo(ctx, kApiJobAuthUserName);
    ApiWriteJobInfo(ctx, kApiJobAuthPassword);
    return 1;
}

// Validates the record, changes the two mode settings in the context, writes them to the printer's
// data one after the other, and stores the key last. A failed write puts the old pair back, so
// that the context does not keep a mode the printer's data did not take.
LONG StatusSetNetworkKey(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const LONG highest = StatusCapsAnswer(session, kCapsAuthenticationMode);
    if (highest == -1 || highest == 0) return -1;
    // The mode is kept in the printer's data, which only an administrator changes.
    if (!StoIsAdminToken()) {
        ApiSetLastError(session, kApiErrNoRights);
        return -1;
    }
    const DWORD mode = RecordU32(record, offsetof(NK, mode));
    // With a highest mode of 1, modes 0 and 1 pass and 2 is refused; anything above 2 is refused
    // whatever the model offers.
    if (mode > 2 || (mode == 2 && highest < 2)) return -1;
    std::string key;
    // The key field is looked at only for mode 2; for the other modes its contents do not matter.
    if (mode == 2) {
        switch (CheckNetworkKey(record + offsetof(NK, networkKey), sizeof(NK{}.networkKey), &key)) {
        case TextCheck::BadChars: ApiSetLastError(session, kApiErrBadChars); return -1;
        case TextCheck::Refused: return -1;
        case TextCheck::Ok: break;
        }
    }

    // The old values have to be read before the first StatusPut, since putBack has no other source
    // for them.
    const DWORD keptMode = StatusGet(ctx, Item::zdmPrnFuncAuthenticationMode);
    const DWORD keptSecure = StatusGet(ctx, Item::zdmPrnFuncAuthenticationSecureMode);
    // The one mode number is spread over two settings: 0 gives 0 and 0, 1 gives 1 and 0, 2 gives 1
    // and 1. AuthMode reads them back the same way.
    StatusPut(ctx, Item::zdmPrnFuncAuthenticationMode, mode != 0 ? 1 : 0);
    StatusPut(ctx, Item::zdmPrnFuncAuthenticationSecureMode, mode == 2 ? 1 : 0);
    ItemDescriptor* modeItem = CfgFindItem(ctx, Item::zdmPrnFuncAuthenticationMode);
    ItemDescriptor* secureItem = CfgFindItem(ctx, Item::zdmPrnFuncAuthenticationSecureMode);
    const auto putBack = [&] {
        StatusPut(ctx, Item::zdmPrnFuncAuthenticationMode, keptMode);
        StatusPut(ctx, Item::zdmPrnFuncAuthenticationSecureMode, keptSecure);
    };
    // The tests run left to right, so nothing has reached the printer's data when this branch is
    // taken for an absent item, and restoring the context is enough.
    if (modeItem == nullptr || secureItem == nullptr || !StoWriteItemToPrinterData(ctx->printer, ctx, modeItem)) {
        putBack();
        return -1;
    }
    if (!StoWriteItemToPrinterData(ctx->printer, ctx, secureItem)) {
        // The first value went out already: write its old value again.
        putBack();
        StoWriteItemToPrinterData(ctx->printer, ctx, modeItem);
        return -1;
    }
    // The key is stored only once both mode values are in the printer's data, so a failed change
    // of mode leaves the old key in place.
    if (mode == 2) {
        StatusPutText(ctx, Item::wdmAuthenticationNetworkKey, key);
        ApiWriteJobInfo(ctx, kApiJobAuthNetworkKey);
    }
    return 1;
}

LONG StatusVerifyNetworkKey(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const DWORD mode = RecordU32(record, offsetof(NK, mode));
    if (mode > 2) return 1;
    // Mode 0 needs both settings off, not only the mode.
    const bool on = StatusGet(ctx, Item::zdmPrnFuncAuthenticationMode) != 0;
    const bool secure = StatusGet(ctx, Item::zdmPrnFuncAuthenticationSecureMode) != 0;
    // The 3 stands for secure without authentication. No mode that gets this far equals it, so
    // that state answers -1 even for mode 0.
    const DWORD held = on ? (secure ? 2 : 1) : (secure ? 3 : 0);
    return held == mode ? 1 : -1;
}
