// The print type on the Preset page of both reference printers, as a person takes it: the
// "Print type..." button opens the print-type dialog, and choosing Locked print without a PIN
// asks for one in that dialog. What is typed and confirmed there commits the choice; Cancel
// puts the earlier print type back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "paths_fixture.h"
#include "entry/ui_context.h"
#include "modules/advanced_module.h"

namespace {

struct PrintTypeModel {
    const char* file;
};

class PrintTypePathsTest : public PathsTest, public ::testing::WithParamInterface<PrintTypeModel> {
protected:
    const char* Model() const override { return GetParam().file; }

    // A person's typing into a box of the dialog.
    static void Type(HWND dialog, WORD id, std::u16string_view text) {
        HWND box = GetDlgItem(dialog, id);
        ASSERT_NE(box, nullptr) << id;
        ASSERT_TRUE(Shown(box)) << id;
        SetFocus(box);
        PlatTypeText(text);
        PlatPumpMessages();
    }
    // The Preset page's print-type list with the row of the text chosen.
    void ChooseType(HWND page, std::u16string_view text) {
        HWND list = GetDlgItem(page, Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE);
        ASSERT_NE(list, nullptr);
        const std::vector<std::u16string> rows = Items(list);
        const auto row = std::find(rows.begin(), rows.end(), text);
        ASSERT_NE(row, rows.end()) << "no row of that text";
        ASSERT_TRUE(PlatChooseListItem(list, static_cast<int>(row - rows.begin())));
        PlatPumpMessages();
    }
    LONG RawType() { return static_cast<LONG>(CfgGetItemValue(ctx_, Item::zdmPrnMethod)); }
};

// The button opens the print-type dialog (template 1019), whatever print type is chosen.
TEST_P(PrintTypePathsTest, ThePrintTypeButtonOpensThePrintTypeDialog) {
    HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
    ASSERT_NE(page, nullptr);
    WORD opened = 0;
    StartSteps({[&](HWND dialog) {
        PageEntry* entry = UiFindPageByHwnd(ctx_, dialog);
        opened = entry != nullptr ? static_cast<WORD>(entry->pageId) : 0;
        PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
    }});
    Click(page, Control::QXD_IDC_PRESET_BUTTON_PRINTTYPE);
    PlatSetModalIdleHook(nullptr, nullptr);
    EXPECT_EQ(opened, Page::QXD_IDD_DIALOG_PRINTTYPE);
    EXPECT_EQ(RawType(), 0) << "the print type stays as it was";
}

// Locked print without a PIN opens the dialog at once, with the PIN box of the new choice; a
// PIN typed and confirmed keeps Locked print, and Cancel leaves Locked print chosen without a
// PIN. OK without a PIN says that a PIN of four digits is needed and keeps the dialog open at
// the PIN box, asking no confirmation.
TEST_P(PrintTypePathsTest, LockedPrintWithoutAPinAsksForItInThePrintTypeDialog) {
    struct Case {
        const char* name;
        bool typed;   // the PIN typed, confirmed and OK pressed
        bool ok;      // OK pressed (without a PIN when none was typed); otherwise the dialog is cancelled
        LONG type;    // the print type afterwards
        std::u16string pin;
        size_t messages;
    };
    const std::vector<Case> cases = {
        {"pin typed and confirmed", true, true, kUiJobTypeSecure, u"1234", 0},
        {"dialog cancelled", false, false, kUiJobTypeSecure, u"", 0},
        {"ok without a pin", false, true, kUiJobTypeSecure, u"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetValue(Item::zdmPrnMethod, Resource::IDS_PRINTTYPE_NORMAL);
        CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::zdmJOBPassword), u"");
        HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
        ASSERT_NE(page, nullptr);
        PlatClearShownMessageBoxes();
        PlatScriptMessageBoxAnswers({IDOK});
        bool pinBoxShown = false;
        std::vector<std::function<void(HWND)>> steps = {[&](HWND dialog) {
            HWND box = GetDlgItem(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD);
            pinBoxShown = box != nullptr && Shown(box);
            if (!c.ok) {
                PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
                return;
            }
            if (c.typed) Type(dialog, Control::QXD_IDC_PRINTTYPE_EDIT_PASSWORD, c.pin);
            PlatClickWindow(GetDlgItem(dialog, IDOK));
        }};
        bool keptOpen = false;
        if (c.ok && !c.typed)
            steps.push_back([&](HWND dialog) {
                PageEntry* entry = UiFindPageByHwnd(ctx_, dialog);
                keptOpen = entry != nullptr && entry->pageId == Page::QXD_IDD_DIALOG_PRINTTYPE;
                PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
            });
        if (c.typed)
            steps.push_back([&](HWND confirm) {
                SetDlgItemTextW(confirm, Control::QXD_IDC_PASSWORD_INPUT_EDIT_PASSWORD, c.pin.c_str());
                PlatClickWindow(GetDlgItem(confirm, IDOK));
            });
        StartSteps(std::move(steps));
        ChooseType(page, String(Resource::IDS_PRINTTYPE_SECURITY));
        PlatSetModalIdleHook(nullptr, nullptr);
        const auto boxes = PlatShownMessageBoxes();
        ASSERT_EQ(boxes.size(), c.messages);
        if (c.messages != 0) {
            EXPECT_EQ(boxes[0].text, u"A locked print needs a password (PIN) of four digits. Enter the four digits.");
            EXPECT_TRUE(keptOpen) << "the print-type dialog stays open after the message";
        }
        EXPECT_TRUE(pinBoxShown) << "the dialog shows the PIN box of Locked print";
        EXPECT_EQ(RawType(), c.type);
        EXPECT_EQ(Setting(Item::zdmJOBPassword), c.pin);
        HWND list = GetDlgItem(page, Control::QXD_IDC_PRESET_CHOICE_PRINTTYPE);
        WCHAR shown[256] = {};
        GetWindowTextW(list, shown, 256);
        EXPECT_EQ(std::u16string(shown),
                  String(c.type == kUiJobTypeSecure ? Resource::IDS_PRINTTYPE_SECURITY : Resource::IDS_PRINTTYPE_NORMAL));
        DestroyWindow(page);
        PlatPumpMessages();
    }
}

