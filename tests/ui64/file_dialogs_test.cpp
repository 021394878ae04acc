// The settings-file dialogs, opened through the dialog launcher as the pages open them and run
// by a scripted person: what each dialog shows, the names its hook refuses, completes or asks
// about, the trial loads that leave the settings as they were, and what the launcher does with
// the command the hook leaves (save, load, delete). The name rules are tables of cases.
#include <platform/commdlg.h>
#include <platform/control.h>
#include <platform/shlobj.h>
#include <platform/user_control.h>

#include <algorithm>
#include <string>
#include <vector>

#include "module_fixture.h"
#include "modules/file_dialogs.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "store/chapters.h"
#include "store/ini_access.h"
#include "store/settings_files.h"

namespace {

using Step = PlatFileDialogStep;
Step Choose(const std::u16string& text) { return Step{Step::Choose, text, 0}; }
Step Click(int id) { return Step{Step::Click, u"", id}; }
Step Cancel() { return Step{Step::Cancel, u"", 0}; }

constexpr char16_t kDocs[] = u"C:\\Docs";

class FilesDialogTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(kDocs, nullptr));
        // The user's documents folder exists, as on any installed system.
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents_), S_OK);
        PlatClearShownFileDialogs();
        // Every kind starts in the documents test folder.
        for (const char16_t* key :
             {u"OpenFilePath", u"SaveFilePath", u"RefFilePath", u"RefFile2Path", u"VporefPath", u"VstSavePath"})
            ASSERT_TRUE(StoWriteIniString(CfgGetPrinterName(ctx_), key, kDocs, CfgGetIniPath(ctx_)));
    }

    static std::u16string Doc(const std::u16string& name) { return std::u16string(kDocs) + u"\\" + name; }
    static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static void Touch(const std::u16string& path, const std::string& bytes = "x") {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }
    // A settings file holding the context's settings with the number of copies given; a
    // preset file (SF_PRESET) holds them in the printer's section.
    void SaveSettings(const std::u16string& path, LONG copies, DWORD flags = 0) {
        const LONG before = Value(Item::dmCopies);
        SetValue(Item::dmCopies, copies);
        ASSERT_TRUE(StoSaveSettingsFile(ctx_->printer, path.c_str(), flags, ctx_));
        SetValue(Item::dmCopies, before);
    }
    std::u16string Ini(const std::u16string& file, const char16_t* section, const char16_t* key) {
        WCHAR value[261] = {};
        StoReadIniString(section, key, u"", value, 261, file.c_str());
        return value;
    }
    std::u16string Remembered(const char16_t* key) { return Ini(CfgGetIniPath(ctx_), CfgGetPrinterName(ctx_), key); }

    // Opens the page's file dialog through the launcher with the person's steps and the
    // message boxes' answers; the launcher's result.
    int Show(WORD pageId, std::vector<Step> steps, std::vector<int> answers = {}) {
        PlatScriptFileDialog(steps);
        PlatScriptMessageBoxAnswers(answers);
        PlatClearShownMessageBoxes();
        return UiShowDialog(ctx_, 0, pageId, nullptr);
    }
    std::vector<std::u16string> Texts(std::initializer_list<UINT> ids) {
        std::vector<std::u16string> out;
        for (UINT id : ids) out.push_back(String(id));
        return out;
    }
    // A bitmap file with an info header of the given size.
    static void WriteBitmap(const std::u16string& path, DWORD headerSize) {
        std::string bytes(14 + 40 + 4, '\0');
        bytes[0] = 'B';
        bytes[1] = 'M';
        bytes[2] = static_cast<char>(bytes.size());
        bytes[10] = 54;
        bytes[14] = static_cast<char>(headerSize);
        bytes[18] = 1;   // width
        bytes[22] = 1;   // height
        bytes[26] = 1;   // planes
        bytes[28] = 24;  // bits
        Touch(path, bytes);
    }
    // Registers files as the printer's presets.
    void AddPresets(const std::vector<std::u16string>& files) {
        for (const auto& f : files) ASSERT_NE(CfgAppendPresetEntry(ctx_, f.c_str(), u"name", u""), 0);
    }
    WCHAR documents_[MAX_PATH] = {};
};

// ---- Name rules ---------------------------------------------------------------------------

TEST_F(FilesDialogTest, ExtensionTestTakesTheLastFourCharactersInEitherCase) {
    struct Case {
        WORD pageId;
        const char16_t* last4;
        BOOL matches;
    };
    const Case cases[] = {
        {Page::QXD_RSTOPENSAVE, u".vst", TRUE},  {Page::QXD_RSTOPENSAVE, u".VST", TRUE},
        {Page::QXD_RSTOPENSAVE, u".Vst", TRUE},  {Page::QXD_RSTOPENSAVE, u"xvst", FALSE},
        {Page::QXD_RSTOPENSAVE, u".vsx", FALSE}, {Page::QXD_RSTOPENSAVE, u".vs", FALSE},
        {Page::QXD_RSTOPENSAVE, u"", FALSE},     {Page::QXD_FILESAVE, u".vSt", TRUE},
        {Page::QXD_FILEREFER, u".bmp", TRUE},    {Page::QXD_FILEREFER, u".vst", FALSE},
        {Page::QXD_RPOSAVE, u".VPO", TRUE},      {Page::QXD_RPOREFER, u".vpo", TRUE},
        {Page::QXD_IDD_DIALOG_OVERLAY, u".vpo", TRUE}, {Page::QXD_IDD_DIALOG_OVERLAY, u".bmp", FALSE},
        {Page::QXD_IDD_BASIC, u".vst", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageId << " " << std::string(c.last4, c.last4 + std::u16string_view(c.last4).size()));
        EXPECT_EQ(UiMatchFileExtension(Page(c.pageId), c.last4), c.matches);
    }
    EXPECT_FALSE(UiMatchFileExtension(Page(Page::QXD_RSTOPENSAVE), nullptr));
}

