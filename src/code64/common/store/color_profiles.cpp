// The colour-profile list of a printer and language: counts in the language section of the
// per-printer settings INI, entries in "ColorMatching<n><language>" sections, and the two
// texts of the add-profile dialog that the list actions copy to and from the entries.
#include "store/color_profiles.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "model/public_fields.h"
#include "settings/code_tables.h"
#include "settings/history.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "settings/language.h"
#include "settings/page_table.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "store/presets.h"

namespace {

constexpr char16_t kNameKey[] = u"zdmColorMatchingMode";
constexpr char16_t kPathKey[] = u"wdmColorProfilePath";

// The colour-matching settings in the order of the actions 114-117 and 118-121 and of the
// saved-code flags 1, 2, 4, 8.
constexpr WORD kCodeItems[4] = {Item::zdmColorMatchingMode, Item::wdmColorMatchingText, Item::wdmColorMatchingLine,
                                Item::wdmColorMatchingImage};

constexpr WORD kFirstTextId = 565;  // event 16: text ids 565-580 name entries 0-15
constexpr WORD kLastTextId = 580;

// Pictures of the density sample (control QXD_IDC_DENSITY_BMP_SAMPLE), one per object;
// the resource tables give them no names.
constexpr WORD kDensityPictureImage = 6990;
constexpr WORD kDensityPictureText = 6982;
constexpr WORD kDensityPictureLine = 7668;

constexpr WORD kJudgeBuiltIn = Item::wdmJudgeHookUcf20;
constexpr WORD kJudgeFull = Item::wdmJudgeHookUcf21;
constexpr WORD kJudgeFileGiven = Item::wdmJudgeHookUcf22;

// The language section; "us" when the language setting names no code.
LPCWSTR LanguageSection(SettingsContext* ctx) {
    LPCWSTR code = CfgGetLanguageCode(ctx);
    return (code != nullptr && code[0] != 0) ? code : u"us";
}

void ToWide(WCHAR* out, const char* text, size_t capacity) {
    size_t i = 0;
    for (; i + 1 < capacity && text[i] != 0; ++i) out[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    out[i] = 0;
}

// The counts come from a file every user can write: a count outside 0 to kCmmMostEntries
// is taken as the nearest bound, so no walk over the list runs away.
constexpr LONG kCmmMostEntries = 1024;

LONG ReadCount(SettingsContext* ctx, LPCWSTR key, INT fallback) {
    const LONG n = static_cast<INT>(StoReadIniInt(LanguageSection(ctx), key, fallback, CfgGetIniPath(ctx)));
    return n < 0 ? 0 : (n > kCmmMostEntries ? kCmmMostEntries : n);
}

BOOL WriteNumber(LPCWSTR section, LPCWSTR key, LONG value, LPCWSTR file) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    WCHAR wide[16];
    ToWide(wide, text, 16);
    return StoWriteIniString(section, key, wide, file);
}

bool IsTextKind(DWORD typeWord) {
    const DWORD kind = ItemKind(typeWord);
    return kind == 7 || kind == 8 || kind == 10 || kind == 11;
}

ControlEntry* FindControl(SettingsContext* ctx, SHORT pageId, WORD controlId) {
    if (ctx == nullptr || ctx->pageTable == nullptr) return nullptr;
    PageEntry* page = CfgFindPage(ctx, pageId);
    return page != nullptr ? CfgFindControlByCtrlId(ctx, page, controlId) : nullptr;
}

// A control's row to read, from the context's PageTable.
const ControlEntry* ReadControl(SettingsContext* ctx, SHORT pageId, WORD controlId) {
    if (ctx == nullptr) return nullptr;
    return FindControl(ctx, pageId, controlId);
}

const ControlEntry* EditControl(SettingsContext* ctx, CmmEditText which) {
    return which == kCmmEditName ? StoGetCmmModeControl(ctx) : StoGetCmmPathControl(ctx);
}

// Where an edit control's text lives: the text item bound to the control (its own
// descriptor for the "At" operations, the item of its name key for the others), else the
// dialog text the context keeps for it. The ItemTable has no text setting for the
// add-profile dialog's name and file edits, so they are bound to none: without the kept
// text every list action would copy nothing, and a profile added or changed would lose the
// name and file typed for it. A bound setting that is not a text is not overwritten with
// one. Missing control: nowhere.
struct TextPlace {
    ItemDescriptor* item = nullptr;
    WCHAR* kept = nullptr;
};

TextPlace PlaceOf(SettingsContext* ctx, CmmEditText which, bool at) {
    TextPlace place;
    const ControlEntry* control = EditControl(ctx, which);
    if (control == nullptr || ctx->work == nullptr) return place;
    ItemDescriptor* d = nullptr;
    if (at)
        d = control->descriptor != nullptr ? CfgFindItem(ctx, control->descriptor->id) : nullptr;
    else
        d = CfgFindItemByKey(ctx, control->nameKey);
    if (d != nullptr && IsTextKind(d->typeWord))
        place.item = d;
    else
        place.kept = ctx->work->cmmEditText[which];
    return place;
}

bool ReadPlace(SettingsContext* ctx, const TextPlace& place, WCHAR* out) {
    if (place.item != nullptr) {
        WCHAR buffer[1100] = {};
        if (CfgGetItemString(ctx, place.item, buffer) == nullptr) return false;
        std::memcpy(out, buffer, (kCmmTextChars - 1) * sizeof(WCHAR));
        out[kCmmTextChars - 1] = 0;
        return true;
    }
    if (place.kept == nullptr) return false;
    std::memcpy(out, place.kept, kCmmTextChars * sizeof(WCHAR));
    out[kCmmTextChars - 1] = 0;
    return true;
}

void WritePlace(SettingsContext* ctx, const TextPlace& place, LPCWSTR text) {
    if (place.item != nullptr) {
        CfgSetItemString(ctx, place.item, text);
    } else if (place.kept != nullptr) {
        size_t i = 0;
        for (; i + 1 < kCmmTextChars && text[i] != 0; ++i) place.kept[i] = text[i];
        place.kept[i] = 0;
    }
}

// Entry n's name and path straight from the INI (empty when absent).
void ReadEntry(SettingsContext* ctx, LONG n, WCHAR* name, WCHAR* path) {
    WCHAR section[64];
    StoFormatCmmSection(ctx, section, n);
    LPCWSTR ini = CfgGetIniPath(ctx);
    StoReadIniString(section, kNameKey, u"", name, kCmmTextChars, ini);
    StoReadIniString(section, kPathKey, u"", path, kCmmTextChars, ini);
}

BOOL WriteEntry(SettingsContext* ctx, LONG n, LPCWSTR name, LPCWSTR path) {
    WCHAR section[64];
    StoFormatCmmSection(ctx, section, n);
    LPCWSTR ini = CfgGetIniPath(ctx);
    return StoWriteIniString(section, kNameKey, name, ini) && StoWriteIniString(section, kPathKey, path, ini);
}

void LoadInto(SettingsContext* ctx, LONG n, bool at) {
    WCHAR name[kCmmTextChars] = {};
    WCHAR path[kCmmTextChars] = {};
    if (n >= 0) {
        if (n >= StoReadCmmCount(ctx)) n = 0;
        ReadEntry(ctx, n, name, path);
    }
    WritePlace(ctx, PlaceOf(ctx, kCmmEditName, at), name);
    WritePlace(ctx, PlaceOf(ctx, kCmmEditPath, at), path);
}

// Stores the edit texts as entry n; a text that cannot be had leaves that key alone.
BOOL SaveFrom(SettingsContext* ctx, LONG n, bool at) {
    if (n < 0 || n >= StoReadCmmCount(ctx)) return FALSE;
    WCHAR section[64];
    StoFormatCmmSection(ctx, section, n);
    LPCWSTR ini = CfgGetIniPath(ctx);
    BOOL ok = TRUE;
    WCHAR text[kCmmTextChars];
    if (ReadPlace(ctx, PlaceOf(ctx, kCmmEditName, at), text)) ok &= StoWriteIniString(section, kNameKey, text, ini);
    if (ReadPlace(ctx, PlaceOf(ctx, kCmmEditPath, at), text)) ok &= StoWriteIniString(section, kPathKey, text, ini);
    return ok;
}

// Action 111: a new last entry from the edit texts, the count raised after it was written.
void AddEntry(SettingsContext* ctx) {
    StoAcquireSetupMutex(ctx);
    const LONG count = StoReadCmmCount(ctx);
    if (count < StoReadCmmMax(ctx) && count >= 0) {
        WCHAR name[kCmmTextChars] = {};
        WCHAR path[kCmmTextChars] = {};
        ReadPlace(ctx, PlaceOf(ctx, kCmmEditName, false), name);
        ReadPlace(ctx, PlaceOf(ctx, kCmmEditPath, false), path);
        if (WriteEntry(ctx, count, name, path)) StoWriteCmmCount(ctx, count + 1);
    }
    StoReleaseSetupMutex(ctx);
}

// Event 15: the counts of a language copied from one settings INI to another.
LONG CopyIniData(SettingsContext* ctx, const CfgIniCopyEvent* e) {
    LPCWSTR code = CfgGetLanguageCode(ctx);
    if (code == nullptr || code[0] == 0) return 0;
    if (e == nullptr || e->source == nullptr || e->target == nullptr) return 1;
    const LONG max = static_cast<INT>(StoReadIniInt(code, u"CmmMax", 0, e->source));
    const LONG builtIn = static_cast<INT>(StoReadIniInt(code, u"CmmDefault", 0, e->source));
    WriteNumber(code, u"CmmMax", max, e->target);
    WriteNumber(code, u"CmmDefault", builtIn, e->target);
    WCHAR present[16] = {};
    StoReadIniString(code, u"CmmCount", u"", present, 16, e->target);
    if (e->keepCount == 0 || present[0] == 0) WriteNumber(code, u"CmmCount", builtIn, e->target);
    return 1;
}

// Event 16: the display name of entry (id - 565) as the text of a value.
static_assert(kCmmTextChars <= kDecorateTextChars, "an entry's name fits the event's text");
LONG EntryText(SettingsContext* ctx, CfgDecorateTextEvent* e) {
    if (e == nullptr || e->stringId < kFirstTextId || e->stringId > kLastTextId) return 0;
    StoLoadCmmEntry(ctx, static_cast<LONG>(e->stringId - kFirstTextId));
    WCHAR name[kCmmTextChars] = {};
    ReadPlace(ctx, PlaceOf(ctx, kCmmEditName, false), name);
    // The name and its terminator only: the text buffer holds kCmmTextChars characters.
    if (e->text != nullptr)
        std::memcpy(e->text, name, (std::char_traits<char16_t>::length(name) + 1) * sizeof(WCHAR));
    return 1;
}

// Event 56: the density sample picture follows the toner-save density of its object.
LONG DensityPicture(SettingsContext* ctx, CfgPictureEvent* e) {
    if (e == nullptr || e->control == nullptr || e->control->controlId != Control::QXD_IDC_DENSITY_BMP_SAMPLE) return 1;
    WORD item = 0;
    if (e->pictureId == kDensityPictureImage)
        item = Item::zdmTonerSaveDensityImage;
    else if (e->pictureId == kDensityPictureText)
        item = Item::zdmTonerSaveDensityText;
    else if (e->pictureId == kDensityPictureLine)
        item = Item::zdmTonerSaveDensityLine;
    if (item == 0) return 1;
    switch (CfgGetItemValue(ctx, item)) {
    case 0: e->answer = 25; break;
    case 1: e->answer = 13; break;
    case 2: e->answer = 0; break;
    default: break;
    }
    return 1;
}

LONG DensityScrollbar(CfgControlAnswerEvent* e) {
    if (e == nullptr || e->control == nullptr) return 1;
    const WORD id = e->control->controlId;
    if (id == Control::QXD_IDC_DENSITY_SCROLLBAR_TEXT || id == Control::QXD_IDC_DENSITY_SCROLLBAR_LINE ||
        id == Control::QXD_IDC_DENSITY_SCROLLBAR_PHOTO)
        e->answer = 1;
    return 1;
}

}  // namespace

