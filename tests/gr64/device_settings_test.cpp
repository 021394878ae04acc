// The graphics driver's own readers of the settings library: the low type of a node, the
// node search by two keys, the paper extent and the refresh of the bidirectional status.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gr_fixture.h"
#include "device_settings.h"
#include "store/paths.h"
#include "settings/status_bytes.h"
#include "model/node_queries.h"

namespace {

class GrSettingsTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        printer_ = AddReferencePrinter("QSVLC4525.PPD");
        ctx_ = GrCreateSettingsContext(printer_);
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override {
        CfgReleaseContext(ctx_, kReleaseDestroy);
        GrDriverTest::TearDown();
    }
    void SetPrinterBidiFlag(DWORD value) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFlag"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(&value), sizeof value),
                  static_cast<DWORD>(ERROR_SUCCESS));
    }
    // The state INI with the printer's section holding only the flag.
    void SetStateIniBidiFlag(const char* value) {
        WCHAR path[MAX_PATH] = {};
        ASSERT_NE(StoBuildCommonFolderPath(path, MAX_PATH, u"QXSTATE.ini", ctx_), nullptr);
        const std::string text = "[" + U8(CfgGetPrinterName(ctx_)) + "]\r\nBidiFlag=" + value + "\r\n";
        ASSERT_TRUE(WriteRootFile(path, text)) << U8(path);
    }
    ULONG_PTR BiDirectAfterRefresh() {
        CfgWriteBiDirect(ctx_, 7);  // neither answer, so that the refresh must write
        StoRefreshBiDirect(ctx_);
        return CfgGetItemValue(ctx_, Item::zdmBiDirect);
    }

    HANDLE printer_ = nullptr;
    SettingsContext* ctx_ = nullptr;
};

}  // namespace

TEST_F(GrSettingsTest, BiDirectFollowsTheStateIniUnlessThePrinterIsOnAServer) {
    EXPECT_EQ(BiDirectAfterRefresh(), 0u);  // nothing stored anywhere
    SetPrinterBidiFlag(3);
    EXPECT_EQ(BiDirectAfterRefresh(), 1u);  // bit 0 of the printer data
    SetPrinterBidiFlag(2);
    EXPECT_EQ(BiDirectAfterRefresh(), 0u);
    SetStateIniBidiFlag("1");
    EXPECT_EQ(BiDirectAfterRefresh(), 1u);  // the state INI's entry decides
    SetPrinterBidiFlag(1);
    SetStateIniBidiFlag("0");
    EXPECT_EQ(BiDirectAfterRefresh(), 0u);  // also when it says no
    CfgSetItemValue(ctx_, Item::zdmServerClientMode, 1);
    EXPECT_EQ(BiDirectAfterRefresh(), 1u);  // on a server the printer data decides
}

TEST_F(GrSettingsTest, NodeLowTypeKeepsOnlyTheKind) {
    const WORD full = MdlGetNodeType(Item::dmPaperSize, ctx_);
    ASSERT_GT(full, 0xFF);  // the paper node is a page list: kind and list bits
    EXPECT_EQ(GrGetNodeLowType(Item::dmPaperSize, ctx_), full & 0xFF);
    EXPECT_EQ(GrGetNodeLowType(9999, ctx_), 0);
}

