// The status dispatch as outside programs call it: QSVLDrvGetStatus and QSVLDrvSetStatus
// on sessions of both reference models, their version rules, their last errors, the
// change bitmap's size, and the roll-back of a refused change.
#include <gtest/gtest.h>

#include <platform/control.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api/api_checks.h"
#include "api/api_frame.h"
#include "api/api_items.h"
#include "api/status_dispatch.h"
#include "api_session_fixture.h"
#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "qsvl/settings.h"
#include "settings/status_bytes.h"
#include "store/host.h"
#include "store/presets.h"
#include "qsvlexc.h"
#include "table_ids.h"

namespace {

constexpr BYTE kGuard = 0xC3;
constexpr DWORD kStatusOrientation = 6;

class StatusDispatchTest : public ApiSessionTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ApiSessionTest::SetUp();
        // The items these tests write include two-sided printing: the copier has its duplex unit.
        session = OpenSession("P", GetParam(), 16, {u"Duplex"});
        ASSERT_NE(session, 0u);
        ctx = ApiSessionContext(session);
        ASSERT_NE(ctx, nullptr);
    }
    // The item's record at its own version, read through the export.
    std::vector<BYTE> Read(DWORD id) {
        const int32_t size = QSVLDrvGetStatus(session, id, nullptr, 0);
        EXPECT_GT(size, 4) << id;
        std::vector<BYTE> record(size > 0 ? static_cast<size_t>(size) : 64, 0);
        EXPECT_EQ(QSVLDrvGetStatus(session, id, record.data(), 0), size) << id;
        return record;
    }
    std::vector<BYTE> Devmode() const { return std::vector<BYTE>(ctx->devmode, ctx->devmode + kDevmodeBufferSize); }
    DWORD RowVersion(DWORD id) const { return ApiFindStatusItem(id)->version; }

    DWORD session = 0;
    SettingsContext* ctx = nullptr;
};

TEST_P(StatusDispatchTest, ReadingServesTheVersionAskedAndRefusesNewerOnes) {
    const DWORD v = RowVersion(QSVL_STATUS_PAPER);
    const int32_t size = QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, nullptr, 0);
    EXPECT_EQ(size, static_cast<int32_t>(sizeof(QsvlPaperRecord)));
    QsvlPaperRecord paper;
    std::memset(&paper, 0xEE, sizeof paper);
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, &paper, 0), size);
    EXPECT_EQ(paper.version, v);
    EXPECT_NE(paper.size, 0u);
    // A newer version than the item's: refused, the handler does not run, nothing written.
    std::memset(&paper, 0xEE, sizeof paper);
    EXPECT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, &paper, v + 1), -1);
    EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_VERSION));
    EXPECT_EQ(paper.version, 0xEEEEEEEEu);
    // Version 0 names the item's own version in the first word, also below the level of
    // that version: scaling is read at every level (its records are all one size), the
    // print method refuses the level and still names its own version.
    if (v > 1) {
        const QsvlInitRequest low{0, 12};
        ASSERT_EQ(QSVLDrvInit(1, &low), 1);
        std::vector<BYTE> scaling(32, 0);
        ASSERT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_SCALING, scaling.data(), 0), 32);
        EXPECT_EQ(LeRead32(scaling.data()), RowVersion(QSVL_STATUS_SCALING));
        std::vector<BYTE> method(QSVL_PRINT_METHOD_RECORD_SIZE_V3, 0);
        EXPECT_EQ(QSVLDrvGetStatus(session, 10, method.data(), 0), -1);
        EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_VERSION));
        EXPECT_EQ(LeRead32(method.data()), RowVersion(10));
        const QsvlInitRequest high{0, 16};
        ASSERT_EQ(QSVLDrvInit(1, &high), 1);
    }
    // Older versions are served as asked, with the asked version in the first word.
    if (v > 1) {
        EXPECT_GT(QSVLDrvGetStatus(session, QSVL_STATUS_PAPER, &paper, v - 1), 0);
        EXPECT_EQ(paper.version, v - 1);
    }
}