LONG StoReadCmmCount(SettingsContext* ctx) { return ReadCount(ctx, u"CmmCount", 0); }
LONG StoReadCmmDefault(SettingsContext* ctx) { return ReadCount(ctx, u"CmmDefault", 4); }
LONG StoReadCmmMax(SettingsContext* ctx) { return ReadCount(ctx, u"CmmMax", 16); }

BOOL StoWriteCmmCount(SettingsContext* ctx, LONG n) {
    return WriteNumber(LanguageSection(ctx), u"CmmCount", n, CfgGetIniPath(ctx));
}

void StoFormatCmmSection(SettingsContext* ctx, WCHAR* out, LONG n) {
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(n));
    WCHAR wide[16];
    ToWide(wide, number, 16);
    std::u16string_view parts[3] = {u"ColorMatching", wide, LanguageSection(ctx)};
    size_t o = 0;
    for (std::u16string_view part : parts)
        for (char16_t c : part)
            if (o < 63) out[o++] = c;
    out[o] = 0;
}

const ControlEntry* StoGetCmmModeControl(SettingsContext* ctx) {
    return ReadControl(ctx, Page::QXD_IDD_CMMADDPROFILE, Control::QXD_IDC_CMM_EDIT_NAME);
}
const ControlEntry* StoGetCmmPathControl(SettingsContext* ctx) {
    return ReadControl(ctx, Page::QXD_IDD_CMMADDPROFILE, Control::QXD_IDC_CMM_EDIT_FILE);
}
ControlEntry* StoGetCmmChoiceControl(SettingsContext* ctx) {
    return FindControl(ctx, Page::QXD_IDD_DIALOG_USER_ICMMODE, Control::QXD_IDC_USER_QUALITY_CHOICE_ICMMODE2);
}

