// The custom-size rows of the WorkRecord and the copies between rows and settings.
//
// Rows 0-9 hold the user's ten slots once the lazy load has read them (change flag
// 0x4000000); rows 10 and 11 are filled from the current custom sizes by whoever needs them.
#include "settings/custom_sizes.h"

#include <cstring>
#include <initializer_list>

#include "qsvl/context.h"
#include "settings/cfg_alloc.h"
#include "settings/change_flags.h"
#include "settings/history.h"
#include "settings/item_access.h"

namespace {

// Moves custom paper sizes between the store's sections, the settings and an array of rows hanging
// off the WorkRecord. A load clears the edited size 915-919, lets the registered section routine
// fill it, and copies the result into the slot's own four settings; a row is then a snapshot taken
// from 915-919 or 920-924, and the restore functions go the other way. StoGetFreeSizeRow allocates
// the array on first use. Rows of user slots are restored only once change flag 0x4000000 is up,
// so StoLoadAllFreeSizes has to run after the section routine is registered and before such a
// restore.
constexpr LONG kUserSlots = 10;
constexpr DWORD kRowsLoadedFlag = 0x4000000;
constexpr UINT kFirstSlotCaption = 109;
constexpr UINT kPaperSizeCaption = 752;
constexpr UINT kPrintSizeCaption = 753;
constexpr WORD kFirstSlotItem = Item::wdmFreeSize1Width;  // slot n: 1118 + 4n (width, length, tray, orientation)
constexpr int kNameChars = 63;

// The five settings of a custom size: name, width, length, tray, orientation.
struct SizeItems {
    WORD name, width, length, tray, orientation;
};
constexpr SizeItems kWorkedOn = {Item::wdmFreeSizeName, Item::wdmFreeSizeWidth, Item::wdmFreeSizeLength,
                                  Item::wdmFreeSizeTray, Item::wdmFreeSizeOrient};
constexpr SizeItems kSecond = {Item::wdmSrcFreeSizeName, Item::wdmSrcFreeSizeWidth, Item::wdmSrcFreeSizeLength,
                                Item::wdmSrcFreeSizeTray, Item::wdmSrcFreeSizeOrient};
// The current custom sizes have no name: {width, length, tray, orientation}.
constexpr WORD kCurrentPaper[4] = {Item::zdmPaperFreeSizeWidth, Item::zdmPaperFreeSizeLength,
                                   Item::zdmPaperFreeSizeTray, Item::zdmPaperFreeSizeOrient};
constexpr WORD kCurrentPrint[4] = {Item::zdmPrintFreeSizeWidth, Item::zdmPrintFreeSizeLength,
                                   Item::zdmPrintFreeSizeTray, Item::zdmPrintFreeSizeOrient};

// Slot table: paper code of each row.
constexpr LONG kSlotPaper[kFreeSizeRowCount] = {384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 256, 448};
constexpr LONG kCurrentPaperCode = kSlotPaper[kFreeSizeRowCount - 2];  // 256, the current custom paper size

// Width and length are read decoded here and go back through CfgSetItemEncoded in RestoreRow,
// while tray and orientation use the plain stored value both ways. Keep each pair matched, or a
// row changes its numbers on a round trip.
LONG Logical(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemDecoded(ctx, id)); }
LONG Stored(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }

// An 8-bit text of at most 63 characters into a 64-byte field.
void PutName(char (&field)[64], LPCWSTR text) {
    // Clearing first removes the rest of a longer old text and makes a null text an empty name.
    std::memset(field, 0, sizeof field);
    if (text != nullptr) CfgWideToAnsi(field, text, kNameChars);
    field[63] = 0;
}

// Takes a snapshot of one set of five settings in row n. The settings are only read, and a row
// that cannot be had leaves everything as it was.
void StoreRow(SettingsContext* ctx, LONG n, const SizeItems& items) {
    FreeSizeRow* row = StoGetFreeSizeRow(ctx, n);
    if (row == nullptr) return;
    // Large enough for a string far longer than the 64-byte field; PutName cuts it. If the name
    // setting has no descriptor, the text stays empty and so does the row's name.
    WCHAR text[1100] = {};
    if (ItemDescriptor* d = CfgFindItem(ctx, items.name)) CfgGetItemString(ctx, d, text);
    PutName(row->name, text);
    if (CfgIsGraphicsDriverContext(ctx)) {
        // No resource texts in the graphics driver: the slot is captioned by its own name.
        std::memcpy(row->caption, row->name, sizeof row->caption);
        std::memcpy(row->caption2, row->name, sizeof row->caption2);
    } else {
        WCHAR caption[kNameChars + 1] = {};
        CfgLoadResourceText(ctx, kFirstSlotCaption + static_cast<UINT>(n), caption, kNameChars + 1, FALSE);
        PutName(row->caption, caption);
        PutName(row->caption2, caption);
    }
    row->width = Logical(ctx, items.width);
    row->length = Logical(ctx, items.length);
    row->tray = static_cast<SHORT>(Stored(ctx, items.tray));
    row->orientation = static_cast<SHORT>(Stored(ctx, items.orientation));
}