TEST_P(StatusDispatchTest, ExportChecksAndTheirLastErrors) {
    BYTE record[64] = {};
    struct Case {
        DWORD session;
        DWORD id;
        bool set;
        BYTE* record;
        LONG answer;
        LONG lastError;  // -1: unchanged from the 8 stored before
    } cases[] = {
        {0, QSVL_STATUS_PAPER, false, record, -1, -1},
        {0, QSVL_STATUS_PAPER, true, record, -1, -1},
        {session + 77, QSVL_STATUS_PAPER, false, record, -1, -1},
        {session, 37, false, record, -1, QSVL_ERR_NOT_SUPPORTED},   // row marked unsupported
        {session, 263, true, record, -1, QSVL_ERR_NOT_SUPPORTED},   // not in the template
        {session, 80, false, record, -1, QSVL_ERR_NOT_SUPPORTED},   // no row at any level
        {session, 36, false, record, -1, -1},                      // no handlers: last error kept
        {session, 36, true, record, -1, QSVL_ERR_GENERAL},
        {session, QSVL_STATUS_PAPER, true, nullptr, -1, QSVL_ERR_MISSING_INPUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << (c.set ? " set" : " get"));
        ASSERT_TRUE(ApiSetLastError(session, QSVL_ERR_FONT_MISSING));
        const LONG answer = c.set ? QSVLDrvSetStatus(c.session, c.id, c.record, nullptr, 1)
                                  : QSVLDrvGetStatus(c.session, c.id, c.record, 0);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(QSVLDrvGetLastError(session),
                  static_cast<DWORD>(c.lastError == -1 ? QSVL_ERR_FONT_MISSING : c.lastError));
    }
}

TEST_P(StatusDispatchTest, ASuccessfulCallLeavesTheEarlierLastError) {
    ASSERT_TRUE(ApiSetLastError(session, QSVL_ERR_STAMP_MISSING));
    std::vector<BYTE> paper = Read(QSVL_STATUS_PAPER);
    EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_STAMP_MISSING));
    EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_PAPER, paper.data(), nullptr, 1), 0);
    EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_STAMP_MISSING));
}

TEST_P(StatusDispatchTest, NewerRecordsWithModeTwoChangeNothing) {
    std::vector<BYTE> paper = Read(QSVL_STATUS_PAPER);
    const DWORD v = RowVersion(QSVL_STATUS_PAPER);
    const DWORD other = LeRead32(paper.data() + 4) == 9 ? 1 : 9;  // Letter or A4, whichever is not current
    LeWrite32(paper.data() + 4, other);
    LeWrite32(paper.data(), v + 1);
    const std::vector<BYTE> before = Devmode();
    EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_PAPER, paper.data(), nullptr, 2), static_cast<LONG>(v));
    EXPECT_EQ(Devmode(), before);
    // Another mode takes the record as the item's own version and answers that version.
    EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_PAPER, paper.data(), nullptr, 1), static_cast<LONG>(v));
    EXPECT_EQ(CfgGetItemValue(ctx, Item::dmPaperSize), other);
}

TEST_P(StatusDispatchTest, ARecordNewerThanTheItemsIsReadAsTheItemsOwnVersion) {
    // A program built against newer records: the orientation (one version), the paper (two)
    // and the print method (three) take such a record as their own newest version.
    const std::vector<BYTE> orientation = Read(kStatusOrientation);
    const DWORD other = LeRead32(orientation.data() + 4) == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    for (DWORD newer : {2u, 99u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "version " << newer);
        std::vector<BYTE> record = orientation;
        LeWrite32(record.data(), newer);
        LeWrite32(record.data() + 4, other);
        CfgSetItemValue(ctx, Item::dmFields, CfgGetItemValue(ctx, Item::dmFields) & ~static_cast<ULONG_PTR>(DM_ORIENTATION));
        ASSERT_EQ(QSVLDrvSetStatus(session, kStatusOrientation, record.data(), nullptr, 1), 1);
        EXPECT_EQ(CfgGetItemValue(ctx, Item::dmOrientation), other);
        EXPECT_NE(CfgGetItemValue(ctx, Item::dmFields) & DM_ORIENTATION, 0u);
        LeWrite32(record.data() + 4, LeRead32(orientation.data() + 4));
        ASSERT_EQ(QSVLDrvSetStatus(session, kStatusOrientation, record.data(), nullptr, 1), 1);
    }
    for (DWORD id : {QSVL_STATUS_PAPER, 10u}) {
        SCOPED_TRACE(testing::Message() << "id " << id);
        std::vector<BYTE> record = Read(id);
        LeWrite32(record.data(), RowVersion(id) + 1);
        EXPECT_EQ(QSVLDrvSetStatus(session, id, record.data(), nullptr, 1), static_cast<LONG>(RowVersion(id)));
    }
    // The level rule holds for the version served: at level 12 a scaling record of version 2
    // or newer needs level 14 and is refused with the dispatcher's code, version 1 is taken.
    const QsvlInitRequest low{0, 12};
    ASSERT_EQ(QSVLDrvInit(1, &low), 1);
    struct Case {
        DWORD version;
        LONG answer;
    } cases[] = {{2, -1}, {3, -1}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scaling version " << c.version);
        std::vector<BYTE> scaling(32, 0);
        ASSERT_EQ(QSVLDrvGetStatus(session, QSVL_STATUS_SCALING, scaling.data(), 1), 32);
        LeWrite32(scaling.data(), c.version);
        const std::vector<BYTE> before = Devmode();
        ASSERT_TRUE(ApiSetLastError(session, QSVL_ERR_FONT_MISSING));
        EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_SCALING, scaling.data(), nullptr, 1), c.answer);
        if (c.answer == -1) {
            EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_NOT_AVAILABLE));
            EXPECT_EQ(Devmode(), before);
        }
    }
}

