// The buttons a person presses to open a dialog, on new printers of both reference models:
// each opens the dialog it names, on the page where a person finds it (the initial settings'
// buttons inside the dialog the Preset page opens). The sheets are opened through the common
// property-sheet entry as the print subsystem opens them; the clicks run through the steps of
// `qsvl ui --script`, whose `controls` step names the page or dialog in front.
#include <gtest/gtest.h>

#include <platform/user_control.h>

#include <algorithm>
#include <map>
#include <regex>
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
    // Every version button opens the version dialog.
    {true, "QXD_IDD_PRESET", 0, Control::QXD_IDC_PRESET_BUTTON_VERSION, "QXD_IDD_DIALOG_VERSION"},
    {true, "QXD_IDD_BASIC", 0, Control::QXD_IDC_BASIC_BUTTON_VERSION, "QXD_IDD_DIALOG_VERSION"},
    {true, "QXD_IDD_PRESET", Control::QXD_IDC_PRESET_BUTTON_INIT, Control::QXD_IDC_OTHERS_BUTTON_VERSION,
     "QXD_IDD_DIALOG_VERSION"},
    {true, "QXD_IDD_PRESET", Control::QXD_IDC_PRESET_BUTTON_INIT, Control::QXD_IDC_INIT_BUTTON_ACTION,
     "QXD_IDD_DIALOG_ACTION"},
    {true, "QXD_IDD_PRESET", Control::QXD_IDC_PRESET_BUTTON_INIT, Control::QXD_IDC_INIT_BUTTON_AUTHENTICATION,
     "QXD_IDD_DIALOG_AUTHENTICATION"},
    {false, "QXD_IDD_DIALOG_OPTION", 0, Control::QXD_IDC_OPTION_BUTTON_VERSION, "QXD_IDD_DIALOG_VERSION"},
    // Every printer-view button shows the printer with its options (the basic page's Options
    // button, which repeated the page's own picture, is not shown: see below).
    {true, "QXD_IDD_PRESET", Control::QXD_IDC_PRESET_BUTTON_INIT, Control::QXD_IDC_INIT_BUTTON_EXTENSIONS,
     "QXD_IDD_DIALOG_EXTENSIONS"},
    {false, "QXD_IDD_DIALOG_OPTION", 0, Control::QXD_IDC_OPTION_BUTTON_EXTENSIONS, "QXD_IDD_DIALOG_EXTENSIONS"},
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

