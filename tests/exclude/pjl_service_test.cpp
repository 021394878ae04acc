// The constraint service as an outside program uses it, on both reference models: a
// command base, updates that the model's rules accept, refuse and cascade, the change
// lines, the values of a variable, printer options and values, stamps, the INI path,
// the buffers' size checks, and the device mode the updates leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model_context.h"
#include "pjl/pjl_handle.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "settings/item_access.h"
#include "store/folders.h"
#include "store/host.h"
#include "store/stamps.h"

namespace {

constexpr char kPrinter[] = "Reference";

// A base that sets the required variables and the ones the tests change.
const std::string kBase =
    "@PJL SET APLPAGESIZE = A4 \r\n"
    "@PJL SET APLPAGELAYOUT = PORTRAIT \r\n"
    "@PJL SET PAPER = SAME \r\n"
    "@PJL SET TRAY = TRAY1 \r\n"
    "@PJL SET DUPLEX = OFF \r\n"
    "@PJL SET COLLATE = OFF \r\n"
    "@PJL SET COPIES = 1 \r\n"
    "@PJL SET NUP = OFF \r\n"
    "@PJL SET STAPLE = OFF \r\n"
    "@PJL SET FORCEFEED = ALL \r\n"
    "@PJL SET MEDIATYPE = PLAIN \r\n"
    "@PJL SET DSTRESOLUTIONW = 600 \r\n"
    "@PJL SET DSTRESOLUTIONH = 600 \r\n"
    "@PJL SET SRCRESOLUTIONW = 600 \r\n"
    "@PJL SET SRCRESOLUTIONH = 600 \r\n";

std::string Line(const std::string& name, const std::string& value) {
    return "@PJL SET " + name + " = " + value + " \r\n";
}

// The elements of a NUL-separated list with its final NUL; empty when malformed.
std::vector<std::string> Elements(const std::vector<char>& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    if (list.size() < 2 || list[list.size() - 1] != '\0' || list[list.size() - 2] != '\0') return {"<unterminated>"};
    for (size_t i = 0; i + 1 < list.size();) {
        const std::string e(&list[i]);
        out.push_back(e);
        i += e.size() + 1;
    }
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
    for (const auto& e : v)
        if (e == s) return true;
    return false;
}

// The reference printer ("Reference") of the parameter's model, installed by the base fixture
// with a full context (ctx) of the test's own on it.
class PjlServiceTest : public ReferenceContextTest {
protected:
    void SetUp() override {
        ReferenceContextTest::SetUp();
        CreateDirectoryW(u"C:\\_qsvl", nullptr);  // the printer's settings folder
    }
    void TearDown() override {
        ExcFreeExclusive(handle);
        handle = nullptr;
        ReferenceContextTest::TearDown();
    }
    ExcHandle* Open() {
        handle = ExcGetExclusive(kPrinter);
        EXPECT_NE(handle, nullptr);
        return handle;
    }
    int32_t SetBase(const std::string& base) {
        int32_t length = -7;
        const int32_t r = ExcSetCommandBase(handle, base.c_str(), &length);
        changeLength = length;
        return r;
    }
    int32_t Update(const std::string& line) {
        int32_t length = -7;
        const int32_t r = ExcUpdateCommand(handle, line.c_str(), &length);
        changeLength = length;
        return r;
    }
    // A text export read as an outside program does: ask the size, then read it.
    template <typename Fn>
    std::vector<char> Read(Fn call) {
        int32_t need = -7;
        const int32_t first = call(0, nullptr, &need);
        EXPECT_GE(need, 0);
        if (need <= 0) {
            EXPECT_EQ(first, 0);
            return {};
        }
        EXPECT_EQ(first, 1);
        std::vector<char> buffer(static_cast<size_t>(need));
        int32_t again = -7;
        EXPECT_EQ(call(need, buffer.data(), &again), 0);
        EXPECT_EQ(again, need);
        return buffer;
    }
    std::string Change() {
        std::vector<char> b = Read([&](int32_t s, char* p, int32_t* n) { return ExcGetCommandChange(handle, s, p, n); });
        if (b.empty()) return "";
        EXPECT_EQ(b.back(), '\0');
        return std::string(b.data());
    }
    std::string Base() {
        std::vector<char> b = Read([&](int32_t s, char* p, int32_t* n) { return ExcGetCommandBase(handle, s, p, n); });
        return b.empty() ? "" : std::string(b.data());
    }
    std::vector<std::string> Values(const char* name, bool only) {
        return Elements(Read([&](int32_t s, char* p, int32_t* n) {
            return ExcGetCommandValue(handle, name, only ? 1 : 0, s, p, n);
        }));
    }
    std::string PrinterValue(const char* name) {
        std::vector<char> b = Read([&](int32_t s, char* p, int32_t* n) { return ExcGetPrinterValue(handle, name, s, p, n); });
        return b.empty() ? "" : std::string(b.data());
    }
    ULONG_PTR Setting(WORD id) { return CfgGetItemValue(handle->context, id); }

