// The commands a page answers itself: the close commands of a dialog with the checks of its
// page, the user-preset commands 11111 and 22222 with their message boxes, and Apply.
#include "page_proc_fixture.h"

#include <string>

#include "qsvl/presets.h"
#include "root_files.h"
#include "settings/hook_dispatch.h"
#include "sheet/help_texts.h"

namespace {

// Sends WM_COMMAND and WM_NOTIFY to a page's procedure and checks what that leaves behind: the
// dialog's result, the frame's commitFlag, the message boxes shown, the preset keys in the ini
// file and a command waiting in the page's queue. Modal dialogs go through RunDialog with idle
// steps that act as the person, while other pages are opened, sent a message and destroyed by the
// test. The tests work on the fixture's settings context ctx_, so a table of cases sets its
// starting state again in each round. The preset tests first seed the list in the ini file, then
// open the maintenance page and send a save command. A derived fixture adds a parent window that
// plays the property sheet for the notifications.
class PageProcCommandsTest : public PageProcTest {
protected:
    // The command a page posted to itself, 0 when none waits.
    static WORD PostedCommand(HWND page) {
        MSG m{};
        // Reading empties the queue: WM_COMMAND messages are removed until none is left and the
        // last one wins. A second call therefore returns 0, and callers keep the result in a
        // variable when they check it more than once.
        WORD command = 0;
        while (PeekMessageW(&m, page, WM_COMMAND, WM_COMMAND, PM_REMOVE)) command = LOWORD(m.wParam);
        return command;
    }
    std::u16string Ini(const std::u16string& key) {
        return ReadIniKey(CfgGetIniPath(ctx_), CfgGetPrinterName(ctx_), key);
    }
    void SetIni(const std::u16string& key, const std::u16string& value) {
        WriteIniKey(CfgGetIniPath(ctx_), CfgGetPrinterName(ctx_), key, value);
    }
    // A list of presets by name; their files do not exist yet.
    void ListPresets(const std::vector<std::u16string>& names) {
        // Slots count from 0, so three names fill PresetList0 to PresetList2 and Count becomes 3.
        // Keys of higher slots are not removed here, so after a longer list it is Count that marks
        // the end.
        for (size_t i = 0; i < names.size(); ++i) {
            const std::u16string key = u"PresetList" + U16(std::to_string(i));
            // The empty value stands for a slot without a file. A later non-empty value is how the
            // tests see that a save reached this slot.
            SetIni(key, u"");
            SetIni(key + u"Name", names[i]);
        }
        SetIni(u"Count", U16(std::to_string(names.size())));
    }
    void SetPresetName(const std::u16string& name) {
        CfgSetItemString(ctx_, CfgFindItem(ctx_, Item::wdmPresetName), name.c_str());
    }
    // Slot n is stored as kUiPresetValueBase + n, and kUiPresetValueBase - 1 means a new preset
    // that has no slot yet. The cast to LONG lets the value be compared with those signed sums.
    LONG PresetNumber() {
        return static_cast<LONG>(CfgReadItemDecoded(ctx_, CfgFindItem(ctx_, Item::zdmPresetNo)));
    }
    // The maintenance dialog's page, open and fitted.
    HWND Maintenance() {
        // The name box is added by hand because the template helper is given just the two buttons
        // here. The caller checks the returned window for null and destroys it at the end of its
        // round.
        PageProcTemplate t = PageTemplate({IDOK, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE});
        t.Control(PageProcTemplate::kEdit, Control::QXD_IDC_MAINTENANCE_EDIT_PRESETNAME, ES_AUTOHSCROLL, 4, 40, 100, 12);
        HWND page = OpenPage(Page::QXD_IDD_MAINTENANCE, t);
        // Messages posted while the page opens are served now, so that PostedCommand later finds
        // what the tested command posted and not a leftover.
        PlatPumpMessages();
        return page;
    }
};

// Idle step of a modal dialog that sends it a command.
std::function<void(HWND)> Send(WORD command) {
    // The command is captured by value because the step runs after this function has returned.
    // SendMessageW returns once the page has handled the command, so the next step meets its full
    // effect.
    return [command](HWND dialog) { SendMessageW(dialog, WM_COMMAND, command, 0); };
}

TEST_F(PageProcCommandsTest, CloseCommandsEndTheDialogWithTheirCommitAnswer) {
    struct Case {
        WORD command;
        LONG commit;
    };
    const Case cases[] = {{IDOK, 1}, {IDCANCEL, 0}, {IDYES, 1}, {IDNO, 0}, {IDCLOSE, 1}};
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected answer, so a command that leaves it
        // alone fails. For IDOK, which expects 1, it starts at 0.
        Frame().commitFlag = c.commit ? 0 : 1;
        PageProcTemplate t = PageTemplate({IDOK, IDCANCEL, Control::QXD_IDC_UNIT_GROUP_UNIT});
        const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_UNIT, t, {Send(c.command)});
        EXPECT_EQ(result, c.command);
        EXPECT_EQ(Frame().commitFlag, c.commit) << c.command;
        // A closed dialog's page and controls forget their windows.
        PageEntry* page = Page(Page::QXD_IDD_DIALOG_UNIT);
        EXPECT_EQ(page->window, nullptr);
        for (int i = 0; i < page->controlCount; ++i) EXPECT_EQ(page->controls[i].window, nullptr) << c.command;
    }
}