// Buttons with nothing of use behind them in a document's sheets are not shown: the basic
// page's Options (the installable options are the device sheet's, and the page's picture
// already shows them), the initial settings' User code (set on the device sheet) and their
// Options (a query of the installed options, which the device sheet runs as it opens); the
// initial settings' Printer view stays.
TEST_F(SheetButtonsTest, ButtonsWithNothingBehindThemAreNotShown) {
    const WORD options = Control::QXD_IDC_BASIC_BUTTON_EXTENSIONS;
    const WORD version = Control::QXD_IDC_BASIC_BUTTON_VERSION;
    const WORD userCode = Control::QXD_IDC_INIT_BUTTON_USERCODE;
    const WORD initOptions = Control::QXD_IDC_INIT_BUTTON_OPTION;
    const WORD printerView = Control::QXD_IDC_INIT_BUTTON_EXTENSIONS;
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        const std::string shown = RunSteps(
            model, true,
            "page QXD_IDD_BASIC\nshow " + std::to_string(options) + "\nshow " + std::to_string(version) +
                "\npage QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\nshow " +
                std::to_string(userCode) + "\nshow " + std::to_string(initOptions) + "\nshow " +
                std::to_string(printerView) + "\npress Cancel\npress Cancel\n");
        // The line `show` printed for a control.
        const auto line = [&](WORD id) {
            const std::string head = std::to_string(id) + " (" + std::to_string(id) + "): ";
            const size_t at = shown.find(head);
            return at == std::string::npos ? std::string() : shown.substr(at, shown.find('\n', at) - at);
        };
        EXPECT_NE(line(options).find(", hidden"), std::string::npos) << shown;
        EXPECT_NE(line(userCode).find(", hidden"), std::string::npos) << shown;
        EXPECT_NE(line(initOptions).find(", hidden"), std::string::npos) << shown;
        EXPECT_NE(line(printerView).find(", visible"), std::string::npos) << shown;
        EXPECT_NE(line(version).find(", visible"), std::string::npos) << shown;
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

// The version dialog shows versions a person reads and cannot change: text typed into its
// boxes leaves each as it was, whichever button opened it.
TEST_F(SheetButtonsTest, VersionBoxesAreReadOnly) {
    const WORD boxes[] = {Control::QXD_IDC_VERSION_EDIT_DRIVER_VERSION, Control::QXD_IDC_VERSION_EDIT_USERCODE,
                          Control::QXD_IDC_VERSION_EDIT_SYSTEM, Control::QXD_IDC_VERSION_EDIT_QSVL};
    InstallModel("QSVLC4525.PPD");
    for (const ButtonRow& row : kButtonRows) {
        if (std::string(row.shows) != "QXD_IDD_DIALOG_VERSION") continue;
        SCOPED_TRACE(std::string(row.page) + " > " + std::to_string(row.button));
        std::string script = "page " + std::string(row.page) + "\n";
        if (row.opener != 0) script += "click " + std::to_string(row.opener) + "\n";
        script += "click " + std::to_string(row.button) + "\ncontrols\n";
        for (WORD box : boxes) script += "type " + std::to_string(box) + " \"9.99 typed\"\n";
        script += "controls\npress Cancel\n";
        if (row.opener != 0) script += "press Cancel\n";
        script += "press Cancel\n";
        const std::string shown = RunSteps("QSVLC4525.PPD", row.document, script);
        const size_t after = shown.rfind("page QXD_IDD_DIALOG_VERSION in ");
        ASSERT_NE(after, std::string::npos) << shown;
        const std::string before = shown.substr(0, after);
        for (WORD box : boxes) {
            const std::regex line("control " + std::to_string(box) + " Edit [^\n]*");
            std::smatch first, last;
            const std::string tail = shown.substr(after);
            ASSERT_TRUE(std::regex_search(before, first, line)) << before;
            ASSERT_TRUE(std::regex_search(tail, last, line)) << tail;
            EXPECT_EQ(first.str(), last.str());
            EXPECT_EQ(last.str().find("typed"), std::string::npos) << last.str();
        }
        EXPECT_EQ(before.find("control 5990"), std::string::npos) << "no boxes beyond the versions";
    }
}

// Edit stamp opens the chosen stamp's dialog once the stamp box is ticked: the stamp shown first
// (ticking loads it) and one chosen from the list open the text-stamp dialog on that stamp.
// With the box clear the button and the list stand grey.
TEST_F(SheetButtonsTest, EditStampOpensTheChosenStampsDialog) {
    const std::string button = std::to_string(Control::QXD_IDC_EDIT_BUTTON_STAMP);
    const std::string list = std::to_string(Control::QXD_IDC_EDIT_CHOICE_STAMP_TYPE);
    struct Row {
        const char* steps;  // before the click, on the Edit page
        const char* name;   // the stamp's name in its dialog
    };
    const Row rows[] = {
        {"check QXD_IDC_EDIT_CHOICE_STAMP on\n", "Confidential"},
        {"check QXD_IDC_EDIT_CHOICE_STAMP on\nchoose QXD_IDC_EDIT_CHOICE_STAMP_TYPE 1\n", "Draft"},
    };
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        const std::string clear = RunSteps(model, true, "page QXD_IDD_EDIT\ncontrols\npress Cancel\n");
        EXPECT_NE(clear.find("control " + button + " Button - visible disabled "), std::string::npos) << clear;
        EXPECT_NE(clear.find("control " + list + " ComboBox zdmWmID visible disabled "), std::string::npos) << clear;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.steps);
            const std::string shown = RunSteps(model, true,
                                               std::string("page QXD_IDD_EDIT\n") + row.steps + "click " + button +
                                                   "\ncontrols\npress Cancel\npress Cancel\n");
            EXPECT_NE(shown.find("page QXD_IDD_DIALOG_STAMP_CHAR in "), std::string::npos) << shown;
            EXPECT_NE(shown.find(std::string("\"") + row.name + "\""), std::string::npos) << shown;
        }
    }
}