    ExcHandle* handle = nullptr;
    int32_t changeLength = 0;
};

// ---- Handles and the command base ------------------------------------------------------

TEST_P(PjlServiceTest, HandleOpensOnlyOnAPrinterNameThePlatformAccepts) {
    const char* const refused[] = {"", "No Such Printer", "Refer\x01" "ence", "A,B", nullptr};
    for (const char* bad : refused) {
        ExcHandle* h = ExcGetExclusive(bad);
        EXPECT_EQ(h, nullptr) << (bad ? bad : "(null)");
        ExcFreeExclusive(h);
    }
    EXPECT_EQ(ExcGetExclusive(std::string(300, 'R').c_str()), nullptr);
    ASSERT_NE(Open(), nullptr);
    ExcFreeExclusive(nullptr);  // does nothing
}

TEST_P(PjlServiceTest, BaseTheDriverKeepsIsAcceptedWithoutChangesAndReadBack) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(SetBase(kBase), 0);
    EXPECT_EQ(changeLength, 0);
    EXPECT_EQ(Base(), kBase);
    EXPECT_EQ(Change(), "");
    // The settings of the base reached the device mode.
    EXPECT_EQ(Setting(Item::dmPaperSize), 9u);
    EXPECT_EQ(Setting(Item::dmDefaultSource), 1u);
    EXPECT_EQ(Setting(Item::dmCopies), 1u);
}

