// Every picture the two reference printers' pages and dialogs can show loads the way the
// sheets load it: the module its id belongs to, found by the user interface's own loader,
// then LoadImageW; and the picture controls of the painted pages draw something.
#include <platform/gdi.h>
#include <platform/resources.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "drawn_rows.h"
#include "controls/picture_kinds.h"
#include "entry/ui_messages.h"
#include "model/judge_eval.h"
#include "module_fixture.h"
#include "modules/settings_pictures.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"
#include "table_ids.h"
#include "text_stamp_settings.h"

namespace {

// Control kinds that show pictures.
constexpr DWORD kValuePicture = 2;
constexpr DWORD kDrawnList = 47;
constexpr DWORD kDrawnCombo = 48;
constexpr DWORD kFlagPictureList = 0x8000000;
constexpr DWORD kRecordComboList = 4;
constexpr DWORD kRecordTrack = 3;

// The pictures every printer's sheets can show, whatever its model: the check marks of the
// check lists and of the option list, the tray orientation marks and the lock mark.
constexpr DWORD kFixedPictures[] = {7001, 7002, 7003, 7004, 6193, 6194, 7006};

// The picture ids the controls of every page and dialog of the context can show.
std::set<DWORD> ShownPictureIds(SettingsContext* ctx) {
    std::set<DWORD> ids(std::begin(kFixedPictures), std::end(kFixedPictures));
    for (int p = 0; p < g_pageEntryCount; ++p) {
        PageEntry* page = CfgFindPage(ctx, g_pageEntries[p].pageId);
        if (page == nullptr) continue;
        for (SHORT c = 0; c < page->controlCount; ++c) {
            ControlEntry* entry = &page->controls[c];
            const ModelNode* node = entry->node != nullptr ? entry->node : MdlFindNodeByKey(entry->nameKey, ctx);
            const std::vector<DWORD> values = UiListNodeValueIds(node);
            const DWORD kind = entry->controlKind;
            if (kind == kValuePicture || (kind == kDrawnList && (entry->optionFlags & kFlagPictureList) != 0))
                ids.insert(values.begin(), values.end());
            if (kind == kDrawnCombo)
                for (const DWORD v : values)
                    if (const DWORD picture = UiFindValuePicture(entry, v)) ids.insert(picture);
            // The disabled-value picture of a choice list and the track picture of a slider:
            // the fourth word of their records.
            for (const DWORD type : {kRecordComboList, kRecordTrack}) {
                const WORD* record = UiGetKindRecord(entry, type);
                if (record != nullptr && entry->list->count >= 4 && record[3] != 0) ids.insert(record[3]);
            }
        }
    }
    return ids;
}

class SheetPicturesTest : public ModuleTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }

    // A page of the context made from its template, inside a top-level frame as the property
    // sheet holds it.
    HWND OpenSheetPage(WORD pageId) {
        frame_ = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPEDWINDOW, 0, 0, 1100, 700, nullptr, nullptr, nullptr,
                                 nullptr);
        return OpenPage(pageId, frame_);
    }
    void TearDown() override {
        if (frame_ != nullptr && IsWindow(frame_)) DestroyWindow(frame_);
        ModuleTest::TearDown();
    }
    // The pixels, row by row, of a value picture painted into a square of side pixels.
    std::vector<COLORREF> PaintValuePicture(HWND page, WORD pageId, ControlEntry* picture, int side) {
        HDC screen = GetDC(page);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, side, side);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, side, side};
        UiDrawValuePicture(ctx_, Page(pageId), picture, dc, &all);
        std::vector<COLORREF> pixels;
        pixels.reserve(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) pixels.push_back(GetPixel(dc, x, y));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(page, screen);
        return pixels;
    }
    HWND frame_ = nullptr;
};

// The size a picture is drawn at: the drawn lists' item pictures are as tall as a row.
constexpr LONG kListPictureWidth = 16;
constexpr LONG kListPictureHeight = 14;
constexpr COLORREF kTransparentColour = RGB(0xCC, 0x00, 0x33);

TEST_P(SheetPicturesTest, EveryPictureLoadsFromTheModuleItsIdBelongsTo) {
    const std::set<DWORD> ids = ShownPictureIds(ctx_);
    // Both printers offer pages per sheet and binding edges; only the copier staples and
    // punches.
    for (const DWORD id : {6169u, 6171u, 6184u, DWORD{Resource::IDB_E_DUP_L_P}, DWORD{Resource::IDB_E_DUP_T_P},
                           DWORD{Resource::IDB_E_BOO_AL_P}})
        EXPECT_EQ(ids.count(id), 1u) << id;
    const bool finisher = std::string(GetParam()) == "QSVLC4525.PPD";
    // Both show the page's orientation, the colour mode, the document and printed sizes and
    // the paper going in and coming out beside those choices; only the copier shows the
    // toner colours.
    for (const DWORD id : {6002u, 6003u, 6006u, 6007u, 6009u, 6011u, 6167u, 6168u}) EXPECT_EQ(ids.count(id), 1u) << id;
    EXPECT_EQ(ids.count(6005u), finisher ? 1u : 0u);
    for (const DWORD id : {6259u, 6263u, 6291u, 6293u}) EXPECT_EQ(ids.count(id), finisher ? 1u : 0u) << id;
    // The printer picture's layers, the print modes, the ways of showing the sheets and the
    // pictures of the controls no value names; the paper bank, the mailbox and the duplex
    // unit are the copier's options.
    for (const DWORD id : {6134u, 6135u, 6148u, 6147u, 6303u, 6305u, 6307u, 6309u, 6311u, 6313u, 6314u, 6910u,
                           6911u, 6912u, 6913u})
        EXPECT_EQ(ids.count(id), 1u) << id;
    // The two-colour mode's picture goes with its button, which the monochrome printer hides.
    EXPECT_EQ(ids.count(6909u), finisher ? 1u : 0u);
    for (const DWORD id : {6136u, 6145u, 6146u}) EXPECT_EQ(ids.count(id), finisher ? 1u : 0u) << id;
    // The copy-protection dialog: the page of the previews of the printed page and its copy,
    // and the arrow between them (the masking patterns' pictures are checked where their list
    // draws them); the small pages beside them are hidden by the models.
    for (const DWORD id : {6915u, 7414u}) EXPECT_EQ(ids.count(id), 1u) << id;
    for (const DWORD id : {6914u, 6916u}) EXPECT_EQ(ids.count(id), 0u) << id;
    // The cover and slip-sheet dialogs: the cover, the slip sheet, and each sheet as it is
    // printed (blank, on its front, on both sides; a slip sheet blank or printed).
    for (const DWORD id : {6380u, 6385u, 6372u, 6374u, 6376u, 6381u, 6383u})
        EXPECT_EQ(ids.count(id), 1u) << id;

    for (const DWORD id : ids) {
        const LONG kind = UiGetPictureModuleKind(id);
        ASSERT_NE(kind, -1) << id;
        HMODULE module = kind == 0 ? CfgLoadStringModule(ctx_) : UiLoadBitmapModule(ctx_);
        ASSERT_NE(module, nullptr) << id;
        HANDLE image = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
        EXPECT_NE(image, nullptr) << "picture " << id << " of module " << kind;
        if (image != nullptr) DeleteObject(image);
        // The other module has no picture of that id.
        HMODULE other = kind == 0 ? UiLoadBitmapModule(ctx_) : CfgLoadStringModule(ctx_);
        EXPECT_EQ(FindResourceW(other, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2)), nullptr) << id;

        // Drawn transparently: at most 8 bits, with the transparent colour in its colour
        // table, so that a list row's own background shows around it.
        DWORD size = 0;
        const BYTE* dib = UiLoadPictureResource(ctx_, id, &size);
        ASSERT_NE(dib, nullptr) << id;
        ASSERT_GE(size, sizeof(BITMAPINFOHEADER)) << id;
        BITMAPINFOHEADER header{};
        std::memcpy(&header, dib, sizeof header);
        EXPECT_LE(header.biBitCount, 8) << id;
        const DWORD colours = header.biClrUsed != 0 ? header.biClrUsed : 1u << header.biBitCount;
        bool hasTransparent = false;
        for (DWORD i = 0; i < colours && sizeof header + 4 * (i + 1) <= size; ++i) {
            const BYTE* q = dib + sizeof header + 4 * i;
            hasTransparent = hasTransparent || RGB(q[2], q[1], q[0]) == kTransparentColour;
        }
        EXPECT_TRUE(hasTransparent) << id;
    }
}