// The preset page shows no Utility button: nothing its dialog offers could take effect (the
// models say why). Version takes the place it leaves, under Initial settings.
TEST_F(SheetButtonsTest, PresetPageShowsNoUtilityButton) {
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        const std::string shown = RunSteps(model, true, "page QXD_IDD_PRESET\ncontrols\npress Cancel\n");
        EXPECT_NE(shown.find("control " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_UTILITY) + " Button - hidden "),
                  std::string::npos)
            << shown;
    }
}


// The initial settings show a button only where its dialog has something to keep, and a shown
// one opens its dialog: the tray names with the copier's mailbox installed (the monochrome
// printer has none); the sorting button where the model offers a choice of sort kinds (the
// copier; the monochrome printer's model names its one kind and has no sorting dialog); never
// the paper position (its box repeats the bypass orientation's switch and its orientation keeps
// no setting), the printer commands or the intermediate files, whose dialogs no setting keeps;
// the custom sizes on both printers (the sizes saved there are offered by the paper lists).
TEST_F(SheetButtonsTest, InitialSettingsShowOnlyTheButtonsWhoseDialogsCount) {
    struct Row {
        const char* model;
        bool mailbox;
        WORD button;
        const char* shows;  // the dialog the click opens, or nullptr: the button is hidden
    };
    const Row rows[] = {
        {"QSVLC4525.PPD", false, Control::QXD_IDC_INIT_BUTTON_PRINTPOST, nullptr},
        {"QSVLC4525.PPD", true, Control::QXD_IDC_INIT_BUTTON_PRINTPOST, "QXD_IDD_DIALOG_PRINTPOST"},
        {"QSVLM4020.PPD", false, Control::QXD_IDC_INIT_BUTTON_PRINTPOST, nullptr},
        {"QSVLM4020.PPD", true, Control::QXD_IDC_INIT_BUTTON_PRINTPOST, nullptr},
        {"QSVLC4525.PPD", true, Control::QXD_IDC_INIT_BUTTON_COMMAND, nullptr},
        {"QSVLM4020.PPD", false, Control::QXD_IDC_INIT_BUTTON_COMMAND, nullptr},
        {"QSVLC4525.PPD", true, Control::QXD_IDC_INIT_BUTTON_MIDFILES, nullptr},
        {"QSVLM4020.PPD", false, Control::QXD_IDC_INIT_BUTTON_MIDFILES, nullptr},
        {"QSVLC4525.PPD", false, Control::QXD_IDC_INIT_BUTTON_SORT, "QXD_IDD_DIALOG_SORT"},
        {"QSVLM4020.PPD", false, Control::QXD_IDC_INIT_BUTTON_SORT, nullptr},
        {"QSVLC4525.PPD", false, Control::QXD_IDC_INIT_BUTTON_PAPER_POS, nullptr},
        {"QSVLM4020.PPD", false, Control::QXD_IDC_INIT_BUTTON_PAPER_POS, nullptr},
        {"QSVLC4525.PPD", false, Control::QXD_IDC_INIT_BUTTON_FREESIZE, "QXD_IDD_DIALOG_FREESIZE"},
        {"QSVLM4020.PPD", false, Control::QXD_IDC_INIT_BUTTON_FREESIZE, "QXD_IDD_DIALOG_FREESIZE"},
        {"QSVLC4525.PPD", false, Control::QXD_IDC_INIT_BUTTON_ACTION, "QXD_IDD_DIALOG_ACTION"},
        {"QSVLM4020.PPD", false, Control::QXD_IDC_INIT_BUTTON_AUTHENTICATION, "QXD_IDD_DIALOG_AUTHENTICATION"},
    };
    std::map<std::string, bool> installed;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.model) + (row.mailbox ? " with mailbox, button " : ", button ") +
                     std::to_string(row.button));
        if (!installed[row.model]) InstallModel(row.model);
        installed[row.model] = true;
        SetPrinterDword(NameOf(row.model), u"MailBox2", row.mailbox ? 1 : 0);
        const std::string opened =
            "page QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\ncontrols\n";
        const std::string shown = RunSteps(row.model, true, opened + "press Cancel\npress Cancel\n");
        const std::string line = "control " + std::to_string(row.button) + " Button - ";
        EXPECT_NE(shown.find(line + (row.shows != nullptr ? "visible enabled" : "hidden")), std::string::npos) << shown;
        if (row.shows == nullptr) continue;
        const std::string clicked = RunSteps(row.model, true,
                                             opened + "click " + std::to_string(row.button) +
                                                 "\ncontrols\npress Cancel\npress Cancel\npress Cancel\n");
        EXPECT_NE(clicked.find("page " + std::string(row.shows) + " in "), std::string::npos) << clicked;
    }
}

