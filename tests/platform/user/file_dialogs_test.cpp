// The old-style file dialogs: what they list from the machine root, the scripted person's
// steps, the result fields, the flags' checks and prompts, a caller's hook and template,
// and the extended errors.
#include "user_fixture.h"

#include <platform/commdlg.h>
#include <platform/kernel.h>

#include "test_paths.h"

using namespace usertest;

namespace {

// Pairs of label and pattern, each string ended by a zero and the list by an empty string, for
// which the literal's own terminator serves. Filter indexes count pairs from 1: 2 is "Text" with
// its two patterns.
constexpr char16_t kFilter[] = u"Settings files\0*.vst\0Text\0*.txt;*.log\0All files\0*.*\0";

// Keeps the buffers beside the OPENFILENAMEW that points into them, so that they live as long as
// the record does.
struct Record {
    OPENFILENAMEW ofn{};
    WCHAR file[260] = {};
    WCHAR title[64] = {};
};

// Gives each test a small tree under C:\Docs: two .vst files whose names differ in case style, one
// .txt, one .log and a folder Sub with one more .vst. The tests script the steps with
// PlatScriptFileDialog, call the real dialog function and then look at the record and at what the
// dialog reported as shown.
class FileDialogTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Docs", nullptr));
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Docs\\Sub", nullptr));
        for (const char16_t* name : {u"C:\\Docs\\a.vst", u"C:\\Docs\\B.vst", u"C:\\Docs\\c.txt", u"C:\\Docs\\d.log",
                                     u"C:\\Docs\\Sub\\deep.vst"})
            Touch(name);
        owner_ = TopLevel();
    }
    // Makes an empty file and closes it at once, since an open handle without sharing would keep
    // others from opening it.
    static void Touch(const char16_t* path) {
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    // Returned by pointer because the record holds addresses of its own arrays; a Record copied or
    // moved to another place would still point at the old one. Tests change single fields after
    // this and before the call.
    std::unique_ptr<Record> NewRecord(DWORD flags, const char16_t* initial = u"") {
        auto r = std::make_unique<Record>();
        // At most 259 characters are copied into the zeroed array of 260, so a terminator always
        // remains.
        std::u16string_view(initial).copy(r->file, 259);
        r->ofn.lStructSize = sizeof(OPENFILENAMEW);
        r->ofn.hwndOwner = owner_;
        r->ofn.lpstrFilter = kFilter;
        r->ofn.nFilterIndex = 1;
        r->ofn.lpstrFile = r->file;
        r->ofn.nMaxFile = 260;
        r->ofn.lpstrFileTitle = r->title;
        r->ofn.nMaxFileTitle = 64;
        r->ofn.lpstrInitialDir = u"C:\\Docs";
        r->ofn.lpstrDefExt = u"vst";
        r->ofn.Flags = flags;
        return r;
    }
    HWND owner_ = nullptr;
};

using Step = PlatFileDialogStep;
// Types the text into the name field and presses OK, in one step; Step::Type, used further down,
// leaves out the OK.
Step Choose(const char16_t* text) { return Step{Step::Choose, text, 0}; }

