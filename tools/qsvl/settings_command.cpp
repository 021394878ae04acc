// qsvl settings NAME [name=value ...]: every setting of the printer's device mode as
// name=value, read through a full settings context (the printer's stored device mode or
// the model's defaults, with the stored settings loaded). With assignments the settings
// are changed the way an application's device mode changes them: the values are written
// into a copy of the device mode, which is merged into the printer's context (checks,
// repairs); what was refused or repaired is reported, and the result is stored as the
// printer's device mode and settings.
//
// qsvl settings NAME --save FILE / --load FILE: the printer's settings into a settings file
// and back. A plain save writes under the driver's name, which plain loads read; presets are
// read from the printer's section only, so --save-preset FILE writes there, as a preset is
// saved. FILE is a host file; the library works on a scratch copy inside the machine
// root. A load that is refused (another model or language, a locked setting) names the
// line and key; values the model does not take are reported with their line.
#include <platform/control.h>
#include <platform/windows.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "commands.h"
#include "input_file.h"
#include "model_image_io.h"
#include "printer_lock.h"
#include "qsvl/context.h"
#include "qsvl/context_holder.h"
#include "qsvl/model.h"
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "qsvl/model_record.h"
#include "settings/change_flags.h"
#include "settings/item_access.h"
#include "store/host.h"
#include "store/job_control.h"
#include "store/job_secrets.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "text.h"

namespace {

std::string NameOf(const ItemDescriptor& d) {
    if (d.side && d.side->fieldName) return ToUtf8(d.side->fieldName);
    return "item" + std::to_string(d.id);
}

std::string ValueOf(const SettingsContext* ctx, const ItemDescriptor& d) {
    const DWORD kind = ItemKind(d.typeWord);
    if (kind == 7 || kind == 8 || kind == 10 || kind == 11) {
        WCHAR text[1100] = {};
        if (ItemSize(d.typeWord) < 1024) CfgGetItemString(ctx, &d, text);
        return "\"" + Escaped(ToUtf8(text)) + "\"";
    }
    const ULONG_PTR raw = CfgReadItemRaw(ctx, &d);
    if (kind == 1 || kind == 2) return std::to_string(static_cast<LONG>(static_cast<DWORD>(raw)));
    if (kind >= 7 && kind <= 15) return "(block)";
    return std::to_string(static_cast<DWORD>(raw));
}

// The value as the host shows it: a secret (password, PIN, user code) only as "****", or as
// "" when it is empty, so that what is set is seen but not what it is.
std::string ShownValueOf(const SettingsContext* ctx, const ItemDescriptor& d) {
    std::string value = ValueOf(ctx, d);
    if (StoIsSecretItem(d.id) && value.size() >= 2 && value.front() == '"' && value != "\"\"") value = "****";
    return value;
}

ItemDescriptor* FindSetting(SettingsContext* ctx, const std::string& name) {
    if (ItemDescriptor* d = CfgFindItemByFieldName(ctx, FromUtf8(name).c_str())) return d;
    if (const ValueNameRow* row = CfgFindValueNameByName(name.c_str()))
        if (row->settingId != 0) return CfgFindItem(ctx, static_cast<WORD>(row->settingId));
    return nullptr;
}

bool IsWideText(const ItemDescriptor* d) {
    const DWORD kind = ItemKind(d->typeWord);
    return kind == 8 || kind == 11;
}

bool IsText(const ItemDescriptor* d) {
    const DWORD kind = ItemKind(d->typeWord);
    return kind == 7 || kind == 8 || kind == 10 || kind == 11;
}

// One name=value of a change: from the command line, or a line of the file --secret-from
// names (`where` then says which, "FILE:N: "). Without a name when the text holds no '='.
struct Assignment {
    std::optional<std::string> name;
    std::string value;
    std::string where;
};

Assignment Split(const std::string& text, std::string where) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return {std::nullopt, text, std::move(where)};
    return {text.substr(0, eq), text.substr(eq + 1), std::move(where)};
}

// The assignments of a change: the command line's, and with --secret-from FILE|- the lines
// of FILE or of standard input (blank lines and lines starting with '#' left out; a line
// ends at LF or CR LF), so that a PIN or password need not be on the command line, where
// every user's process list shows it. False, after saying why, when the file cannot be read.
bool GatherAssignments(const Args& given, std::vector<Assignment>& out) {
    constexpr size_t kMostSecretBytes = 65536;
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] != "--secret-from") {
            out.push_back(Split(given[i], ""));
            continue;
        }
        if (i + 1 >= given.size()) {
            std::fputs("qsvl settings: --secret-from needs a FILE or - (standard input)\n", stderr);
            return false;
        }
        const std::string& source = given[++i];
        const std::string shown = source == "-" ? "standard input" : source;
        std::string bytes, reason;
        const bool read = source == "-" ? ReadInputStream(0, shown, kMostSecretBytes, "secrets file", bytes, reason)
                                        : ReadInputFile(source, kMostSecretBytes, "secrets file", bytes, reason);
        if (!read) {
            std::fprintf(stderr, "qsvl settings: %s\n", reason.c_str());
            return false;
        }
        int number = 0;
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find('\n', at);
            if (end == std::string::npos) end = bytes.size();
            std::string line = bytes.substr(at, end - at);
            at = end + 1;
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            out.push_back(Split(line, shown + ":" + std::to_string(number) + ": "));
        }
    }
    return true;
}

// What the model takes in a text setting, as its edit box on the sheet takes it: digits only,
// or letters and digits only, and at most so many characters. A job's PIN of digits is as
// many digits as the box takes (the sheet does not close on fewer). Empty when the value is
// such a text (an empty value clears the setting), else what the model takes.
std::string ModelTextFault(SettingsContext* ctx, const ItemDescriptor* d, const std::string& value) {
    constexpr WORD kDigitsOnly = 4;         // the text flag of a box of decimal digits
    constexpr WORD kLettersDigitsOnly = 2;  // the text flag of a box of letters and digits
    const ModelNode* node = MdlGetItemNode(d->id, ctx);
    if (node == nullptr || value.empty()) return "";
    const BYTE* data = MdlNodeValueData(node);
    if (data == nullptr || (MdlNodeTypeWord(node) & ~kTypeFlagMask & kTypeKindMask) != kTypeString) return "";
    const WORD most = ImgU16(data, kStringMaxLength);
    const WORD kind = ImgU16(data, kStringKind);
    const bool digits = (kind & kDigitsOnly) != 0;
    const bool lettersDigits = (kind & kLettersDigitsOnly) != 0;
    // Only the job's PIN and the user code are checked so: they go into the job's command lines
    // as they are, where a quote or a control character would be changed and a code the sheet's
    // box does not take would reach the printer. Other boxes' flags are the sheet's typing aids.
    if ((d->id != Item::zdmJOBPassword && d->id != Item::zdmUserCode) || (!digits && !lettersDigits)) return "";
    bool fits = most == 0 || value.size() <= most;
    for (const char c : value) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!digit && (digits || !letter)) fits = false;
    }
    const bool pin = d->id == Item::zdmJOBPassword && digits && most > 0;
    if (pin && value.size() != most) fits = false;
    if (fits) return "";
    const std::string count = most > 0 ? std::to_string(most) + " " : "";
    if (pin) return "is not a PIN of the model: it takes " + count + "digits";
    if (d->id == Item::zdmUserCode)
        return std::string("is not a user code of the model: it takes ") + (most > 0 ? "at most " + count : "") +
               (digits ? "digits" : "letters and digits");
    return std::string("is not a text of the model: it takes ") + (most > 0 ? "at most " + count : "") +
           (digits ? "digits" : "letters and digits");
}

