// The buttons a person presses to open a dialog, on new printers of both reference models:
// each opens the dialog it names, on the page where a person finds it (the initial settings'
// buttons inside the dialog the Preset page opens). The sheets are opened through the common
// property-sheet entry as the print subsystem opens them; the clicks run through the steps of
// `qsvl ui --script`, whose `controls` step names the page or dialog in front.
#include <gtest/gtest.h>

#include <platform/user_control.h>

#include <set>
#include <string>
#include <vector>

#include "root_files.h"
#include "sheet_fixture.h"
#include "table_ids.h"

namespace {

struct ButtonRow {
    bool document;    // the document sheet, else the device sheet
    const char* page;  // the sheet's page the person starts on
    WORD opener;      // a button of that page that opens the dialog holding the button, or 0
    WORD button;
    const char* shows;  // the page or dialog in front after the click
};

const ButtonRow kButtonRows[] = {
    {true, "QXD_IDD_PRESET", 0, Control::QXD_IDC_PRESET_BUTTON_INIT, "QXD_IDD_DIALOG_INIT"},
    {true, "QXD_IDD_BASIC", 0, Control::QXD_IDC_BASIC_BUTTON_PRINT_TYPE, "QXD_IDD_DIALOG_PRINTTYPE"},
    {true, "QXD_IDD_PRINTQUALITY", 0, Control::QXD_IDC_PRINTQUALITY_BUTTON_STATUS, "QXD_IDD_DIALOG_STATUS"},
    {false, "QXD_IDD_DIALOG_OPTION", 0, Control::QXD_IDC_OPTION_BUTTON_VERSION, "QXD_IDD_DIALOG_VERSION"},
    {true, "QXD_IDD_PRESET", Control::QXD_IDC_PRESET_BUTTON_INIT, Control::QXD_IDC_INIT_BUTTON_ROTATION,
     "QXD_IDD_DIALOG_ROTATION"},
    {true, "QXD_IDD_PRESET", Control::QXD_IDC_PRESET_BUTTON_INIT, Control::QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION,
     "QXD_IDD_DIALOG_ORIENTATION"},
};

// The model INIs lie beside the model file, as an installation of the driver puts them there:
// they hold the built-in stamps.
class SheetButtonsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        for (const char* ini : {"QXDRV2.ini", "QXINST.INI"})
            ASSERT_TRUE(WriteRootFile(std::u16string(kDriverDirectory) + U16(ini), ReferenceModelText(ini)));
    }
};

TEST_F(SheetButtonsTest, EachButtonOpensTheDialogItNames) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        for (const ButtonRow& row : kButtonRows) {
            SCOPED_TRACE(std::string(row.page) + " > " + std::to_string(row.opener) + " > " +
                         std::to_string(row.button));
            std::string script = "page " + std::string(row.page) + "\n";
            if (row.opener != 0) script += "click " + std::to_string(row.opener) + "\n";
            script += "click " + std::to_string(row.button) + "\ncontrols\npress Cancel\n";
            if (row.opener != 0) script += "press Cancel\n";
            script += "press Cancel\n";
            const std::string shown = RunSteps(model, row.document, script);
            EXPECT_NE(shown.find("page " + std::string(row.shows) + " in "), std::string::npos) << shown;
        }
    }
}

// The Others page's save/restore button opens the settings-file dialog, which saves, reads
// and deletes settings files: a save dialog of settings files.
TEST_F(SheetButtonsTest, SaveRestoreOpensTheSettingsFileDialog) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        PlatClearShownFileDialogs();
        RunSteps(model, true,
                 "page QXD_IDD_OTHERS\nclick " + std::to_string(Control::QXD_IDC_OTHERS_BUTTON_SAVE_RESTORE) +
                     "\npress Cancel\n");
        const std::vector<PlatShownFileDialog> shown = PlatShownFileDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].save);
        ASSERT_FALSE(shown[0].filters.empty());
        EXPECT_NE(shown[0].filters[0].find(u"*.vst"), std::u16string::npos);
    }
}

// The initial settings' Defaults button puts the choices a person changed back: the two
// paper-fitting boxes ticked (and, where the copier offers another, the print area) come back
// clear after the click.
TEST_F(SheetButtonsTest, InitialSettingsDefaultsPutTheChoicesBack) {
    struct Row {
        const char* model;
        bool printArea;
    };
    for (const Row& row : {Row{"QSVLC4525.PPD", true}, Row{"QSVLM4020.PPD", false}}) {
        SCOPED_TRACE(row.model);
        InstallModel(row.model);
        std::string script = "page QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\n";
        if (row.printArea) script += "choose QXD_IDC_INIT_CHOICE_PRINTAREA 1\n";
        script += "check QXD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE on\ncheck QXD_IDC_INIT_CHOICE_A4FIT on\ncontrols\nclick " +
                  std::to_string(Control::QXD_IDC_INIT_BUTTON_DEFAULT) + "\ncontrols\npress Cancel\npress Cancel\n";
        const std::string shown = RunSteps(row.model, true, script);
        const size_t after = shown.rfind("page QXD_IDD_DIALOG_INIT in ");
        ASSERT_NE(after, std::string::npos) << shown;
        const std::string before = shown.substr(0, after);
        const std::string last = shown.substr(after);
        for (const char* box : {"control 3454 Button/check zdmExtOutput2NearStandard visible enabled ",
                                "control 2877 Button/check zdmExtOutput2A4Fit visible enabled "}) {
            EXPECT_NE(before.find(std::string(box) + "on"), std::string::npos) << before;
            EXPECT_NE(last.find(std::string(box) + "off"), std::string::npos) << last;
        }
        if (row.printArea) {
            EXPECT_NE(before.find("control 2152 ComboBox zdmExtPrintArea visible enabled items=2 selected=1"),
                      std::string::npos)
                << before;
            EXPECT_NE(last.find("control 2152 ComboBox zdmExtPrintArea visible enabled items=2 selected=0"),
                      std::string::npos)
                << last;
        }
    }
}

