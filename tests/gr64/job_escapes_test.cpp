// DrvEscape: the supported set, the answers of each escape, the settings the private escapes
// write, raw pass-through, the resource-text table, and the buffer sizes every escape keeps to.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "qsvl/context.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "job_escapes.h"
#include "stream_chunks.h"
#include "gr_fixture.h"
#include "settings/item_access.h"
#include "stream_harness.h"
#include "test_paths.h"

namespace {

// Fill for output buffers. A byte that still has this value was not written, which shows both
// refused answers and writes past the stated size.
constexpr BYTE kGuard = 0xAB;

// Fixture that sends escapes to an enabled device through DrvEscape. Results are checked in three
// places: the return value, the guarded output buffer, and the device record or its settings.
class EscapeTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        // The resource-text table is reached without a device and so is shared between tests; it
        // is reset before and after each one so that no texts carry over.
        GrResetResourceTextTable();
        p_ = Enable(AddReferencePrinter("QSVLC4525.PPD"));
        ASSERT_NE(p_.record, nullptr);
        pdev = p_.record;
        // The surface needs no more than the device handle, through which the escapes reach the
        // record.
        so_.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    }
    void TearDown() override {
        GrResetResourceTextTable();
        GrDriverTest::TearDown();
    }

    // Puts the arguments in the order of DrvEscape, which takes each size before its pointer. The
    // defaults stand for an escape without output.
    ULONG Esc(ULONG escape, const void* in, ULONG inSize, void* out = nullptr, ULONG outSize = 0) {
        return DrvEscape(&so_, escape, inSize, const_cast<void*>(in), outSize, out);
    }
    // The size includes the terminator, so even the empty text is an input of one byte.
    ULONG EscWithText(ULONG escape, const std::string& text) {
        return Esc(escape, text.c_str(), static_cast<ULONG>(text.size() + 1));
    }
    // An 8-bit text setting up to its terminator or the end of its field.
    std::string TextItem(WORD id) {
        const ItemDescriptor* d = CfgFindItem(pdev->settings, id);
        if (d == nullptr) return "(none)";
        const char* p = reinterpret_cast<const char*>(CfgGetItemValue(pdev->settings, id));
        // The length is bounded by the field because a text that fills it leaves no room for a
        // terminator.
        return std::string(p, strnlen(p, ItemSize(d->typeWord)));
    }
    static std::vector<BYTE> Guarded(std::size_t n) { return std::vector<BYTE>(n, kGuard); }
    static bool Untouched(const std::vector<BYTE>& b) {
        for (BYTE c : b)
            if (c != kGuard) return false;
        return true;
    }
    // Copies the bytes out, since an answer buffer of bytes promises no alignment for a DWORD.
    static DWORD U32(const BYTE* p) {
        DWORD v;
        std::memcpy(&v, p, 4);
        return v;
    }
    // Binds the device's stream to an in-memory sink.
    void BindSink() {
        // The sink's address serves as the output handle that its Write function receives, so the
        // sink must live as long as the stream is in use.
        GrBindStreamOutput(&pdev->stream, nullptr, reinterpret_cast<std::uintptr_t>(&sink), MemorySink::Write);
    }

    PrinterDevice* pdev = nullptr;
    MemorySink sink;

private:
    Pdev p_;
    SURFOBJ so_{};
};

// Checks the query escape and GrIsEscapeSupported against one table, so the two cannot drift apart
// unnoticed.
TEST_F(EscapeTest, SupportedSetAndQueryEscSupport) {
    struct Case {
        WORD asked;
        ULONG answer;
    };
    const Case cases[] = {{8, 1},   {17, 999}, {19, 0},   {20, 1},   {42, 1},   {43, 0},   {110, 0}, {111, 1},
                          {121, 1}, {122, 1},  {126, 1},  {127, 0},  {139, 0},  {140, 1},  {141, 1}, {142, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Esc(kEscQueryEscSupport, &c.asked, 2), c.answer) << c.asked;
        // Escape 17 is the one exception: the query answers 999 for it, while the function reports
        // plain support with 1.
        EXPECT_EQ(GrIsEscapeSupported(pdev, c.asked), c.asked == 17 ? 1u : c.answer) << c.asked;
    }
    // Pass-through counts as supported only in raw mode, so the same query that gave 0 in the
    // table now gives 1.
    pdev->rawMode = 1;
    const WORD passThrough = 19;
    EXPECT_EQ(Esc(kEscQueryEscSupport, &passThrough, 2), 1u);
    // The asked number is 16 bits; a shorter input is refused.
    EXPECT_EQ(Esc(kEscQueryEscSupport, &passThrough, 1), kEscapeFailed);
    EXPECT_EQ(Esc(kEscQueryEscSupport, nullptr, 2), kEscapeFailed);
    // An unsupported escape answers 0 without touching its output.
    auto out = Guarded(16);
    EXPECT_EQ(Esc(43, nullptr, 0, out.data(), 16), 0u);
    EXPECT_TRUE(Untouched(out));
}

