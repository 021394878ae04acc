// Feature module 4: covers, slip sheets and chapters. The tray combos and painted tray texts
// of the cover dialogs, and the chapter dialog's list of entries. The list itself (its rows,
// the merge rules, delete and clear, loading and storing) is the settings library's
// (store/chapters.h); this module reads the page text, shows the list and tells the user why
// an add was refused. Events it does not answer go on to the library's hook of this row.
#include "modules/cover_module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "controls/picture_kinds.h"
#include "entry/ui_messages.h"
#include "model/judge_eval.h"
#include "model/public_fields.h"
#include "session/feature_modules.h"
#include "settings/cfg_alloc.h"
#include "settings/compiled_tables.h"
#include "settings/item_access.h"
#include "settings/page_table.h"
#include "settings/status_bytes.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/page_proc.h"
#include "sheet/page_refresh.h"
#include "sheet/table_init.h"
#include "sheet/value_texts.h"
#include "controls/control_kinds.h"
#include "store/chapters.h"

namespace {

constexpr LONG kCoverRow = 4;                     // this module's row of the FeatureModuleTable
constexpr int kFeatureNamedCharMessage = 9;       // product feature of the alternative character message
// The state keeps a two-bit code in bits 2-3, so the mask is cleared before the code is put in. A
// state of 0x0F becomes 0x03 and then 0x07, and the other bits stay as they were.
constexpr DWORD kDisabledMask = 0xC;              // bits 2-3 of a control's state: disabled code
constexpr DWORD kDisabledCode = 0x4;
constexpr LONG kMainSourceAuto = 7;               // dmDefaultSource of no fixed main tray
// The drawing never shows this text. It only gives the list box its rows, and
// UiDrawChapterListItem looks up the entry by row number.
constexpr WCHAR kPlaceholderRow[] = u"ABCDEFG";   // text of each row of the owner-drawn list
constexpr WCHAR kMarkGap[] = u"   ";              // between a tray name and its mark
constexpr LONG kTextChars = kUiControlTextChars;
constexpr int kUseTraySlots = 8;

// Kind and print texts of a chapter entry by field value.
constexpr DWORD kKindTexts[] = {906, 907, 908, 13535};
// The position in both text tables is the field value itself. FillFieldCombo stores that position
// as the row's item data and the list drawing indexes with the entry's field, so reordering a
// table changes what a stored value is shown as.
constexpr DWORD kPrintTexts[] = {915, 909, 910};

// Column edges of a list row as parts of (left + right) / 320.
constexpr LONG kColumnParts[] = {24, 50, 142, 246};
constexpr LONG kColumnWhole = 320;

// Slot i receives the tray of the (i + 1)th distinct tray found by UiRebuildChapterTrayList. The
// table must keep kUseTraySlots entries, because that constant is the bound checked before
// indexing.
constexpr WORD kUseTrayItems[kUseTraySlots] = {Item::wdmChapterUseTray1, Item::wdmChapterUseTray2,
                                               Item::wdmChapterUseTray3, Item::wdmChapterUseTray4,
                                               Item::wdmChapterUseTray5, Item::wdmChapterUseTray6,
                                               Item::wdmChapterUseTray7, Item::wdmChapterUseTray8};

// The saved copy of the chapter list taken at the last history snapshot (module data).
struct SavedChapters {
    // Number of entries the allocation was made for, not the number in use. TakeSnapshot compares
    // it with the rows it needs, to decide whether the block can be used again.
    LONG rows;
    ChapterEntry entries[1];
};

// The module data is a single pointer to the saved copy. Returning it by reference lets callers
// replace or clear the pointer in place; data must not be null here, so every caller checks it
// first.
SavedChapters*& SavedSlot(void* data) { return *static_cast<SavedChapters**>(data); }

// Stored gives a setting's value as it is kept, Logical the decoded one. Tray comparisons depend
// on the difference: CfgMapTrayKeyToTray is given decoded values, while chapter entries hold
// stored ones and go through StoMapChapterTray.
LONG Stored(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemValue(ctx, id)); }
LONG Logical(SettingsContext* ctx, WORD id) { return static_cast<LONG>(CfgGetItemDecoded(ctx, id)); }
// The detour through LONG_PTR extends the sign, so a value of -1 fills the whole ULONG_PTR with
// ones instead of only its low half.
void SetStored(SettingsContext* ctx, WORD id, LONG value) {
    CfgSetItemValue(ctx, id, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value)));
}

// The limit serves as loop bound, row count and allocation size, so a negative setting counts as 0
// and anything above 0x7FFF is cut to it.
LONG MaxEntries(SettingsContext* ctx) { return std::clamp<LONG>(Stored(ctx, Item::wdmChapterMax), 0, 0x7FFF); }

// The remainder keeps the shift below 32, where it is defined for a DWORD. Tray 3 gives 0x8, and
// numbers 32 apart share one bit.
DWORD TrayBit(DWORD trayNumber) { return 1u << (trayNumber % 32); }

// Entry i of the list, or an empty entry past the entries in use.
ChapterEntry EntryAt(SettingsContext* ctx, LONG i) {
    // The caller gets a copy, so it can read the fields without a null test. A zero page number
    // marks the empty entry, and the rest of the module tests for that.
    const ChapterEntry* e = StoGetChapterEntry(ctx, i);
    return e != nullptr ? *e : ChapterEntry{};
}

PageEntry* ChapterPage(SettingsContext* ctx) { return CfgFindPage(ctx, Page::QXD_IDD_DIALOG_CHAPTER); }