// Rows of the user's slots mean something only after the lazy load read them.
bool RowReadable(SettingsContext* ctx, LONG n) {
    // Rows 10 and 11 pass without the flag because the lazy load never fills them. A negative n
    // can pass here too, but StoGetFreeSizeRow turns it down.
    return n >= kUserSlots || (CfgGetChangeFlags(ctx) & kRowsLoadedFlag) != 0;
}

// The reverse of StoreRow, without the captions. An unreadable row leaves the settings alone, so
// the zeros of a fresh array cannot overwrite the size being edited.
void RestoreRow(SettingsContext* ctx, LONG n, const SizeItems& items) {
    if (ctx == nullptr || !RowReadable(ctx, n)) return;
    const FreeSizeRow* row = StoGetFreeSizeRow(ctx, n);
    if (row == nullptr) return;
    WCHAR name[kNameChars + 2] = {};
    CfgAnsiFieldToWide(name, row->name, sizeof row->name, kNameChars + 1);
    if (ItemDescriptor* d = CfgFindItem(ctx, items.name)) CfgSetItemString(ctx, d, name);
    CfgSetItemEncoded(ctx, items.width, static_cast<ULONG_PTR>(static_cast<DWORD>(row->width)));
    CfgSetItemEncoded(ctx, items.length, static_cast<ULONG_PTR>(static_cast<DWORD>(row->length)));
    // The SHORT is widened with its sign and then passed on as 32 unsigned bits: -1 becomes
    // 0xFFFFFFFF, not a 64-bit value of all ones.
    CfgSetItemValue(ctx, items.tray, static_cast<ULONG_PTR>(static_cast<DWORD>(static_cast<LONG>(row->tray))));
    CfgSetItemValue(ctx, items.orientation,
                    static_cast<ULONG_PTR>(static_cast<DWORD>(static_cast<LONG>(row->orientation))));
}

}  // namespace

LONG StoGetFreeSizeRowCount() { return kFreeSizeRowCount; }

LONG StoFreeSizeSlotToPaper(LONG slot, LONG rowCount) {
    // rowCount lets a caller hide the last rows, while the second limit protects the table itself.
    // Slot 10 gives 256 with a rowCount of 12, but 0 with a rowCount of 10.
    if (slot < 0 || slot >= rowCount || slot >= kFreeSizeRowCount) return 0;
    return kSlotPaper[slot];
}

// All rows share one zeroed block, so a returned pointer holds until StoFreeFreeSizeRows. A failed
// allocation returns nullptr and the next call tries again.
FreeSizeRow* StoGetFreeSizeRow(SettingsContext* ctx, LONG n) {
    if (ctx == nullptr || ctx->work == nullptr || n < 0 || n >= kFreeSizeRowCount) return nullptr;
    WorkRecord* w = ctx->work;
    if (w->freeSizeRows == nullptr) {
        const SIZE_T bytes = sizeof(FreeSizeRow) * kFreeSizeRowCount;
        w->freeSizeRows = static_cast<FreeSizeRow*>(CfgAlloc(bytes));
        if (w->freeSizeRows == nullptr) return nullptr;
        std::memset(static_cast<void*>(w->freeSizeRows), 0, bytes);
    }
    return &w->freeSizeRows[n];
}

void StoFreeFreeSizeRows(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    CfgFreeBuffer(ctx->work->freeSizeRows);
    // With the pointer reset, a later StoGetFreeSizeRow allocates a new block instead of handing
    // out freed memory.
    ctx->work->freeSizeRows = nullptr;
}

void StoStoreFreeSizeRow(SettingsContext* ctx, LONG n) { StoreRow(ctx, n, kWorkedOn); }
void StoStoreFreeSizeRow2(SettingsContext* ctx, LONG n) { StoreRow(ctx, n, kSecond); }
void StoRestoreFreeSizeItems(SettingsContext* ctx, LONG row) { RestoreRow(ctx, row, kWorkedOn); }
void StoRestoreFreeSizeItems2(SettingsContext* ctx, LONG row) { RestoreRow(ctx, row, kSecond); }