TEST_F(PageProcCommandsTest, PagesWithTheirOwnCloseRules) {
    struct Case {
        WORD pageId;
        std::vector<WORD> controls;
        DWORD biDirect;
        WORD command;
        bool closes;
        LONG commit;
    };
    // The last row leaves out the IDCLOSE control, so Close has nothing to give the focus to and
    // the dialog stays open. commitFlag still reads 1 then, which shows that the answer is written
    // even when the close does not go through.
    const Case cases[] = {
        // The option dialog accepts even its Cancel while the printer answers queries.
        {Page::QXD_IDD_DIALOG_OPTION, {IDOK, IDCANCEL}, 0, IDCANCEL, true, 0},
        {Page::QXD_IDD_DIALOG_OPTION, {IDOK, IDCANCEL}, 1, IDCANCEL, true, 1},
        // The maintenance dialog's Close must take the focus first.
        {Page::QXD_IDD_MAINTENANCE, {IDOK, IDCLOSE}, 0, IDCLOSE, true, 1},
        {Page::QXD_IDD_MAINTENANCE, {IDOK}, 0, IDCLOSE, false, 1},
    };
    for (const Case& c : cases) {
        CfgSetItemEncoded(ctx_, Item::zdmBiDirect, c.biDirect);
        // -1 is neither commit answer, so a 0 or 1 read afterwards was written while the dialog
        // ran.
        Frame().commitFlag = -1;
        bool open = false;
        LONG commit = 0;
        const INT_PTR result = RunDialog(c.pageId, PageTemplate(c.controls),
                                         {[&](HWND d) {
                                              SendMessageW(d, WM_COMMAND, c.command, 0);
                                              // A closing dialog forgets its window at once.
                                              open = Page(c.pageId)->window == d;
                                              // The flag is read inside the step because the
                                              // Cancel that follows, when the dialog is still
                                              // open, writes an answer of its own.
                                              commit = Frame().commitFlag;
                                          },
                                          Send(IDCANCEL)});
        EXPECT_EQ(open, !c.closes) << c.pageId << " " << c.command;
        EXPECT_EQ(commit, c.commit) << c.pageId << " " << c.command;
        // When the tested command does not close the dialog, the result comes from the fallback
        // Cancel and says nothing about the case, so it is not compared.
        if (c.closes) EXPECT_EQ(result, c.command) << c.pageId;
    }
}