// Returns null when the page, the control or its window does not exist. The list is looked up on
// the chapter dialog's page, not on the page an event came from, so callers must allow for null
// while that dialog is not open.
HWND ChapterList(SettingsContext* ctx) {
    PageEntry* page = ChapterPage(ctx);
    ControlEntry* list =
        page != nullptr ? CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER) : nullptr;
    return list != nullptr ? list->window : nullptr;
}

void FocusPageText(PageEntry* page) {
    HWND edit = page != nullptr && page->window != nullptr ? GetDlgItem(page->window, Control::QXD_IDC_CHAPTER_PAGE)
                                                           : nullptr;
    if (edit != nullptr) SetFocus(edit);
}

HWND PageWindow(PageEntry* page) { return page != nullptr ? page->window : nullptr; }

// The control whose value names the tray a painted tray static shows: the static's own
// setting where it has one; else the tray list of its dialog (the cover, slip-sheet,
// back-cover, chapter and reverse-cover lines), or the page's paper source for the line of
// the other pages, both found in any page.
ControlEntry* TrayNameSource(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (entry->item != nullptr) return entry;
    struct Source {
        WORD page;
        WORD control;
    };
    static constexpr Source kDialogTrays[] = {
        {Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_CHOICE_TRAY},
        {Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_CHOICE_TRAY},
        {Page::QXD_IDD_DIALOG_BACKCOVER, Control::QXD_IDC_BACKCOVER_CHOICE_TRAY},
        {Page::QXD_IDD_DIALOG_REVERSECOVER, Control::QXD_IDC_REVERSECOVER_CHOICE_TRAY},
        {Page::QXD_IDD_DIALOG_CHAPTER, Control::QXD_IDC_CHAPTER_CHOICE_TRAY},
    };
    // These two lines show the paper of the other pages, so they follow the paper source wherever
    // they are painted. The remaining statics follow the tray list of the dialog they are on.
    const bool otherPages = entry->controlId == Control::QXD_IDC_COVER_STATIC_TRAY1_NORMAL ||
                            entry->controlId == Control::QXD_IDC_COVER_STATIC_TRAY2_NORMAL;
    WORD sourceId = Control::QXD_IDC_PRESET_CHOICE_SOURCETRAY;
    if (!otherPages) {
        sourceId = 0;
        for (const Source& s : kDialogTrays)
            if (page != nullptr && page->pageId == s.page) sourceId = s.control;
    }
    // A page outside the table leaves the id at 0, and the static then stands for itself. The
    // result is never null as long as the entry is not.
    if (sourceId == 0) return entry;
    // The control's own page is searched first; the null page of the second call widens the search
    // to every page, which finds the paper source when it is not on the page being painted.
    ControlEntry* source = CfgFindControlByCtrlId(ctx, page, sourceId);
    if (source == nullptr) source = CfgFindControlByCtrlId(ctx, nullptr, sourceId);
    return source != nullptr && source->item != nullptr ? source : entry;
}

// The tray number of the value a control shows.
LONG TrayOfControl(SettingsContext* ctx, ControlEntry* entry) {
    return static_cast<LONG>(CfgMapTrayKeyToTray(static_cast<WORD>(UiGetControlValue(ctx, entry))));
}

// Whether a tray choice's value names one tray (automatic selection names none).
bool NamesOneTray(SettingsContext* ctx, ControlEntry* source) {
    // The table ends at its count or at the first row whose model value is 0, whichever comes
    // first. A choice with the value 0 therefore never counts as one tray.
    const WORD value = static_cast<WORD>(UiGetControlValue(ctx, source));
    int count = 0;
    const TrayKeyRow* rows = CfgGetTrayKeyTable(&count);
    for (int i = 0; i < count && rows[i].modelValue != 0; ++i)
        if (rows[i].modelValue == value) return true;
    return false;
}

int PaintTrayLine(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, DWORD mode) {
    ControlEntry* source = TrayNameSource(ctx, page, entry);
    // A choice that names no one tray has no paper to show: its name stands alone.
    if (source != entry && !NamesOneTray(ctx, source)) mode = kUiTrayTextName;
    // The text's mode depends on the static, but the tray number and name come from the source
    // control. A static with a setting of its own is its own source and keeps the mode its caller
    // asked for.
    return UiPaintTrayTextNamedBy(ctx, page, entry, source, message, TrayOfControl(ctx, source), mode);
}

// The painted tray statics of the cover and chapter pages; -1 when the control is none of them.
int PaintTrayStatic(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message) {
    // The control id alone picks how much of the tray is shown: the full text, the text without
    // media, or the name only. Callers take only a positive result as handled, so -1 and 0 both
    // end as 0 there.
    switch (entry->controlId) {
    case Control::QXD_IDC_COVER_STATIC_TRAY1_COVER:
    case Control::QXD_IDC_COVER_STATIC_TRAY1_NORMAL:
    case Control::QXD_IDC_MARK_STATIC_TRAY1_MARK:
    case Control::QXD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER:
    case Control::QXD_IDC_CHAPTER_STATIC_TRAY1_COVER:
    case Control::QXD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER:
        return PaintTrayLine(ctx, page, entry, message, kUiTrayTextFull);
    case Control::QXD_IDC_COVER_STATIC_TRAY2_COVER:
    case Control::QXD_IDC_MARK_STATIC_TRAY2_MARK:
    case Control::QXD_IDC_BACKCOVER_STATIC_TRAY2_BACKCOVER:
    case Control::QXD_IDC_CHAPTER_STATIC_TRAY2_COVER:
    case Control::QXD_IDC_REVERSECOVER_STATIC_TRAY2_REVERSECOVER:
        return PaintTrayLine(ctx, page, entry, message, kUiTrayTextNoMedia);
    case Control::QXD_IDC_COVER_STATIC_TRAY2_NORMAL:
        return PaintTrayLine(ctx, page, entry, message, kUiTrayTextName);
    default:
        return -1;
    }
}

