// The settings summary: the status dialog's list shows one line per shown entry of its summary
// list, lines of settings not in use left out, an empty line for an empty text setting, the
// cut-off mark when the text grows too long, and a control without a list its string setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/control_kinds.h"
#include "module_fixture.h"
#include "modules/module_hooks.h"
#include "modules/settings_summary.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "store/chapters.h"
#include "model/judge_eval.h"

namespace {

constexpr char16_t kCutOff[] = u"\u30FB\u30FB\u30FB\u30FB\u30FBetc";

std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(u"\r\n", start);
        lines.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos) return lines;
        start = end + 2;
    }
}

// A line as a failure message shows it (characters outside ASCII as '?').
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

size_t Count(const std::vector<std::u16string>& lines, const std::u16string& prefix) {
    size_t n = 0;
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Counts the texts set into a window.
int g_setTexts = 0;
WNDPROC g_previous = nullptr;
LRESULT CALLBACK CountSetText(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) ++g_setTexts;
    return CallWindowProcW(g_previous, window, message, wParam, lParam);
}

class SummaryTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        dialog_ = OpenPage(Page::QXD_IDD_DIALOG_STATUS);
        ASSERT_NE(dialog_, nullptr);
        list_ = GetDlgItem(dialog_, Control::QXD_IDC_STATUS_LIST);
        entry_ = ControlOf(Page::QXD_IDD_DIALOG_STATUS, Control::QXD_IDC_STATUS_LIST);
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(entry_, nullptr);
        ASSERT_EQ(entry_->window, list_);
        kept_ = entry_->list;
    }
    void TearDown() override {
        if (entry_ != nullptr) entry_->list = kept_;
        ModuleTest::TearDown();
    }
    // What the summary shows now: the status dialog's list is painted as a person sees it.
    std::u16string Shown() {
        InvalidateRect(dialog_, nullptr, TRUE);
        UpdateWindow(dialog_);
        PlatPumpMessages();
        UiPaintSummaryText(ctx_, Page(Page::QXD_IDD_DIALOG_STATUS), entry_);
        return LongText(list_);
    }
    static std::u16string LongText(HWND window) {
        std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
        text.resize(text.size() - 1);
        return text;
    }
    // The status list shows another summary list: type word, four reserved words, count, entries.
    void UseList(std::vector<WORD> entries) {
        words_ = {4, 0, 0, 0, 0, static_cast<WORD>(entries.size() / 3)};
        words_.insert(words_.end(), entries.begin(), entries.end());
        custom_ = {static_cast<WORD>(words_.size()), words_.data()};
        entry_->list = &custom_;
    }
    // The status list shows the preset maintenance dialog's summary list.
    void UseMaintenanceList() {
        const ControlEntry* maintenance = ControlOf(Page::QXD_IDD_MAINTENANCE, Control::QXD_IDC_MAINTENANCE_STATUS);
        ASSERT_NE(maintenance, nullptr);
        ASSERT_NE(UiGetKindRecord(maintenance, 4), nullptr);
        entry_->list = maintenance->list;
    }
    std::u16string ValueText(DWORD key) {
        WCHAR text[kUiControlTextChars] = {};
        UiFormatItemValue(ctx_, key, text, kUiControlTextChars);
        return text;
    }

    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
    ControlEntry* entry_ = nullptr;
    const ControlList* kept_ = nullptr;
    std::vector<WORD> words_;
    ControlList custom_{};
};

TEST_F(SummaryTest, OpeningTheStatusDialogShowsTheColourSummaryWithoutALineBreakAfterItsLastLine) {
    const std::u16string text = LongText(list_);
    ASSERT_FALSE(text.empty());
    const auto lines = Lines(text);
    EXPECT_EQ(lines.front(), String(240) + ValueText(NameKey::QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION));
    // Headings are lines of their own, without a value.
    EXPECT_EQ(Count(lines, String(1202)), 1u);
    EXPECT_EQ(Count(lines, String(1124)), 1u);
    EXPECT_EQ(Count(lines, String(1117)), 4u);
    EXPECT_NE(text.substr(text.size() - 2), u"\r\n");
    EXPECT_EQ(text.find(kCutOff), std::u16string::npos);
}