// The sorting button does not depend on the mailbox: with the monochrome printer installed
// beside the copier, the copier's mailbox installed and removed again (on the device sheet's
// Options page as a person does it, or by writing the printer data), the initial settings
// still show "Sorting..." and it opens its dialog, while the tray names come and go with the
// mailbox.
TEST_F(SheetButtonsTest, SortingStaysWhileTheMailboxComesAndGoes) {
    const char* copier = "QSVLC4525.PPD";
    InstallModel(copier);
    InstallModel("QSVLM4020.PPD");
    const std::string toggle = "page QXD_IDD_DIALOG_OPTION\nchoose QXD_IDC_OPTION_CHOICE_OPTION 1\npress OK\n";
    const std::string opened =
        "page QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\n";
    const std::string sort = std::to_string(Control::QXD_IDC_INIT_BUTTON_SORT);
    const std::string trayNames = std::to_string(Control::QXD_IDC_INIT_BUTTON_PRINTPOST);
    for (const bool onTheSheet : {true, false}) {
        for (const bool mailbox : {true, false}) {
            SCOPED_TRACE(std::string(onTheSheet ? "device sheet" : "printer data") + (mailbox ? ", on" : ", off"));
            if (onTheSheet)
                RunSteps(copier, false, toggle);
            else
                SetPrinterDword(NameOf(copier), u"MailBox2", mailbox ? 1 : 0);
            const std::string shown = RunSteps(copier, true, opened + "controls\npress Cancel\npress Cancel\n");
            EXPECT_NE(shown.find("control " + sort + " Button - visible enabled"), std::string::npos) << shown;
            EXPECT_NE(shown.find("control " + trayNames + " Button - " + (mailbox ? "visible" : "hidden")),
                      std::string::npos)
                << shown;
            const std::string clicked =
                RunSteps(copier, true, opened + "click " + sort + "\ncontrols\npress Cancel\npress Cancel\npress Cancel\n");
            EXPECT_NE(clicked.find("page QXD_IDD_DIALOG_SORT in "), std::string::npos) << clicked;
        }
    }
}