// The pictures of the drawn lists, row by row as the list asks its page to draw them: the row
// is its value's picture laid at the row's top left, the row's background everywhere else (no
// black block). A string module's picture carries the value's words after its drawing; a
// picture of the language-neutral bitmap module stands alone.
TEST_P(SheetPicturesTest, PictureListRowsShowTheirPictureOverTheRowsBackground) {
    int listsSeen = 0;
    for (const WORD pageId : {Page::QXD_IDD_EDIT, Page::QXD_IDD_FINISH, Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT}) {
        HWND page = OpenSheetPage(pageId);
        ASSERT_NE(page, nullptr) << pageId;
        PageEntry* entries = Page(pageId);
        for (SHORT c = 0; c < entries->controlCount; ++c) {
            const ControlEntry& entry = entries->controls[c];
            if (entry.controlKind != kDrawnList || (entry.optionFlags & kFlagPictureList) == 0) continue;
            HWND list = GetDlgItem(page, entry.controlId);
            if (list == nullptr) continue;
            // A landscape list is hidden on the upright page that opens here: its upright twin
            // stands on its place (control_twins_test.cpp checks both orientations).
            if ((GetWindowLongPtrW(list, GWL_STYLE) & WS_VISIBLE) == 0) continue;
            RECT client{};
            GetClientRect(list, &client);
            const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
            EXPECT_GE(height, kListPictureHeight) << entry.controlId;
            const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            if (count == 0) continue;  // the model offers nothing: a list the refresh hides
            ++listsSeen;
            for (int row = 0; row < count; ++row) {
                // The row's picture loads from the module its id belongs to.
                const auto value = static_cast<DWORD>(SendMessageW(list, LB_GETITEMDATA, row, 0));
                const DWORD picture = value;
                ASSERT_NE(picture, 0u) << entry.controlId << " row " << row;
                const LONG module = UiGetPictureModuleKind(picture);
                ASSERT_NE(module, -1) << picture;
                HANDLE image = LoadImageW(module == 0 ? CfgLoadStringModule(ctx_) : UiLoadBitmapModule(ctx_),
                                          MAKEINTRESOURCEW(picture), IMAGE_BITMAP, 0, 0, 0);
                EXPECT_NE(image, nullptr) << picture;
                // The picture's own pixels, transparent ones as the colour that marks them.
                std::vector<COLORREF> own;
                BITMAP size{};
                if (image != nullptr) {
                    GetObjectW(image, sizeof size, &size);
                    HDC memory = CreateCompatibleDC(nullptr);
                    HGDIOBJ kept = SelectObject(memory, image);
                    for (int y = 0; y < size.bmHeight; ++y)
                        for (int x = 0; x < size.bmWidth; ++x) own.push_back(GetPixel(memory, x, y));
                    SelectObject(memory, kept);
                    DeleteDC(memory);
                    DeleteObject(image);
                }
                // A row picture of a string module carries its words: wider than the square.
                if (module == 0) EXPECT_GT(size.bmWidth, 2 * kListPictureWidth) << picture << " has no words";
                // The rows of the layout and finishing lists (pages per sheet, binding edges,
                // staples, punch holes) are drawn shapes that need their words to be told apart,
                // in either orientation: each is a picture of a string module. The masking
                // patterns' strips show their pattern whole and stand alone.
                if (pageId != Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT)
                    EXPECT_EQ(module, 0) << entry.controlId << " row " << row << ": picture " << picture
                                         << " of the language-neutral module shows no words";
                // Each row as the list shows it enabled (selected or not) and greyed: a greyed
                // list draws the same picture over its greyed background.
                struct Look {
                    UINT state;
                    bool greyed;
                };
                auto& flags = Page(pageId)->controls[c].stateFlags;
                const DWORD keptFlags = flags;
                for (const Look look : {Look{0u, false}, Look{static_cast<UINT>(ODS_SELECTED), false}, Look{0u, true}}) {
                    flags = look.greyed ? (keptFlags | 0x4u) : (keptFlags & ~0xCu);
                    const std::vector<COLORREF> pixels = DrawListRow(page, list, entry.controlId, row, look.state,
                                                                 client.right, height);
                    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * client.right + x)]; };
                    const COLORREF background = at(client.right - 1, height - 1);
                    const std::string where = std::to_string(entry.controlId) + " row " + std::to_string(row) +
                                              (look.greyed ? " greyed" : "");
                    if (look.greyed) EXPECT_EQ(background, GetSysColor(COLOR_BTNFACE)) << where;
                    // The row is the picture, laid at its top left at its own size: every pixel
                    // of it shows there (the transparent ones as the row's background).
                    int differ = 0;
                    for (int y = 0; y < size.bmHeight && y < height; ++y)
                        for (int x = 0; x < size.bmWidth && x < client.right; ++x) {
                            const COLORREF want = own[static_cast<size_t>(y * size.bmWidth + x)];
                            differ += at(x, y) != (want == kTransparentColour ? background : want) ? 1 : 0;
                        }
                    EXPECT_EQ(differ, 0) << where << ": pixels not those of picture " << picture;
                    EXPECT_NE(background, RGB(0, 0, 0)) << where;
                    if (module == 0) {
                        // A string module's row picture holds its words after the drawing, a
                        // small gap between them.
                        int ink = 0;
                        for (int y = 0; y < height; ++y)
                            for (int x = kListPictureWidth + 2; x < size.bmWidth && x < client.right; ++x) {
                                const COLORREF c = at(x, y);
                                ink += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
                            }
                        EXPECT_GT(ink, 20) << where << ": no words in the row's picture";
                        EXPECT_EQ(at(std::max(height, kListPictureWidth) + 1, height / 2), background)
                            << where << ": between the picture and its name";
                    }
                    // Nothing but the row's background follows the picture: the row is its picture.
                    int after = 0;
                    for (int y = 0; y < height; ++y)
                        for (int x = size.bmWidth; x < client.right; ++x) after += at(x, y) != background ? 1 : 0;
                    EXPECT_EQ(after, 0) << where << ": drawn after the picture";
                    EXPECT_EQ(at(0, 0), background) << where << ": the picture's transparent corner";
                    // The sheet in the picture: white paper at its middle, a dark edge.
                    int paper = 0, dark = 0;
                    for (int y = 0; y < kListPictureHeight; ++y)
                        for (int x = 0; x < kListPictureWidth; ++x) {
                            paper += at(x, y) == RGB(255, 255, 255) ? 1 : 0;
                            dark += at(x, y) == RGB(64, 64, 64) ? 1 : 0;
                        }
                    EXPECT_GT(paper, 0) << where;
                    EXPECT_GT(dark, 10) << where;
                }
                flags = keptFlags;
            }
        }
        DestroyWindow(frame_);
        frame_ = nullptr;
    }
    // Pages per sheet, binding edges and the copy protection's masking patterns; on the copier
    // staples and punch holes as well.
    EXPECT_EQ(listsSeen, std::string(GetParam()) == "QSVLC4525.PPD" ? 5 : 3);
}

// The owner-drawn lists and combos of every page and dialog, by how their rows name the
// pictures they draw: each picture a row of either printer can draw loads from the module its
// id belongs to. A row drawing an id that has no picture shows an empty square.
struct DrawnRowKind {
    const char* what;
    bool (*holds)(const ControlEntry& entry);
    // The pictures the row of the value draws, enabled and greyed.
    std::vector<DWORD> (*pictures)(const ControlEntry& entry, DWORD value);
    bool offered;  // both reference printers hold such a list with rows
};
// The fourth word of a choice's disabled-value record: the picture of a refused row.
std::vector<DWORD> RefusedPicture(const ControlEntry& entry) {
    const WORD* record = UiGetKindRecord(&entry, kRecordComboList);
    if (record != nullptr && entry.list->count >= 4 && record[3] != 0) return {record[3]};
    return {};
}
constexpr DWORD kKindCheckList = 49;
constexpr DWORD kFirstQualitySetValue = 135;
const DrawnRowKind kDrawnRowKinds[] = {
    {"picture list",
     [](const ControlEntry& e) { return e.controlKind == kDrawnList && (e.optionFlags & kFlagPictureList) != 0; },
     [](const ControlEntry&, DWORD v) { return std::vector<DWORD>{v}; }, true},
    {"text list with a refused-value picture",
     [](const ControlEntry& e) {
         return e.controlKind == kDrawnList && (e.optionFlags & kFlagPictureList) == 0 && !RefusedPicture(e).empty();
     },
     [](const ControlEntry& e, DWORD) { return RefusedPicture(e); }, false},  // no model refuses a row yet
    {"drawn combo",
     [](const ControlEntry& e) { return e.controlKind == kDrawnCombo; },
     [](const ControlEntry& e, DWORD v) {
         std::vector<DWORD> ids = RefusedPicture(e);
         if (const DWORD picture = UiFindValuePicture(const_cast<ControlEntry*>(&e), v)) ids.push_back(picture);
         return ids;
     },
     true},
    {"check list",
     [](const ControlEntry& e) { return e.controlKind == kKindCheckList; },
     [](const ControlEntry&, DWORD) { return std::vector<DWORD>{7001, 7002, 7003, 7004}; }, false},  // none yet
    {"device options' option list",
     [](const ControlEntry& e) { return e.controlId == Control::QXD_IDC_OPTION_CHOICE_OPTION; },
     [](const ControlEntry&, DWORD) { return std::vector<DWORD>{7001, 7002, 7003, 7004}; }, true},
    {"device options' tray list",
     [](const ControlEntry& e) { return e.controlId == Control::QXD_IDC_OPTION_CHOICE_SOURCE; },
     [](const ControlEntry&, DWORD) { return std::vector<DWORD>{6193, 6194}; }, true},
    // Quality set j (value 135 + j): its picture, and its grey form while the list is disabled.
    {"quality sets",
     [](const ControlEntry& e) { return e.controlId == Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE; },
     [](const ControlEntry&, DWORD v) {
         const DWORD j = v - kFirstQualitySetValue;
         return std::vector<DWORD>{6137 + j, 6152 + j};
     },
     true},
};