// The status box is read, not typed into: each line of the summary is a line of the box (no
// line break drawn as a square in a one-line box) and the lines below its foot scroll into
// view. (The template test asks every multi-line box to show several lines at once.)
TEST_F(SummaryTest, TheStatusBoxShowsEachSummaryLineOnALineOfItsOwn) {
    const std::u16string text = Shown();
    const size_t lines = Lines(text).size();
    ASSERT_GT(lines, 3u);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(list_, GWL_STYLE));
    EXPECT_NE(style & ES_MULTILINE, 0u) << "a one-line box runs the lines together";
    EXPECT_NE(style & ES_READONLY, 0u) << "a person reads the status, never types it";
    EXPECT_NE(style & WS_VSCROLL, 0u) << "the lines past the box's foot must be reachable";
    EXPECT_EQ(static_cast<size_t>(SendMessageW(list_, EM_GETLINECOUNT, 0, 0)), lines);
}

TEST_F(SummaryTest, ColourMatchingSwapsItsLinesWithTheProfileLines) {
    struct Case {
        LONG matching;
        LONG icmType;
        LONG osKind;
        size_t matchingLines;   // label 243
        size_t profileLines;    // label 1113
        size_t intentLines;     // label 1125
    };
    const Case cases[] = {
        {0, 1, 2, 4, 0, 0},
        {1, 1, 2, 0, 4, 4},
        {1, 0, 2, 0, 4, 0},   // the intents need the profile type 1
        {1, 1, 1, 0, 0, 0},   // and a system of kind 2 or 3
        {1, 1, 3, 0, 4, 4},
    };
    for (const Case& c : cases) {
        CfgSetItemValue(ctx_, Item::zdmColorMatching, static_cast<ULONG_PTR>(c.matching));
        CfgSetItemValue(ctx_, Item::zdmICMType, static_cast<ULONG_PTR>(c.icmType));
        CfgSetItemValue(ctx_, Item::zdmOSKind, static_cast<ULONG_PTR>(c.osKind));
        const auto lines = Lines(Shown());
        SCOPED_TRACE(testing::Message() << c.matching << " " << c.icmType << " " << c.osKind);
        EXPECT_EQ(Count(lines, String(243)), c.matchingLines);
        EXPECT_EQ(Count(lines, String(1113)), c.profileLines);
        EXPECT_EQ(Count(lines, String(1125)), c.intentLines);
    }
}

TEST_F(SummaryTest, StampKindsShowTheirOwnLinesOfTheMaintenanceList) {
    UseMaintenanceList();
    struct Case {
        LONG stamp;
        LONG kind;
        size_t typeLines;      // label 1021: character and image stamps
        size_t textLines;      // 1022
        size_t imageLines;     // 1034
        size_t overlayLines;   // 1035
        size_t pageLines;      // 1033: one occurrence per kind
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, 0},
        {1, 1, 1, 1, 0, 0, 1},
        {1, 2, 1, 0, 1, 0, 1},
        {1, 3, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        CfgSetItemValue(ctx_, Item::zdmFuncSelectWaterMark, static_cast<ULONG_PTR>(c.stamp));
        CfgSetItemValue(ctx_, Item::zdmWmKind, static_cast<ULONG_PTR>(c.kind));
        const auto lines = Lines(Shown());
        SCOPED_TRACE(testing::Message() << c.stamp << " " << c.kind);
        EXPECT_EQ(Count(lines, String(1021)), c.typeLines);
        EXPECT_EQ(Count(lines, String(1022)), c.textLines);
        EXPECT_EQ(Count(lines, String(1034)), c.imageLines);
        EXPECT_EQ(Count(lines, String(1035)), c.overlayLines);
        EXPECT_EQ(Count(lines, String(1033)), c.pageLines);
    }
}