// Writes one assignment into the scratch context; false with a reason when it cannot.
bool Assign(SettingsContext* scratch, ItemDescriptor* d, const std::string& value, std::string* why) {
    if (IsText(d)) {
        // A text longer than the field is refused, never cut.
        const std::u16string text = FromUtf8(value);
        size_t length = 0;
        size_t most = 0;
        if (!CfgItemTextFits(d->typeWord, text.c_str(), &length, &most)) {
            *why = "is " + std::to_string(length) + (IsWideText(d) ? " characters" : " bytes") + " long, more than the " +
                   std::to_string(most) + " the setting holds";
            return false;
        }
        CfgSetItemString(scratch, d, text.c_str());
        return true;
    }
    const DWORD kind = ItemKind(d->typeWord);
    if (kind >= 7 && kind <= 15) {
        *why = "is not a number or text setting";
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value.c_str(), &end, 0);
    if (!value.empty() && *end == 0 && kind >= 16 && kind <= 47) {
        // A switch is on for any number but 0, as the store reads switches, and kept as 1;
        // only a number beyond 32 bits, which the store would not read, is refused.
        if (errno == ERANGE || number < -0x80000000LL || number > 0xFFFFFFFFLL) {
            *why = "is not a 32-bit number";
            return false;
        }
        CfgWriteItemRaw(scratch, d, number != 0 ? 1 : 0);
        return true;
    }
    if (!value.empty() && *end == 0) {
        // A number that the field cannot hold is refused, never wrapped.
        long long low = 0;
        long long high = 0;
        if (!CfgItemValueFits(d->typeWord, number, &low, &high) || errno == ERANGE) {
            *why = "is out of range: the setting holds " + std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
        CfgWriteItemRaw(scratch, d, static_cast<ULONG_PTR>(static_cast<DWORD>(number)));
        return true;
    }
    // A symbolic value: the symbol's model value, encoded through the setting's map.
    if (const SymbolRow* symbol = CfgFindSymbolByName(value.c_str())) {
        CfgWriteItemEncoded(scratch, d, symbol->modelValue);
        return true;
    }
    *why = "is neither a number nor a value name";
    return false;
}

// What writing settings changes in a context besides its device mode's bytes: each item's
// state, the written mark and the change flags. Kept aside, the context can take an
// application's writes and then be put back exactly as it was.
class ContextState {
public:
    explicit ContextState(SettingsContext* ctx)
        : ctx_(ctx), devmode_(ctx->devmode, ctx->devmode + kDevmodeBufferSize) {
        for (int i = 0; i < ctx->itemTable->count; ++i) states_.push_back(ctx->itemTable->rows[i].stateWord);
        if (ctx->work != nullptr) {
            dirty_ = ctx->work->dirty;
            flags_ = ctx->work->historyStatus[3];
        }
    }
    // Whether an item's bytes differ between this state and another of the same context.
    bool Differs(const ContextState& other, const ItemDescriptor& d) const {
        const BYTE* at = CfgGetItemAddress(ctx_, &d);
        if (at == nullptr || at < ctx_->devmode) return false;
        const size_t offset = static_cast<size_t>(at - ctx_->devmode);
        const size_t size = std::max<size_t>(ItemSize(d.typeWord), 1);
        if (offset + size > devmode_.size()) return false;
        return !std::equal(devmode_.begin() + static_cast<std::ptrdiff_t>(offset),
                           devmode_.begin() + static_cast<std::ptrdiff_t>(offset + size),
                           other.devmode_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    void Restore() const {
        std::copy(devmode_.begin(), devmode_.end(), ctx_->devmode);
        for (int i = 0; i < ctx_->itemTable->count; ++i) ctx_->itemTable->rows[i].stateWord = states_[static_cast<size_t>(i)];
        if (ctx_->work != nullptr) {
            ctx_->work->dirty = dirty_;
            ctx_->work->historyStatus[3] = flags_;
        }
    }

private:
    SettingsContext* ctx_;
    std::vector<BYTE> devmode_;
    std::vector<DWORD> states_;
    DWORD dirty_ = 0;
    DWORD flags_ = 0;
};

// Whether anything is at `path`: a file, a link (even one that leads nowhere), a FIFO, a
// folder. Nothing is opened, so a FIFO without a writer cannot hold the caller.
bool HostFileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The settings INI file of the context as it is at one moment: whether it is there, and its
// bytes; `read` is false when it is there but could not be read.
struct IniSnapshot {
    bool exists = false;
    bool read = true;
    std::string bytes;
    bool operator==(const IniSnapshot& o) const { return exists == o.exists && read && o.read && bytes == o.bytes; }
};

IniSnapshot TakeIniSnapshot(SettingsContext* ctx) {
    IniSnapshot snapshot;
    const auto host = PlatHostPath(CfgGetIniPath(ctx));
    if (!host || !HostFileExists(*host)) return snapshot;
    snapshot.exists = true;
    std::string reason;
    snapshot.read = ReadInputFile(*host, kIni8FileLimit, "settings INI", snapshot.bytes, reason);
    return snapshot;
}

// Writes the settings INI file back as the snapshot holds it; false when it cannot.
bool PutBackIni(SettingsContext* ctx, const IniSnapshot& snapshot) {
    if (!snapshot.read) return false;
    const auto host = PlatHostPath(CfgGetIniPath(ctx));
    if (!host) return false;
    if (!snapshot.exists) return DeleteFileW(CfgGetIniPath(ctx)) != FALSE || !HostFileExists(*host);
    std::string reason;
    return PlatWriteFileAtomic(*host, snapshot.bytes, &reason);
}

}  // namespace

struct WholeSettingsStore::Kept {
    SettingsContext* ctx;
    ContextState before;
    IniSnapshot ini;
    bool stored = false;
    explicit Kept(SettingsContext* c) : ctx(c), before(c) {}

    // Every section is saved whatever an earlier one answers, as the store saves every item of
    // a section: one failure costs only what failed.
    bool SaveItems(HANDLE printer) const {
        SetLastError(ERROR_SUCCESS);
        const BOOL document = StoSaveAllItems(printer, ctx);
        const BOOL printerSection = StoSaveItems(printer, ctx, 2, 0);
        return document && printerSection;
    }

    // Puts the store back as it was when the change began: the items saved again from the
    // context as it was (what the printer's data holds of them included), then the settings INI
    // file written back whole if it still differs (sections a load wrote besides the items).
    // What is then said of the store.
    // The put-back has worked when the settings INI file is as it was and, if the change held
    // settings kept in the printer's data, their save from the old values went through.
    std::string PutBack(HANDLE printer) const {
        const ContextState changed(ctx);
        bool inPrinterData = false;
        for (int i = 0; i < ctx->itemTable->count && !inPrinterData; ++i) {
            const ItemDescriptor& d = ctx->itemTable->rows[i];
            inPrinterData = ItemSection(d.typeWord) == 2 && d.storageKind == 1 && before.Differs(changed, d);
        }
        before.Restore();
        const bool saved = SaveItems(printer);
        const DWORD error = GetLastError();
        changed.Restore();
        const bool same = TakeIniSnapshot(ctx) == ini || (PutBackIni(ctx, ini) && TakeIniSnapshot(ctx) == ini);
        if (same && (saved || !inPrinterData)) return "nothing was stored";
        return std::string("putting back what was stored failed too") +
               (!saved && error != ERROR_SUCCESS ? ": " + ErrorText(error) : std::string()) + "; the settings INI file " +
               ToUtf8(CfgGetIniPath(ctx)) + " and the printer's data may hold part of the change, the printer's "
               "device mode holds none of it";
    }
};

WholeSettingsStore::WholeSettingsStore(SettingsContext* ctx) {
    // Taken before anything is kept: no other process stores settings until the change ends.
    StoAcquireSetupMutex(ctx);
    kept_ = std::make_unique<Kept>(ctx);
    kept_->ini = TakeIniSnapshot(ctx);
}

WholeSettingsStore::~WholeSettingsStore() {
    // A change refused before it was stored leaves the settings INI as it found it, also what
    // a load wrote into it on the way (a custom size's slot, a stamp).
    if (!kept_->stored && !(TakeIniSnapshot(kept_->ctx) == kept_->ini)) PutBackIni(kept_->ctx, kept_->ini);
    StoReleaseSetupMutex(kept_->ctx);
}

int WholeSettingsStore::Store(HANDLE printer, const char* who) {
    SettingsContext* ctx = kept_->ctx;
    std::vector<BYTE> info(sizeof(PRINTER_INFO_2W));
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    info.resize(needed ? needed : sizeof(PRINTER_INFO_2W));
    if (!GetPrinterW(printer, 2, info.data(), static_cast<DWORD>(info.size()), &needed)) {
        std::fprintf(stderr, "%s: cannot read the printer's information: %s\n", who, ErrorText(GetLastError()).c_str());
        return 1;
    }
    if (!kept_->SaveItems(printer)) {
        const DWORD error = GetLastError();
        const std::string said = kept_->PutBack(printer);
        std::fprintf(stderr, "%s: the settings could not be stored: %s; %s\n", who, ErrorText(error).c_str(), said.c_str());
        return 1;
    }
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    // The printer's defaults are read by every user of the printer: the job's secrets stay
    // with the document's device mode and are emptied in the stored copy.
    std::vector<BYTE> stored = StoDevmodeWithoutJobSecrets(ctx);
    p2->pDevMode = reinterpret_cast<DEVMODEW*>(stored.data());
    if (!SetPrinterW(printer, 2, info.data(), 0)) {
        const DWORD error = GetLastError();
        const std::string said = kept_->PutBack(printer);
        std::fprintf(stderr, "%s: the printer's device mode could not be stored: %s; %s\n", who, ErrorText(error).c_str(),
                     said.c_str());
        return 1;
    }
    kept_->stored = true;
    return 0;
}

namespace {

// The job-control item that holds a setting of the job's secrets for the user (its PIN,
// passwords, user code), or 0 when the component holds no such item.
DWORD JobControlCodeOf(const ItemDescriptor* d) {
    const JcItemMapRow* map = StoGetJcItemMap();
    for (DWORD i = 0; i < kJcItemCount; ++i)
        if (map[i].code >= 1 && map[i].code <= 11 && map[i].setting == d->id) return map[i].code;
    return 0;
}

// Hands the job's secrets of the change to the job-control component, which keeps them for
// the user as the document sheet's OK hands them over: the printer's stored settings, which
// every user of the printer reads, never hold them, and a job reads them back from the
// component. False, after saying which one and why, when one was not taken; the ones taken
// before it are given back what the component held for them, so that a refused change keeps
// nothing.
// Gives the job-control component back what it held for the secrets before a change (a
// change whose store failed after the component took them keeps none of them either).
void GiveBackJobSecrets(SettingsContext* ctx, const std::vector<const ItemDescriptor*>& secrets,
                        const std::vector<std::u16string>& earlier) {
    if (secrets.empty() || StoJobControlEvent(ctx, kJcEventOpen, 0) != kJcOk) return;
    for (size_t i = 0; i < secrets.size() && i < earlier.size(); ++i) {
        CfgSetItemString(ctx, CfgFindItem(ctx, secrets[i]->id), earlier[i].c_str());
        StoWriteJobControlItemNow(ctx, JobControlCodeOf(secrets[i]), kJcEventWrite);
    }
    StoJobControlEvent(ctx, kJcEventClose, 0);
}

bool KeepJobSecrets(HANDLE printer, SettingsContext* ctx, const std::vector<const ItemDescriptor*>& secrets,
                    std::vector<std::u16string>& earlier) {
    if (secrets.empty()) return true;
    for (const ItemDescriptor* d : secrets) {
        const DWORD code = JobControlCodeOf(d);
        std::vector<WCHAR> text(StoJobControlItemBufferSize(code) / sizeof(WCHAR) + 1, 0);
        if (!StoReadJobControlItem(printer, code, kJcTypeText, text.data())) text.assign(1, 0);  // none held
        earlier.emplace_back(text.data());
    }
    const DWORD opened = StoJobControlEvent(ctx, kJcEventOpen, 0);
    size_t taken = 0;
    DWORD answer = opened;
    while (opened == kJcOk && taken < secrets.size()) {
        answer = StoWriteJobControlItemNow(ctx, JobControlCodeOf(secrets[taken]), kJcEventWrite);
        if (answer != kJcOk) break;
        ++taken;
    }
    const bool refused = opened != kJcOk || taken < secrets.size();
    for (size_t i = 0; refused && i < taken; ++i) {
        CfgSetItemString(ctx, CfgFindItem(ctx, secrets[i]->id), earlier[i].c_str());
        StoWriteJobControlItemNow(ctx, JobControlCodeOf(secrets[i]), kJcEventWrite);
    }
    StoJobControlEvent(ctx, kJcEventClose, 0);
    if (!refused) return true;
    std::fprintf(stderr,
                 "qsvl settings: %s could not be kept: the job-control component, which keeps a job's secrets for the "
                 "user, %s: %s; nothing was stored\n",
                 NameOf(*secrets[taken]).c_str(), opened != kJcOk ? "cannot be opened" : "did not take it",
                 ErrorText(answer).c_str());
    return false;
}

int ChangeSettings(HANDLE printer, SettingsContext* ctx, const std::vector<Assignment>& assignments) {
    // The application's copy of the device mode is the printer's, as a context built anew
    // would give it: the assignments are written into the printer's context, the device mode
    // they make is taken as the incoming copy, and the context is put back as it was before
    // the copy is merged into it.
    SettingsContext* scratch = ctx;
    WholeSettingsStore store(ctx);
    const ContextState before(ctx);
    struct Change {
        ItemDescriptor* d;
        std::string name, value, wanted;
    };
    std::vector<Change> changes;
    std::vector<const ItemDescriptor*> secrets;
    int status = 0;
    for (const Assignment& a : assignments) {
        std::string why;
        ItemDescriptor* d = a.name ? FindSetting(scratch, *a.name) : nullptr;
        const char* where = a.where.c_str();
        if (!a.name) {
            // A line of a secrets file is not echoed: it may be a secret without its name.
            if (a.where.empty())
                std::fprintf(stderr, "qsvl settings: '%s' is no assignment (name=value)\n", Clipped(a.value).c_str());
            else
                std::fprintf(stderr, "qsvl settings: %sthe line is no assignment (name=value)\n", where);
            status = 1;
            continue;
        }
        if (d == nullptr) {
            std::fprintf(stderr, "qsvl settings: %s'%s' names no setting\n", where, Clipped(*a.name).c_str());
            status = 1;
            continue;
        }
        if (d->id > 722 || ItemSection(d->typeWord) != 1) {
            std::fprintf(stderr, "qsvl settings: %s'%s' is not a setting of the device mode\n", where,
                         Clipped(*a.name).c_str());
            status = 1;
            continue;
        }
        // A secret of the job is kept for the user by the job-control component, never in the
        // printer's stored settings; one the component holds no item for could be kept
        // nowhere, so it is refused rather than dropped.
        const bool secret = StoIsJobSecret(ctx, d);
        if (secret && JobControlCodeOf(d) == 0) {
            std::fprintf(stderr,
                         "qsvl settings: %s%s: a password of a document's own device mode: the printer's stored settings "
                         "never keep it, nor does the job-control component; it was not set\n",
                         where, NameOf(*d).c_str());
            status = 1;
            continue;
        }
        if (!Assign(scratch, d, a.value, &why) || (IsText(d) && !(why = ModelTextFault(ctx, d, a.value)).empty())) {
            // A secret's value is never shown, not even in a refusal.
            std::fprintf(stderr, "qsvl settings: %s%s: '%s' %s\n", where, a.name->c_str(),
                         secret ? "****" : Clipped(a.value).c_str(), why.c_str());
            status = 1;
            continue;
        }
        changes.push_back({CfgFindItem(ctx, d->id), NameOf(*d), a.value, ValueOf(scratch, *d)});
        if (secret) secrets.push_back(CfgFindItem(ctx, d->id));
    }
    if (status != 0) {
        before.Restore();
        return status;
    }
    const std::vector<BYTE> incoming(ctx->devmode, ctx->devmode + kDevmodeSize);
    before.Restore();
    CfgApplyDevmodeBounded(ctx, incoming.data(), kDevmodeSize, kApplyMerge);
    // The merged values pass the checks a settings file's load runs on the values it read (the
    // options the machine has, the layouts the orientation allows): what a change stores is
    // what a load of its own saved file keeps.
    {
        constexpr DWORD kApplyOwnDevmode = 0x10000008;
        const bool uiMode = CfgGetItemValue(ctx, Item::zdmUIModeChange) == 1;
        const bool adjust = CfgGetItemValue(ctx, Item::zdmAdjustMode) == 1;
        if (uiMode) CfgSetItemValue(ctx, Item::zdmUIModeChange, 0);
        if (adjust) CfgSetItemValue(ctx, Item::zdmAdjustMode, 0);
        CfgApplyDevmode(ctx, nullptr, kApplyOwnDevmode);
        if (adjust) CfgSetItemValue(ctx, Item::zdmAdjustMode, 1);
        CfgNotifySettingsChanged(ctx);
        if (uiMode) CfgSetItemValue(ctx, Item::zdmUIModeChange, 1);
    }
    // The public fields that mirror private settings (duplex, media type) follow them, so
    // the stored device mode agrees with itself and a job prints what the fields say.
    CfgFinishDevmode(ctx->devmode, ctx, 2);
    for (const Change& c : changes) {
        const std::string now = ValueOf(ctx, *c.d);
        if (now == c.wanted) continue;
        if (StoIsSecretItem(c.d->id))
            std::printf("%s=**** was refused or repaired: now %s\n", c.name.c_str(), ShownValueOf(ctx, *c.d).c_str());
        else
            std::printf("%s=%s was refused or repaired: now %s\n", c.name.c_str(), Clipped(c.value).c_str(), Clipped(now).c_str());
    }
    std::vector<std::u16string> earlier;
    if (!KeepJobSecrets(printer, ctx, secrets, earlier)) return 1;
    const int stored = store.Store(printer, "qsvl settings");
    if (stored != 0) GiveBackJobSecrets(ctx, secrets, earlier);
    return stored;
}

// ---- Settings files --------------------------------------------------------------------

constexpr std::size_t kMaxSettingsFileBytes = kIni8FileLimit;

// One key line of a settings file: where it is and what it holds.
// The key and value look into the file's text, which outlives them.
struct KeyLine {
    int line;
    std::string_view key, value;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Keys are found without regard to case, as the library finds them.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
        size_t hash = 14695981039346656037ull;
        for (char c : text) hash = (hash ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
        return hash;
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameNoCase(a, b); }
};

// The key lines of the first section [name] of a settings file, each key found by its name
// without regard to case; a key given twice is found at its first line, the one that counts.
struct Section {
    int line = 0;  // the header's line; 0 when the file has no such section
    std::vector<KeyLine> keys;
    std::unordered_map<std::string_view, size_t, NoCaseHash, NoCaseEqual> first;

    const KeyLine* Find(std::string_view key) const {
        const auto at = first.find(key);
        return at == first.end() ? nullptr : &keys[at->second];
    }
};

// The names a load looks for: every setting's and the header's.
using NameSet = std::unordered_set<std::string, NoCaseHash, NoCaseEqual>;

NameSet LoadedNames(SettingsContext* ctx) {
    NameSet names{"VstVersion", "VstMachine", "VstLanguage", "VstOSKind"};
    for (int i = 0; i < ctx->itemTable->count; ++i) {
        const ItemDescriptor& d = ctx->itemTable->rows[i];
        if (d.side && d.side->fieldName && d.side->fieldName[0] != 0) names.insert(ToUtf8(d.side->fieldName));
    }
    return names;
}

// With `only`, keys of other names are passed over: a file of many unknown keys costs no
// more than reading it.
Section ReadSection(const std::string& text, const std::string& name, const NameSet* only = nullptr) {
    Section section;
    bool inside = false;
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > at && text[stop - 1] == '\r') --stop;
        ++number;
        const size_t begin = at;
        at = end + 1;
        if (stop > begin && text[begin] == '[') {
            if (inside) break;
            const size_t close = static_cast<size_t>(std::find(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                                               text.begin() + static_cast<std::ptrdiff_t>(stop), ']') -
                                                     text.begin());
            if (close < stop && SameNoCase(std::string_view(text).substr(begin + 1, close - begin - 1), name)) {
                inside = true;
                section.line = number;
            }
            continue;
        }
        if (!inside) continue;
        const size_t eq = static_cast<size_t>(std::find(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                                        text.begin() + static_cast<std::ptrdiff_t>(stop), '=') -
                                              text.begin());
        if (eq >= stop || eq == begin) continue;
        const std::string_view all(text);
        if (only != nullptr && only->find(all.substr(begin, eq - begin)) == only->end()) continue;
        section.keys.push_back({number, all.substr(begin, eq - begin), all.substr(eq + 1, stop - eq - 1)});
        section.first.emplace(section.keys.back().key, section.keys.size() - 1);
    }
    return section;
}

// Whether any line of the text is a section header.
bool HasSectionHeader(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '[') return true;
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

// Settings files are 8-bit text in the system's code page. A file that begins with a
// byte-order mark (UTF-8, or UTF-16 either way round) is read as the same text in the code
// page, when every character it holds has a place there; `what` names its form. False, with
// the reason, for a file that cannot be read so: a character the code page lacks, UTF-16
// without a mark, or no text at all (NUL bytes).
bool AsSettingsText(std::string& bytes, std::string* what, std::string* why) {
    std::u16string wide;
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        *what = "UTF-8 text with a byte-order mark";
        wide = FromUtf8(bytes.substr(3));
    } else if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        const bool little = byte(0) == 0xFF;
        *what = little ? "UTF-16 little-endian text" : "UTF-16 big-endian text";
        if (bytes.size() % 2 != 0) {
            *why = "is " + *what + " cut inside a character";
            return false;
        }
        wide.reserve(bytes.size() / 2);
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide.push_back(static_cast<char16_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1)));
    } else {
        const size_t nul = bytes.find('\0');
        if (nul == std::string::npos) return true;
        size_t evenNuls = 0, oddNuls = 0;
        const size_t looked = std::min<size_t>(bytes.size(), 4096);
        for (size_t i = 0; i < looked; ++i)
            if (bytes[i] == 0) ++(i % 2 == 0 ? evenNuls : oddNuls);
        if (oddNuls > looked / 4 && evenNuls == 0)
            *why = "is UTF-16 little-endian text without a byte-order mark";
        else if (evenNuls > looked / 4 && oddNuls == 0)
            *why = "is UTF-16 big-endian text without a byte-order mark";
        else
            *why = "holds a NUL byte at offset " + std::to_string(nul) + ": it is not text";
        return false;
    }
    if (wide.empty()) {
        bytes.clear();
        return true;
    }
    BOOL lost = FALSE;
    const int need = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &lost);
    if (need <= 0 || lost) {
        *why = "is " + *what + " with characters that the 8-bit text of settings files cannot hold";
        return false;
    }
    std::string narrow(static_cast<size_t>(need), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), need, nullptr, nullptr);
    bytes.swap(narrow);
    return true;
}

