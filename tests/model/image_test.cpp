// The ModelImage: its bytes as laid out, relocation, and the check of damaged blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "model/image_dump.h"
#include "model/image_serialize.h"
#include "model/image_value_kinds.h"
#include "model/model_reader.h"
#include "model/node_queries.h"

namespace {

// Unrelocated image bytes of a description file's text.
std::vector<BYTE> Build(const std::string& text) {
    size_t size = 0;
    BYTE* block = MdlBuildImage(MdlCompileModelText(text), &size);
    EXPECT_NE(block, nullptr);
    if (block == nullptr) return {};
    std::vector<BYTE> bytes(block, block + size);
    CfgFreeBuffer(block);
    return bytes;
}

// Dump of the relocated image of a byte copy.
std::string DumpOf(std::vector<BYTE> bytes) {
    BYTE* block = static_cast<BYTE*>(CfgAlloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    const ModelImage* image = MdlRelocateImage(block);
    std::string text = MdlDumpImage(image);
    MdlFreeImage(image);
    return text;
}

// The check alone, and the check fused with relocation that the cache loader uses: both must
// give the same answer and reason, and the fused walk the image MdlRelocateImage gives.
bool Check(const std::vector<BYTE>& bytes, const char** reason = nullptr) {
    const char* alone = nullptr;
    const bool ok = MdlCheckImage(bytes.data(), bytes.size(), &alone) != 0;
    BYTE* block = static_cast<BYTE*>(CfgAlloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    const char* fusedReason = nullptr;
    const ModelImage* fused = MdlCheckAndRelocateImage(block, bytes.size(), &fusedReason);
    EXPECT_EQ(fused != nullptr, ok) << (alone ? alone : "");
    EXPECT_STREQ(fusedReason, alone);
    if (fused != nullptr && ok) EXPECT_EQ(MdlDumpImage(fused), DumpOf(bytes));
    CfgFreeBuffer(block);
    if (reason) *reason = alone;
    return ok;
}

void PutU64(std::vector<BYTE>& b, size_t off, uint64_t v) { std::memcpy(b.data() + off, &v, 8); }
void PutU32(std::vector<BYTE>& b, size_t off, uint32_t v) { std::memcpy(b.data() + off, &v, 4); }
void PutU16(std::vector<BYTE>& b, size_t off, uint16_t v) { std::memcpy(b.data() + off, &v, 2); }
uint64_t GetU64(const std::vector<BYTE>& b, size_t off) {
    uint64_t v;
    std::memcpy(&v, b.data() + off, 8);
    return v;
}

// QXD_IDC_PRESET_EDIT_COPIES is name key 407 of dmCopies (ItemId 12).
const char kSmallModel[] =
    "*FileVersion: 7.60\n"
    "*UIResDLLName: \"QX\"\n"
    "*Judge Judge1: QXD_IDC_PRESET_EDIT_COPIES > 1\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"3 1 1 999\"\n"
    "*CloseUI\n"
    "*Exclusive: { QXD_IDC_PRESET_EDIT_COPIES Judge1 NULL NULL NULL NULL NULL NULL }\n";

TEST(ModelImageLayout, SmallModelIsLaidOutByteForByte) {
    const std::vector<BYTE> image = Build(kSmallModel);
    // Body: the Judge program (16 bytes), the block (72), the Numeric record (24), the node (48),
    // then the tail: the module name "QX" in UTF-16 (8 bytes).
    std::vector<BYTE> expected(15944 + 16 + 72 + 24 + 48 + 8, 0);
    const char16_t version[] = u"7.60";
    std::memcpy(expected.data(), version, 8);
    PutU32(expected, 32, static_cast<uint32_t>(expected.size()));
    const size_t program = 15944, block = 15960, numeric = 16032, node = 16056, name = 16104;
    // Program: push #12, const 1, >, end.
    PutU16(expected, program, 1), PutU16(expected, program + 2, 12);
    PutU16(expected, program + 4, 2), PutU16(expected, program + 6, 1);
    PutU16(expected, program + 8, 3), PutU16(expected, program + 10, 6);
    PutU16(expected, program + 12, 3), PutU16(expected, program + 14, 10);
    PutU64(expected, block + 8, (program << 4) | 1);  // tagged disable program
    PutU16(expected, block + 64, 407);
    PutU16(expected, numeric + 2, 3);                  // maximum characters
    PutU32(expected, numeric + 12, 1);                 // default
    PutU32(expected, numeric + 16, 1);                 // minimum
    PutU32(expected, numeric + 20, 999);               // maximum
    PutU64(expected, node + 16, block);                // plain block reference
    PutU64(expected, node + 24, numeric);
    PutU16(expected, node + 32, 407);
    PutU16(expected, node + 36, 12);
    PutU16(expected, node + 38, 8);
    PutU16(expected, name, u'Q'), PutU16(expected, name + 2, u'X');
    PutU64(expected, 40, node);                        // node list
    PutU64(expected, 40 + 8 * 12, node);               // table slot of ItemId 12
    PutU64(expected, 15856, name);
    PutU64(expected, 15928, block);
    ASSERT_EQ(image.size(), expected.size());
    for (size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], expected[i]) << "byte " << i;
    EXPECT_TRUE(Check(image));
}

TEST(ModelImageLayout, EmptyModelHasHeaderOnlyAndEmptyTables) {
    const std::vector<BYTE> image = Build("");
    ASSERT_EQ(image.size(), 15944u);
    for (BYTE b : std::vector<BYTE>(image.begin() + 36, image.end())) ASSERT_EQ(b, 0);
    // A cache file of exactly the header is never accepted.
    EXPECT_FALSE(Check(image));
}

const char kRichModel[] =
    "*FileVersion: 7.60LONGERVERSIONTEXT\n"
    "*UIResDLLName: \"QXRES\"\n"
    "*ExcDepDLLName: \"QXEXC\"\n"
    "*Judge Judge1=Many: QXD_IDC_PRESET_EDIT_COPIES > 1\n"
    "*Judge Judge2: QXD_IDC_PRESET_EDIT_COPIES == 1 && (!Many)\n"
    "*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*QXD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*DefaultQXD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A3\n"
    "*PageMMValue Size IDS_PAPERSIZE_A4: \"2100 2970\"\n"
    "*PageMMValue Size IDS_PAPERSIZE_A3: \"2970 4200\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*OptionCommand: { \"@PJL SET COPIES=\" \"\\n\" }\n"
    "*NumericValue: \"3 1 1 999\"\n"
    "*CloseUI\n"
    "*OpenUI *QXD_IDC_PRESET_CHOICE_PAPERSIZE 2: PickPage\n"
    "*CloseUI\n"
    "*Item Item1: { IDS_PAPERSIZE_A3 Judge1 NULL Judge2 IDS_PAPERSIZE_A4 NULL Judge2 NULL }\n"
    "*Action Action1: { QXD_IDC_PRESET_EDIT_COPIES 1 }\n"
    "*Transact Transact1: { Judge1 Action1 NULL Action1 }\n"
    "*Alert Alert1: { Judge1 NULL MB_ICONSTOP MB_OK AlertAtOnce NULL }\n"
    "*Exclusive: { QXD_IDC_PRESET_CHOICE_PAPERSIZE Judge2 NULL Item1 Alert1 Transact1 NULL Judge1 }\n"
    "*CommandString 1: \"@PJL ENTER\"\n"
    "*CommandGroup: JobStart { Type : StringType 1 Type : GroupType QXD_IDC_PRESET_EDIT_COPIES 0 "
    "Command : Judge1 { Type : StringType 1 } Else { Type : FontType } }\n"
    "*DeviceFonts: IDList { {\"Courier\" 3} {\"Letter Gothic\" 4} }\n"
    "*FontCartridge: IDList { {\"Barcode\" 9} }\n";

TEST(ModelImageLayout, RichModelPassesTheCheckAndRelocatesToTheSameContent) {
    const std::vector<BYTE> image = Build(kRichModel);
    const char* reason = nullptr;
    ASSERT_TRUE(Check(image, &reason)) << reason;
    const std::string dump = DumpOf(image);
    EXPECT_NE(dump.find("FileVersion 7.60LONGERVERS\n"), std::string::npos) << dump;  // cut to 14
    EXPECT_NE(dump.find("UIResDLLName QXRES"), std::string::npos);
    EXPECT_NE(dump.find("ExcDepDLLName QXEXC"), std::string::npos);
    EXPECT_NE(dump.find("value 41 \"A4\" size 2100x2970"), std::string::npos) << dump;
    EXPECT_NE(dump.find("command \"@PJL SET COPIES=\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("values shared"), std::string::npos) << dump;
    EXPECT_NE(dump.find("string \"@PJL ENTER\" size 11"), std::string::npos) << dump;
    EXPECT_NE(dump.find("font 4 \"Letter Gothic\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("FontCartridge 1"), std::string::npos) << dump;
    // The named Judge is copied into the second one.
    EXPECT_NE(dump.find("(#12 1 == #12 1 > ! &&)"), std::string::npos) << dump;
    // Relocating twice from the same bytes gives the same content.
    EXPECT_EQ(DumpOf(image), dump);
}

TEST(ModelImageLayout, VariantNodeIsWrittenAfterThePlainNodeAndSharesItsValues) {
    const std::vector<BYTE> image = Build(kRichModel);
    BYTE* block = static_cast<BYTE*>(CfgAlloc(image.size()));
    std::memcpy(block, image.data(), image.size());
    const ModelImage* relocated = MdlRelocateImage(block);
    // The variant was moved to the head of the list; the table names the plain node.
    const ModelNode* head = MdlFirstNode(relocated);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(MdlNodeVariant(head), 2);
    const ModelNode* plain = reinterpret_cast<const ModelNode*>(ImgPtr(relocated, MdlNodeSlotOffset(8)));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(MdlNodeVariant(plain), 0);
    EXPECT_EQ(MdlNodeValueData(head), MdlNodeValueData(plain));
    EXPECT_EQ(MdlNodeCurrentIndex(plain), 1);  // A3, the second choice
    // The shared tagged program of Judge1 (three referrers) was relocated once: it points
    // inside the image.
    const BYTE* b = ImgPtr(relocated, kImgFirstBlock);
    const BYTE* info = ImgPtr(b, kBlkInfo);
    EXPECT_GE(info, block);
    EXPECT_LT(info, block + image.size());
    MdlFreeImage(relocated);
}

// Damaged blocks: every one is refused by the check.
// The value kinds the serialiser and the relocation walker share: eight kinds, each once;
// flag bits do not change a type word's kind, and type words outside the table carry no
// value data.
TEST(ModelImageValueKinds, TableListsEachKindOnceAndIgnoresFlagBits) {
    ASSERT_EQ(std::size(kImageValueKinds), 8u);
    for (size_t i = 0; i < std::size(kImageValueKinds); ++i) {
        const ImageValueKind& k = kImageValueKinds[i];
        SCOPED_TRACE(k.kind);
        for (size_t j = i + 1; j < std::size(kImageValueKinds); ++j) EXPECT_NE(k.kind, kImageValueKinds[j].kind);
        EXPECT_EQ(MdlSerialKind(k.kind), k.kind);
        EXPECT_EQ(MdlSerialKind(k.kind | kTypeIdentity | kTypeUnknown), k.kind);
        EXPECT_EQ(MdlValueEntrySize(k.kind), k.size);
    }
    for (WORD other : {WORD(0), WORD(0x0020), WORD(0x0301), kTypeIdentity})
        EXPECT_EQ(MdlSerialKind(other), 0) << other;
}

TEST(ModelImageCheck, DamagedBlocksAreRefused) {
    const std::vector<BYTE> good = Build(kRichModel);
    ASSERT_TRUE(Check(good));
    const size_t first = static_cast<size_t>(GetU64(good, 40));
    const size_t firstBlock = static_cast<size_t>(GetU64(good, 15928));
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
    };
    const std::vector<Case> cases = {
        {"size field differs", [](auto& b) { PutU32(b, 32, static_cast<uint32_t>(b.size() + 8)); }},
        {"node list beyond the end", [](auto& b) { PutU64(b, 40, b.size() + 64); }},
        {"node list into the header", [](auto& b) { PutU64(b, 40, 100); }},
        {"node loops to itself", [first](auto& b) { PutU64(b, first + kNodeNext, first); }},
        {"table slot names no node", [first](auto& b) { PutU64(b, MdlNodeSlotOffset(12), first + 8); }},
        {"block reference untagged", [firstBlock](auto& b) { PutU64(b, firstBlock + kBlkDisable, 15944); }},
        {"tagged reference with high bits",
         [firstBlock](auto& b) { PutU64(b, firstBlock + kBlkDisable, (uint64_t(1) << 40) | (15944 << 4) | 1); }},
        {"program without end", [](auto& b) { PutU16(b, 15944 + 2 * 4, 1); PutU16(b, 15944 + 3 * 4, 1); }},
        {"unterminated version", [](auto& b) { for (size_t i = 0; i < 32; ++i) b[i] = 'x'; }},
        {"text runs to the end", [](auto& b) { std::memset(b.data() + b.size() - 8, 'x', 8); }},
        {"negative font count", [](auto& b) { PutU32(b, kImgDeviceFontCount, 0xFFFFFFFF); }},
        {"module name at an odd offset", [](auto& b) { PutU64(b, 15856, GetU64(b, 15856) + 1); }},
        {"program at an odd offset", [firstBlock](auto& b) { PutU64(b, firstBlock + kBlkDisable, (15946 << 4) | 1); }},
        {"huge font count", [](auto& b) { PutU32(b, kImgDeviceFontCount, 0x10000000); }},
        // A record of one kind where a record of another starts, or inside one.
        {"option command on a block", [first, firstBlock](auto& b) { PutU64(b, first + kNodeOptionCommand, firstBlock); }},
        {"option command inside a block",
         [first, firstBlock](auto& b) { PutU64(b, first + kNodeOptionCommand, firstBlock + 8); }},
        {"node names a node as its block", [first](auto& b) { PutU64(b, first + kNodeBlock, first); }},
        {"node names the middle of a block", [first, firstBlock](auto& b) { PutU64(b, first + kNodeBlock, firstBlock + 8); }},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bad = good;
        c.damage(bad);
        EXPECT_FALSE(Check(bad)) << c.name;
    }
}

TEST(ModelImageCheck, ProgramThatWouldOverrunTheStackIsRefused) {
    // 200 pushes then 199 operators: fine for a stack of 256 but beyond the 127 values
    // the validation allows; a planted program must never reach evaluation.
    std::string cond = "QXD_IDC_PRESET_EDIT_COPIES";
    std::vector<BYTE> image = Build(std::string("*Judge Judge1: ") + cond + " == 1\n*Exclusive: { " + cond +
                                    " Judge1 NULL NULL NULL NULL NULL NULL }\n");
    ASSERT_TRUE(Check(image));
    std::vector<BYTE> program;
    for (int i = 0; i < 200; ++i) program.insert(program.end(), {2, 0, 1, 0});
    for (int i = 0; i < 199; ++i) program.insert(program.end(), {3, 0, 1, 0});
    program.insert(program.end(), {3, 0, 10, 0});
    // Put the program at the end of a grown image and point the block at it.
    const size_t at = image.size();
    image.insert(image.end(), program.begin(), program.end());
    PutU32(image, 32, static_cast<uint32_t>(image.size()));
    PutU64(image, GetU64(image, 15928) + kBlkDisable, (uint64_t(at) << 4) | 1);
    const char* reason = nullptr;
    EXPECT_FALSE(Check(image, &reason));
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find("validation"), std::string::npos) << reason;
}

TEST(ModelImageCheck, EveryTruncationIsRefused) {
    const std::vector<BYTE> good = Build(kRichModel);
    for (size_t n = 15945; n < good.size(); n += 7) {
        std::vector<BYTE> cut(good.begin(), good.begin() + n);
        PutU32(cut, 32, static_cast<uint32_t>(n));
        EXPECT_FALSE(Check(cut)) << n;
    }
}

}  // namespace
