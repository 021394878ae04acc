// Print method with its job information (status 10), the user id (26) and the print
// actions (29-33, 76-78).
//
// Job information travels in fixed 8-bit fields of the caller's record. Every text that
// later enters a PJL line (user id, owner and document names, passwords, file names) is
// refused when it holds a control byte or a double quote. Passwords are taken in the
// clear but never given back: a GET writes QSVL_SECRET_MASK where one is set, and a SET
// that sends the mask back keeps the password that is set.
#include <string>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "model/validity.h"
#include "qsvl/settings.h"
#include "status/status_common.h"
#include "status/status_handlers.h"
#include "status/status_records.h"
#include "store/printer_data_lists.h"

namespace {

using PM = QSVLPrintMethodRecord;

constexpr DWORD kStatusPrintMethod = 10;
constexpr DWORD kCapsPasswordLength = 83;
constexpr DWORD kCompanionJobBinder = 2;
constexpr DWORD kStatusFileMergeAction = 29;
constexpr WORD kMessageCustomPaperStored = 10075;
constexpr DWORD kOutPaperSameAsPaper = 1024;

// Flags a record version carries: version 1 keeps 0x7F, version 2 0x1FF, both with the
// bits from 0x8000 up; version 3 keeps all.
DWORD MaskFlags(DWORD flags, DWORD version) {
    if (version == 1) return flags & (0x7Fu | 0xFFFF8000u);
    if (version == 2) return flags & (0x1FFu | 0xFFFF8000u);
    return flags;
}

// Longest job password of the model: 8 when capability 83 says so, else 4.
DWORD PasswordLength(DWORD session, SettingsContext* ctx) {
    const LONG answer = StatusCapsAnswer(session, kCapsPasswordLength);
    return (answer == -1 || answer == 0) ? 4 : static_cast<DWORD>(answer);
}

// A record text field; false when it does not end inside its field.
#define FIELD_TEXT(record, field, out) RecordText(record, offsetof(PM, field), sizeof(PM{}.field), out)

bool IsAlnum(const std::string& text) { return ApiIsAlphanumeric(text.c_str()) != FALSE; }
bool IsSafe(const std::string& text) { return ApiIsSafeLineText(text.c_str()) != FALSE; }

std::string StoredJobText(SettingsContext* ctx, WORD setting, DWORD jobBit) {
    ApiReadJobInfo(ctx, jobBit);
    return StatusGetText(ctx, setting);
}

// What a SET of status 10 will write, gathered while checking so that nothing is
// written before every check passed.
struct PrintMethodWrites {
    std::string userId, jobPassword, storedPassword, ownerName, documentName, mergeFile;
    bool hasUserId = false, hasJobPassword = false, hasStoredPassword = false, hasOwner = false,
         hasDocument = false, hasMergeFile = false, hasOverlay = false, hasSharedData = false;
    char overlayPath[261] = {};
    DWORD sharedData = 0;
};

// The refusal of a SET; a code of 0 keeps the dispatcher's code.
LONG Refuse(DWORD session, LONG code = 0) {
    if (code != 0) ApiSetLastError(session, code);
    return -1;
}

// The user id rule of methods 1 and 2 (mustBeAlnumCode 0) and 8 to 10 (code 11):
// with the flag the id must be non-empty and alphanumeric, without it the stored id
// must be non-empty.
bool CheckRequiredUserId(DWORD session, SettingsContext* ctx, const BYTE* record, DWORD flags, LONG alnumCode,
                         PrintMethodWrites* w) {
    if (flags & QSVL_PM_USER_ID) {
        if (!FIELD_TEXT(record, userId, &w->userId) || w->userId.empty()) return false;
        if (!IsAlnum(w->userId)) {
            if (alnumCode) ApiSetLastError(session, alnumCode);
            return false;
        }
        w->hasUserId = true;
        return true;
    }
    return !StoredJobText(ctx, Item::zdmUserID, kApiJobUserId).empty();
}

// An optional user id (methods 0 and 3): empty passes, else alphanumeric.
bool CheckOptionalUserId(const BYTE* record, DWORD flags, PrintMethodWrites* w) {
    if (!(flags & QSVL_PM_USER_ID)) return true;
    if (!FIELD_TEXT(record, userId, &w->userId)) return false;
    if (!w->userId.empty() && !IsAlnum(w->userId)) return false;
    w->hasUserId = true;
    return true;
}

// A name that enters a PJL line: no double quote, no control byte (error 11 where the
// method names it).
bool CheckName(DWORD session, const BYTE* record, size_t offset, size_t width, LONG code, std::string* out) {
    if (!RecordText(record, offset, width, out)) return false;
    if (!IsSafe(*out)) {
        if (code) ApiSetLastError(session, code);
        return false;
    }
    return true;
}

// An 8-digit-field password: 0 or 4..8 digits, at most 4 when the model's passwords have 4.
bool CheckLongPassword(const std::string& text, DWORD passwordLength, bool allowEmpty) {
    if (text.empty()) return allowEmpty;
    if (text.size() < 4 || text.size() > 8 || !IsDigits(text)) return false;
    return passwordLength != 4 || text.size() <= 4;
}

// A password field of the record: refused when unreadable; the mask a GET gives back
// (QSVL_SECRET_MASK) means "the password set stays", so a record read and sent back as it
// is keeps its passwords without their ever leaving the driver.
enum class PasswordField { kBad, kKept, kText };
PasswordField ReadPassword(const BYTE* record, size_t offset, size_t width, std::string* out) {
    std::string text;
    if (!RecordText(record, offset, width, &text)) return PasswordField::kBad;
    if (text == QSVL_SECRET_MASK) return PasswordField::kKept;
    *out = text;
    return PasswordField::kText;
}
#define PASSWORD_FIELD(record, field, out) ReadPassword(record, offsetof(PM, field), sizeof(PM{}.field), out)

bool CheckMethod(DWORD session, SettingsContext* ctx, const BYTE* record, DWORD method, DWORD flags,
                 DWORD passwordLength, PrintMethodWrites* w) {
    switch (method) {
    case QSVL_PRINT_METHOD_NORMAL:
    case QSVL_PRINT_METHOD_SAMPLE:
        if (method == QSVL_PRINT_METHOD_SAMPLE) return CheckRequiredUserId(session, ctx, record, flags, 0, w);
        return CheckOptionalUserId(record, flags, w);
    case QSVL_PRINT_METHOD_LOCKED: {
        if (!CheckRequiredUserId(session, ctx, record, flags, 0, w)) return false;
        // With both password fields the long one is written last and is the job's: it is
        // checked by its own rule as well, so that no unchecked text becomes the password.
        if (flags & QSVL_PM_JOB_PASSWORD4) {
            std::string text;
            const PasswordField f = PASSWORD_FIELD(record, jobPassword4, &text);
            if (f == PasswordField::kBad) return false;
            if (f == PasswordField::kText) {
                if (text.size() != 4 || !IsDigits(text)) return false;
                w->jobPassword = text;
                w->hasJobPassword = true;
            }
        }
        if (flags & QSVL_PM_JOB_PASSWORD8) {
            std::string text;
            const PasswordField f = PASSWORD_FIELD(record, jobPassword8, &text);
            if (f == PasswordField::kBad) return false;
            if (f == PasswordField::kText) {
                if (!CheckLongPassword(text, passwordLength, false)) return false;
                w->jobPassword = text;
                w->hasJobPassword = true;
            }
        }
        if (!w->hasJobPassword && StoredJobText(ctx, Item::zdmJOBPassword, kApiJobPassword).size() < 4) return false;
        return true;
    }
    case QSVL_PRINT_METHOD_STORED: {
        if (!CheckOptionalUserId(record, flags, w)) return false;
        // As with the job password, a long stored password given beside the short one is
        // the one written last, checked by its own rule.
        if (flags & QSVL_PM_STORED_PASSWORD4) {
            std::string text;
            const PasswordField f = PASSWORD_FIELD(record, storedPassword4, &text);
            if (f == PasswordField::kBad) return false;
            if (f == PasswordField::kText) {
                if (!(text.empty() || text.size() == 4) || !IsDigits(text)) return false;
                w->storedPassword = text;
                w->hasStoredPassword = true;
            }
        }
        if (flags & QSVL_PM_STORED_PASSWORD8) {
            std::string text;
            const PasswordField f = PASSWORD_FIELD(record, storedPassword8, &text);
            if (f == PasswordField::kBad) return false;
            if (f == PasswordField::kText) {
                if (!CheckLongPassword(text, passwordLength, true)) return false;
                w->storedPassword = text;
                w->hasStoredPassword = true;
            }
        }
        if (flags & QSVL_PM_OWNER_NAME) {
            if (!CheckName(session, record, offsetof(PM, ownerName), sizeof(PM{}.ownerName), 0, &w->ownerName))
                return false;
            w->hasOwner = true;
        }
        if (flags & QSVL_PM_DOCUMENT_NAME) {
            if (!CheckName(session, record, offsetof(PM, documentName), sizeof(PM{}.documentName), 0, &w->documentName))
                return false;
            w->hasDocument = true;
        }
        return true;
    }
    case QSVL_PRINT_METHOD_FILE_MERGE:
        if (flags & QSVL_PM_MERGE_FILE) {
            if (!FIELD_TEXT(record, mergeFileName, &w->mergeFile)) return false;
            if (!ApiIsValidFileName(w->mergeFile.c_str()) || !IsSafe(w->mergeFile)) return false;
            w->hasMergeFile = true;
        }
        return true;
    case QSVL_PRINT_METHOD_OVERLAY: {
        if (StatusGet(ctx, Item::zdmFuncSelectWaterMark) != 0) return false;
        if (flags & QSVL_PM_OVERLAY_PATH) {
            std::string path;
            if (!FIELD_TEXT(record, overlayPath, &path) || path.empty()) return false;
            if (!ApiIsOverlayFilePath(path.c_str()) || !IsSafe(path)) return false;
            // The file must be writable where the caller names it; the full path is kept.
            if (!ApiProbeWritablePath(path.c_str(), w->overlayPath, sizeof w->overlayPath)) return false;
            w->hasOverlay = true;
        } else if (StatusGetText(ctx, Item::wdmOvlPath).empty()) {
            return false;
        }
        return true;
    }
    case QSVL_PRINT_METHOD_HOLD:
    case QSVL_PRINT_METHOD_SAVE:
    case QSVL_PRINT_METHOD_PRINT_AND_SAVE: {
        if (!CheckRequiredUserId(session, ctx, record, flags, kApiErrBadChars, w)) return false;
        const DWORD documentFlag = method == QSVL_PRINT_METHOD_HOLD   ? QSVL_PM_HOLD_DOCUMENT
                                   : method == QSVL_PRINT_METHOD_SAVE ? QSVL_PM_SAVE_DOCUMENT
                                                                      : QSVL_PM_PRINT_SAVE_DOCUMENT;
        if (flags & documentFlag) {
            if (!CheckName(session, record, offsetof(PM, documentName), sizeof(PM{}.documentName), kApiErrBadChars,
                           &w->documentName))
                return false;
            w->hasDocument = true;
        }
        if (method == QSVL_PRINT_METHOD_HOLD) return true;
        const DWORD passwordFlag = method == QSVL_PRINT_METHOD_SAVE ? QSVL_PM_SAVE_PASSWORD : QSVL_PM_PRINT_SAVE_PASSWORD;
        if (flags & passwordFlag) {
            std::string text;
            const PasswordField f = PASSWORD_FIELD(record, storedPassword8, &text);
            if (f == PasswordField::kBad) return false;
            if (f == PasswordField::kText) {
                const size_t n = text.size();
                if (n != 0 && (n < 4 || n > 8)) return false;
                if (!IsDigits(text)) {
                    ApiSetLastError(session, kApiErrBadChars);
                    return false;
                }
                w->storedPassword = text;
                w->hasStoredPassword = true;
            }
        }
        if ((flags & QSVL_PM_SHARED_DATA) && ApiIsValueAvailable(ctx, Item::zdmSharedPrnData, 0, 3)) {
            w->sharedData = RecordU32(record, offsetof(PM, sharedData));
            if (!StatusIsAcceptedValue(ctx, Item::zdmSharedPrnData, w->sharedData)) return false;
            w->hasSharedData = true;
        }
        return true;
    }
    default: return false;
    }
}

// A stored method 3 job keeps its pages on the printer's disk, which a custom paper size
// cannot use where the model says so.
bool CustomPaperForbidsStored(SettingsContext* ctx) {
    const DWORD outPaper = StatusGet(ctx, Item::zdmOutPaperSize);
    const bool custom = CfgIsCustomSizeCode(static_cast<LONG>(outPaper)) ||
                        (outPaper == kOutPaperSameAsPaper && CfgIsCustomSizeCode(static_cast<LONG>(StatusGet(ctx, Item::dmPaperSize))));
    return custom && ApiTestValueMessage(ctx, Item::zdmPrnMethod, kMessageCustomPaperStored, QSVL_PRINT_METHOD_STORED, 1);
}

void PutJobText(SettingsContext* ctx, WORD setting, const std::string& text, DWORD jobBit) {
    StatusPutText(ctx, setting, text);
    if (jobBit != 0) ApiWriteJobInfo(ctx, jobBit);
}

// Copies a setting's text into a record field when it is 1..width-1 characters long.
void CopyWhenFits(BYTE* record, size_t offset, size_t width, const std::string& text) {
    if (!text.empty() && text.size() < width) PutRecordText(record, offset, width, text);
}

// Reports a password's presence: the mask when one of 1..width-1 characters is set.
void MaskWhenSet(BYTE* record, size_t offset, size_t width, const std::string& secret) {
    if (!secret.empty() && secret.size() < width) PutRecordText(record, offset, width, QSVL_SECRET_MASK);
}

}  // namespace