TEST_F(GrSettingsTest, NodeByTwoKeysMatchesTheSecondKeyOrAnyForIdentityNodes) {
    // The first plain node and the first Identity node of the list whose name keys no
    // earlier node shares.
    const ModelNode* plain = nullptr;
    const ModelNode* identity = nullptr;
    std::vector<SHORT> seen;
    for (const ModelNode* n = MdlFirstNode(ctx_->modelImage); n != nullptr; n = MdlNodeNext(n)) {
        const SHORT key = MdlNodeNameKey(n);
        const bool first = std::find(seen.begin(), seen.end(), key) == seen.end();
        seen.push_back(key);
        if (!first) continue;
        if ((MdlNodeTypeWord(n) & 0x1000) != 0) {
            if (identity == nullptr) identity = n;
        } else if (plain == nullptr) {
            plain = n;
        }
    }
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(identity, nullptr) << "the reference model states Identity nodes";
    EXPECT_EQ(GrFindNodeByTwoKeys(ctx_, MdlNodeNameKey(plain), MdlNodeVariant(plain)), plain);
    EXPECT_NE(GrFindNodeByTwoKeys(ctx_, MdlNodeNameKey(plain), static_cast<SHORT>(MdlNodeVariant(plain) ^ 0x4000)),
              plain);
    EXPECT_EQ(GrFindNodeByTwoKeys(ctx_, MdlNodeNameKey(identity), 0x3333), identity);
    EXPECT_EQ(GrFindNodeByTwoKeys(ctx_, static_cast<SHORT>(0x7FF1), 0), nullptr);
    EXPECT_EQ(GrFindNodeByTwoKeys(nullptr, MdlNodeNameKey(plain), 0), nullptr);
}

TEST_F(GrSettingsTest, PaperExtentIsInTenthsOfAMillimetreAndTurnsWithTheSheet) {
    MdlSize extent{};
    ASSERT_EQ(GrGetPaperExtent(ctx_, &extent), 1);
    EXPECT_EQ(extent.width, 2100);
    EXPECT_EQ(extent.length, 2970);
    CfgSetItemValue(ctx_, Item::dmOrientation, DMORIENT_LANDSCAPE);
    ASSERT_EQ(GrGetPaperExtent(ctx_, &extent), 1);
    EXPECT_EQ(extent.width, 2970);
    EXPECT_EQ(extent.length, 2100);
    EXPECT_EQ(GrGetPaperExtent(ctx_, nullptr), 0);
    EXPECT_EQ(GrGetPaperExtent(nullptr, &extent), 0);
}

// Every printer-data value of a printer, by name, with its type and bytes.
std::vector<std::pair<std::u16string, std::vector<BYTE>>> PrinterDataValues(HANDLE printer) {
    std::vector<std::pair<std::u16string, std::vector<BYTE>>> values;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256] = {};
        BYTE data[8192];
        DWORD nameBytes = 0, type = 0, dataBytes = 0;
        if (EnumPrinterDataW(printer, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes) !=
            ERROR_SUCCESS)
            break;
        std::vector<BYTE> bytes(data, data + std::min<DWORD>(dataBytes, sizeof data));
        bytes.push_back(static_cast<BYTE>(type));
        values.emplace_back(name, std::move(bytes));
    }
    return values;
}

// The graphics driver reads the kept device-query state but never moves it into printer data
// nor clears it: that is the user interface's work.
TEST_F(GrDriverTest, ContextCreationReadsTheKeptQueryStateAndLeavesIt) {
    HANDLE printer = AddReferencePrinter("QSVLC4525.PPD");
    DWORD one = 1;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"BidiFlag"), REG_DWORD, reinterpret_cast<BYTE*>(&one),
                              sizeof one),
              static_cast<DWORD>(ERROR_SUCCESS));
    SettingsContext* probe = GrCreateSettingsContext(printer);
    ASSERT_NE(probe, nullptr);
    WCHAR path[MAX_PATH] = {};
    ASSERT_NE(StoBuildCommonFolderPath(path, MAX_PATH, u"QXSTATE.ini", probe), nullptr);
    const std::string state = "[" + U8(CfgGetPrinterName(probe)) + "]\r\nBidiFlag=1\r\n";
    CfgReleaseContext(probe, kReleaseDestroy);
    ASSERT_TRUE(WriteRootFile(path, state));
    const auto before = PrinterDataValues(printer);
    ASSERT_FALSE(before.empty());

    SettingsContext* ctx = GrCreateSettingsContext(printer);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ReadRootFile(path).value_or(""), state);
    EXPECT_TRUE(PrinterDataValues(printer) == before) << "no printer-data value is written";
    CfgReleaseContext(ctx, kReleaseDestroy);
}
