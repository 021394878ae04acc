// The constraint service: the Exc* exports. An outside program opens an exclusive handle
// on a printer, hands over a command base of "@PJL SET" lines, updates one variable at a
// time and reads back the change list, and asks which values a variable may take and
// what the printer reports. Every text crossing these exports is 8-bit ANSI.
#include <platform/control.h>
#include <platform/windows.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "api/api_frame.h"
#include "caps/devmode_export.h"
#include "model/public_fields.h"
#include "pjl_bridge.h"
#include "pjl_handle.h"
#include "pjl_inner.h"
#include "pjl_service.h"
#include "pjl_text.h"
#include "qsvl/bidi.h"
#include "qsvl/model_record.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "store/folders.h"
#include "store/host.h"
#include "store/job_control.h"
#include "store/stamps.h"

// Answers callers through C exports that turn exceptions into failure results where they build or
// parse anything. An ExcHandle carries the state between calls: the open printer, its settings
// context, the marks and values, the base and the pending change list. A base has to be accepted
// before updates have an effect, because it decides which variables are settable; base and updates
// then both run through ExcComputeChanges, which leaves a change list to be fetched once. The list
// exports build their answer in a growable text and share one size-and-copy step, while the two
// exports without a handle open and close the printer themselves.
#define EXC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr LONG kOk = EXC_RESULT_OK;
constexpr LONG kChanged = EXC_RESULT_CHANGED;
constexpr LONG kTooSmall = EXC_RESULT_TOO_SMALL;
constexpr LONG kFailed = EXC_RESULT_FAILED;
constexpr LONG kBaseRejected = EXC_RESULT_BASE_REJECTED;

// The job-control item of the user code and its most characters.
constexpr DWORD kUserCodeItem = 1;
constexpr int kUserCodeChars = 8;

// The 8-bit device mode: the wide one less 32 characters of device name and 32 of form
// name. Offsets of the wide (W) and 8-bit (A) layouts.
constexpr LONG kAnsiDevmodeSize = static_cast<LONG>(kDevmodeSize) - 64;
static_assert(kAnsiDevmodeSize == EXC_DRIVER_DEVMODE_SIZE, "the C header states the 8-bit device mode's size");
// The offsets follow from the two shortened names. The wide device name takes 64 bytes and the
// 8-bit one 32; adding the 38 bytes copied unchanged gives the form names at 64 + 38 = 102 and 32
// + 38 = 70. Past the form name the rest begins at 102 + 64 = 166 and 70 + 32 = 102.
constexpr size_t kWideSpecVersion = 64;   // dmSpecVersion .. end of dmCollate: 38 bytes
constexpr size_t kAnsiSpecVersion = 32;
constexpr size_t kSpecToCollate = 38;
constexpr size_t kWideSize = 68;          // dmSize (u16), then dmDriverExtra (u16)
constexpr size_t kAnsiSize = 36;
constexpr size_t kWideFormName = 102;
constexpr size_t kAnsiFormName = 70;
constexpr size_t kFormNameChars = 32;
constexpr size_t kWideLogPixels = 166;
constexpr size_t kAnsiLogPixels = 102;
constexpr size_t kDeviceNameBytes = 32;
constexpr int32_t kDefaultsMode = EXC_DEVMODE_DEFAULTS;

// zdmWmKind of a stored stamp.
constexpr DWORD kStampKindText = 1;
constexpr DWORD kStampKindImage = 2;

// A negative size counts as 0; converted directly to unsigned it would pass for a huge buffer.
DWORD SizeArg(int32_t size) { return size > 0 ? static_cast<DWORD>(size) : 0; }

void SetOut(int32_t* out, LONG value) {
    if (out != nullptr) *out = value;
}