// Every Help button a person reaches on the copier's and the monochrome printer's dialogs
// shows help: the dialog's Help button the dialog's own help text, a help button beside a box
// what the box takes, each as an information message in front of the dialog. A dialog without a
// help text of its own keeps its Help button, which shows nothing.
TEST_F(SheetButtonsTest, EveryHelpButtonShowsItsHelp) {
    // The printers list the driver's standard preset, as every set-up printer does: the save
    // dialog opens only over a list that has it.
    ASSERT_TRUE(InstallDriverFiles());
    struct Row {
        const char* model;
        bool mailbox;
        std::string opens;  // the steps that bring the dialog in front
        WORD button;
        const char* shows;  // the start of the help text shown, or nullptr: the button shows nothing
        const char* reason;  // why a button has nothing to show
    };
    const std::string init = "page QXD_IDD_PRESET\nclick QXD_IDC_PRESET_BUTTON_INIT\n";
    const std::string edit = "page QXD_IDD_EDIT\n";
    const std::string basic = "page QXD_IDD_BASIC\n";
    const std::string preset = "page QXD_IDD_PRESET\n";
    const std::string merge = "page QXD_IDD_PRESET\nchoose QXD_IDC_PRESET_CHOICE_PRINTTYPE \"Merge print\"\n";
    const std::string sort = init + "click QXD_IDC_INIT_BUTTON_SORT\n";
    const std::string rotation = init + "click QXD_IDC_INIT_BUTTON_ROTATION\n";
    const std::string actions = init + "click QXD_IDC_INIT_BUTTON_ACTION\n";
    const std::string trayNames = init + "click QXD_IDC_INIT_BUTTON_PRINTPOST\n";
    const std::string authentication = init + "click QXD_IDC_INIT_BUTTON_AUTHENTICATION\n";
    const std::string bypass = init + "click QXD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION\n";
    const std::string printType = preset + "click QXD_IDC_PRESET_BUTTON_PRINTTYPE\n";
    const std::string mergeType = merge + "click QXD_IDC_PRESET_BUTTON_PRINTTYPE\n";
    const std::string maintenance = preset + "click QXD_IDC_PRESET_BUTTON_MAINTENANCE\n";
    const std::string textStamp = edit + "click QXD_IDC_EDIT_BUTTON_CHARSTAMP\n";
    const std::string imageStamp = edit + "click QXD_IDC_EDIT_BUTTON_IMAGESTAMP\n";
    const std::string overlay = edit + "click QXD_IDC_EDIT_BUTTON_OVERLAY\n";
    const std::string margins = edit + "check QXD_IDC_FINISH_CHOICE_MARGIN on\nclick QXD_IDC_FINISH_BUTTON_MARGIN\n";
    const std::string copyProtection =
        edit + "check QXD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT on\nclick QXD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT\n";
    const std::string cover = basic + "check QXD_IDC_BASIC_CHOICE_COVER on\nclick QXD_IDC_BASIC_BUTTON_COVER\n";
    const std::string slipSheets =
        basic + "check QXD_IDC_BASIC_CHOICE_MARKPAPER on\nclick QXD_IDC_BASIC_BUTTON_MARKPAPER\n";
    const std::string savePreset = basic + "click QXD_IDC_BASIC_BUTTON_PRESETSAVE\n";
    const char* noTopic = "the dialog has no help id, so there is no help text of its own";
    const Row rows[] = {
        {"QSVLC4525.PPD", false, init, IDHELP, "Initial settings: choose how", nullptr},
        {"QSVLM4020.PPD", false, init, IDHELP, "Initial settings: choose how", nullptr},
        {"QSVLC4525.PPD", false, sort, IDHELP, "Sorting: choose how", nullptr},
        {"QSVLC4525.PPD", false, rotation, IDHELP, "Rotation: tick the box", nullptr},
        {"QSVLM4020.PPD", false, actions, IDHELP, "Job actions: tick the print types", nullptr},
        {"QSVLC4525.PPD", true, trayNames, IDHELP, "Tray names: give each mailbox bin", nullptr},
        {"QSVLM4020.PPD", false, authentication, Control::QXD_IDC_AUTHENTICATION_STATIC_USER_HELP,
         "Type the name you sign in", nullptr},
        {"QSVLC4525.PPD", false, authentication, Control::QXD_IDC_AUTHENTICATION_STATIC_PASSWORD_HELP,
         "Type the password of this user name", nullptr},
        {"QSVLC4525.PPD", false, authentication, IDHELP, nullptr, noTopic},
        {"QSVLM4020.PPD", false, bypass, IDHELP, nullptr, noTopic},
        {"QSVLC4525.PPD", false, copyProtection, IDHELP, nullptr, noTopic},
        {"QSVLC4525.PPD", false, printType, IDHELP, "Print type: fill in", nullptr},
        {"QSVLM4020.PPD", false, printType, Control::QXD_IDC_PRINTTYPE_STATIC_USERID_HELP, "Type the user ID", nullptr},
        {"QSVLC4525.PPD", false, mergeType, Control::QXD_IDC_PRINTTYPE_STATIC_FILE_HELP, "Type the name the file",
         nullptr},
        {"QSVLM4020.PPD", false, maintenance, IDHELP, "Manage presets: choose a preset", nullptr},
        {"QSVLC4525.PPD", false, textStamp, IDHELP, "Text stamp: type the stamp", nullptr},
        {"QSVLC4525.PPD", false, imageStamp, IDHELP, "Image stamp: choose the picture", nullptr},
        {"QSVLM4020.PPD", false, overlay, IDHELP, "Form overlay: give the form", nullptr},
        {"QSVLC4525.PPD", false, margins, IDHELP, "Margin and header/footer: choose", nullptr},
        {"QSVLC4525.PPD", false, cover, IDHELP, "Cover: choose the tray", nullptr},
        {"QSVLC4525.PPD", false, slipSheets, IDHELP, "Slip sheets: choose the tray", nullptr},
        {"QSVLM4020.PPD", false, savePreset, IDHELP, "Save preset: type a name", nullptr},
    };
    // Each click of the steps opens a dialog: each is closed, the last opened first (with
    // Cancel, or Close in the preset maintenance, which keeps its changes at once), then the
    // sheet is cancelled.
    const auto closing = [](const std::string& opens) {
        std::string presses;
        for (size_t at = opens.find("click "); at != std::string::npos; at = opens.find("click ", at + 1)) {
            const std::string clicked = opens.substr(at, opens.find('\n', at) - at);
            presses.insert(0, clicked.find("_BUTTON_MAINTENANCE") != std::string::npos ? "press Close\n"
                                                                                       : "press Cancel\n");
        }
        return presses + "press Cancel\n";
    };
    std::map<std::string, bool> installed;
    for (const Row& row : rows) {
        const std::string button = std::to_string(row.button);
        SCOPED_TRACE(std::string(row.model) + ": " + row.opens + "button " + button +
                     (row.reason != nullptr ? std::string(" shows nothing: ") + row.reason : std::string()));
        if (!installed[row.model]) InstallModel(row.model);
        installed[row.model] = true;
        SetPrinterDword(NameOf(row.model), u"MailBox2", row.mailbox ? 1 : 0);
        const std::string shown = RunSteps(row.model, true, row.opens + "controls\n" + closing(row.opens));
        const std::string line = "control " + button + " Button - ";
        EXPECT_NE(shown.find(line + "visible enabled"), std::string::npos) << shown;
        const std::string pressed =
            RunSteps(row.model, true, row.opens + "click " + button + "\ncontrols\n" + closing(row.opens));
        const size_t message = pressed.find("message: ");
        if (row.shows == nullptr) {
            // A dialog without a help text keeps its Help button: pressed, it shows nothing.
            EXPECT_EQ(message, std::string::npos) << pressed;
            continue;
        }
        ASSERT_NE(message, std::string::npos) << pressed;
        EXPECT_NE(pressed.find(row.shows, message), std::string::npos) << pressed;
        EXPECT_LT(message, pressed.find("page ")) << "the help shows in front of the dialog, which stays open";
    }
}