// The setting a tray combo chooses: its own, else the one its symbolic number names.
ItemDescriptor* ComboItem(SettingsContext* ctx, ControlEntry* entry) {
    return entry->item != nullptr ? entry->item : CfgFindItemByKey(ctx, entry->nameKey);
}

// Steps 1, 3 and 4 of a tray combo's fill; the mark of each value comes from markOf(stored,
// value id) (0: none).
template <typename MarkOf>
int FillTrays(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, MarkOf markOf) {
    // Empties the combo, adds one row for each value of the control's node that its judge lets
    // through, and selects the current value last. It returns 1 on each path, also when there is
    // nothing to fill.
    if (entry->item == nullptr || entry->window == nullptr) return 1;
    HWND combo = entry->window;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    if (entry->node == nullptr) return 1;
    ItemDescriptor* item = ComboItem(ctx, entry);
    // This is the shared work buffer, not a local one. Each row is built in it and handed to the
    // combo before the next value overwrites it.
    WCHAR* text = ctx->work->textBuffer;
    constexpr int kChars = static_cast<int>(std::size(WorkRecord{}.textBuffer));
    for (const DWORD value : UiListNodeValueIds(entry->node)) {
        // A result other than 0 excludes the value under the present settings, so the choices
        // offered can differ from one fill to the next.
        if (MdlEvalNodeJudge(entry->node, static_cast<WORD>(value), ctx) != 0) continue;
        // Two forms of the value are needed: the encoded one is what the reported default tray is
        // compared with, while the undecorated id names the text and becomes the row's item data.
        const auto stored = static_cast<LONG>(item != nullptr ? CfgEncodeItemValue(ctx, item, value) : value);
        CfgLoadResourceText(ctx, value, text, kChars, TRUE);
        const DWORD mark = markOf(stored, value);
        if (mark != 0) {
            const int used = lstrlenW(text);
            const int gap = static_cast<int>(std::size(kMarkGap)) - 1;
            // The mark is added only if at least one of its characters fits. If the buffer held
            // 100 characters, a name of 95 would leave 100 - 95 - 3 = 2, one character and the
            // terminator; a name of 96 would stand without a mark.
            if (used + gap < kChars - 1) {
                // One more than the gap is copied to bring the terminator along, so the buffer
                // holds a complete string before the mark is loaded behind it.
                std::copy_n(kMarkGap, gap + 1, text + used);
                CfgLoadResourceText(ctx, mark, text + used + gap, kChars - used - gap, TRUE);
            }
        }
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The value is attached to the index the combo returned, not to a running counter, because
        // skipped values and sorting can make the two differ.
        if (index != CB_ERR) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
    }
    // The selection has to come after the loop, since it can only find a row that already exists.
    UiSelectComboValue(ctx, page, entry);
    return 1;
}

// The kind and print combos of the chapter dialog: their choices are the fields' own values
// (wdmChapterKind and wdmChapterPrint hold them as they are), each shown by its text.
int FillFieldCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, const DWORD* texts, size_t count) {
    // Unlike the tray combos, no node or judge is asked: the rows are 0 to count - 1 without gaps.
    // The kind combo gets the values 0 to 3 and the print combo 0 to 2.
    if (entry->item == nullptr || entry->window == nullptr) return 1;
    HWND combo = entry->window;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    WCHAR* text = ctx->work->textBuffer;
    constexpr int kChars = static_cast<int>(std::size(WorkRecord{}.textBuffer));
    for (size_t value = 0; value < count; ++value) {
        CfgLoadResourceText(ctx, texts[value], text, kChars, TRUE);
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (index != CB_ERR) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
    }
    UiSelectComboValue(ctx, page, entry);
    return 1;
}

// The message of a refused add.
DWORD RefusalMessage(ChapterRefusal why) {
    // A reason without a message gives 0, and UiMergeChapterEntries then shows no box but still
    // returns the focus to the page edit.
    switch (why) {
    case ChapterRefusal::TooMany: return kUiMsgTooManyPages;
    case ChapterRefusal::BadPage: return kUiMsgBadPageText;
    case ChapterRefusal::Overlap: return kUiMsgPageOverlap;
    case ChapterRefusal::CoverStart: return kUiMsgCoverStart;
    case ChapterRefusal::TooManyTrays: return kUiMsgTooManyTrays;
    case ChapterRefusal::PrintConflict: return kUiMsgPrintConflict;
    default: return 0;
    }
}

// The typed page text: the text setting of the page edit when it has one, else what the edit shows.
void ReadPageText(SettingsContext* ctx, PageEntry* page, WCHAR* text) {
    // The text is made empty first, so a page with neither a text setting nor an edit window
    // yields an empty string and AddPages does not read leftovers.
    text[0] = 0;
    ControlEntry* edit = CfgFindControlByCtrlId(ctx, page, Control::QXD_IDC_CHAPTER_PAGE);
    if (edit != nullptr && UiFindControlItem(ctx, edit) != nullptr) {
        UiGetControlText(ctx, Control::QXD_IDC_CHAPTER_PAGE, text);
        return;
    }
    // The window kept in the control entry is preferred, and the dialog is asked by control id
    // only when there is none. GetWindowTextW cuts the text to kTextChars including the
    // terminator.
    HWND window = edit != nullptr && edit->window != nullptr ? edit->window
                  : page->window != nullptr ? GetDlgItem(page->window, Control::QXD_IDC_CHAPTER_PAGE)
                                            : nullptr;
    if (window != nullptr) GetWindowTextW(window, text, kTextChars);
}