TEST_F(SummaryTest, MarginLinesFollowTheShiftDirection) {
    UseMaintenanceList();
    struct Case {
        LONG margin;
        LONG shift;
        bool leftRight, topBottom, top, bottom;   // labels 1047, 1048, 1049, 1050
    };
    const Case cases[] = {
        {0, 1, false, false, false, false},
        {1, 1, true, false, true, false},
        {1, 2, false, true, true, false},
        {1, 3, true, false, false, true},
        {1, 4, false, true, false, true},
        {1, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        CfgSetItemValue(ctx_, Item::zdmFuncSelectMargin, static_cast<ULONG_PTR>(c.margin));
        CfgSetItemValue(ctx_, Item::zdmShiftDir, static_cast<ULONG_PTR>(c.shift));
        const auto lines = Lines(Shown());
        SCOPED_TRACE(testing::Message() << c.margin << " " << c.shift);
        EXPECT_EQ(Count(lines, String(1047)), c.leftRight ? 1u : 0u);
        EXPECT_EQ(Count(lines, String(1048)), c.topBottom ? 1u : 0u);
        EXPECT_EQ(Count(lines, String(1049)), c.top ? 1u : 0u);
        EXPECT_EQ(Count(lines, String(1050)), c.bottom ? 1u : 0u);
        EXPECT_EQ(Count(lines, String(1045)), c.margin == 1 ? 1u : 0u);
        // The entry before the header and footer is a line of its own whatever lines follow it:
        // an empty line that sets the margin dialog's lines (or the finishing lines) off; the
        // header and footer heading stands over its lines only.
        EXPECT_TRUE(String(258).empty());
        // (The last line shown keeps its line break: the lines after it are left out.)
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(std::count(lines.begin(), lines.end() - 1, std::u16string()), 1);
        EXPECT_EQ(Count(lines, String(1037)), c.margin == 1 ? 1u : 0u);
    }
}

TEST_F(SummaryTest, ALineShowsTheSecondKeysTextOnlyWhileTheFirstKeysSettingIsOn) {
    UseList({253, NameKey::QXD_IDC_BASIC_CHOICE_SCALE, NameKey::QXD_IDC_BASIC_CHOICE_SCALE_TYPE});
    const ItemDescriptor* on = CfgFindItemByKey(ctx_, NameKey::QXD_IDC_BASIC_CHOICE_SCALE);
    ASSERT_NE(on, nullptr);
    CfgWriteItemEncoded(ctx_, const_cast<ItemDescriptor*>(on), 1);
    EXPECT_EQ(Shown(), String(253) + ValueText(NameKey::QXD_IDC_BASIC_CHOICE_SCALE_TYPE));
    CfgWriteItemEncoded(ctx_, const_cast<ItemDescriptor*>(on), 0);
    EXPECT_EQ(Shown(), String(253) + ValueText(NameKey::QXD_IDC_BASIC_CHOICE_SCALE));
}

TEST_F(SummaryTest, AnEmptyUserCodeLeavesAnEmptyLine) {
    UseList({1001, 0, NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY, 13335, 0, 0, 1002, 0, NameKey::QXD_IDC_PRESET_CHOICE_MEDIATYPE});
    ItemDescriptor* code = CfgFindItem(ctx_, Item::zdmUserCode);
    ASSERT_NE(code, nullptr);
    const std::u16string source = String(1001) + ValueText(NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY);
    const std::u16string media = String(1002) + ValueText(NameKey::QXD_IDC_PRESET_CHOICE_MEDIATYPE);
    CfgSetItemString(ctx_, code, u"");
    EXPECT_EQ(Shown(), source + u"\r\n\r\n" + media);
    CfgSetItemString(ctx_, code, u"12345");
    EXPECT_EQ(Shown(), source + u"\r\n" + String(13335) + u"\r\n" + media);
}

TEST_F(SummaryTest, AMediaTypeLineFollowsTheSwitchOfThePageWhoseControlItNames) {
    const ControlEntry* cover = ControlOf(Page::QXD_IDD_DIALOG_COVER, Control::QXD_IDC_COVER_CHOICE_MEDIATYPE);
    const ControlEntry* mark = ControlOf(Page::QXD_IDD_DIALOG_MARK, Control::QXD_IDC_MARK_CHOICE_MEDIATYPE);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(mark, nullptr);
    UseList({1001, 0, 0, 1145, 0, cover->nameKey, 1145, 0, mark->nameKey, 1145, 0, 0});
    struct Case {
        LONG cover, mark;
        size_t lines;
    };
    // The line without a named control has no page that decides it: always shown.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 2}, Case{0, 1, 2}, Case{1, 1, 3}}) {
        CfgSetItemValue(ctx_, Item::zdmFuncSelectCover, static_cast<ULONG_PTR>(c.cover));
        CfgSetItemValue(ctx_, Item::zdmFuncSelectMark, static_cast<ULONG_PTR>(c.mark));
        EXPECT_EQ(Lines(Shown()).size(), 1 + c.lines) << c.cover << " " << c.mark;
    }
}