// Copies bytes (their terminators included) when the buffer holds them.
LONG CopyOut(const char* bytes, LONG length, int32_t size, char* buffer) {
    // An empty answer succeeds even with a null buffer and leaves the buffer untouched, so callers
    // must go by the length and not by the buffer's content.
    if (length <= 0) return kOk;
    // Nothing is copied in part. The exports store the needed length before coming here, so a
    // caller can pass a null buffer first and repeat the call with the right size.
    if (buffer == nullptr || SizeArg(size) < static_cast<DWORD>(length)) return kTooSmall;
    std::memcpy(buffer, bytes, static_cast<size_t>(length));
    return kOk;
}

// Stores the job-control component's user code, when it delivers one, raw into zdmUserCode.
void TakeUserCode(ExcHandle* handle) {
    WCHAR wide[kUserCodeChars + 1] = {};
    if (!StoReadJobControlItem(handle->printer, kUserCodeItem, kJcTypeText, wide)) return;
    // The conversion below runs to the terminator, so one is forced in case the component filled
    // the whole array.
    wide[kUserCodeChars] = 0;
    char ansi[kUserCodeChars + 1] = {};
    // The target holds 8 bytes and a NUL. A code whose characters need more bytes in the ANSI code
    // page makes the conversion fail, and the setting then keeps its value.
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, kUserCodeChars + 1, nullptr, nullptr) == 0) return;
    ansi[kUserCodeChars] = 0;
    ItemDescriptor* d = CfgFindItem(handle->context, Item::zdmUserCode);
    BYTE* at = d != nullptr ? CfgGetItemAddress(handle->context, d) : nullptr;
    if (at == nullptr) return;
    const size_t field = ItemSize(d->typeWord);
    // One byte of the field is kept for the terminator: a field of 8 bytes takes 7 of an 8-byte
    // code, a field of 9 takes it whole. A field of size 0 gives n = 0, so nothing is written.
    const size_t n = std::min(field > 0 ? field - 1 : 0, std::strlen(ansi));
    // The whole field is cleared first so that a shorter code leaves no remains of a longer one
    // behind its end.
    std::memset(at, 0, field);
    std::memcpy(at, ansi, n);
}

// The printer name in wide characters (at most 260, precomposed), checked as the platform
// checks printer names; false when it does not convert or could not name a printer.
bool WidePrinterName(const char* name, WCHAR (&wide)[MAX_PATH + 1]) {
    if (name == nullptr || name[0] == '\0') return false;
    // Counted in bytes before conversion; with the terminator the result then fits the array of
    // MAX_PATH + 1 characters.
    if (std::strlen(name) > MAX_PATH) return false;
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, wide, MAX_PATH + 1) == 0) return false;
    return PlatPrinterNameProblem(std::u16string_view(wide)).empty();
}

// Null stands for a bad name as well as for a printer that does not open. The caller owns the
// returned handle and must close it.
HANDLE OpenNamedPrinter(const char* name) {
    WCHAR wide[MAX_PATH + 1] = {};
    if (!WidePrinterName(name, wide)) return nullptr;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(wide, &printer, nullptr)) return nullptr;
    return printer;
}

// Does nothing without a context, and clears the pointer after the release, so it can be called
// repeatedly, also on a handle that was only partly opened.
void ReleaseHandleContext(ExcHandle* handle) {
    if (handle->context == nullptr) return;
    CfgReleaseContext(handle->context, kReleaseToCache);
    handle->context = nullptr;
    CfgExpireContexts(TRUE);  // the next context is built fresh
}

}  // namespace

// Goes by the marks alone, so it is meaningful only after the lines of a base have been applied.
// One missing mark is enough for FALSE.
BOOL ExcHasRequiredSettings(const ExcHandle* handle) {
    const PjlSettingList* required = CfgGetPjlRequiredSettings();
    for (DWORD i = 0; i < required->count; ++i)
        if (!handle->Marked(required->items[i])) return FALSE;
    return TRUE;
}