BOOL StoGetCmmEditText(SettingsContext* ctx, CmmEditText which, WCHAR* out) {
    if (ctx == nullptr || out == nullptr) return FALSE;
    out[0] = 0;
    return ReadPlace(ctx, PlaceOf(ctx, which, false), out) ? TRUE : FALSE;
}

BOOL StoSetCmmEditText(SettingsContext* ctx, CmmEditText which, LPCWSTR text) {
    if (ctx == nullptr || text == nullptr) return FALSE;
    const TextPlace place = PlaceOf(ctx, which, false);
    if (place.item == nullptr && place.kept == nullptr) return FALSE;
    WritePlace(ctx, place, text);
    return TRUE;
}

LONG StoCmmIndexFromCode(SettingsContext* ctx, LONG code) {
    const LONG index = code - kCmmCodeBase;
    return (index >= 0 && index < StoReadCmmCount(ctx)) ? index : -1;
}

LONG StoGetCmmIndexOfItem(SettingsContext* ctx, WORD itemId) {
    ItemDescriptor* d = CfgFindItem(ctx, itemId);
    if (d == nullptr) return -1;
    return StoCmmIndexFromCode(ctx, static_cast<LONG>(CfgReadItemRaw(ctx, d)));
}

LONG StoGetCurrentCmmIndex(SettingsContext* ctx) {
    ControlEntry* choice = StoGetCmmChoiceControl(ctx);
    if (choice == nullptr || choice->descriptor == nullptr) return -1;
    return StoGetCmmIndexOfItem(ctx, choice->descriptor->id);
}