TEST_P(PjlServiceTest, BaseThatTheFixUpsChangeAnswersOneLinePerChangedVariable) {
    ASSERT_NE(Open(), nullptr);
    std::string base = kBase;
    base.replace(base.find("MEDIATYPE = PLAIN"), 17, "MEDIATYPE = THICK");
    // Thick paper feeds from the bypass tray: the base's TRAY line changes.
    EXPECT_EQ(SetBase(base), 1);
    const std::string expected = Line("TRAY", "MULTI");
    EXPECT_EQ(changeLength, static_cast<int32_t>(expected.size() + 1));
    EXPECT_EQ(Change(), expected);
    // Read once: the second read finds nothing.
    int32_t n = -7;
    char probe[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ExcGetCommandChange(handle, sizeof probe, probe, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(probe[0], 'x');
    // The next base holds the values the driver keeps.
    EXPECT_NE(Base().find(Line("TRAY", "MULTI")), std::string::npos);
}

// A number outside the model's range in a base is applied as written: the line stays in the
// base the handle keeps and the setting holds it (0 as 0).
TEST_P(PjlServiceTest, BaseNumbersOutsideTheModelsRangeAreAppliedAsWritten) {
    struct Case {
        const char* name;
        const char* value;
        WORD setting;
        ULONG_PTR stored;
    };
    const Case cases[] = {
        {"COPIES", "0", Item::dmCopies, 0},
        {"COPIES", "5000", Item::dmCopies, 0},  // scaled by the model's factors
        {"PAPERSCALEH", "0", Item::zdmScaleV, 0},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        std::string base = kBase;
        const size_t at = base.find("@PJL SET " + std::string(c.name) + " = ");
        if (at != std::string::npos) base.erase(at, base.find("\r\n", at) + 2 - at);
        base += Line(c.name, c.value);
        EXPECT_GE(SetBase(base), 0);
        EXPECT_NE(Base().find(Line(c.name, c.value)), std::string::npos) << Base();
        if (std::string(c.value) == "0") EXPECT_EQ(Setting(c.setting), c.stored);
    }
}

// A base number the setting cannot hold (past its field, past 32 bits) leaves the setting as
// it was: the base keeps the line, now with the value the setting kept, and the change list
// reports it.
TEST_P(PjlServiceTest, BaseNumbersTheSettingCannotHoldKeepTheirLineWithTheKeptValue) {
    ASSERT_NE(Open(), nullptr);
    for (const char* value : {"70000", "4294967296", "99999999999", "abc"}) {
        SCOPED_TRACE(value);
        std::string base = kBase;
        const size_t at = base.find("@PJL SET COPIES = ");
        ASSERT_NE(at, std::string::npos);
        base.replace(at, base.find("\r\n", at) + 2 - at, Line("COPIES", value));
        EXPECT_EQ(SetBase(base), 1);
        EXPECT_EQ(Change(), Line("COPIES", "1"));
        EXPECT_NE(Base().find(Line("COPIES", "1")), std::string::npos) << Base();
        EXPECT_EQ(Setting(Item::dmCopies), 1u);
        // The variable stays settable through the kept line.
        EXPECT_EQ(Update(Line("COPIES", "3")), 0);
        EXPECT_NE(Base().find(Line("COPIES", "3")), std::string::npos) << Base();
    }
}

TEST_P(PjlServiceTest, RejectedBasesLeaveTheHandleWithoutBase) {
    struct Case {
        const char* what;
        std::string text;
        int32_t result;
    };
    std::string noTray = kBase;
    noTray.erase(noTray.find("@PJL SET TRAY"), Line("TRAY", "TRAY1").size());
    std::string brokenLine = kBase;
    brokenLine.replace(brokenLine.find("COPIES = 1"), 10, "COPIES=1");
    const Case cases[] = {
        {"no TRAY line", noTray, -2},
        {"empty", "", -2},
        {"only blanks", "  \t ", -2},
        {"one malformed line", brokenLine, -1},
        {"LF alone", kBase + "@PJL SET COPIES = 2\n", -1},
        {"control byte in a value", kBase + "@PJL SET COPIES = 2\x1b\r\n", -1},
        {"value longer than its buffer", kBase + Line("COPIES", std::string(300, '7')), -1},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        ASSERT_EQ(SetBase(kBase), 0) << c.what;
        EXPECT_EQ(SetBase(c.text), c.result) << c.what;
        EXPECT_EQ(changeLength, 0) << c.what;
        EXPECT_EQ(Base(), "") << c.what;
        // Without a base nothing is settable.
        EXPECT_EQ(Update(Line("COPIES", "4")), 0) << c.what;
        EXPECT_EQ(Update(Line("FORCEFEED", "LEF")), 0) << c.what;
        EXPECT_EQ(changeLength, 0) << c.what;
        // The malformed base's earlier lines are not left in the device mode.
        EXPECT_EQ(Setting(Item::dmCopies), 1u) << c.what;
    }
    int32_t n = -7;
    EXPECT_EQ(ExcSetCommandBase(handle, nullptr, &n), -2);
    EXPECT_EQ(n, 0);
}

// ---- Updates -------------------------------------------------------------------------

TEST_P(PjlServiceTest, UpdatesTheRulesAcceptRefuseAndCascade) {
    struct Case {
        std::string update;
        int32_t result;
        std::string change;
        std::string nextBaseHas;  // a line of the base after the update
    };
    const Case cases[] = {
        // Accepted as asked: no change lines; the base follows.
        {Line("COPIES", "5"), 0, "", Line("COPIES", "5")},
        {Line("APLPAGESIZE", "A5"), 0, "", Line("APLPAGESIZE", "A5")},
        // Refused: the change list puts back the value that stayed.
        {Line("TRAY", "TRAY9"), 1, Line("TRAY", "TRAY1"), Line("TRAY", "TRAY1")},
        {Line("COPIES", "abc"), 1, Line("COPIES", "1"), Line("COPIES", "1")},
        // A number outside the model's range is applied as written (the model's rules keep
        // it); one the setting cannot hold, or past 32 bits, is refused the same way.
        {Line("COPIES", "0"), 0, "", Line("COPIES", "0")},
        {Line("COPIES", "1000"), 0, "", Line("COPIES", "1000")},
        {Line("COPIES", "65535"), 1, Line("COPIES", "1"), Line("COPIES", "1")},
        {Line("COPIES", "4294967295"), 1, Line("COPIES", "1"), Line("COPIES", "1")},
        {Line("COPIES", "4294967296"), 1, Line("COPIES", "1"), Line("COPIES", "1")},
        {Line("COPIES", "999"), 0, "", Line("COPIES", "999")},
        // Empty lines after the request hold no other request.
        {Line("COPIES", "4") + "\r\n", 0, "", Line("COPIES", "4")},
        {Line("COPIES", "6") + "\r\n  \r\n", 0, "", Line("COPIES", "6")},
        // Cascades: the model's rules change other variables of the base.
        {Line("MEDIATYPE", "THICK"), 1, Line("TRAY", "MULTI"), Line("TRAY", "MULTI")},
        {Line("SRCRESOLUTIONW", "1200"), 1,
         Line("SRCRESOLUTIONH", "1200") + Line("DSTRESOLUTIONW", "1200") + Line("DSTRESOLUTIONH", "1200"),
         Line("DSTRESOLUTIONH", "1200")},
        // Ignored: a variable the table does not hold, or one the base did not set.
        {Line("VENDOR", "X"), 0, "", Line("COPIES", "1")},
        {Line("SCALETYPE", "PAPERSCALE"), 0, "", Line("COPIES", "1")},
        // FORCEFEED is never applied: the base's value comes back and the base stays.
        {Line("FORCEFEED", "LEF"), 1, Line("FORCEFEED", "ALL"), Line("FORCEFEED", "ALL")},
    };
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        ASSERT_EQ(SetBase(kBase), 0) << c.update;
        EXPECT_EQ(Update(c.update), c.result) << c.update;
        EXPECT_EQ(changeLength, c.change.empty() ? 0 : static_cast<int32_t>(c.change.size() + 1)) << c.update;
        EXPECT_EQ(Change(), c.change) << c.update;
        const std::string base = Base();
        EXPECT_NE(base.find(c.nextBaseHas), std::string::npos) << c.update << "\n" << base;
    }
}

TEST_P(PjlServiceTest, MalformedUpdatesChangeNothing) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(SetBase(kBase), 0);
    ASSERT_EQ(Update(Line("COPIES", "3")), 0);
    const std::string before = Base();
    const std::string malformed[] = {
        "@PJL SET COPIES=7\r\n",
        "@PJL SET COPIES = 7\n",
        "@PJL SET COPIES = 7\r\n@PJL SET TRAY = MULTI\r\n",  // one line only
        "@PJL SET COPIES = 7\x7f\r\n",
        Line("COPIES", std::string(272, '7')),
    };
    for (const std::string& line : malformed) {
        EXPECT_EQ(Update(line), -1) << line;
        EXPECT_EQ(changeLength, 0) << line;
        EXPECT_EQ(Base(), before) << line;
        EXPECT_EQ(Setting(Item::dmCopies), 3u) << line;
    }
    int32_t n = -7;
    EXPECT_EQ(ExcUpdateCommand(handle, nullptr, &n), 0);
    EXPECT_EQ(n, -7);  // no line: the length is not touched
}