LONG ExcResetHandle(ExcHandle* handle, BOOL reopen) {
    // Filling keeps the sizes of both vectors, so setting numbers stay valid indexes after a
    // reset. On a handle whose opening failed they may still be empty, and the fill does nothing.
    std::fill(handle->marks.begin(), handle->marks.end(), BYTE{0});
    std::fill(handle->values.begin(), handle->values.end(), LONG{0});
    handle->hasChange = false;
    handle->change.clear();
    handle->hasBase = false;
    handle->base.clear();
    return reopen ? ExcOpenHandleContext(handle, FALSE) : kOk;
}

// Writes the present settings as a block, compares it with the base and then folds it into the
// base. The caller must have dropped the old change list beforehand: when nothing differs, the
// change fields are not touched here.
LONG ExcComputeChanges(ExcHandle* handle, const char* update) {
    CfgApplyPjlOptionDefaults(handle->context);
    ExcRefreshRecordedValues(handle);
    PjlTextHolder current, changes;
    if (!current.ok() || !changes.ok()) return kFailed;
    if (ExcWriteSettingsBlock(current.get(), handle) != 0) return kFailed;
    if (ExcWriteForceFeed(current.get(), nullptr, handle, nullptr, TRUE) < 0) return kFailed;
    // A copy, so that the text handed to the difference and the merge does not depend on the
    // handle's own string, which is replaced at the end.
    const std::string base = handle->base;
    // If the base says A, the update asks for B and the setting becomes B, nothing is reported,
    // since the caller got what it asked for. If the setting stays A, the line with A is reported
    // because the request did not take. Another variable that moved from its base value is
    // reported too, as the update does not name it.
    if (ExcDiffBlocks(changes.get(), base.c_str(), current.data(), update) != 0) return kFailed;
    const LONG forceFeed = ExcWriteForceFeed(nullptr, changes.get(), handle, update, FALSE);
    if (forceFeed < 0) return kFailed;
    LONG result = kOk;
    if (changes.length() > 0) {
        try {
            handle->change.assign(changes.data(), static_cast<size_t>(changes.length()));
        } catch (const std::bad_alloc&) {
            return kFailed;
        }
        // Set only once the text is stored, so a failed allocation does not announce a list that
        // is not there.
        handle->hasChange = true;
        result = kChanged;
    }
    if (forceFeed == 0) return result;  // an update naming FORCEFEED leaves the base as it was
    PjlTextHolder next;
    if (!next.ok() || ExcMergeBase(next.get(), handle, base.c_str(), current.data(), update) != 0) return kFailed;
    try {
        handle->base.assign(next.data(), static_cast<size_t>(next.length()));
    } catch (const std::bad_alloc&) {
        return kFailed;
    }
    // A merge that yields no lines leaves the handle without a base.
    handle->hasBase = next.length() > 0;
    return result;
}

LONG ExcOpenHandleContext(ExcHandle* handle, BOOL query) {
    if (handle == nullptr) return kFailed;
    ReleaseHandleContext(handle);
    handle->context = CfgCreateContext(handle->printer, handle->printer, nullptr, kKindConstraintService);
    // A context without a device mode is left in the handle; the next reopening or
    // ExcFreeExclusive releases it.
    if (handle->context == nullptr || handle->context->devmode == nullptr) return kFailed;
    StoEnsureBidiOptions(handle->context, query);
    // Must follow the creation of the context, because the user code is written into that
    // context's settings.
    TakeUserCode(handle);
    return kOk;
}

// ---- Handles ------------------------------------------------------------------------------

EXC_EXPORT ExcHandle* ExcGetExclusive(const char* printerName) {
    try {
        ExcHandle* handle = new (std::nothrow) ExcHandle;
        if (handle == nullptr) return nullptr;
        handle->printer = OpenNamedPrinter(printerName);
        // ExcFreeExclusive copes with a half-built handle: it skips a missing printer or context,
        // so both failures can share this path.
        if (handle->printer == nullptr || ExcOpenHandleContext(handle, TRUE) != kOk) {
            ExcFreeExclusive(handle);
            return nullptr;
        }
        // One more than the count, so that the number kExcTrackedSettings is itself a valid index.
        handle->marks.assign(kExcTrackedSettings + 1, 0);
        handle->values.assign(kExcTrackedSettings + 1, 0);
        return handle;
    } catch (...) {
        return nullptr;
    }
}