// A value of the file (8-bit text in the code page) as UTF-8 for a message, cut for showing.
std::string ShownValue(std::string_view value) {
    const std::string head(value.substr(0, 256));
    const int need = MultiByteToWideChar(CP_ACP, 0, head.data(), static_cast<int>(head.size()), nullptr, 0);
    if (need <= 0) return Clipped(head);
    std::u16string wide(static_cast<size_t>(need), u'\0');
    MultiByteToWideChar(CP_ACP, 0, head.data(), static_cast<int>(head.size()), wide.data(), need);
    return Clipped(ToUtf8(wide.c_str()));
}

// A scratch copy of the settings file inside the machine root, removed when done.
// A settings file the library reads or writes through the profile functions, in the root's
// Temp folder. Its name is one of the atomic writer's temporary names (".name.tmp<pid>-<six
// letters or digits>"), so that one left by a killed process is removed by the next write
// in that folder, as the writer's own are. `tag` (six letters or digits) tells a process's
// scratch files apart.
class ScratchFile {
public:
    explicit ScratchFile(const char16_t* tag = u"scrtch") {
        WCHAR folder[MAX_PATH] = {};
        const DWORD n = GetTempPathW(MAX_PATH, folder);
        std::u16string path = n > 0 && n < MAX_PATH ? std::u16string(folder) : std::u16string(u"C:\\Windows\\Temp\\");
        CreateDirectoryW(path.c_str(), nullptr);
        if (path.back() != u'\\') path += u'\\';
        path_ = path + u".qsvl-settings.ini.tmp" + FromUtf8(std::to_string(GetCurrentProcessId())) + u"-" + tag;
        DeleteFileW(path_.c_str());
    }
    ~ScratchFile() { DeleteFileW(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    LPCWSTR path() const { return path_.c_str(); }
    bool Write(const std::string& bytes, std::string* reason) const {
        const auto host = PlatHostPath(path_);
        if (!host) {
            *reason = "no scratch file in the machine root";
            return false;
        }
        return PlatWriteFileAtomic(*host, bytes, reason);
    }
    bool Read(std::string& bytes, std::string* reason) const {
        const auto host = PlatHostPath(path_);
        if (!host) {
            *reason = "no scratch file in the machine root";
            return false;
        }
        return ReadInputFile(*host, kMaxSettingsFileBytes, "settings file", bytes, *reason);
    }

private:
    std::u16string path_;
};

// flags 0: a plain settings file (the driver's section); SF_PRESET: a preset file (the
// printer's section).
int SaveSettingsFile(HANDLE printer, SettingsContext* ctx, const std::string& file, DWORD flags, const std::string& shown) {
    ScratchFile scratch;
    std::string bytes, reason;
    // A link at the file is refused: the save would read the file it leads to (to keep that
    // file's other sections) and write what it holds into a new file of its own, of another
    // mode and owner; a link someone else planted would so hand over a file of the user.
    struct stat target {};
    if (struct stat link {}; ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
                             ::stat(file.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
        std::fprintf(stderr,
                     "qsvl settings: '%s' is a symbolic link: a save neither writes through one nor reads the file it "
                     "leads to; nothing was saved\n",
                     file.c_str());
        return 1;
    }
    // The file's other sections are kept: it is merged into, never started over. It is read
    // the way --load reads it; a file that --load could not read (not a regular file, not
    // 8-bit text) is not written into, since the sections it holds would be lost or the
    // result unreadable.
    if (HostFileExists(file)) {
        if (!ReadInputFile(file, kMaxSettingsFileBytes, "settings file", bytes, reason)) {
            std::fprintf(stderr, "qsvl settings: %s; nothing was saved\n", reason.c_str());
            return 1;
        }
        std::string form;
        if (!AsSettingsText(bytes, &form, &reason)) {
            std::fprintf(stderr, "qsvl settings: %s %s: settings files are 8-bit text; nothing was saved\n", file.c_str(),
                         reason.c_str());
            return 1;
        }
        if (!form.empty()) std::printf("note: %s is %s: rewritten as 8-bit text\n", file.c_str(), form.c_str());
    }
    if (!scratch.Write(bytes, &reason)) {
        std::fprintf(stderr, "qsvl settings: %s\n", reason.c_str());
        return 1;
    }
    // The section the save writes, named before the library caches another name for the call.
    const std::string section = ToUtf8(flags == 0 ? CfgGetDriverName(ctx) : CfgGetPrinterName(ctx));
    if (!StoSaveSettingsFile(printer, scratch.path(), flags, ctx)) {
        const LONG code = CfgGetLastError(ctx);
        const DWORD system = code > kSfErrorLocked ? static_cast<DWORD>(code) : GetLastError();
        std::fprintf(stderr, "qsvl settings: '%s': the settings could not be saved: %s\n", file.c_str(),
                     system != ERROR_SUCCESS ? ErrorText(system).c_str()
                                             : ("the settings-file store answered " + std::to_string(code)).c_str());
        return 1;
    }
    if (!scratch.Read(bytes, &reason) || !PlatWriteFileAtomic(file, bytes, &reason)) {
        std::fprintf(stderr, "qsvl settings: '%s': %s\n", file.c_str(), reason.c_str());
        return 1;
    }
    std::printf("saved the settings of '%s' into '%s', section [%s]\n", ToUtf8(CfgGetPrinterName(ctx)).c_str(),
                shown.c_str(), section.c_str());
    return 0;
}

// Why the header of the section was refused, naming the line and key.
std::string HeaderFault(SettingsContext* ctx, const std::string& file, const std::string& bytes,
                        const std::string& section, const Section& found) {
    if (found.line == 0) {
        if (!HasSectionHeader(bytes))
            return file + " has no section header: a settings file holds its settings as name=value lines under a line [" +
                   section + "]";
        return file + ": no section [" + section + "] (nor one named after the driver): not a settings file of this printer";
    }
    struct Expect {
        const char* key;
        long value;
        const char* what;
    };
    const Expect expected[] = {
        {"VstVersion", static_cast<long>(ctx->modelRecord->settingsFileVersion), "settings-file version"},
        {"VstMachine", static_cast<long>(ctx->modelRecord->machineId), "machine"},
        {"VstLanguage", static_cast<long>(CfgGetItemValue(ctx, Item::zdmLanguageID)), "language"},
    };
    for (const Expect& e : expected) {
        const KeyLine* k = found.Find(e.key);
        const std::string where = file + ":" + std::to_string(k != nullptr ? k->line : found.line) + ": ";
        if (k == nullptr) return where + "section [" + section + "] has no " + e.key;
        // The header's numbers are 16-bit: one beyond that is refused as it is, never cut.
        errno = 0;
        const long long got = std::strtoll(std::string(k->value).c_str(), nullptr, 10);
        if (got < 0 || got > 0xFFFF || errno == ERANGE)
            return where + e.key + "=" + ShownValue(k->value) + " is out of range: a header number holds 0 to 65535";
        const bool same = std::string(e.key) == "VstVersion" ? got / 100 == e.value / 100 : got == e.value;
        if (!same)
            return where + e.key + "=" + ShownValue(k->value) + " is another " + e.what + " than this printer's (" +
                   std::to_string(e.value) + ")";
    }
    return file + ":" + std::to_string(found.line) + ": the header of section [" + section + "] was refused";
}

// The keys a save of this printer writes (plain, or a preset with SF_PRESET) that a file's
// section lacks: how many, the first of them and the line after which it belongs (a cut
// file lacks everything after its last line).
struct MissingKeys {
    size_t count = 0;
    std::string first;
    int after = 0;
};

MissingKeys FindMissingKeys(HANDLE printer, SettingsContext* ctx, const Section& found, DWORD saveFlags) {
    ScratchFile scratch(u"wanted");
    std::string bytes, reason;
    Section wanted;
    if (scratch.Write("", &reason) && StoSaveSettingsFile(printer, scratch.path(), saveFlags, ctx) &&
        scratch.Read(bytes, &reason))
        wanted = ReadSection(bytes, ToUtf8(saveFlags == 0 ? CfgGetDriverName(ctx) : CfgGetPrinterName(ctx)));
    MissingKeys missing;
    int lastPresent = 0;
    for (const KeyLine& w : wanted.keys) {
        if (const KeyLine* k = found.Find(w.key)) {
            lastPresent = k->line;
            continue;
        }
        if (++missing.count == 1) {
            missing.first = std::string(w.key);
            missing.after = lastPresent;
        }
    }
    return missing;
}

std::string MissingText(const std::string& file, const std::string& section, const MissingKeys& m) {
    return file + ": section [" + section + "] lacks " + std::to_string(m.count) + " setting" + (m.count == 1 ? "" : "s") +
           " of this model, the first " + m.first + " (after line " + std::to_string(m.after) + ")";
}

// The file's settings-file version when it is older than this model's (a file of an older
// version lacks the settings that came later); empty when it is this model's own version,
// whose file lacks a setting only when it was cut or damaged.
std::string OlderVersion(const SettingsContext* ctx, const Section& found) {
    const KeyLine* k = found.Find("VstVersion");
    if (k == nullptr) return "";
    const long long version = std::strtoll(std::string(k->value).c_str(), nullptr, 10);
    return version < static_cast<long long>(ctx->modelRecord->settingsFileVersion) ? ShownValue(k->value) : "";
}

// A load that missed settings (`m`, from FindMissingKeys). A file of this model's version
// that lacks settings is cut or damaged: the reason, and nothing of it may be applied. A
// file of an older version loads with a note of what it lacks; a key present but unreadable
// was named with its line already (`named`), or is noted here.
std::string CheckMissingKeys(const SettingsContext* ctx, const std::string& file, const std::string& section,
                             const Section& found, const MissingKeys& m, size_t named, bool quietWhenWhole) {
    if (m.count == 0) {
        if (named == 0 && !quietWhenWhole)
            std::printf("note: %s: some settings in section [%s] could not be read; they keep their values\n", file.c_str(),
                        section.c_str());
        return "";
    }
    const std::string older = OlderVersion(ctx, found);
    if (older.empty()) return MissingText(file, section, m) + ": the file is cut or damaged";
    std::printf("note: %s: the file is of an older version (VstVersion=%s): %s keep%s their value%s\n",
                MissingText(file, section, m).c_str(), older.c_str(), m.count == 1 ? "it" : "they",
                m.count == 1 ? "s" : "", m.count == 1 ? "" : "s");
    return "";
}

// The range of numbers the loader takes for a setting: what its kind holds (any 32-bit
// number for a switch, read as on but for 0). False for a setting that holds no number.
bool LoadableRange(const ItemDescriptor* d, long long* low, long long* high) {
    const DWORD kind = ItemKind(d->typeWord);
    if (kind >= 16 && kind <= 47) {
        const DWORD size = ItemSize(d->typeWord);
        if (size != 1 && size != 2 && size != 4) return false;
    } else if (kind != 1 && kind != 2 && kind != 3 && kind != 4 && kind != 5 && kind != 6) {
        return false;
    }
    if (kind >= 16 && kind <= 47) {
        *low = -0x80000000LL;
        *high = 0xFFFFFFFFLL;
        return true;
    }
    CfgItemValueFits(d->typeWord, 0, low, high);
    return true;
}

// Why the loader does not take a file's number for the setting (the item keeps its value),
// in the words of a direct assignment; empty when it takes it, with the number. The loader
// reads 15 characters and takes the digits up to the first other character (0 without any):
// `read` then says what a value that is no plain number was read as.
std::string NumberFault(const ItemDescriptor* d, std::string_view value, long long* number, std::string* read) {
    constexpr size_t kNumberChars = 15;
    const std::string_view cut = value.substr(0, kNumberChars);
    size_t i = 0;
    while (i < cut.size() && (cut[i] == ' ' || cut[i] == '\t')) ++i;
    const size_t from = i;
    if (i < cut.size() && (cut[i] == '-' || cut[i] == '+')) ++i;
    const size_t digits = i;
    unsigned long long magnitude = 0;
    bool huge = false;
    for (; i < cut.size() && cut[i] >= '0' && cut[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + static_cast<unsigned>(cut[i] - '0');
        if (magnitude > 0xFFFFFFFFull) huge = true, magnitude = 0x100000000ull;
    }
    const size_t last = i;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    long long low = 0, high = 0;
    LoadableRange(d, &low, &high);
    const bool negative = from < cut.size() && cut[from] == '-';
    *number = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    const DWORD kind = ItemKind(d->typeWord);
    const bool isSwitch = kind >= 16 && kind <= 47;
    if (isSwitch && (huge || *number < low || *number > high)) return "is not a 32-bit number";
    if (huge || *number < low || *number > high)
        return "is out of range: the setting holds " + std::to_string(low) + " to " + std::to_string(high);
    if (isSwitch) *number = *number != 0 ? 1 : 0;
    read->clear();
    if (last == digits || i != value.size())
        *read = (value.size() > kNumberChars ? "is longer than the 15 characters of a number: read as "
                                             : "is no plain number: read as ") +
                std::to_string(*number);
    return "";
}

// What the load did to the values of the file that it did not take as they are: a number
// that does not parse or fit is refused (the setting keeps its value), a text longer than
// its setting is cut, and a value of the device mode the model does not take is repaired.
// Each is named with its line. Answers how many values were refused.
// With `presetOnly` (a preset read), only the settings of the preset class are looked at: a
// preset load takes no other value of the file, so the others were neither refused nor
// repaired, only not a preset's.
size_t ReportValues(SettingsContext* ctx, const std::string& file, const Section& found, bool presetOnly = false) {
    // The preset class mark of an item's state word, as the store's preset read tests it.
    constexpr DWORD kPresetClassMark = 0x0C;
    // Each setting is looked up once in the file's keys; the reports go out in line order.
    std::vector<std::pair<int, std::string>> reports;
    size_t refused = 0;
    char buffer[512];
    for (int row = 0; row < ctx->itemTable->count; ++row) {
        const ItemDescriptor* d = &ctx->itemTable->rows[row];
        if (d->side == nullptr || d->side->fieldName == nullptr || d->side->fieldName[0] == 0) continue;
        if (presetOnly && (d->stateWord & kPresetClassMark) == 0) continue;
        const KeyLine* found_key = found.Find(ToUtf8(d->side->fieldName));
        if (found_key == nullptr) continue;
        const KeyLine& k = *found_key;
        const std::string key(k.key);
        const std::string where = file + ":" + std::to_string(k.line) + ": ";
        if (IsText(d)) {
            const int need = MultiByteToWideChar(CP_ACP, 0, k.value.data(), static_cast<int>(k.value.size()), nullptr, 0);
            std::u16string text(need > 0 ? static_cast<size_t>(need) : 0, u'\0');
            if (need > 0)
                MultiByteToWideChar(CP_ACP, 0, k.value.data(), static_cast<int>(k.value.size()), text.data(), need);
            size_t length = 0, most = 0;
            if (!CfgItemTextFits(d->typeWord, text.c_str(), &length, &most)) {
                std::snprintf(buffer, sizeof buffer, "%s: %zu %s, more than the %zu it holds: cut", NameOf(*d).c_str(), length,
                              IsWideText(d) ? "characters" : "bytes", most);
                reports.emplace_back(k.line, where + buffer);
            }
            continue;
        }
        long long low = 0, high = 0;
        if (!LoadableRange(d, &low, &high)) continue;
        long long wanted = 0;
        std::string read;
        const std::string fault = NumberFault(d, k.value, &wanted, &read);
        if (!fault.empty()) {
            reports.emplace_back(k.line, where + key + "=" + ShownValue(k.value) + " " + fault + ": " + NameOf(*d) +
                                             " stays " + ValueOf(ctx, *d));
            ++refused;
            continue;
        }
        if (!read.empty()) reports.emplace_back(k.line, where + key + "=" + ShownValue(k.value) + " " + read);
        // Values of the device mode the model does not take were repaired on the way in.
        if (d->id > 722 || ItemSection(d->typeWord) != 1) continue;
        if (d->id == Item::zdmPresetNo || d->id == Item::zdmOSKind) continue;
        const long long now = static_cast<long long>(static_cast<LONG>(static_cast<DWORD>(CfgReadItemRaw(ctx, d))));
        if (static_cast<DWORD>(now) != static_cast<DWORD>(wanted))
            reports.emplace_back(k.line, where + key + "=" + ShownValue(k.value) + " was refused or repaired: now " +
                                             ValueOf(ctx, *d));
    }
    std::stable_sort(reports.begin(), reports.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : reports) std::printf("%s\n", r.second.c_str());
    return refused;
}

int LoadSettingsFile(HANDLE printer, SettingsContext* ctx, const std::string& file, const std::string& shown) {
    std::string bytes, reason, form;
    if (!ReadInputFile(file, kMaxSettingsFileBytes, "settings file", bytes, reason)) {
        std::fprintf(stderr, "qsvl settings: %s\n", reason.c_str());
        return 1;
    }
    if (!AsSettingsText(bytes, &form, &reason)) {
        std::fprintf(stderr, "qsvl settings: %s %s: settings files are 8-bit text\n", file.c_str(), reason.c_str());
        return 1;
    }
    if (!form.empty()) std::printf("note: %s is %s: read as 8-bit text\n", file.c_str(), form.c_str());
    // The section the load reads: the driver's name when that section holds a header,
    // else the printer's.
    std::string section = ToUtf8(CfgGetDriverName(ctx));
    const NameSet names = LoadedNames(ctx);
    Section found = ReadSection(bytes, section, &names);
    if (found.Find("VstVersion") == nullptr) {
        section = ToUtf8(CfgGetPrinterName(ctx));
        found = ReadSection(bytes, section, &names);
    }
    if (found.line == 0 && !HasSectionHeader(bytes)) {
        std::fprintf(stderr, "qsvl settings: %s\n", HeaderFault(ctx, file, bytes, ToUtf8(CfgGetDriverName(ctx)), found).c_str());
        return 1;
    }
    ScratchFile scratch;
    if (!scratch.Write(bytes, &reason)) {
        std::fprintf(stderr, "qsvl settings: %s\n", reason.c_str());
        return 1;
    }
    WholeSettingsStore store(ctx);
    const BOOL loaded = StoLoadSettingsFile(printer, scratch.path(), 0, ctx);
    const LONG code = CfgGetLastError(ctx);
    if (code == kSfErrorHeader) {
        std::fprintf(stderr, "qsvl settings: %s\n", HeaderFault(ctx, file, bytes, section, found).c_str());
        return 1;
    }
    if (code == kSfErrorLocked) {
        for (size_t row = 0; StoLockedSettingId(row) != 0; ++row) {
            if (StoCheckLockedSetting(ctx, scratch.path(), FromUtf8(section).c_str(), row)) continue;
            const WORD id = StoLockedSettingId(row);
            const std::string key = ToUtf8(CfgGetItemFieldName(ctx, id));
            const KeyLine* k = found.Find(key);
            const ItemDescriptor* d = CfgFindItem(ctx, id);
            const std::string now = d != nullptr ? ValueOf(ctx, *d) : "?";
            if (k != nullptr)
                std::fprintf(stderr, "qsvl settings: %s:%d: %s=%s differs from the locked setting (%s); nothing was loaded\n",
                             file.c_str(), k->line, key.c_str(), ShownValue(k->value).c_str(), now.c_str());
            else
                std::fprintf(stderr, "qsvl settings: %s: section [%s] has no %s, which is locked (%s); nothing was loaded\n",
                             file.c_str(), section.c_str(), key.c_str(), now.c_str());
            return 1;
        }
        std::fprintf(stderr, "qsvl settings: %s: a locked setting differs; nothing was loaded\n", file.c_str());
        return 1;
    }
    if (code == kSfErrorUnreadable || (!loaded && code != kSfErrorNone)) {
        std::fprintf(stderr, "qsvl settings: %s: the file cannot be read as a settings file\n", file.c_str());
        return 1;
    }
    // A file cut short is refused whole, as a cut model file is: what it holds up to the cut
    // is not applied either.
    const MissingKeys missing = loaded ? MissingKeys{} : FindMissingKeys(printer, ctx, found, 0);
    if (missing.count > 0 && OlderVersion(ctx, found).empty()) {
        std::fprintf(stderr, "qsvl settings: %s: the file is cut or damaged; nothing was loaded\n",
                     MissingText(file, section, missing).c_str());
        return 1;
    }
    const size_t refused = ReportValues(ctx, file, found);
    if (!loaded) CheckMissingKeys(ctx, file, section, found, missing, refused, false);
    const int status = store.Store(printer, "qsvl settings");
    if (status == 0) std::printf("loaded '%s' (section [%s]) into '%s'\n", shown.c_str(), section.c_str(),
                                 ToUtf8(CfgGetPrinterName(ctx)).c_str());
    return status;
}

// The derived finishing values and the paper geometry, in dots and in millimetres.
void PrintDerived(SettingsContext* ctx) {
    for (WORD id = 723; id <= 914; ++id) {
        const ItemDescriptor* d = CfgFindItem(ctx, id);
        if (d == nullptr) continue;
        std::printf("%s=%ld\n", NameOf(*d).c_str(), static_cast<long>(MdlGetDerivedValue(ctx, id)));
    }
    const LONG xdpi = static_cast<SHORT>(CfgGetItemValue(ctx, Item::zdmDstResolutionW));
    const LONG ydpi = static_cast<SHORT>(CfgGetItemValue(ctx, Item::zdmDstResolutionH));
    auto mm = [](LONG dots, LONG dpi) { return dpi > 0 ? static_cast<double>(dots) * 25.4 / dpi : 0.0; };
    struct Area {
        const char* what;
        WORD length, width, printLength, printWidth, x, y;
    };
    const Area areas[] = {{"source", 40, 41, 42, 43, 44, 45}, {"output", 47, 48, 49, 50, 51, 52}};
    std::printf("# paper geometry at %ldx%ld dpi\n", static_cast<long>(xdpi), static_cast<long>(ydpi));
    for (const Area& a : areas) {
        const LONG w = static_cast<LONG>(CfgGetItemValue(ctx, a.width)), l = static_cast<LONG>(CfgGetItemValue(ctx, a.length));
        const LONG pw = static_cast<LONG>(CfgGetItemValue(ctx, a.printWidth)), pl = static_cast<LONG>(CfgGetItemValue(ctx, a.printLength));
        const LONG x = static_cast<LONG>(CfgGetItemValue(ctx, a.x)), y = static_cast<LONG>(CfgGetItemValue(ctx, a.y));
        std::printf("%s paper: %ld x %ld dots (%.1f x %.1f mm); printable %ld x %ld dots (%.1f x %.1f mm) at %ld,%ld\n", a.what,
                    static_cast<long>(w), static_cast<long>(l), mm(w, xdpi), mm(l, ydpi), static_cast<long>(pw),
                    static_cast<long>(pl), mm(pw, xdpi), mm(pl, ydpi), static_cast<long>(x), static_cast<long>(y));
    }
}

// The settings of the device mode a context holds, one name=value line each.
void PrintSettings(SettingsContext* ctx) {
    for (int i = 0; i < ctx->itemTable->count; ++i) {
        const ItemDescriptor& d = ctx->itemTable->rows[i];
        if (d.id > 722 || ItemSection(d.typeWord) != 1) continue;
        std::printf("%s=%s\n", NameOf(d).c_str(), ShownValueOf(ctx, d).c_str());
    }
}

}  // namespace

SettingsFilePath ResolveSettingsFile(const std::string& given) {
    SettingsFilePath out;
    const std::string root = PlatGetMachineRoot();
    if (IsWindowsPath(given)) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(given[0])));
        struct stat st {};
        const auto host = PlatHostPath(FromUtf8(given));
        if (::stat((root + "/drive_" + letter).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            out.problem = "'" + given + "': no such drive in the machine root (" + root + ")";
        else if (!host)
            out.problem = "'" + given + "' is no path of the machine root";
        else
            out.host = *host, out.windows = given;
        return out;
    }
    out.host = given;
    // A host path of a file inside <root>/drive_X is that drive's file: its folder resolved,
    // its own name as given.
    const std::filesystem::path path(given);
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec).parent_path(), ec);
    const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
    if (ec || path.filename().empty()) return out;
    const std::string f = folder.string(), b = base.string() + "/drive_";
    if (f.size() < b.size() + 1 || f.compare(0, b.size(), b) != 0 || !std::isalpha(static_cast<unsigned char>(f[b.size()])))
        return out;
    if (f.size() > b.size() + 1 && f[b.size() + 1] != '/') return out;
    std::string windows(1, static_cast<char>(std::toupper(static_cast<unsigned char>(f[b.size()]))));
    windows += ":";
    for (char c : f.substr(b.size() + 1)) windows += c == '/' ? '\\' : c;
    windows += "\\" + path.filename().string();
    out.windows = windows;
    return out;
}

