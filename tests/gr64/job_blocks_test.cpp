// The JOBNAME line and the device-mode block, the document name they come from, and the
// filter chain's name list.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "device_paper.h"
#include "device_record.h"
#include "job_blocks.h"
#include "job_output.h"
#include "stream_chunks.h"
#include "settings/item_access.h"
#include "gr_fixture.h"
#include "qsvl/le_bytes.h"
#include "store/plugin_lists.h"
#include "stream_harness.h"

namespace {

// The prefix is 20 bytes and the suffix 3, so a name of 232 bytes makes a line of 255.
const std::string kPrefix = "@PJL SET JOBNAME = \"";
const std::string kSuffix = "\"\r\n";

// Strips the fixed frame from a payload and returns the name between. It returns a value, so it
// has to use EXPECT, as ASSERT only works in functions returning void.
std::string NamePart(const std::string& payload) {
    EXPECT_EQ(payload.rfind(kPrefix, 0), 0u) << payload;
    EXPECT_GE(payload.size(), kPrefix.size() + kSuffix.size());
    EXPECT_EQ(payload.substr(payload.size() - kSuffix.size()), kSuffix);
    return payload.substr(kPrefix.size(), payload.size() - kPrefix.size() - kSuffix.size());
}

// ---------------------------------------------------------------------------------------
// JOBNAME

struct NameCase {
    const char* what;
    UINT codePage;
    std::string name;
    std::string expected;  // the name part of the line
};

// WithParamInterface only adds the parameter. MachineRootTest already brings the gtest fixture
// base, which TestWithParam would bring in a second time.
class JobNameTest : public MachineRootTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(JobNameTest, NamePartOfTheLine) {
    const NameCase& c = GetParam();
    // The code page has to be set before the payload is built, because it decides which bytes pair
    // up as one character.
    ASSERT_TRUE(PlatSetAnsiCodePage(c.codePage));
    const std::string payload = GrJobNamePayload(c.name.data(), c.name.size());
    EXPECT_EQ(NamePart(payload), c.expected);
    EXPECT_EQ(payload.size(), 20 + c.expected.size() + 3);
    // One line whatever the name: no control byte before the final CR LF, and two quotes.
    const std::string body = payload.substr(0, payload.size() - 2);
    // The cast matters where char is signed: 0xE9 would be negative there and count as a control
    // byte.
    for (char ch : body) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << c.what;
    // One quote comes from the prefix and one from the suffix, so a quote in the name that got
    // through would raise the count.
    EXPECT_EQ(std::count(payload.begin(), payload.end(), '"'), 2);
}

const std::string k300(300, 'a');
const std::string k232(232, 'a');
// Shift-JIS: 0x93 0xFA is one character, 0x95 0x5C another (its trail byte is a backslash).
const std::string kDbcs = "\x93\xFA\x95\x5C";

// The cut at 232 bytes never splits a pair. With 231 single bytes in front, the lead byte would be
// byte 232 and its trail byte 233, so both go; with 230 in front the pair just fits. A lead byte
// followed by a quote or CR forms no pair: it turns blank and the next byte is replaced on its
// own. The control byte case passes a length of 16 because its NUL would end a plain literal
// early. Test names may not contain spaces, so they are built from the index.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobNameTest,
    ::testing::Values(
        NameCase{"plain", 1252, "Quarterly Report", "Quarterly Report"},
        NameCase{"300 bytes are cut to 232", 1252, k300, k232},
        NameCase{"quotes become apostrophes", 1252, "say \"hi\"", "say 'hi'"},
        NameCase{"injected PJL stays on the line", 1252, "doc\r\n@PJL SET COPIES=99\r\n",
                 "doc  @PJL SET COPIES=99  "},
        NameCase{"escape, tab, DEL and NUL become blanks", 1252, std::string("a\x1B%-12345X\tb\x7F" "c\0d", 16),
                 "a %-12345X b c d"},
        NameCase{"high bytes of 1252 pass", 1252, "caf\xE9 \x82", "caf\xE9 \x82"},
        NameCase{"double-byte characters stay whole", 932, kDbcs + "\"x", kDbcs + "'x"},
        NameCase{"a lead byte at position 232 is dropped", 932, std::string(231, 'b') + "\x93\xFA" + "tail",
                 std::string(231, 'b')},
        NameCase{"a pair ending at 232 is kept", 932, std::string(230, 'b') + "\x93\xFA" + "tail",
                 std::string(230, 'b') + "\x93\xFA"},
        NameCase{"a lone lead byte at the end is dropped", 932, "ab\x93", "ab"},
        NameCase{"a lead byte before a quote or CR is no character", 932, "a\x93\"b\x93\r", "a 'b  "},
        NameCase{"in 1252 the same bytes are single", 1252, "a\x93\"b", "a\x93'b"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return "Case" + std::to_string(info.index); });

// The length of 10 must be ignored when the pointer is null.
TEST(JobNamePayload, NullNameGivesAnEmptyNamePart) {
    EXPECT_EQ(GrJobNamePayload(nullptr, 10), kPrefix + kSuffix);
}

// ---------------------------------------------------------------------------------------
// Document name, device-mode block

class JobBlocksTest : public GrDriverTest {
protected:
    // Enables a device on a reference printer and points its output stream at the sink. A failed
    // Enable is reported here and returned as null, so callers assert on the result before using
    // it.
    PrinterDevice* Reference(const char* model = "QSVLC4525.PPD") {
        Pdev p = Enable(AddReferencePrinter(model));
        EXPECT_NE(p.record, nullptr);
        if (p.record != nullptr) {
            bound_.push_back(p.record);
            GrBindStreamOutput(&p.record->stream, reinterpret_cast<HANDLE>(&sink),
                               static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&sink)),
                               &MemorySink::Write);
        }
        return p.record;
    }
    // The streams hold the address of sink, a member of this fixture, so they are detached before
    // the fixture is destroyed.
    void TearDown() override {
        for (PrinterDevice* p : bound_) GrBindStreamOutput(&p->stream, nullptr, 0, nullptr);
        GrDriverTest::TearDown();
    }
    // Every device of a test writes here. Assigning a fresh MemorySink drops earlier output but
    // keeps the address the streams are bound to.
    MemorySink sink;
    std::vector<PrinterDevice*> bound_;
};