// The job actions decide the print types the Preset page's list offers: a type whose box is
// cleared leaves the list, and while it is the chosen type the choice falls back to normal
// print; Cancel keeps the boxes and the list as they were. Neither printer has its hard disk
// here, so stored print is not listed: four types (normal, sample, locked, merge).
TEST_F(SheetButtonsTest, JobActionsDecideThePrintTypesOffered) {
    struct Row {
        const char* model;
        const char* box;
        const char* close;  // how the job-action dialog is closed
        int items;          // print types listed afterwards
        const char* chosen;  // the print type shown afterwards
    };
    const Row rows[] = {
        {"QSVLC4525.PPD", "QXD_IDC_ACTION_CHOICE_SECURITY", "OK", 3, "Merge print"},
        {"QSVLM4020.PPD", "QXD_IDC_ACTION_CHOICE_PROOF", "OK", 3, "Merge print"},
        {"QSVLC4525.PPD", "QXD_IDC_ACTION_CHOICE_MERGE", "OK", 3, "Normal print"},
        {"QSVLM4020.PPD", "QXD_IDC_ACTION_CHOICE_MERGE", "OK", 3, "Normal print"},
        {"QSVLC4525.PPD", "QXD_IDC_ACTION_CHOICE_MERGE", "Cancel", 4, "Merge print"},
    };
    std::map<std::string, bool> installed;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.model) + ": " + row.box + " cleared, " + row.close);
        if (!installed[row.model]) InstallModel(row.model);
        installed[row.model] = true;
        const std::string shown = RunSteps(
            row.model, true,
            "page QXD_IDD_PRESET\nchoose QXD_IDC_PRESET_CHOICE_PRINTTYPE \"Merge print\"\nclick " +
                std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\nclick " +
                std::to_string(Control::QXD_IDC_INIT_BUTTON_ACTION) + "\ncheck " + row.box + " off\npress " + row.close +
                "\npress OK\ncontrols\npress Cancel\n");
        const std::string list = "control 2032 ComboBox zdmPrnMethod visible enabled items=" + std::to_string(row.items) +
                                 " selected=";
        const size_t at = shown.find(list);
        ASSERT_NE(at, std::string::npos) << shown;
        const std::string line = shown.substr(at, shown.find('\n', at) - at);
        const std::string chosen = std::string("\"") + row.chosen + "\"";
        EXPECT_EQ(line.substr(line.size() - std::min(line.size(), chosen.size())), chosen) << line;
    }
}

