// Loading a settings file into a context and storing a context into one, as whole
// operations under the settings mutex: the section is chosen (driver name, language
// code or the printer's), a store first completes the context with what its settings
// refer to, a plain load repairs the context afterwards, the authentication and lock
// settings move separately, and a plain load that would change a locked setting is
// refused before anything is read.
#include <platform/windows.h>

#include <memory>
#include <string>
#include <vector>

#include "model/node_queries.h"
#include "model/public_fields.h"
#include "qsvl/session.h"
#include "settings/change_flags.h"
#include "settings/compiled_tables.h"
#include "settings/custom_sizes.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/setting_rules.h"
#include "store/context_paths.h"
#include "store/file_utils.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/item_store.h"
#include "store/presets.h"
#include "store/query_state.h"
#include "store/settings_files.h"
#include "store/stamps.h"
#include "store/store_text.h"

namespace {

constexpr DWORD kNameChars = 261;
constexpr DWORD kPresetNone = 255;
constexpr LONG kFreeSizeUserSlots = 10;
constexpr ULONG_PTR kDmIcmMethod = 0x00800000;
constexpr ULONG_PTR kDmIcmIntent = 0x01000000;
constexpr ULONG_PTR kDmFieldMediaType = 0x02000000;
constexpr DWORD kApplyOwnDevmode = 0x10000008;
constexpr DWORD kCustomMediaFirst = 1025;
constexpr DWORD kCustomMediaLast = 1040;

DWORD Without(DWORD flags) { return flags & ~SF_CALLER_MARK; }

bool IsDrivePath(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

// The cached printer name, replaced for one operation and put back when it ends.
class SectionNameScope {
public:
    explicit SectionNameScope(SettingsContext* ctx) : ctx_(ctx), kept_(ctx->work->printerName) {}
    ~SectionNameScope() { sto::CopyCut(ctx_->work->printerName, kNameChars, kept_.c_str()); }
    void Use(LPCWSTR name) { sto::CopyCut(ctx_->work->printerName, kNameChars, name); }
    // The name the cache held when the scope began.
    LPCWSTR Kept() const { return kept_.c_str(); }
    SectionNameScope(const SectionNameScope&) = delete;
    SectionNameScope& operator=(const SectionNameScope&) = delete;

private:
    SettingsContext* ctx_;
    std::u16string kept_;
};

ULONG_PTR Raw(SettingsContext* ctx, WORD id) {
    ItemDescriptor* d = CfgFindItem(ctx, id);
    return d != nullptr && CfgGetItemAddress(ctx, d) != nullptr ? CfgReadItemRaw(ctx, d) : 0;
}

void SetRaw(SettingsContext* ctx, WORD id, ULONG_PTR value) {
    if (ItemDescriptor* d = CfgFindItem(ctx, id); d != nullptr && CfgGetItemAddress(ctx, d) != nullptr)
        CfgWriteItemRaw(ctx, d, value);
}

// The display language a settings file was saved under: its "VstLanguage" header key in the
// section the read takes; none when the key is missing or names no language.
bool FileLanguage(SettingsContext* ctx, LPCWSTR path, DWORD flags, DWORD& language) {
    constexpr DWORD kSectionChars = 261;  // what the reader itself allows for a section name
    WCHAR section[kSectionChars] = {};
    if (!StoChooseTransferSection(ctx, flags | SF_READ, section, kSectionChars)) return false;
    constexpr INT kAbsent = 0xFFFF;
    const UINT value = StoReadIniInt(section, u"VstLanguage", kAbsent, path);
    if (value == static_cast<UINT>(kAbsent) || !CfgIsLanguageNumber(value)) return false;
    language = value;
    return true;
}

// The display language only says which texts the sheets show: a file saved while the printer
// showed another one holds the same settings. Such a file is read as under its own language;
// the context has its own display languages back, whatever the file held for them, before
// anything is written to the printer's lists (stamps and custom sizes are kept per language)
// and at the latest when the load is over.
class FileLanguageScope {
public:
    explicit FileLanguageScope(SettingsContext* ctx) : ctx_(ctx) {}
    ~FileLanguageScope() { Restore(); }
    void Restore() {
        if (!active_) return;
        SetRaw(ctx_, Item::zdmLanguageID, language_);
        SetRaw(ctx_, Item::zdmDspLanguageID, shown_);
        active_ = false;
    }
    void Use(DWORD language) {
        if (!active_) {
            language_ = Raw(ctx_, Item::zdmLanguageID);
            shown_ = Raw(ctx_, Item::zdmDspLanguageID);
            active_ = true;
        }
        SetRaw(ctx_, Item::zdmLanguageID, language);
    }
    FileLanguageScope(const FileLanguageScope&) = delete;
    FileLanguageScope& operator=(const FileLanguageScope&) = delete;

private:
    SettingsContext* ctx_;
    bool active_ = false;
    ULONG_PTR language_ = 0;
    ULONG_PTR shown_ = 0;
};

LONG Value(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

// The quality set that the user macro names (its logical value minus 135) is loaded or
// stored through the printer's quality list, which lives in the printer's own section: the
// cached printer name is put back for it while the file's section name stands in the cache.
void TransferMacroQualitySet(SettingsContext* ctx, LPCWSTR printerSection, bool store) {
    const LONG entry = CfgGetActiveUserMacro(ctx);
    if (entry < 0) return;
    SectionNameScope name(ctx);
    if (printerSection != nullptr) name.Use(printerSection);
    if (store)
        StoSaveQualityEntry(ctx, entry);
    else
        StoLoadQualityEntry(ctx, entry);
}

// The custom-size slot (0-9) a paper code selects, or -1.
LONG UserSlotOf(LONG paper) {
    if (!StoIsFreeSizePaper(paper)) return -1;
    const LONG slot = StoFreeSizePaperToSlot(paper);
    return slot >= 0 && slot < kFreeSizeUserSlots ? slot : -1;
}

// Settings locked against a plain load, in the order tested, with their lock tests.
struct LockRow {
    WORD id;
    BOOL (*locked)(const SettingsContext*);
};
constexpr LockRow kLockRows[] = {
    {Item::dmDefaultSource, CfgIsTrayLocked},
    {Item::zdmMediaType, CfgIsMediaLocked},
    {Item::zdmFuncSelectNup, CfgIsNupKindLocked},
    {Item::zdmNUPPOSTKind, CfgIsNupKindLocked},
    {Item::zdmPrnMethod, CfgIsPrintTypeLocked},
    {Item::zdmFuncSelectDuplex, CfgIsDuplexLocked},
    {Item::dmColor, CfgIsColorLocked},
    {Item::zdmDstResolutionBoth, CfgIsResolutionLocked},
    {Item::zdmDstResolutionW, CfgIsResolutionLocked},
    {Item::zdmDstResolutionH, CfgIsResolutionLocked},
};

// The decimal value of a file's text as the load itself reads it: its first 15 characters,
// leading blanks, a sign and the digits up to the first other character (0 without any);
// false for a number beyond 32 bits, which the load does not take either.
bool ParseDecimal(const WCHAR* text, long long& value) {
    constexpr size_t kNumberChars = 15;
    size_t i = 0;
    while (i < kNumberChars && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < kNumberChars && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    value = 0;
    for (; i < kNumberChars && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > 0xFFFFFFFFll) return false;
    }
    if (negative) value = -value;
    return true;
}

// The media settings whose custom values (1025-1040) are stored as plain media (1).
struct MediaRow {
    WORD id;
    DWORD replacement;
};
constexpr MediaRow kCustomMediaRows[] = {
    {Item::dmMediaType, 1},           {Item::zdmMediaType, 1},         {Item::zdmCoverMediaType, 1},
    {Item::zdmBackCoverMediaType, 1}, {Item::zdmMPInputMediaType, 1},  {Item::zdmChapterMediaType, 1},
    {Item::zdmReverseCoverMediaType, 1},
};
constexpr size_t kCustomMediaCount = sizeof(kCustomMediaRows) / sizeof(kCustomMediaRows[0]);

struct KeptMedia {
    DWORD value;
    DWORD set;
    WORD id;
    DWORD replacement;
};

// The steps of a plain load after the shared repairs (see StoLoadSettingsFile).
void FinishPlainLoad(SettingsContext* ctx) {
    const bool uiMode = Value(ctx, Item::zdmUIModeChange) == 1;
    if (uiMode) CfgSetItemValue(ctx, Item::zdmUIModeChange, 0);
    CfgApplyLocaleDefaults(ctx);
    const bool adjust = Value(ctx, Item::zdmAdjustMode) == 1;
    if (adjust) CfgSetItemValue(ctx, Item::zdmAdjustMode, 0);
    // The loaded values pass the same validity rules as an incoming device mode.
    CfgApplyDevmode(ctx, nullptr, kApplyOwnDevmode);
    if (adjust) CfgSetItemValue(ctx, Item::zdmAdjustMode, 1);
    CfgNotifySettingsChanged(ctx);
    if (uiMode) CfgSetItemValue(ctx, Item::zdmUIModeChange, 1);
}

// Loads into the context what its settings refer to, before a store writes them.
void CompleteBeforeStore(SettingsContext* ctx, LPCWSTR printerSection) {
    StoLoadAllFreeSizes(ctx);
    if (const LONG slot = UserSlotOf(Value(ctx, Item::dmPaperSize)); slot >= 0) StoRestoreFreeSizeItems2(ctx, slot);
    if (const LONG slot = UserSlotOf(Value(ctx, Item::zdmOutPaperSize)); slot >= 0) StoRestoreFreeSizeItems(ctx, slot);
    StoReloadCurrentStamp(ctx);
    TransferMacroQualitySet(ctx, printerSection, false);
    DWORD answer = 0;
    CfgDispatchEvent(ctx, kEventLoadModuleData, &answer);
    CfgFinishDevmode(ctx->devmode, ctx, 0);
}

}  // namespace

void StoKeepOverFullLoad(SettingsContext* ctx, StoKeptOverLoad* kept) {
    if (ctx == nullptr || kept == nullptr) return;
    kept->osKind = Raw(ctx, Item::zdmOSKind);
    for (WORD i = 0; i < 16; ++i) kept->special[i] = Raw(ctx, static_cast<WORD>(Item::wdmSpecial1 + i));
}

void StoRepairAfterFullLoad(SettingsContext* ctx, const StoKeptOverLoad& kept, LPCWSTR printerSection,
                            StoMediaFieldRule rule) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    for (WORD i = 0; i < 16; ++i) SetRaw(ctx, static_cast<WORD>(Item::wdmSpecial1 + i), kept.special[i]);

    // The custom sizes the file's paper codes select go into their slots' sections and rows.
    if (const LONG slot = UserSlotOf(Value(ctx, Item::zdmOutPaperSize)); slot >= 0) {
        StoSaveFreeSizeSlot(ctx, slot);
        StoStoreFreeSizeRow(ctx, slot);
    }
    if (const LONG slot = UserSlotOf(Value(ctx, Item::dmPaperSize)); slot >= 0) {
        StoStoreFreeSizeRow2(ctx, slot);
        StoCopySecondFreeSizeItems(ctx);
        StoSaveFreeSizeSlot(ctx, slot);
    }
    if (Value(ctx, Item::zdmFuncSelectWaterMark) != 0) {
        LONG n = Value(ctx, Item::zdmWmID);
        const LONG count = StoReadStampCount(ctx);
        if (n >= count) {
            n = count;
            CfgSetItemValue(ctx, Item::zdmWmID, static_cast<ULONG_PTR>(n));
        }
        StoSaveStamp(ctx, n);
    }

    const ULONG_PTR osKind = kept.osKind;
    if (osKind == 0 || osKind == 1) {
        SetRaw(ctx, Item::dmICMMethod, 1);
        SetRaw(ctx, Item::dmICMIntent, 1);
        SetRaw(ctx, Item::dmFields, Raw(ctx, Item::dmFields) & ~(kDmIcmMethod | kDmIcmIntent));
        CfgSetItemValue(ctx, Item::zdmColorMatching, 0);
        CfgSetItemValue(ctx, Item::zdmICMType, static_cast<ULONG_PTR>(MdlGetNodeValue(Item::zdmICMType, ctx)));
        CfgSetItemValue(ctx, Item::zdmICMIntent, static_cast<ULONG_PTR>(MdlGetNodeValue(Item::zdmICMIntent, ctx)));
    }
    const bool nt = osKind == 1 || osKind == 2;
    if (osKind == 0 || osKind == 3)
        SetRaw(ctx, Item::dmFields, Raw(ctx, Item::dmFields) | kDmFieldMediaType);
    else if (nt || rule == StoMediaFieldRule::kClearUnless9x)
        SetRaw(ctx, Item::dmFields, Raw(ctx, Item::dmFields) & ~kDmFieldMediaType);
    SetRaw(ctx, Item::zdmOSKind, osKind);

    TransferMacroQualitySet(ctx, printerSection, true);
    SetRaw(ctx, Item::zdmPresetNo, kPresetNone);
}

BOOL StoCheckLockedSetting(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, size_t row) {
    if (ctx == nullptr || row >= sizeof(kLockRows) / sizeof(kLockRows[0])) return FALSE;
    return StoCheckLockedSettingKey(ctx, path, section, CfgGetItemFieldName(ctx, kLockRows[row].id),
                                    kLockRows[row].id);
}

BOOL StoCheckLockedSettingKey(SettingsContext* ctx, LPCWSTR path, LPCWSTR section, LPCWSTR key, WORD id) {
    if (ctx == nullptr) return FALSE;
    const LockRow* row = nullptr;
    for (const LockRow& r : kLockRows)
        if (r.id == id) row = &r;
    // A setting outside the table has no lock to keep.
    if (row == nullptr) return TRUE;
    const LockRow& lock = *row;
    if (!lock.locked(ctx)) return TRUE;
    if (key == nullptr || section == nullptr || path == nullptr) return FALSE;
    WCHAR text[kNameChars] = {};
    if (StoReadIniString(section, key, u"", text, kNameChars, path) == 0 || text[0] == 0) return FALSE;
    long long value = 0;
    if (!ParseDecimal(text, value)) return FALSE;
    if (lock.id == Item::zdmNUPPOSTKind && CfgIsNupKindAllLocked(ctx)) return value >= 1 && value <= 4;
    return static_cast<DWORD>(value) == static_cast<DWORD>(Raw(ctx, lock.id)) ? TRUE : FALSE;
}

WORD StoLockedSettingId(size_t row) {
    return row < sizeof(kLockRows) / sizeof(kLockRows[0]) ? kLockRows[row].id : 0;
}

BOOL StoCheckLockedSettings(SettingsContext* ctx, LPCWSTR path, LPCWSTR section) {
    if (ctx == nullptr) return FALSE;
    for (size_t row = 0; row < sizeof(kLockRows) / sizeof(kLockRows[0]); ++row)
        if (!StoCheckLockedSetting(ctx, path, section, row)) return FALSE;
    return TRUE;
}

BOOL StoTransferAuthAndLockItems(LPCWSTR path, DWORD flags, SettingsContext* ctx, WORD firstId, WORD lastId) {
    if (ctx == nullptr || !IsDrivePath(path)) return FALSE;
    flags = Without(flags);
    WCHAR section[kNameChars];
    if (!StoChooseTransferSection(ctx, flags, section, kNameChars)) return FALSE;
    BOOL result = TRUE;
    for (DWORD id = firstId; id <= lastId; ++id) {
        const bool auth = id == Item::zdmPrnFuncAuthenticationMode || id == Item::zdmPrnFuncAuthenticationSecureMode;
        const bool lock = id == Item::zdmLockInfoLockInfo ||
                          (id >= Item::zdmLock000InfoBitDefault && id <= Item::zdmLockDstResolutionBoth);
        if (!auth && !(lock && ((flags & SF_DEFAULTS) || flags == SF_WRITE))) continue;
        if (flags != SF_READ && flags != SF_WRITE) continue;
        if (flags == SF_READ && auth && !StoRewriteBidiFlag(ctx)) continue;
        ItemDescriptor* d = CfgFindItem(ctx, static_cast<WORD>(id));
        LPCWSTR key = CfgGetItemFieldName(ctx, static_cast<WORD>(id));
        if (d == nullptr || key == nullptr || key[0] == 0) continue;
        LPCWSTR keptSection = d->sectionOverride;
        LPCWSTR keptKey = d->valueName;
        d->sectionOverride = section;
        d->valueName = key;
        BOOL ok;
        if (flags == SF_WRITE) {
            const bool lockInfo = id == Item::zdmLockInfoLockInfo && CfgGetItemAddress(ctx, d) != nullptr;
            const ULONG_PTR kept = lockInfo ? CfgReadItemRaw(ctx, d) : 0;
            if (lockInfo) CfgWriteItemRaw(ctx, d, CfgIsAnyLockSet(ctx) ? 1 : 0);
            ok = StoWriteItemToIni(nullptr, ctx, d, path);
            if (lockInfo) CfgWriteItemRaw(ctx, d, kept);
        } else {
            ok = StoReadItemFromIni(ctx, d, path, nullptr, nullptr);
        }
        d->sectionOverride = keptSection;
        d->valueName = keptKey;
        if (!ok) result = FALSE;
        if (flags == SF_READ && result) StoWriteItemToPrinterData(ctx->printer, ctx, d);
    }
    return result;
}

BOOL StoSetAsideCustomMedia(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    auto* kept = static_cast<KeptMedia*>(CfgAlloc(sizeof(KeptMedia) * kCustomMediaCount));
    if (kept == nullptr) return FALSE;
    CfgFreeBuffer(ctx->work->keptCustomMedia);
    ctx->work->keptCustomMedia = kept;
    for (size_t i = 0; i < kCustomMediaCount; ++i) {
        KeptMedia& k = kept[i];
        k.id = kCustomMediaRows[i].id;
        k.replacement = kCustomMediaRows[i].replacement;
        k.value = static_cast<DWORD>(Raw(ctx, k.id));
        if (k.value >= kCustomMediaFirst && k.value <= kCustomMediaLast) {
            SetRaw(ctx, k.id, k.replacement);
            k.set = 1;
        }
    }
    return TRUE;
}

void StoRestoreKeptSettings(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->work->keptCustomMedia == nullptr) return;
    auto* kept = static_cast<KeptMedia*>(ctx->work->keptCustomMedia);
    for (size_t i = 0; i < kCustomMediaCount; ++i)
        if (kept[i].set == 1) SetRaw(ctx, kept[i].id, kept[i].value);
    CfgFreeBuffer(kept);
    ctx->work->keptCustomMedia = nullptr;
}