void StoCopySecondFreeSizeItems(SettingsContext* ctx) {
    if (ctx == nullptr) return;
    // The two lists are paired by position, and the name must stay first because the loop treats
    // index 0 as the string.
    const WORD from[5] = {kSecond.name, kSecond.width, kSecond.length, kSecond.tray, kSecond.orientation};
    const WORD to[5] = {kWorkedOn.name, kWorkedOn.width, kWorkedOn.length, kWorkedOn.tray, kWorkedOn.orientation};
    for (size_t k = 0; k < 5; ++k) {
        ItemDescriptor* a = CfgFindItem(ctx, from[k]);
        ItemDescriptor* b = CfgFindItem(ctx, to[k]);
        // A setting that lacks a descriptor or an address on either side is skipped alone; the
        // others are still copied.
        if (a == nullptr || b == nullptr || CfgGetItemAddress(ctx, a) == nullptr || CfgGetItemAddress(ctx, b) == nullptr)
            continue;
        if (k == 0) {
            WCHAR name[1100] = {};
            if (CfgGetItemString(ctx, a, name) != nullptr) CfgSetItemString(ctx, b, name);
        } else {
            // A raw copy carries the stored number over without decoding and encoding it.
            CfgWriteItemRaw(ctx, b, CfgReadItemRaw(ctx, a));
        }
    }
}

void StoApplyFreeSizeRow(SettingsContext* ctx, LONG n) {
    // Only rows 0-9 have settings of their own. The loaded flag is not tested here, so the caller
    // must have filled the row.
    if (n < 0 || n >= kUserSlots) return;
    const FreeSizeRow* row = StoGetFreeSizeRow(ctx, n);
    if (row == nullptr) return;
    // The order must follow the slot's ItemIds: for n = 2 the loop writes 1126 (width), 1127
    // (length), 1128 (tray) and 1129 (orientation).
    const LONG values[4] = {row->width, row->length, row->tray, row->orientation};
    for (WORD k = 0; k < 4; ++k)
        CfgSetItemValue(ctx, static_cast<WORD>(kFirstSlotItem + 4 * n + k), static_cast<ULONG_PTR>(static_cast<DWORD>(values[k])));
}

void StoFillCurrentSizeRow(SettingsContext* ctx, LONG code, LONG n) {
    // The code picks the settings and caption, n only the target row; any other code leaves the
    // row untouched.
    const WORD* items = code == 256 ? kCurrentPaper : code == 448 ? kCurrentPrint : nullptr;
    if (items == nullptr) return;
    FreeSizeRow* row = StoGetFreeSizeRow(ctx, n);
    if (row == nullptr) return;
    row->width = Logical(ctx, items[0]);
    row->length = Logical(ctx, items[1]);
    row->tray = static_cast<SHORT>(Stored(ctx, items[2]));
    row->orientation = static_cast<SHORT>(Stored(ctx, items[3]));
    // The caption of a current size is a wide text of at most 31 characters.
    WCHAR caption[32] = {};
    CfgLoadResourceText(ctx, code == 256 ? kPaperSizeCaption : kPrintSizeCaption, caption, 32, FALSE);
    std::memset(row->caption, 0, sizeof row->caption);
    // Each character is stored low byte first, so U+0041 becomes 0x41, 0x00. At most 31 characters
    // fill bytes 0-61, and the cleared bytes 62 and 63 end the text.
    for (int i = 0; i < 31 && caption[i] != 0; ++i) {
        row->caption[2 * i] = static_cast<char>(caption[i] & 0xFF);
        row->caption[2 * i + 1] = static_cast<char>(caption[i] >> 8);
    }
}

LONG StoGetFreeSizeSlotCount(const SettingsContext* /*ctx*/) { return kFreeSizeRowCount - 2; }

BOOL StoIsFreeSizePaper(LONG code) { return code >= 384 && code <= 393; }

BOOL StoIsCustomPaperSelected(SettingsContext* ctx) {
    return (Stored(ctx, Item::dmPaperSize) == kCurrentPaperCode && !CfgIsMetricUnit(ctx)) ? TRUE : FALSE;
}

// Paper 387 gives slot 3. An unknown code gives 0, which is also the slot of paper 384, so the
// result alone does not tell the two apart.
LONG StoFreeSizePaperToSlot(LONG code) {
    if (code >= 384 && code <= 393) return code - 384;
    if (code == 256) return 10;
    if (code == 448) return 11;
    return 0;
}