std::string SettingsFileUnreadable(const std::string& hostPath, const std::string& shown) {
    std::string bytes, reason, form;
    if (!ReadInputFile(hostPath, kMaxSettingsFileBytes, "settings file", bytes, reason)) return reason;
    if (!AsSettingsText(bytes, &form, &reason)) return shown + " " + reason + ": settings files are 8-bit text";
    return "";
}

std::string PresetFileFault(HANDLE printer, SettingsContext* ctx, LPCWSTR path, const std::string& shown,
                            bool trial) {
    const auto host = PlatHostPath(path);
    if (!host) return "'" + shown + "' is not a file of the machine root";
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return "'" + shown + "' does not exist";
    if (const std::string why = SettingsFileUnreadable(*host, shown); !why.empty()) return why;
    std::string bytes, reason, form;
    if (!ReadInputFile(*host, kMaxSettingsFileBytes, "settings file", bytes, reason) ||
        !AsSettingsText(bytes, &form, &reason))
        return reason;
    const std::string section = ToUtf8(CfgGetPrinterName(ctx));
    const NameSet names = LoadedNames(ctx);
    const Section found = ReadSection(bytes, section, &names);
    // The preset loaded as --apply loads it, into the context put back afterwards.
    std::optional<ContextState> before;
    if (trial) {
        before.emplace(ctx);
        const BOOL loaded = StoLoadListedFile(ctx, path, SF_PRESET | SF_CALLER_MARK);
        const LONG code = CfgGetLastError(ctx);
        if (!loaded) {
            before->Restore();
            if (code == kSfErrorHeader) return HeaderFault(ctx, shown, bytes, section, found);
            return "'" + shown + "' could not be read as a settings file";
        }
    }
    std::string fault;
    if (found.line != 0)
        fault = CheckMissingKeys(ctx, shown, section, found, FindMissingKeys(printer, ctx, found, SF_PRESET), 0, true);
    // What the load did not take as the file holds it is said as a plain load says it.
    if (fault.empty() && found.line != 0) ReportValues(ctx, shown, found, true);
    if (before) before->Restore();
    return fault;
}