TEST_F(EscapeTest, SetCopyCountClampsAndReportsTheCopies) {
    struct Case {
        LONG count;
        SHORT copies;
    };
    // The count is cut to 16 signed bits first and then limited to 1 through 999. That is why
    // -65531, which is 0xFFFF0005, gives 5, while -3 stays negative and becomes 1.
    const Case cases[] = {{5000, 999}, {999, 999}, {998, 998}, {7, 7}, {1, 1}, {0, 1}, {-3, 1}, {-65531, 5}};
    for (const Case& c : cases) {
        auto out = Guarded(4);
        EXPECT_EQ(Esc(kEscSetCopyCount, &c.count, 4, out.data(), 4), 1u) << c.count;
        EXPECT_EQ(U32(out.data()), static_cast<DWORD>(c.copies)) << c.count;
        EXPECT_EQ(pdev->copies, c.copies);
        // The record and the setting both hold the number and must agree after the call.
        EXPECT_EQ(static_cast<SHORT>(CfgGetItemValue(pdev->settings, Item::dmCopies)), c.copies);
    }
    // An output of three bytes is not written; the copies are still set.
    const LONG four = 4;
    auto shortOut = Guarded(3);
    EXPECT_EQ(Esc(kEscSetCopyCount, &four, 4, shortOut.data(), 3), 1u);
    EXPECT_TRUE(Untouched(shortOut));
    EXPECT_EQ(pdev->copies, 4);
    // No input, or one too short, changes nothing.
    const LONG nine = 9;
    EXPECT_EQ(Esc(kEscSetCopyCount, nullptr, 0), kEscapeFailed);
    // Three bytes cannot hold the count, so the copies stay at the 4 set just before.
    EXPECT_EQ(Esc(kEscSetCopyCount, &nine, 3), kEscapeFailed);
    EXPECT_EQ(pdev->copies, 4);
}

TEST_F(EscapeTest, PassThroughOnlyInRawModeAndWithinItsInput) {
    BindSink();
    // The first two bytes are the count, low byte first, here 3. The fourth letter lies beyond it
    // and must not be sent.
    const BYTE in[] = {3, 0, 'a', 'b', 'c', 'd'};
    EXPECT_EQ(Esc(kEscPassThrough, in, sizeof in), 0u);  // not in raw mode
    EXPECT_TRUE(sink.bytes.empty());

    pdev->rawMode = 1;
    // Five bytes are the two of the count and the three it announces; the answer is the number of
    // data bytes sent.
    EXPECT_EQ(Esc(kEscPassThrough, in, 5), 3u);  // exact: count and its three bytes
    EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), "abc");
    // A count beyond the input, or no room for the count, is refused and sends nothing.
    EXPECT_EQ(Esc(kEscPassThrough, in, 4), kEscapeFailed);
    EXPECT_EQ(Esc(kEscPassThrough, in, 1), kEscapeFailed);
    EXPECT_EQ(sink.bytes.size(), 3u);
    const BYTE none[] = {0, 0};
    // A count of zero is valid: the answer is 0 bytes and not kEscapeFailed, and the sink is not
    // given anything.
    EXPECT_EQ(Esc(kEscPassThrough, none, 2), 0u);
    EXPECT_EQ(sink.bytes.size(), 3u);
}