// Each dialog of the initial settings' buttons has a Defaults button that puts the boxes a
// person changed back: every job type offered again, authentication off with no user name,
// the mailbox bin without a name.
TEST_F(SheetButtonsTest, InitialSettingsDialogDefaultsPutTheBoxesBack) {
    struct Row {
        const char* model;
        WORD button;
        const char* change;
        WORD defaults;
        const char* changed;   // a control line after the change
        const char* restored;  // the same control after Defaults
    };
    const Row rows[] = {
        {"QSVLC4525.PPD", Control::QXD_IDC_INIT_BUTTON_PRINTPOST, "type QXD_IDC_PRINTPOST_EDIT_TRAYNAME1 \"Sales\"\n",
         Control::QXD_IDC_PRINTPOST_BUTTON_DEFAULT, "control 2193 Edit wdmPrintPostTray1Name visible enabled \"Sales\"",
         "control 2193 Edit wdmPrintPostTray1Name visible enabled \"\""},
        {"QSVLM4020.PPD", Control::QXD_IDC_INIT_BUTTON_AUTHENTICATION,
         "check QXD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION on\ntype QXD_IDC_AUTHENTICATION_EDIT_USER \"anna\"\n",
         Control::QXD_IDC_AUTHENTICATION_BUTTON_DEFAULT,
         "control 3003 Edit wdmAuthenticationUserName visible enabled \"anna\"",
         "control 3003 Edit wdmAuthenticationUserName visible disabled \"\""},
        {"QSVLC4525.PPD", Control::QXD_IDC_INIT_BUTTON_ACTION, "check QXD_IDC_ACTION_CHOICE_MERGE off\n",
         Control::QXD_IDC_ACTION_BUTTON_DEFAULT, "control 3523 Button/check zdmActionMarge visible enabled off",
         "control 3523 Button/check zdmActionMarge visible enabled on"},
    };
    std::map<std::string, bool> installed;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.model) + ", button " + std::to_string(row.button));
        if (!installed[row.model]) InstallModel(row.model);
        installed[row.model] = true;
        SetPrinterDword(NameOf(row.model), u"MailBox2", 1);
        const std::string shown =
            RunSteps(row.model, true,
                     "page QXD_IDD_PRESET\nclick " + std::to_string(Control::QXD_IDC_PRESET_BUTTON_INIT) + "\nclick " +
                         std::to_string(row.button) + "\n" + row.change + "controls\nclick " +
                         std::to_string(row.defaults) + "\ncontrols\npress Cancel\npress Cancel\npress Cancel\n");
        const size_t second = shown.rfind("\npage ");
        ASSERT_NE(second, std::string::npos) << shown;
        EXPECT_NE(shown.substr(0, second).find(row.changed), std::string::npos) << shown;
        EXPECT_NE(shown.find(row.restored, second), std::string::npos) << shown.substr(second);
    }
}

}  // namespace