namespace {

// The printer opened and its settings context built, for one command; both go at its end.
struct PrinterContext {
    HANDLE printer = nullptr;
    SettingsContext* ctx = nullptr;

    // False, after saying so, when there is no printer of that name; the context may still be
    // missing (its model cannot be had).
    bool Open(const std::string& printerName, const char* who) {
        std::u16string name = FromUtf8(printerName);
        if (!OpenPrinterW(name.data(), &printer, nullptr)) {
            std::fprintf(stderr, "%s: %s\n", who, PrinterOpenFailure(printerName).c_str());
            printer = nullptr;
            return false;
        }
        StoInitLocks();
        ctx = CfgCreateContextEx(printer, printer, nullptr, 0, 0, 0, nullptr);
        return true;
    }
    ~PrinterContext() {
        if (ctx) CfgReleaseContext(ctx, kReleaseDestroy);
        if (printer == nullptr) return;
        StoTermLocks();
        ClosePrinter(printer);
    }
};

}  // namespace

int PrintDevmodeSettings(const std::string& printerName, const std::vector<BYTE>& devmode) {
    PrinterContext session;
    if (!session.Open(printerName, "qsvl")) return 1;
    SettingsContext* ctx = session.ctx;
    // The device mode is merged into the printer's own as an application's would be.
    if (ctx == nullptr || ctx->devmode == nullptr || devmode.empty() ||
        !CfgApplyDevmodeBounded(ctx, devmode.data(), devmode.size(), kApplyMerge)) {
        std::fprintf(stderr, "qsvl: the device mode of '%s' cannot be read\n", printerName.c_str());
        return 1;
    }
    PrintSettings(ctx);
    return 0;
}