TEST_P(PjlServiceTest, UpdatesLeaveTheDeviceModeTheyDescribe) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(SetBase(kBase), 0);
    ASSERT_EQ(Update(Line("NUP", "4IN1P2")), 0);
    EXPECT_EQ(Setting(Item::zdmNUPType), 37u);
    EXPECT_EQ(Setting(Item::zdmNUPPOSTKind), 2u);
    EXPECT_EQ(Setting(Item::zdmFuncSelectNup), 1u);
    ASSERT_EQ(Update(Line("NUP", "OFF")), 0);
    EXPECT_EQ(Setting(Item::zdmFuncSelectNup), 0u);
    EXPECT_EQ(Setting(Item::zdmNUPType), 37u);  // an "off" value sets only its dependents
    EXPECT_NE(Base().find(Line("NUP", "OFF")), std::string::npos);
    ASSERT_EQ(Update(Line("COPIES", "12")), 0);
    EXPECT_EQ(Setting(Item::dmCopies), 12u);
    ASSERT_EQ(Update(Line("MEDIATYPE", "THICK")), 1);
    EXPECT_EQ(Setting(Item::dmDefaultSource), 4u);  // the bypass tray
    // A new base starts over from the printer's stored settings.
    ASSERT_EQ(SetBase(kBase), 0);
    EXPECT_EQ(Setting(Item::dmCopies), 1u);
    EXPECT_EQ(Setting(Item::zdmFuncSelectNup), 0u);
}