TEST_P(SheetPicturesTest, EveryPictureADrawnRowShowsLoads) {
    for (const DrawnRowKind& kind : kDrawnRowKinds) {
        int rows = 0;
        for (int p = 0; p < g_pageEntryCount; ++p) {
            PageEntry* page = CfgFindPage(ctx_, g_pageEntries[p].pageId);
            if (page == nullptr) continue;
            for (SHORT c = 0; c < page->controlCount; ++c) {
                const ControlEntry& entry = page->controls[c];
                if (!kind.holds(entry)) continue;
                const ModelNode* node = entry.node != nullptr ? entry.node : MdlFindNodeByKey(entry.nameKey, ctx_);
                for (const DWORD value : UiListNodeValueIds(node)) {
                    ++rows;
                    const std::string where = std::string(kind.what) + ": page " + std::to_string(page->pageId) +
                                              " control " + std::to_string(entry.controlId) + " value " +
                                              std::to_string(value);
                    for (const DWORD id : kind.pictures(entry, value)) {
                        const LONG module = UiGetPictureModuleKind(id);
                        ASSERT_NE(module, -1) << where << ": picture " << id << " belongs to no module";
                        HANDLE image = LoadImageW(module == 0 ? CfgLoadStringModule(ctx_) : UiLoadBitmapModule(ctx_),
                                                  MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
                        EXPECT_NE(image, nullptr) << where << ": picture " << id << " does not load";
                        if (image != nullptr) DeleteObject(image);
                    }
                }
            }
        }
        // A kind the printers offer has rows, so that none is passed over unseen.
        if (kind.offered) EXPECT_GT(rows, 0) << kind.what << ": no rows found";
    }
}

// The print-quality page's quality sets, each row drawn as the list asks its page: the set's
// picture in the square at the row's left, over the row's background, and its grey form while
// the list is disabled. The sets' pictures differ from one another.
TEST_P(SheetPicturesTest, QualitySetRowsShowTheirSetsPicture) {
    HWND page = OpenSheetPage(Page::QXD_IDD_PRINTQUALITY);
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE);
    ASSERT_NE(list, nullptr);
    RECT client{};
    GetClientRect(list, &client);
    const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    ASSERT_GT(count, 1);
    // The square the picture stands in: as wide as the row is high and ten pixels more.
    const int square = height + 10;
    std::set<std::vector<COLORREF>> squares;
    for (const bool enabled : {true, false}) {
        EnableWindow(list, enabled ? TRUE : FALSE);
        for (int row = 0; row < count; ++row) {
            const auto value = static_cast<DWORD>(SendMessageW(list, LB_GETITEMDATA, row, 0));
            const DWORD picture = (enabled ? 6137 : 6152) + value - kFirstQualitySetValue;
            const std::string where = (enabled ? "enabled row " : "disabled row ") + std::to_string(row);
            for (const UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
                const std::vector<COLORREF> pixels =
                    DrawListRow(page, list, Control::QXD_IDC_PRINTQUALITY_CHOICE_USER_TYPE, row, state, client.right,
                                height);
                auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * client.right + x)]; };
                const COLORREF background = at(client.right - 1, height - 1);
                EXPECT_EQ(at(0, 0), background) << where << ": the square's corner";
                EXPECT_EQ(at(square - 1, height / 2), background) << where << ": the square's right edge";
                // The picture's pixels, each colour as often as the picture has it, in the square.
                BITMAP info{};
                HBITMAP bitmap = UiLoadPictureBitmap(ctx_, picture);
                ASSERT_NE(bitmap, nullptr) << where << ": picture " << picture;
                GetObjectW(bitmap, sizeof info, &info);
                std::map<COLORREF, int> expected;
                HDC dc = CreateCompatibleDC(nullptr);
                HGDIOBJ old = SelectObject(dc, bitmap);
                for (int y = 0; y < info.bmHeight; ++y)
                    for (int x = 0; x < info.bmWidth; ++x) {
                        const COLORREF c = GetPixel(dc, x, y);
                        if (c != kTransparentColour && c != background) ++expected[c];
                    }
                SelectObject(dc, old);
                DeleteDC(dc);
                DeleteObject(bitmap);
                std::map<COLORREF, int> shown;
                std::vector<COLORREF> inSquare;
                RECT drawn{square, height, -1, -1};
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < square; ++x) {
                        ++shown[at(x, y)];
                        inSquare.push_back(at(x, y));
                        if (at(x, y) == background) continue;
                        drawn = {std::min<LONG>(drawn.left, x), std::min<LONG>(drawn.top, y),
                                 std::max<LONG>(drawn.right, x + 1), std::max<LONG>(drawn.bottom, y + 1)};
                    }
                // The picture stands in the middle of its square.
                EXPECT_LE(std::abs(drawn.left + drawn.right - square), 2) << where << ": across";
                EXPECT_LE(std::abs(drawn.top + drawn.bottom - height), 2) << where << ": down";
                EXPECT_EQ(shown.count(kTransparentColour), 0u) << where << ": drawn transparently";
                for (const auto& [colour, n] : expected)
                    EXPECT_EQ(shown[colour], n) << where << ": colour " << std::hex << colour << " of picture "
                                                << std::dec << picture;
                if (state == 0) squares.insert(inSquare);
            }
        }
    }
    // Every set, enabled and grey, looks different.
    EXPECT_EQ(squares.size(), static_cast<size_t>(2 * count));
}

// The save dialog's picture list, where a person picks the picture a quality set is saved
// under: its rows carry the pictures' ids (no model fills it yet, so the rows are added here
// as the list's own filling adds them), and each row shows its set's picture.
TEST_P(SheetPicturesTest, SaveDialogRowsShowTheSetsPictures) {
    HWND dialog = OpenSheetPage(Page::QXD_IDD_DIALOG_SAVE_USER);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, Control::QXD_IDC_SAVE_USER_CHOICE_USER_TYPE);
    ASSERT_NE(list, nullptr);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (DWORD picture = 6137; picture <= 6144; ++picture) {
        const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), picture);
    }
    RECT client{};
    GetClientRect(list, &client);
    const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GE(height, kListPictureHeight);
    std::set<std::vector<COLORREF>> rows;
    for (int row = 0; row < 8; ++row) {
        const std::vector<COLORREF> pixels = DrawListRow(dialog, list, Control::QXD_IDC_SAVE_USER_CHOICE_USER_TYPE, row,
                                                         0, client.right, height);
        const COLORREF background = pixels.back();
        // The sheet's edge and lines and the badge in the set's colour stand out of the row.
        const auto drawn = std::count_if(pixels.begin(), pixels.end(), [&](COLORREF c) {
            return c != background && c != RGB(255, 255, 255);
        });
        EXPECT_GT(drawn, 40) << "row " << row << " shows no picture";
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kTransparentColour), 0) << "row " << row;
        rows.insert(pixels);
    }
    EXPECT_EQ(rows.size(), 8u) << "the sets' pictures look alike";
}

// The lock marks beside the disabled lists of the Edit page draw the padlock over the page's
// background. Two-sided printing is locked, as an administrator locks it, so that its switch and
// binding edges show their marks on both printers (a list greyed only by its own switch shows
// none).
TEST_P(SheetPicturesTest, LockPicturesShowThePadlock) {
    CfgSetItemValue(ctx_, Item::zdmLock000InfoBitDuplex, 1);
    HWND page = OpenSheetPage(Page::QXD_IDD_EDIT);
    ASSERT_NE(page, nullptr);
    std::vector<HWND> locks;
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        GetClassNameW(child, cls, 16);
        RECT r{};
        GetWindowRect(child, &r);
        if (std::u16string(cls) == u"Static" && GetDlgCtrlID(child) == -1 && r.right - r.left == 20 &&
            r.bottom - r.top == 20)
            locks.push_back(child);
    }
    ASSERT_FALSE(locks.empty()) << "two-sided printing is locked on both printers";
    for (HWND lock : locks) {
        InvalidateRect(lock, nullptr, TRUE);
        UpdateWindow(lock);
        HDC dc = GetDC(lock);
        // The padlock fills the client area inside the border.
        EXPECT_EQ(GetPixel(dc, 5, 11), RGB(196, 150, 40)) << "the padlock's body";
        EXPECT_EQ(GetPixel(dc, 9, 12), RGB(32, 32, 32)) << "its key hole";
        EXPECT_EQ(GetPixel(dc, 3, 16), RGB(120, 90, 20)) << "the body's lower edge";
        EXPECT_EQ(GetPixel(dc, 1, 1), GetPixel(dc, 16, 2)) << "the background around it";
        EXPECT_NE(GetPixel(dc, 1, 1), RGB(0xCC, 0x00, 0x33)) << "drawn transparently";
        ReleaseDC(lock, dc);
    }
}