// The initial settings' buttons whose dialogs a printer can use: the sorting button only where
// the model offers sort kinds (the copier; the monochrome printer has none), the paper-position
// button on neither (its box repeats the bypass orientation's switch and its orientation keeps
// no setting), the custom-size button on neither (its dialog cannot yet register a size that a
// paper list offers and a job prints). A hidden button cannot be clicked; a shown one opens its
// dialog.
TEST_F(SheetButtonsTest, InitialSettingsShowOnlyTheButtonsWhoseDialogsThePrinterUses) {
    struct Row {
        const char* model;
        WORD button;
        const char* shows;  // the dialog the click opens, or nullptr: the button is hidden
    };
    const Row rows[] = {
        {"QSVLC4525.PPD", Control::QXD_IDC_INIT_BUTTON_SORT, "QXD_IDD_DIALOG_SORT"},
        {"QSVLM4020.PPD", Control::QXD_IDC_INIT_BUTTON_SORT, nullptr},
        {"QSVLC4525.PPD", Control::QXD_IDC_INIT_BUTTON_PAPER_POS, nullptr},
        {"QSVLM4020.PPD", Control::QXD_IDC_INIT_BUTTON_PAPER_POS, nullptr},
        {"QSVLC4525.PPD", Control::QXD_IDC_INIT_BUTTON_FREESIZE, nullptr},
        {"QSVLM4020.PPD", Control::QXD_IDC_INIT_BUTTON_FREESIZE, nullptr},
    };
    std::set<std::string> installed;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.model) + " button " + std::to_string(row.button));
        if (installed.insert(row.model).second) InstallModel(row.model);
        const std::string opened = "page QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) +
                                   "\ncontrols\n";
        const std::string shown = RunSteps(row.model, true, opened + "press Cancel\npress Cancel\n");
        const std::string state = "control " + std::to_string(row.button) + " Button - " +
                                  (row.shows != nullptr ? "visible enabled" : "hidden disabled");
        EXPECT_NE(shown.find(state), std::string::npos) << shown;
        if (row.shows == nullptr) continue;
        const std::string clicked = RunSteps(row.model, true,
                                             opened + "click " + std::to_string(row.button) +
                                                 "\ncontrols\npress Cancel\npress Cancel\npress Cancel\n");
        EXPECT_NE(clicked.find("page " + std::string(row.shows) + " in "), std::string::npos) << clicked;
    }
}

// The bypass-orientation dialog: the orientation takes a choice only while the switch is on,
// the paper-error box (no orientation of its own, described by neither printer) stays hidden,
// and Defaults puts the switch and the orientation back.
TEST_F(SheetButtonsTest, BypassOrientationFollowsItsSwitchAndDefaultsPutBoth) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        const std::string shown = RunSteps(
            model, true,
            "page QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\nclick " +
                std::to_string(Control::QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION) +
                "\ncontrols\ncheck QXD_IDC_ORIENTATION_CHOICE_ORIENTATION_MULTI on\nclick 66\ncontrols\nclick " +
                std::to_string(Control::QXD_IDC_ORIENTATION_BUTTON_DEFAULT) +
                "\ncontrols\npress Cancel\npress Cancel\npress Cancel\n");
        std::vector<std::string> views;
        for (size_t at = shown.find("page QXD_IDD_DIALOG_ORIENTATION in "); at != std::string::npos;) {
            const size_t next = shown.find("page QXD_IDD_DIALOG_ORIENTATION in ", at + 1);
            views.push_back(shown.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        ASSERT_EQ(views.size(), 3u) << shown;
        struct View {
            const char* name;
            const char* switchState;
            const char* landscape;
        };
        const View expected[] = {
            {"opened", "visible enabled off", "visible disabled off"},
            {"switched on, landscape chosen", "visible enabled on", "visible enabled on"},
            {"after Defaults", "visible enabled off", "visible disabled off"},
        };
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_NE(views[i].find("control 3865 Button/check zdmExtOutput2OrientationManualTray " +
                                    std::string(expected[i].switchState)),
                      std::string::npos)
                << views[i];
            EXPECT_NE(views[i].find("control 66 Button/radio zdmOrientationManualTray " + std::string(expected[i].landscape)),
                      std::string::npos)
                << views[i];
            EXPECT_NE(views[i].find("control 3864 Button/check zdmExtOutput2PaperError hidden"), std::string::npos)
                << views[i];
        }
    }
}

// The sorting dialog's Defaults button on the copier: the standard sort stays chosen (and is
// shown chosen), never no sort kind at all.
TEST_F(SheetButtonsTest, SortingDefaultsChooseTheStandardSort) {
    InstallModel("QSVLC4525.PPD");
    const std::string shown = RunSteps(
        "QSVLC4525.PPD", true,
        "page QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\nclick " +
            std::to_string(Control::QXD_IDC_INIT_BUTTON_SORT) + "\nclick " +
            std::to_string(Control::QXD_IDC_SORT_BUTTON_DEFAULT) + "\ncontrols\npress OK\nclick " +
            std::to_string(Control::QXD_IDC_INIT_BUTTON_SORT) + "\ncontrols\npress Cancel\npress Cancel\npress Cancel\n");
    const std::string standard = "control 3516 Button/radio zdmSortType visible enabled on";
    const size_t first = shown.find(standard);
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_NE(shown.find(standard, first + 1), std::string::npos) << shown;
}

}  // namespace