TEST_F(SummaryTest, ALongSummaryEndsWithTheCutOffMarkAndListsNothingAfterIt) {
    std::vector<WORD> entries;
    for (int i = 0; i < 2000; ++i) entries.insert(entries.end(), {1001, 0, NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY});
    entries.insert(entries.end(), {1002, 0, NameKey::QXD_IDC_PRESET_CHOICE_MEDIATYPE});
    UseList(entries);
    const std::u16string text = Shown();
    ASSERT_GT(text.size(), std::size(kCutOff));
    EXPECT_EQ(text.substr(text.size() - (std::size(kCutOff) - 1)), kCutOff);
    EXPECT_EQ(text.substr(text.size() - (std::size(kCutOff) - 1) - 2, 2), u"\r\n");
    EXPECT_GE(text.size(), kSummaryTextChars - kSummaryReserveChars);
    EXPECT_LT(text.size(), kSummaryTextChars);
    EXPECT_EQ(text.find(String(1002)), std::u16string::npos);
    // Every whole line before the mark is a line of the list.
    const auto lines = Lines(text);
    EXPECT_EQ(Count(lines, String(1001)), lines.size() - 1);
}

TEST_F(SummaryTest, ALineJustLongEnoughStaysWithoutTheMarkWhenItIsTheLast) {
    const std::u16string line = String(1001) + ValueText(NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY);
    ASSERT_FALSE(line.empty());
    // As many lines as keep 256 characters free, the last without its line break.
    const size_t fit = (kSummaryTextChars - kSummaryReserveChars) / (line.size() + 2);
    std::vector<WORD> entries;
    for (size_t i = 0; i < fit; ++i) entries.insert(entries.end(), {1001, 0, NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY});
    UseList(entries);
    const std::u16string text = Shown();
    EXPECT_EQ(text.find(kCutOff), std::u16string::npos);
    EXPECT_EQ(Lines(text).size(), fit);
}

TEST_F(SummaryTest, AControlWithoutASummaryListShowsItsStringSettingWithLineBreaks) {
    ItemDescriptor* code = CfgFindItem(ctx_, Item::zdmUserCode);
    ASSERT_NE(code, nullptr);
    ItemDescriptor* keptItem = entry_->item;
    entry_->list = nullptr;
    entry_->item = code;
    // A multi-line edit shows a stored backslash-n as a line break.
    SetWindowLongPtrW(list_, GWL_STYLE, GetWindowLongPtrW(list_, GWL_STYLE) | ES_MULTILINE);
    CfgSetItemString(ctx_, code, u"ab\\ncd");
    UiPaintSummaryText(ctx_, Page(Page::QXD_IDD_DIALOG_STATUS), entry_);
    EXPECT_EQ(LongText(list_), u"ab\r\ncd");
    // Without a setting the control keeps its own text.
    entry_->item = nullptr;
    SetWindowTextW(list_, u"own text");
    UiPaintSummaryText(ctx_, Page(Page::QXD_IDD_DIALOG_STATUS), entry_);
    EXPECT_EQ(LongText(list_), u"own text");
    // Nor does a setting that holds a number give a text.
    entry_->item = CfgFindItem(ctx_, Item::zdmColorMatching);
    ASSERT_NE(entry_->item, nullptr);
    UiPaintSummaryText(ctx_, Page(Page::QXD_IDD_DIALOG_STATUS), entry_);
    EXPECT_EQ(LongText(list_), u"own text");
    entry_->item = keptItem;
}

TEST_F(SummaryTest, PaintingTwiceWithUnchangedSettingsSetsTheTextOnce) {
    SetWindowTextW(list_, u"");
    g_setTexts = 0;
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountSetText)));
    UiPaintSummaryText(ctx_, Page(Page::QXD_IDD_DIALOG_STATUS), entry_);
    UiPaintSummaryText(ctx_, Page(Page::QXD_IDD_DIALOG_STATUS), entry_);
    EXPECT_EQ(g_setTexts, 1);
    CfgSetItemValue(ctx_, Item::zdmColorMatching, CfgGetItemValue(ctx_, Item::zdmColorMatching) == 0 ? 1 : 0);
    UiPaintSummaryText(ctx_, Page(Page::QXD_IDD_DIALOG_STATUS), entry_);
    EXPECT_EQ(g_setTexts, 2);
    SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
}