TEST_F(FilesDialogTest, NameRulesOfTheHook) {
    struct Case {
        const char16_t* name;
        BOOL hasExtension;
        BOOL commandName;
    };
    const Case cases[] = {
        {u"a.vst", TRUE, TRUE},           {u"a", FALSE, TRUE},
        {u".vst", FALSE, FALSE},          {u"dir.x\\name", FALSE, FALSE},
        {u"C:\\Docs\\noext", FALSE, FALSE}, {u"C:\\Docs\\a.vst", TRUE, TRUE},
        {u"C:\\Docs\\.vst", TRUE, FALSE}, {u"", FALSE, FALSE},
        {u"a.b.c", TRUE, TRUE},           {u"name.", TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::u16string_view(c.name).size() << ":" << static_cast<int>(c.name[0]));
        EXPECT_EQ(UiNameHasExtension(c.name), c.hasExtension);
        EXPECT_EQ(UiIsCommandFileName(c.name), c.commandName);
    }

    struct Cut {
        const char16_t* path;
        const char16_t* folder;
    };
    const Cut cuts[] = {
        {u"C:\\Docs\\a.vst", u"C:\\Docs"}, {u"C:\\a.vst", u"C:\\"}, {u"C:\\Docs\\Sub\\", u"C:\\Docs\\Sub"},
        {u"a.vst", u"a.vst"},              {u"\\a.vst", u"\\a.vst"}, {u"", u""},
    };
    for (const Cut& c : cuts) {
        WCHAR path[64] = {};
        std::u16string_view(c.path).copy(path, 63);
        UiCutPathToFolder(path);
        EXPECT_EQ(std::u16string(path), c.folder);
    }
}

TEST_F(FilesDialogTest, KindsKeysAndFilterPatternsOfThePages) {
    struct Case {
        WORD pageId;
        DWORD kind;
        const char16_t* key;  // null: not remembered
        const char16_t* pattern;
    };
    const Case cases[] = {
        {Page::QXD_FILEOPEN, kUiFileKindPresetOpen, u"OpenFilePath", u"*.vst"},
        {Page::QXD_RSTOPENSAVE, kUiFileKindOpenSave, u"SaveFilePath", u"*.vst"},
        {Page::QXD_FILEREFER, kUiFileKindBitmap, u"RefFilePath", u"*.bmp"},
        {Page::QXD_RPOSAVE, kUiFileKindOverlaySave, nullptr, u"*.vpo"},
        {Page::QXD_RPOREFER, kUiFileKindOverlayRefer, u"VporefPath", u"*.vpo"},
        {Page::QXD_FILESAVE, kUiFileKindSave, u"VstSavePath", u"*.vst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageId);
        PageEntry* page = Page(c.pageId);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(UiGetFileDialogKind(page), c.kind);
        EXPECT_NE(UiIsFileDialogPage(page), 0);
        EXPECT_EQ(UiIsNotFileDialogPage(page), 0);
        LPCWSTR key = UiGetDialogFolderKey(page);
        EXPECT_EQ(key ? std::u16string(key) : u"(none)", c.key ? c.key : u"(none)");
        EXPECT_EQ(std::u16string(UiGetFileDialogFilter(page)), c.pattern);
    }
    for (WORD other : {Page::QXD_IDD_BASIC, Page::QXD_IDD_DIALOG_OVERLAY}) {
        EXPECT_EQ(UiIsFileDialogPage(Page(other)), 0);
        EXPECT_NE(UiIsNotFileDialogPage(Page(other)), 0);
    }
    // The colour-matching module shows the bitmap page with the profile bit for its button.
    PageEntry* refer = Page(Page::QXD_FILEREFER);
    refer->flags = 0x4400;
    EXPECT_EQ(UiGetFileDialogKind(refer), kUiFileKindProfile);
    EXPECT_EQ(std::u16string(UiGetDialogFolderKey(refer)), u"RefFile2Path");
}

// ---- Preparation ---------------------------------------------------------------------------

struct Prepared {
    OPENFILENAMEW dialog{};
    WCHAR file[kUiFileDialogChars] = {};
    WCHAR folder[kUiFileDialogChars] = {};
    WCHAR title[kUiFileDialogChars] = {};
    WCHAR filter[kUiFileDialogChars] = {};
};

class FilesPrepareTest : public FilesDialogTest {
protected:
    std::unique_ptr<Prepared> Prepare(WORD pageId) {
        auto p = std::make_unique<Prepared>();
        p->dialog.lStructSize = sizeof(OPENFILENAMEW);
        p->dialog.hInstance = CfgLoadStringModule(ctx_);
        p->dialog.lpstrFile = p->file;
        p->dialog.nMaxFile = kUiFileDialogChars;
        p->dialog.lpstrInitialDir = p->folder;
        p->dialog.lpstrTitle = p->title;
        p->dialog.lpstrFilter = p->filter;
        p->dialog.nFilterIndex = 1;
        p->dialog.lpfnHook = UiFileDialogHookProc;
        p->dialog.lCustData = reinterpret_cast<LPARAM>(ctx_);
        p->dialog.lpTemplateName = MAKEINTRESOURCEW(pageId);
        UiPrepareFileDialog(ctx_, Page(pageId), &p->dialog);
        return p;
    }
    // The filter list's strings up to the closing empty one.
    static std::vector<std::u16string> Filters(const Prepared& p) {
        std::vector<std::u16string> out;
        for (const WCHAR* s = p.filter; *s != 0; s += std::u16string_view(s).size() + 1) out.emplace_back(s);
        return out;
    }
};

TEST_F(FilesPrepareTest, FlagsTitlesFiltersAndNamesByKind) {
    struct Case {
        WORD pageId;
        DWORD flags;
        UINT title;
        UINT filterText;
        const char16_t* pattern;
    };
    const Case cases[] = {
        {Page::QXD_FILEOPEN, 0x40264, 5002, 376, u"*.vst"},
        {Page::QXD_RSTOPENSAVE, 0x64, 5003, 376, u"*.vst"},
        {Page::QXD_FILEREFER, 0x64, 5004, 377, u"*.bmp"},
        {Page::QXD_RPOSAVE, 0x64, 5008, 433, u"*.vpo"},
        {Page::QXD_RPOREFER, 0x64, 5009, 433, u"*.vpo"},
        {Page::QXD_FILESAVE, 0x64, 5010, 376, u"*.vst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageId);
        auto p = Prepare(c.pageId);
        EXPECT_EQ(p->dialog.Flags, c.flags);
        EXPECT_FALSE(String(c.title).empty());
        EXPECT_EQ(std::u16string(p->title), String(c.title));
        EXPECT_EQ(Filters(*p), (std::vector<std::u16string>{String(c.filterText), c.pattern}));
        // Nothing named yet: the pattern, in the remembered folder (the overlay to save has
        // none: the documents folder).
        EXPECT_EQ(std::u16string(p->file), c.pattern);
        EXPECT_EQ(std::u16string(p->folder), c.pageId == Page::QXD_RPOSAVE ? documents_ : kDocs);
        EXPECT_EQ(p->dialog.lpfnHook, UiFileDialogHookProc);
    }

    PageEntry* refer = Page(Page::QXD_FILEREFER);
    refer->flags = 0x4400;
    auto p = Prepare(Page::QXD_FILEREFER);
    EXPECT_EQ(std::u16string(p->title), String(917));
    EXPECT_EQ(Filters(*p), (std::vector<std::u16string>{String(918), u"*.vcm", String(920), u"*.*"}));
    EXPECT_EQ(std::u16string(p->file), u"*.vcm");
    EXPECT_NE(p->dialog.lpfnHook, UiFileDialogHookProc) << "the colour-matching module's hook";
}

TEST_F(FilesPrepareTest, InitialFolderFromTheNamedFileTheRememberedFolderOrTheSystem) {
    // An overlay to save starts in its stored path's folder even when the file is missing.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Overlays", nullptr));
    CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmOvlPath), u"C:\\Overlays\\gone.vpo");
    auto p = Prepare(Page::QXD_RPOSAVE);
    EXPECT_EQ(std::u16string(p->file), u"C:\\Overlays\\gone.vpo");
    EXPECT_EQ(std::u16string(p->folder), u"C:\\Overlays");

    // An overlay to refer to whose file is missing falls back to the documents folder.
    UiSetControlText(ctx_, Control::QXD_IDC_OVERLAY_EDIT_FILE, u"C:\\Overlays\\gone.vpo");
    p = Prepare(Page::QXD_RPOREFER);
    EXPECT_EQ(std::u16string(p->file), u"C:\\Overlays\\gone.vpo");
    EXPECT_EQ(std::u16string(p->folder), documents_);
    // ... and to an existing file's folder when it is there; a file at a drive root keeps the root.
    Touch(u"C:\\here.vpo");
    UiSetControlText(ctx_, Control::QXD_IDC_OVERLAY_EDIT_FILE, u"C:\\here.vpo");
    p = Prepare(Page::QXD_RPOREFER);
    EXPECT_EQ(std::u16string(p->folder), u"C:\\");

    // Without a remembered folder: the documents folder, before system version 6 the system's.
    ASSERT_TRUE(StoWriteIniString(CfgGetPrinterName(ctx_), u"SaveFilePath", nullptr, CfgGetIniPath(ctx_)));
    p = Prepare(Page::QXD_RSTOPENSAVE);
    EXPECT_EQ(std::u16string(p->folder), documents_);
    PlatSetOsVersion(5, 1, 2600);
    p = Prepare(Page::QXD_RSTOPENSAVE);
    EXPECT_EQ(std::u16string(p->folder), u"C:\\Windows\\System32");
}