// A dialog without close rules of the frame's own tells the modules how it closed; the text
// stamp's dialog too, its text blank or not.
TEST_F(PageProcCommandsTest, DialogsTellTheModulesHowTheyClosed) {
    struct Told {
        WORD page = 0;
        DWORD command = 0;
        int count = 0;
    };
    struct Recorder {
        // The data pointer is the Told given as the second field of the FeatureModule below, which
        // is how this static function reaches the record of the current round.
        static LONG OnEvent(SettingsContext*, LONG event, void* param, void* data) {
            // Other events pass through the same function, so they are dropped before param is
            // read as a close event.
            if (event != kUiEventDialogClosed || param == nullptr) return 0;
            auto* told = static_cast<Told*>(data);
            const auto* e = static_cast<const UiCloseCommandEvent*>(param);
            // An event may name no page. It is then recorded as page 0, which matches no case and
            // fails the comparison instead of crashing.
            told->page = e->page != nullptr ? static_cast<WORD>(e->page->pageId) : 0;
            told->command = e->command;
            ++told->count;
            return 0;
        }
    };
    struct Case {
        WORD pageId;
        const char16_t* stampText;  // the text stamp's text; null: no such box
        WORD command;
        bool closes;
    };
    const Case cases[] = {
        {Page::QXD_IDD_DIALOG_UNIT, nullptr, IDOK, true},
        {Page::QXD_IDD_DIALOG_UNIT, nullptr, IDCANCEL, true},
        {Page::QXD_IDD_DIALOG_STAMP_CHAR, u"DRAFT", IDOK, true},
        {Page::QXD_IDD_DIALOG_STAMP_CHAR, u"DRAFT", IDCANCEL, true},
        {Page::QXD_IDD_DIALOG_STAMP_CHAR, u"  ", IDOK, true},
    };
    // The context holds a bare pointer to the hook list, and the list used below is a local of one
    // loop round. The real list is kept here so it can be put back before that local ends.
    HookList* kept = ctx_->work->hookList;
    for (const Case& c : cases) {
        Told told;
        FeatureModule recorder{0, &told, nullptr, nullptr, &Recorder::OnEvent};
        HookList hooks{&recorder, 1};
        ctx_->work->hookList = &hooks;
        PageProcTemplate t = PageTemplate({IDOK, IDCANCEL});
        // The edit box exists only for the cases with a stamp text. The step that types the text
        // tests the same pointer, so it does not address a box that was not made.
        if (c.stampText != nullptr)
            t.Control(PageProcTemplate::kEdit, Control::QXD_IDC_STAMP_CHAR_EDIT_CHAR, ES_AUTOHSCROLL, 4, 40, 100, 12);
        bool open = false;
        const INT_PTR result = RunDialog(c.pageId, t,
                                         {[&](HWND d) {
                                              // Typed by the person once the dialog shows.
                                              if (c.stampText != nullptr)
                                                  SetDlgItemTextW(d, Control::QXD_IDC_STAMP_CHAR_EDIT_CHAR, c.stampText);
                                              SendMessageW(d, WM_COMMAND, c.command, 0);
                                              open = Page(c.pageId)->window == d;
                                          },
                                          Send(IDCANCEL)});
        // This has to happen before the round ends, as the context would otherwise point at a
        // destroyed HookList. Putting it ahead of the checks also keeps the recorder's count to
        // this one dialog.
        ctx_->work->hookList = kept;
        EXPECT_EQ(open, !c.closes) << c.pageId << " " << c.command;
        if (c.closes) {
            EXPECT_EQ(result, c.command) << c.pageId;
            EXPECT_EQ(told.page, c.pageId);
            EXPECT_EQ(told.command, c.command) << c.pageId;
        }
        // The one told close is the one that ended the dialog.
        EXPECT_EQ(told.count, 1) << c.pageId << " " << c.command;
    }
}

TEST_F(PageProcCommandsTest, OkWhileAConflictMessageWaitsKeepsTheDialogOpen) {
    bool openAfterFirst = false;
    HWND pageWindowAfterFirst = nullptr;
    HWND dialog = nullptr;
    const INT_PTR result = RunDialog(
        Page::QXD_IDD_DIALOG_UNIT, PageTemplate({IDOK, IDCANCEL, Control::QXD_IDC_UNIT_GROUP_UNIT}),
        {[&](HWND d) {
             dialog = d;
             // The conflict message is posted and so stays in the queue, while the OK on the next
             // line is sent and handled at once. That order makes OK arrive with the conflict
             // still waiting.
             PostMessageW(d, kUiMsgDeferredConflict, Control::QXD_IDC_UNIT_GROUP_UNIT, 0);
             SendMessageW(d, WM_COMMAND, IDOK, 0);
             openAfterFirst = IsWindow(d) != FALSE;
             pageWindowAfterFirst = Page(Page::QXD_IDD_DIALOG_UNIT)->window;
         },
         // The conflict message has been served meanwhile: OK closes now.
         Send(IDOK)});
    EXPECT_TRUE(openAfterFirst);
    // A refused OK must also leave the page entry bound to its window, since the entry is cleared
    // on a real close and the second OK still needs it.
    EXPECT_EQ(pageWindowAfterFirst, dialog);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Frame().commitFlag, 1);
    EXPECT_EQ(Frame().lastCommandId, IDOK);
}

// A bitmap file: the 14-byte file header and an info header of the given size.
std::string BitmapBytes(DWORD infoSize) {
    // The 4 extra bytes hold one row of pixels: a single 24-bit pixel takes 3 bytes, and rows are
    // padded to a multiple of 4. With an info header of 40 the file has 58 bytes and its pixels
    // start at offset 54.
    std::string b(14 + infoSize + 4, '\0');
    b[0] = 'B';
    b[1] = 'M';
    const DWORD fileSize = static_cast<DWORD>(b.size());
    const DWORD offset = 14 + infoSize;
    // The fields are copied bytewise because offsets 2, 10 and 14 are not aligned for a DWORD.
    // Everything not written stays zero from the string's constructor.
    std::memcpy(&b[2], &fileSize, 4);
    std::memcpy(&b[10], &offset, 4);
    std::memcpy(&b[14], &infoSize, 4);
    // Width, height, planes and bit count sit at 18, 22, 26 and 28 only in a header of 40 bytes or
    // more. A 12-byte header already ends at offset 26, so writing them there would spill into the
    // pixels.
    if (infoSize >= 40) {
        const LONG one = 1;
        const WORD planes = 1, bits = 24;
        std::memcpy(&b[18], &one, 4);
        std::memcpy(&b[22], &one, 4);
        std::memcpy(&b[26], &planes, 2);
        std::memcpy(&b[28], &bits, 2);
    }
    return b;
}