EXC_EXPORT void ExcFreeExclusive(ExcHandle* handle) {
    if (handle == nullptr) return;
    // Without reopening, since a context built here would be released again in the next step.
    ExcResetHandle(handle, FALSE);
    // The context was created with this printer handle, so it goes before the printer is closed.
    ReleaseHandleContext(handle);
    if (handle->printer != nullptr) ClosePrinter(handle->printer);
    delete handle;
}

// ---- Command base and updates -----------------------------------------------------------

EXC_EXPORT int32_t ExcSetCommandBase(ExcHandle* handle, const char* base, int32_t* changeLength) {
    if (handle == nullptr) return kFailed;
    try {
        SetOut(changeLength, 0);
        // Rebuilding the context makes the new base start from fresh settings instead of what an
        // earlier base or update left. It also means that a null base, refused just below, still
        // clears the handle.
        if (ExcResetHandle(handle, TRUE) != kOk) return kFailed;
        if (base == nullptr) return kBaseRejected;
        char name[kPjlTokenSize], value[kPjlTokenSize];
        for (const char* p = base;;) {
            // The result is the number of bytes consumed, line end included: "@PJL SET A = B "
            // with CR LF gives 17, and the next line is read from there. 0 means only blanks or
            // the end are left.
            const LONG n = ExcParsePjlLine(p, name, value);
            if (n < 0) {
                ExcResetHandle(handle, TRUE);  // a malformed base leaves the handle reset, without base
                return kFailed;
            }
            if (n == 0) break;
            p += n;
            // Lines with a name not found in these classes are passed over and do not make the
            // base fail.
            if (const PjlOption* option = ExcFindPjlOption(handle, name, kPjlClassJob | kPjlClassOwnCondition))
                ExcApplyPjlAssignment(handle, option, name, value, FALSE);
        }
        if (base[0] == '\0' || !ExcHasRequiredSettings(handle)) {
            // The lines read so far have already changed settings and marks; the reset takes them
            // back, so a refused base leaves no trace.
            ExcResetHandle(handle, TRUE);
            return kBaseRejected;
        }
        // The base must be in place before the changes are computed, as the difference reports
        // only variables the base sets. With no update line, those whose settled value differs
        // from the base are listed.
        handle->base = base;
        handle->hasBase = true;
        const LONG result = ExcComputeChanges(handle, nullptr);
        SetOut(changeLength, handle->ChangeLength());
        return result;
    } catch (...) {
        return kFailed;
    }
}

EXC_EXPORT int32_t ExcUpdateCommand(ExcHandle* handle, const char* line, int32_t* changeLength) {
    if (handle == nullptr) return kFailed;
    // A null line is no request: the pending change list and *changeLength stay as they were.
    if (line == nullptr) return kOk;
    try {
        SetOut(changeLength, 0);
        // Dropped before the line is parsed, so a list not yet fetched is lost even when the new
        // line turns out malformed or empty.
        handle->hasChange = false;
        handle->change.clear();
        char name[kPjlTokenSize], value[kPjlTokenSize];
        const LONG n = ExcParsePjlLine(line, name, value);
        if (n < 0) return kFailed;
        if (n == 0) return kOk;
        // One line only: further lines would read as requests of other variables. Blanks and
        // empty lines after it hold no request.
        for (const char* rest = line + n; *rest != '\0'; ++rest)
            if (*rest != ' ' && *rest != '\t' && *rest != '\r' && *rest != '\n') return kFailed;
        // What the base set decides what is settable: without a base nothing is recorded.
        const PjlOption* option = ExcFindPjlOption(handle, name, kPjlClassJob);
        // An unknown or unsettable variable gives the same answer as an accepted line without
        // changes: kOk and length 0.
        if (option == nullptr || !ExcIsVariableSettable(handle, option)) return kOk;
        ExcApplyPjlAssignment(handle, option, name, value, TRUE);
        // Only the parsed line goes on as the update, without the blanks and empty lines that may
        // follow it.
        const std::string update(line, static_cast<size_t>(n));
        const LONG result = ExcComputeChanges(handle, update.c_str());
        SetOut(changeLength, handle->ChangeLength());
        return result;
    } catch (...) {
        return kFailed;
    }
}