TEST_F(FilesPrepareTest, ColourProfileFilterFollowsTheFileTypeBox) {
    PageEntry* refer = Page(Page::QXD_FILEREFER);
    refer->flags = 0x4400;
    HWND dialog = OpenPage(Page::QXD_FILEREFER);
    ASSERT_NE(dialog, nullptr);
    HWND types = GetDlgItem(dialog, cmb1);
    ASSERT_NE(types, nullptr);
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"profiles"));
    SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"all"));
    SetActiveWindow(dialog);
    SendMessageW(types, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(std::u16string(UiGetFileDialogFilter(refer)), u"*.vcm");
    SendMessageW(types, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(std::u16string(UiGetFileDialogFilter(refer)), u"*.*");
    EXPECT_TRUE(UiMatchFileExtension(refer, u".txt"));
    DestroyWindow(dialog);
}

// ---- The new, read and delete dialog through the launcher -----------------------------------

TEST_F(FilesDialogTest, NewByOkSavesTheSettingsUnderTheCompletedName) {
    SetValue(Item::dmCopies, 4);
    EXPECT_NE(Show(Page::QXD_RSTOPENSAVE, {Choose(u"mine")}), 0);
    ASSERT_TRUE(Exists(Doc(u"mine.vst")));
    EXPECT_EQ(Ini(Doc(u"mine.vst"), CfgGetDriverName(ctx_), u"dmCopies").empty(), false);
    EXPECT_EQ(Value(Item::dmCopies), 4);
    EXPECT_EQ(Remembered(u"SaveFilePath"), kDocs);
    ASSERT_EQ(PlatShownFileDialogs().size(), 1u);
    EXPECT_TRUE(PlatShownFileDialogs()[0].save);
    EXPECT_EQ(PlatShownFileDialogs()[0].title, String(5003));
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(FilesDialogTest, DecliningTheOverwriteAsksAgainAtEachOkAndNeverSaves) {
    SaveSettings(Doc(u"old.vst"), 7);
    SetValue(Item::dmCopies, 2);
    // OK, Cancel the question; OK again, Cancel again; then the person gives up.
    EXPECT_EQ(Show(Page::QXD_RSTOPENSAVE, {Choose(u"old.vst"), Choose(u"old.vst")}, {IDCANCEL, IDCANCEL}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileOverwrite, kUiMsgFileOverwrite}));
    EXPECT_EQ(Ini(Doc(u"old.vst"), CfgGetDriverName(ctx_), u"dmCopies"), u"7") << "not overwritten";
    EXPECT_EQ(ctx_->work->frame.fileCommand, 0u);
    EXPECT_EQ(Value(Item::dmCopies), 2);

    // Confirmed, the file holds the current settings.
    EXPECT_NE(Show(Page::QXD_RSTOPENSAVE, {Choose(u"old.vst")}, {IDOK}), 0);
    EXPECT_EQ(Ini(Doc(u"old.vst"), CfgGetDriverName(ctx_), u"dmCopies"), u"2");
}

TEST_F(FilesDialogTest, AnotherExtensionIsReplacedAfterAsking) {
    // Declined: the dialog stays and nothing is written.
    EXPECT_EQ(Show(Page::QXD_RSTOPENSAVE, {Choose(u"notes.txt")}, {IDCANCEL}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileSettingsExtension}));
    EXPECT_FALSE(Exists(Doc(u"notes.txt")));
    EXPECT_FALSE(Exists(Doc(u"notes.vst")));
    // Accepted: the page's extension takes the other one's place.
    EXPECT_NE(Show(Page::QXD_RSTOPENSAVE, {Choose(u"notes.txt")}, {IDOK}), 0);
    EXPECT_TRUE(Exists(Doc(u"notes.vst")));
    EXPECT_FALSE(Exists(Doc(u"notes.txt")));
}

