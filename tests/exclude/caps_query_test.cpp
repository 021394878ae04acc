// The capability query as an outside program calls it: QSVLDrvGetCaps and its sized form on
// sessions of both reference models, the ids outside the served rows, levels, the gate and
// terminal-server rules, the last-error bracket, and every served list filled without a
// byte past the elements its count announced.
#include <gtest/gtest.h>

#include <platform/ini.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/api_frame.h"
#include "api_session_fixture.h"
#include "caps/caps_handlers.h"
#include "caps/caps_query.h"
#include "caps/caps_table.h"
#include "model/node_queries.h"
#include "qsvl/context.h"
#include "qsvl/settings.h"
#include "qsvlexc.h"
#include "settings/status_bytes.h"
#include "store/presets.h"
#include "table_ids.h"
#include "test_printers.h"

namespace {

constexpr BYTE kGuard = 0xEE;
const char* const kModels[] = {"QSVLC4525.PPD", "QSVLM4020.PPD"};

using CapsQueryTest = ApiSessionTest;

// Ids of both ranges and the extra table.
std::vector<DWORD> AllRowIds() {
    std::vector<DWORD> ids;
    for (DWORD id = 1; id <= 127; ++id) ids.push_back(id);
    for (DWORD id = 257; id <= 282; ++id) ids.push_back(id);
    ids.push_back(QSVL_CAPS_MACHINE_COLOR);
    return ids;
}

const QsvlInitRequest* LevelRequest(QsvlInitRequest& request, LONG level) {
    request = QsvlInitRequest{0, level};
    return &request;
}

std::string Slot(const std::vector<BYTE>& buffer, size_t width, size_t i) {
    const char* at = reinterpret_cast<const char*>(buffer.data() + i * width);
    return std::string(at, strnlen(at, width));
}

TEST_F(CapsQueryTest, IdsOutsideTheServedRowsAndUnknownSessions) {
    const DWORD colour = OpenSession("Colour");
    struct Case {
        DWORD id;
        LONG answer;
    } cases[] = {{58, 0}, {59, 0}, {68, 0}, {273, 0}, {128, 0}, {256, 0}, {283, 0}, {600, 0}, {0x30001, 0},
                 {QSVL_CAPS_MACHINE_COLOR, 1}, {1, 1}, {24, 1}};
    for (const Case& c : cases) EXPECT_EQ(QSVLDrvGetCaps(colour, c.id, nullptr), c.answer) << c.id;
    // No session: every id answers -1, the bitmap and the record ids included.
    for (DWORD session : {0u, colour + 1000u})
        for (DWORD id : {0u, 1u, 58u, QSVL_CAPS_MACHINE_COLOR, QSVL_CAPS_BUILD_ALL, QSVL_CAPS_FREE_ALL})
            EXPECT_EQ(QSVLDrvGetCaps(session, id, nullptr), -1) << session << " " << id;
    const DWORD mono = OpenSession("Mono", "QSVLM4020.PPD");
    EXPECT_EQ(QSVLDrvGetCaps(mono, QSVL_CAPS_MACHINE_COLOR, nullptr), 0);
    EXPECT_EQ(QSVLDrvGetCaps(mono, 8, nullptr), 0);
}

TEST_F(CapsQueryTest, StatusBitmapSizeFollowsTheLevelAndNothingIsWrittenPastIt) {
    struct Case {
        int level;
        LONG size;
    } cases[] = {{5, 32}, {6, 64}, {16, 64}};
    for (const Case& c : cases) {
        const DWORD s = OpenSession("Level" + std::to_string(c.level), "QSVLC4525.PPD", c.level);
        EXPECT_EQ(QSVLDrvGetCaps(s, 0, nullptr), c.size);
        std::vector<BYTE> buffer(96, kGuard);
        EXPECT_EQ(QSVLDrvGetCaps(s, 0, buffer.data()), c.size);
        for (size_t i = static_cast<size_t>(c.size); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << i;
        EXPECT_EQ(buffer[0] & 0x80, 0x80);  // status 1 is served at every level
        QSVLDrvDisable(s);
    }
}

// For each model: every list fills exactly count x element bytes, every pair its pair.
TEST_F(CapsQueryTest, EveryServedAnswerStaysInsideTheBytesItAnnounced) {
    for (const char* model : kModels) {
        const DWORD s = OpenSession(std::string("P") + model, model);
        for (DWORD id : AllRowIds()) {
            const LONG asked = QSVLDrvGetCaps(s, id, nullptr);
            const size_t need = ApiCapsBufferBytes(id, asked);
            if (need == 0) continue;
            std::vector<BYTE> buffer(need + 64, kGuard);
            const LONG filled = QSVLDrvGetCaps(s, id, buffer.data());
            if (ApiCapsShape(id) == CapsShape::List) EXPECT_EQ(filled, asked) << model << " " << id;
            for (size_t i = need; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << model << " " << id;
        }
        QSVLDrvDisable(s);
    }
}

// Name lists follow their value lists element by element.
TEST_F(CapsQueryTest, NamesFollowTheirValues) {
    struct Pair {
        DWORD values;
        DWORD names;
    } pairs[] = {{2, 3}, {4, 5}, {6, 7}, {15, 16}, {4, 127}, {10, 11}, {85, 86}, {271, 272}};
    for (const char* model : kModels) {
        const DWORD s = OpenSession(std::string("N") + model, model);
        for (const Pair& p : pairs)
            EXPECT_EQ(QSVLDrvGetCaps(s, p.names, nullptr), QSVLDrvGetCaps(s, p.values, nullptr))
                << model << " " << p.values;
        // Sources carry their own names; an output bin the dictionary lacks is "Unknown".
        std::vector<BYTE> names(2 * 24);
        ASSERT_EQ(QSVLDrvGetCaps(s, 3, names.data()), 2);
        EXPECT_EQ(Slot(names, 24, 0), "Auto tray select");
        EXPECT_EQ(Slot(names, 24, 1), "Tray 1");
        QSVLDrvDisable(s);
    }
    const DWORD mono = OpenSession("MonoBins", "QSVLM4020.PPD");
    std::vector<BYTE> bins(64);
    ASSERT_EQ(QSVLDrvGetCaps(mono, 7, bins.data()), 1);
    EXPECT_EQ(Slot(bins, 64, 0), "Unknown");
}

// The print balance's names (capability 269) are the short display names of the map of display
// names; a value the map does not hold keeps an empty slot.
TEST_F(CapsQueryTest, PrintBalanceNamesAreTheMapsDisplayNames) {
    const DWORD s = OpenSession("Balance", "QSVLC4525.PPD");
    const LONG n = QSVLDrvGetCaps(s, 268, nullptr);
    ASSERT_EQ(n, 3);
    ASSERT_EQ(QSVLDrvGetCaps(s, 269, nullptr), n);
    std::vector<BYTE> values(static_cast<size_t>(n) * ApiCapsElementSize(268), 0);
    std::vector<BYTE> names(static_cast<size_t>(n) * 64, kGuard);
    ASSERT_EQ(QSVLDrvGetCaps(s, 268, values.data()), n);
    ASSERT_EQ(QSVLDrvGetCaps(s, 269, names.data()), n);
    std::vector<std::string> shown;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) shown.push_back(Slot(names, 64, i));
    EXPECT_EQ(shown, (std::vector<std::string>{"Fine", "", "Fast"}));
}

// The print modes' names (capability 267): the modes without a row of the map of display
// names keep empty slots; with no buffer the count alone is answered.
TEST_F(CapsQueryTest, PrintModeNamesAreTheMapsDisplayNames) {
    const DWORD s = OpenSession("Modes", "QSVLC4525.PPD");
    const LONG n = QSVLDrvGetCaps(s, 266, nullptr);
    ASSERT_EQ(n, 8);
    ASSERT_EQ(QSVLDrvGetCaps(s, 267, nullptr), n);
    std::vector<BYTE> names(static_cast<size_t>(n) * 64, kGuard);
    ASSERT_EQ(QSVLDrvGetCaps(s, 267, names.data()), n);
    std::vector<std::string> shown;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) shown.push_back(Slot(names, 64, i));
    EXPECT_EQ(shown, (std::vector<std::string>{"Standard", "", "", "", "Graphics", "CAD", "Speed priority", ""}));
}

TEST_F(CapsQueryTest, LoweredLevelHidesHigherIds) {
    const DWORD s = OpenSession("Lowered");
    EXPECT_EQ(QSVLDrvGetCaps(s, 74, nullptr), 1);
    EXPECT_EQ(QSVLDrvGetCaps(s, 95, nullptr), 1);
    QsvlInitRequest request;
    struct Case {
        LONG level;
        DWORD id;
        LONG answer;
    } cases[] = {{15, 127, 0}, {15, 74, 1}, {12, 95, 0}, {12, 74, 1}, {9, 74, 0}, {9, 1, 1}, {5, 0, 32}};
    for (const Case& c : cases) {
        ASSERT_EQ(QSVLDrvInit(1, LevelRequest(request, c.level)), 1);
        EXPECT_EQ(QSVLDrvGetCaps(s, c.id, nullptr), c.answer) << c.level << " " << c.id;
    }
}

TEST_F(CapsQueryTest, TerminalServerRuleAndGate) {
    const DWORD s = OpenSession("Terminal");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    // The hard disk's presence answers 50 and 51 ...
    CfgSetItemValue(ctx, Item::zdmOutputOptionTypeHDD, 1);
    EXPECT_EQ(QSVLDrvGetCaps(s, 50, nullptr), 1);
    EXPECT_EQ(QSVLDrvGetCaps(s, 51, nullptr), 1);
    const LONG resolutions = QSVLDrvGetCaps(s, 54, nullptr);
    EXPECT_GT(resolutions, 0);
    // ... but not in a terminal-server session; 54 is not under that rule.
    CfgWriteTse(ctx, 1);
    EXPECT_EQ(QSVLDrvGetCaps(s, 50, nullptr), 0);
    EXPECT_EQ(QSVLDrvGetCaps(s, 51, nullptr), 0);
    EXPECT_EQ(QSVLDrvGetCaps(s, 54, nullptr), resolutions);
    // Colour printing is gated by the colour setting's control on the colour model.
    EXPECT_EQ(QSVLDrvGetCaps(s, 8, nullptr), 1);
}

TEST_F(CapsQueryTest, LastErrorBracket) {
    const DWORD s = OpenSession("Errors");
    ASSERT_EQ(QSVLDrvGetLastError(s), 0u);
    EXPECT_EQ(QSVLDrvGetCaps(s, 1, nullptr), 1);
    EXPECT_EQ(QSVLDrvGetLastError(s), 0u);
    // Emulations on a model of driver type 1: the handler's own code.
    EXPECT_EQ(QSVLDrvGetCaps(s, 45, nullptr), -1);
    EXPECT_EQ(QSVLDrvGetLastError(s), 3u);
    // A handler failing without its own code leaves the preset 100 ...
    EXPECT_EQ(QSVLDrvGetCaps(s, 113, nullptr), -1);  // no creep range on this model
    EXPECT_EQ(QSVLDrvGetLastError(s), 100u);
    // ... which a later success keeps (it restores the code kept before it).
    EXPECT_EQ(QSVLDrvGetCaps(s, 1, nullptr), 1);
    EXPECT_EQ(QSVLDrvGetLastError(s), 100u);
}

TEST_F(CapsQueryTest, TemporarySettingsArePutBack) {
    const DWORD s = OpenSession("Temporary");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    struct Case {
        DWORD id;
        WORD setting;
        ULONG_PTR value;
    } cases[] = {{61, Item::zdmAdjustMode, 1},       {281, Item::zdmAdjustMode, 1}, {103, Item::zdmFuncSelectDuplex, 0},
                 {105, Item::zdmNUPPOSTKind, 0},     {106, Item::zdmNUPPOSTKind, 0}};
    for (const Case& c : cases) {
        CfgSetItemValue(ctx, c.setting, c.value);
        QSVLDrvGetCaps(s, c.id, nullptr);
        std::vector<BYTE> buffer(4096);
        QSVLDrvGetCaps(s, c.id, buffer.data());
        EXPECT_EQ(CfgGetItemValue(ctx, c.setting), c.value) << c.id;
    }
    // The colour modes under adjust mode 1 are those listed under adjust mode 0.
    CfgSetItemValue(ctx, Item::zdmAdjustMode, 0);
    const LONG atZero = QSVLDrvGetCaps(s, 61, nullptr);
    CfgSetItemValue(ctx, Item::zdmAdjustMode, 1);
    EXPECT_EQ(QSVLDrvGetCaps(s, 61, nullptr), atZero);
}

TEST_F(CapsQueryTest, PresetIdsAndNamesFromThePrinterSection) {
    const DWORD s = OpenSession("Presets");
    SettingsContext* ctx = ApiSessionContext(s);
    ASSERT_NE(ctx, nullptr);
    const std::u16string ini = CfgGetIniPath(ctx);
    const std::u16string section = StoGetPrinterSection(ctx);
    const std::u16string longName(100, u'x');
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"Count", u"3", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"PresetList0Name", u"Office", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"PresetList2Name", longName.c_str(), ini.c_str()));
    std::vector<BYTE> ids(3 * 4);
    ASSERT_EQ(QSVLDrvGetCaps(s, 85, ids.data()), 3);
    for (DWORD k = 0; k < 3; ++k) {
        DWORD v = 0;
        std::memcpy(&v, &ids[k * 4], 4);
        EXPECT_EQ(v, k + 1);
    }
    std::vector<BYTE> names(3 * 64, kGuard);
    ASSERT_EQ(QSVLDrvGetCaps(s, 86, names.data()), 3);
    EXPECT_EQ(Slot(names, 64, 0), "Office");
    EXPECT_EQ(Slot(names, 64, 1), "");
    EXPECT_EQ(Slot(names, 64, 2), std::string(63, 'x'));
    EXPECT_EQ(names[2 * 64 + 63], 0);
}