BOOL StoReadFileItemsUnderItsLanguage(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD base = Without(flags);
    FileLanguageScope fileLanguage(ctx);
    BOOL result = StoTransferFileItems(printer, path, base | SF_READ, ctx);
    LONG code = CfgGetLastError(ctx);
    DWORD language = 0;
    // Only a preset or a quality set is read again: a refused quality file would be rebuilt over
    // the person's set, and a listed preset would no longer apply. Any other file stays
    // refused by its header.
    const bool listed = (base & (SF_PRESET | SF_QUALITY)) != 0;
    if (listed && code == kSfErrorHeader && FileLanguage(ctx, path, base, language) &&
        language != static_cast<DWORD>(CfgGetItemValue(ctx, Item::zdmLanguageID))) {
        // Refused only for its language: read again under the file's own, so that files of
        // another machine or version are still refused by the header.
        fileLanguage.Use(language);
        result = StoTransferFileItems(printer, path, base | SF_READ, ctx);
        code = CfgGetLastError(ctx);
    }
    // The context's display languages come back before anything is written to the printer's
    // lists (stamps and custom sizes are kept per language).
    fileLanguage.Restore();
    CfgSetLastError(ctx, code);
    return result;
}

BOOL StoReadWholeFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD base = Without(flags);
    BOOL result = StoReadFileItemsUnderItsLanguage(printer, path, base, ctx);
    const LONG code = CfgGetLastError(ctx);
    BOOL keys = TRUE;
    if (code != kSfErrorLocked)
        keys = StoTransferAuthAndLockItems(path, base | SF_READ, ctx, Item::zdmServerLogCode,
                                           Item::zdmLockDstResolutionBoth);
    if (result) {
        if (!keys) {
            result = FALSE;
        } else if (code == kSfErrorHeader && (base & SF_QUALITY)) {
            // A quality file of another version is rebuilt from the driver's own copy; without
            // that copy the file is left as it is.
            WCHAR shipped[MAX_PATH] = {};
            if (StoGetDriverQualityFilePath(shipped, path, MAX_PATH, ctx) && StoFileExists(shipped))
                StoConvertSettingsFile(path, shipped, SF_QUALITY, ctx);
            result = TRUE;
        }
    }
    CfgSetLastError(ctx, code);
    return result;
}

