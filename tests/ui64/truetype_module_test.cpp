// The TrueType substitution module on the font page and the user's font dialog: the two
// lists as a person sees them, the selection between them, the substitution table rebuilt
// from the list, the defaults, and the drawn rows.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "modules/truetype_module.h"
#include "qsvl/font_classes.h"
#include "qsvl/settings.h"
#include "settings/font_lists.h"
#include "setup/printer_data.h"
#include "stamps_module_fixture.h"
#include "store/printer_data_lists.h"

namespace {

class StampsTrueTypeTest : public StampsModuleTest {
protected:
    void SetUp() override {
        StampsModuleTest::SetUp();
        // A vertical face, a raster font and a device font of the screen, beside the TrueType
        // faces it lists.
        PlatSetExtraFontFamilies({{u"@Courier New", TRUETYPE_FONTTYPE},
                                  {u"Terminal", RASTER_FONTTYPE},
                                  {u"Device Gothic", DEVICE_FONTTYPE}});
    }
    HWND Fonts() { return GetDlgItem(page_, Control::QXD_IDC_TTF_CHOICE_TTF); }
    HWND Devices() { return GetDlgItem(page_, Control::QXD_IDC_TTF_CHOICE_DEVICEFONT); }
    void Open(WORD pageId) {
        page_ = OpenHosted(pageId);
        ASSERT_NE(page_, nullptr);
    }
    void ChooseFamily(const std::u16string& face) {
        const int row = IndexStartingWith(Fonts(), TtfRow(face, u"").substr(0, 34));
        ASSERT_GE(row, 0) << "no row for the family";
        ASSERT_TRUE(PlatChooseListItem(Fonts(), row));
    }
    void ChooseDevice(const std::u16string& name) {
        const auto items = Items(Devices());
        const auto it = std::find(items.begin(), items.end(), name);
        ASSERT_NE(it, items.end());
        ASSERT_TRUE(PlatChooseListItem(Devices(), static_cast<int>(it - items.begin())));
    }
    std::u16string Substitute(const std::u16string& face) { return UiFindFontSubstitute(ctx_, face.c_str()); }
    LONG TableRows() { return Value(Item::zdmFontTableNum); }