void StoLoadCmmEntryAt(SettingsContext* ctx, LONG n) {
    if (ctx != nullptr) LoadInto(ctx, n, true);
}
void StoLoadCmmEntry(SettingsContext* ctx, LONG n) {
    if (ctx != nullptr) LoadInto(ctx, n, false);
}
BOOL StoSaveCmmEntryAt(SettingsContext* ctx, LONG n) { return ctx != nullptr ? SaveFrom(ctx, n, true) : FALSE; }
BOOL StoSaveCmmEntry(SettingsContext* ctx, LONG n) { return ctx != nullptr ? SaveFrom(ctx, n, false) : FALSE; }

BOOL StoDeleteCmmEntry(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr) return FALSE;
    StoAcquireSetupMutex(ctx);
    const LONG count = StoReadCmmCount(ctx);
    // A negative index names no entry: moving the list onto it would drop the last entry.
    BOOL ok = n >= 0 && n < count;
    if (ok) {
        // The later entries move down through a buffer of their own, so the dialog's texts
        // cannot decide what is written; the dialog then shows the last entry moved.
        WCHAR name[kCmmTextChars] = {};
        WCHAR path[kCmmTextChars] = {};
        for (LONG m = n + 1; m < count && ok; ++m) {
            ReadEntry(ctx, m, name, path);
            ok = WriteEntry(ctx, m - 1, name, path);
        }
        if (ok && n + 1 < count) {
            WritePlace(ctx, PlaceOf(ctx, kCmmEditName, false), name);
            WritePlace(ctx, PlaceOf(ctx, kCmmEditPath, false), path);
        }
        // The count changes once, after every entry it names is in place.
        if (ok) ok = StoWriteCmmCount(ctx, count - 1);
    }
    StoReleaseSetupMutex(ctx);
    return ok;
}