TEST_F(PageProcCommandsTest, TheStampImageDialogTakesOnlyBitmapFilesWithAnInfoHeader) {
    struct Case {
        const char16_t* path;
        std::string bytes;
        bool accepted;
    };
    // The second file carries the BM signature and sizes that agree with each other, so its short
    // 12-byte header is what gets it refused. The third fails without any bitmap header at all.
    const Case cases[] = {
        {u"C:\\_qsvl\\logo.bmp", BitmapBytes(40), true},
        {u"C:\\_qsvl\\core.bmp", BitmapBytes(12), false},
        {u"C:\\_qsvl\\notes.bmp", "plain text, no bitmap", false},
        {u"C:\\_qsvl\\missing.bmp", "", false},
    };
    for (const Case& c : cases) {
        // Empty bytes mark the case of the missing file: nothing is written, so the path names no
        // file.
        if (!c.bytes.empty()) ASSERT_TRUE(WriteRootFile(c.path, c.bytes));
        PlatClearShownMessageBoxes();
        // Starting from 1 shows that a refused OK sets the flag back to 0, and does not merely
        // leave it unset.
        Frame().commitFlag = 1;
        PageProcTemplate t = PageTemplate({IDOK, IDCANCEL});
        t.Control(PageProcTemplate::kEdit, Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE, ES_AUTOHSCROLL, 4, 40, 150, 12);
        bool open = false;
        LONG commit = -1;
        const INT_PTR result = RunDialog(Page::QXD_IDD_DIALOG_STAMP_IMAGE, t,
                                         {[&](HWND d) {
                                              SetDlgItemTextW(d, Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE, c.path);
                                              SendMessageW(d, WM_COMMAND, IDOK, 0);
                                              open = Page(Page::QXD_IDD_DIALOG_STAMP_IMAGE)->window == d;
                                              // Sampled before the fallback Cancel, which would
                                              // give 0 by itself and hide whether the refusal did
                                              // so.
                                              commit = Frame().commitFlag;
                                          },
                                          Send(IDCANCEL)});
        if (c.accepted) {
            EXPECT_EQ(result, IDOK) << U8(c.path);
            EXPECT_TRUE(ShownTexts().empty()) << U8(c.path);
        } else {
            EXPECT_TRUE(open) << U8(c.path);
            EXPECT_EQ(commit, 0) << U8(c.path);
            EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Text(kUiMsgBadImageFile)}) << U8(c.path);
            EXPECT_EQ(PlatShownMessageBoxes().front().style & MB_ICONWARNING, UINT{MB_ICONWARNING});
            // The result is that of the fallback Cancel, which confirms that the refused OK did
            // not end the dialog.
            EXPECT_EQ(result, IDCANCEL);
        }
    }
}