// Runs the add in a fixed order: read the text, reject bad characters, parse, sort, then merge.
// Each failure ends it before the chapter list is touched and puts the focus back on the page
// edit.
void AddPages(SettingsContext* ctx, PageEntry* page) {
    std::vector<WCHAR> text(kTextChars, 0);
    std::vector<LONG> values(kUiPageValueSlots, 0);
    std::vector<UiRangeText> ranges(kUiPageValueSlots);
    ReadPageText(ctx, page, text.data());
    // The check returns the position of the first bad character, so 0 is already an error and only
    // a negative result lets the text through.
    if (UiFindBadPageChar(text.data()) >= 0) {
        UiMessageBoxId(ctx, PageWindow(page),
                       CfgTestFeatureBit(kFeatureNamedCharMessage) ? kUiMsgBadPageCharAlt : kUiMsgBadPageChar);
        FocusPageText(page);
        return;
    }
    const LONG n = UiParsePageText(ctx, page, values.data(), text.data(), ranges.data());
    if (n < 0) {
        FocusPageText(page);
        return;
    }
    // Text that yields no pages is not an error: no message appears and the focus stays where it
    // is.
    if (n == 0) return;
    // The range texts travel with the page values by position, so both arrays go through the sort
    // together; sorting the values alone would give ranges to the wrong entries.
    UiSortPageValues(ctx, values.data(), n, ranges.data());
    UiMergeChapterEntries(ctx, page, values.data(), n, ranges.data());
}

// Chapter-tray warning: switching chapters on while an entry feeds from the main tray.
void WarnChapterOnMainTray(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    // Goes on only when the box is checked while the control's value is 0. The function just
    // informs the user and changes no setting.
    if (page->window == nullptr || IsDlgButtonChecked(page->window, entry->controlId) != BST_CHECKED) return;
    if (UiGetControlValue(ctx, entry) != 0) return;
    const LONG n = std::min(Stored(ctx, Item::wdmChapterNum), MaxEntries(ctx));
    const LONG source = Stored(ctx, Item::dmDefaultSource);
    if (source == kMainSourceAuto || n <= 0) return;
    // The main source and the entries' trays are stored by different value maps: the same
    // tray is recognised by its tray number.
    const DWORD mainTray = CfgMapTrayKeyToTray(static_cast<WORD>(Logical(ctx, Item::dmDefaultSource)));
    for (LONG i = 0; i < n; ++i) {
        // The first match ends the search, so the user sees one box however many entries feed from
        // the main tray.
        if (StoMapChapterTray(ctx, EntryAt(ctx, i).tray) == mainTray) {
            UiMessageBoxId(ctx, page->window, kUiMsgChapterOnMainTray);
            return;
        }
    }
}

// The list gets a row for every possible entry, not just for those in use. Adding or deleting
// entries therefore never changes the number of rows; it is enough to move the selection and
// repaint.
int InitChapterList(SettingsContext* ctx, ControlEntry* entry) {
    HWND list = entry->window;
    if (list == nullptr) return 1;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    CfgNotifySettingsChanged(ctx);
    const LONG rows = MaxEntries(ctx);
    for (LONG i = 0; i < rows; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPlaceholderRow));
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    InvalidateRect(list, nullptr, FALSE);
    return 1;
}

// Copies the work record's entries into the module's saved block. The block is kept between
// snapshots and replaced only when it is too small; if the allocation fails the pointer stays null
// and a later restore does nothing.
void TakeSnapshot(SettingsContext* ctx, void* data) {
    WorkRecord* w = ctx->work;
    if (data == nullptr || w == nullptr || w->chapterEntries == nullptr) return;
    const LONG rows = std::min<LONG>(MaxEntries(ctx), w->chapterCapacity);
    SavedChapters*& saved = SavedSlot(data);
    // With 50 rows saved and 80 needed, the block is freed and made anew. With 80 saved and 50
    // needed it is kept, and its row count stays 80.
    if (saved != nullptr && saved->rows < rows) {
        CfgFreeBuffer(saved);
        saved = nullptr;
    }
    if (saved == nullptr) {
        saved = static_cast<SavedChapters*>(
            CfgAlloc(sizeof(SavedChapters) + static_cast<SIZE_T>(std::max<LONG>(rows, 1)) * sizeof(ChapterEntry)));
        if (saved == nullptr) return;
        saved->rows = rows;
    }
    // The whole block is cleared, not just the part about to be copied. When 50 rows go into a
    // block of 80, the last 30 read as empty entries instead of keeping those of an older
    // snapshot.
    std::memset(saved->entries, 0, static_cast<size_t>(saved->rows) * sizeof(ChapterEntry));
    std::memcpy(saved->entries, w->chapterEntries, static_cast<size_t>(rows) * sizeof(ChapterEntry));
}

void RestoreSnapshot(SettingsContext* ctx, void* data) {
    WorkRecord* w = ctx->work;
    if (data == nullptr || w == nullptr || w->chapterEntries == nullptr || SavedSlot(data) == nullptr) return;
    const SavedChapters* saved = SavedSlot(data);
    // The smallest of the three limits protects both ends of the copy, since the maximum may have
    // changed since the snapshot. With 80 saved, a maximum of 50 and a capacity of 100, 50 rows
    // are copied and later rows are left alone.
    const LONG rows = std::min<LONG>({saved->rows, MaxEntries(ctx), w->chapterCapacity});
    std::memcpy(w->chapterEntries, saved->entries, static_cast<size_t>(rows) * sizeof(ChapterEntry));
}

