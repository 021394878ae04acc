// Every picture the two reference printers' pages and dialogs can show loads the way the
// sheets load it: the module its id belongs to, found by the user interface's own loader,
// then LoadImageW; and the picture controls of the painted pages draw something.
#include <platform/gdi.h>
#include <platform/resources.h>

#include <algorithm>
#include <cstring>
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
    for (const DWORD id : {6169u, 6171u, 6184u, 6235u, 6237u, 6238u}) EXPECT_EQ(ids.count(id), 1u) << id;
    const bool finisher = std::string(GetParam()) == "QSVLC4525.PPD";
    // Both show the page's orientation, the colour mode, the document and printed sizes and
    // the paper going in and coming out beside those choices; only the copier shows the
    // toner colours.
    for (const DWORD id : {6002u, 6003u, 6006u, 6007u, 6009u, 6011u, 6167u, 6168u}) EXPECT_EQ(ids.count(id), 1u) << id;
    EXPECT_EQ(ids.count(6005u), finisher ? 1u : 0u);
    for (const DWORD id : {6259u, 6263u, 6291u, 6293u}) EXPECT_EQ(ids.count(id), finisher ? 1u : 0u) << id;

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

// The pictures of the drawn lists, row by row as the list asks its page to draw them: the
// picture at the row's left, the row's background everywhere else (no black block).
TEST_P(SheetPicturesTest, PictureListRowsShowTheirPictureOverTheRowsBackground) {
    int listsSeen = 0;
    for (const WORD pageId : {Page::QXD_IDD_EDIT, Page::QXD_IDD_FINISH}) {
        HWND page = OpenSheetPage(pageId);
        ASSERT_NE(page, nullptr) << pageId;
        PageEntry* entries = Page(pageId);
        for (SHORT c = 0; c < entries->controlCount; ++c) {
            const ControlEntry& entry = entries->controls[c];
            if (entry.controlKind != kDrawnList || (entry.optionFlags & kFlagPictureList) == 0) continue;
            HWND list = GetDlgItem(page, entry.controlId);
            if (list == nullptr) continue;
            RECT client{};
            GetClientRect(list, &client);
            const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
            EXPECT_GE(height, kListPictureHeight) << entry.controlId;
            const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            if (count == 0) continue;  // the model offers nothing: a list the refresh hides
            ++listsSeen;
            for (int row = 0; row < count; ++row) {
                for (const UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
                    const std::vector<COLORREF> pixels = DrawListRow(page, list, entry.controlId, row, state,
                                                                 client.right, height);
                    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * client.right + x)]; };
                    const COLORREF background = at(client.right - 1, height - 1);
                    const std::string where = std::to_string(entry.controlId) + " row " + std::to_string(row);
                    EXPECT_NE(background, RGB(0, 0, 0)) << where;
                    // The picture fills the square at the row's left; the row's name follows a
                    // small gap after it.
                    EXPECT_EQ(at(std::max(height, kListPictureWidth) + 1, height / 2), background)
                        << where << ": between the picture and its name";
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
            }
        }
        DestroyWindow(frame_);
        frame_ = nullptr;
    }
    // Pages per sheet and binding edges; on the copier staples and punch holes as well.
    EXPECT_EQ(listsSeen, std::string(GetParam()) == "QSVLC4525.PPD" ? 4 : 2);
}

// The lock marks beside the disabled lists of the Edit page draw the padlock over the page's
// background.
TEST_P(SheetPicturesTest, LockPicturesShowThePadlock) {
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
    ASSERT_FALSE(locks.empty()) << "the binding edges and pages per sheet are locked on both printers";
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

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, SheetPicturesTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

}  // namespace