// The margin dialog's "Unit..." button opens the display-unit dialog; the unit a person
// accepts there is the one the margin dialog's boxes and range texts read in at once, and the
// Edit page's shift box after the margin dialog's OK. Cancel leaves the unit as it was.
TEST_F(SheetButtonsTest, TheMarginDialogsUnitButtonChangesTheUnitItsLengthsReadIn) {
    struct Step {
        const char* what;
        const char* steps;  // taken in the margin dialog
        const char* range;  // the binding margin's range text afterwards
        const char* box;    // the binding margin's box afterwards
    };
    constexpr WORD kMillimetres = 3513;  // the unit dialog's two radio buttons
    constexpr WORD kInches = 3514;
    const std::string unit = "click " + std::to_string(Control::QXD_IDC_MARGIN_BUTTON_UNIT) + "\n";
    const std::string box = std::to_string(Control::QXD_IDC_MARGIN_EDIT_MARGIN);
    const std::string mm = unit + "click " + std::to_string(kMillimetres) + "\npress OK\n";
    const std::string inchCancelled = unit + "click " + std::to_string(kInches) + "\npress Cancel\n";
    const std::string inch = unit + "controls\nclick " + std::to_string(kInches) + "\npress OK\n";
    const std::string typed = "type " + box + " \"12.7\"\n";
    const Step steps[] = {
        {"millimetres chosen", mm.c_str(), "(0.0 to 50.0 mm)", nullptr},
        {"a length typed in millimetres", typed.c_str(), "(0.0 to 50.0 mm)", "12.7"},
        {"inches chosen and cancelled", inchCancelled.c_str(), "(0.0 to 50.0 mm)", "12.7"},
        {"inches chosen", inch.c_str(), "(0.00 to 1.97 in)", "0.50"},
    };
    for (const char* model : {"QSVLC4525.PPD", "QSVLM4020.PPD"}) {
        SCOPED_TRACE(model);
        InstallModel(model);
        std::string script = "page QXD_IDD_EDIT\ncheck " + std::to_string(Control::QXD_IDC_FINISH_CHOICE_MARGIN) +
                             " on\nclick " + std::to_string(Control::QXD_IDC_FINISH_BUTTON_MARGIN) + "\n";
        for (const Step& s : steps) script += std::string(s.steps) + "controls\n";
        script += "press OK\ncontrols\npress Cancel\n";
        const std::string shown = RunSteps(model, true, script);
        const std::string marginView = "page QXD_IDD_DIALOG_MARGIN in ";
        // The unit dialog was in front, with both units to choose from.
        EXPECT_NE(shown.find("page QXD_IDD_DIALOG_UNIT in "), std::string::npos) << shown;
        for (WORD radio : {kMillimetres, kInches})
            EXPECT_NE(shown.find("control " + std::to_string(radio) + " Button/radio zdmDspUnit visible enabled"),
                      std::string::npos)
                << shown;
        size_t at = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            at = shown.find(marginView, at);
            ASSERT_NE(at, std::string::npos) << shown;
            const size_t end = shown.find("\npage ", at + 1);
            const std::string view = shown.substr(at, end == std::string::npos ? std::string::npos : end - at);
            ++at;
            // The range text in inches is the millimetre one's twin on its place.
            const bool inches = std::string(s.range).ends_with("in)");
            const WORD range = inches ? Control::QXD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE_INCH
                                      : Control::QXD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE;
            EXPECT_NE(view.find("control " + std::to_string(range) + " Static - visible enabled \"" +
                                std::string(s.range) + "\""),
                      std::string::npos)
                << view;
            if (s.box != nullptr)
                EXPECT_NE(view.find("control " + box + " Edit zdmShiftMarginX visible enabled \"" + s.box + "\""),
                          std::string::npos)
                    << view;
        }
        EXPECT_NE(shown.find("control " + std::to_string(Control::QXD_IDC_EDIT_EDIT_MARGIN) +
                             " Edit zdmShiftMarginX visible enabled \"0.50\""),
                  std::string::npos)
            << "the Edit page's shift box after the margin dialog's OK\n"
            << shown;
    }
}