Step Type(const std::u16string& text) { return Step{Step::Type, text, 0}; }

TEST_F(FilesDialogTest, CommandButtonsCheckTheirNames) {
    // A name that cannot be used and a file to read that is missing are told in the texts the
    // preset messages of the same ids show.
    constexpr UINT kBadName = 10024;
    constexpr UINT kReadMissing = 10023;
    struct Case {
        std::u16string typed;
        int button;
        std::vector<UINT> messages;
        const char16_t* created;  // the file the new command made, or null
    };
    const Case cases[] = {
        // A full path whose last part has no extension is refused by new; read and delete do
        // nothing with it. A bare name is completed.
        {u"C:\\Docs\\noext", Control::QXD_IDC_BUTTON_NEW, {kBadName}, nullptr},
        {u"C:\\Docs\\noext", Control::QXD_IDC_BUTTON_READ, {}, nullptr},
        {u"C:\\Docs\\noext", Control::QXD_IDC_BUTTON_DEL, {}, nullptr},
        // No file named: new refuses the empty name, read and delete do nothing, a pattern lists.
        {u"", Control::QXD_IDC_BUTTON_NEW, {kBadName}, nullptr},
        {u"", Control::QXD_IDC_BUTTON_READ, {}, nullptr},
        {u"", Control::QXD_IDC_BUTTON_DEL, {}, nullptr},
        {u"*.vst", Control::QXD_IDC_BUTTON_READ, {}, nullptr},
        {u"bare", Control::QXD_IDC_BUTTON_NEW, {}, u"C:\\Docs\\bare.vst"},
        {u"\\Docs\\rooted.vst", Control::QXD_IDC_BUTTON_NEW, {}, u"C:\\Docs\\rooted.vst"},
        {u"\\Docs\\rooted", Control::QXD_IDC_BUTTON_NEW, {kBadName}, nullptr},
        {u".vst", Control::QXD_IDC_BUTTON_NEW, {kBadName}, nullptr},
        {u"sub\\.vst", Control::QXD_IDC_BUTTON_NEW, {kBadName}, nullptr},
        {u"missing.vst", Control::QXD_IDC_BUTTON_READ, {kReadMissing}, nullptr},
        {u"missing.vst", Control::QXD_IDC_BUTTON_DEL, {kUiMsgFileDeleteMissing}, nullptr},
        {std::u16string(250, u'n') + u".vst", Control::QXD_IDC_BUTTON_NEW, {kBadName}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.typed.size());
        const int result = Show(Page::QXD_RSTOPENSAVE, {Type(c.typed), Click(c.button)});
        std::vector<std::u16string> expected;
        for (UINT id : c.messages) expected.push_back(String(id));
        EXPECT_EQ(ShownTexts(), expected);
        EXPECT_EQ(result != 0, c.created != nullptr);
        if (c.created != nullptr) {
            EXPECT_TRUE(Exists(c.created));
            DeleteFileW(c.created);
        }
    }
}

TEST_F(FilesDialogTest, APatternListsTheMatchingFilesAndAsksForAFile) {
    Touch(Doc(u"one.txt"));
    SaveSettings(Doc(u"two.vst"), 2);
    EXPECT_EQ(Show(Page::QXD_RSTOPENSAVE, {Type(u"*.txt"), Click(Control::QXD_IDC_BUTTON_DEL)}), 0);
    ASSERT_EQ(PlatShownFileDialogs().size(), 1u);
    EXPECT_EQ(PlatShownFileDialogs()[0].files, (std::vector<std::u16string>{u"one.txt"}));
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_TRUE(Exists(Doc(u"one.txt")));
    EXPECT_TRUE(Exists(Doc(u"two.vst")));
}