LONG StatusSetPrintMethod(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    const LONG level = ApiGetLevel();
    const DWORD version = StatusSetVersion(kStatusPrintMethod, RecordU32(record, 0), static_cast<DWORD>(level));
    if (version == 0) return -1;
    const DWORD passwordLength = PasswordLength(session, ctx);
    if (passwordLength == 8 && version == 1) return -1;
    const DWORD method = RecordU32(record, offsetof(PM, method));
    if (!StatusIsAcceptedValue(ctx, Item::zdmPrnMethod, method)) return -1;
    if (method == QSVL_PRINT_METHOD_STORED && CustomPaperForbidsStored(ctx)) return -1;
    const DWORD flags = MaskFlags(RecordU32(record, offsetof(PM, flags)), version);

    PrintMethodWrites w;
    if (!CheckMethod(session, ctx, record, method, flags, passwordLength, &w)) return -1;

    StatusPut(ctx, Item::zdmPrnMethod, method);
    StatusSaveToIni(ctx, Item::zdmPrnMethod);
    if (w.hasUserId) PutJobText(ctx, Item::zdmUserID, w.userId, kApiJobUserId);
    if (w.hasJobPassword) PutJobText(ctx, Item::zdmJOBPassword, w.jobPassword, kApiJobPassword);
    // Only the stored print hands its password to the job-control component.
    if (w.hasStoredPassword)
        PutJobText(ctx, Item::zdmStoredPassword, w.storedPassword,
                   method == QSVL_PRINT_METHOD_STORED ? kApiJobStoredPassword : 0);
    if (w.hasOwner) PutJobText(ctx, Item::zdmOwnerName, w.ownerName, kApiJobOwnerName);
    // The document name goes to the job-control component only with a stored job.
    if (w.hasDocument)
        PutJobText(ctx, Item::zdmDocumentName, w.documentName, method == QSVL_PRINT_METHOD_STORED ? kApiJobDocumentName : 0);
    if (w.hasMergeFile) PutJobText(ctx, Item::zdmMergeFileName, w.mergeFile, 0);
    if (w.hasOverlay) {
        StatusPutText(ctx, Item::wdmOvlPath, w.overlayPath);
        StatusSaveToIni(ctx, Item::wdmOvlPath);
    }
    if (w.hasSharedData) {
        StatusPut(ctx, Item::zdmSharedPrnData, w.sharedData);
        StatusSaveToIni(ctx, Item::zdmSharedPrnData);
    }
    return 1;
}