TEST_F(CapsQueryTest, QualitySetsAndStampsWithNothingStored) {
    for (const char* model : kModels) {
        const DWORD s = OpenSession(std::string("Q") + model, model);
        std::vector<BYTE> values(4);
        ASSERT_EQ(QSVLDrvGetCaps(s, 271, values.data()), 1);
        DWORD v = 0;
        std::memcpy(&v, values.data(), 4);
        EXPECT_EQ(v, 160u);
        EXPECT_EQ(QSVLDrvGetCaps(s, 272, nullptr), 1);
        // No watermark function on these models: no stamp lists.
        EXPECT_EQ(QSVLDrvGetCaps(s, 31, nullptr), 0);
        EXPECT_EQ(QSVLDrvGetCaps(s, 32, nullptr), 0);
        EXPECT_EQ(QSVLDrvGetCaps(s, 33, nullptr), 0);
        QSVLDrvDisable(s);
    }
}

TEST_F(CapsQueryTest, RangesAndPairs) {
    struct Case {
        const char* model;
        DWORD id;
        LONG answer;
    } cases[] = {
        {"QSVLC4525.PPD", 34, 1},     {"QSVLC4525.PPD", 35, 500},   {"QSVLC4525.PPD", 36, 0},
        {"QSVLM4020.PPD", 34, 1},     {"QSVLM4020.PPD", 35, 500},   {"QSVLM4020.PPD", 26, 500},
        {"QSVLC4525.PPD", 258, 50},   {"QSVLM4020.PPD", 258, 50},
        {"QSVLC4525.PPD", 17, 999},   {"QSVLC4525.PPD", 20, 400 * 65536 + 400}, {"QSVLC4525.PPD", 124, 1},
    };
    for (const Case& c : cases) {
        const DWORD s = OpenSession(std::string("R") + std::to_string(c.id) + c.model, c.model);
        EXPECT_EQ(QSVLDrvGetCaps(s, c.id, nullptr), c.answer) << c.model << " " << c.id;
        QSVLDrvDisable(s);
    }
    // The largest paper: u16 width and length, and the answer packs length above width.
    const DWORD s = OpenSession("Extent");
    WORD pair[2] = {};
    const LONG packed = QSVLDrvGetCaps(s, 13, pair);
    EXPECT_EQ(packed, static_cast<LONG>((static_cast<DWORD>(pair[1]) << 16) | pair[0]));
    EXPECT_GT(pair[0], 0);
    DWORD largest[2] = {}, smallest[2] = {};
    ASSERT_EQ(QSVLDrvGetCaps(s, 124, largest), 1);
    ASSERT_EQ(QSVLDrvGetCaps(s, 125, smallest), 1);
    EXPECT_GT(largest[0], smallest[0]);
    EXPECT_GT(largest[1], smallest[1]);
}