// A value picture beside its choice (the page's orientation on the Basic page): what the
// picture leaves transparent shows the page's button face, not black.
TEST_P(SheetPicturesTest, ValuePicturesShowThePagesBackgroundWhereTheyAreTransparent) {
    HWND page = OpenSheetPage(Page::QXD_IDD_BASIC);
    ASSERT_NE(page, nullptr);
    PageEntry* entries = Page(Page::QXD_IDD_BASIC);
    ControlEntry* picture = nullptr;
    for (SHORT c = 0; c < entries->controlCount; ++c)
        if (entries->controls[c].controlId == 3350) picture = &entries->controls[c];  // the orientation picture
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(UiListNodeValueIds(picture->node).empty());
    constexpr int kSide = 40;
    HDC screen = GetDC(page);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kSide, kSide};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    UiDrawValuePicture(ctx_, entries, picture, dc, &all);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(GetPixel(dc, 0, 0), face);
    EXPECT_EQ(GetPixel(dc, kSide - 1, kSide - 1), face);
    int drawn = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) drawn += GetPixel(dc, x, y) != face ? 1 : 0;
    EXPECT_GT(drawn, 0) << "the picture drew nothing";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(page, screen);
}

// The pixels of a window's client area as it painted itself last.
std::vector<COLORREF> WindowPixels(HWND window, RECT* client) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    GetClientRect(window, client);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    for (LONG y = 0; y < client->bottom; ++y)
        for (LONG x = 0; x < client->right; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

// Shown on its page (the frame around the test's pages is never shown itself).
bool ShownOnPage(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

size_t DistinctColours(const std::vector<COLORREF>& pixels) { return std::set<COLORREF>(pixels.begin(), pixels.end()).size(); }

// The orientation picture beside the orientation choice shows the page as it is turned: the
// picture of the orientation that does not hold is hidden.
TEST_P(SheetPicturesTest, OrientationPictureFollowsTheOrientation) {
    HWND page = OpenSheetPage(Page::QXD_IDD_BASIC);
    ASSERT_NE(page, nullptr);
    ControlEntry* picture = ControlOf(Page::QXD_IDD_BASIC, 3350);
    ASSERT_NE(picture, nullptr);
    constexpr int kSide = 40;
    // The box of the page mark's black edge.
    auto markBox = [&](DWORD orientation) {
        CfgSetItemValue(ctx_, Item::dmOrientation, orientation);
        const std::vector<COLORREF> pixels = PaintValuePicture(page, Page::QXD_IDD_BASIC, picture, kSide);
        RECT box{kSide, kSide, -1, -1};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (pixels[static_cast<size_t>(y * kSide + x)] == RGB(0, 0, 0)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    };
    const RECT portrait = markBox(1);
    const RECT landscape = markBox(2);
    EXPECT_GT(portrait.bottom - portrait.top, portrait.right - portrait.left);
    EXPECT_GT(landscape.right - landscape.left, landscape.bottom - landscape.top);
}

// The small pictures of the page-order list show the order their words say: the first page's
// cell (dark) and the second one's (light) lie as "Left to right", "Right to left", "Top to
// bottom", "across, then down" and "down, then across" place them.
TEST_P(SheetPicturesTest, PageOrderPicturesPutTheFirstPagesWhereTheirWordsSay) {
    constexpr COLORREF kFirst = RGB(0, 84, 166);
    constexpr COLORREF kSecond = RGB(150, 190, 230);
    struct Case {
        DWORD picture;
        LONG dx, dy;   // the sign of where the second page's cell lies from the first one's
    };
    for (const Case& c : {Case{6169, 1, 0}, Case{6170, -1, 0}, Case{6203, 0, 1}, Case{6171, 1, 0}, Case{6173, 0, 1},
                          Case{6204, 1, 0}, Case{6206, 0, 1}}) {
        const LONG kind = UiGetPictureModuleKind(c.picture);
        HMODULE module = kind == 0 ? CfgLoadStringModule(ctx_) : UiLoadBitmapModule(ctx_);
        ASSERT_NE(module, nullptr) << c.picture;
        auto bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(c.picture), IMAGE_BITMAP, 0, 0, 0));
        ASSERT_NE(bitmap, nullptr) << c.picture;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        LONG sum[2][2] = {}, count[2] = {};
        for (LONG y = 0; y < kListPictureHeight; ++y)
            for (LONG x = 0; x < kListPictureWidth; ++x) {
                const COLORREF colour = GetPixel(dc, x, y);
                const int which = colour == kFirst ? 0 : colour == kSecond ? 1 : -1;
                if (which < 0) continue;
                sum[which][0] += x;
                sum[which][1] += y;
                ++count[which];
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        ASSERT_GT(count[0], 0) << c.picture;
        ASSERT_GT(count[1], 0) << c.picture;
        // Centres in quarter pixels apart, by the sign of the difference on each axis.
        const auto sign = [](LONG v) { return v > 2 ? 1 : v < -2 ? -1 : 0; };
        const LONG dx = 4 * sum[1][0] / count[1] - 4 * sum[0][0] / count[0];
        const LONG dy = 4 * sum[1][1] / count[1] - 4 * sum[0][1] / count[0];
        EXPECT_EQ(sign(dx), c.dx) << "picture " << c.picture;
        EXPECT_EQ(sign(dy), c.dy) << "picture " << c.picture;
    }
}

// The rotation dialog's portrait and landscape pages follow its box: the right way up (the
// heading at the top of the page) while the output is not rotated, other pixels once it is.
TEST_P(SheetPicturesTest, RotationPicturesFollowTheRotationBox) {
    constexpr COLORREF kHeading = RGB(0, 84, 166);
    constexpr int kSide = 32;
    HWND page = OpenSheetPage(Page::QXD_IDD_DIALOG_ROTATION);
    ASSERT_NE(page, nullptr);
    for (const WORD controlId : {Control::QXD_IDC_ROTATION_BMP_ILLUSTRATION1, Control::QXD_IDC_ROTATION_BMP_ILLUSTRATION2}) {
        ControlEntry* picture = ControlOf(Page::QXD_IDD_DIALOG_ROTATION, controlId);
        ASSERT_NE(picture, nullptr) << controlId;
        const auto paint = [&](ULONG_PTR rotated) {
            CfgSetItemValue(ctx_, Item::zdmExtOutputPaperRotation, rotated);
            return PaintValuePicture(page, Page::QXD_IDD_DIALOG_ROTATION, picture, kSide);
        };
        const std::vector<COLORREF> upright = paint(0);
        const std::vector<COLORREF> turned = paint(1);
        EXPECT_NE(upright, turned) << "control " << controlId << " shows the same picture either way";
        // Upright: the page's black edge, and its heading in its upper half.
        int top = kSide, bottom = -1, headingRows = 0, headingSum = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const COLORREF c = upright[static_cast<size_t>(y * kSide + x)];
                if (c == RGB(0, 0, 0)) top = std::min(top, y), bottom = std::max(bottom, y);
                if (c == kHeading) headingSum += y, ++headingRows;
            }
        ASSERT_GT(headingRows, 0) << controlId;
        ASSERT_LT(top, bottom) << controlId;
        EXPECT_LT(headingSum / headingRows, (top + bottom) / 2) << "control " << controlId << ": heading below the middle";
    }
}

// Each picture control that shows the printer, a print mode, a way of showing the sheets, the
// copy guard or the sheet preview, on the page or dialog that holds it: painted through the
// page's own window procedure, it shows a picture (several colours, not one flat field).
struct PictureControlRow {
    WORD pageId;
    WORD controlId;
};
constexpr PictureControlRow kPictureControls[] = {
    {Page::QXD_IDD_BASIC, 2039},       {Page::QXD_IDD_EDIT, 2039},         {Page::QXD_IDD_FINISH, 2039},
    {Page::QXD_IDD_OTHERS, 2039},      {1022, 2039},                       {1023, 2039},
    {1037, 2039},                      {Page::QXD_IDD_BASIC, 2067},        {Page::QXD_IDD_DIALOG_INIT, 3465},
    {Page::QXD_IDD_DIALOG_OPTION, 3482}, {Page::QXD_IDD_DIALOG_PRINTPOST, 3503}, {Page::QXD_IDD_PRINTQUALITY, 3425},
    {Page::QXD_IDD_PRINTQUALITY, 3426}, {Page::QXD_IDD_PRINTQUALITY, 3427}, {Page::QXD_IDD_PRINTQUALITY, 3428},
    {Page::QXD_IDD_PRINTQUALITY, 3429}, {Page::QXD_IDD_PRINTQUALITY, 3430}, {Page::QXD_IDD_PRINTQUALITY, 3432},
    {Page::QXD_IDD_PRINTQUALITY, 3449}, {Page::QXD_IDD_DIALOG_INIT, 3462}, {Page::QXD_IDD_DIALOG_INIT, 3475},
    {Page::QXD_IDD_DIALOG_INIT, 3476}, {Page::QXD_IDD_EDIT, 2928},
};

TEST_P(SheetPicturesTest, PictureControlsDrawTheirPictureOnTheirPage) {
    const bool mono = std::string(GetParam()) == "QSVLM4020.PPD";
    for (const PictureControlRow& row : kPictureControls) {
        // The two-colour picture goes with its print mode, which a monochrome printer lacks.
        if (mono && row.controlId == 3430) continue;
        const std::string where = "page " + std::to_string(row.pageId) + " control " + std::to_string(row.controlId);
        HWND page = OpenSheetPage(row.pageId);
        ASSERT_NE(page, nullptr) << where;
        HWND control = GetDlgItem(page, row.controlId);
        ASSERT_NE(control, nullptr) << where;
        EXPECT_TRUE(ShownOnPage(control)) << where;
        RECT client{};
        const std::vector<COLORREF> pixels = WindowPixels(control, &client);
        EXPECT_GE(DistinctColours(pixels), 3u) << where << " draws no picture";
        DestroyWindow(frame_);
        frame_ = nullptr;
    }
}

// The picture controls that show no setting's value show the pictures their nodes in the
// models name, in the state the row sets (a setting given its value first): the value of each
// that no condition hides. Both models give every one of them a node.
struct NodePictureRow {
    WORD pageId;
    WORD controlId;
    WORD setting;  // 0: the settings as the printer starts
    ULONG_PTR value;
    DWORD colourPicture;  // what the colour copier shows
    DWORD monoPicture;    // what the monochrome printer shows (0: nothing)
};
constexpr NodePictureRow kNodePictures[] = {
    // The two-colour mode's picture: the monochrome printer has no such mode (its node has no
    // values, and its button and picture are hidden).
    {Page::QXD_IDD_PRINTQUALITY, 3430, 0, 0, Resource::IDB_Q_E_POP, 0},
    {Page::QXD_IDD_PRINTQUALITY, 3432, 0, 0, Resource::IDB_Q_E_BALANCE, Resource::IDB_Q_E_BALANCE},
    {Page::QXD_IDD_PRINTQUALITY, 3449, 0, 0, Resource::IDB_Q_E_SPEED, Resource::IDB_Q_E_SPEED},
    {Page::QXD_IDD_DIALOG_INIT, 3462, 0, 0, Resource::IDB_A4FIT, Resource::IDB_A4FIT},
    {Page::QXD_IDD_EDIT, 2928, 0, 0, Resource::IDB_COPYGUARD, Resource::IDB_COPYGUARD},
    {Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, 3908, 0, 0, Resource::IDB_ILLEGALCOPY_ARROW, Resource::IDB_ILLEGALCOPY_ARROW},
    {Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW, 0, 0,
     Resource::IDB_ILLEGALCOPY_PAGE_P, Resource::IDB_ILLEGALCOPY_PAGE_P},
    {Page::QXD_IDD_DIALOG_ILLEGALCOPY_PROTECT, Control::QXD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW, 0, 0,
     Resource::IDB_ILLEGALCOPY_PAGE_P, Resource::IDB_ILLEGALCOPY_PAGE_P},
    {Page::QXD_IDD_DIALOG_MARGIN, 3683, 0, 0, Resource::IDB_MARGIN_SIMPLEX, Resource::IDB_MARGIN_SIMPLEX},
    {Page::QXD_IDD_DIALOG_MARGIN, 3692, 0, 0, Resource::IDB_MARGIN_DUPLEX, Resource::IDB_MARGIN_DUPLEX},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SAMPLE, 0, 0, Resource::IDB_USER_QUALITY_SAMPLE,
     Resource::IDB_USER_QUALITY_SAMPLE_GREY},
    {Page::QXD_IDD_DIALOG_USER_BALANCE, Control::QXD_IDC_USER_QUALITY_SAMPLE, Item::zdmMachineTypeColor, 0,
     Resource::IDB_USER_QUALITY_SAMPLE_GREY, Resource::IDB_USER_QUALITY_SAMPLE_GREY},
    {Page::QXD_IDD_DIALOG_SORT, Control::QXD_IDC_SORT_BMP_STANDARD, 0, 0, Resource::IDB_SORT_STANDARD, Resource::IDB_SORT_STANDARD},
    {Page::QXD_IDD_DIALOG_SORT, Control::QXD_IDC_SORT_BMP_ROTATION, 0, 0, Resource::IDB_SORT_ROTATION, Resource::IDB_SORT_ROTATION},
    {Page::QXD_IDD_DIALOG_SORT, Control::QXD_IDC_SORT_BMP_SHIFT, 0, 0, Resource::IDB_SORT_SHIFT, Resource::IDB_SORT_SHIFT},
    {Page::QXD_IDD_DIALOG_ROTATION, Control::QXD_IDC_ROTATION_BMP_ILLUSTRATION1, Item::zdmExtOutputPaperRotation, 0,
     Resource::IDB_ROTATION_UPRIGHT_P, Resource::IDB_ROTATION_UPRIGHT_P},
    {Page::QXD_IDD_DIALOG_ROTATION, Control::QXD_IDC_ROTATION_BMP_ILLUSTRATION1, Item::zdmExtOutputPaperRotation, 1,
     Resource::IDB_ROTATION_TURNED_P, Resource::IDB_ROTATION_TURNED_P},
    {Page::QXD_IDD_DIALOG_ROTATION, Control::QXD_IDC_ROTATION_BMP_ILLUSTRATION2, Item::zdmExtOutputPaperRotation, 0,
     Resource::IDB_ROTATION_UPRIGHT_L, Resource::IDB_ROTATION_UPRIGHT_L},
    {Page::QXD_IDD_DIALOG_ROTATION, Control::QXD_IDC_ROTATION_BMP_ILLUSTRATION2, Item::zdmExtOutputPaperRotation, 1,
     Resource::IDB_ROTATION_TURNED_L, Resource::IDB_ROTATION_TURNED_L},
    // Over the tray orientation buttons, the page as the button's text says it goes in.
    {Page::QXD_IDD_DIALOG_ORIENTATION, Control::QXD_IDC_ORIENTATION_BMP_PORTLAIT, Item::zdmMachineTypeFeed, 0,
     Resource::IDB_D_LAND, Resource::IDB_D_LAND},
    {Page::QXD_IDD_DIALOG_ORIENTATION, Control::QXD_IDC_ORIENTATION_BMP_PORTLAIT, Item::zdmMachineTypeFeed, 1,
     Resource::IDB_D_PORT, Resource::IDB_D_PORT},
    {Page::QXD_IDD_DIALOG_ORIENTATION, Control::QXD_IDC_ORIENTATION_BMP_LANDSCAPE, Item::zdmMachineTypeFeed, 0,
     Resource::IDB_D_PORT, Resource::IDB_D_PORT},
    {Page::QXD_IDD_DIALOG_ORIENTATION, Control::QXD_IDC_ORIENTATION_BMP_LANDSCAPE, Item::zdmMachineTypeFeed, 1,
     Resource::IDB_D_LAND, Resource::IDB_D_LAND},
    {Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_BMP_PORTLAIT, Item::zdmMachineTypeFeed, 0, Resource::IDB_D_LAND,
     Resource::IDB_D_LAND},
    {Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_BMP_LANDSCAPE, Item::zdmMachineTypeFeed, 1, Resource::IDB_D_LAND,
     Resource::IDB_D_LAND},
};