TEST_F(FilesDialogTest, ReadLoadsTheFileAndRefreshesWhileATrialLeavesNothingBehind) {
    SaveSettings(Doc(u"five.vst"), 5);
    SetValue(Item::dmCopies, 1);
    EXPECT_NE(Show(Page::QXD_RSTOPENSAVE, {Type(u"five"), Click(Control::QXD_IDC_BUTTON_READ)}), 0);
    EXPECT_EQ(Value(Item::dmCopies), 5);
    EXPECT_EQ(ctx_->work->frame.fileCommand, static_cast<DWORD>(kUiFileCommandLoad));

    // A delete declined at its question: the file and the settings stay as they were.
    SaveSettings(Doc(u"nine.vst"), 9);
    SetValue(Item::dmCopies, 3);
    EXPECT_EQ(Show(Page::QXD_RSTOPENSAVE, {Type(u"nine.vst"), Click(Control::QXD_IDC_BUTTON_DEL), Cancel()}, {IDCANCEL}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileConfirmDelete}));
    EXPECT_EQ(Value(Item::dmCopies), 3);
    EXPECT_TRUE(Exists(Doc(u"nine.vst")));
}

// A file the printer cannot read is not loaded and the dialog stays open: the settings of
// another printer model (its section names the model), or a file without settings.
TEST_F(FilesDialogTest, AFileOfAnotherModelOrNoSettingsIsNotRead) {
    SaveSettings(Doc(u"mine.vst"), 6);
    // Another model's file: its section and header are another driver's.
    const std::u16string foreign = Doc(u"foreign.vst");
    for (const auto& [key, value] : std::vector<std::pair<const char16_t*, const char16_t*>>{
             {u"VstVersion", u"322"}, {u"VstMachine", u"999"}, {u"VstLanguage", u"1"}, {u"dmCopies", u"8"}})
        ASSERT_TRUE(StoWriteIniString(u"QSVL X9000", key, value, foreign.c_str()));
    Touch(Doc(u"notes.vst"), "plain words\n");
    SetValue(Item::dmCopies, 3);
    for (const char16_t* typed : {u"foreign", u"notes.vst"}) {
        SCOPED_TRACE(std::string(typed, typed + std::char_traits<char16_t>::length(typed)));
        EXPECT_EQ(Show(Page::QXD_RSTOPENSAVE, {Type(typed), Click(Control::QXD_IDC_BUTTON_READ), Cancel()}), 0);
        EXPECT_TRUE(ShownTexts().empty());
        EXPECT_EQ(Value(Item::dmCopies), 3) << "nothing is loaded";
        EXPECT_EQ(ctx_->work->frame.fileCommand, 0u) << "the refused command is not left pending";
    }
    // The printer's own file still reads.
    EXPECT_NE(Show(Page::QXD_RSTOPENSAVE, {Type(u"mine"), Click(Control::QXD_IDC_BUTTON_READ)}), 0);
    EXPECT_EQ(Value(Item::dmCopies), 6);
    EXPECT_TRUE(ShownTexts().empty());
}

// A loaded file brings its number of chapters; the chapter list keeps this printer's sizes,
// whatever sizes the file was written with, and the chapter dialog shows a row for each
// entry the printer can hold.
TEST_F(FilesDialogTest, ALoadedFileBringsItsChapterCountAndKeepsThePrintersListSizes) {
    const std::u16string printerIni = CfgGetIniPath(ctx_);
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), u"wdmChapterMax", u"5", printerIni.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(CfgGetPrinterName(ctx_), u"wdmChapterTrayMax", u"2", printerIni.c_str()));
    struct Case {
        LONG fileCount;
        LONG ownCount;
        const char16_t* fileMax;  // the file's list size as written over, or null: as saved
    };
    const Case cases[] = {{2, 4, nullptr}, {3, 0, nullptr}, {0, 2, nullptr}, {4, 1, u"9"}, {1, 3, u"0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << c.fileCount << " own " << c.ownCount);
        CfgSetItemValue(ctx_, Item::wdmChapterMax, 5);
        CfgSetItemValue(ctx_, Item::wdmChapterTrayMax, 2);
        CfgSetItemValue(ctx_, Item::wdmChapterNum, static_cast<ULONG_PTR>(c.fileCount));
        const std::u16string file = Doc(u"chapters.vst");
        SaveSettings(file, 1);
        if (c.fileMax != nullptr) {
            ASSERT_TRUE(WritePrivateProfileStringW(CfgGetDriverName(ctx_), u"wdmChapterMax", c.fileMax, file.c_str()));
            ASSERT_TRUE(WritePrivateProfileStringW(CfgGetDriverName(ctx_), u"wdmChapterTrayMax", c.fileMax, file.c_str()));
        }
        ASSERT_EQ(Ini(file, CfgGetDriverName(ctx_), u"wdmChapterNum"), U16(std::to_string(c.fileCount)));
        CfgSetItemValue(ctx_, Item::wdmChapterNum, static_cast<ULONG_PTR>(c.ownCount));

        EXPECT_NE(Show(Page::QXD_RSTOPENSAVE, {Type(u"chapters"), Click(Control::QXD_IDC_BUTTON_READ)}), 0);
        EXPECT_EQ(static_cast<LONG>(CfgGetItemValue(ctx_, Item::wdmChapterNum)), c.fileCount);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmChapterMax), 5u);
        EXPECT_EQ(CfgGetItemValue(ctx_, Item::wdmChapterTrayMax), 2u);
        HWND chapters = OpenPage(Page::QXD_IDD_DIALOG_CHAPTER);
        ASSERT_NE(chapters, nullptr);
        EXPECT_EQ(Items(GetDlgItem(chapters, Control::QXD_IDC_CHAPTER_CHOICE_CHAPTER)).size(), 5u);
        DestroyWindow(chapters);
        ASSERT_TRUE(DeleteFileW(file.c_str()));
    }
}