TEST_F(SummaryTest, TheItemHookServesOnlyTheStatusDialogsPaintAndAlwaysLetsItGoOn) {
    SetWindowTextW(list_, u"");
    struct Case {
        WORD page;
        UINT message;
        bool painted;
    };
    for (const Case& c : {Case{Page::QXD_IDD_DIALOG_STATUS, WM_PAINT, true},
                          Case{Page::QXD_IDD_DIALOG_STATUS, WM_COMMAND, false},
                          Case{Page::QXD_IDD_DIALOG_OPTION, WM_PAINT, false}}) {
        SetWindowTextW(list_, u"");
        UiItemMessage m{Page(c.page), entry_, c.message, 0, 0};
        EXPECT_EQ(UiSummaryItemHook(ctx_, &m, nullptr), 0);
        EXPECT_EQ(!LongText(list_).empty(), c.painted) << c.page << " " << c.message;
    }
}

}  // namespace

namespace {

TEST(SummaryTrayRows, ATrayValueGivesItsTrayNumberAndTheStringThatNamesIt) {
    struct Case {
        WORD value;
        bool found;
        DWORD tray;
    };
    // The first row of a value wins (7 and 169 both name tray 25); 0 and unknown values have none.
    for (const Case& c : {Case{2, true, 0}, Case{7, true, 25}, Case{169, true, 25}, Case{13551, true, 286},
                          Case{13627, true, 4}, Case{0, false, 0}, Case{9999, false, 0}}) {
        DWORD tray = 77;
        WORD display = 77;
        EXPECT_EQ(UiFindTrayRow(c.value, &tray, &display), c.found) << c.value;
        if (!c.found) continue;
        EXPECT_EQ(tray, c.tray) << c.value;
        EXPECT_EQ(display, c.value) << c.value;
    }
}

TEST_F(SummaryTest, TheTrayLinesListEachUsableTrayWithItsPaperMediaAndLock) {
    UseList({13444, 0, 0, 1001, 0, NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY});
    // The reference model lists its trays under the paper source; the option dialog's tray
    // list stands on that list here.
    ControlEntry* source = ControlOf(Page::QXD_IDD_DIALOG_OPTION, Control::QXD_IDC_OPTION_CHOICE_SOURCE);
    ASSERT_NE(source, nullptr);
    const ModelNode* trayList = MdlFindNodeByNameKey(NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY, ctx_);
    ASSERT_NE(trayList, nullptr);
    source->node = trayList;
    const auto lines = Lines(Shown());
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], String(13444));
    // Four lines a tray: its name, then its paper, media and lock; the next entry follows the last.
    const size_t trays = (lines.size() - 2) / 4;
    ASSERT_GE(trays, 1u);
    ASSERT_EQ(lines.size(), 2 + 4 * trays);
    for (size_t t = 0; t < trays; ++t) {
        EXPECT_EQ(lines[2 + 4 * t].rfind(String(13446), 0), 0u) << t;
        EXPECT_EQ(lines[3 + 4 * t].rfind(String(13447), 0), 0u) << t;
        EXPECT_EQ(lines[4 + 4 * t], String(13448) + String(371)) << t;
    }
    EXPECT_EQ(lines.back(), String(1001) + ValueText(NameKey::QXD_IDC_PRESET_CHOICE_SOURCETRAY));
    // The first tray's name is the tray value's string; locking it shows the lock on.
    int count = 0;
    const TrayKeyRow* rows = CfgGetTrayKeyTable(&count);
    DWORD tray = 0;
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        if (String(rows[i].modelValue) == lines[1]) {
            tray = rows[i].tray;
            found = true;
        }
    ASSERT_TRUE(found) << "first tray line names no tray value";
    CfgSetItemValue(ctx_, static_cast<WORD>(Item::zdmTrayLock0 + tray), 1);
    EXPECT_EQ(Lines(Shown())[4], String(13448) + String(370));
    // Without the control's own node the colour copier's model still describes the option
    // dialog's tray list under the control's name: its trays are listed.
    source->node = nullptr;
    const auto own = Lines(Shown());
    ASSERT_GT(own.size(), 2u);
    EXPECT_EQ((own.size() - 2) % 4, 0u);
    EXPECT_EQ(own.back(), lines.back());
}