int RunSettings(const Args& args) {
    if (args.empty()) return kBadUsage;
    // A change or a load reads the stored settings when the context is built and writes them
    // back at its end: the printer's change lock spans both.
    const bool changes = args.size() > 1 && args[1] != "--save" && args[1] != "--save-preset" && args[1] != "--derived";
    // The assignments of a change are read first: standard input may wait for a person, and
    // the printer stays free meanwhile.
    std::vector<Assignment> assignments;
    if (changes && args[1] != "--load" && !GatherAssignments(Args(args.begin() + 1, args.end()), assignments))
        return 1;
    std::optional<PrinterChangeLock> lock;
    if (changes && !lock.emplace(args[0]).Held()) {
        std::fprintf(stderr, "qsvl settings: '%s': the printer's change lock cannot be had\n", args[0].c_str());
        return 1;
    }
    // One command is one operation on the printer's settings: its reads of the printer's data
    // look at the printer's files once, and again only after a write.
    const PlatPrinterReadScope reads;
    PrinterContext session;
    if (!session.Open(args[0], "qsvl settings")) return 1;
    HANDLE printer = session.printer;
    SettingsContext* ctx = session.ctx;
    int status = 0;
    if (ctx == nullptr || ctx->devmode == nullptr) {
        std::fprintf(stderr, "qsvl settings: '%s': its model cannot be had (model file missing or unreadable)\n",
                     args[0].c_str());
        status = 1;
    } else if (args.size() == 3 && (args[1] == "--save" || args[1] == "--save-preset" || args[1] == "--load")) {
        // FILE is a Windows path inside the machine root or a host path, as presets --add takes.
        const SettingsFilePath named = ResolveSettingsFile(args[2]);
        if (!named.problem.empty()) {
            std::fprintf(stderr, "qsvl settings: %s\n", named.problem.c_str());
            status = 1;
        } else if (args[1] == "--load") {
            status = LoadSettingsFile(printer, ctx, named.host, args[2]);
        } else {
            status = SaveSettingsFile(printer, ctx, named.host, args[1] == "--save" ? 0 : SF_PRESET, args[2]);
        }
    } else if (args.size() == 2 && (args[1] == "--save" || args[1] == "--save-preset" || args[1] == "--load")) {
        std::fprintf(stderr, "qsvl settings: %s needs a FILE\n", args[1].c_str());
        status = kBadUsage;
    } else if (args.size() == 2 && args[1] == "--derived") {
        PrintDerived(ctx);
    } else if (args.size() > 1) {
        status = ChangeSettings(printer, ctx, assignments);
    } else {
        PrintSettings(ctx);
    }
    return status;
}