BOOL StoLoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    SetupMutexScope mutex(ctx);
    SectionNameScope name(ctx);
    const DWORD base = Without(flags);
    const bool plain = base == 0 || base == SF_READ;

    if ((plain || (base & SF_DRIVERSECTION)) && IsDrivePath(path)) {
        // A file saved under the driver's name is read from that section, whatever the
        // printer is called.
        LPCWSTR driver = CfgGetDriverName(ctx);
        WCHAR version[kNameChars] = {};
        if (driver != nullptr && driver[0] != 0) {
            StoReadIniString(driver, u"VstVersion", u"*", version, kNameChars, path);
            if (!sto::EqualNoCase(version, u"*")) name.Use(driver);
        }
    }
    StoKeptOverLoad kept{};
    if (plain) StoKeepOverFullLoad(ctx, &kept);

    BOOL result = StoReadWholeFile(printer, path, base, ctx);
    const LONG code = CfgGetLastError(ctx);
    if (plain && code != kSfErrorLocked) {
        StoRepairAfterFullLoad(ctx, kept, name.Kept(), StoMediaFieldRule::kClearForNt);
        FinishPlainLoad(ctx);
    }
    // A preset holds the driver's own settings, not the public fields that mirror some of them
    // (two-sided printing, the media type): they are brought in line as after a change of
    // settings, so that a job, or the next merge of a device mode, reads the preset's values.
    if (result && code == kSfErrorNone && (base & SF_PRESET) && !(base & SF_WRITE) && ctx->devmode != nullptr)
        CfgFinishDevmode(ctx->devmode, ctx, 0);
    CfgSetLastError(ctx, code);
    return result;
}