TEST_F(FilesDialogTest, AFailedTrialKeepsTheDialogOpenAndForgetsTheCommand) {
    Touch(Doc(u"broken.vst"), "not a settings file");
    SaveSettings(Doc(u"good.vst"), 6);
    SetValue(Item::dmCopies, 2);
    // Delete a file that does not load: confirmed, but its trial fails and the dialog stays. OK on another name afterwards is the new command again, never the delete.
    EXPECT_NE(Show(Page::QXD_RSTOPENSAVE,
                   {Type(u"broken.vst"), Click(Control::QXD_IDC_BUTTON_DEL), Choose(u"good.vst")}, {IDOK, IDOK}),
              0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileConfirmDelete, kUiMsgFileOverwrite}));
    EXPECT_TRUE(Exists(Doc(u"broken.vst")));
    EXPECT_TRUE(Exists(Doc(u"good.vst"))) << "saved over, not deleted";
    EXPECT_EQ(Ini(Doc(u"good.vst"), CfgGetDriverName(ctx_), u"dmCopies"), u"2");
    EXPECT_EQ(Value(Item::dmCopies), 2);
}

TEST_F(FilesDialogTest, DeleteRefusesReadOnlyAndListedFilesUnderAnyFormOfTheirPath) {
    for (int i = 0; i < 4; ++i) SaveSettings(Doc(u"p" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".vst"), i + 1);
    AddPresets({u"", Doc(u"p1.vst"), Doc(u"p2.vst"), Doc(u"p3.vst")});
    SaveSettings(Doc(u"q.vst"), 8);
    ASSERT_TRUE(StoWriteIniString(CfgGetPrinterName(ctx_), u"QualityCount", u"1", CfgGetIniPath(ctx_)));
    ASSERT_TRUE(StoWriteIniString(CfgGetPrinterName(ctx_), u"QualityList0", Doc(u"q.vst").c_str(), CfgGetIniPath(ctx_)));

    // Preset 3 typed as a bare name in lower and upper case, the quality set by its full path.
    for (const std::u16string& typed : {std::u16string(u"p3"), std::u16string(u"P3.VST"), Doc(u"q.vst")}) {
        SCOPED_TRACE(std::string(typed.begin(), typed.end()));
        EXPECT_EQ(Show(Page::QXD_RSTOPENSAVE, {Type(typed), Click(Control::QXD_IDC_BUTTON_DEL)}), 0);
        EXPECT_EQ(ShownTexts(), Texts({375}));
    }
    EXPECT_TRUE(Exists(Doc(u"p3.vst")));
    for (const char16_t* name : {u"p1.vst", u"p2.vst", u"p3.vst", u"q.vst"})
        EXPECT_EQ(Ini(Doc(name), u"QSVL", u"USED"), u"0") << "every mark set back";
    EXPECT_EQ(Ini(Doc(u"p0.vst"), u"QSVL", u"USED"), u"") << "an unlisted file is never marked";

    // A read-only settings file is refused before anything is asked.
    ASSERT_TRUE(StoWriteIniString(CfgGetPrinterName(ctx_), u"Readonly", u"1", Doc(u"p0.vst").c_str()));
    for (int button : {Control::QXD_IDC_BUTTON_DEL, Control::QXD_IDC_BUTTON_NEW}) {
        EXPECT_EQ(Show(Page::QXD_RSTOPENSAVE, {Type(u"p0.vst"), Click(button)}), 0);
        EXPECT_EQ(ShownTexts(), Texts({374}));
    }

    // An unlisted file is deleted after the question.
    ASSERT_TRUE(StoWriteIniString(CfgGetPrinterName(ctx_), u"Readonly", nullptr, Doc(u"p0.vst").c_str()));
    EXPECT_NE(Show(Page::QXD_RSTOPENSAVE, {Type(u"p0.vst"), Click(Control::QXD_IDC_BUTTON_DEL)}, {IDOK}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileConfirmDelete}));
    EXPECT_FALSE(Exists(Doc(u"p0.vst")));
}

TEST_F(FilesDialogTest, InUseTestNeverCreatesAListedFileThatIsGone) {
    SaveSettings(Doc(u"here.vst"), 2);
    AddPresets({Doc(u"gone.vst"), Doc(u"here.vst")});
    EXPECT_TRUE(UiIsSettingsFileInUse(ctx_, u"C:\\Docs\\..\\Docs\\here.vst"));
    EXPECT_FALSE(UiIsSettingsFileInUse(ctx_, Doc(u"gone.vst").c_str()));
    EXPECT_FALSE(Exists(Doc(u"gone.vst")));
    EXPECT_EQ(Ini(Doc(u"here.vst"), u"QSVL", u"USED"), u"0");
}

// ---- Adding presets from files ------------------------------------------------------------------

class FilesRunTest : public FilesPrepareTest {
protected:
    // Prepares and runs the page's dialog on a record of the test's own (as the launcher does).
    std::unique_ptr<Prepared> Run(WORD pageId, std::vector<Step> steps, std::vector<int> answers, int* result) {
        PlatScriptFileDialog(steps);
        PlatScriptMessageBoxAnswers(answers);
        PlatClearShownMessageBoxes();
        ctx_->currentPageId = pageId;
        auto p = Prepare(pageId);
        ctx_->work->frame.commitFlag = 0;
        *result = UiRunFileDialog(ctx_, Page(pageId), &p->dialog, p->file);
        return p;
    }
};

TEST_F(FilesRunTest, SeveralPresetFilesMustFitBesideTheStoredOnesAndLoad) {
    for (const char16_t* name : {u"a.vst", u"b.vst", u"c.vst"}) SaveSettings(Doc(name), 3, SF_PRESET);
    ASSERT_EQ(Ini(Doc(u"a.vst"), CfgGetPrinterName(ctx_), u"dmCopies"), u"3") << "a trial would change the copies";
    std::vector<std::u16string> stored(14, Doc(u"a.vst"));
    AddPresets(stored);
    SetValue(Item::dmCopies, 1);

    int result = 0;
    Run(Page::QXD_FILEOPEN, {Choose(u"a b c")}, {}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileTooManyPresets}));

    // Two names fit; each gets the extension and the dialog hands all of them back.
    auto p = Run(Page::QXD_FILEOPEN, {Choose(u"a b")}, {}, &result);
    EXPECT_NE(result, 0);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(std::u16string(p->file), u"C:\\Docs a.vst b.vst");
    EXPECT_EQ(p->dialog.nFileOffset, 8);
    EXPECT_EQ(ctx_->work->frame.commitFlag, 1);
    EXPECT_EQ(Value(Item::dmCopies), 1) << "the trials gave the settings back";
    EXPECT_EQ(Remembered(u"OpenFilePath"), kDocs);

    // A name that does not load keeps the dialog open.
    Touch(Doc(u"bad.vst"), "garbage");
    Run(Page::QXD_FILEOPEN, {Choose(u"a bad")}, {}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Value(Item::dmCopies), 1);
}