TEST_F(JobBlocksTest, DocumentNameIsStoredAsAnsiText) {
    PrinterDevice* pdev = Reference();
    ASSERT_NE(pdev, nullptr);
    GrStoreDocumentName(pdev, u"Report \u00e9");
    EXPECT_EQ(std::string(pdev->docName, static_cast<size_t>(pdev->docNameLength)), "Report \xE9");

    ASSERT_TRUE(PlatSetAnsiCodePage(932));
    GrStoreDocumentName(pdev, u"\u65e5\u672c.txt");  // two double-byte characters
    // The length counts bytes, not characters: two double-byte characters and the four bytes of
    // ".txt" make 8.
    EXPECT_EQ(pdev->docNameLength, 8);
    EXPECT_EQ(std::string(pdev->docName, 8), "\x93\xFA\x96\x7B.txt");

    // The 16-bit length is never overrun.
    const std::u16string huge(40000, u'x');
    GrStoreDocumentName(pdev, huge.c_str());
    // 40000 is above 32767, the largest SHORT, and would wrap to -25536; the stored length stops
    // at the limit instead.
    EXPECT_EQ(pdev->docNameLength, static_cast<SHORT>(kDocNameMaxChars));

    // An empty name replaces the earlier one with a null pointer and length 0, not with an empty
    // string.
    GrStoreDocumentName(pdev, u"");
    EXPECT_EQ(pdev->docName, nullptr);
    EXPECT_EQ(pdev->docNameLength, 0);
}

TEST_F(JobBlocksTest, JobNameBlockFramesTheLine) {
    PrinterDevice* pdev = Reference();
    ASSERT_NE(pdev, nullptr);
    const std::u16string name(300, u'n');
    GrStoreDocumentName(pdev, name.c_str());
    ASSERT_TRUE(GrSendJobNameBlock(pdev));
    const std::vector<SeenBlock> blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].type, 0xF3);
    // 20 bytes of prefix, 232 of the 300 name bytes and 3 of suffix.
    EXPECT_EQ(blocks[0].length, 255u);
    EXPECT_EQ(std::string(blocks[0].payload.begin(), blocks[0].payload.end()),
              kPrefix + std::string(232, 'n') + kSuffix);
}

// The size is the sum of the two words at offsets 68 and 70, dmSize and dmDriverExtra, but at
// least 1236. So 220 + 2000 gives 2220, while 220 + 0 is raised to 1236, as is a null device mode.
TEST_F(JobBlocksTest, DevmodeBlockSizes) {
    std::vector<BYTE> dm(1236, 0);
    struct Case {
        WORD size, extra;
        DWORD expected;
    };
    for (const Case& c : {Case{220, 1016, 1236}, Case{220, 0, 1236}, Case{220, 2000, 2220}, Case{0, 0, 1236}}) {
        LeWrite16(dm.data() + 68, c.size);
        LeWrite16(dm.data() + 70, c.extra);
        EXPECT_EQ(GrDevmodeBlockSize(dm.data()), c.expected) << c.size << "+" << c.extra;
    }
    EXPECT_EQ(GrDevmodeBlockSize(nullptr), 1236u);
}