TEST_F(PageProcCommandsTest, SavingTheCurrentPresetChecksItsNameFirst) {
    struct Case {
        const char16_t* name;
        std::vector<int> answers;
        std::vector<UINT> messages;
        LONG savedSlot;  // -1: nothing saved
    };
    const Case cases[] = {
        {u"", {}, {kUiMsgPresetNameEmpty}, -1},
        {u"Standard", {}, {kUiMsgPresetSlotReadOnly}, -1},      // slot 0 is never written
        {u"Brochure", {IDNO}, {kUiMsgPresetNameTaken}, -1},     // another slot's name, not confirmed
        {u"Brochure", {IDYES}, {kUiMsgPresetNameTaken}, 2},     // confirmed: that slot is saved
        {u"Draft", {}, {}, 1},                                  // the current slot's own name
        {u"Poster", {}, {}, 1},                                 // a new name for the current slot
    };
    for (const Case& c : cases) {
        // A successful round changes a slot's name and file, so the list is written again each
        // time. Without this, "Poster" saved into slot 1 would still be there for the next round.
        ListPresets({u"Standard", u"Draft", u"Brochure"});
        UiBindPageTable(ctx_, nullptr);
        // Slot 1, "Draft", is the current preset in each round. That makes "Draft" its own name,
        // "Brochure" the name of another slot and "Poster" a name not in the list.
        CfgSetItemEncoded(ctx_, Item::zdmPresetNo, kUiPresetValueBase + 1);
        CfgRaiseChangeFlags(ctx_, kUiChangeUserPresetMode);
        HWND page = Maintenance();
        ASSERT_NE(page, nullptr);
        SetPresetName(c.name);
        PlatClearShownMessageBoxes();
        // The answers are scripted before the command because the message box appears inside the
        // SendMessageW call. IDNO leaves slot 2 alone, while IDYES lets the save go there.
        PlatScriptMessageBoxAnswers(c.answers);

        SendMessageW(page, WM_COMMAND, kUiCmdSavePreset, 0);
        std::vector<std::u16string> expected;
        for (UINT id : c.messages) expected.push_back(Text(id));
        EXPECT_EQ(ShownTexts(), expected) << U8(c.name);
        for (const PlatShownMessageBox& box : PlatShownMessageBoxes())
            EXPECT_EQ(box.caption, std::u16string(CfgGetPrinterName(ctx_)));
        // The queue is read before the page is destroyed, as a window's waiting messages go with
        // it. It is also not pumped in between, so the posted command is seen without being
        // carried out.
        const WORD posted = PostedCommand(page);
        if (c.savedSlot < 0) {
            EXPECT_EQ(PresetNumber(), kUiPresetValueBase + 1) << U8(c.name);
            EXPECT_EQ(posted, 0) << U8(c.name);
            EXPECT_NE(CfgGetChangeFlags(ctx_) & kUiChangeUserPresetMode, 0u) << "the preset mode goes on";
            // Slot 1 is the current one, so its still empty value shows that a refused save wrote
            // no file there.
            EXPECT_EQ(Ini(u"PresetList1"), u"") << U8(c.name);
        } else {
            // For "Brochure" with IDYES this is PresetList2, and the current preset moves from
            // base + 1 to base + 2. For "Draft" and "Poster" the key is PresetList1 and the number
            // stays.
            const std::u16string key = u"PresetList" + U16(std::to_string(c.savedSlot));
            EXPECT_EQ(PresetNumber(), kUiPresetValueBase + c.savedSlot) << U8(c.name);
            EXPECT_EQ(Ini(key + u"Name"), c.name) << U8(c.name);
            EXPECT_NE(Ini(key), u"") << "the slot got a file of its own";
            EXPECT_EQ(posted, kUiCmdPressOk) << "the sheet's OK is pressed next";
            EXPECT_EQ(CfgGetChangeFlags(ctx_) & kUiChangeUserPresetMode, 0u);
        }
        // Saving the current preset replaces a slot and never adds one, so the count is 3 whether
        // or not the save went through.
        EXPECT_EQ(Ini(u"Count"), u"3");
        DestroyWindow(page);
    }
}