// A model without a resolution list answers capability 54 with one resolution code, the code of
// the fallback 600 x 600 dpi, in a buffer sized by that count (one 32-bit value, never a pair).
TEST_F(CapsQueryTest, AModelWithoutAResolutionListAnswersOneCode) {
    WriteModelIni(16);
    TestPrinter printer;
    printer.name = u"Mini";
    printer.driverName = u"QSVL Reference Driver";
    printer.dataFile = u"C:\\Models\\MINI.PPD";
    CreateDirectoryW(u"C:\\_qsvl", nullptr);
    HANDLE h = InstallPrinterWithModel(printer,
                                       "*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
                                       "*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
                                       "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
                                       "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
                                       "*CloseUI: *QXD_IDC_PRESET_CHOICE_PAPERSIZE\n");
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    const QsvlInitRequest request{0, kApiMaxLevel};
    QSVLDrvCheckAPIVer("Mini");
    ASSERT_EQ(QSVLDrvInit(1, &request), 1);
    const DWORD s = QSVLDrvEnable("Mini");
    ASSERT_NE(s, 0u);
    ASSERT_EQ(QSVLDrvGetCaps(s, 54, nullptr), 1);
    const size_t need = ApiCapsBufferBytes(54, 1);
    ASSERT_EQ(need, sizeof(DWORD));
    std::vector<BYTE> buffer(need + 8, kGuard);
    EXPECT_EQ(QSVLDrvGetCaps(s, 54, buffer.data()), 1);
    DWORD code = 0;
    std::memcpy(&code, buffer.data(), sizeof code);
    EXPECT_EQ(code, MdlFindResolutionCode(600, 600));
    EXPECT_NE(code, 600u);
    for (size_t i = need; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << i;
    QSVLDrvDisable(s);
}

}  // namespace