TEST_P(PjlServiceTest, AVariableTheBaseSetStaysSettableWhenTheMergedBaseIsEmpty) {
    // The handle as a merge that kept no line of the base leaves it: the variables the base
    // set are still recorded, and an update of one of them is applied.
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(SetBase(kBase), 0);
    handle->base.clear();
    handle->hasBase = false;
    EXPECT_EQ(Update(Line("COPIES", "5")), 0);
    EXPECT_EQ(changeLength, 0);
    EXPECT_EQ(Setting(Item::dmCopies), 5u);
    EXPECT_EQ(Base(), "");
}

// ---- Values, printer options and values ---------------------------------------------------

TEST_P(PjlServiceTest, ValuesOfAVariableAllOrOnlyThoseThatChangeNothingElse) {
    ASSERT_NE(Open(), nullptr);
    // Without a base the flag finds nothing settable; the full lists need no base.
    EXPECT_EQ(Values("TRAY", true), std::vector<std::string>{});
    EXPECT_EQ(Values("FORCEFEED", false), (std::vector<std::string>{"SEF", "LEF", "ALL"}));
    ASSERT_EQ(SetBase(kBase), 0);
    EXPECT_EQ(Values("COPIES", false), (std::vector<std::string>{"1", "999", "1"}));
    // The ends of a number range are tried on a copy of the device mode: the values the
    // settings keep are offered, and the copies stay as the base set them.
    const ULONG_PTR copies = Setting(Item::dmCopies);
    EXPECT_EQ(Values("COPIES", true), (std::vector<std::string>{"1", "999", "1"}));
    EXPECT_EQ(Setting(Item::dmCopies), copies);
    // STAPLE = OFF in the base recorded the staple switch: FORCEFEED takes part, and only
    // the feed the finishing rules allow now is offered.
    EXPECT_EQ(Values("FORCEFEED", true), std::vector<std::string>{"ALL"});
    const std::vector<BYTE> devmodeBefore(handle->context->devmode, handle->context->devmode + kDevmodeBufferSize);
    const std::vector<BYTE> marksBefore = handle->marks;
    const std::vector<std::string> media = Values("MEDIATYPE", false);
    const std::vector<std::string> quiet = Values("MEDIATYPE", true);
    // The trials left no trace: device mode, recorded settings and base as they were.
    EXPECT_TRUE(std::equal(devmodeBefore.begin(), devmodeBefore.end(), handle->context->devmode));
    EXPECT_EQ(handle->marks, marksBefore);
    EXPECT_EQ(Base(), kBase);
    EXPECT_TRUE(Has(media, "THICK"));
    EXPECT_TRUE(Has(quiet, "PLAIN"));
    EXPECT_FALSE(Has(quiet, "THICK")) << "THICK moves the tray";
    for (const std::string& v : quiet) EXPECT_TRUE(Has(media, v)) << v;
    // Write-only names are never offered.
    EXPECT_FALSE(Has(Values("OUTBIN", false), "OPTIONALOUTPUTBIN1"));
    const std::vector<std::string> nup = Values("NUP", false);
    EXPECT_EQ(std::count(nup.begin(), nup.end(), "2IN1P1"), 1);
    // Unknown names, printer-only variables and string variables give nothing.
    for (const char* name : {"VENDOR", "MEMORYSIZE", "TRAYPAPER1", ""}) EXPECT_EQ(Values(name, false).size(), 0u) << name;
}

TEST_P(PjlServiceTest, PrinterOptionsAndValuesFollowTheInstalledOptions) {
    ASSERT_NE(Open(), nullptr);
    auto options = [&](const char* name) {
        return Elements(Read([&](int32_t s, char* p, int32_t* n) { return ExcGetPrinterOption(handle, name, s, p, n); }));
    };
    EXPECT_EQ(options("TRAY"), (std::vector<std::string>{"ALL", "TRAY1"}));
    EXPECT_EQ(options("COPIES"), std::vector<std::string>{});  // not a printer option
    // The bypass tray installed: MULTI is offered.
    CfgSetItemValue(handle->context, Item::zdmSourceOptionTypeMulti, 1);
    EXPECT_EQ(options("TRAY"), (std::vector<std::string>{"ALL", "TRAY1", "MULTI"}));
    EXPECT_EQ(PrinterValue("TRAYPAPERORIENT1"), "PORTRAIT");
    CfgSetItemValue(handle->context, Item::zdmTray1Paper, 8);
    EXPECT_EQ(PrinterValue("TRAYPAPER1"), "A3");
    EXPECT_EQ(PrinterValue("TRAY"), "");  // not a printer value
}