TEST_F(JobBlocksTest, DevmodeBlockCarriesTheContextsDeviceMode) {
    PrinterDevice* pdev = Reference("QSVLM4020.PPD");
    ASSERT_NE(pdev, nullptr);
    const BYTE* dm = pdev->settings->devmode;
    ASSERT_TRUE(GrSendDevmodeBlock(pdev));
    std::vector<SeenBlock> blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].type, 0xF7);
    ASSERT_EQ(blocks[0].length, 1236u);
    EXPECT_EQ(std::memcmp(blocks[0].payload.data(), dm, 1236), 0);
}

TEST_F(JobBlocksTest, DevmodeBlockNeverReadsPastTheDeviceMode) {
    PrinterDevice* pdev = Reference();
    ASSERT_NE(pdev, nullptr);
    BYTE* dm = pdev->settings->devmode;
    const WORD savedExtra = LeRead16(dm + 70);
    // A device mode that claims more than the context holds: what lies behind the 1236
    // bytes is not device mode and must not leave the driver.
    LeWrite16(dm + 70, 3000);
    const BOOL ok = GrSendDevmodeBlock(pdev);
    // Copied before the old value is put back, so that the copy holds the 3000 that was sent.
    const std::vector<BYTE> head(dm, dm + 1236);
    // Restored before the first assertion on the result, since a failing ASSERT leaves the test at
    // once.
    LeWrite16(dm + 70, savedExtra);
    ASSERT_TRUE(ok);
    std::vector<SeenBlock> blocks = SplitBlocks(sink.bytes);
    ASSERT_EQ(blocks.size(), 1u);
    // The block keeps the claimed length, for example 3220 with a dmSize of 220, and the part
    // beyond 1236 is filled with zeros.
    const DWORD size = LeRead16(head.data() + 68) + 3000u;
    ASSERT_EQ(blocks[0].length, size);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), blocks[0].payload.begin()));
    EXPECT_TRUE(std::all_of(blocks[0].payload.begin() + 1236, blocks[0].payload.end(), [](BYTE b) { return b == 0; }));
}

TEST_F(JobBlocksTest, DevmodeBlockFailsWithItsWrite) {
    PrinterDevice* pdev = Reference();
    ASSERT_NE(pdev, nullptr);
    for (int call : {0, 1}) {
        SCOPED_TRACE(call);
        sink = MemorySink{};
        sink.failOnCall = call;  // the header, then the first piece of the device mode
        // Without this the second round could pass on the failure flag left by the first.
        pdev->flags = 0;
        EXPECT_FALSE(GrSendDevmodeBlock(pdev));
        EXPECT_NE(pdev->flags & kPdevWriteFailed, 0u);
    }
}

TEST_F(JobBlocksTest, DevmodeBlockCarriesThePaperTheUserChose) {
    // zdmOutPaperSize, zdmFuncSelectScale, zdmScaleType: what a paper rewrite changes.
    const WORD paperItems[] = {46, 55, 87};
    // Bit 0x8 of zdmFrontFunc decides which paper the block carries: with it the saved choice
    // (1024, 0, 0), without it the rewritten values (9, 1, 2).
    for (const DWORD front : {0x8u, 0x0u}) {
        SCOPED_TRACE(front);
        PrinterDevice* pdev = Reference();
        ASSERT_NE(pdev, nullptr);
        SettingsContext* ctx = pdev->settings;
        CfgSetItemValue(ctx, Item::zdmFrontFunc, front);
        CfgSetItemValue(ctx, Item::zdmOutPaperSize, 1024);
        CfgSetItemValue(ctx, Item::zdmFuncSelectScale, 0);
        CfgSetItemValue(ctx, Item::zdmScaleType, 0);
        // Saves the three values just set, so it has to run before they are rewritten below.
        GrSavePaperSet1(ctx, TRUE);
        // A copy is needed because the items live inside the device mode and the rewrite changes
        // it in place.
        const std::vector<BYTE> chosen(ctx->devmode, ctx->devmode + 1236);
        // The rewrite the pages are rendered with.
        CfgSetItemValue(ctx, Item::zdmOutPaperSize, 9);
        CfgSetItemValue(ctx, Item::zdmFuncSelectScale, 1);
        CfgSetItemValue(ctx, Item::zdmScaleType, 2);
        const std::vector<BYTE> rewritten(ctx->devmode, ctx->devmode + 1236);
        // Otherwise the second round would also find the block of the first and count two.
        sink = MemorySink{};
        ASSERT_TRUE(GrSendDevmodeBlock(pdev));
        const std::vector<SeenBlock> blocks = SplitBlocks(sink.bytes);
        ASSERT_EQ(blocks.size(), 1u);
        const std::vector<BYTE>& expected = front != 0 ? chosen : rewritten;
        for (WORD id : paperItems) {
            const ItemDescriptor* d = CfgFindItem(ctx, id);
            ASSERT_NE(d, nullptr);
            // An item's address less the start of the device mode is its offset, which holds in
            // the payload too.
            const auto offset = static_cast<std::size_t>(CfgGetItemAddress(ctx, d) - ctx->devmode);
            // At least one byte is compared, since an empty range would count as equal and check
            // nothing.
            const std::size_t size = std::max<DWORD>(ItemSize(d->typeWord), 1);
            EXPECT_TRUE(std::equal(expected.begin() + offset, expected.begin() + offset + size,
                                   blocks[0].payload.begin() + offset))
                << id;
        }
        // With the bit the fit was redone after the block and its mark cleared.
        EXPECT_EQ(GrIsPaperSet1Saved(ctx), front != 0 ? 0u : 1u);
    }
}