LONG StatusVerifyPrintMethod(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    return RecordU32(record, offsetof(PM, method)) == StatusGet(ctx, Item::zdmPrnMethod) ? 1 : -1;
}

LONG StatusGetPrintMethod(DWORD session, DWORD, BYTE* record, DWORD requested) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    const LONG level = ApiGetLevel();
    DWORD size = 0;
    const DWORD version = StatusGetVersion(kStatusPrintMethod, requested, static_cast<DWORD>(level), &size);
    if (version == 0 || (version == 1 && PasswordLength(session, ctx) == 8)) return Refuse(session, kApiErrVersion);
    if (record == nullptr) return static_cast<LONG>(size);

    StatusReadFromIni(ctx, Item::zdmPrnMethod);
    StatusReadFromIni(ctx, Item::zdmSharedPrnData);
    const DWORD flags = version == 1 ? 0x7Fu : version == 2 ? 0x1F9u : 0x7FF9u;
    PutRecordU32(record, offsetof(PM, method), StatusGet(ctx, Item::zdmPrnMethod));
    PutRecordU32(record, offsetof(PM, flags), flags);

    // Every text field of the served version starts empty.
    ClearRecordField(record, offsetof(PM, userId), offsetof(PM, overlayPath) + sizeof(PM{}.overlayPath) - offsetof(PM, userId));
    if (version >= 2) ClearRecordField(record, offsetof(PM, jobPassword8), sizeof(PM{}.jobPassword8) + sizeof(PM{}.storedPassword8));
    if (version >= 3) ClearRecordField(record, offsetof(PM, holdDocumentName), offsetof(PM, unused) - offsetof(PM, holdDocumentName));

    const std::string userId = StoredJobText(ctx, Item::zdmUserID, kApiJobUserId);
    const std::string jobPassword = StoredJobText(ctx, Item::zdmJOBPassword, kApiJobPassword);
    const std::string storedPassword = StoredJobText(ctx, Item::zdmStoredPassword, kApiJobStoredPassword);
    const std::string owner = StoredJobText(ctx, Item::zdmOwnerName, kApiJobOwnerName);
    const std::string document = StoredJobText(ctx, Item::zdmDocumentName, kApiJobDocumentName);
    CopyWhenFits(record, offsetof(PM, userId), sizeof(PM{}.userId), userId);
    if (flags & QSVL_PM_JOB_PASSWORD4)
        MaskWhenSet(record, offsetof(PM, jobPassword4), sizeof(PM{}.jobPassword4), jobPassword);
    else if (flags & QSVL_PM_JOB_PASSWORD8)
        MaskWhenSet(record, offsetof(PM, jobPassword8), sizeof(PM{}.jobPassword8), jobPassword);
    if (flags & QSVL_PM_STORED_PASSWORD4)
        MaskWhenSet(record, offsetof(PM, storedPassword4), sizeof(PM{}.storedPassword4), storedPassword);
    else if (flags & QSVL_PM_STORED_PASSWORD8)
        MaskWhenSet(record, offsetof(PM, storedPassword8), sizeof(PM{}.storedPassword8), storedPassword);
    CopyWhenFits(record, offsetof(PM, ownerName), sizeof(PM{}.ownerName), owner);
    CopyWhenFits(record, offsetof(PM, documentName), sizeof(PM{}.documentName), document);
    CopyWhenFits(record, offsetof(PM, mergeFileName), sizeof(PM{}.mergeFileName), StatusGetText(ctx, Item::zdmMergeFileName));
    CopyWhenFits(record, offsetof(PM, overlayPath), sizeof(PM{}.overlayPath), StatusGetText(ctx, Item::wdmOvlPath));
    if (version >= 3) {
        CopyWhenFits(record, offsetof(PM, holdDocumentName), sizeof(PM{}.holdDocumentName), document);
        CopyWhenFits(record, offsetof(PM, saveDocumentName), sizeof(PM{}.saveDocumentName), document);
        CopyWhenFits(record, offsetof(PM, printSaveDocumentName), sizeof(PM{}.printSaveDocumentName), document);
        MaskWhenSet(record, offsetof(PM, savePassword), sizeof(PM{}.savePassword), storedPassword);
        MaskWhenSet(record, offsetof(PM, printSavePassword), sizeof(PM{}.printSavePassword), storedPassword);
        PutRecordU32(record, offsetof(PM, sharedData), StatusGet(ctx, Item::zdmSharedPrnData));
    }
    return static_cast<LONG>(size);
}