TEST_P(SheetPicturesTest, PictureControlsShowThePicturesTheirNodesName) {
    const bool mono = std::string(GetParam()) == "QSVLM4020.PPD";
    for (const NodePictureRow& row : kNodePictures) {
        const std::string where = "page " + std::to_string(row.pageId) + " control " + std::to_string(row.controlId) +
                                  (row.setting != 0 ? " with setting " + std::to_string(row.setting) + "=" +
                                                          std::to_string(row.value)
                                                    : "");
        ControlEntry* entry = ControlOf(row.pageId, row.controlId);
        ASSERT_NE(entry, nullptr) << where;
        const ModelNode* node = MdlFindNodeByKey(entry->nameKey, ctx_);
        ASSERT_NE(node, nullptr) << where << " has no node";
        // (A node of unknown type has no values.)
        const ULONG_PTR kept = row.setting != 0 ? CfgGetItemValue(ctx_, row.setting) : 0;
        if (row.setting != 0) CfgSetItemValue(ctx_, row.setting, row.value);
        std::vector<DWORD> shown;
        for (const DWORD v : UiListNodeValueIds(node))
            if (MdlEvalNodeJudge(node, static_cast<WORD>(v), ctx_) == 0) shown.push_back(v);
        if (row.setting != 0) CfgSetItemValue(ctx_, row.setting, kept);
        const DWORD expected = mono ? row.monoPicture : row.colourPicture;
        EXPECT_EQ(shown, expected != 0 ? std::vector<DWORD>{expected} : std::vector<DWORD>{}) << where;
    }
}