// ---------------------------------------------------------------------------------------
// Filter chain names

// A PluginList as the settings store builds it (C heap), freed by StoFreePluginList.
PluginList* MakeList(const std::vector<const char*>& paths) {
    auto* list = static_cast<PluginList*>(std::calloc(1, sizeof(PluginList)));
    list->count = static_cast<DWORD>(paths.size());
    // The extra entry keeps the array from having zero size for an empty list and leaves a null
    // after the last record.
    list->records = static_cast<PluginRecord**>(std::calloc(paths.size() + 1, sizeof(PluginRecord*)));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto* r = static_cast<PluginRecord*>(std::calloc(1, sizeof(PluginRecord)));
        // For a null path, calloc has already left installPath null, which is the record to be
        // skipped.
        if (paths[i] != nullptr) {
            r->installPath = static_cast<char*>(std::malloc(std::strlen(paths[i]) + 1));
            std::strcpy(r->installPath, paths[i]);
        }
        list->records[i] = r;
    }
    return list;
}

// The driver's own module comes last, after the plugins in list order, and is there even when no
// plugin has a path.
TEST(FilterNames, ListOrderSkipsRecordsWithoutPath) {
    struct Case {
        std::vector<const char*> paths;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"C:\\p\\a.dll", nullptr, "C:\\p\\b.dll"}, {"C:\\p\\a.dll", "C:\\p\\b.dll", "C:\\drv\\QXSPOOL.DLL"}},
        {{nullptr}, {"C:\\drv\\QXSPOOL.DLL"}},
        {{}, {"C:\\drv\\QXSPOOL.DLL"}},
    };
    for (const Case& c : cases) {
        PluginList* list = MakeList(c.paths);
        GrFilterNameList* names = GrBuildFilterNames(list, "C:\\drv\\QXSPOOL.DLL");
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->count, c.expected.size() + 1);  // the null entry is counted
        // The right side is a std::string, so the text is compared and not the pointers.
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(names->ids[i], c.expected[i]);
        EXPECT_EQ(names->ids[c.expected.size()], nullptr);
        StoFreeIdList(names);
        StoFreePluginList(list);
    }
    GrFilterNameList* noList = GrBuildFilterNames(nullptr, "C:\\x.dll");
    ASSERT_NE(noList, nullptr);
    // The module name and the closing null entry.
    EXPECT_EQ(noList->count, 2u);
    StoFreeIdList(noList);
    EXPECT_EQ(GrBuildFilterNames(nullptr, nullptr), nullptr);
}

// A path counts as absolute with a drive letter, colon and slash of either kind, or as a UNC path.
// "C:f.dll" depends on the drive's current directory and "\f.dll" on the current drive, so both
// are refused, as are a bare "\\", an empty string and null.
TEST(FilterNames, OnlyAbsolutePathsLoadAPlugin) {
    struct Case {
        const char* path;
        bool absolute;
    };
    for (const Case& c : {Case{"C:\\Plugins\\f.dll", true}, Case{"c:/Plugins/f.dll", true},
                          Case{"\\\\server\\share\\f.dll", true}, Case{"f.dll", false},
                          Case{"Plugins\\f.dll", false}, Case{"C:f.dll", false}, Case{"\\f.dll", false},
                          Case{"\\\\", false}, Case{"", false}, Case{nullptr, false}})
        EXPECT_EQ(GrIsAbsoluteModulePath(c.path), c.absolute) << (c.path ? c.path : "(null)");
}

}  // namespace