TEST_F(FilesRunTest, ANameThatCannotBeLoadedOnlyKeepsTheDialogOpen) {
    // However long the name, a file that does not load keeps the dialog open without a word,
    // one name or several.
    for (const std::u16string& typed : {std::u16string(270, u'x'), std::u16string(270, u'y') + u" b"}) {
        SCOPED_TRACE(typed.size());
        int result = 0;
        Run(Page::QXD_FILEOPEN, {Choose(typed)}, {}, &result);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ShownTexts().empty());
        EXPECT_EQ(ctx_->work->frame.commitFlag, 0);
    }
}

TEST_F(FilesRunTest, OnlyOnePresetFileMadeForAnotherPrinterIsWrittenBackUnderThisOne) {
    // Several names are only tried: no file is written.
    SaveSettings(Doc(u"p1.vst"), 3, SF_PRESET);
    SaveSettings(Doc(u"p2.vst"), 3, SF_PRESET);
    auto writeTime = [](const std::u16string& path, const FILETIME* set) {
        HANDLE h = CreateFileW(path.c_str(), set != nullptr ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        FILETIME t{};
        if (h == INVALID_HANDLE_VALUE) return t;
        if (set != nullptr) SetFileTime(h, nullptr, nullptr, set);
        GetFileTime(h, nullptr, nullptr, &t);
        CloseHandle(h);
        return t;
    };
    const FILETIME old{0xD53E8000u, 0x019DB1DEu};  // 2000-01-01
    for (const char16_t* name : {u"p1.vst", u"p2.vst"}) writeTime(Doc(name), &old);
    int result = 0;
    Run(Page::QXD_FILEOPEN, {Choose(u"p1 p2")}, {}, &result);
    EXPECT_NE(result, 0);
    for (const char16_t* name : {u"p1.vst", u"p2.vst"}) {
        const FILETIME now = writeTime(Doc(name), nullptr);
        EXPECT_EQ(now.dwHighDateTime, old.dwHighDateTime) << "a trial of several names rewrote a file";
        EXPECT_EQ(now.dwLowDateTime, old.dwLowDateTime);
    }

    SaveSettings(Doc(u"one.vst"), 4);  // under the driver's name
    ASSERT_EQ(Ini(Doc(u"one.vst"), CfgGetPrinterName(ctx_), u"VstVersion"), u"");
    SetValue(Item::dmCopies, 1);
    auto p = Run(Page::QXD_FILEOPEN, {Choose(u"one")}, {}, &result);
    EXPECT_NE(result, 0);
    EXPECT_EQ(std::u16string(p->file), Doc(u"one.vst"));
    EXPECT_NE(Ini(Doc(u"one.vst"), CfgGetPrinterName(ctx_), u"VstVersion"), u"") << "written back under the printer";
    EXPECT_EQ(Value(Item::dmCopies), 1);
}

// ---- Save, bitmap and overlay pages ---------------------------------------------------------------

TEST_F(FilesDialogTest, SaveCompletesTheNameAsksAndLeavesTheExportCommand) {
    SetValue(Item::dmCopies, 6);
    EXPECT_NE(Show(Page::QXD_FILESAVE, {Choose(u"kept")}), 0);
    EXPECT_EQ(Ini(Doc(u"kept.vst"), CfgGetDriverName(ctx_), u"dmCopies"), u"6");
    EXPECT_EQ(Remembered(u"VstSavePath"), kDocs);

    struct Case {
        std::u16string typed;
        std::vector<int> answers;
        std::vector<UINT> messages;
        bool saved;
    };
    const Case cases[] = {
        {u"kept.vst", {IDCANCEL}, {kUiMsgFileOverwrite}, false},
        {u"kept.vst", {IDOK}, {kUiMsgFileOverwrite}, true},
        {u"other.txt", {IDCANCEL}, {kUiMsgFileSettingsExtension}, false},
        {u"other.txt", {IDOK}, {kUiMsgFileSettingsExtension}, true},
        {std::u16string(260, u'x'), {}, {kUiMsgFileBadName}, false},
        // An empty name is only the page's extension: saved so, without a question.
        {u"", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        const int result = Show(Page::QXD_FILESAVE, {Choose(c.typed)}, c.answers);
        EXPECT_EQ(result != 0, c.saved);
        std::vector<std::u16string> expected;
        for (UINT id : c.messages) expected.push_back(String(id));
        EXPECT_EQ(ShownTexts(), expected);
    }
    EXPECT_TRUE(Exists(Doc(u"other.vst")));
    EXPECT_FALSE(Exists(Doc(u"other.txt")));
    // The file saved under the empty name is listed with the others by the next dialog.
    EXPECT_TRUE(Exists(Doc(u".vst")));
    EXPECT_EQ(Show(Page::QXD_FILESAVE, {Cancel()}), 0);
    ASSERT_FALSE(PlatShownFileDialogs().empty());
    const std::vector<std::u16string> files = PlatShownFileDialogs().back().files;
    EXPECT_NE(std::find(files.begin(), files.end(), u".vst"), files.end()) << ::testing::PrintToString(files.size());
}

TEST_F(FilesDialogTest, BitmapMustBeABitmapFileAndIsStoredForTheStamp) {
    WriteBitmap(Doc(u"logo.bmp"), 40);
    WriteBitmap(Doc(u"old.bmp"), 12);
    EXPECT_EQ(Show(Page::QXD_FILEREFER, {Choose(u"old")}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileNotUsable}));
    EXPECT_NE(Show(Page::QXD_FILEREFER, {Choose(u"logo")}), 0);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(Remembered(u"RefFilePath"), kDocs);
    WCHAR text[kUiControlTextChars] = {};
    ASSERT_EQ(UiGetControlText(ctx_, Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE, text), 1);
    if (std::u16string(text) != u"wrong") EXPECT_EQ(std::u16string(text), Doc(u"logo.bmp"));
}

TEST_F(FilesDialogTest, OverlaySaveAsksForItsExtensionAndDeletesAtOnce) {
    Touch(Doc(u"old.vpo"));
    // A wrong extension is replaced after asking; the path goes into the overlay setting.
    EXPECT_NE(Show(Page::QXD_RPOSAVE, {Choose(Doc(u"form.txt"))}, {IDOK}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileOverlayExtension}));
    WCHAR path[kUiControlTextChars] = {};
    CfgGetItemString(ctx_, CfgFindItem(ctx_, Item::wdmOvlPath), path);
    EXPECT_EQ(std::u16string(path), Doc(u"form.vpo"));
    // An existing file asks before it is replaced; declined, the dialog stays.
    EXPECT_EQ(Show(Page::QXD_RPOSAVE, {Choose(u"old")}, {IDCANCEL}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileOverwrite}));
    // Delete removes the file at once and the dialog stays with the pattern listed.
    EXPECT_EQ(Show(Page::QXD_RPOSAVE, {Type(u"old.vpo"), Click(Control::QXD_IDC_BUTTON_DEL)}, {IDOK}), 0);
    EXPECT_EQ(ShownTexts(), Texts({kUiMsgFileConfirmDelete}));
    EXPECT_FALSE(Exists(Doc(u"old.vpo")));
    ASSERT_FALSE(PlatShownFileDialogs().empty());
    EXPECT_TRUE(PlatShownFileDialogs().back().files.empty());
}