// Raw data must not overtake commands that are still in the buffer, so those go out first.
TEST_F(EscapeTest, PassThroughSendsBufferedCommandsFirstAndReportsFailure) {
    BindSink();
    pdev->rawMode = 1;
    pdev->pageCount = 2;  // past page 1, buffered commands are sent
    GrResetStream(&pdev->stream);
    // Reserving makes room in the stream's buffer and returns where the four bytes go; they stay
    // there until the escape sends them.
    BYTE* record = GrReserveCommand(&pdev->stream, 4);
    ASSERT_NE(record, nullptr);
    std::memcpy(record, "\x60\x01\x02\x03", 4);
    const BYTE in[] = {2, 0, 'x', 'y'};
    EXPECT_EQ(Esc(kEscPassThrough, in, sizeof in), 2u);
    // The explicit length of 14 keeps the zeros inside the literal. The buffered commands go out
    // behind an eight-byte head that contains their length, 4, and the raw "xy" follows without a
    // head.
    const std::string expected("\xF5\0\0\0\x04\0\0\0\x60\x01\x02\x03xy", 14);
    EXPECT_EQ(std::string(sink.bytes.begin(), sink.bytes.end()), expected);

    // Set to the number of pieces written so far, so that the very next write fails.
    sink.failOnCall = static_cast<int>(sink.pieces.size());
    EXPECT_EQ(Esc(kEscPassThrough, in, sizeof in), kEscapeFailed);
    // The failure is also kept in the device flags, beyond the return value of this one call.
    EXPECT_NE(pdev->flags & kPdevWriteFailed, 0u);
}

TEST_F(EscapeTest, TechnologyBuildIdAndOutputLibraryNeedTheirWholeAnswer) {
    struct Case {
        ULONG escape;
        std::string answer;
    };
    ASSERT_NE(pdev->outputLibraryName, nullptr);
    const Case cases[] = {{kEscGetTechnology, "QSVL"},
                          {kEscBuildId, kGrBuildId},
                          {kEscOutputLibrary, U8(pdev->outputLibraryName)}};
    EXPECT_EQ(cases[2].answer, "QXSPOOL.DLL");
    for (const Case& c : cases) {
        // The terminator counts as part of the answer, so "QSVL" needs 5 bytes.
        const ULONG exact = static_cast<ULONG>(c.answer.size() + 1);
        // One byte more than is announced, so that a write past the stated size shows in the last
        // one.
        auto out = Guarded(exact + 1);
        EXPECT_EQ(Esc(c.escape, nullptr, 0, out.data(), exact), 1u) << c.escape;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data())), c.answer);
        EXPECT_EQ(out[exact], kGuard);
        // One byte short gives 0 and writes nothing; the answer is never cut to fit.
        auto shortOut = Guarded(exact - 1);
        EXPECT_EQ(Esc(c.escape, nullptr, 0, shortOut.data(), exact - 1), 0u) << c.escape;
        EXPECT_TRUE(Untouched(shortOut));
        EXPECT_EQ(Esc(c.escape, nullptr, 0, nullptr, 64), 0u) << c.escape;
    }
    EXPECT_LT(sizeof kGrBuildId, 32u);
}

TEST_F(EscapeTest, DeviceUnitsReportOffsetsOnlyWhileAPageIsOpen) {
    // Both offsets are non-zero before the first call, so the zeros it reports come from the
    // closed page and not from empty fields.
    pdev->offsetX = 55;
    pdev->offsetY = 66;
    auto out = Guarded(17);
    // The answer is four DWORDs in 16 bytes: width, length, then the horizontal and vertical
    // offset.
    EXPECT_EQ(Esc(kEscGetDeviceUnits, nullptr, 0, out.data(), 16), 1u);
    EXPECT_EQ(U32(out.data()), static_cast<DWORD>(pdev->printWidthDots));
    EXPECT_EQ(U32(out.data() + 4), static_cast<DWORD>(pdev->printLengthDots));
    EXPECT_EQ(U32(out.data() + 8), 0u);
    EXPECT_EQ(U32(out.data() + 12), 0u);
    EXPECT_EQ(out[16], kGuard);
    // The open-page flag alone switches the offsets on; nothing else changes between the two
    // calls.
    pdev->flags |= kPdevPageOpen;
    EXPECT_EQ(Esc(kEscGetDeviceUnits, nullptr, 0, out.data(), 16), 1u);
    EXPECT_EQ(U32(out.data() + 8), 55u);
    EXPECT_EQ(U32(out.data() + 12), 66u);
    auto shortOut = Guarded(15);
    EXPECT_EQ(Esc(kEscGetDeviceUnits, nullptr, 0, shortOut.data(), 15), 0u);
    EXPECT_TRUE(Untouched(shortOut));
    EXPECT_EQ(Esc(kEscGetDeviceUnits, nullptr, 0, nullptr, 16), 0u);
}