EXC_EXPORT int32_t ExcGetCommandBase(ExcHandle* handle, int32_t size, char* buffer, int32_t* length) {
    if (handle == nullptr) return kFailed;
    SetOut(length, handle->BaseLength());
    if (!handle->hasBase) return kOk;
    return CopyOut(handle->base.c_str(), handle->BaseLength(), size, buffer);
}

EXC_EXPORT int32_t ExcGetCommandChange(ExcHandle* handle, int32_t size, char* buffer, int32_t* length) {
    if (handle == nullptr) return kFailed;
    SetOut(length, handle->ChangeLength());
    if (!handle->hasChange) return kOk;
    const LONG result = CopyOut(handle->change.c_str(), handle->ChangeLength(), size, buffer);
    // A call that ends in kTooSmall keeps the list, so asking for the length first does not use it
    // up.
    if (result == kOk) {  // a change list is read once
        handle->hasChange = false;
        handle->change.clear();
    }
    return result;
}

// ---- Values of a variable, printer options and values ------------------------------------

// The frame of the exports that answer a list or block built into a PjlText: the needed
// size (0 when the builder wrote nothing), the copy when the buffer holds it. build answers
// 0, or -1 when memory failed.
template <typename Build>
int32_t AnswerText(ExcHandle* handle, int32_t size, char* buffer, int32_t* length, Build build) {
    if (handle == nullptr || handle->context == nullptr) return kFailed;
    try {
        SetOut(length, 0);
        PjlTextHolder text;
        // Only a negative result is a failure. A builder that finds nothing returns 0 with an
        // empty text, which the caller sees as kOk with length 0.
        if (!text.ok() || build(text.get()) < 0) return kFailed;
        SetOut(length, text.length());
        return CopyOut(text.data(), text.length(), size, buffer);
    } catch (...) {
        return kFailed;
    }
}

EXC_EXPORT int32_t ExcGetCommandValue(ExcHandle* handle, const char* name, int32_t onlyAvailable, int32_t size,
                                      char* buffer, int32_t* length) {
    return AnswerText(handle, size, buffer, length, [&](PjlText* list) -> LONG {
        const PjlOption* option = ExcFindPjlOption(handle, name, kPjlClassJob);
        if (option == nullptr) return 0;
        // With onlyAvailable set, a variable that cannot be set at present has an empty list;
        // without it the values are listed regardless.
        if (onlyAvailable != 0 && !ExcIsVariableSettable(handle, option)) return 0;
        if (option->valueType == kPjlTypeEnum || option->valueType == kPjlTypeBoolean)
            return ExcListChoiceValues(handle, option, name, onlyAvailable != 0, list);
        if (option->valueType == kPjlTypeNumber)
            return ExcListNumberValues(handle, option, name, onlyAvailable != 0, list);
        return 0;  // string variables have no value list
    });
}

EXC_EXPORT int32_t ExcGetPrinterOption(ExcHandle* handle, const char* name, int32_t size, char* buffer,
                                       int32_t* length) {
    return AnswerText(handle, size, buffer, length, [&](PjlText* list) -> LONG {
        return ExcListPrinterOptions(handle->context, ExcFindPjlOption(handle, name, kPjlClassOwnCondition), name, list);
    });
}