TEST_P(PjlServiceTest, UserCodeAnswersTheCodeInDoubleQuotes) {
    ASSERT_NE(Open(), nullptr);
    ItemDescriptor* d = CfgFindItem(handle->context, Item::zdmUserCode);
    ASSERT_NE(d, nullptr);
    BYTE* at = CfgGetItemAddress(handle->context, d);
    ASSERT_NE(at, nullptr);
    std::memcpy(at, "AB12", 5);
    int32_t n = -7;
    char b[16] = {'#'};
    EXPECT_EQ(ExcGetPrinterValue(handle, "USERCODE", sizeof b, b, &n), 0);
    EXPECT_EQ(n, 7);
    EXPECT_STREQ(b, "\"AB12\"");
}

// ---- Buffers ------------------------------------------------------------------------------

TEST_P(PjlServiceTest, EveryTextExportAnswersItsSizeAndWritesNothingPastAShortBuffer) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(SetBase(kBase), 0);
    using Call = std::function<int32_t(int32_t, char*, int32_t*)>;
    const std::pair<const char*, Call> calls[] = {
        {"base", [&](int32_t s, char* p, int32_t* n) { return ExcGetCommandBase(handle, s, p, n); }},
        {"values", [&](int32_t s, char* p, int32_t* n) { return ExcGetCommandValue(handle, "TRAY", 0, s, p, n); }},
        {"option", [&](int32_t s, char* p, int32_t* n) { return ExcGetPrinterOption(handle, "TRAY", s, p, n); }},
        {"value", [&](int32_t s, char* p, int32_t* n) { return ExcGetPrinterValue(handle, "TRAYPAPER1", s, p, n); }},
        {"ini", [&](int32_t s, char* p, int32_t* n) { return ExcGetIniFileName(kPrinter, s, p, n); }},
    };
    for (const auto& [what, call] : calls) {
        int32_t need = -7;
        EXPECT_EQ(call(0, nullptr, &need), 1) << what;
        ASSERT_GT(need, 1) << what;
        EXPECT_EQ(call(-5, nullptr, &need), 1) << what;
        EXPECT_EQ(call(need, nullptr, &need), 1) << what;
        std::vector<char> buffer(static_cast<size_t>(need) + 8, '#');
        int32_t got = -7;
        EXPECT_EQ(call(need - 1, buffer.data(), &got), 1) << what;
        EXPECT_EQ(got, need) << what;
        for (char c : buffer) ASSERT_EQ(c, '#') << what << ": a short buffer was written";
        EXPECT_EQ(call(need, buffer.data(), &got), 0) << what;
        EXPECT_EQ(buffer[static_cast<size_t>(need) - 1], '\0') << what;
        EXPECT_EQ(buffer[static_cast<size_t>(need)], '#') << what << ": written past the size";
        EXPECT_EQ(call(need, buffer.data(), nullptr), 0) << what << ": the length pointer may be null";
    }
    // Lists end with their second NUL inside the size.
    std::vector<char> list = Read([&](int32_t s, char* p, int32_t* n) { return ExcGetCommandValue(handle, "TRAY", 0, s, p, n); });
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 2], '\0');
    EXPECT_EQ(list[list.size() - 1], '\0');
    // A change list that does not fit stays pending.
    ASSERT_EQ(Update(Line("MEDIATYPE", "THICK")), 1);
    char small[4] = {'#', '#', '#', '#'};
    int32_t n = 0;
    EXPECT_EQ(ExcGetCommandChange(handle, sizeof small, small, &n), 1);
    EXPECT_EQ(small[0], '#');
    EXPECT_EQ(Change(), Line("TRAY", "MULTI"));
}