// A picture control without a node draws nothing, whatever it is: the sheet preview too.
TEST_P(SheetPicturesTest, APictureControlWithoutNodeDrawsNothing) {
    constexpr int kSide = 40;
    for (const PictureControlRow row : {PictureControlRow{Page::QXD_IDD_PRINTQUALITY, 3432},
                                        PictureControlRow{Page::QXD_IDD_BASIC, 2039}}) {
        HWND page = OpenSheetPage(row.pageId);
        ASSERT_NE(page, nullptr);
        ControlEntry* picture = ControlOf(row.pageId, row.controlId);
        ASSERT_NE(picture, nullptr);
        const ModelNode* kept = picture->node;
        picture->node = nullptr;
        const std::vector<COLORREF> pixels = PaintValuePicture(page, row.pageId, picture, kSide);
        picture->node = kept;
        EXPECT_EQ(DistinctColours(pixels), 1u) << "control " << row.controlId << " drawn without a node";
        DestroyWindow(frame_);
        frame_ = nullptr;
    }
}

// The printer picture of the device options page shows the options installed, each at its
// place, and the finisher beside it; the monochrome printer shows its optional second tray.
TEST_P(SheetPicturesTest, PrinterPictureShowsTheInstalledOptions) {
    const bool copier = std::string(GetParam()) == "QSVLC4525.PPD";
    HWND page = OpenSheetPage(Page::QXD_IDD_DIALOG_OPTION);
    ASSERT_NE(page, nullptr);
    HWND printer = GetDlgItem(page, 3482);
    HWND beside = GetDlgItem(page, 3483);
    ASSERT_NE(printer, nullptr);
    ASSERT_NE(beside, nullptr);
    // The option's place in the printer picture: the mailbox's bins on top of the copier, the
    // second drawer under the monochrome printer's first.
    const RECT place = copier ? RECT{89, 9, 123, 36} : RECT{44, 91, 124, 99};
    auto paperAndBodyAt = [&](const std::vector<COLORREF>& pixels, LONG width) {
        int drawn = 0;
        for (LONG y = place.top; y < place.bottom; ++y)
            for (LONG x = place.left; x < place.right; ++x) {
                const COLORREF c = pixels[static_cast<size_t>(y * width + x)];
                drawn += c == RGB(255, 255, 255) || c == RGB(228, 228, 228) || c == RGB(208, 208, 212) ? 1 : 0;
            }
        return drawn;
    };
    RECT client{};
    const std::vector<COLORREF> before = WindowPixels(printer, &client);
    ASSERT_GE(client.right, place.right);
    ASSERT_GE(client.bottom, place.bottom);
    EXPECT_EQ(paperAndBodyAt(before, client.right), 0) << "an option that is not installed shows";
    EXPECT_FALSE(ShownOnPage(beside)) << "nothing stands beside the printer";

    CfgSetItemValue(ctx_, copier ? Item::zdmOutputOptionTypeMailbox2 : Item::zdmSourceOptionTypeBank, 1);
    if (copier) CfgSetItemValue(ctx_, Item::zdmOutputOptionType14, 1);
    UiRefreshPage(ctx_, Page(Page::QXD_IDD_DIALOG_OPTION), 1);
    const std::vector<COLORREF> after = WindowPixels(printer, &client);
    EXPECT_GT(paperAndBodyAt(after, client.right), (place.right - place.left) * (place.bottom - place.top) / 3)
        << "the installed option does not show";
    // The printer itself stays as it was.
    EXPECT_EQ(after[static_cast<size_t>(60 * client.right + 100)], before[static_cast<size_t>(60 * client.right + 100)]);

    EXPECT_EQ(ShownOnPage(beside), copier) << "the finisher stands beside the copier only";
    if (copier) {
        RECT side{};
        const std::vector<COLORREF> finisher = WindowPixels(beside, &side);
        EXPECT_EQ(finisher[static_cast<size_t>(60 * side.right + 20)], RGB(228, 228, 228)) << "the finisher's body";
    }
}

// The printer view, cover and slip-sheet dialogs show the printer as the pages do: the
// finisher, once installed, stands at the right edge of their printer picture; the monochrome
// printer has none to show.
TEST_P(SheetPicturesTest, DialogPrinterPicturesShowTheInstalledFinisher) {
    const bool copier = std::string(GetParam()) == "QSVLC4525.PPD";
    const struct {
        WORD page;
        WORD picture;
    } dialogs[] = {{Page::QXD_IDD_DIALOG_EXTENSIONS, Control::QXD_IDC_EXTENSIONS_BMP_PRINTER},
                   {Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_BMP_PRINTER},
                   {Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_BMP_PRINTER}};
    // The finisher's body, a column in from the picture's right edge at half its height.
    constexpr LONG kBodyFromRight = 36;
    auto finisherShown = [&](WORD pageId, WORD pictureId) {
        HWND dialog = OpenPage(pageId);
        EXPECT_NE(dialog, nullptr) << pageId;
        if (dialog == nullptr) return false;
        RECT client{};
        const std::vector<COLORREF> pixels = WindowPixels(GetDlgItem(dialog, pictureId), &client);
        DestroyWindow(dialog);
        const LONG x = client.right - kBodyFromRight;
        if (x < 0 || client.bottom < 2) return false;
        return pixels[static_cast<size_t>(client.bottom / 2 * client.right + x)] == RGB(228, 228, 228);
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.page);
        CfgSetItemValue(ctx_, Item::zdmOutputOptionType14, 0);
        EXPECT_FALSE(finisherShown(d.page, d.picture)) << "a finisher that is not installed shows";
        CfgSetItemValue(ctx_, Item::zdmOutputOptionType14, 1);
        EXPECT_EQ(finisherShown(d.page, d.picture), copier) << "the installed finisher does not show";
    }
}

// The sheet preview of the Basic page, painted into a bitmap of the control's size: the page
// of the orientation with the layers its node shows over it. The colours the layers are drawn
// in: the page's edge, the first and second cells of the pages per sheet (the page's heading is
// dark too), the numbers of the others, the poster's seams, the staples and the punch holes.
constexpr COLORREF kPageEdge = RGB(64, 64, 64);
constexpr COLORREF kFirstCell = RGB(0, 84, 166);
constexpr COLORREF kSecondCell = RGB(150, 190, 230);
constexpr COLORREF kNumber = RGB(32, 32, 32);
constexpr COLORREF kSeam = RGB(200, 60, 60);
constexpr COLORREF kStaple = RGB(40, 40, 40);
constexpr COLORREF kHole = RGB(48, 48, 48);
constexpr COLORREF kCover = RGB(236, 186, 70);
constexpr COLORREF kSlip = RGB(90, 170, 90);

class SheetPreviewTest : public SheetPicturesTest {
protected:
    struct Painted {
        std::vector<COLORREF> pixels;
        LONG width = 0;
        LONG height = 0;
        COLORREF at(LONG x, LONG y) const { return pixels[static_cast<size_t>(y * width + x)]; }
        // The box of the pixels of one colour.
        RECT Box(COLORREF colour) const {
            RECT box{width, height, -1, -1};
            for (LONG y = 0; y < height; ++y)
                for (LONG x = 0; x < width; ++x)
                    if (at(x, y) == colour) {
                        box.left = std::min(box.left, x);
                        box.top = std::min(box.top, y);
                        box.right = std::max(box.right, x + 1);
                        box.bottom = std::max(box.bottom, y + 1);
                    }
            return box;
        }
        // Where the pixels of one colour lie on the page: -1, 0 or 1 across and down, by their
        // centre against the page's middle third (0 0 for none).
        POINT Where(COLORREF colour, const RECT& page) const {
            LONG sx = 0, sy = 0, n = 0;
            for (LONG y = page.top; y < page.bottom; ++y)
                for (LONG x = page.left; x < page.right; ++x)
                    if (at(x, y) == colour) sx += x, sy += y, ++n;
            if (n == 0) return {0, 0};
            const auto third = [](LONG v, LONG lo, LONG hi) {
                return static_cast<LONG>(v < lo + (hi - lo) / 3 ? -1 : v >= hi - (hi - lo) / 3 ? 1 : 0);
            };
            return {third(sx / n, page.left, page.right), third(sy / n, page.top, page.bottom)};
        }
        // Columns (across) or rows (down) of the page drawn in one colour from one edge to
        // the other: the poster's seams.
        int Lines(COLORREF colour, const RECT& page, bool columns) const {
            int lines = 0;
            const LONG outer = columns ? page.right - page.left : page.bottom - page.top;
            const LONG inner = columns ? page.bottom - page.top : page.right - page.left;
            for (LONG i = 1; i + 1 < outer; ++i) {
                LONG count = 0;
                for (LONG j = 1; j + 1 < inner; ++j)
                    if (at(columns ? page.left + i : page.left + j, columns ? page.top + j : page.top + i) == colour)
                        ++count;
                if (count == inner - 2) ++lines;
            }
            return lines;
        }
    };

