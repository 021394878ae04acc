// What shows behind the pictures of the sheets' pages, on both reference printers, with the
// sheets opened through the common property-sheet entry as the print subsystem opens them: a
// picture drawn with a transparent colour stands on its page without a square of another
// colour around it. The corner of the picture's control (the picture's transparent room or
// the control's own background) is the colour of the page just left of the control, and that
// is the page's background: the tab body while themes are on, the button face while they are
// off.
#include <gtest/gtest.h>

#include <platform/gdi.h>
#include <platform/user_control.h>

#include <string>

#include "sheet_pages.h"
#include "root_files.h"
#include "sheet_fixture.h"
#include "table_ids.h"

namespace {

struct PictureRow {
    bool document;  // the document sheet, else the device sheet
    WORD page;
    WORD control;
    const char* what;
};

const PictureRow kPictureRows[] = {
    {true, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BMP_PAPERSIZE, "the paper size"},
    {true, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BMP_COLOR, "the colour mode"},
    {true, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BMP_ORIENTATION, "the orientation, in its group box"},
    {true, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BMP_INPUT, "the paper source"},
    {true, Page::QXD_IDD_BASIC, Control::QXD_IDC_BASIC_BMP_PRINTER, "the printer"},
    {true, Page::QXD_IDD_PRINTQUALITY, Control::QXD_IDC_PRINTQUALITY_BMP_STANDARD, "a print mode, beside its button"},
    {true, Page::QXD_IDD_DIALOG_INIT, Control::QXD_IDC_INIT_BMP_SHOWTYPE_PRESET, "the preset page's way"},
    {true, Page::QXD_IDD_DIALOG_INIT, Control::QXD_IDC_INIT_BMP_A4FIT, "the fitting to a standard size"},
    {false, Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_BMP_PRINTER, "the printer with its options"},
};

class PageBackgroundsTest : public SheetTest {
protected:
    void TearDown() override {
        PlatSetThemesActive(true);
        SheetTest::TearDown();
    }
};

TEST_F(PageBackgroundsTest, ATransparentPictureShowsThePageItStandsOn) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        InstallModel(model);
        // With themes on the pages and the pictures' transparent room are the tab body; with
        // them off both are the button face.
        for (const bool themes : {true, false}) {
            PlatSetThemesActive(themes);
            const COLORREF background = PageBackground();
            EXPECT_EQ(background != face, themes);
            for (const PictureRow& row : kPictureRows) {
                SCOPED_TRACE(std::string(model) + (themes ? ", themes on: " : ", themes off: ") + row.what);
                const bool shown = CheckPage(model, row.document, row.page, [&](HWND page) {
                    ASSERT_TRUE(PlatPaintWindowToPng(page, HostPathOf(u"C:\\_qsvl\\page.png")));
                    HWND picture = GetDlgItem(page, row.control);
                    ASSERT_NE(picture, nullptr);
                    ASSERT_TRUE(IsWindowVisible(picture));
                    RECT r{};
                    GetWindowRect(picture, &r);
                    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
                    const COLORREF beside = WindowPixel(page, r.left - 3, (r.top + r.bottom) / 2);
                    EXPECT_EQ(beside, background) << "the page left of the picture";
                    EXPECT_EQ(WindowPixel(picture, 0, 0), beside) << "the picture's top left corner";
                    EXPECT_EQ(WindowPixel(picture, r.right - r.left - 1, r.bottom - r.top - 1), beside)
                        << "the picture's bottom right corner";
                });
                EXPECT_TRUE(shown) << "page " << row.page;
            }
        }
        PlatSetThemesActive(true);
    }
}

// The Initial settings page's tray lines (name, paper, media and picture painted by the
// driver) stand on the button face whether themes are on or off: the line's last column,
// beside its words, and its top left corner.
TEST_F(PageBackgroundsTest, TrayLinesStandOnTheButtonFace) {
    const WORD lines[] = {Control::QXD_IDC_INIT_STATIC_MULTITRAY, Control::QXD_IDC_INIT_STATIC_TRAY1};
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        InstallModel(model);
        for (const bool themes : {true, false}) {
            PlatSetThemesActive(themes);
            const COLORREF background = GetSysColor(COLOR_BTNFACE);
            SCOPED_TRACE(std::string(model) + (themes ? ", themes on" : ", themes off"));
            const bool shown = CheckPage(model, true, Page::QXD_IDD_DIALOG_INIT, [&](HWND page) {
                for (WORD id : lines) {
                    HWND line = GetDlgItem(page, id);
                    ASSERT_NE(line, nullptr) << id;
                    ASSERT_TRUE(IsWindowVisible(line)) << id;
                    UpdateWindow(line);
                    RECT r{};
                    GetClientRect(line, &r);
                    EXPECT_EQ(WindowPixel(line, r.right - 1, r.bottom / 2), background) << "beside the line " << id;
                    EXPECT_EQ(WindowPixel(line, 0, 0), background) << "the line's top left corner " << id;
                }
            });
            EXPECT_TRUE(shown);
        }
        PlatSetThemesActive(true);
    }
}

}  // namespace