TEST_F(FileDialogTest, AChosenFileFillsTheResultFields) {
    auto r = NewRecord(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    // The default extension makes "b.vst", and the file B.vst satisfies OFN_FILEMUSTEXIST because
    // names are compared without case. The result keeps the case that was typed.
    PlatScriptFileDialog({Choose(u"b")});
    ASSERT_TRUE(GetOpenFileNameW(&r->ofn)) << CommDlgExtendedError();
    EXPECT_EQ(std::u16string(r->file), u"C:\\Docs\\b.vst") << "the default extension appended";
    // "C:\Docs\" is 8 characters long, so the name starts at 8; "b." takes two more and the
    // extension starts at 10.
    EXPECT_EQ(r->ofn.nFileOffset, 8);
    EXPECT_EQ(r->ofn.nFileExtension, 10);
    EXPECT_EQ(std::u16string(r->title), u"b.vst");
    EXPECT_EQ(r->ofn.nFilterIndex, 1u);
    EXPECT_EQ(r->ofn.Flags & (OFN_EXTENSIONDIFFERENT | OFN_READONLY), 0u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(IsWindowEnabled(owner_)) << "the owner is enabled again";

    const auto shown = PlatShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, u"Open");
    EXPECT_EQ(shown[0].folder, u"C:\\Docs");
    EXPECT_EQ(shown[0].filters, (std::vector<std::u16string>{u"Settings files", u"Text", u"All files"}));
    // "a.vst" comes before "B.vst", so the order ignores case; by character code the capital would
    // be first.
    EXPECT_EQ(shown[0].files, (std::vector<std::u16string>{u"a.vst", u"B.vst"})) << "the filter's files, sorted";
    EXPECT_EQ(shown[0].folders, (std::vector<std::u16string>{u"Sub"}));
}

TEST_F(FileDialogTest, ResultFieldsByName) {
    // One row holds what is typed, the record's settings and the expected fields. An offset counts
    // characters from the start of the path: for "C:\Docs\Sub\deep.vst" the name is at 12 and the
    // extension at 17. A name without a dot has its extension offset on the terminator, 8 + 5 = 13
    // for "noext".
    struct Case {
        const char16_t* typed;
        const char16_t* defExt;
        DWORD filterIndex;
        const char16_t* path;
        WORD offset;
        WORD extension;
        // Set when the name's extension differs from lpstrDefExt. Case does not count, so ".VST"
        // equals "vst", and with a null default there is nothing to differ from.
        bool different;
    };
    const Case cases[] = {
        {u"a.vst", u"vst", 1, u"C:\\Docs\\a.vst", 8, 10, false},
        {u"c.txt", u"vst", 2, u"C:\\Docs\\c.txt", 8, 10, true},
        {u"noext", nullptr, 3, u"C:\\Docs\\noext", 8, 13, false},
        {u"Sub\\deep", u"vst", 1, u"C:\\Docs\\Sub\\deep.vst", 12, 17, false},
        {u"C:\\top.VST", u"vst", 1, u"C:\\top.VST", 3, 7, false},
        {u"..\\up.txt", nullptr, 1, u"C:\\up.txt", 3, 6, false},
    };
    for (const Case& c : cases) {
        // Narrows the name character by character for the trace, which works because the names are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.typed, c.typed + std::u16string_view(c.typed).size()));
        // No flags, so names that do not exist are accepted and need no file on the disk.
        auto r = NewRecord(0);
        r->ofn.lpstrDefExt = c.defExt;
        r->ofn.nFilterIndex = c.filterIndex;
        PlatScriptFileDialog({Choose(c.typed)});
        ASSERT_TRUE(GetSaveFileNameW(&r->ofn));
        EXPECT_EQ(std::u16string(r->file), c.path);
        EXPECT_EQ(r->ofn.nFileOffset, c.offset);
        EXPECT_EQ(r->ofn.nFileExtension, c.extension);
        EXPECT_EQ((r->ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0, c.different);
        EXPECT_EQ(r->ofn.nFilterIndex, c.filterIndex);
    }
    EXPECT_EQ(PlatShownFileDialogs().back().title, u"Save As");
}

TEST_F(FileDialogTest, CancelAndNoScriptAnswerFalseWithoutError) {
    auto r = NewRecord(0, u"keep.vst");
    // Cancel is not an error: the call returns FALSE, and the extended error stays 0 to tell it
    // from a failure.
    PlatScriptFileDialog({Step{Step::Cancel, u"", 0}});
    EXPECT_FALSE(GetOpenFileNameW(&r->ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::u16string(r->file), u"keep.vst") << "a cancelled dialog leaves the buffer";
    // The one step is used up, so this call has no script and no person to answer it and ends as a
    // cancel.
    EXPECT_FALSE(GetOpenFileNameW(&r->ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, ChecksOfTheFlagsAskOrRefuseThroughMessageBoxes) {
    // A row gives the steps, the answers to the message boxes and what must come of them. A
    // refused name or a "No" leaves the dialog open for the next step; when the steps run out
    // while it is open, it is cancelled and result is null.
    struct Case {
        const char* name;
        bool save;
        DWORD flags;
        std::vector<Step> steps;
        std::vector<int> answers;
        size_t boxes;
        UINT boxStyle;
        const char16_t* result;  // null: cancelled
    };
    // For "overwrite declined", "a" exists and brings the one box, IDNO keeps the dialog open, and
    // "z" is new and returns without asking: one box, result z.vst.
    const Case cases[] = {
        {"a missing file is refused", false, OFN_FILEMUSTEXIST, {Choose(u"missing"), Choose(u"a")}, {}, 1, MB_OK, u"C:\\Docs\\a.vst"},
        {"a missing folder is refused", false, OFN_PATHMUSTEXIST, {Choose(u"Nope\\x.vst")}, {}, 1, MB_OK, nullptr},
        {"without checks a new name stands", false, 0, {Choose(u"new")}, {}, 0, 0, u"C:\\Docs\\new.vst"},
        {"overwrite declined", true, OFN_OVERWRITEPROMPT, {Choose(u"a"), Choose(u"z")}, {IDNO}, 1, MB_YESNO, u"C:\\Docs\\z.vst"},
        {"overwrite accepted", true, OFN_OVERWRITEPROMPT, {Choose(u"a")}, {IDYES}, 1, MB_YESNO, u"C:\\Docs\\a.vst"},
        {"overwrite of a new name asks nothing", true, OFN_OVERWRITEPROMPT, {Choose(u"q")}, {}, 0, 0, u"C:\\Docs\\q.vst"},
        {"creation declined", false, OFN_CREATEPROMPT, {Choose(u"fresh")}, {IDNO}, 1, MB_YESNO, nullptr},
        {"creation accepted", false, OFN_CREATEPROMPT, {Choose(u"fresh")}, {IDYES}, 1, MB_YESNO, u"C:\\Docs\\fresh.vst"},
        {"a network path is no path of the machine", false, 0, {Choose(u"\\\\server\\share\\a.vst")}, {}, 1, MB_OK, nullptr},
        {"a name climbing above the drive", false, 0, {Choose(u"..\\..\\..\\x")}, {}, 1, MB_OK, nullptr},
        // The machine has no network: the Network button says so and the dialog goes on.
        {"the Network button tells there is no network", false, 0, {Step{Step::Click, u"", psh14}, Choose(u"a")}, {}, 1, MB_OK,
         u"C:\\Docs\\a.vst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of shown boxes would otherwise carry over from the row before and spoil the
        // count.
        PlatClearShownMessageBoxes();
        auto r = NewRecord(c.flags);
        // Answers and steps must be in place before the call, which does not return until the
        // dialog has closed.
        PlatScriptMessageBoxAnswers(c.answers);
        PlatScriptFileDialog(c.steps);
        const BOOL ok = c.save ? GetSaveFileNameW(&r->ofn) : GetOpenFileNameW(&r->ofn);
        EXPECT_EQ(ok != FALSE, c.result != nullptr);
        if (c.result) EXPECT_EQ(std::u16string(r->file), c.result);
        const auto boxes = PlatShownMessageBoxes();
        // An assertion, because boxes[0] is read right below it.
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.boxes) {
            // The low four bits of the style hold the set of buttons; icon and other flags lie
            // above them and are not compared.
            EXPECT_EQ(boxes[0].style & 0xF, c.boxStyle);
            EXPECT_NE(boxes[0].owner, nullptr) << "owned by the dialog";
            // Neither null nor the caller's window: the box must block the dialog that put it up.
            EXPECT_NE(boxes[0].owner, owner_);
        }
    }
}

TEST_F(FileDialogTest, ABufferTooSmallClosesWithTheSizeNeeded) {
    auto r = NewRecord(0);
    // The record claims 8 characters while the array behind it still has 260, so the check of
    // index 8 can look past the claimed end without leaving the memory.
    r->ofn.nMaxFile = 8;
    PlatScriptFileDialog({Choose(u"a")});
    EXPECT_FALSE(GetOpenFileNameW(&r->ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // On this error the first 16 bits of the buffer hold the size needed in characters: 13 for the
    // path and 1 for the terminator.
    WORD needed = 0;
    std::memcpy(&needed, r->file, 2);
    EXPECT_EQ(needed, 14) << "C:\\Docs\\a.vst and its terminator";
    EXPECT_EQ(r->file[8], 0) << "nothing written past the buffer";
}

TEST_F(FileDialogTest, PatternsFoldersAndSeveralNames) {
    // A typed pattern lists its files; a folder name enters it; the dialog stays meanwhile.
    auto r = NewRecord(0);
    // The first step changes the list, the second the folder, and the third returns a file. "deep"
    // gets the default extension and is accepted although *.txt is in force: the pattern decides
    // what is listed, not what may be chosen.
    PlatScriptFileDialog({Choose(u"*.txt"), Choose(u"Sub"), Choose(u"deep")});
    ASSERT_TRUE(GetOpenFileNameW(&r->ofn));
    EXPECT_EQ(std::u16string(r->file), u"C:\\Docs\\Sub\\deep.vst");
    auto shown = PlatShownFileDialogs();
    // The three steps ran in one dialog, so there is one record, updated as the dialog goes on.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].folder, u"C:\\Docs\\Sub") << "the record follows the current folder";
    EXPECT_TRUE(shown[0].files.empty()) << "the typed pattern *.txt stays in force";

    auto t = NewRecord(0);
    t->ofn.nFilterIndex = 2;
    // An empty script cancels the dialog at once, but its list was filled by then and can be
    // checked.
    PlatScriptFileDialog({});
    EXPECT_FALSE(GetOpenFileNameW(&t->ofn));
    EXPECT_EQ(PlatShownFileDialogs().back().files, (std::vector<std::u16string>{u"c.txt", u"d.log"})) << "two patterns";

    auto m = NewRecord(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    // In the old style, names typed together are separated by spaces, and so are the folder and
    // names in the result. "C:\Docs" and its space take 8 characters, which is where nFileOffset
    // points.
    PlatScriptFileDialog({Choose(u"a.vst c.txt")});
    ASSERT_TRUE(GetOpenFileNameW(&m->ofn));
    EXPECT_EQ(std::u16string(m->file), u"C:\\Docs a.vst c.txt") << "the folder, then the names";
    EXPECT_EQ(m->ofn.nFileOffset, 8);
}

TEST_F(FileDialogTest, TheCurrentFolderFollowsTheChoiceUnlessNoChangeDir) {
    auto r = NewRecord(OFN_NOCHANGEDIR);
    WCHAR before[MAX_PATH] = {};
    // Taken before the dialog runs, since choosing a file in Sub is what would change the current
    // directory.
    GetCurrentDirectoryW(MAX_PATH, before);
    PlatScriptFileDialog({Choose(u"Sub\\deep.vst")});
    ASSERT_TRUE(GetOpenFileNameW(&r->ofn));
    WCHAR now[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(std::u16string(now), std::u16string(before));
    // The same choice without the flag is the counterpart: now the current directory follows to
    // the file's folder.
    r = NewRecord(0);
    PlatScriptFileDialog({Choose(u"Sub\\deep.vst")});
    ASSERT_TRUE(GetOpenFileNameW(&r->ofn));
    GetCurrentDirectoryW(MAX_PATH, now);
    EXPECT_EQ(std::u16string(now), u"C:\\Docs\\Sub");
}

TEST_F(FileDialogTest, RecordsAndTemplatesTheDialogRefuses) {
    // An error of 0 means that the dialog accepts the record and returns the file; the other rows
    // must fail with exactly that extended error.
    struct Case {
        const char* name;
        DWORD size;
        DWORD flags;
        bool hook;
        bool instance;
        DWORD error;
    };
    const Case cases[] = {
        {"the older record size", OPENFILENAME_SIZE_VERSION_400W, 0, false, false, 0},
        {"a wrong size", 100, 0, false, false, CDERR_STRUCTSIZE},
        {"the explorer style", sizeof(OPENFILENAMEW), OFN_EXPLORER, false, false, CDERR_INITIALIZATION},
        {"a hook flag without a hook", sizeof(OPENFILENAMEW), OFN_ENABLEHOOK, false, false, CDERR_NOHOOK},
        {"a template without a module", sizeof(OPENFILENAMEW), OFN_ENABLETEMPLATE, false, false, CDERR_NOHINSTANCE},
        {"a template handle without one", sizeof(OPENFILENAMEW), OFN_ENABLETEMPLATEHANDLE, false, false, CDERR_NOTEMPLATE},
        {"a template the module lacks", sizeof(OPENFILENAMEW), OFN_ENABLETEMPLATE, false, true, CDERR_FINDRESFAILURE},
    };
    // The module is needed for the last row: with a real instance the call gets past the check for
    // a module and fails at finding the template.
    ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
    HMODULE module = LoadLibraryW(u"QXUSERTEST.DLL");
    ASSERT_NE(module, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = NewRecord(c.flags);
        r->ofn.lStructSize = c.size;
        r->ofn.hInstance = c.instance ? module : nullptr;
        // Set in every row, but it matters just where OFN_ENABLETEMPLATE is given; the row with
        // the older size succeeds in spite of it.
        r->ofn.lpTemplateName = MAKEINTRESOURCEW(2999);
        PlatScriptFileDialog({Choose(u"a")});
        EXPECT_EQ(GetOpenFileNameW(&r->ofn) != FALSE, c.error == 0);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
    // Without a record there is no size to check, and the call reports a failed initialization.
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    FreeLibrary(module);
}

// A hook as a driver writes one: it keeps the caller's data, sees the dialog's messages
// first, refuses the first name at FILEOKSTRING and handles its own button.
struct HookLog {
    // In the order of arrival, so the front shows what the hook was told first.
    std::vector<UINT> messages;
    LPARAM initParam = 0;
    LPARAM customData = 0;
    int fileOks = 0;
    int ownButton = 0;
    // Makes the hook swallow one IDOK; the hook clears it itself when it does.
    bool eatOk = false;
    std::u16string fileAtOk;
};
// The hook is a plain function with no context argument, so it finds its log here. It must point
// to a live HookLog for as long as a dialog with TestHook is open, as the hook uses it on each
// message without a test.
HookLog* g_hook = nullptr;

// A nonzero return tells the dialog that the message is dealt with; 0 lets the dialog go on with
// it.
UINT_PTR CALLBACK TestHook(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_hook->messages.push_back(msg);
    if (msg == WM_INITDIALOG) {
        g_hook->initParam = lParam;
        g_hook->customData = reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData;
        // Stored in the dialog's user slot to be compared later: if the dialog's own code used the
        // same slot, the button check below would fail.
        SetWindowLongPtrW(dlg, DWLP_USER, g_hook->customData);
        return TRUE;
    }
    // The message number is assigned at run time from the string, so it cannot be a case label;
    // registering the same string again returns the same number.
    if (msg == RegisterWindowMessageW(FILEOKSTRINGW)) {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        g_hook->fileAtOk = ofn->lpstrFile;
        // The first name is refused and later ones accepted. A dialog procedure passes its real
        // result in DWLP_MSGRESULT, so the refusal needs that slot as well as the nonzero return.
        if (++g_hook->fileOks == 1) {
            SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1);
            return 1;
        }
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == 5001) {
        ++g_hook->ownButton;
        EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), g_hook->customData) << "the hook's slot is its own";
        return TRUE;
    }
    // An OK taken here does not reach the dialog, so no FILEOKSTRING follows and fileOks does not
    // count it.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && g_hook->eatOk) {
        g_hook->eatOk = false;  // consumed once: the dialog does nothing with it
        return TRUE;
    }
    return 0;
}

TEST_F(FileDialogTest, AHookWithTheCallersTemplate) {
    ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
    HMODULE module = LoadLibraryW(u"QXUSERTEST.DLL");
    ASSERT_NE(module, nullptr);
    HookLog log;
    log.eatOk = true;
    g_hook = &log;
    auto r = NewRecord(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY);
    r->ofn.hInstance = module;
    r->ofn.lpTemplateName = MAKEINTRESOURCEW(2100);
    r->ofn.lpfnHook = TestHook;
    r->ofn.lCustData = 0x5EED;
    r->ofn.lpstrTitle = u"Pick one";
    // OK consumed by the hook, the caller's button, a refused name, then an accepted one.
    PlatScriptFileDialog({Choose(u"a"), Step{Step::Click, u"", 5001}, Choose(u"a"), Choose(u"B")});
    ASSERT_TRUE(GetOpenFileNameW(&r->ofn));
    // The log is a local, so the pointer is cleared once the dialog is closed.
    g_hook = nullptr;
    // The hook must get the address of the caller's own structure, not that of a copy.
    EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&r->ofn)) << "WM_INITDIALOG carries the caller's record";
    EXPECT_EQ(log.customData, 0x5EED);
    EXPECT_EQ(log.messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(log.ownButton, 1);
    EXPECT_EQ(log.fileOks, 2);
    EXPECT_EQ(log.fileAtOk, u"C:\\Docs\\B.vst") << "the record is filled before FILEOKSTRING";
    EXPECT_EQ(std::u16string(r->file), u"C:\\Docs\\B.vst");
    const auto shown = PlatShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"Pick one");
    FreeLibrary(module);
}

// A name typed without pressing OK stays in the field for the next step: the hook's own
// button reads it there, and OK later takes it.
TEST_F(FileDialogTest, ANameTypedWithoutOkIsReadByTheNextStep) {
    ASSERT_TRUE(PlatRegisterModule(u"QXUSERTEST.DLL", BuiltLibrary("qxusertest")));
    HMODULE module = LoadLibraryW(u"QXUSERTEST.DLL");
    ASSERT_NE(module, nullptr);
    // Static, so that the lambda can reach it without a capture; a lambda with captures does not
    // convert to the function pointer lpfnHook needs. It outlives the test, hence the clear.
    static std::u16string s_typedAtButton;
    s_typedAtButton.clear();
    auto hook = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> UINT_PTR {
        if (msg == WM_COMMAND && LOWORD(wParam) == 5001) {
            WCHAR text[64] = {};
            GetDlgItemTextW(dlg, edt1, text, 64);
            s_typedAtButton = text;
            return TRUE;
        }
        // Handles WM_INITDIALOG and leaves other messages to the dialog, IDOK among them, so the
        // last step closes it as usual.
        return msg == WM_INITDIALOG ? TRUE : 0;
    };
    auto r = NewRecord(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY);
    r->ofn.hInstance = module;
    r->ofn.lpTemplateName = MAKEINTRESOURCEW(2100);
    r->ofn.lpfnHook = hook;
    // Three separate steps instead of one Choose: the text is put in the field, the caller's
    // button reads it, and OK finally takes the same text.
    PlatScriptFileDialog({Step{Step::Type, u"B.vst", 0}, Step{Step::Click, u"", 5001}, Step{Step::Click, u"", IDOK}});
    ASSERT_TRUE(GetOpenFileNameW(&r->ofn));
    EXPECT_EQ(s_typedAtButton, u"B.vst");
    EXPECT_EQ(std::u16string(r->file), u"C:\\Docs\\B.vst");
    FreeLibrary(module);
}

TEST_F(FileDialogTest, ACustomFilterAndATemplateInMemory) {
    // The custom filter comes first and is filter index 0.
    WCHAR custom[32] = u"\0*.log\0";
    auto r = NewRecord(0);
    r->ofn.lpstrCustomFilter = custom;
    // The size is in characters, as for the other buffers of the record.
    r->ofn.nMaxCustFilter = 32;
    r->ofn.nFilterIndex = 0;
    // A caller's template in memory with only the controls the dialog needs.
    TemplateBuilder t(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION, 200, 80, u"Mine");
    t.Control(TemplateBuilder::kEdit, edt1, WS_TABSTOP | WS_BORDER, 4, 4, 100, 12, u"")
        .Control(TemplateBuilder::kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 60, 40, 14, u"OK")
        .Control(TemplateBuilder::kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 50, 60, 40, 14, u"Cancel");
    r->ofn.Flags = OFN_ENABLETEMPLATEHANDLE;
    // With OFN_ENABLETEMPLATEHANDLE this field carries the template in memory and not a module,
    // hence the casts.
    r->ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(t.Get()));
    PlatScriptFileDialog({Choose(u"d.log")});
    ASSERT_TRUE(GetOpenFileNameW(&r->ofn)) << CommDlgExtendedError();
    EXPECT_EQ(std::u16string(r->file), u"C:\\Docs\\d.log");
    EXPECT_EQ(r->ofn.nFilterIndex, 0u);
    const auto shown = PlatShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    // The three filters of kFilter and the custom one.
    EXPECT_EQ(shown[0].filters.size(), 4u);
    EXPECT_EQ(shown[0].files, (std::vector<std::u16string>{u"d.log"}));
}

TEST_F(FileDialogTest, FileTitles) {
    WCHAR buffer[16] = {};
    // Zero means the title was written, a positive result is the buffer size needed, and a
    // negative one says that the name is not valid.
    EXPECT_EQ(GetFileTitleW(u"C:\\Docs\\a.vst", buffer, 16), 0);
    EXPECT_EQ(std::u16string(buffer), u"a.vst");
    // "long-name.vst" has 13 characters and needs one more for the terminator, against room for 4.
    EXPECT_EQ(GetFileTitleW(u"C:\\Docs\\long-name.vst", buffer, 4), 14) << "the size needed";
    // A path that ends in a backslash names no file, and the wildcard below is no file name
    // either.
    EXPECT_EQ(GetFileTitleW(u"C:\\Docs\\", buffer, 16), -1);
    EXPECT_EQ(GetFileTitleW(u"C:\\*.vst", buffer, 16), -1);
}

// Without scripted steps, a dialog opened while a person is at the keyboard (the modal idle
// hook) waits for their input as any dialog does: it stays open through idle passes until the
// person types a name and presses OK, and then returns that file.
struct Person {
    int idle = 0;
    HWND seen = nullptr;
};
// Runs when the dialog's modal loop has nothing to do. The first two passes act as a person who
// merely looks; the third types the name and presses OK, which ends the loop.
void TypeAfterTwoLooks(HWND dialog, void* context) {
    auto& person = *static_cast<Person*>(context);
    person.seen = dialog;
    if (++person.idle < 3) {
        // An empty message gives the loop something to handle, so that it comes round to idle
        // again instead of waiting for input.
        PostMessageW(dialog, WM_NULL, 0, 0);  // looks, does nothing yet
        return;
    }
    // The name goes into the field before the click, because OK reads it from there; "a" becomes
    // a.vst by the default extension.
    SetDlgItemTextW(dialog, edt1, u"a");
    PlatClickWindow(GetDlgItem(dialog, IDOK));
}

TEST_F(FileDialogTest, UnscriptedTheDialogWaitsForThePersonAtTheKeyboard) {
    auto r = NewRecord(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    Person person;
    PlatSetModalIdleHook(&TypeAfterTwoLooks, &person);
    // The result is kept and checked after the hook is removed, so that a failed ASSERT cannot
    // leave the hook pointing to a Person that is gone.
    const BOOL chosen = GetOpenFileNameW(&r->ofn);
    PlatSetModalIdleHook(nullptr, nullptr);
    ASSERT_TRUE(chosen) << CommDlgExtendedError();
    // Two looks and the pass that acted; fewer would mean that the dialog had closed without
    // waiting.
    EXPECT_EQ(person.idle, 3);
    EXPECT_EQ(std::u16string(r->file), u"C:\\Docs\\a.vst");
    // The dialog's window must be destroyed by the time the call returns, not just hidden.
    EXPECT_FALSE(IsWindow(person.seen));
    // Without a person, an unscripted dialog is cancelled and nothing is chosen.
    EXPECT_FALSE(GetOpenFileNameW(&r->ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