namespace {

// The model INI's function bits switch capabilities 57 and 118 and the extra colour mode of 61.
TEST_F(CapsQueryTest, FunctionBitsOfTheModelIni) {
    const DWORD s = OpenSession("Bits");
    const LONG modes = QSVLDrvGetCaps(s, 61, nullptr);
    ASSERT_GT(modes, 0);
    struct Case {
        int func1;
        LONG caps57, caps118, extraModes;
    } cases[] = {{0, 0, 0, 0}, {0x4, 1, 0, 0}, {0x200, 0, 1, 0}, {0x2, 0, 0, 1}, {0x206, 1, 1, 1}};
    for (const Case& c : cases) {
        WriteModelIni(16, c.func1);
        EXPECT_EQ(QSVLDrvGetCaps(s, 57, nullptr), c.caps57) << c.func1;
        EXPECT_EQ(QSVLDrvGetCaps(s, 118, nullptr), c.caps118) << c.func1;
        const LONG n = QSVLDrvGetCaps(s, 61, nullptr);
        ASSERT_EQ(n, modes + c.extraModes) << c.func1;
        std::vector<DWORD> values(static_cast<size_t>(n));
        ASSERT_EQ(QSVLDrvGetCaps(s, 61, values.data()), n);
        if (c.extraModes) EXPECT_EQ(values.back(), 255u);
    }
}

// A fill is bounded by the bytes the caller's buffer holds: a list longer than that (one
// that grew since it was counted) is refused without a byte written, and the bytes it
// needs are reported.
TEST_F(CapsQueryTest, AFillLongerThanTheBufferIsRefusedUnwritten) {
    const DWORD s = OpenSession("Bound");
    const LONG n = QSVLDrvGetCaps(s, 10, nullptr);
    ASSERT_GT(n, 1);
    std::vector<BYTE> buffer(static_cast<size_t>(n) * 4, kGuard);
    size_t needed = 0;
    // As if the count had been one less when it was asked.
    {
        CapsCallScope scope(s, 16, 0);
        EXPECT_EQ(ApiQueryCapsAt(s, 10, buffer.data(), 16, buffer.size() - 4), -1);
        needed = CapsCall().needed;
    }
    EXPECT_EQ(needed, buffer.size());
    for (BYTE b : buffer) ASSERT_EQ(b, kGuard);
    EXPECT_EQ(ApiQueryCapsAt(s, 10, buffer.data(), 16, buffer.size()), n);
}

}  // namespace