TEST_F(PageProcCommandsTest, SavingANewPresetAppendsAnEntryAndNeverOverwritesTheLastOne) {
    // Clicks OK in the save-preset dialog when one is shown.
    PlatSetModalIdleHook([](HWND dialog, void*) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); }, nullptr);
    struct Case {
        size_t listed;
        bool flagged;  // the command comes from a control that saves without pressing OK
        bool appended;
        const char16_t* name;
    };
    // A preset given no name is still a whole entry: its own file and an empty name.
    const Case cases[] = {
        {3, false, true, u"Poster"}, {3, true, true, u"Poster"}, {16, false, false, u"Poster"}, {3, false, true, u""}};
    for (const Case& c : cases) {
        std::vector<std::u16string> names;
        for (size_t i = 0; i < c.listed; ++i) names.push_back(u"Preset " + U16(std::to_string(i)));
        ListPresets(names);
        UiBindPageTable(ctx_, nullptr);
        CfgSetItemEncoded(ctx_, Item::zdmPresetNo, kUiPresetValueBase - 1);  // a new preset
        CfgRaiseChangeFlags(ctx_, kUiChangeUserPresetMode);
        ControlEntry* save = ControlOf(Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE);
        ASSERT_NE(save, nullptr);
        // The control entry outlives the page window, so a flag added for one round would carry
        // over to the next. Its value is kept here and put back right after the command.
        const DWORD savedFlags = save->optionFlags;
        if (c.flagged) save->optionFlags |= kUiControlSavesPreset;
        HWND page = Maintenance();
        ASSERT_NE(page, nullptr);
        SetPresetName(c.name);
        // Taken before the command for the full-list case: with 16 presets listed this is the name
        // of slot 15, which a save must not replace.
        const std::u16string lastName = Ini(u"PresetList" + U16(std::to_string(c.listed - 1)) + u"Name");

        // A flagged control is tested with its own id, as a click on it would send, while the
        // other cases use the save command itself.
        const WORD command = c.flagged ? Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE : kUiCmdSavePresetAs;
        SendMessageW(page, WM_COMMAND, command, 0);
        const WORD posted = PostedCommand(page);
        save->optionFlags = savedFlags;

        // The new slot's index equals the old count. With 3 listed, the entry becomes PresetList3,
        // Count becomes 4 and the current preset becomes base + 3.
        const std::u16string newKey = u"PresetList" + U16(std::to_string(c.listed));
        if (c.appended) {
            EXPECT_EQ(Ini(u"Count"), U16(std::to_string(c.listed + 1)));
            EXPECT_EQ(Ini(newKey + u"Name"), c.name);
            EXPECT_NE(Ini(newKey), u"");
            EXPECT_EQ(PresetNumber(), kUiPresetValueBase + static_cast<LONG>(c.listed));
            EXPECT_EQ(posted, c.flagged ? 0 : kUiCmdPressOk) << "a flagged control saves without pressing OK";
            EXPECT_EQ(CfgGetChangeFlags(ctx_) & kUiChangeUserPresetMode, c.flagged ? kUiChangeUserPresetMode : 0u);
        } else {
            // A full list takes no entry: the last preset keeps its name and nothing is saved.
            EXPECT_EQ(Ini(u"Count"), U16(std::to_string(c.listed)));
            EXPECT_EQ(Ini(u"PresetList" + U16(std::to_string(c.listed - 1)) + u"Name"), lastName);
            EXPECT_EQ(Ini(u"PresetList" + U16(std::to_string(c.listed - 1))), u"");
            EXPECT_EQ(posted, 0);
        }
        EXPECT_NE(CfgGetChangeFlags(ctx_) & kUiChangePresetSave, 0u) << "11111 asks for the preset save";
        // The flag is raised even when the full list refuses the entry. It is cleared so that the
        // next round's check sees its own request and not this one.
        CfgClearChangeFlags(ctx_, kUiChangePresetSave);
        DestroyWindow(page);
    }
}

// A list without its first entry (the standard settings a driver's default settings file
// gives): no save, by any of the three commands, makes a person's preset that first entry,
// which the sheets never write; the person is told, and the list and the sheet stay.
TEST_F(PageProcCommandsTest, APresetIsNotSavedIntoAListWithoutItsStandardEntry) {
    PlatSetModalIdleHook([](HWND dialog, void*) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); }, nullptr);
    ControlEntry* save = ControlOf(Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE);
    ASSERT_NE(save, nullptr);
    const DWORD savedFlags = save->optionFlags;
    for (const WORD command : {kUiCmdSavePreset, kUiCmdSavePresetAs, Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE}) {
        SCOPED_TRACE(command);
        // No names means that just Count is written, as 0, and no PresetList0 key is created.
        ListPresets({});
        UiBindPageTable(ctx_, nullptr);
        CfgSetItemEncoded(ctx_, Item::zdmPresetNo, kUiPresetValueBase - 1);
        CfgRaiseChangeFlags(ctx_, kUiChangeUserPresetMode);
        if (command == Control::QXD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE) save->optionFlags |= kUiControlSavesPreset;
        HWND page = Maintenance();
        ASSERT_NE(page, nullptr);
        // A real name is given, so the refusal comes from the missing standard entry and not from
        // an empty name.
        SetPresetName(u"Poster");
        PlatClearShownMessageBoxes();

        SendMessageW(page, WM_COMMAND, command, 0);
        save->optionFlags = savedFlags;
        EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Text(kUiMsgPresetNoStandard)});
        EXPECT_EQ(Ini(u"Count"), u"0");
        // The absent-key reading shows that entry 0 was not created at all, not even with a blank
        // name.
        EXPECT_EQ(Ini(u"PresetList0Name"), u"<none>");
        EXPECT_EQ(PostedCommand(page), 0) << "the sheet stays open";
        // The sheet still stands on the new, unsaved preset, so nothing the person set is tied to
        // a slot.
        EXPECT_EQ(PresetNumber(), kUiPresetValueBase - 1);
        DestroyWindow(page);
    }
}