// The dialog opened for each print type shows that type's rows only (label, box, help
// button), one under the other without a row's gap between them: the template puts the boxes
// no type shows together in one place. Nothing moves: the buttons and the dialog keep the
// template's places and size whatever the type.
TEST_P(PrintTypePathsTest, TheDialogShowsOnlyTheChosenPrintTypesRowsOneUnderTheOther) {
    using namespace Control;
    const std::vector<WORD> userId = {QXD_IDC_PRINTTYPE_STATIC_USER_ID, QXD_IDC_PRINTTYPE_EDIT_USERID,
                                      QXD_IDC_PRINTTYPE_STATIC_USERID_HELP};
    const std::vector<WORD> password = {QXD_IDC_PRINTTYPE_STATIC_PASSWORD, QXD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP,
                                        QXD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP2};
    const std::vector<WORD> stored = {QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED, QXD_IDC_PRINTTYPE_STATIC_BORDER,
                                      QXD_IDC_PRINTTYPE_EDIT_DOCUMENT,        QXD_IDC_PRINTTYPE_STATIC_DOCUMENT_HELP,
                                      QXD_IDC_PRINTTYPE_STATIC_OWNER,         QXD_IDC_PRINTTYPE_EDIT_OWNER,
                                      QXD_IDC_PRINTTYPE_STATIC_OWNER_HELP};
    const std::vector<WORD> merge = {QXD_IDC_PRINTTYPE_STATIC_NAME, QXD_IDC_PRINTTYPE_EDIT_NAME,
                                     QXD_IDC_PRINTTYPE_STATIC_FILE_HELP};
    // Every control of the form; the boxes of print types these printers do not offer (hold,
    // save, print and save, the shared job) are never shown.
    std::vector<WORD> form = {QXD_IDC_PRINTTYPE_EDIT_PASSWORD,           QXD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE,
                              QXD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE, QXD_IDC_PRINTTYPE_EDIT_NAME_HOLD,
                              QXD_IDC_PRINTTYPE_EDIT_NAME_SAVE,          QXD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE,
                              QXD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA};
    for (const auto* part : {&userId, &password, &stored, &merge}) form.insert(form.end(), part->begin(), part->end());
    auto with = [](std::vector<WORD> a, const std::vector<WORD>& b) {
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end());
        return a;
    };
    struct Case {
        const char* name;
        WORD type;
        std::vector<WORD> shown;
        std::vector<WORD> boxes;  // the boxes shown, top to bottom
    };
    const std::vector<Case> cases = {
        {"normal", Resource::IDS_PRINTTYPE_NORMAL, with(userId, {}), {QXD_IDC_PRINTTYPE_EDIT_USERID}},
        {"sample", Resource::IDS_PRINTTYPE_PROOF, with(userId, {}), {QXD_IDC_PRINTTYPE_EDIT_USERID}},
        {"locked", Resource::IDS_PRINTTYPE_SECURITY, with(with(userId, password), {QXD_IDC_PRINTTYPE_EDIT_PASSWORD}),
         {QXD_IDC_PRINTTYPE_EDIT_USERID, QXD_IDC_PRINTTYPE_EDIT_PASSWORD, QXD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP2}},
        {"stored", Resource::IDS_PRINTTYPE_STORED, with(with(userId, password), stored),
         {QXD_IDC_PRINTTYPE_EDIT_USERID, QXD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED, QXD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP2,
          QXD_IDC_PRINTTYPE_EDIT_DOCUMENT, QXD_IDC_PRINTTYPE_EDIT_OWNER}},
        {"merge", Resource::IDS_PRINTTYPE_MARGE, with(userId, merge),
         {QXD_IDC_PRINTTYPE_EDIT_USERID, QXD_IDC_PRINTTYPE_EDIT_NAME}},
    };
    RECT firstOk{};
    RECT firstFrame{};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetValue(Item::zdmPrnMethod, c.type);
        HWND page = OpenChildPage(Page::QXD_IDD_PRESET);
        ASSERT_NE(page, nullptr);
        std::vector<WORD> shown;
        std::vector<RECT> boxes;
        RECT ok{};
        RECT frame{};
        StartSteps({[&](HWND dialog) {
            GetWindowRect(dialog, &frame);
            for (WORD id : form)
                if (HWND control = GetDlgItem(dialog, id); control != nullptr && Shown(control)) shown.push_back(id);
            for (WORD id : c.boxes) {
                RECT r{};
                GetWindowRect(GetDlgItem(dialog, id), &r);
                boxes.push_back(r);
            }
            GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
            PlatClickWindow(GetDlgItem(dialog, IDCANCEL));
        }});
        Click(page, QXD_IDC_PRESET_BUTTON_PRINTTYPE);
        PlatSetModalIdleHook(nullptr, nullptr);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.shown);
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 1; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].left, boxes[0].left) << "box " << c.boxes[i] << " stands in the boxes' column";
            const int gap = boxes[i].top - boxes[i - 1].bottom;
            EXPECT_GT(gap, 0) << "box " << c.boxes[i] << " overlaps the row above";
            EXPECT_LT(gap, boxes[0].bottom - boxes[0].top) << "a gap above box " << c.boxes[i];
        }
        EXPECT_GT(ok.left, boxes.back().right) << "the buttons stand beside the rows";
        if (first) {
            firstOk = ok;
            firstFrame = frame;
            first = false;
        }
        EXPECT_EQ(ok.top - frame.top, firstOk.top - firstFrame.top) << "the buttons moved";
        EXPECT_EQ(frame.bottom - frame.top, firstFrame.bottom - firstFrame.top) << "the dialog changed its size";
        DestroyWindow(page);
        PlatPumpMessages();
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, PrintTypePathsTest,
                         ::testing::Values(PrintTypeModel{"QSVLC4525.PPD"}, PrintTypeModel{"QSVLM4020.PPD"}),
                         [](const ::testing::TestParamInfo<PrintTypeModel>& info) {
                             return std::string(info.param.file).substr(0, 9);
                         });

}  // namespace