TEST_P(StatusDispatchTest, AChangeMarksThePresetAsNoLongerMatching) {
    ItemDescriptor* preset = CfgFindItem(ctx, Item::zdmPresetNo);
    ASSERT_NE(preset, nullptr);
    CfgWriteItemRaw(ctx, preset, 2);
    std::vector<BYTE> paper = Read(QSVL_STATUS_PAPER);
    ASSERT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_PAPER, paper.data(), nullptr, 1), 0);
    EXPECT_EQ(static_cast<BYTE>(CfgReadItemRaw(ctx, preset)), 255);
}

TEST_P(StatusDispatchTest, TheChangeBitmapNeverGrowsPastTheLevelsSize) {
    struct Case {
        LONG level;
        size_t bytes;
    } cases[] = {{16, 64}, {5, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        const QsvlInitRequest request{0, c.level};
        ASSERT_EQ(QSVLDrvInit(1, &request), 1);
        // An item of the model set to what it holds: a change that succeeds and fills the
        // bitmap (paper, duplex and stapling: the first that the model takes at the level).
        bool done = false;
        for (DWORD id : {QSVL_STATUS_PAPER, QSVL_STATUS_DUPLEX, QSVL_STATUS_STAPLE}) {
            const int32_t size = QSVLDrvGetStatus(session, id, nullptr, 0);
            if (size <= 4) continue;
            std::vector<BYTE> record(static_cast<size_t>(size), 0);
            ASSERT_EQ(QSVLDrvGetStatus(session, id, record.data(), 0), size);
            std::vector<BYTE> bitmap(96, kGuard);
            if (QSVLDrvSetStatus(session, id, record.data(), bitmap.data(), 1) != 0) {
                // A refusal clears exactly the bitmap's own size as well.
                for (size_t i = c.bytes; i < bitmap.size(); ++i) ASSERT_EQ(bitmap[i], kGuard) << "byte " << i;
                continue;
            }
            for (size_t i = c.bytes; i < bitmap.size(); ++i) ASSERT_EQ(bitmap[i], kGuard) << "byte " << i;
            // Every byte of the bitmap's own size was cleared or set by the call.
            for (size_t i = 0; i < c.bytes; ++i) EXPECT_NE(bitmap[i], kGuard) << "byte " << i;
            done = true;
            break;
        }
        EXPECT_TRUE(done) << "no item was taken";
    }
}

TEST_P(StatusDispatchTest, ARefusedChangeLeavesEverythingAsItWas) {
    std::vector<BYTE> paper = Read(QSVL_STATUS_PAPER);
    LeWrite32(paper.data() + 4, 54321);  // no paper of the model
    const std::vector<BYTE> before = Devmode();
    std::vector<BYTE> bitmap(64, 0xFF);
    EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_PAPER, paper.data(), bitmap.data(), 1), -1);
    EXPECT_NE(QSVLDrvGetLastError(session), 0u);
    EXPECT_EQ(Devmode(), before);
    EXPECT_EQ(bitmap, std::vector<BYTE>(64, 0));
}

