// Message boxes: each type's buttons and default answer, scripted answers taken in order, a
// host's hook answering in their place, and the record of what each box showed.
#include "user_fixture.h"

using namespace usertest;

namespace {

using MessageBoxTest = UserTest;

TEST_F(MessageBoxTest, UnscriptedBoxesAnswerTheirDefaultButton) {
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {MB_YESNO | MB_DEFBUTTON4, IDYES},  // no fourth button: the first
    };
    for (const Case& c : cases) EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", c.type), c.answer) << std::hex << c.type;
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", 7), 0) << "an unknown button set is refused";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MessageBoxTest, ScriptedAnswersAreTakenInOrderAndEveryBoxIsRecorded) {
    HWND owner = TopLevel(WS_POPUP);
    PlatScriptMessageBoxAnswers({IDNO, IDRETRY, IDCANCEL});
    EXPECT_EQ(MessageBoxW(owner, u"Overwrite the preset?", u"Presets", MB_YESNO | MB_ICONWARNING), IDNO);
    // IDRETRY is no button of an OK box: the default stands and the script moves on.
    EXPECT_EQ(MessageBoxW(owner, u"Done", nullptr, MB_OK), IDOK);
    EXPECT_EQ(MessageBoxExW(nullptr, u"Stop?", u"Job", MB_OKCANCEL, 0x0409), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"Again", u"Job", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL) << "script used up";

    const auto shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].text, u"Overwrite the preset?");
    EXPECT_EQ(shown[0].caption, u"Presets");
    EXPECT_EQ(shown[0].style, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(shown[0].answer, IDNO);
    EXPECT_EQ(shown[1].caption, u"Error") << "a box without a caption is titled Error";
    EXPECT_EQ(shown[1].answer, IDOK);
    EXPECT_EQ(shown[2].answer, IDCANCEL);
    PlatClearShownMessageBoxes();
    EXPECT_TRUE(PlatShownMessageBoxes().empty());

    DestroyWindow(owner);
    EXPECT_EQ(MessageBoxW(owner, u"x", u"y", MB_OK), 0) << "a dead owner is refused";
}

// A host's hook sees each box as a person does and presses its button; an answer the box does
// not offer, or 0, presses the default. Scripted answers wait while the hook is set.
struct HookSeen {
    std::vector<PlatMessageBoxRequest> boxes;
    std::vector<int> presses;
};

int HookAnswer(const PlatMessageBoxRequest& box, void* context) {
    auto& seen = *static_cast<HookSeen*>(context);
    seen.boxes.push_back(box);
    const int press = seen.presses.empty() ? 0 : seen.presses.front();
    if (!seen.presses.empty()) seen.presses.erase(seen.presses.begin());
    return press;
}

TEST_F(MessageBoxTest, AHostHookSeesEachBoxAndPressesItsButton) {
    HookSeen seen;
    seen.presses = {IDNO, IDRETRY, 0};
    PlatScriptMessageBoxAnswers({IDCANCEL});
    PlatSetMessageBoxHook(HookAnswer, &seen);
    EXPECT_EQ(MessageBoxW(nullptr, u"Lower it?", u"Quality", MB_YESNOCANCEL | MB_DEFBUTTON3), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Done", nullptr, MB_OK), IDOK) << "Retry is no button of an OK box";
    EXPECT_EQ(MessageBoxW(nullptr, u"Stop?", u"Job", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL) << "0: the default";
    ASSERT_EQ(seen.boxes.size(), 3u);
    EXPECT_EQ(seen.boxes[0].caption, u"Quality");
    EXPECT_EQ(seen.boxes[0].text, u"Lower it?");
    EXPECT_EQ(seen.boxes[0].buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(seen.boxes[0].defaultButton, IDCANCEL);
    EXPECT_EQ(seen.boxes[1].caption, u"Error");
    EXPECT_EQ(seen.boxes[1].defaultButton, IDOK);
    const auto shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].answer, IDNO);

    PlatSetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(MessageBoxW(nullptr, u"Again", u"Job", MB_OKCANCEL), IDCANCEL) << "the scripted answer waited";
    EXPECT_EQ(seen.boxes.size(), 3u);
}

}  // namespace