    void SetUp() override {
        SheetPicturesTest::SetUp();
        page_ = OpenSheetPage(Page::QXD_IDD_BASIC);
        ASSERT_NE(page_, nullptr);
        preview_ = ControlOf(Page::QXD_IDD_BASIC, 2039);
        ASSERT_NE(preview_, nullptr);
        ASSERT_NE(preview_->window, nullptr);
    }

    Painted Paint() {
        Painted out;
        RECT client{};
        GetClientRect(preview_->window, &client);
        out.width = client.right;
        out.height = client.bottom;
        HDC screen = GetDC(page_);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, out.width, out.height);
        HGDIOBJ old = SelectObject(dc, bitmap);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        UiDrawValuePicture(ctx_, Page(Page::QXD_IDD_BASIC), preview_, dc, &client);
        for (LONG y = 0; y < out.height; ++y)
            for (LONG x = 0; x < out.width; ++x) out.pixels.push_back(GetPixel(dc, x, y));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(page_, screen);
        return out;
    }

    // The values of the preview's node that no condition hides, in the node's order.
    std::vector<DWORD> Layers() {
        std::vector<DWORD> shown;
        for (const DWORD v : UiListNodeValueIds(preview_->node))
            if (MdlEvalNodeJudge(preview_->node, static_cast<WORD>(v), ctx_) == 0) shown.push_back(v);
        return shown;
    }

    HWND page_ = nullptr;
    ControlEntry* preview_ = nullptr;
};

constexpr DWORD kPortrait = 1;
constexpr DWORD kLandscape = 2;

// Settings of a row of the table below: {setting, value as the lists name it}.
struct PreviewSetting {
    WORD setting;
    DWORD value;
};
// What the preview shows for the settings of a row: the layers over the page, where the first
// and second cells lie (-1 left or top, 1 right or bottom), the poster's seams across and
// down, and where the staples and punch holes lie.
struct PreviewRow {
    const char* what;
    bool copierOnly;
    DWORD orientation;
    std::vector<PreviewSetting> settings;
    std::vector<DWORD> copierLayers;
    std::vector<DWORD> monoLayers;
    POINT first;   // {0, 0}: no cells
    POINT second;
    int seamsAcross;
    int seamsDown;
    POINT staple;  // {0, 0}: none
    POINT holes;   // {0, 0}: none
    POINT cover;   // the cover's corner, {0, 0}: none
    POINT slip;    // the slip sheet's tab, {0, 0}: none
};