// A refused change takes back only its own keys of the settings INI, under the settings
// mutex: a save another process makes meanwhile (here a thread holding the mutex while the
// change starts) is kept, and a file that did not exist at the start is not removed.
TEST_P(StatusDispatchTest, ARefusedChangeKeepsAnotherSaveOfTheSettingsIni) {
    const std::u16string ini = CfgGetIniPath(ctx);
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "the file existed" : "no file at the start");
        if (existed) {
            ASSERT_TRUE(WritePrivateProfileStringW(u"Kept", u"Mine", u"1", ini.c_str()));
        } else {
            DeleteFileW(ini.c_str());
        }
        std::vector<BYTE> paper = Read(QSVL_STATUS_PAPER);
        LeWrite32(paper.data() + 4, 54321);  // no paper of the model
        std::atomic<bool> holding{false};
        std::thread other([&] {
            StoAcquireSetupMutex(nullptr);
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            WritePrivateProfileStringW(u"Other", u"Saved", u"yes", ini.c_str());
            WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini.c_str());
            StoReleaseSetupMutex(nullptr);
        });
        while (!holding) std::this_thread::yield();
        EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_PAPER, paper.data(), nullptr, 1), -1);
        other.join();
        WCHAR value[16] = {};
        GetPrivateProfileStringW(u"Other", u"Saved", u"", value, 16, ini.c_str());
        EXPECT_EQ(std::u16string(value), u"yes");
        GetPrivateProfileStringW(u"Kept", u"Mine", u"", value, 16, ini.c_str());
        EXPECT_EQ(std::u16string(value), existed ? u"1" : u"");
        WritePrivateProfileStringW(u"Other", nullptr, nullptr, ini.c_str());
    }
}

TEST_P(StatusDispatchTest, PrintActionsAreLockedInATerminalServerSession) {
    // The device mode says the session runs in a terminal-server environment.
    CfgWriteTse(ctx, 1);
    // A record larger than any item's, version 1: the lock refuses before any handler.
    std::vector<BYTE> record(1024, 0);
    record[0] = 1;
    const std::vector<BYTE> before = Devmode();
    std::vector<BYTE> bitmap(64, 0xFF);
    EXPECT_EQ(QSVLDrvSetStatus(session, 29, record.data(), bitmap.data(), 1), -1);
    EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_TERMINAL_SERVER));
    EXPECT_EQ(Devmode(), before);
    EXPECT_EQ(bitmap, std::vector<BYTE>(64, 0));
}

TEST_P(StatusDispatchTest, QualitySettingsAreBoundOnlyWhileAUserQualitySetIsInUse) {
    // Both reference models offer user quality sets ("User settings" has a node): the
    // resolution is changed from outside only while the interface's own set (macro 160) is
    // the one chosen; otherwise the change is refused with 1000.
    ASSERT_NE(ApiCapsAnswer(ctx, 270), 0);
    struct Case {
        LONG useUserMacro;
        LONG macro;
        LONG answer;
    } cases[] = {{0, 32, -1}, {0, 160, -1}, {1, 33, -1}, {1, 39, -1}, {1, 160, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user macro " << c.useUserMacro << ", macro " << c.macro);
        CfgSetItemValue(ctx, Item::zdmUseUserMacro, static_cast<ULONG_PTR>(c.useUserMacro));
        CfgSetItemValue(ctx, Item::zdmUserPrintMacro, static_cast<ULONG_PTR>(c.macro));
        std::vector<BYTE> resolution = Read(QSVL_STATUS_RESOLUTION);
        const std::vector<BYTE> before = Devmode();
        ASSERT_TRUE(ApiSetLastError(session, QSVL_ERR_FONT_MISSING));
        EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_RESOLUTION, resolution.data(), nullptr, 1), c.answer);
        if (c.answer == -1) {
            EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_MACRO_BOUND));
            EXPECT_EQ(Devmode(), before);
        } else {
            EXPECT_EQ(QSVLDrvGetLastError(session), static_cast<DWORD>(QSVL_ERR_FONT_MISSING));
        }
    }
}

// The interface's own quality set (macro 160) is taken also on a printer whose quality list
// names no file for it: the session then holds the set, and the bound settings open.
TEST_P(StatusDispatchTest, TheInterfacesOwnQualitySetIsTakenWithoutAFileForIt) {
    ASSERT_NE(ApiCapsAnswer(ctx, 270), 0);
    ASSERT_EQ(GetPrivateProfileIntW(StoGetPrinterSection(ctx), u"QualityCount", 0, CfgGetIniPath(ctx)), 0u);
    QsvlGroupRecord macro{};
    macro.version = 1;
    macro.c = 160;
    macro.switchWord = 1;
    EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_QUALITY_MACRO, reinterpret_cast<BYTE*>(&macro), nullptr, 1), 0)
        << QSVLDrvGetLastError(session);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmUserPrintMacro), 160u);
    EXPECT_EQ(CfgGetItemValue(ctx, Item::zdmUseUserMacro), 1u);
    std::vector<BYTE> resolution = Read(QSVL_STATUS_RESOLUTION);
    EXPECT_EQ(QSVLDrvSetStatus(session, QSVL_STATUS_RESOLUTION, resolution.data(), nullptr, 1), 0)
        << QSVLDrvGetLastError(session);
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, StatusDispatchTest, ::testing::Values("QSVLC4525.PPD", "QSVLM4020.PPD"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string file = info.param;
                             return file.substr(0, file.find('.'));
                         });

}  // namespace