    HWND page_ = nullptr;
};

TEST_F(StampsTrueTypeTest, ListsShowTheTrueTypeFamiliesWithTheirSubstitutesAndTheDeviceFonts) {
    Open(Page::QXD_IDD_TTF);
    const auto rows = Items(Fonts());
    auto has = [&](const std::u16string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
    EXPECT_TRUE(has(TtfRow(u"Times New Roman", u"QSVL Serif")));
    EXPECT_TRUE(has(TtfRow(u"Courier New", u"QSVL Mono")));
    EXPECT_TRUE(has(TtfRow(u"Arial", u"QSVL Sans")));
    EXPECT_TRUE(has(TtfRow(u"Tahoma", u"QSVL Sans"))) << "a plain family without an entry prints with the sans font";
    EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.rfind(u"DejaVu Sans ", 0) == 0; }))
        << "the family Arial is drawn with is not listed beside it";
    for (const auto& row : rows) {
        EXPECT_NE(row[0], u'@') << "vertical faces are not listed";
        EXPECT_NE(row.compare(0, 8, u"Terminal"), 0) << "raster fonts are not listed";
        EXPECT_NE(row.compare(0, 13, u"Device Gothic"), 0) << "device fonts of the screen are not listed";
    }
    EXPECT_EQ(Items(Devices()), (std::vector<std::u16string>{u"QSVL Sans", u"QSVL Sans Bold", u"QSVL Sans Italic",
                                                             u"QSVL Serif", u"QSVL Serif Bold", u"QSVL Mono",
                                                             u"QSVL Sans Condensed", u"QSVL Symbol", u"QSVL Barcode",
                                                             u"QSVL OCR-B"}));
    // Row 0 is selected and its face part (with its padding) is in the edit; the device-font
    // list starts with no row selected.
    EXPECT_EQ(SendMessageW(Fonts(), LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Text(GetDlgItem(page_, Control::QXD_IDC_TTF_SELECT_TTF)), rows[0].substr(0, 32));
    EXPECT_EQ(SendMessageW(Devices(), LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(StampsTrueTypeTest, ChoosingAFamilySelectsItsSubstituteUnlessTheDeviceListLacksIt) {
    // Times New Roman is substituted by a device font the printer does not have.
    std::vector<BYTE> table(kFontTableEntrySize * 2, 0);
    auto put = [&](size_t at, std::u16string_view name) {
        for (size_t i = 0; i < name.size(); ++i) {
            table[at + 2 * i] = static_cast<BYTE>(name[i] & 0xFF);
            table[at + 2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
        }
    };
    put(0, u"Times New Roman");
    put(64, u"Gone Font");
    put(128, u"Courier New");
    put(192, u"QSVL Mono");
    auto* block = static_cast<BYTE*>(CfgAlloc(table.size()));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, table.data(), table.size());
    ASSERT_TRUE(UiSetFontSubstTable(ctx_, 2, block));

    Open(Page::QXD_IDD_TTF);
    ChooseFamily(u"Courier New");
    EXPECT_EQ(Selected(Devices()), u"QSVL Mono");
    EXPECT_EQ(Text(GetDlgItem(page_, Control::QXD_IDC_TTF_SELECT_TTF)), TtfRow(u"Courier New", u"").substr(0, 32));
    ChooseFamily(u"Times New Roman");
    EXPECT_EQ(Selected(Devices()), u"QSVL Mono") << "a substitute the list lacks leaves the device selection";
    EXPECT_EQ(Text(GetDlgItem(page_, Control::QXD_IDC_TTF_SELECT_TTF)), TtfRow(u"Times New Roman", u"").substr(0, 32));
}

TEST_F(StampsTrueTypeTest, AFamilyTheTableDoesNotNamePrintsWithDeviceFontZero) {
    // Listed faces (drawn with the families scripts/setup installs): without a row each shows
    // device font 0, the font the printer prints a face the job's table does not name with.
    struct Case {
        const char16_t* face;
        const char16_t* printerFont;
        bool tableRow;
        const char* what;
    };
    const Case cases[] = {
        {u"Consolas", u"QSVL Sans", false, "fixed pitch"},
        {u"OpenSymbol", u"QSVL Sans", false, "symbol character set"},
        {u"Tahoma", u"QSVL Sans", false, "plain sans"},
        {u"Arial", u"QSVL Sans", true, "a model row"},
        {u"Liberation Mono", u"QSVL Mono", true, "the model's metric-compatible family"},
        {u"Liberation Sans Narrow", u"QSVL Sans Condensed", true, "a model row"},
        {u"Courier New", u"QSVL Mono", true, "a model row"},
        {u"Times New Roman", u"QSVL Serif", true, "a model row"},
    };
    Open(Page::QXD_IDD_TTF);
    for (const Case& c : cases) {
        const std::u16string face(c.face);
        EXPECT_GE(IndexStartingWith(Fonts(), TtfRow(face, c.printerFont)), 0)
            << c.what << ": " << std::string(face.begin(), face.end()) << " (installed by scripts/setup)";
        EXPECT_EQ(CfgFontTableRow(ctx_, face, nullptr), c.tableRow) << c.what;
        ChooseFamily(face);
        EXPECT_EQ(Selected(Devices()), c.printerFont) << c.what;
    }
}

TEST_F(StampsTrueTypeTest, ChoosingADeviceFontRebuildsTheRowsOffDeviceFontZeroAndKeepsThoseOfMissingFamilies) {
    Open(Page::QXD_IDD_TTF);
    ChooseFamily(u"Tahoma");
    ChooseDevice(u"QSVL Symbol");
    EXPECT_EQ(Selected(Fonts()), TtfRow(u"Tahoma", u"QSVL Symbol")) << "the row is replaced and stays selected";
    auto row = [&](const char16_t* face) {
        std::u16string font;
        return CfgFontTableRow(ctx_, face, &font) ? font : u"(none)";
    };
    // Rows of listed families whose printer font is not device font 0, and the table's row of
    // the family this machine lacks (Arial Narrow), which the list cannot show.
    EXPECT_EQ(row(u"Tahoma"), u"QSVL Symbol");
    EXPECT_EQ(row(u"Times New Roman"), u"QSVL Serif");
    EXPECT_EQ(row(u"Liberation Sans Narrow"), u"QSVL Sans Condensed");
    EXPECT_EQ(row(u"Arial Narrow"), u"QSVL Sans Condensed");
    // The model's rows of listed families stay, the fixed-pitch ones too: without a row they
    // would print with device font 0.
    EXPECT_EQ(row(u"Courier New"), u"QSVL Mono");
    EXPECT_EQ(row(u"Liberation Mono"), u"QSVL Mono");
    // A listed family on device font 0 needs no row, the model's Arial row neither.
    EXPECT_EQ(row(u"Consolas"), u"(none)");
    EXPECT_EQ(row(u"Arial"), u"(none)");
    const LONG rows = TableRows();

    // Put on device font 0 a family loses its row, and its list row stays where it was.
    const int courier = IndexStartingWith(Fonts(), u"Courier New");
    for (const std::u16string face : {u"Tahoma", u"Times New Roman", u"Courier New"}) {
        ChooseFamily(face);
        ChooseDevice(u"QSVL Sans");
    }
    EXPECT_EQ(row(u"Tahoma"), u"(none)");
    EXPECT_EQ(row(u"Times New Roman"), u"(none)");
    EXPECT_EQ(row(u"Courier New"), u"(none)");
    EXPECT_EQ(TableRows(), rows - 3);
    EXPECT_EQ(IndexStartingWith(Fonts(), TtfRow(u"Courier New", u"QSVL Sans")), courier);
    // A family put on another font gets its row back.
    ChooseFamily(u"Consolas");
    ChooseDevice(u"QSVL Mono");
    EXPECT_EQ(row(u"Consolas"), u"QSVL Mono");
    EXPECT_EQ(TableRows(), rows - 2);
}

// A printer whose fonts are all option fonts: device font 0 is the first of them, the font a
// family without a row shows and the font whose rows the rebuilt table leaves out.
TEST_F(StampsTrueTypeTest, WithoutDeviceFontsTheFirstOptionFontIsDeviceFontZero) {
    SIZE_T size = 0;
    const auto* devices = static_cast<const BYTE*>(CfgResolveFontList(static_cast<DWORD>(Value(Item::zdmDeviceFont)), &size));
    const LONG count = Value(Item::zdmDeviceFontNum);
    ASSERT_NE(devices, nullptr);
    ASSERT_GT(count, 0);
    auto* options = static_cast<BYTE*>(CfgAlloc(size));
    ASSERT_NE(options, nullptr);
    std::memcpy(options, devices, size);
    const DWORD ref = CfgRegisterFontList(options, size);
    ASSERT_NE(ref, 0u);
    StoSetFontListItems(ctx_, Item::zdmOptionFontNum, Item::zdmOptionFont, static_cast<DWORD>(count), ref);
    StoSetFontListItems(ctx_, Item::zdmDeviceFontNum, Item::zdmDeviceFont, 0, 0);
    ASSERT_EQ(std::u16string(UiGetDeviceFontName(ctx_, 0)), u"QSVL Sans");

    Open(Page::QXD_IDD_TTF);
    EXPECT_GE(IndexStartingWith(Fonts(), TtfRow(u"Tahoma", u"QSVL Sans")), 0)
        << "a family without a row shows device font 0";
    ChooseFamily(u"Times New Roman");
    ChooseDevice(u"QSVL Sans");
    EXPECT_FALSE(CfgFontTableRow(ctx_, u"Times New Roman", nullptr)) << "a family put on device font 0 needs no row";
    EXPECT_GE(IndexStartingWith(Fonts(), TtfRow(u"Times New Roman", u"QSVL Sans")), 0);
}

TEST_F(StampsTrueTypeTest, DefaultButtonBringsTheDefaultTableBackIntoTheList) {
    // The set-up keeps the model's table in the printer data as the printer's default.
    ASSERT_TRUE(UiWriteDefaultFontTableOnce(printer_, ctx_));
    Open(Page::QXD_IDD_TTF);
    const LONG defaults = TableRows();
    ASSERT_GT(defaults, 0);
    ChooseFamily(u"Courier New");
    ChooseDevice(u"QSVL Symbol");
    ASSERT_EQ(Substitute(u"Courier New"), u"QSVL Symbol");
    PlatClickWindow(GetDlgItem(page_, Control::QXD_IDC_TTF_BUTTON_DEFAULT));
    EXPECT_EQ(Substitute(u"Courier New"), u"QSVL Mono");
    EXPECT_EQ(TableRows(), defaults);
    EXPECT_GE(IndexStartingWith(Fonts(), TtfRow(u"Courier New", u"QSVL Mono")), 0);
    EXPECT_EQ(SendMessageW(Fonts(), LB_GETCURSEL, 0, 0), 0);
}

TEST_F(StampsTrueTypeTest, DeviceListIsDisabledOnTheUserDialogAndScrollsToTheSubstitute) {
    struct Case {
        const char* what;
        WORD page;
        LONG callSource;
        bool enabled;
    };
    const Case cases[] = {
        {"font page from the printer's properties", Page::QXD_IDD_TTF, 1, true},
        {"font page without a calling source", Page::QXD_IDD_TTF, 0, false},
        {"user font dialog", Page::QXD_IDD_DIALOG_USER_TTF, 1, false},
    };
    for (const Case& c : cases) {
        SetValue(Item::zdmCallSrc, c.callSource);
        Open(c.page);
        // Three rows high, whatever the page's layout: the substitute lies below them.
        RECT frame{};
        GetWindowRect(Devices(), &frame);
        const int rowHeight = static_cast<int>(SendMessageW(Devices(), LB_GETITEMHEIGHT, 0, 0));
        SetWindowPos(Devices(), nullptr, 0, 0, frame.right - frame.left, 3 * rowHeight + 4, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(Enabled(Devices()), c.enabled) << c.what;
        ChooseFamily(u"Courier New");
        EXPECT_EQ(Selected(Devices()), u"QSVL Mono") << c.what;
        if (!c.enabled) {
            // Scrolled as far as the list goes towards the substitute, which is in view.
            const LRESULT selected = SendMessageW(Devices(), LB_GETCURSEL, 0, 0);
            RECT item{};
            RECT client{};
            SendMessageW(Devices(), LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
            GetClientRect(Devices(), &client);
            EXPECT_GT(SendMessageW(Devices(), LB_GETTOPINDEX, 0, 0), 0) << c.what;
            EXPECT_TRUE(item.top >= 0 && item.bottom <= client.bottom) << c.what << ": the substitute is in view";
        }
        DestroyWindow(page_);
    }
}

TEST_F(StampsTrueTypeTest, RowsAreDrawnInTheColoursOfTheirState) {
    Open(Page::QXD_IDD_TTF);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto draw = [&](HWND list, UINT state) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
        item.itemID = 0;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = list;
        item.hDC = dc;
        item.rcItem = {0, 0, 200, 16};
        SendMessageW(page_, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    };
    // A selected family row: the highlight behind the face's padding and right of the
    // substitute, with the divider left of the middle and the line along the bottom.
    draw(Fonts(), ODS_SELECTED);
    EXPECT_EQ(GetPixel(dc, 96, 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 196, 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(GetPixel(dc, 99, 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(GetPixel(dc, 40, 15), GetSysColor(COLOR_HIGHLIGHT));
    // An unselected device-font row: the window colour and no lines.
    draw(Devices(), 0);
    EXPECT_EQ(GetPixel(dc, 150, 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetPixel(dc, 99, 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetPixel(dc, 150, 15), GetSysColor(COLOR_WINDOW));
    // The disabled device list of the user dialog: the button face.
    DestroyWindow(page_);
    Open(Page::QXD_IDD_DIALOG_USER_TTF);
    draw(Devices(), ODS_SELECTED);
    EXPECT_EQ(GetPixel(dc, 150, 2), GetSysColor(COLOR_BTNFACE));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
