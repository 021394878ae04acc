// The driver's document and device sheets opened and cancelled again and again through the
// common property-sheet entry, as `qsvl ui` opens them: the sheet turns to its second page (so
// a second page's dialog is made and painted), then it is cancelled. After each cycle no window is
// left, and GDI holds as many objects, DCs, window surfaces and update regions as it did
// before the cycle. A paper chosen in the document sheet and accepted is the paper, and the
// form, of the device mode the sheet hands back.
#include <gtest/gtest.h>

#include <platform/commctrl.h>
#include <platform/compstui.h>
#include <platform/control.h>
#include <platform/gdi_control.h>
#include <platform/user_control.h>
#include <platform/windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "table_ids.h"
#include "ui_printer_fixture.h"

namespace {

constexpr char16_t kCyclesCopier[] = u"Cycles Copier";
constexpr DWORD kModePrompt = 4;  // DM_PROMPT
constexpr DWORD kModeCopy = 2;    // DM_COPY

// What the process holds of windows and of GDI.
struct Held {
    size_t windows = 0;
    size_t gdiObjects = 0;  // objects and DCs
    PlatGdiWindowRecords records;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << "{windows " << h.windows << ", GDI objects and DCs " << h.gdiObjects << ", surfaces "
               << h.records.surfaces << ", update regions " << h.records.updateRegions << ", window DCs "
               << h.records.windowDcs << "}";
}

// The driver's sheet functions as the common entry calls them.
LONG DocumentSheets(PROPSHEETUI_INFO* info, LPARAM param) { return static_cast<LONG>(DrvDocumentPropertySheets(info, param)); }
LONG DeviceSheets(PROPSHEETUI_INFO* info, LPARAM param) { return static_cast<LONG>(DrvDevicePropertySheets(info, param)); }

Held Now() { return Held{PlatAllWindows().size(), PlatGdiLiveObjects(), PlatGdiWindowRecordCounts()}; }

// The idle hook of one cycle: the first time the sheet is idle it turns to the second page;
// the next time it presses Cancel.
struct Visit {
    HWND sheet = nullptr;
    int pages = -1;
    int shown = 0;
    bool cancelled = false;
};

void VisitPagesThenCancel(HWND window, void* context) {
    auto& v = *static_cast<Visit*>(context);
    if (v.cancelled) return;
    v.sheet = window;
    if (v.pages < 0) {
        HWND tabs = PropSheet_GetTabControl(window);
        v.pages = tabs != nullptr ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    }
    if (++v.shown < std::min(v.pages, 2)) {
        PropSheet_SetCurSel(window, nullptr, v.shown);
        return;
    }
    v.cancelled = true;
    PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

class SheetCyclesTest : public UiEntryPrinterTest {
protected:
    void SetUp() override {
        UiEntryPrinterTest::SetUp();
        ASSERT_TRUE(PlatRegisterModule(u"compstui.dll", PlatWindowSystemLibraryPath()));
        Install(kCyclesCopier);
        printer_ = Open(kCyclesCopier);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        PlatSetModalIdleHook(nullptr, nullptr);
        if (printer_ != nullptr) ClosePrinter(printer_);
        UiEntryPrinterTest::TearDown();
    }

    // Opens the sheet, visits its pages and cancels it; answers how many pages it showed.
    int Cycle(bool document) {
        name_ = kCyclesCopier;
        DOCUMENTPROPERTYHEADER doc{};
        DEVICEPROPERTYHEADER dev{};
        LPARAM header = 0;
        PFNPROPSHEETUI function = document ? DocumentSheets : DeviceSheets;
        if (document) {
            doc.cbSize = sizeof doc;
            doc.hPrinter = printer_;
            doc.pszPrinterName = name_.data();
            const LONG size = DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&doc));
            EXPECT_GT(size, 0);
            devmode_.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
            doc.pdmOut = reinterpret_cast<DEVMODEW*>(devmode_.data());
            doc.cbOut = static_cast<DWORD>(devmode_.size());
            doc.fMode = kModePrompt | kModeCopy;
            header = reinterpret_cast<LPARAM>(&doc);
        } else {
            dev.cbSize = sizeof dev;
            dev.hPrinter = printer_;
            dev.pszPrinterName = name_.data();
            header = reinterpret_cast<LPARAM>(&dev);
        }
        Visit visit;
        PlatSetModalIdleHook(VisitPagesThenCancel, &visit);
        DWORD result = 7;
        const LONG answer = CommonPropertySheetUIW(nullptr, function, header, &result);
        PlatSetModalIdleHook(nullptr, nullptr);
        PlatPumpMessages();
        EXPECT_TRUE(visit.cancelled);
        (void)answer;
        EXPECT_EQ(result, 0u) << "a cancelled sheet changes nothing";
        return visit.pages;
    }