TEST_P(PjlServiceTest, NullHandleFailsEveryExport) {
    char b[8];
    int32_t n = 0;
    EXPECT_EQ(ExcSetCommandBase(nullptr, kBase.c_str(), &n), -1);
    EXPECT_EQ(ExcUpdateCommand(nullptr, "@PJL SET COPIES = 1\r\n", &n), -1);
    EXPECT_EQ(ExcGetCommandBase(nullptr, 8, b, &n), -1);
    EXPECT_EQ(ExcGetCommandChange(nullptr, 8, b, &n), -1);
    EXPECT_EQ(ExcGetCommandValue(nullptr, "TRAY", 0, 8, b, &n), -1);
    EXPECT_EQ(ExcGetPrinterOption(nullptr, "TRAY", 8, b, &n), -1);
    EXPECT_EQ(ExcGetPrinterValue(nullptr, "TRAY", 8, b, &n), -1);
    EXPECT_EQ(ExcGetWaterMarkList(nullptr, 0, 8, b, &n), -1);
}

// ---- Stamps and the INI path ---------------------------------------------------------------

TEST_P(PjlServiceTest, StampListHoldsOneElementPerStampOfTheAskedKind) {
    // Stamps 0 and 2 are text stamps, stamp 1 an image stamp.
    ASSERT_NE(CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmChar), u"Draft"), nullptr);
    ASSERT_NE(CfgSetItemString(ctx, CfgFindItem(ctx, Item::wdmWmImage), u"C:\\logo.bmp"), nullptr);
    for (const auto& [n, kind] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 1}}) {
        CfgSetItemValue(ctx, Item::zdmWmKind, static_cast<ULONG_PTR>(kind));
        ASSERT_TRUE(StoSaveStamp(ctx, n));
    }
    ASSERT_NE(Open(), nullptr);
    CfgSetItemValue(handle->context, Item::zdmWmKind, 0);
    const std::vector<BYTE> before(handle->context->devmode, handle->context->devmode + kDevmodeBufferSize);
    auto list = [&](int32_t kind) {
        return Read([&](int32_t s, char* p, int32_t* n) { return ExcGetWaterMarkList(handle, kind, s, p, n); });
    };
    // Each element is one stamp's lines, in the words the models give the job header's stamp
    // lines; the fixed order line between them.
    const std::string order = Line("WMKORDER", "PAPER");
    const std::string looks = "@PJL SET WMKPOSITION=CENTER\n@PJL SET WMKOPAQUE=OFF\n";
    const std::string element = "@PJL SET WMKTEXT=\"Draft\"\n@PJL SET WMKPAGE=OFF\n" + order + looks;
    const std::vector<std::string> text = Elements(list(0));
    ASSERT_EQ(text.size(), 2u);
    for (const std::string& e : text) {
        EXPECT_EQ(e.rfind(element, 0), 0u) << e;
        for (const char* word : {"WMKDENSITY=", "WMKFONTSIZE=", "WMKFONTSTYLE="}) EXPECT_NE(e.find(word), std::string::npos) << e;
        EXPECT_EQ(e.find("WMKIMAGE"), std::string::npos) << e;
    }
    const std::vector<std::string> image = Elements(list(1));
    ASSERT_EQ(image.size(), 1u);
    EXPECT_EQ(image[0], "@PJL SET WMKIMAGE=\"C:\\logo.bmp\"\n@PJL SET WMKPAGE=OFF\n" + order + looks +
                            "@PJL SET WMKSCALE=100\n");
    // Loading the stamps did not leave their settings in the handle's device mode.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), handle->context->devmode));
    EXPECT_EQ(Setting(Item::zdmWmKind), 0u);
}