TEST_F(EscapeTest, TextEscapesWriteTheirSettingsWithinInputAndField) {
    struct Case {
        ULONG escape;
        WORD item;
        std::size_t field;  // characters the setting holds: its whole field
    };
    // Escape, setting and field size. Here the user code takes all 9 characters of its field,
    // whereas the credentials read, which needs a terminator in its buffer, stores at most 8.
    const Case cases[] = {{111, 203, 9}, {112, 204, 17}, {113, 207, 9},  {114, 202, 9},   {115, 206, 17},
                          {116, 231, 65}, {118, 208, 9}, {123, 1112, 129}, {124, 1114, 33}, {125, 1113, 193}};
    for (const Case& c : cases) {
        EXPECT_EQ(EscWithText(c.escape, "Ab1"), 1u) << c.escape;
        EXPECT_EQ(TextItem(c.item), "Ab1") << c.escape;
        // A text as long as the field fills it whole; a longer one is cut to the field.
        EXPECT_EQ(EscWithText(c.escape, std::string(c.field, 'f')), 1u);
        EXPECT_EQ(TextItem(c.item), std::string(c.field, 'f')) << c.escape;
        // Longer than the largest field in the table, 193, so it must be cut in every case.
        const std::string longText(300, 'q');
        EXPECT_EQ(EscWithText(c.escape, longText), 1u);
        EXPECT_EQ(TextItem(c.item), std::string(c.field, 'q')) << c.escape;
        // An unterminated input is read only as far as its size.
        EXPECT_EQ(Esc(c.escape, "XYZW", 2), 1u);
        // The field was full of "q" before, so reading back just "XY" shows that the shorter text
        // is also ended properly.
        EXPECT_EQ(TextItem(c.item), "XY") << c.escape;
        // No input is refused and keeps the setting.
        EXPECT_EQ(Esc(c.escape, "ZZ", 0), kEscapeFailed);
        EXPECT_EQ(Esc(c.escape, nullptr, 4), kEscapeFailed);
        EXPECT_EQ(TextItem(c.item), "XY") << c.escape;
    }
    // The empty text clears the setting.
    EXPECT_EQ(EscWithText(111, ""), 1u);
    EXPECT_EQ(TextItem(Item::zdmUserCode), "");
}

TEST_F(EscapeTest, TelLineTakesTheDecimalNumberWithinTheInput) {
    EXPECT_EQ(EscWithText(kEscTelLine, "12"), 1u);
    EXPECT_EQ(CfgGetItemValue(pdev->settings, Item::zdmTelLine), 12u);
    EXPECT_EQ(Esc(kEscTelLine, "34", 1), 1u);  // unterminated: only "3"
    EXPECT_EQ(CfgGetItemValue(pdev->settings, Item::zdmTelLine), 3u);
    // However long the text, the whole number is read.
    EXPECT_EQ(EscWithText(kEscTelLine, std::string(70, '0') + "7"), 1u);
    EXPECT_EQ(CfgGetItemValue(pdev->settings, Item::zdmTelLine), 7u);
    // A text without digits is accepted and stores 0, while an input of size 0 is refused.
    EXPECT_EQ(EscWithText(kEscTelLine, "x"), 1u);
    EXPECT_EQ(CfgGetItemValue(pdev->settings, Item::zdmTelLine), 0u);
    EXPECT_EQ(Esc(kEscTelLine, "5", 0), kEscapeFailed);
    EXPECT_EQ(CfgGetItemValue(pdev->settings, Item::zdmTelLine), 0u);
}

TEST_F(EscapeTest, WordAnswersNeedTwoBytesOfOutput) {
    struct Case {
        ULONG escape;
        WORD item;
    };
    const Case cases[] = {{kEscDefaultSource, 13}, {kEscPrintMethod, 209}, {kEscApiUse, 243}};
    for (const Case& c : cases) {
        auto out = Guarded(3);
        EXPECT_EQ(Esc(c.escape, nullptr, 0, out.data(), 2), 1u) << c.escape;
        WORD v;
        std::memcpy(&v, out.data(), 2);
        EXPECT_EQ(v, static_cast<WORD>(CfgGetItemValue(pdev->settings, c.item))) << c.escape;
        EXPECT_EQ(out[2], kGuard);
        auto shortOut = Guarded(1);
        // Without room for the word nothing is written, yet the escape still answers 1; the text
        // answers return 0 in the same situation.
        EXPECT_EQ(Esc(c.escape, nullptr, 0, shortOut.data(), 1), 1u);
        EXPECT_TRUE(Untouched(shortOut));
        EXPECT_EQ(Esc(c.escape, nullptr, 0, nullptr, 2), 1u);
    }
}