LONG StatusSetUserId(DWORD session, DWORD, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr || record == nullptr) return -1;
    std::string userId;
    if (!FIELD_TEXT(record, userId, &userId)) return -1;
    if (!userId.empty() && !IsAlnum(userId)) return -1;
    const DWORD method = StatusGet(ctx, Item::zdmPrnMethod);
    if (userId.empty() && (method == QSVL_PRINT_METHOD_LOCKED || method == QSVL_PRINT_METHOD_SAMPLE)) return -1;
    PutJobText(ctx, Item::zdmUserID, userId, kApiJobUserId);
    return 1;
}

LONG StatusGetUserId(DWORD session, DWORD, BYTE* record, DWORD) {
    SettingsContext* ctx = StatusContext(session);
    if (ctx == nullptr) return -1;
    if (record != nullptr) {
        PutRecordU32(record, offsetof(PM, flags), 0);
        ClearRecordField(record, offsetof(PM, userId), sizeof(PM{}.userId));
        const std::string userId = StoredJobText(ctx, Item::zdmUserID, kApiJobUserId);
        if (!userId.empty() && userId.size() < sizeof(PM{}.userId)) {
            PutRecordText(record, offsetof(PM, userId), sizeof(PM{}.userId), userId);
            PutRecordU32(record, offsetof(PM, flags), QSVL_PM_USER_ID);
        }
    }
    return QSVL_PRINT_METHOD_RECORD_SIZE_V1;
}