EXC_EXPORT int32_t ExcGetPrinterValue(ExcHandle* handle, const char* name, int32_t size, char* buffer,
                                      int32_t* length) {
    if (handle == nullptr) return kFailed;
    try {
        SetOut(length, 0);
        const PjlOption* option = ExcFindPjlOption(handle, name, kPjlClassPrinter);
        if (option == nullptr) return kOk;
        DWORD needed = 0;
        // The formatter writes straight into the caller's buffer and reports the size it needs, so
        // this export does not go through AnswerText. The length is passed on whatever the result.
        const LONG result = ExcFormatPrinterValue(handle->context, option, SizeArg(size), buffer, &needed);
        SetOut(length, static_cast<LONG>(needed));
        return result;
    } catch (...) {
        return kFailed;
    }
}

EXC_EXPORT int32_t ExcGetWaterMarkList(ExcHandle* handle, int32_t kind, int32_t size, char* buffer,
                                       int32_t* length) {
    return AnswerText(handle, size, buffer, length, [&](PjlText* list) -> LONG {
        // Loading a stamp writes the device mode: the copy puts it back.
        ExcDevmodeSnapshot keep(handle->context);
        if (!keep.ok()) return -1;
        const LONG count = StoReadStampCount(handle->context);
        // Any kind other than EXC_STAMP_TEXT selects image stamps.
        const DWORD wanted = kind == EXC_STAMP_TEXT ? kStampKindText : kStampKindImage;
        for (LONG i = 0; i < count; ++i) {
            // A stamp that cannot be loaded is left out and the list goes on. The kind can be read
            // only after loading, since it is taken from the settings the loaded stamp filled.
            if (!StoLoadStamp(handle->context, i)) continue;
            if (CfgGetItemValue(handle->context, Item::zdmWmKind) != wanted) continue;
            if (ExcWriteWatermarkStamp(list, handle->context, kind) != 0)
                return -1;
        }
        // Each stamp is one element; the list ends with one more NUL.
        return list->length > 0 ? PjlTextAppendByte(list, '\0') : 0;
    });
}

// ---- Exports without a handle --------------------------------------------------------------

EXC_EXPORT int32_t ExcGetIniFileName(const char* printerName, int32_t size, char* buffer, int32_t* length) {
    try {
        HANDLE printer = OpenNamedPrinter(printerName);
        if (printer == nullptr) return kFailed;
        WCHAR folder[MAX_PATH + 1] = {};
        // On a terminal server the folder is the user's own, elsewhere the common one found
        // through the printer, which is why the printer is closed only after this step.
        const DWORD got = StoIsTerminalServer(printer) ? StoGetUserFolderNoContext(folder, MAX_PATH)
                                                      : StoGetCommonFolderByPrinter(folder, MAX_PATH, printer);
        ClosePrinter(printer);
        if (got == 0 || folder[0] == 0) return kFailed;
        const ModelRecord* record = CfgGetModelRecordTemplate();
        if (record == nullptr || record->settingsIniName == nullptr) return kFailed;
        const std::u16string path = std::u16string(folder) + u"\\" + record->settingsIniName;
        // The path may have at most MAX_PATH characters; the array below adds room for the
        // terminator.
        if (path.size() > MAX_PATH) return kFailed;
        char ansi[MAX_PATH + 1] = {};
        if (WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, MAX_PATH + 1, nullptr, nullptr) == 0) return kFailed;
        // The length includes the terminator: a path of 30 bytes needs 31. On the failures above,
        // *length is not written.
        const LONG need = ansi[0] != '\0' ? static_cast<LONG>(std::strlen(ansi) + 1) : 0;
        SetOut(length, need);
        return CopyOut(ansi, need, size, buffer);
    } catch (...) {
        return kFailed;
    }
}