TEST_F(EscapeTest, IniPathIsCopiedWithinInputAndBuffer) {
    const std::u16string path = u"C:\\Temp\\job.ini";
    // The size is in bytes: 15 characters and the terminator make 32.
    EXPECT_EQ(Esc(kEscIniPath, path.c_str(), static_cast<ULONG>((path.size() + 1) * 2)), 1u);
    EXPECT_EQ(std::u16string(pdev->settings->work->iniPath), path);
    // An odd size reads whole characters only, unterminated input as far as its size.
    EXPECT_EQ(Esc(kEscIniPath, path.c_str(), 7), 1u);
    EXPECT_EQ(std::u16string(pdev->settings->work->iniPath), u"C:\\");
    // A text of 300 characters fills the buffer with its terminator.
    const std::u16string longPath(300, u'p');
    EXPECT_EQ(Esc(kEscIniPath, longPath.c_str(), static_cast<ULONG>((longPath.size() + 1) * 2)), 1u);
    // The buffer holds MAX_PATH characters, so 259 remain beside the terminator.
    EXPECT_EQ(std::u16string(pdev->settings->work->iniPath), std::u16string(MAX_PATH - 1, u'p'));
    // One byte is less than a single character and is refused like no input at all.
    EXPECT_EQ(Esc(kEscIniPath, path.c_str(), 1), kEscapeFailed);
    EXPECT_EQ(Esc(kEscIniPath, nullptr, 0), kEscapeFailed);
}

// Escape-122 input rows at an odd address: {key, string id, text}.
std::vector<BYTE> ResourceRows(const std::vector<std::pair<WORD, std::u16string>>& rows, std::size_t lead = 1) {
    // The lead byte shifts the rows to an odd address, so the escape has to read them without
    // relying on alignment. Callers skip it in both the pointer and the size. The zero fill
    // terminates any text shorter than its field.
    std::vector<BYTE> bytes(lead + rows.size() * kResourceTextRowBytes, 0);
    BYTE* p = bytes.data() + lead;
    for (const auto& [key, text] : rows) {
        p[0] = static_cast<BYTE>(key);
        p[1] = static_cast<BYTE>(key >> 8);
        p[2] = 0x98;
        // Low byte first, this is 0x3A98 or 15000, the same string id in every row.
        p[3] = 0x3A;
        // A text of kResourceTextChars characters fills the field and leaves it without a
        // terminator, the case the table must cut.
        for (std::size_t i = 0; i < text.size() && i < kResourceTextChars; ++i) {
            p[4 + 2 * i] = static_cast<BYTE>(text[i]);
            p[5 + 2 * i] = static_cast<BYTE>(text[i] >> 8);
        }
        p += kResourceTextRowBytes;
    }
    return bytes;
}