// Answers for the chapter delete button only and returns 0 for other controls. The result depends
// on the list's current selection, so it is worked out at each query and not stored.
LONG ControlStateQuery(SettingsContext* ctx, CfgControlStateEvent* e) {
    if (e == nullptr || e->control == nullptr || e->control->controlId != Control::QXD_IDC_CHAPTER_BUTTON_DELL)
        return 0;
    ControlEntry* list =
        e->page != nullptr ? CfgFindControlByCtrlId(ctx, e->page, Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER) : nullptr;
    const LRESULT selected =
        list != nullptr && list->window != nullptr ? SendMessageW(list->window, LB_GETCURSEL, 0, 0) : LB_ERR;
    // Without a selected entry the button is disabled; with one, its node decides as for any
    // other control.
    const bool empty = selected == LB_ERR || EntryAt(ctx, static_cast<LONG>(selected)).page == 0;
    if (empty) {
        e->control->stateFlags = (e->control->stateFlags & ~kDisabledMask) | kDisabledCode;
        // Set only in the disabled case. With an entry selected the field stays untouched,
        // although the function returns 1 either way.
        e->answered = 1;
    }
    return 1;
}

// OK derives the list of used trays from the edited entries. Cancel puts back only the entry
// count; the rows themselves come from RestoreSnapshot.
void DialogClosed(SettingsContext* ctx, const UiCloseCommandEvent* e) {
    if (e == nullptr || e->page == nullptr || e->page->pageId != Page::QXD_IDD_DIALOG_CHAPTER) return;
    if (e->command == IDOK) {
        UiRebuildChapterTrayList(ctx);
    } else if (e->command == IDCANCEL) {
        // The history restore that follows the close puts back the rows of the dialog's start
        // and the count with the other settings.
        SetStored(ctx, Item::wdmChapterNum, ctx->work->savedChapterCount);
    }
}

}  // namespace

int UiFillTrayCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DWORD defaultSetting, DWORD bit,
                    DWORD markId) {
    if (ctx == nullptr || ctx->work == nullptr || entry == nullptr) return 1;
    const LONG reported = Stored(ctx, static_cast<WORD>(defaultSetting));
    // The reported default tray counts only when its bit is set in the bidirectional functions.
    // Without the bit no row is marked, even if the setting happens to equal one of the values.
    const bool known = (CfgGetBidiFunc(ctx) & bit) != 0;
    return FillTrays(ctx, page, entry,
                     [&](LONG stored, DWORD) { return known && reported == stored ? markId : 0; });
}

DWORD UiChapterTrayMark(SettingsContext* ctx, LONG stored, DWORD trayNumber) {
    const LONG slots = Stored(ctx, Item::wdmChapterTrayMax);
    const DWORD bidi = CfgGetBidiFunc(ctx);
    struct Slot {
        WORD defaultTray;
        WORD traySet;
        DWORD bidiBit;
        DWORD mark;
    };
    constexpr Slot kSlots[] = {
        {Item::zdmChapterDefTray1, Item::zdmTrayChapterSep1, kUiBidiChapterTray1, kUiMarkChapterTray1},
        {Item::zdmChapterDefTray2, Item::zdmTrayChapterSep2, kUiBidiChapterTray2, kUiMarkChapterTray2},
        {Item::zdmChapterDefTray3, Item::zdmTrayChapterSep3, kUiBidiChapterTray3, kUiMarkChapterTray3},
    };
    // The slots are tried in order and the first match wins, so a tray that fits several chapter
    // trays gets the mark of the lowest one.
    for (LONG i = 0; i < static_cast<LONG>(std::size(kSlots)); ++i) {
        const Slot& s = kSlots[i];
        // The tray limit applies only to the reported tray. With a limit of 2 the third slot's
        // default tray is not read and counts as 0, but its tray set is still tested below.
        const LONG reported = slots >= i + 1 ? Stored(ctx, s.defaultTray) : 0;
        const auto set = static_cast<DWORD>(Logical(ctx, s.traySet));
        // Either test is enough: the reported tray equals the stored value and its bidirectional
        // bit is set, or the slot's set contains the tray number. Tray 5 is in a set of 0x20, for
        // example.
        if ((reported == stored && (bidi & s.bidiBit) != 0) || (set & TrayBit(trayNumber)) != 0) return s.mark;
    }
    return 0;
}

int UiFillChapterTrayCombo(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (ctx == nullptr || ctx->work == nullptr || entry == nullptr) return 1;
    return FillTrays(ctx, page, entry, [&](LONG stored, DWORD value) {
        // The mark needs both forms of the tray: the stored value for the reported trays and the
        // tray number for the bits of the tray sets.
        return UiChapterTrayMark(ctx, stored, CfgMapTrayKeyToTray(static_cast<WORD>(value)));
    });
}