namespace {

// StoSaveSettingsFileLocked; printerSection is the printer's own section name when the cache
// holds another for the store (none: the cache holds it).
BOOL SaveLocked(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx, LPCWSTR printerSection) {
    SetupMutexScope mutex(ctx);
    const DWORD base = Without(flags);
    const bool complete = base == 0 || base == SF_WRITE || base == SF_PRESET || base == (SF_PRESET | SF_WRITE);
    std::vector<BYTE> kept;
    if (complete && ctx->devmode != nullptr) {
        // The file holds the completed settings; the context keeps its own.
        kept.assign(ctx->devmode, ctx->devmode + kDevmodeBufferSize);
        CompleteBeforeStore(ctx, printerSection);
    }
    BOOL result = StoTransferFileItems(printer, path, base | SF_WRITE, ctx);
    const LONG code = CfgGetLastError(ctx);
    // The authentication and lock keys go into the section just written; a failed
    // section leaves the file as it was and nothing more is written.
    if (result && !StoTransferAuthAndLockItems(path, base | SF_WRITE, ctx, Item::zdmServerLogCode,
                                               Item::zdmLockDstResolutionBoth))
        result = FALSE;
    if (!kept.empty()) std::copy(kept.begin(), kept.end(), ctx->devmode);
    CfgSetLastError(ctx, code);
    return result;
}

}  // namespace

BOOL StoSaveSettingsFileLocked(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    return SaveLocked(printer, path, flags, ctx, nullptr);
}

BOOL StoSaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    const DWORD base = Without(flags);
    const bool setAside = ((base & SF_LANGSAVE) || base == 0) && CfgTestFeatureBit(kFeatureBitCustomMedia) &&
                          CfgTestModelFeature(ctx, 1) && Value(ctx, Item::zdmHidden2Func21) == 0;
    if (setAside && !StoSetAsideCustomMedia(ctx)) return FALSE;
    BOOL result;
    {
        SectionNameScope name(ctx);
        if (base & SF_LANGSAVE) {
            name.Use(CfgGetLanguageCode(ctx));
            flags &= ~SF_LANGSAVE;
        } else if (base == 0 || base == SF_WRITE) {
            name.Use(CfgGetDriverName(ctx));
        }
        result = SaveLocked(printer, path, flags, ctx, name.Kept());
    }
    if (setAside) StoRestoreKeptSettings(ctx);
    return result;
}