namespace {

using ChangeBitmapTest = ApiSessionTest;

TEST_F(ChangeBitmapTest, SettingsCompareWithTheCopySavedBeforeTheChange) {
    const DWORD session = OpenSession("P");
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    ApiPrinterScope printer(session, true);
    ApiPrepareSet(session);
    EXPECT_FALSE(ApiSettingChanged(ctx, Item::dmCopies));
    EXPECT_FALSE(ApiSettingChanged(ctx, Item::zdmDocumentName));
    CfgSetItemValue(ctx, Item::dmCopies, CfgGetItemValue(ctx, Item::dmCopies) + 1);
    EXPECT_TRUE(ApiSettingChanged(ctx, Item::dmCopies));
    // Texts compare up to their end: bytes after the terminator do not count.
    ItemDescriptor* name = CfgFindItem(ctx, Item::zdmDocumentName);
    ASSERT_NE(name, nullptr);
    BYTE* field = CfgGetItemAddress(ctx, name);
    ASSERT_NE(field, nullptr);
    field[ItemSize(name->typeWord) - 1] ^= 0x5A;
    EXPECT_FALSE(ApiSettingChanged(ctx, Item::zdmDocumentName));
    CfgSetItemString(ctx, name, u"Report");
    EXPECT_TRUE(ApiSettingChanged(ctx, Item::zdmDocumentName));
    // A new comparison copy takes the changes in.
    ApiPrepareSet(session);
    EXPECT_FALSE(ApiSettingChanged(ctx, Item::dmCopies));
    EXPECT_FALSE(ApiSettingChanged(ctx, Item::zdmDocumentName));
}

// A change of the reverse cover's outside output marks the back cover (64) when its switch is
// neither disabled nor hidden; a switch the model gives no node is neither.
TEST_F(ChangeBitmapTest, ASwitchWithoutANodeCountsAsAvailable) {
    const DWORD session = OpenSession("P");
    SettingsContext* ctx = ApiSessionContext(session);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ApiGetEffectiveNode(ctx, Item::zdmFuncSelectBack), nullptr);
    ApiPrinterScope printer(session, true);
    ApiPrepareSet(session);
    CfgSetItemValue(ctx, Item::zdmExtOutput2ReverseCoverOutside,
                    CfgGetItemValue(ctx, Item::zdmExtOutput2ReverseCoverOutside) == 0 ? 1 : 0);
    ASSERT_TRUE(ApiSettingChanged(ctx, Item::zdmExtOutput2ReverseCoverOutside));
    std::vector<BYTE> record(32, 0);
    record[0] = 1;
    std::vector<BYTE> bitmap(64, 0);
    ApiFillChangeBitmap(session, 66, record.data(), nullptr, 0, bitmap.data(), bitmap.size());
    EXPECT_TRUE(ApiBitTest(bitmap.data(), bitmap.size(), 64));
    EXPECT_FALSE(ApiBitTest(bitmap.data(), bitmap.size(), 65));
}

TEST_F(ChangeBitmapTest, ASessionEnabledAtALowLevelKeepsToItsSnapshotRows) {
    const DWORD low = OpenSession("Low", "QSVLC4525.PPD", 5);
    ASSERT_EQ(ApiSessionSnapshotRows(low), 36u);
    // Another printer raises the printer level and the program negotiates level 16: the
    // first session's snapshot still has 36 rows, and neither the snapshot nor a change
    // reaches past them (the sanitizer sees any write beyond).
    const DWORD high = OpenSession("High");
    ASSERT_NE(high, 0u);
    EXPECT_EQ(ApiGetLevel(), 16);
    ApiSnapshotCommandStates(low);
    std::vector<BYTE> record(64, 0);
    const int32_t size = QSVLDrvGetStatus(low, QSVL_STATUS_PAPER, record.data(), 0);
    ASSERT_GT(size, 4);
    std::vector<BYTE> bitmap(64, 0);
    EXPECT_EQ(QSVLDrvSetStatus(low, QSVL_STATUS_PAPER, record.data(), bitmap.data(), 1), 0);
}

}  // namespace