// Hands the parsed pages to the library and brings the dialog in line with the result. It returns
// 0 after a successful insert and 1 for a refusal or unusable arguments; count is only checked for
// its sign and not passed on.
int UiMergeChapterEntries(SettingsContext* ctx, PageEntry* page, LONG* values, LONG count, UiRangeText* ranges) {
    if (ctx == nullptr || ctx->work == nullptr || values == nullptr || count < 0) return 1;
    HWND list = ChapterList(ctx);
    ChapterRefusal why = ChapterRefusal::None;
    if (StoInsertChapterPages(ctx, values, ranges, &why) != 0) {
        const DWORD message = RefusalMessage(why);
        if (message != 0) UiMessageBoxId(ctx, PageWindow(page), message);
        FocusPageText(page);
        if (list != nullptr) InvalidateRect(list, nullptr, FALSE);
        return 1;
    }
    const LONG n = Stored(ctx, Item::wdmChapterNum);
    if (list != nullptr) {
        // Selects the last entry in use, which need not be one just added. With 5 entries that is
        // row 4, and an empty list falls back to row 0.
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(n > 0 ? n - 1 : 0), 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    return 0;
}

int UiDeleteChapterEntry(SettingsContext* ctx) {
    HWND list = ctx != nullptr && ctx->work != nullptr ? ChapterList(ctx) : nullptr;
    if (list == nullptr) return 1;
    const LRESULT s = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (s == LB_ERR) return 1;
    // The library's delete takes no row argument; the selection is handed over through the work
    // record, so it must be set before the call.
    ctx->work->chapterSelection = static_cast<LONG>(s);
    if (StoDeleteChapterEntry(ctx) != 0) return 1;
    const LONG j = Stored(ctx, Item::wdmChapterNum);
    // The selection stays on the same row unless that row was the last one in use. Deleting row 4
    // of 5 leaves 4 entries, so row 3 is selected; deleting row 1 keeps row 1. When nothing is
    // left it stays at row 0.
    const LRESULT next = (s == j && j != 0) ? j - 1 : s;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    InvalidateRect(list, nullptr, TRUE);
    return 0;
}

int UiDeleteAllChapterEntries(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return 1;
    // The entries are cleared before the list window is looked up, so a result of 1 for a missing
    // list does not mean that the entries were kept.
    StoClearChapterEntries(ctx);
    HWND list = ChapterList(ctx);
    if (list == nullptr) return 1;
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    InvalidateRect(list, nullptr, TRUE);
    return 0;
}

// Collects the distinct trays of the entries of kind 0, in the order they first appear. Entries
// feeding from trays A, B and A fill two slots and give a count of 2.
void UiRebuildChapterTrayList(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return;
    DWORD seen = 0;
    LONG n = 0;
    const LONG count = std::min(Stored(ctx, Item::wdmChapterNum), MaxEntries(ctx));
    for (LONG i = 0; i < count; ++i) {
        const ChapterEntry e = EntryAt(ctx, i);
        // The entries in use lie together at the front, so the first one without a page ends the
        // walk even if the count setting is larger.
        if (e.page == 0) break;
        if (e.kind != 0) continue;
        // Sameness is judged by tray number, but the slot keeps the stored value of the first
        // entry that used the tray.
        const DWORD bit = TrayBit(StoMapChapterTray(ctx, e.tray));
        if ((seen & bit) != 0) continue;
        seen |= bit;
        ++n;
        // Eight slots name the trays; a ninth is counted without taking the first one's slot.
        if (n <= kUseTraySlots) SetStored(ctx, kUseTrayItems[n - 1], e.tray);
    }
    // Slots past the count are not cleared and keep earlier values, so they mean something only
    // together with this number. It can exceed eight, and a reader of the slots has to limit it.
    SetStored(ctx, Item::wdmChapterTrayNum, n);
}

int UiDrawChapterListItem(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, DRAWITEMSTRUCT* draw) {
    if (ctx == nullptr || ctx->work == nullptr || page == nullptr || draw == nullptr || draw->hDC == nullptr)
        return 0;
    (void)entry;
    HDC dc = draw->hDC;
    const RECT& r = draw->rcItem;
    if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        // The summary page draws its rows in the grey of inactive text on the dialog's face colour
        // and shows no selection, whereas the chapter dialog uses the usual list colours.
        const bool summary = page->pageId == Page::QXD_IDD_CVRMARK;
        const bool selected = (draw->itemState & ODS_SELECTED) != 0;
        const COLORREF fill = GetSysColor(summary ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        UiFillSolidRect(dc, &r, fill);
        SetTextColor(dc, GetSysColor(summary ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        const COLORREF oldBack = SetBkColor(dc, fill);

        const auto row = static_cast<LONG>(draw->itemID);
        // For an empty list box Windows sends an item number of -1, which fails the lower bound
        // here and draws as an empty entry. Rows beyond the entries in use also come out empty,
        // with only their number, counted from 1.
        const ChapterEntry e = row >= 0 && row < MaxEntries(ctx) ? EntryAt(ctx, row) : ChapterEntry{};
        const bool inUse = e.page != 0;
        WCHAR texts[5][kTextChars] = {};
        char number[16] = {};
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(row) + 1);
        CfgAnsiToWide(texts[0], number, kTextChars);
        if (inUse) {
            if (e.kind == kUiChapterKindRange) {
                // At most kChapterRangeChars - 1 characters are taken. The texts were zeroed
                // above, so the string is terminated even when the range fills its field.
                std::copy_n(e.range, kChapterRangeChars - 1, texts[1]);
            } else {
                std::snprintf(number, sizeof number, "%d", static_cast<int>(e.page));
                CfgAnsiToWide(texts[1], number, kTextChars);
            }
            // A field value outside the table leaves the column empty instead of reading past the
            // end.
            if (e.kind < std::size(kKindTexts)) CfgLoadResourceText(ctx, kKindTexts[e.kind], texts[2], kTextChars, TRUE);
            if (e.kind == 0 || e.kind == kUiChapterKindRange) {
                // The tray's name: its value through the chapter tray combo's setting (the setting
                // of added entries' tray while the combo has none of its own).
                ControlEntry* trays = nullptr;
                for (SHORT p = 0; ctx->pageTable != nullptr && p < ctx->pageTable->count && trays == nullptr; ++p)
                    trays = CfgFindControlByCtrlId(ctx, &ctx->pageTable->pages[p], Control::QXD_IDC_CHAPTER_CHOICE_TRAY);
                if (trays != nullptr) {
                    const ItemDescriptor* d =
                        trays->item != nullptr ? trays->item : CfgFindItem(ctx, Item::wdmChapterTray);
                    if (d != nullptr) {
                        // The entry holds the stored form of the tray. Decoding it gives the value
                        // id, which is also the resource id of the tray's name, as in the combo's
                        // own fill.
                        const auto id = static_cast<UINT>(CfgDecodeItemValue(ctx, d, static_cast<ULONG_PTR>(e.tray)));
                        CfgLoadResourceText(ctx, id, texts[3], kTextChars, TRUE);
                    }
                }
                if (e.print < std::size(kPrintTexts))
                    CfgLoadResourceText(ctx, kPrintTexts[e.print], texts[4], kTextChars, TRUE);
            }
        }

        const LONG whole = r.left + r.right;
        LONG edges[5] = {r.left};
        // The edges scale with the row. For a row from 0 to 480 they are 36, 75, 213 and 369; the
        // first column starts at the left side.
        for (size_t k = 0; k < std::size(kColumnParts); ++k) edges[k + 1] = whole * kColumnParts[k] / kColumnWhole;
        for (int k = 0; k < 5; ++k) {
            if (k > 0) {
                // Each separator lies one pixel left of its column. It must be drawn after the
                // previous column, whose opaque background would cover it, and it stays clear of
                // the column's own rectangle.
                MoveToEx(dc, edges[k] - 1, r.top, nullptr);
                LineTo(dc, edges[k] - 1, r.bottom);
            }
            SIZE extent{};
            const int length = lstrlenW(texts[k]);
            // An empty text is measured as one space, because its height is still needed to centre
            // the line in the row.
            GetTextExtentPoint32W(dc, length > 0 ? texts[k] : u" ", length > 0 ? length : 1, &extent);
            // The rectangle runs to the end of the row, not to the next column. Text that is too
            // long is cut by the next column, whose opaque background paints over it, so the
            // columns have to be drawn from left to right.
            const RECT clip{edges[k], r.top, r.right, r.bottom};
            ExtTextOutW(dc, edges[k], (r.bottom - r.top - extent.cy) / 2 + r.top, ETO_CLIPPED | ETO_OPAQUE, &clip,
                        texts[k], static_cast<UINT>(length), nullptr);
        }
        // The bottom line comes after all columns, since their opaque backgrounds reach down to
        // the row's last pixel line.
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.right, r.bottom - 1);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(dc, oldBack);
    }
    // DrawFocusRect inverts pixels, so a focus action draws the frame when the row gains the focus
    // and removes it when the row loses it. After a full redraw the frame is gone, which is why
    // the focus state asks for it as well.
    if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &r);
    return 0;
}

int UiCoverDialogItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM wParam,
                             LPARAM) {
    if (entry == nullptr) return 0;
    // Commands from other controls are passed by; without this test a static or combo would react
    // to its neighbours' notifications.
    if (message == WM_COMMAND && LOWORD(wParam) != entry->controlId) return 0;
    if (message == WM_INITDIALOG) {
        switch (entry->controlId) {
        case Control::QXD_IDC_COVER_CHOICE_TRAY:
        case Control::QXD_IDC_BACKCOVER_CHOICE_TRAY:
            return UiFillTrayCombo(ctx, page, entry, Item::zdmCoverDefTray, kUiBidiCoverTray, kUiMarkCoverTray);
        case Control::QXD_IDC_MARK_CHOICE_TRAY:
            return UiFillTrayCombo(ctx, page, entry, Item::zdmMPDefTray, kUiBidiSlipSheetTray, kUiMarkSlipSheetTray);
        case Control::QXD_IDC_REVERSECOVER_CHOICE_TRAY:
            return UiFillTrayCombo(ctx, page, entry, Item::zdmReverseCoverDefTray, kUiBidiReverseCoverTray,
                                   kUiMarkReverseCoverTray);
        default: break;
        }
    }
    const int painted = PaintTrayStatic(ctx, page, entry, message);
    return painted > 0 ? painted : 0;
}

int UiChapterDialogItemHandler(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message,
                               WPARAM wParam, LPARAM lParam) {
    if (entry == nullptr) return 0;
    if (message == WM_COMMAND && LOWORD(wParam) != entry->controlId) return 0;
    switch (entry->controlId) {
    case Control::QXD_IDC_CHAPTER_PAGE:
        // The handler also serves the summary page, so the page id is tested to empty the edit
        // only when the chapter dialog itself opens.
        if (message == WM_INITDIALOG && page->pageId == Page::QXD_IDD_DIALOG_CHAPTER)
            UiSetControlText(ctx, Control::QXD_IDC_CHAPTER_PAGE, u"");
        return 0;
    case Control::QXD_IDC_CHAPTER_CHOICE_TRAY:
        return message == WM_INITDIALOG ? UiFillChapterTrayCombo(ctx, page, entry) : 0;
    case Control::QXD_IDC_CHAPTER_CHOICE_KIND:
        return message == WM_INITDIALOG ? FillFieldCombo(ctx, page, entry, kKindTexts, std::size(kKindTexts)) : 0;
    case Control::QXD_IDC_CHAPTER_CHOICE_PRINT:
        return message == WM_INITDIALOG ? FillFieldCombo(ctx, page, entry, kPrintTexts, std::size(kPrintTexts)) : 0;
    case Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER:
    case Control::QXD_IDC_CVRMARK_CHOICE_CHAPTERLIST:
        if (message == WM_DRAWITEM) {
            UiDrawChapterListItem(ctx, page, entry, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            // The drawing function returns 0 on every path, so the handler itself reports the
            // message as handled.
            return 1;
        }
        if (message == WM_INITDIALOG) return InitChapterList(ctx, entry);
        // Whether the delete button is enabled depends on the selected row, so a new selection
        // calls for a refresh of the page.
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) UiRefreshPage(ctx, page, 1);
        return 0;
    case Control::QXD_IDC_CVRMARK_CHOICE_CHAPTER:
        if (message == WM_COMMAND) WarnChapterOnMainTray(ctx, page, entry);
        return 0;
    default: {
        const int painted = PaintTrayStatic(ctx, page, entry, message);
        return painted > 0 ? painted : 0;
    }
    }
}