TEST_P(PjlServiceTest, StampListIsEmptyWithoutStamps) {
    ASSERT_NE(Open(), nullptr);
    int32_t n = -7;
    char b[4] = {'#'};
    EXPECT_EQ(ExcGetWaterMarkList(handle, 1, sizeof b, b, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b[0], '#');
}

TEST_P(PjlServiceTest, IniFileNameIsThePrintersSettingsIni) {
    std::vector<char> path = Read([&](int32_t s, char* p, int32_t* n) { return ExcGetIniFileName(kPrinter, s, p, n); });
    ASSERT_FALSE(path.empty());
    const std::string text(path.data());
    EXPECT_EQ(text.size() + 1, path.size());
    EXPECT_EQ(text.substr(text.size() - 10), "\\QXDRV.ini");
    EXPECT_EQ(text.substr(1, 2), ":\\");
    int32_t n = -7;
    char b[8];
    for (const char* bad : {"No Such Printer", "", "Ref\nerence"}) EXPECT_EQ(ExcGetIniFileName(bad, 8, b, &n), -1) << bad;
    // On a terminal server each user has the file in a folder of their own (on NT 5.1 the
    // system itself answers whether it is one).
    PlatSetOsVersion(5, 1, 2600);
    PlatSetTerminalServer(true);
    StoResetHostState();
    std::vector<char> user = Read([&](int32_t s, char* p, int32_t* m) { return ExcGetIniFileName(kPrinter, s, p, m); });
    ASSERT_FALSE(user.empty());
    const std::string userText(user.data());
    EXPECT_NE(userText, text);
    EXPECT_EQ(userText.substr(userText.size() - 10), "\\QXDRV.ini");
    WCHAR folder[MAX_PATH] = {};
    ASSERT_GT(StoGetUserFolderNoContext(folder, MAX_PATH), 0u);
    EXPECT_EQ(userText, U8(folder) + "\\QXDRV.ini");
    StoResetHostState();
}

TEST_P(PjlServiceTest, DriverDevmodeIsTheModelDefaultsInEightBitForm) {
    std::vector<BYTE> a(EXC_DRIVER_DEVMODE_SIZE + 8, 0xEE);
    int32_t size = -7;
    EXPECT_EQ(ExcGetDriverDevmode(kPrinter, 1, EXC_DRIVER_DEVMODE_SIZE - 1, a.data(), &size), 1);
    EXPECT_EQ(size, 1172);
    EXPECT_EQ(a[0], 0xEE);
    EXPECT_EQ(ExcGetDriverDevmode(kPrinter, 1, 4000, nullptr, &size), 1);
    EXPECT_EQ(ExcGetDriverDevmode(kPrinter, 2, EXC_DRIVER_DEVMODE_SIZE, a.data(), &size), -1);
    EXPECT_EQ(ExcGetDriverDevmode("No Such Printer", 1, EXC_DRIVER_DEVMODE_SIZE, a.data(), &size), -1);
    EXPECT_EQ(a[0], 0xEE);
    ASSERT_EQ(ExcGetDriverDevmode(kPrinter, 1, EXC_DRIVER_DEVMODE_SIZE, a.data(), &size), 0);
    EXPECT_EQ(a[EXC_DRIVER_DEVMODE_SIZE], 0xEE) << "written past the size";
    auto u16 = [&](size_t at) { return static_cast<unsigned>(a[at] | (a[at + 1] << 8)); };
    EXPECT_STREQ(reinterpret_cast<const char*>(a.data()), kPrinter);
    EXPECT_EQ(u16(36), 220u - 64);   // dmSize of the 8-bit form
    EXPECT_EQ(u16(38), 1016u);       // dmDriverExtra
    EXPECT_EQ(u16(54), 1u);          // dmCopies of the model defaults
    EXPECT_EQ(u16(44), 1u);          // dmOrientation: portrait
    EXPECT_NE(u16(46), 0u);          // dmPaperSize
    // The form name is the 8-bit text of the wide one, inside its 32 bytes.
    const std::string form(reinterpret_cast<const char*>(a.data() + 70), 32);
    EXPECT_FALSE(form.c_str()[0] == '\0');

    // A printer name of 40 characters stands cut to 31.
    const std::string longName(40, 'L');
    TestPrinter printer;
    printer.name = U16(longName);
    printer.driverName = u"QSVL Reference Driver";
    printer.dataFile = u"C:\\Models\\" + U16(GetParam());
    ASSERT_NE(KeepNewPrinter(InstallPrinterWithModel(printer, ReferenceModelText(GetParam()))), nullptr);
    ASSERT_EQ(ExcGetDriverDevmode(longName.c_str(), 1, EXC_DRIVER_DEVMODE_SIZE, a.data(), &size), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data())), longName.substr(0, 31));
}

INSTANTIATE_TEST_SUITE_P(Models, PjlServiceTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         ReferenceModelName);

}  // namespace