// The status summary on both reference printers, read line by line as a person would: a choice
// reads in the words its list or check box shows, a number only where the setting is a number,
// headings without brackets, and no line of a setting the printer does not offer.
class StatusLinesTest : public SummaryTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Model() const override { return GetParam(); }
    bool Colour() const { return std::string(GetParam()) == "QSVLC4525.PPD"; }
    // The first line that starts with the label, or none.
    static const std::u16string* LineOf(const std::vector<std::u16string>& lines, const std::u16string& label) {
        for (const auto& line : lines)
            if (line.rfind(label, 0) == 0) return &line;
        return nullptr;
    }
};

TEST_P(StatusLinesTest, NoLineShowsABareNumberForAChoiceOrABracketedHeading) {
    // Brightness, contrast, saturation and the colour balance are numbers; every other value is
    // a choice.
    const std::vector<WORD> numbers = {1114, 1115, 1116, 1118, 1119, 1120};
    const auto lines = Lines(Shown());
    ASSERT_GT(lines.size(), 3u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(u'['), std::u16string::npos) << Narrow(line);
        const size_t colon = line.rfind(u": ");
        if (colon == std::u16string::npos) continue;
        const std::u16string value = line.substr(colon + 2);
        const bool digits = !value.empty() && value.find_first_not_of(u"-0123456789") == std::u16string::npos;
        if (!digits) continue;
        bool numeric = false;
        for (const WORD label : numbers) numeric = numeric || line.rfind(String(label), 0) == 0;
        EXPECT_TRUE(numeric) << "a choice shown as a bare number: " << Narrow(line);
    }
}

TEST_P(StatusLinesTest, EachLineOfASettingSaysItsValueOrIsLeftOutWhenItHasNoWords) {
    // Every line of the list is written on both printers, colour settings on the monochrome
    // printer too; only a line whose value the model gives no words, number or text is left out.
    struct Case {
        WORD label;
        bool shows;
        UINT colourValue;  // the string the line's value reads on each printer (0: not checked)
        UINT monoValue;
    };
    const Case cases[] = {
        {240, true, 0, 0},
        {241, false, 0, 0},       // image quality: an internal node without values
        {1101, true, 371, 371},   // black characters: Off
        {1102, true, 371, 371},   // automatic correction: Off
        {1103, true, 371, 371},   // colour matching by the application: Off
        {1106, false, 0, 0},      // application colour: the key names no setting
        {1108, true, 370, 371},   // the colour planes: the copier prints cyan, the printer not
        {1111, true, 370, 370},   // both print black
        {1133, true, 371, 371},   // thin lines: Off
        {243, true, 0, 0},        // colour matching
        {244, true, 0, 0},        // halftone
        {1116, true, 0, 0},       // saturation
        {1118, true, 0, 0},       // colour balance red
        {1114, true, 0, 0},       // brightness
    };
    const auto lines = Lines(Shown());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GetParam() << " label " << c.label);
        const std::u16string* line = LineOf(lines, String(c.label));
        EXPECT_EQ(line != nullptr, c.shows);
        const UINT value = Colour() ? c.colourValue : c.monoValue;
        if (line != nullptr && value != 0) EXPECT_EQ(*line, String(c.label) + String(value));
    }
    // The monochrome printer's model describes no colour matching by object: those three
    // settings would read their stored string ids, so their lines are left out there; the
    // copier names them in words. All objects' colour matching is on both printers' pages.
    EXPECT_EQ(Count(lines, String(243) + String(Resource::IDS_MATCHING_NONE)), Colour() ? 4u : 1u);
}

TEST_P(StatusLinesTest, ThePresetSummaryNamesTheBindingEdgeInWordsAndStaplingOff) {
    // The preset dialog's summary with two-sided printing on: the monochrome printer (duplex
    // built in) names the binding edge as its list does; the copier as installed does not
    // staple and says stapling is off. The monochrome printer's model describes no stapling:
    // its switch would read a bare 0, so its line is left out.
    UseMaintenanceList();
    CfgSetItemValue(ctx_, Item::zdmFuncSelectDuplex, 1);
    const auto lines = Lines(Shown());
    const std::u16string* staple = LineOf(lines, String(259));
    if (Colour()) {
        ASSERT_NE(staple, nullptr);
        EXPECT_EQ(*staple, String(259) + String(371));
        return;
    }
    EXPECT_EQ(staple, nullptr);
    const std::u16string* twoSided = LineOf(lines, String(255));
    ASSERT_NE(twoSided, nullptr);
    EXPECT_EQ(*twoSided, String(255) + String(Resource::IDB_E_DUP_L_P));
}