namespace {

// Shared by all contexts of the process. While it is null, loads read nothing and saves fail.
FreeSizeSectionIo g_sectionIo = nullptr;

// Empties the set before a load; otherwise a section that is not read would leave the previous
// slot's values to be taken for this one's.
void ClearItems(SettingsContext* ctx, const SizeItems& items) {
    if (ItemDescriptor* d = CfgFindItem(ctx, items.name)) CfgSetItemString(ctx, d, u"");
    for (WORD id : {items.width, items.length, items.tray, items.orientation})
        if (ItemDescriptor* d = CfgFindItem(ctx, id)) CfgWriteItemRaw(ctx, d, 0);
}

// Stored width, length, tray and orientation of 916-919 into slot n's own settings.
void CopyIntoSlot(SettingsContext* ctx, LONG n) {
    // The name is left out because a slot has only four settings of its own.
    const WORD from[4] = {kWorkedOn.width, kWorkedOn.length, kWorkedOn.tray, kWorkedOn.orientation};
    for (WORD k = 0; k < 4; ++k) {
        ItemDescriptor* src = CfgFindItem(ctx, from[k]);
        ItemDescriptor* dst = CfgFindItem(ctx, static_cast<WORD>(kFirstSlotItem + 4 * n + k));
        if (src != nullptr && dst != nullptr) CfgWriteItemRaw(ctx, dst, CfgReadItemRaw(ctx, src));
    }
}

bool UserSlot(SettingsContext* ctx, LONG n) { return ctx != nullptr && ctx->devmode != nullptr && n >= 0 && n < kUserSlots; }

}  // namespace

void StoSetFreeSizeSectionIo(FreeSizeSectionIo io) { g_sectionIo = io; }

BOOL StoLoadFreeSizeSlot(SettingsContext* ctx, LONG n) {
    if (!UserSlot(ctx, n)) return FALSE;
    ClearItems(ctx, kWorkedOn);
    const BOOL read = g_sectionIo != nullptr ? g_sectionIo(ctx, n, kFreeSizeLoad) : FALSE;
    // Runs even after a failed read, so the slot then holds the cleared zeros and not its earlier
    // size.
    CopyIntoSlot(ctx, n);
    return read;
}

// Unlike StoLoadFreeSizeSlot, this leaves the slot's own four settings unchanged.
BOOL StoLoadFreeSizeSlot2(SettingsContext* ctx, LONG n) {
    if (!UserSlot(ctx, n)) return FALSE;
    ClearItems(ctx, kSecond);
    return g_sectionIo != nullptr ? g_sectionIo(ctx, n, kFreeSizeLoad2) : FALSE;
}

BOOL StoSaveFreeSizeSlot(SettingsContext* ctx, LONG n) {
    // The write comes first, so a failed one returns before the slot's settings or its row change.
    if (!UserSlot(ctx, n) || g_sectionIo == nullptr || !g_sectionIo(ctx, n, kFreeSizeSave)) return FALSE;
    CopyIntoSlot(ctx, n);
    // Loaded rows stay current with what was stored.
    if (CfgGetChangeFlags(ctx) & kRowsLoadedFlag) StoStoreFreeSizeRow(ctx, n);
    return TRUE;
}

void StoLoadAllFreeSizes(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr || ctx->devmode == nullptr) return;
    if (CfgGetChangeFlags(ctx) & kRowsLoadedFlag) return;
    // Without the store's section reader the rows stay unloaded: a later call tries again.
    if (g_sectionIo == nullptr) return;
    // All ten slots pass through the same settings 915-919, so the loop runs between a history
    // push and pop. Keep the two balanced: no early return may come between them.
    CfgPushDevmodeHistory(ctx);
    for (LONG n = 0; n < kUserSlots; ++n) {
        StoLoadFreeSizeSlot(ctx, n);
        // Must directly follow the load of the same slot, since the next pass clears 915-919. A
        // slot that could not be read gets a row with an empty name and zero sizes.
        StoStoreFreeSizeRow(ctx, n);
    }
    CfgPopDevmodeHistory(ctx, TRUE);
    // The rows are readable from here on: RestoreRow and the row copies test the flag.
    CfgRaiseChangeFlags(ctx, kRowsLoadedFlag);
    // The rows belong to the WorkRecord and not to the device mode, so they carry the loaded
    // values past the pop, and the slots' settings are written from them only now.
    for (LONG n = 0; n < kUserSlots; ++n) StoApplyFreeSizeRow(ctx, n);
}
