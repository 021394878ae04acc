// The tab control with control groups (kind 104) and the tree of all pages and controls with
// their values (kind 105).
//
// A tab control's type-6 kind record lists its groups: after the type word the group count,
// then per group its title string id, its control count and the control ids. Choosing a tab
// shows that group's controls and hides the others'.
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "controls/scroll_kinds.h"
#include <platform/commctrl.h>
#include <platform/prsht.h>

#include "qsvl/settings.h"
#include "sheet/control_values.h"

namespace {

constexpr int kTitleChars = 1025;

// One group of a type-6 record: its title and its control ids.
struct TabGroup {
    WORD title = 0;
    const WORD* ids = nullptr;
    WORD count = 0;
};

// The groups of the record, as far as the record holds them.
std::vector<TabGroup> GroupsOf(const ControlEntry* entry) {
    std::vector<TabGroup> groups;
    WORD words = 0;
    const WORD* r = UiKindRecordWords(entry, kUiRecordTabGroups, &words);
    if (r == nullptr || words < 2) return groups;
    size_t at = 2;
    for (WORD g = 0; g < r[1] && at + 2 <= words; ++g) {
        TabGroup group;
        group.title = r[at];
        group.count = r[at + 1];
        at += 2;
        if (at + group.count > words) break;
        group.ids = r + at;
        at += group.count;
        groups.push_back(group);
    }
    return groups;
}

void Widen(std::u16string& out, const char* text) {
    for (const char* p = text; p != nullptr && *p != 0; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const std::u16string& text, SettingsContext* ctx) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(text.c_str());
    insert.item.lParam = reinterpret_cast<LPARAM>(ctx);
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// "name：value" of a control; a setting that holds a text shows the text, not a number.
std::u16string ControlLine(SettingsContext* ctx, const ControlEntry* c) {
    std::u16string line;
    const ValueNameRow* name = CfgFindValueNameByKey(c->nameKey);
    if (name != nullptr && name->name != nullptr)
        Widen(line, name->name);
    else
        line = u"none";
    line += u"\uFF1A";
    if (c->item != nullptr && CfgItemTextFits(c->item->typeWord, u"")) {
        std::vector<WCHAR> text((c->item->typeWord & 0xFFFFu) + 1u, 0);
        CfgGetItemString(ctx, c->item, text.data());
        line += text.data();
        return line;
    }
    for (char ch : std::to_string(UiGetControlValue(ctx, const_cast<ControlEntry*>(c)))) line += static_cast<char16_t>(ch);
    return line;
}

}  // namespace

void UiShowTabGroup(PageEntry* page, ControlEntry* entry, int index) {
    if (page == nullptr || page->window == nullptr) return;
    const std::vector<TabGroup> groups = GroupsOf(entry);
    for (size_t g = 0; g < groups.size(); ++g) {
        if (static_cast<int>(g) == index) continue;
        for (WORD i = 0; i < groups[g].count; ++i)
            if (HWND w = GetDlgItem(page->window, groups[g].ids[i])) ShowWindow(w, SW_HIDE);
    }
    if (index < 0 || static_cast<size_t>(index) >= groups.size()) return;
    for (WORD i = 0; i < groups[index].count; ++i)
        if (HWND w = GetDlgItem(page->window, groups[index].ids[i])) ShowWindow(w, SW_SHOW);
}

int UiInitTabGroups(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->window == nullptr) return 0;
    const std::vector<TabGroup> groups = GroupsOf(entry);
    std::vector<WCHAR> title(kTitleChars, 0);
    for (size_t g = 0; g < groups.size(); ++g) {
        CfgLoadResourceText(ctx, groups[g].title, title.data(), kTitleChars, TRUE);
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = title.data();
        item.lParam = reinterpret_cast<LPARAM>(ctx);
        SendMessageW(entry->window, TCM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
    }
    UiShowTabGroup(page, entry, 0);
    return 0;
}

int UiTabMessage(SettingsContext*, PageEntry* page, ControlEntry* entry, UINT message, WPARAM, LPARAM lParam) {
    if (entry == nullptr || message != WM_NOTIFY || lParam == 0) return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == static_cast<UINT>(TCN_SELCHANGE) && header->hwndFrom == entry->window)
        UiShowTabGroup(page, entry, static_cast<int>(SendMessageW(entry->window, TCM_GETCURSEL, 0, 0)));
    return 0;
}

int UiInitSettingsTree(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->window == nullptr || ctx->pageTable == nullptr) return 0;
    HWND tree = entry->window;
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (SHORT p = 0; p < ctx->pageTable->count; ++p) {
        const PageEntry& page = ctx->pageTable->pages[p];
        std::u16string title;
        Widen(title, page.name);
        HTREEITEM parent = InsertItem(tree, TVI_ROOT, title, ctx);
        if (parent == nullptr || page.controls == nullptr) continue;
        for (SHORT c = 0; c < page.controlCount; ++c) InsertItem(tree, parent, ControlLine(ctx, &page.controls[c]), ctx);
    }
    return 0;
}

int UiTreeMessage(SettingsContext*, PageEntry*, ControlEntry*, UINT, WPARAM, LPARAM) { return 0; }