LONG StatusSetPrintAction(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    const StatusItemEntry* row = StatusCatalogueRow(id);
    if (ctx == nullptr || record == nullptr || row == nullptr || row->mainSetting == 0) return -1;
    if (id == kStatusFileMergeAction && !StoIsCompanionInstalled(kCompanionJobBinder, ctx)) return -1;
    const DWORD value = RecordU32(record, kValueOffset);
    if (!StatusIsAcceptedValue(ctx, row->mainSetting, value)) return -1;
    StatusPut(ctx, row->mainSetting, value);
    ItemDescriptor* d = CfgFindItem(ctx, row->mainSetting);
    return (d != nullptr && ApiSaveActionItem(ctx, d)) ? 1 : -1;
}

LONG StatusVerifyPrintAction(DWORD session, DWORD id, BYTE* record, BYTE*, LONG) {
    SettingsContext* ctx = StatusContext(session);
    const StatusItemEntry* row = StatusCatalogueRow(id);
    if (ctx == nullptr || record == nullptr || row == nullptr) return -1;
    return RecordU32(record, kValueOffset) == StatusGet(ctx, row->mainSetting) ? 1 : -1;
}

LONG StatusGetPrintAction(DWORD session, DWORD id, BYTE* record, DWORD) {
    SettingsContext* ctx = StatusContext(session);
    const StatusItemEntry* row = StatusCatalogueRow(id);
    if (ctx == nullptr || row == nullptr) return -1;
    if (record != nullptr) PutRecordU32(record, kValueOffset, StatusGet(ctx, row->mainSetting));
    return kValueRecordSize;
}