EXC_EXPORT int32_t ExcGetDriverDevmode(const char* printerName, int32_t mode, int32_t size, void* devmode,
                                       int32_t* sizeOut) {
    // Stored before any check, so a call with a null buffer serves to ask for the size. The buffer
    // is also checked before the mode, so such a call answers kTooSmall whatever mode it names.
    SetOut(sizeOut, kAnsiDevmodeSize);
    if (devmode == nullptr || size < kAnsiDevmodeSize) return kTooSmall;
    if (mode != kDefaultsMode) return kFailed;
    try {
        const LONG level = ApiGetLevel();  // read once for the whole call
        HANDLE printer = OpenNamedPrinter(printerName);
        if (printer == nullptr) return kFailed;
        SettingsContext* ctx = CfgCreateContext(printer, printer, nullptr, kKindConstraintService);
        std::vector<BYTE> wide(kDevmodeSize, 0);
        // Remembers the outcome so that the context and the printer are released before the
        // failure is returned.
        bool built = false;
        if (ctx != nullptr && ctx->devmode != nullptr) {
            ApiExportDefaultDevmode(ctx, level, wide.data());
            built = true;
        }
        if (ctx != nullptr) {
            CfgReleaseContext(ctx, kReleaseToCache);
            CfgExpireContexts(TRUE);
        }
        ClosePrinter(printer);
        if (!built) return kFailed;
        // The sizes the wide device mode states must lay the 8-bit one inside the caller's
        // buffer; anything else is refused before a byte is written.
        const WORD wideSize = static_cast<WORD>(wide[kWideSize] | (wide[kWideSize + 1] << 8));
        const WORD extra = static_cast<WORD>(wide[kWideSize + 2] | (wide[kWideSize + 3] << 8));
        // Below 166 the structure would end before the part behind the form name, and the unsigned
        // subtraction for tail could wrap to a huge count.
        if (wideSize < kWideLogPixels) return kFailed;
        const size_t ansiSize = static_cast<size_t>(wideSize) - 64;
        // The bytes from the end of the form name to the end of the private part. With a wide size
        // of 220 and 1000 extra bytes, ansiSize is 156 and tail is 156 + 1000 - 102 = 1054.
        const size_t tail = ansiSize + extra - kAnsiLogPixels;
        if (kAnsiLogPixels + tail > static_cast<size_t>(kAnsiDevmodeSize) || kWideLogPixels + tail > wide.size())
            return kFailed;
        char form[kFormNameChars + 1] = {};
        WCHAR wideForm[kFormNameChars + 1] = {};
        // Copies the 32 characters of the field and leaves the 33rd zero, because a form name that
        // fills its field has no terminator of its own.
        std::memcpy(wideForm, wide.data() + kWideFormName, kFormNameChars * sizeof(WCHAR));
        if (wideForm[0] != 0 &&
            WideCharToMultiByte(CP_ACP, 0, wideForm, -1, form, static_cast<int>(sizeof form), nullptr, nullptr) == 0)
            return kFailed;
        BYTE* out = static_cast<BYTE*>(devmode);
        // The first write to the caller's buffer; the failures above leave it untouched. Clearing
        // also supplies the zeros behind short names.
        std::memset(out, 0, static_cast<size_t>(kAnsiDevmodeSize));
        // This range includes dmSize and dmDriverExtra. The wide dmSize is wrong for the 8-bit
        // layout and is overwritten right after, so the order matters; dmDriverExtra stays valid
        // because the private part keeps its length.
        std::memcpy(out + kAnsiSpecVersion, wide.data() + kWideSpecVersion, kSpecToCollate);
        out[kAnsiSize] = static_cast<BYTE>(ansiSize & 0xFF);
        out[kAnsiSize + 1] = static_cast<BYTE>(ansiSize >> 8);
        std::memcpy(out + kAnsiFormName, form, kFormNameChars);
        std::memcpy(out + kAnsiLogPixels, wide.data() + kWideLogPixels, tail);
        // The device name comes from the caller's string, not from the wide device mode, and is
        // cut to 31 bytes so that the last byte of the field stays NUL. A null name cannot get
        // here, since opening the printer has already refused it.
        const size_t nameLength = std::min(std::strlen(printerName), kDeviceNameBytes - 1);
        std::memcpy(out, printerName, nameLength);
        return kOk;
    } catch (...) {
        return kFailed;
    }
}