using R = PreviewSetting;
namespace res = Resource;
const std::vector<PreviewRow>& PreviewRows() {
    static const std::vector<PreviewRow> rows = {
        {"plain portrait", false, kPortrait, {}, {res::IDB_I_PAGE_P}, {res::IDB_I_PAGE_P}, {}, {}, 0, 0, {}, {}},
        {"plain landscape", false, kLandscape, {}, {res::IDB_I_PAGE_L}, {res::IDB_I_PAGE_L}, {}, {}, 0, 0, {}, {}},
        {"2 up left to right", false, kPortrait,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_2IN1}, {Item::zdmNUPType, res::IDB_E_LAY_2A_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_ARR_2A_P}, {res::IDB_I_PAGE_P, res::IDB_I_ARR_2A_P}, {-1, 0}, {1, 0}, 0, 0, {}, {}},
        {"2 up right to left", true, kPortrait,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_2IN1}, {Item::zdmNUPType, res::IDB_E_LAY_2B_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_ARR_2B_P}, {}, {1, 0}, {-1, 0}, 0, 0, {}, {}},
        {"2 up top to bottom", false, kLandscape,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_2IN1}, {Item::zdmNUPType, res::IDB_E_LAY_2A_L}},
         {res::IDB_I_PAGE_L, res::IDB_I_ARR_2A_L}, {res::IDB_I_PAGE_L, res::IDB_I_ARR_2A_L}, {0, -1}, {0, 1}, 0, 0, {}, {}},
        {"4 up across", false, kPortrait,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_4IN1}, {Item::zdmNUPType, res::IDB_E_LAY_4A_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_ARR_4A_P}, {res::IDB_I_PAGE_P, res::IDB_I_ARR_4A_P}, {-1, -1}, {1, -1}, 0, 0, {}, {}},
        {"4 up down", true, kPortrait,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_4IN1}, {Item::zdmNUPType, res::IDB_E_LAY_4C_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_ARR_4C_P}, {}, {-1, -1}, {-1, 1}, 0, 0, {}, {}},
        {"4 up down, landscape", true, kLandscape,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_4IN1}, {Item::zdmNUPType, res::IDB_E_LAY_4C_L}},
         {res::IDB_I_PAGE_L, res::IDB_I_NUP_4C_L}, {}, {-1, -1}, {-1, 1}, 0, 0, {}, {}},
        {"9 up", true, kPortrait,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_9IN1}, {Item::zdmNUPType, res::IDB_E_LAY_9A_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_NUP_9A_P}, {}, {-1, -1}, {0, -1}, 0, 0, {}, {}},
        {"16 up, landscape", true, kLandscape,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_16IN1}, {Item::zdmNUPType, res::IDB_E_LAY_16A_L}},
         {res::IDB_I_PAGE_L, res::IDB_I_ARR_16A_L}, {}, {-1, -1}, {0, -1}, 0, 0, {}, {}},
        {"poster on 4 sheets", false, kPortrait,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_POSTER}, {Item::zdmNUPType, res::IDB_E_POS_4_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_POS_4_C_P}, {res::IDB_I_PAGE_P, res::IDB_I_POS_4_M_P}, {}, {}, 1, 1, {}, {}},
        {"poster on 2 sheets", true, kPortrait,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_POSTER}, {Item::zdmNUPType, res::IDB_E_POS_2_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_POS_2_P}, {}, {}, {}, 0, 1, {}, {}},
        {"poster on 9 sheets, landscape", true, kLandscape,
         {{Item::zdmFuncSelectNup, 1}, {Item::zdmNUPPOSTKind, res::IDS_NUP_POSTER}, {Item::zdmNUPType, res::IDB_E_POS_9_L}},
         {res::IDB_I_PAGE_L, res::IDB_I_POS_9_C_L}, {}, {}, {}, 2, 2, {}, {}},
        {"N-up switched off", false, kPortrait,
         {{Item::zdmFuncSelectNup, 0}, {Item::zdmNUPPOSTKind, res::IDS_NUP_4IN1}, {Item::zdmNUPType, res::IDB_E_LAY_4A_P}},
         {res::IDB_I_PAGE_P}, {res::IDB_I_PAGE_P}, {}, {}, 0, 0, {}, {}},
        {"staple top left", true, kPortrait,
         {{Item::zdmFuncSelectStaple, 1}, {Item::zdmStapleType, res::IDB_E_STP_1L_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_STP_1L_P}, {}, {}, {}, 0, 0, {-1, -1}, {}},
        {"two staples right, landscape", true, kLandscape,
         {{Item::zdmFuncSelectStaple, 1}, {Item::zdmStapleType, res::IDB_E_STP_2R_L}},
         {res::IDB_I_PAGE_L, res::IDB_I_STP_2R_L}, {}, {}, {}, 0, 0, {1, 0}, {}},
        {"punch left", true, kPortrait,
         {{Item::zdmFuncSelectPunch, 1}, {Item::zdmPunchType, res::IDB_E_PUN_L_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_PUN_L_P}, {}, {}, {}, 0, 0, {}, {-1, 0}},
        {"punch top, with two staples at the top", true, kLandscape,
         {{Item::zdmFuncSelectPunch, 1}, {Item::zdmPunchType, res::IDB_E_PUN_T_L}, {Item::zdmFuncSelectStaple, 1},
          {Item::zdmStapleType, res::IDB_E_STP_2T_L}},
         {res::IDB_I_PAGE_L, res::IDB_I_PUN_T_L, res::IDB_I_STP_2T_L}, {}, {}, {}, 0, 0, {0, -1}, {0, -1}},
        {"two-sided, bound left", false, kPortrait,
         {{Item::zdmFuncSelectDuplex, 1}, {Item::zdmDuplexType, res::IDB_E_DUP_L_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_DUP_L_P}, {res::IDB_I_PAGE_P, res::IDB_I_DUP_L_P}, {}, {}, 0, 0, {}, {}},
        {"booklet bound left", false, kPortrait,
         {{Item::zdmFuncSelectDuplex, 1}, {Item::zdmDuplexType, res::IDB_E_BOO_AL_P}},
         {res::IDB_I_PAGE_P, res::IDB_I_BOO_AL_C_P}, {res::IDB_I_PAGE_P, res::IDB_I_BOO_AL_M_P}, {}, {}, 0, 0, {}, {}},
        {"cover and slip sheets", false, kPortrait, {{Item::zdmFuncSelectCover, 1}, {Item::zdmFuncSelectMark, 1}},
         {res::IDB_I_PAGE_P, res::IDB_I_COVER_P, res::IDB_I_SLIP_P}, {res::IDB_I_PAGE_P, res::IDB_I_COVER_P, res::IDB_I_SLIP_P},
         {}, {}, 0, 0, {}, {}, {1, 1}, {1, 0}},
        {"zoomed to 50 per cent", false, kPortrait,
         {{Item::zdmFuncSelectScale, 1}, {Item::zdmScaleType, res::IDS_SCALE_ZOOM}, {Item::zdmScaleH, 50}},
         {res::IDB_I_PAGE_P, res::IDB_I_SCA_S_P}, {res::IDB_I_PAGE_P, res::IDB_I_SCA_S_P}, {}, {}, 0, 0, {}, {}},
        {"zoomed to 200 per cent, landscape", false, kLandscape,
         {{Item::zdmFuncSelectScale, 1}, {Item::zdmScaleType, res::IDS_SCALE_ZOOM}, {Item::zdmScaleH, 200}},
         {res::IDB_I_PAGE_L, res::IDB_I_SCA_L_L}, {res::IDB_I_PAGE_L, res::IDB_I_SCA_L_L}, {}, {}, 0, 0, {}, {}},
        {"fitted to the paper", false, kPortrait,
         {{Item::zdmFuncSelectScale, 1}, {Item::zdmScaleType, res::IDS_SCALE_PAPER}, {Item::zdmScaleH, 50}},
         {res::IDB_I_PAGE_P}, {res::IDB_I_PAGE_P}, {}, {}, 0, 0, {}, {}},
        {"slip sheets, landscape", false, kLandscape, {{Item::zdmFuncSelectMark, 1}},
         {res::IDB_I_PAGE_L, res::IDB_I_SLIP_L}, {res::IDB_I_PAGE_L, res::IDB_I_SLIP_L}, {}, {}, 0, 0, {}, {}, {}, {1, 0}},
    };
    return rows;
}

// Each row's settings show the page of the orientation and the layers they call for, and the
// painted preview has them where they belong: the page upright or turned, the cells in their
// order, the poster's seams, the staples and the holes at their edge, the cover's corner and the
// slip sheet's tab.
TEST_P(SheetPreviewTest, ShowsTheLayersTheSettingsCallFor) {
    const bool copier = std::string(GetParam()) == "QSVLC4525.PPD";
    ASSERT_NE(preview_->node, nullptr) << "the preview has no node";
    for (const PreviewRow& row : PreviewRows()) {
        if (row.copierOnly && !copier) continue;
        for (const WORD id : {Item::zdmFuncSelectNup, Item::zdmFuncSelectStaple, Item::zdmFuncSelectPunch,
                              Item::zdmFuncSelectDuplex, Item::zdmFuncSelectCover, Item::zdmFuncSelectMark,
                              Item::zdmFuncSelectScale})
            CfgSetItemValue(ctx_, id, 0);
        CfgSetItemValue(ctx_, Item::dmOrientation, row.orientation);
        for (const PreviewSetting& s : row.settings) CfgSetItemEncoded(ctx_, s.setting, s.value);
        EXPECT_EQ(Layers(), copier ? row.copierLayers : row.monoLayers) << row.what;

        const Painted painted = Paint();
        const RECT page = painted.Box(kPageEdge);
        ASSERT_LT(page.left, page.right) << row.what << ": no page drawn";
        const LONG w = page.right - page.left, h = page.bottom - page.top;
        EXPECT_EQ(w > h, row.orientation == kLandscape) << row.what;
        if (row.first.x != 0 || row.first.y != 0) {
            const POINT first = painted.Where(kFirstCell, page), second = painted.Where(kSecondCell, page);
            EXPECT_EQ(first.x, row.first.x) << row.what << ": first cell";
            EXPECT_EQ(first.y, row.first.y) << row.what << ": first cell";
            EXPECT_EQ(second.x, row.second.x) << row.what << ": second cell";
            EXPECT_EQ(second.y, row.second.y) << row.what << ": second cell";
            EXPECT_LT(painted.Box(kNumber).left, page.right) << row.what << ": the cells carry no numbers";
        }
        EXPECT_EQ(painted.Lines(kSeam, page, true), row.seamsAcross) << row.what << ": seams across";
        EXPECT_EQ(painted.Lines(kSeam, page, false), row.seamsDown) << row.what << ": seams down";
        const POINT staple = painted.Where(kStaple, page), holes = painted.Where(kHole, page);
        EXPECT_EQ(staple.x, row.staple.x) << row.what << ": staples";
        EXPECT_EQ(staple.y, row.staple.y) << row.what << ": staples";
        EXPECT_EQ(holes.x, row.holes.x) << row.what << ": holes";
        EXPECT_EQ(holes.y, row.holes.y) << row.what << ": holes";
        const POINT cover = painted.Where(kCover, page), slip = painted.Where(kSlip, page);
        EXPECT_EQ(cover.x, row.cover.x) << row.what << ": cover";
        EXPECT_EQ(cover.y, row.cover.y) << row.what << ": cover";
        EXPECT_EQ(slip.x, row.slip.x) << row.what << ": slip sheet";
        EXPECT_EQ(slip.y, row.slip.y) << row.what << ": slip sheet";
    }
}

// The page refresh repaints the preview when a setting one of its layers' conditions reads
// changes (two-sided printing here, which the preview's own setting does not name), and leaves
// it alone when a setting no layer reads changes.
TEST_P(SheetPreviewTest, TheRefreshRepaintsItWhenALayerComesOrGoes) {
    PageEntry* basic = Page(Page::QXD_IDD_BASIC);
    UiRefreshPage(ctx_, basic, 1);
    const auto needsPaint = [&] {
        RECT r{};
        return GetUpdateRect(preview_->window, &r, FALSE) != FALSE;
    };
    ValidateRect(preview_->window, nullptr);
    CfgSetItemEncoded(ctx_, Item::zdmFuncSelectSort, 1 - CfgGetItemValue(ctx_, Item::zdmFuncSelectSort));
    UiRefreshPage(ctx_, basic, 0);
    EXPECT_FALSE(needsPaint()) << "repainted for a setting no layer reads";

    CfgSetItemEncoded(ctx_, Item::zdmDuplexType, Resource::IDB_E_DUP_L_P);
    CfgSetItemEncoded(ctx_, Item::zdmFuncSelectDuplex, 1);
    UiRefreshPage(ctx_, basic, 0);
    EXPECT_TRUE(needsPaint()) << "not repainted when the binding edge's layer came";
}

// The stamp is drawn on the page, the node's first value, and the layers come over it: it
// shows through the pages-per-sheet cells and the poster's picture as on a plain page.
TEST_P(SheetPreviewTest, TheStampShowsThroughTheLayersOverThePage) {
    const auto stampPixels = [&] {
        CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, 0);
        const Painted without = Paint();
        CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, 1);
        const Painted with = Paint();
        const RECT page = with.Box(kPageEdge);
        int differ = 0;
        for (LONG y = page.top; y < page.bottom; ++y)
            for (LONG x = page.left; x < page.right; ++x) differ += with.at(x, y) != without.at(x, y) ? 1 : 0;
        return differ;
    };
    SetTextStampOnA4(ctx_, 144);
    CfgSetItemValue(ctx_, Item::dmOrientation, kPortrait);
    CfgSetItemValue(ctx_, Item::zdmFuncSelectNup, 0);
    const int plain = stampPixels();
    ASSERT_GT(plain, 20) << "no stamp on the plain page";
    const struct {
        const char* what;
        DWORD kind;
        DWORD type;
    } cases[] = {{"4 up", Resource::IDS_NUP_4IN1, Resource::IDB_E_LAY_4A_P},
                 {"poster on 4 sheets", Resource::IDS_NUP_POSTER, Resource::IDB_E_POS_4_P}};
    for (const auto& c : cases) {
        CfgSetItemValue(ctx_, Item::zdmFuncSelectNup, 1);
        CfgSetItemEncoded(ctx_, Item::zdmNUPPOSTKind, c.kind);
        CfgSetItemEncoded(ctx_, Item::zdmNUPType, c.type);
        EXPECT_GT(stampPixels(), plain / 2) << c.what << ": the layers hide the stamp";
    }
}

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, SheetPicturesTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));
INSTANTIATE_TEST_SUITE_P(ReferencePrinters, SheetPreviewTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

}  // namespace