// Apply: pages of the document sheet as children of a stand-in sheet window.
class PageProcApplyTest : public PageProcCommandsTest {
protected:
    HWND Sheet(bool withSaveButton) {
        HWND sheet = CreateWindowExW(0, u"STATIC", u"Sheet", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control id. The button's id is the save
        // command itself, which is how a page can tell that its sheet offers a Save button.
        if (withSaveButton)
            CreateWindowExW(0, u"BUTTON", u"Save", WS_CHILD | WS_VISIBLE, 10, 270, 60, 20, sheet,
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kUiCmdSavePreset)), nullptr, nullptr);
        return sheet;
    }
    HWND SheetPage(WORD pageId, HWND sheet) {
        // The page is a real child of the sheet window, so GetParent leads back to the sheet and
        // destroying the sheet destroys the page with it.
        HWND page = OpenPage(pageId, PageTemplate({}, WS_CHILD), sheet);
        PlatPumpMessages();
        return page;
    }
    // PSN_APPLY as the sheet sends it; the page's answer in DWLP_MSGRESULT.
    static void Apply(HWND page, LRESULT* result) {
        // A dialog procedure reports its answer to a notification through DWLP_MSGRESULT, not as a
        // plain return value, so Apply reads it from there straight after the send.
        PSHNOTIFY n{};
        n.hdr.hwndFrom = GetParent(page);
        n.hdr.code = PSN_APPLY;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        *result = GetWindowLongPtrW(page, DWLP_MSGRESULT);
    }
};

TEST_F(PageProcApplyTest, OnlyTheFirstInitialisedPageCommits) {
    HWND sheet = Sheet(false);
    // The order of the two calls matters: the page opened first becomes the frame's firstPageId,
    // and the rest of the test depends on it being the preset page.
    HWND first = SheetPage(Page::QXD_IDD_PRESET, sheet);
    HWND second = SheetPage(Page::QXD_IDD_BASIC, sheet);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Frame().firstPageId, Page::QXD_IDD_PRESET);
    ASSERT_EQ(ctx_->work->sheet.applied, 0);

    CfgWriteItemEncoded(ctx_, CfgFindItem(ctx_, Item::dmCopies), 4);
    ASSERT_TRUE(UiAnySettingChanged(ctx_));
    LRESULT result = -1;
    // The later page is asked first, while nothing is committed yet. It accepts and sets
    // commitFlag, yet applied and the change marks must stay as they were for the first page to
    // act on.
    Apply(second, &result);
    EXPECT_EQ(result, PSNRET_NOERROR);
    EXPECT_EQ(Frame().commitFlag, 1);
    EXPECT_EQ(ctx_->work->sheet.applied, 0) << "a page that was initialised later does not commit";
    EXPECT_TRUE(UiAnySettingChanged(ctx_));

    Apply(first, &result);
    EXPECT_EQ(result, PSNRET_NOERROR);
    EXPECT_EQ(ctx_->work->sheet.applied, 1);
    EXPECT_FALSE(UiAnySettingChanged(ctx_)) << "the committing page clears the change marks";
    EXPECT_EQ(CfgReadItemDecoded(ctx_, CfgFindItem(ctx_, Item::wdmUIStart)), 1u);
    EXPECT_EQ(Frame().applyBusy, 0);
}

TEST_F(PageProcApplyTest, ApplyInUserPresetModeTurnsIntoThePresetCommand) {
    for (bool withSaveButton : {true, false}) {
        HWND sheet = Sheet(withSaveButton);
        HWND page = SheetPage(Page::QXD_IDD_PRESET, sheet);
        ASSERT_NE(page, nullptr);
        CfgRaiseChangeFlags(ctx_, kUiChangeUserPresetMode);
        Frame().commitFlag = 0;
        LRESULT result = -1;
        Apply(page, &result);
        // This answer refuses the Apply and keeps the sheet on its page, which leaves the posted
        // preset command to do the saving.
        EXPECT_EQ(result, PSNRET_INVALID_NOCHANGEPAGE);
        // The page picks the command by whether the sheet has a control with the save id: with it
        // the current preset is saved, without it a new one is asked for.
        EXPECT_EQ(PostedCommand(page), withSaveButton ? kUiCmdSavePreset : kUiCmdSavePresetAs);
        EXPECT_EQ(ctx_->work->sheet.applied, 0) << "nothing is committed directly";
        EXPECT_EQ(Frame().commitFlag, 0);
        EXPECT_EQ(Frame().applyBusy, 0);
        DestroyWindow(sheet);
    }
}