LONG UiCoverChangeAction(SettingsContext* ctx, WORD code, void* data) {
    // Codes 303-307 copy the media type they name into the other four.
    constexpr WORD kCopySource[kCodeCoverMediaLast - kCodeCoverMediaFirst + 1] = {
        Item::zdmCoverMediaType, Item::zdmBackCoverMediaType, Item::zdmMPInputMediaType, Item::zdmChapterMediaType,
        Item::zdmReverseCoverMediaType};
    if (code >= kCodeCoverMediaFirst && code <= kCodeCoverMediaLast) {
        // The position in the table is the distance from the first code: 305 gives index 2, the
        // slip sheets' media type. The table's size comes from the two code limits, so its entries
        // must stay in code order.
        CfgCopyCoverMediaType(ctx, kCopySource[code - kCodeCoverMediaFirst]);
        return 1;
    }
    // Every code outside the chapter range goes to the library's hook with its arguments
    // unchanged, and its result is returned as it is.
    if (code < kUiCodeChapterAdd || code > kUiCodeChapterDeleteAll)
        return CfgGetLibraryFeatureModuleTable()[kCoverRow].itemHook(ctx, code, data);
    PageEntry* page = ctx != nullptr ? ChapterPage(ctx) : nullptr;
    // The chapter codes count as answered even when the page or the work record does not exist, so
    // they never reach the library's hook.
    if (page == nullptr || ctx->work == nullptr) return 1;
    // Add and single delete are compared by code; whatever else lies in the range checked above is
    // taken as delete all. A new code inside that range would need its own branch first.
    if (code == kUiCodeChapterAdd) {
        AddPages(ctx, page);
    } else if (code == kUiCodeChapterDelete) {
        // The confirmations ask with OK and Cancel alone, without the warnings' icon.
        if (UiMessageBoxStyle(ctx, PageWindow(page), kUiMsgConfirmDelete, 0, MB_OKCANCEL) == IDOK) UiDeleteChapterEntry(ctx);
    } else if (UiMessageBoxStyle(ctx, PageWindow(page), kUiMsgConfirmDeleteAll, 0, MB_OKCANCEL) == IDOK) {
        UiDeleteAllChapterEntries(ctx);
    }
    return 1;
}

LONG UiCoverItemHook(SettingsContext* ctx, void* message, void* /*data*/) {
    auto* m = static_cast<UiItemMessage*>(message);
    // The handlers read the page without testing it again, so the check here is what they rely on.
    // A missing control is left to them.
    if (ctx == nullptr || ctx->work == nullptr || m == nullptr || m->page == nullptr) return 0;
    switch (m->page->pageId) {
    case Page::QXD_IDD_DIALOG_COVER:
    case Page::QXD_IDD_DIALOG_MARK:
    case Page::QXD_IDD_DIALOG_BACKCOVER:
    case Page::QXD_IDD_DIALOG_REVERSECOVER:
        return UiCoverDialogItemHandler(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
    // The summary page and the chapter dialog share a handler because both show the chapter list,
    // drawn by the same code.
    case Page::QXD_IDD_CVRMARK:
    case Page::QXD_IDD_DIALOG_CHAPTER:
        return UiChapterDialogItemHandler(ctx, m->page, m->control, m->message, m->wParam, m->lParam);
    default:
        return 0;
    }
}

LONG UiCoverEventHook(SettingsContext* ctx, LONG event, void* param, void* data) {
    switch (event) {
    case kEventContextCreated:
        // The pointer must be null before the first snapshot, because TakeSnapshot reads it to
        // decide whether there is a block to use again or to free.
        if (data != nullptr) SavedSlot(data) = nullptr;
        return 0;
    case kEventContextDestroyed:
        if (data != nullptr) {
            // The module owns the saved block, and this is where it is released at the end.
            // Clearing the pointer keeps a later event from reaching freed memory.
            CfgFreeBuffer(SavedSlot(data));
            SavedSlot(data) = nullptr;
        }
        return 0;
    case kEventControlState: return ctx != nullptr ? ControlStateQuery(ctx, static_cast<CfgControlStateEvent*>(param)) : 0;
    case kUiEventDialogClosed:
        if (ctx != nullptr && ctx->work != nullptr) DialogClosed(ctx, static_cast<UiCloseCommandEvent*>(param));
        return 0;
    // Snapshot and restore follow the settings history, because the chapter entries lie in the
    // work record and are copied here separately from it.
    case kEventHistoryPushed:
        if (ctx != nullptr) TakeSnapshot(ctx, data);
        return 0;
    case kEventHistoryPopped:
        if (ctx != nullptr) RestoreSnapshot(ctx, data);
        return 0;
    default:
        // Only events without a case of their own are passed to the library's hook; those answered
        // above end here.
        return CfgGetLibraryFeatureModuleTable()[kCoverRow].eventHook(ctx, event, param, data);
    }
}
