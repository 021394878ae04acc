// Feature module 4: cover media types, page lists and chapters, and the tray key table
// that turns the model value of a tray choice into a tray number.
#include <algorithm>
#include <iterator>

#include "model/public_fields.h"
#include "qsvl/context.h"
#include "session/feature_modules.h"
#include "settings/hook_dispatch.h"
#include "settings/item_access.h"
#include "store/bidi_query.h"
#include "store/chapters.h"
#include "store/item_store.h"
#include "store/module_data.h"

namespace {

// The five media types of covers, inserts and chapters; item codes 303-307 name the
// source in this order of codes: 404, 405, 406, 407, 409.
constexpr WORD kCoverMediaItems[5] = {Item::zdmCoverMediaType, Item::zdmBackCoverMediaType, Item::zdmMPInputMediaType,
                                      Item::zdmChapterMediaType, Item::zdmReverseCoverMediaType};

// Membership of the page lists is a plain numeric range from this id to kLastPageListItem, both
// included. An item given an id between the two would be loaded and saved with the lists.
constexpr WORD kFirstPageListItem = Item::wdmChapterNum;
constexpr WORD kLastPageListItem = Item::wdmChapterUseTray8;
constexpr WORD kChapterUseTrayItems[8] = {Item::wdmChapterUseTray1, Item::wdmChapterUseTray2,
                                          Item::wdmChapterUseTray3, Item::wdmChapterUseTray4,
                                          Item::wdmChapterUseTray5, Item::wdmChapterUseTray6,
                                          Item::wdmChapterUseTray7, Item::wdmChapterUseTray8};
// The position in this array is the chapter tray index 0 to 2, which also picks the mask bit in
// CfgSetChapterDefaultTray, so the order must follow kTrayChapter1 to kTrayChapter3.
constexpr WORD kChapterDefTrayItems[3] = {Item::zdmChapterDefTray1, Item::zdmChapterDefTray2, Item::zdmChapterDefTray3};

constexpr DWORD kTrayChapter1 = 0x20;
constexpr DWORD kTrayChapter2 = 0x40;
constexpr DWORD kTrayChapter3 = 0x80;
constexpr DWORD kDeviceTrayForChapters = 3;

constexpr LONG kSectionWork = 3;
// These values are bits and can be combined: a preset that is read carries 4 | 1 = 5, and a preset
// that is written 4 | 2 = 6.
constexpr LONG kFileRead = 1;
constexpr LONG kFileWrite = 2;
constexpr LONG kFilePreset = 4;

// Tray key table: {tray number, model value}, in the order lookups try them, then the
// end row (model value 0).
constexpr TrayKeyRow kTrayKeys[kTrayKeyRows + 1] = {
    {0, 2},       {1, 3},       {2, 5},       {3, 6},       {25, 7},      {25, 169},    {27, 4},
    {27, 618},    {28, 8},      {25, 800},    {25, 801},    {29, 823},    {4, 439},     {5, 839},
    {6, 837},     {3, 865},     {4, 866},     {16, 13260},  {17, 13261},  {18, 13262},  {19, 13263},
    {14, 13738},  {15, 13663},  {14, 13254},  {15, 13255},  {13, 13364},  {286, 13551}, {299, 13552},
    {1, 13624},   {2, 13625},   {3, 13626},   {4, 13627},   {0, 0},
};

LONG Get(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
// The value is widened with its sign, so a negative LONG stays negative in the pointer-sized item
// value; Get cuts it back to 32 bits.
void Set(SettingsContext* ctx, WORD id, LONG value) {
    CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
}

// The chapter list goes with a settings file when the file is read or written as such,
// or as a preset while wdmChapterNum is a preset member.
bool ChapterNumIsPresetMember(SettingsContext* ctx) {
    // Either of the two bits in 0xC is enough. A setting without a descriptor counts as no member,
    // so presets then leave the chapters alone.
    const ItemDescriptor* d = CfgFindItem(ctx, Item::wdmChapterNum);
    return d != nullptr && (d->stateWord & 0xC) != 0;
}

void TransferChapters(SettingsContext* ctx, const CfgFileTransferEvent* e) {
    if (e == nullptr) return;
    const DWORD f = e->flags;
    const bool member = ChapterNumIsPresetMember(ctx);
    const auto both = [f](DWORD a, DWORD b) { return (f & a) == a && (f & b) == b; };
    // A plain transfer needs the flags to be exactly 1 or 2, while a preset transfer tolerates
    // further bits. Flags 5 load the chapters only for a member; flags 3 do nothing. If a member's
    // preset carries both read and write, the read wins.
    if (f == kFileRead || (both(kFilePreset, kFileRead) && member)) {
        StoLoadChapters(ctx, e->fileName);
    } else if (f == kFileWrite || (both(kFilePreset, kFileWrite) && member)) {
        StoSaveChapters(ctx, e->fileName);
    }
}

}  // namespace

// The count leaves out the end row, so a caller can walk by count or stop at model value 0. The
// table is static and must not be freed.
const TrayKeyRow* CfgGetTrayKeyTable(int* count) {
    if (count) *count = kTrayKeyRows;
    return kTrayKeys;
}

DWORD CfgMapTrayKeyToTray(WORD modelValue) {
    // The end row stops the search, so model value 0 can never match. Several model values may
    // share a tray: 7, 169, 800 and 801 all give tray 25, so the table has no unique way back from
    // a tray.
    for (int i = 0; kTrayKeys[i].modelValue != 0; ++i)
        if (kTrayKeys[i].modelValue == modelValue) return kTrayKeys[i].tray;
    // An unknown model value, and 0 as well, falls back to the tray of the first row, which is 0.
    return kTrayKeys[0].tray;
}

BOOL CfgIsPageListItem(WORD itemId) { return itemId >= kFirstPageListItem && itemId <= kLastPageListItem; }

// Kind 0 asks whether the tray serves any chapter, kinds 1 to 3 ask for one chapter tray, and
// other kinds answer 0. With flags 0xC0, kinds 0, 2 and 3 give 1 and kind 1 gives 0.
WORD CfgTestChapterTrayFlags(DWORD flags, DWORD kind) {
    switch (kind) {
    case 0: return (flags & (kTrayChapter1 | kTrayChapter2 | kTrayChapter3)) != 0 ? 1 : 0;
    case 1: return (flags & kTrayChapter1) != 0 ? 1 : 0;
    case 2: return (flags & kTrayChapter2) != 0 ? 1 : 0;
    case 3: return (flags & kTrayChapter3) != 0 ? 1 : 0;
    default: return 0;
    }
}

// Writes at most one default tray: the lowest chapter bit wins. Flags 0xC0 give index 1, so
// zdmChapterDefTray2 is set and bit 4 << 1 = 8 is added to the mask. Without a chapter bit,
// neither the settings nor the mask change.
void CfgSetChapterDefaultTray(SettingsContext* ctx, DWORD flags, LONG value, BYTE* mask) {
    int which = -1;
    if (flags & kTrayChapter1) which = 0;
    else if (flags & kTrayChapter2) which = 1;
    else if (flags & kTrayChapter3) which = 2;
    if (which < 0) return;
    Set(ctx, kChapterDefTrayItems[which], value);
    if (mask != nullptr) *mask |= static_cast<BYTE>(4 << which);
}

void CfgSetChapterDefaultTrays(SettingsContext* ctx) {
    const auto tray = static_cast<LONG>(StoMapTrayValue(kDeviceTrayForChapters));
    for (WORD id : kChapterDefTrayItems) Set(ctx, id, tray);
}

// Runs each chapter entry through the model's actions by way of wdmChapterTray and
// wdmChapterPrint, which serve as working items here. Their own values are kept first and put back
// at the end.
void CfgRevalidateChapterEntries(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    const LONG keptTray = Get(ctx, Item::wdmChapterTray);
    const LONG keptPrint = Get(ctx, Item::wdmChapterPrint);
    // The smaller of the two limits the walk, so a wdmChapterNum above the list size reads no
    // entry past it. A count of zero or less skips the loop.
    const LONG count = std::min(Get(ctx, Item::wdmChapterMax), Get(ctx, Item::wdmChapterNum));
    for (LONG i = 0; i < count; ++i) {
        ChapterEntry* e = StoGetChapterEntry(ctx, i);
        // Leaves the loop rather than the function, because the two working items must still be
        // restored below.
        if (e == nullptr) break;
        // The model's actions may move the tray to one that suits the current settings.
        const SHORT oldTray = e->tray;
        Set(ctx, Item::wdmChapterTray, oldTray);
        CfgApplyItemNodeActions(ctx, Item::wdmChapterTray);
        e->tray = static_cast<SHORT>(Get(ctx, Item::wdmChapterTray));
        if (e->tray != oldTray) {
            // The use-tray list has to follow the entry to its new tray. Only the first slot
            // holding the old tray is changed, and if none holds it the list stays as it is.
            for (WORD id : kChapterUseTrayItems) {
                if (static_cast<SHORT>(Get(ctx, id)) == oldTray) {
                    Set(ctx, id, e->tray);
                    break;
                }
            }
        }
        // The print value comes after the tray, so its actions run with this entry's tray already
        // settled.
        Set(ctx, Item::wdmChapterPrint, e->print);
        CfgApplyItemNodeActions(ctx, Item::wdmChapterPrint);
        e->print = static_cast<BYTE>(Get(ctx, Item::wdmChapterPrint));
    }
    Set(ctx, Item::wdmChapterTray, keptTray);
    Set(ctx, Item::wdmChapterPrint, keptPrint & 0xFF);
}

LONG CfgLoadPageListsOnce(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 0;
    if (ctx->work->pageListsLoaded) return 1;
    // The list sizes come first: the read loads the chapter entries up to wdmChapterMax,
    // and a list read with a size of 0 would come back empty and be saved so.
    StoLoadListCounts(ctx);
    // The section and mode given here are the same pair that CfgPageListEventHook looks for in the
    // items-loaded event before it loads the chapters.
    const LONG result = StoReadPrinterDataSettings(ctx->printer, ctx, kSectionWork, kStoreModeChapters);
    CfgNotifySettingsChanged(ctx);
    // Set whatever the read returned: later calls answer 1 without reading again, and only the
    // first call passes on the real result.
    ctx->work->pageListsLoaded = 1;
    return result;
}

void CfgLoadChapterDataIfOn(SettingsContext* ctx) {
    if (Get(ctx, Item::zdmFuncSelectChapter) != 0) CfgLoadModuleData(ctx);
}

// A source outside the five cover items is refused before anything is written. The source itself
// is skipped in the copy, so only the other four are set.
BOOL CfgCopyCoverMediaType(SettingsContext* ctx, WORD source) {
    if (ctx == nullptr || std::find(std::begin(kCoverMediaItems), std::end(kCoverMediaItems), source) ==
                              std::end(kCoverMediaItems))
        return FALSE;
    const ULONG_PTR value = CfgGetItemValue(ctx, source);
    for (WORD id : kCoverMediaItems)
        if (id != source) CfgSetItemValue(ctx, id, value);
    return TRUE;
}

LONG CfgCoverMediaItemHook(SettingsContext* ctx, WORD itemCode, void*) {
    if (itemCode < kCodeCoverMediaFirst || itemCode > kCodeCoverMediaLast) return 0;
    // The code's distance from the first one is the array index, so the range test above must
    // match the five entries. The hook answers 1 for a code in range whatever the copy returns.
    CfgCopyCoverMediaType(ctx, kCoverMediaItems[itemCode - kCodeCoverMediaFirst]);
    return 1;
}

// The type of param depends on the event, so it is cast only inside its case. Load and save passes
// get 1 for items to be left out, and the file and walk events return 0 even after their work is
// done.
LONG CfgPageListEventHook(SettingsContext* ctx, LONG event, void* param, void*) {
    switch (event) {
    case kEventSaveItem:
    case kEventLoadItem: {
        // Pass mode 2 loads and saves the page-list items alone.
        auto* e = static_cast<StoItemEvent*>(param);
        if (e == nullptr || (e->mode & kStoreModeChapters) == 0) return 0;
        if (e->descriptor != nullptr && CfgIsPageListItem(e->descriptor->id)) return 0;
        // Reached in a chapter pass for an item outside the page lists, or one without a
        // descriptor.
        e->answer = 1;
        return 1;
    }
    case kEventAskTrayUse: {
        auto* e = static_cast<CfgTrayUseEvent*>(param);
        if (e != nullptr) e->answer = CfgTestChapterTrayFlags(e->attributes, e->kind);
        return 1;
    }
    case kEventTrayAttribute: {
        auto* e = static_cast<CfgTrayAttributeEvent*>(param);
        if (e != nullptr) CfgSetChapterDefaultTray(ctx, e->attributes, e->value, e->flags);
        return 1;
    }
    case kEventDefaultTrays:
        // The graphics driver keeps the chapter default trays as its settings hold them.
        if (!CfgIsGraphicsDriverContext(ctx)) CfgSetChapterDefaultTrays(ctx);
        return 1;
    case kEventSettingsReset:
        CfgRevalidateChapterEntries(ctx);
        return 1;
    case kEventLoadModuleData: {
        const LONG result = CfgLoadPageListsOnce(ctx);
        // The caller's DWORD is optional; the event is answered with 1 even when the load gave 0.
        if (param != nullptr) *static_cast<DWORD*>(param) = static_cast<DWORD>(result);
        return 1;
    }
    case kEventFieldsReconciled:
        CfgLoadChapterDataIfOn(ctx);
        return 1;
    case kEventItemsLoaded: {
        auto* e = static_cast<StoWalkEvent*>(param);
        // The mode must equal kStoreModeChapters here, whereas the item events above test it as a
        // bit. The null file name marks a load that belongs to no settings file.
        if (e != nullptr && e->section == kSectionWork && e->mode == kStoreModeChapters) StoLoadChapters(ctx, nullptr);
        return 0;
    }
    case kEventItemsSaved: {
        auto* e = static_cast<StoWalkEvent*>(param);
        if (e != nullptr && e->section == kSectionWork && e->mode == kStoreModeChapters) StoSaveChapters(ctx, nullptr);
        return 0;
    }
    case kEventSettingsFileTransfer:
        TransferChapters(ctx, static_cast<CfgFileTransferEvent*>(param));
        return 0;
    default:
        return 0;
    }
}