TEST_F(EscapeTest, ResourceTextsFillTheOwnRowsByPosition) {
    // Fetched once: the escapes below change the rows behind this pointer, so it shows each new
    // state.
    const ResourceTextRow* table = GrGetResourceTextTable();
    EXPECT_EQ(table[0].key, 731);
    EXPECT_EQ(table[0].stringId, 15000);
    EXPECT_EQ(table[1].key, 733);
    EXPECT_EQ(table[2].key, 735);
    EXPECT_EQ(table[2].stringId, 15002);
    // A key of 0 marks the row after the three with keys; its text must stay empty even when the
    // input has a fourth row.
    EXPECT_EQ(table[3].key, 0);
    EXPECT_EQ(GrFindResourceTextRow(733), &table[1]);
    EXPECT_EQ(GrFindResourceTextRow(732), nullptr);

    // Keys in another order: texts still go by position; a text of 261 characters loses its last.
    const std::u16string full(kResourceTextChars, u'w');
    // The input's keys do not match the rows they land in: "third" comes with key 735 but goes to
    // row 0, whose key stays 731.
    auto in = ResourceRows({{735, u"third"}, {731, full}, {733, u"\u00e9t\u00e9"}, {0, u""}});
    EXPECT_EQ(Esc(kEscResourceTexts, in.data() + 1, static_cast<ULONG>(in.size() - 1)), 1u);
    EXPECT_EQ(std::u16string(table[0].text), u"third");
    EXPECT_EQ(std::u16string(table[1].text), std::u16string(kResourceTextChars - 1, u'w'));
    EXPECT_EQ(std::u16string(table[2].text), u"\u00e9t\u00e9");
    EXPECT_EQ(table[0].key, 731);
    EXPECT_EQ(table[3].text[0], 0);

    // One whole row and part of the next: only the whole row is read.
    auto one = ResourceRows({{1, u"new"}, {2, u"unseen"}});
    // The size covers one row and 100 bytes of the next, so row 1 must keep its earlier text.
    EXPECT_EQ(Esc(kEscResourceTexts, one.data() + 1, static_cast<ULONG>(kResourceTextRowBytes + 100)), 1u);
    EXPECT_EQ(std::u16string(table[0].text), u"new");
    EXPECT_EQ(std::u16string(table[1].text), std::u16string(kResourceTextChars - 1, u'w'));
    // Less than one row is refused; no input is a call that does nothing.
    EXPECT_EQ(Esc(kEscResourceTexts, one.data() + 1, static_cast<ULONG>(kResourceTextRowBytes - 1)), kEscapeFailed);
    // This escape accepts missing input and answers 1, unlike the text escapes, which refuse it.
    EXPECT_EQ(Esc(kEscResourceTexts, nullptr, 0), 1u);
    EXPECT_EQ(std::u16string(table[0].text), u"new");
}

}  // namespace

namespace {

// Raw data through escape 19 lands unframed in the job file of the output library stand-in.
TEST_F(EscapeTest, PassThroughReachesTheOutputLibraryJobFile) {
    ASSERT_TRUE(PlatRegisterModule(u"QXSPOOL.DLL", BuiltLibrary("qxspool")));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\QSVL Stand-ins\\QXSPOOL", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string jobFile = u"C:\\Jobs\\raw.spl";
    RegSetValueExW(key, u"JobFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(jobFile.c_str()),
                   static_cast<DWORD>((jobFile.size() + 1) * 2));
    RegCloseKey(key);

    // Loads by the name in the device record, so the test also depends on that name leading to the
    // registered library.
    HMODULE module = LoadLibraryW(pdev->outputLibraryName);
    ASSERT_NE(module, nullptr) << PlatLastModuleError();
    auto bind = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
    auto startDoc = reinterpret_cast<std::uint64_t (*)(HANDLE, DWORD)>(bind("DrvSplStartDocEx"));
    auto write = reinterpret_cast<StreamWriteFn>(bind("DrvSplWritePrinter"));
    auto close = reinterpret_cast<BOOL (*)(std::uint64_t)>(bind("DrvSplClose"));
    // A missing export comes back as null, so all three are checked before any is called.
    ASSERT_TRUE(startDoc && write && close);
    const std::uint64_t handle = startDoc(nullptr, 4);
    ASSERT_NE(handle, 0u);
    // The handle from startDoc goes to each write, so the stream can only be bound after the
    // document has started.
    GrBindStreamOutput(&pdev->stream, module, handle, write);

    pdev->rawMode = 1;
    const BYTE in[] = {5, 0, '\x1b', 'E', 'r', 'a', 'w'};
    EXPECT_EQ(Esc(kEscPassThrough, in, sizeof in), 5u);
    EXPECT_TRUE(close(handle));
    // The stream is detached before the library is freed, because the write function it held lies
    // inside that library.
    GrBindStreamOutput(&pdev->stream, nullptr, 0, nullptr);
    FreeLibrary(module);
    // The literal is split because the E would otherwise be read as another hexadecimal digit of
    // the escape sequence.
    EXPECT_EQ(ReadRootFile(jobFile), "\x1b" "Eraw");
    // One write of 5 bytes: the two count bytes are not sent, and the data is passed on in a
    // single piece.
    EXPECT_EQ(ReadRootFile(jobFile + u".log"), "StartDocEx job=4 printer=null\nWritePrinter 5\nClose\n");
}

}  // namespace