TEST_P(StatusLinesTest, ThePresetSummaryNamesEachSettingOnceAndShowsAHeadingOnlyOverItsLines) {
    // The preset dialog's summary with pages per sheet on, the binding margin (and with it the
    // header and footer) off and on: no label is read twice (the pages-per-sheet kind and layout
    // are lines under the switch, set in), and a heading stands only over lines of its own:
    // with the margin dialog's settings out of use, none of its headings is shown.
    UseMaintenanceList();
    CfgSetItemValue(ctx_, Item::zdmFuncSelectNup, 1);
    for (const int margin : {0, 1}) {
        SCOPED_TRACE(testing::Message() << GetParam() << " margin " << margin);
        CfgSetItemValue(ctx_, Item::zdmFuncSelectMargin, margin);
        const auto lines = Lines(Shown());
        std::set<std::u16string> labels;
        size_t headings = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::u16string& line = lines[i];
            if (line.empty() || line[0] == u' ') continue;  // a gap, or a line under the one above
            const size_t colon = line.find(u':');
            if (colon == std::u16string::npos) continue;
            EXPECT_TRUE(labels.insert(line.substr(0, colon)).second) << "read twice: " << Narrow(line);
            if (colon + 1 != line.size()) continue;
            ++headings;
            ASSERT_LT(i + 1, lines.size()) << "a heading ends the summary: " << Narrow(line);
            const std::u16string& next = lines[i + 1];
            EXPECT_FALSE(next.empty() || next.back() == u':') << "a heading over no line: " << Narrow(line);
        }
        EXPECT_EQ(headings, margin == 0 ? 0u : 3u);  // header and footer, margin, binding margin
    }
}

TEST_P(StatusLinesTest, HeadingsAreLinesOfTheirOwn) {
    struct Case {
        WORD label;
        size_t lines;
    };
    const Case cases[] = {
        {1107, 1},  // colours printed, over no line the printers offer
        {1202, 1},  // image processing
        {1112, 1},  // all objects
        {1117, 4},  // colour balance, once for all objects and once for each object
        {1121, 1},  // by object
        {1124, 1},  // photos
    };
    const auto lines = Lines(Shown());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GetParam() << " label " << c.label);
        EXPECT_EQ(Count(lines, String(c.label)), c.lines);
    }
    // No empty line sets a heading off.
    for (const WORD top : {1202, 1121})
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == String(top)) {
                ASSERT_GT(i, 0u);
                EXPECT_FALSE(lines[i - 1].empty()) << top;
            }
}

TEST_P(StatusLinesTest, ALineShownBeforeLeftOutLastLinesKeepsItsLineBreak) {
    // Resolution, then image quality, whose value neither printer's model puts in words.
    UseList({240, 0, NameKey::QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION, 241, 0, NameKey::QXD_IDC_USER_QUALITY_CHOICE_IMAGE});
    EXPECT_EQ(Shown(), String(240) + ValueText(NameKey::QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION) + u"\r\n");
    // The last entry shown ends the text without one.
    UseList({240, 0, NameKey::QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION});
    EXPECT_EQ(Shown(), String(240) + ValueText(NameKey::QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION));
}

INSTANTIATE_TEST_SUITE_P(ReferencePrinters, StatusLinesTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"));

// A check box's setting the model gives no node of its own reads on or off, as the box shows it.
TEST_F(SummaryTest, AnApplicationColourMatchingLineSaysOnOrOff) {
    for (const LONG on : {1, 0}) {
        CfgSetItemValue(ctx_, Item::zdmColorMatching, static_cast<ULONG_PTR>(on));
        const auto lines = Lines(Shown());
        SCOPED_TRACE(on);
        ASSERT_EQ(Count(lines, String(1103)), 1u);
        for (const auto& line : lines)
            if (line.rfind(String(1103), 0) == 0) EXPECT_EQ(line, String(1103) + String(on != 0 ? 370 : 371));
    }
}

}  // namespace