void StoApplyColorAdjustMode(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    ItemDescriptor* mode = CfgFindItem(ctx, Item::zdmAdjustMode);
    ItemDescriptor* object = CfgFindItem(ctx, Item::zdmAdjustObject);
    if (mode == nullptr || object == nullptr) return;
    int k = -1;
    if (CfgReadItemRaw(ctx, mode) == 0) {
        k = 0;
    } else {
        const ULONG_PTR o = CfgReadItemRaw(ctx, object);
        if (o <= 2) k = static_cast<int>(o) + 1;
    }
    if (k < 0) return;
    ItemDescriptor* d = CfgFindItem(ctx, kCodeItems[k]);
    if (d == nullptr) return;
    ctx->work->savedColorMatching[k] = static_cast<BYTE>(CfgReadItemRaw(ctx, d));
    ctx->work->savedColorMatchingFlags |= static_cast<BYTE>(1u << k);
}

LONG StoCmmActionHook(SettingsContext* ctx, WORD code, void*) {
    if (ctx == nullptr) return 0;
    switch (code) {
    case kCmmActionAdd:
        AddEntry(ctx);
        return 1;
    case kCmmActionDelete:
        StoDeleteCmmEntry(ctx, StoGetCurrentCmmIndex(ctx));
        StoApplyColorAdjustMode(ctx);
        CfgDispatchEvent(ctx, kEventColorMatchingChanged, nullptr);
        return 1;
    case kCmmActionModify:
        StoSaveCmmEntry(ctx, StoGetCurrentCmmIndex(ctx));
        return 1;
    case kCmmActionDispatchModify:
        CfgDispatchItemHook(ctx, kCmmActionModify);
        return 1;
    case kCmmActionDispatchAdd:
        CfgDispatchItemHook(ctx, kCmmActionAdd);
        return 1;
    case kCmmActionLoadActive: {
        ItemDescriptor* mode = CfgFindItem(ctx, Item::zdmAdjustMode);
        if (mode == nullptr) return 1;
        const ULONG_PTR m = CfgReadItemRaw(ctx, mode);
        if (!CfgIsValueInItemDomain(Item::zdmAdjustMode, static_cast<DWORD>(m))) return 1;
        WORD active = Item::zdmColorMatchingMode;
        if (m != 0) {
            // Object 0 the text's profile, 1 the figures', any other the pictures'.
            const ULONG_PTR o = CfgReadItemRaw(ctx, CfgFindItem(ctx, Item::zdmAdjustObject));
            active = kCodeItems[o == 0 ? 1 : o == 1 ? 2 : 3];
        }
        StoLoadCmmEntry(ctx, StoGetCmmIndexOfItem(ctx, active));
        return 1;
    }
    default:
        break;
    }
    if (code >= kCmmActionLoadFirst && code < kCmmActionLoadFirst + 4) {
        StoLoadCmmEntry(ctx, StoGetCmmIndexOfItem(ctx, kCodeItems[code - kCmmActionLoadFirst]));
        return 1;
    }
    if (code >= kCmmActionStoreFirst && code < kCmmActionStoreFirst + 4) {
        StoSaveCmmEntry(ctx, StoGetCmmIndexOfItem(ctx, kCodeItems[code - kCmmActionStoreFirst]));
        return 1;
    }
    return 0;
}