    HANDLE printer_ = nullptr;
    std::u16string name_;
    std::vector<BYTE> devmode_;
};

TEST_F(SheetCyclesTest, OpeningAndCancellingASheetLeavesNothingBehind) {
    struct Row {
        const char* sheet;
        bool document;
    };
    for (const Row& row : {Row{"document", true}, Row{"device", false}}) {
        SCOPED_TRACE(row.sheet);
        // The first cycle may load what is kept for the whole process (stock objects, shared
        // icons, faces); every cycle after it must give back all it took.
        const Held before = Now();
        EXPECT_EQ(before.windows, 0u);
        const int pages = Cycle(row.document);
        EXPECT_GT(pages, 1) << "the sheet showed no pages to visit";
        const Held start = Now();
        EXPECT_EQ(start.windows, 0u);
        EXPECT_EQ(start.records, PlatGdiWindowRecords{}) << "the windows are gone; their records must be too";
        for (int cycle = 1; cycle <= 5; ++cycle) {
            SCOPED_TRACE(cycle);
            EXPECT_EQ(Cycle(row.document), pages);
            ASSERT_EQ(Now(), start);
        }
    }
}

// The idle hook of an accepted sheet: the first time the sheet is idle the Basic page is
// shown, the paper whose text starts with the wanted words chosen and OK pressed.
struct PaperChoice {
    std::u16string paper;
    bool chosen = false;
    bool done = false;
};

void ChoosePaperThenOk(HWND window, void* context) {
    auto& c = *static_cast<PaperChoice*>(context);
    if (c.done || SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) return;
    c.done = true;
    SendMessageW(window, PSM_SETCURSELID, 0, Page::QXD_IDD_BASIC);
    PlatPumpMessages();
    HWND list = GetDlgItem(PropSheet_GetCurrentPageHwnd(window), Control::QXD_IDC_PRESET_CHOICE_PAPERSIZE2);
    const LRESULT count = list != nullptr ? SendMessageW(list, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count && !c.chosen; ++i) {
        WCHAR text[256] = {};
        if (SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 256) continue;
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        if (std::u16string(text).rfind(c.paper, 0) != 0) continue;
        c.chosen = PlatChooseListItem(list, static_cast<int>(i));
        PlatPumpMessages();
    }
    PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
}

// The device mode an application gets back names the form of the paper chosen in the sheet,
// not the form of the paper the sheet opened with.
TEST_F(SheetCyclesTest, TheReturnedDevmodeNamesTheFormOfThePaperChosen) {
    struct Row {
        const char16_t* paper;  // the start of the list's text
        SHORT size;             // dmPaperSize
        const char16_t* form;   // dmFormName
    };
    const Row rows[] = {{u"Legal", 5, u"Legal"}, {u"A4", 9, u"A4"}, {u"Executive", 7, u"Executive"}};
    name_ = kCyclesCopier;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.paper, row.paper + std::char_traits<char16_t>::length(row.paper)));
        DOCUMENTPROPERTYHEADER doc{};
        doc.cbSize = sizeof doc;
        doc.hPrinter = printer_;
        doc.pszPrinterName = name_.data();
        const LONG size = DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&doc));
        ASSERT_GT(size, 0);
        devmode_.assign(static_cast<size_t>(size), 0);
        doc.pdmOut = reinterpret_cast<DEVMODEW*>(devmode_.data());
        doc.cbOut = static_cast<DWORD>(devmode_.size());
        doc.fMode = kModePrompt | kModeCopy;
        PaperChoice choice{row.paper};
        PlatSetModalIdleHook(ChoosePaperThenOk, &choice);
        DWORD result = 0;
        CommonPropertySheetUIW(nullptr, DocumentSheets, reinterpret_cast<LPARAM>(&doc), &result);
        PlatSetModalIdleHook(nullptr, nullptr);
        PlatPumpMessages();
        ASSERT_TRUE(choice.chosen) << "the Basic page offers no such paper";
        const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode_.data());
        EXPECT_EQ(dm->dmPaperSize, row.size);
        EXPECT_EQ(std::u16string(dm->dmFormName), row.form);
    }
}

}  // namespace