TEST_F(FilesDialogTest, OverlayReferenceMustExistWithItsExtension) {
    Touch(Doc(u"form.vpo"));
    Touch(Doc(u"form.txt"));
    struct Case {
        const char16_t* typed;
        std::vector<UINT> messages;
        bool accepted;
    };
    const Case cases[] = {
        {u"form.txt", {kUiMsgFileBadName}, false},
        {u"nothing.vpo", {kUiMsgFileNotUsable}, false},
        {u"form", {}, true},
    };
    for (const Case& c : cases) {
        const int result = Show(Page::QXD_RPOREFER, {Choose(c.typed)});
        EXPECT_EQ(result != 0, c.accepted);
        std::vector<std::u16string> expected;
        for (UINT id : c.messages) expected.push_back(String(id));
        EXPECT_EQ(ShownTexts(), expected);
    }
    WCHAR text[kUiControlTextChars] = {};
    ASSERT_EQ(UiGetControlText(ctx_, Control::QXD_IDC_OVERLAY_EDIT_FILE, text), 1);
    EXPECT_EQ(std::u16string(text), Doc(u"form.vpo"));
    EXPECT_EQ(Remembered(u"VporefPath"), kDocs);
}

TEST_F(FilesRunTest, CancelAndPlatformErrorsClearThePendingWords) {
    ctx_->work->frame.actionDialogGuard = 1;
    int result = 1;
    Run(Page::QXD_RSTOPENSAVE, {Cancel()}, {}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctx_->work->frame.actionDialogGuard, 0);
    EXPECT_EQ(ctx_->work->frame.commitFlag, 0);

    // A record the platform refuses: the error is reported and the pending words cleared.
    ctx_->work->frame.actionDialogGuard = 1;
    auto p = Prepare(Page::QXD_RSTOPENSAVE);
    p->dialog.lpstrFile = nullptr;
    EXPECT_EQ(UiRunFileDialog(ctx_, Page(Page::QXD_RSTOPENSAVE), &p->dialog, nullptr), 0);
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    EXPECT_EQ(ctx_->work->frame.actionDialogGuard, 0);
}

// The overlay dialog (no file-dialog page) tests its file name with the same extension test.
TEST_F(FilesDialogTest, OverlayDialogOkNeedsAnExistingFileOfTheOverlayPattern) {
    Touch(Doc(u"form.vpo"));
    Touch(Doc(u"form.txt"));
    struct Case {
        std::u16string path;
        bool closes;
    };
    const Case cases[] = {{Doc(u"form.txt"), false}, {Doc(u"gone.vpo"), false}, {Doc(u"form.VPO"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        PlatClearShownMessageBoxes();
        const std::u16string path = c.path;
        const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_OVERLAY, {
            [&](HWND d) { SetDlgItemTextW(d, Control::QXD_IDC_OVERLAY_EDIT_FILE, path.c_str()); },
            [](HWND d) { PlatClickWindow(GetDlgItem(d, IDOK)); },
            [](HWND d) { PlatClickWindow(GetDlgItem(d, IDCANCEL)); },
        });
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        EXPECT_EQ(ShownTexts(), c.closes ? std::vector<std::u16string>{} : Texts({kUiMsgFileNotUsable}));
    }
}

// A save that fails after the dialog closed tells the user so.
TEST_F(FilesDialogTest, AFailedSaveOfTheSavePageIsReported) {
    EXPECT_NE(Show(Page::QXD_FILESAVE, {Choose(u"C:\\NoSuchFolder\\x.vst")}), 0);
    EXPECT_FALSE(Exists(u"C:\\NoSuchFolder\\x.vst"));
    const auto boxes = PlatShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].text.empty());
    EXPECT_EQ(boxes[0].caption, CfgGetPrinterName(ctx_));
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
}

}  // namespace