namespace {

// Event 36: colour-matching codes that point past the list after a delete are repaired
// from the shared quality file of the active user macro.
LONG RepairColorMatchingCodes(SettingsContext* ctx) {
    if (CfgGetItemValue(ctx, Item::zdmUseUserMacro) != 1) return 1;
    const LONG macro = CfgGetActiveUserMacro(ctx);
    ItemDescriptor* items[4] = {};
    ULONG_PTR kept[4] = {};
    for (int k = 0; k < 4; ++k) {
        items[k] = CfgFindItem(ctx, kCodeItems[k]);
        if (items[k] == nullptr) return 1;
        kept[k] = CfgReadItemRaw(ctx, items[k]);
    }
    // The macro's codes are read on a pushed copy of the settings, which the pop restores.
    CfgPushDevmodeHistory(ctx);
    ItemTable* snapshot = CfgSnapshotItemTable(ctx);
    const bool loaded = macro >= 0 && StoLoadSharedQualityEntry(ctx, macro) != FALSE;
    ULONG_PTR noted[4] = {};
    for (int k = 0; k < 4; ++k) noted[k] = CfgReadItemRaw(ctx, items[k]);
    CfgPopDevmodeHistory(ctx, TRUE);
    CfgRestoreItemTable(ctx, snapshot);
    if (!loaded) return 1;
    const LONG count = StoReadCmmCount(ctx);
    for (int k = 0; k < 4; ++k)
        if (kept[k] >= static_cast<ULONG_PTR>(kCmmCodeBase) &&
            static_cast<LONG>(kept[k]) - kCmmCodeBase >= count)
            CfgWriteItemRaw(ctx, items[k], noted[k]);
    return 1;
}

}  // namespace

LONG StoCmmEventHook(SettingsContext* ctx, LONG event, void* param, void*) {
    if (ctx == nullptr) return 0;
    switch (event) {
    case kEventCopyIniData: return CopyIniData(ctx, static_cast<const CfgIniCopyEvent*>(param));
    case kEventColorMatchingChanged: return RepairColorMatchingCodes(ctx);
    case kEventDecorateText: return EntryText(ctx, static_cast<CfgDecorateTextEvent*>(param));
    case kEventPictureQuery: return DensityPicture(ctx, static_cast<CfgPictureEvent*>(param));
    case kEventScrollbarQuery: return DensityScrollbar(static_cast<CfgControlAnswerEvent*>(param));
    default: return 0;
    }
}

LONG StoQueryCmmControlState(SettingsContext* ctx, WORD itemId) {
    if (ctx == nullptr) return 0;
    switch (itemId) {
    case kJudgeBuiltIn: return StoGetCurrentCmmIndex(ctx) < StoReadCmmDefault(ctx) ? 1 : 0;
    case kJudgeFull: return StoReadCmmCount(ctx) >= StoReadCmmMax(ctx) ? 1 : 0;
    case kJudgeFileGiven: {
        WCHAR text[kCmmTextChars];
        return ReadPlace(ctx, PlaceOf(ctx, kCmmEditPath, false), text) ? 1 : 0;
    }
    default: return 0;
    }
}