// Apply commits the sheet on Windows 5 and later; an older system leaves the commit to the
// sheet's final reason and marks the sheet's start as over.
TEST_F(PageProcApplyTest, ApplyCommitsOnlyOnWindowsFiveOrLater) {
    struct Case {
        DWORD major;
        DWORD minor;
        LONG applied;
        ULONG_PTR uiStart;
    };
    // The rows on either side of the limit are 4.0 and 5.0. Below it applied and wdmUIStart both
    // end at 0, from it on both end at 1.
    const Case cases[] = {{4, 0, 0, 0}, {5, 0, 1, 1}, {5, 1, 1, 1}, {6, 1, 1, 1}, {10, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        PlatSetOsVersion(c.major, c.minor, 2600);
        HWND sheet = Sheet(false);
        // The page of the previous round still holds the role of first page. Clearing the id lets
        // this round's page take it; otherwise it would count as a later page and not commit.
        Frame().firstPageId = 0;
        ctx_->work->sheet.applied = 0;
        HWND page = SheetPage(Page::QXD_IDD_PRESET, sheet);
        ASSERT_NE(page, nullptr);
        CfgWriteItemEncoded(ctx_, CfgFindItem(ctx_, Item::dmCopies), 3);
        LRESULT result = -1;
        Apply(page, &result);
        EXPECT_EQ(result, PSNRET_NOERROR);
        EXPECT_EQ(Frame().commitFlag, 1);
        EXPECT_EQ(ctx_->work->sheet.applied, c.applied);
        EXPECT_EQ(CfgReadItemDecoded(ctx_, CfgFindItem(ctx_, Item::wdmUIStart)), c.uiStart);
        EXPECT_FALSE(UiAnySettingChanged(ctx_)) << "the change marks are cleared either way";
        EXPECT_EQ(Frame().applyBusy, 0);
        DestroyWindow(sheet);
    }
    // The version is set in the platform layer and not in ctx_, so it is put to 10.0 again once
    // the cases are done.
    PlatSetOsVersion(10, 0, 19045);
}

// The help button (command 9) and the sheet's help notification each show the help text kept
// under the page's help id as an information message over the page; a page without a help
// text shows nothing. No help program is asked: none opens the help file here.
TEST_F(PageProcApplyTest, HelpShowsThePagesHelpText) {
    struct Case {
        WORD pageId;
        bool notify;  // PSN_HELP rather than the help button
        UINT text;    // the help text shown, 0 none
    };
    const Case cases[] = {
        {Page::QXD_IDD_PRESET, false, 20101},
        {Page::QXD_IDD_PRESET, true, 20101},
        {Page::QXD_IDD_BASIC, false, 22001},
        {Page::QXD_IDD_BASIC, true, 22001},
        {Page::QXD_IDD_OTHERS, false, 0},
        {Page::QXD_IDD_OTHERS, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageId << (c.notify ? " PSN_HELP" : " command 9"));
        HWND sheet = Sheet(false);
        HWND page = SheetPage(c.pageId, sheet);
        ASSERT_NE(page, nullptr);
        PlatClearHelpRequests();
        PlatClearShownMessageBoxes();
        // The help box opens inside the send below, so its answer has to be waiting beforehand.
        PlatScriptMessageBoxAnswers({IDOK});
        if (c.notify) {
            PSHNOTIFY n{};
            n.hdr.hwndFrom = sheet;
            n.hdr.code = PSN_HELP;
            SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        } else {
            SendMessageW(page, WM_COMMAND, IDHELP, 0);
        }
        EXPECT_TRUE(PlatHelpRequests().empty());
        const std::vector<PlatShownMessageBox> shown = PlatShownMessageBoxes();
        if (c.text == 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            WCHAR text[1025] = {};
            // The expected text must really load: an empty buffer would make the comparison below
            // meaningless.
            ASSERT_GT(CfgLoadResourceText(ctx_, c.text, text, 1025, FALSE), 0);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, std::u16string(text));
            // The style also carries other bits such as the buttons, so the mask narrows the
            // comparison to the icon.
            EXPECT_EQ(shown[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        }
        EXPECT_TRUE(IsWindow(page)) << "help leaves the page open";
        DestroyWindow(sheet);
    }
}

TEST_F(PageProcApplyTest, ResetAndActivationOfAPage) {
    HWND sheet = Sheet(false);
    HWND page = SheetPage(Page::QXD_IDD_BASIC, sheet);
    ASSERT_NE(page, nullptr);
    // 0 is the id of no page here, so the value found after PSN_SETACTIVE must come from the
    // notification.
    ctx_->currentPageId = 0;
    PSHNOTIFY n{};
    n.hdr.hwndFrom = sheet;
    n.hdr.code = PSN_SETACTIVE;
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    EXPECT_EQ(ctx_->currentPageId, Page::QXD_IDD_BASIC);
    Frame().commitFlag = 1;
    // The same structure is sent again with just the code changed. Reset must turn the commitFlag
    // of 1 set above into 0, so that the sheet's changes are not taken.
    n.hdr.code = PSN_RESET;
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    EXPECT_EQ(Frame().commitFlag, 0);
}

}  // namespace
