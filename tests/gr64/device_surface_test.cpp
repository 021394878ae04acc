// Surfaces of a PDEV (format, size and hooks of the band bitmap and of the device surface),
// the band loop (geometry, origins, the image each band sends, the white refill, the page end
// after the last band), and the driver directory with its PATH entry.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "device_directory.h"
#include "device_life.h"
#include "device_record.h"
#include "device_surface.h"
#include "driver_hooks.h"
#include "state_page.h"
#include "stream_chunks.h"
#include "stream_records.h"
#include "gr_fixture.h"
#include "stream_harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const HDEV kHdev = reinterpret_cast<HDEV>(static_cast<LONG_PTR>(0x1234));  // the fixture's engine device

// Builds the value from little-endian bytes. The top byte is widened to unsigned before its shift,
// because a BYTE promotes to int and 0x80 << 24 would not fit one; the three lower bytes stay
// within 24 bits.
std::uint32_t Get32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
// Reads the same four bytes as signed, so record coordinates can be compared directly with LONG
// values.
LONG GetS32(const BYTE* p) { return static_cast<LONG>(Get32(p)); }

TEST(BandGeometryTest, BandsHoldAbout300KBOfOneBitRows) {
    struct Case {
        LONG width, height, rows;
    };
    // The row count is (307200 / s / 32 + 1) * 32, capped at the page height, with s the bytes of
    // a 1-bit row rounded up to four. For width 4960, s is 620: 307200 / 620 = 495, / 32 = 15, + 1
    // = 16, x 32 = 512. Width 9600 shows that one step is added even when the division is exact:
    // 256 / 32 = 8 gives 9 x 32 = 288. Width 1 shows the rounding, since its single pixel still
    // takes 4 bytes.
    const Case cases[] = {
        {4960, 7016, 512},    // s = 620: 307200 / 620 / 32 = 15, + 1
        {4960, 300, 300},     // a page shorter than a band
        {4960, 512, 512},
        {20000, 50000, 128},  // s = 2500
        {1, 100000, 76832},   // s = 4
        {9600, 2000, 288},    // s = 1200
    };
    for (const Case& c : cases) EXPECT_EQ(GrBandHeight(c.width, c.height), c.rows) << c.width << " x " << c.height;
}

// Gives a test one live PDEV that is registered under kHdev, plus helpers that change its settings
// and lock its surface. Tests may also write record fields directly, which takes effect at the
// next DrvEnableSurface without going through the settings.
class SurfacesTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        printer_ = AddReferencePrinter("QSVLC4525.PPD");
        pdev_ = Enable(printer_).record;
        ASSERT_NE(pdev_, nullptr);
        // Ties the engine handle to the record; the surface test later expects both kHdev and this
        // record in what the platform reports about a surface.
        PlatDdiRegisterDevice(kHdev, reinterpret_cast<DHPDEV>(pdev_));
    }
    // Runs even when SetUp stopped at its ASSERT, hence the null checks. The lock is given back
    // before the surface it belongs to is disabled, and the device is unregistered after that.
    void TearDown() override {
        if (locked_ != nullptr) EngUnlockSurface(locked_);
        if (pdev_ != nullptr) DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev_));
        PlatDdiUnregisterDevice(kHdev);
        GrDriverTest::TearDown();
    }

    // The record's snapshot after the settings are changed.
    void Settings(std::initializer_list<std::pair<WORD, ULONG_PTR>> values) {
        // Changing an item alters the settings context alone. The fields the tests read, such as
        // banding and color, follow after GrSnapshotSettings has copied the values into the
        // record.
        for (const auto& [id, value] : values) CfgSetItemValue(pdev_->settings, id, value);
        GrSnapshotSettings(pdev_);
    }

    // DrvEnableSurface, and the SURFOBJ of its surface.
    SURFOBJ* EnableAndLock() {
        // Returns null when enabling fails, and then locked_ keeps its old value. On success the
        // lock is remembered for TearDown, so a test that calls this again must first unlock,
        // clear locked_ and disable the surface itself.
        HSURF h = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_));
        if (h == nullptr) return nullptr;
        locked_ = EngLockSurface(h);
        return locked_;
    }

    HANDLE printer_ = nullptr;
    PrinterDevice* pdev_ = nullptr;
    SURFOBJ* locked_ = nullptr;
};

TEST_F(SurfacesTest, SurfaceKindFormatAndHooksFollowThePage) {
    struct Case {
        const char* name;
        SHORT banding, colorProcess;
        DWORD color;
        SHORT monoSurface, hookChoice;
        USHORT type;
        ULONG format;
        FLONG hooks;
    };
    // A banded page gets a 1-bit bitmap when both colorProcess and color are 1; process 1 with
    // color 2 still gives 24 bits. An unbanded page needs monoSurface as well, so the plain
    // monochrome device page stays at 24 bits. hookChoice takes 0x2000 out of the device hooks
    // (0x24EB becomes 0x4EB) and leaves the 0xB of a banded page as it is.
    const Case cases[] = {
        {"banded monochrome page", 1, 1, 1, 0, 0, STYPE_BITMAP, BMF_1BPP, 0xB},
        {"banded colour page", 1, 2, 2, 0, 0, STYPE_BITMAP, BMF_24BPP, 0xB},
        {"banded, process 1 in colour", 1, 1, 2, 0, 1, STYPE_BITMAP, BMF_24BPP, 0xB},
        {"device, monochrome on a 1-bit surface", 0, 1, 1, 1, 0, STYPE_DEVICE, BMF_1BPP, 0x24EB},
        {"device, monochrome page", 0, 1, 1, 0, 0, STYPE_DEVICE, BMF_24BPP, 0x24EB},
        {"device, 1-bit surface asked on a colour page", 0, 1, 2, 1, 0, STYPE_DEVICE, BMF_24BPP, 0x24EB},
        {"device, hook choice drops only stretch-with-ROP", 0, 2, 2, 0, 1, STYPE_DEVICE, BMF_24BPP, 0x4EB},
    };
    // Baseline for the leak check: after each case has disabled its surface, the live count must
    // be back at this number.
    const size_t before = PlatDdiLiveSurfaceCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdev_->banding = c.banding;
        pdev_->colorProcess = c.colorProcess;
        pdev_->color = c.color;
        pdev_->monoSurface = c.monoSurface;
        pdev_->hookChoice = c.hookChoice;
        pdev_->surfaceWidth = 4960;
        pdev_->surfaceHeight = 7016;
        HSURF h = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(pdev_->surface, h);
        PlatSurfaceInfo info;
        ASSERT_TRUE(PlatDdiGetSurface(h, info));
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.hooks, c.hooks);
        EXPECT_EQ(info.hdev, kHdev);
        EXPECT_EQ(info.dhpdev, reinterpret_cast<DHPDEV>(pdev_));
        EXPECT_EQ(info.banding, c.banding != 0);
        EXPECT_EQ(info.size.cx, 4960);
        // The band height comes from the 1-bit row size even for colour: a 24-bit band is also 512
        // rows high, although its rows are 14880 bytes instead of 620. A device surface has the
        // full page height.
        EXPECT_EQ(info.size.cy, c.banding != 0 ? 512 : 7016);
        if (c.banding != 0) {
            SURFOBJ* so = EngLockSurface(h);
            ASSERT_NE(so, nullptr);
            // Top-down means that row 0 is the first in memory and lDelta is positive, which the
            // band tests rely on when they address rows from pvScan0.
            EXPECT_NE(so->fjBitmap & BMF_TOPDOWN, 0);
            // 4960 / 8 = 620 and 4960 x 3 = 14880. Both are multiples of four, so the rows carry
            // no padding.
            EXPECT_EQ(so->lDelta, c.format == BMF_1BPP ? 620 : 14880);
            EngUnlockSurface(so);
        } else {
            SURFOBJ* so = EngLockSurface(h);
            ASSERT_NE(so, nullptr);
            // A device surface has no bits of its own to look at; its dhsurf leads back to the
            // record.
            EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(pdev_));
            EngUnlockSurface(so);
        }
        DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev_));
        EXPECT_EQ(pdev_->surface, nullptr);
        EXPECT_EQ(PlatDdiLiveSurfaceCount(), before);
    }
}

TEST_F(SurfacesTest, SurfaceFailuresLeaveNothingBehind) {
    const size_t before = PlatDdiLiveSurfaceCount();
    pdev_->banding = 1;
    // A page with no width or no height is refused before a surface exists, which the count below
    // confirms.
    for (auto [w, h] : {std::pair{0, 7016}, std::pair{4960, 0}}) {
        pdev_->surfaceWidth = w;
        pdev_->surfaceHeight = h;
        EXPECT_EQ(DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_)), nullptr);
    }
    pdev_->surfaceWidth = 4960;
    pdev_->surfaceHeight = 7016;
    // Both kinds of surface are tried, since a band bitmap and a device surface are created in
    // different ways. The failure switch is turned off again in each pass because the enables
    // further down must succeed.
    for (SHORT banding : {1, 0}) {
        pdev_->banding = banding;
        PlatDdiFailSurfaces(true);
        EXPECT_EQ(DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_)), nullptr);
        PlatDdiFailSurfaces(false);
    }
    EXPECT_EQ(pdev_->surface, nullptr);
    EXPECT_EQ(PlatDdiLiveSurfaceCount(), before);

    // A second enable replaces the first surface.
    ASSERT_NE(DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_)), nullptr);
    // Called without a disable in between. The count rises by one and not by two, so the earlier
    // surface was deleted when the new one took its place; TearDown releases the one left.
    ASSERT_NE(DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_)), nullptr);
    EXPECT_EQ(PlatDdiLiveSurfaceCount(), before + 1);

    // An invalid record: null with ERROR_INVALID_PARAMETER; disabling it sets no error.
    SetLastError(0);
    EXPECT_EQ(DrvEnableSurface(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The refused enable above left ERROR_INVALID_PARAMETER behind, so the error is cleared before
    // looking at what the disable does.
    SetLastError(0);
    DrvDisableSurface(nullptr);
    EXPECT_EQ(GetLastError(), 0u);
}

// ---- Band loop --------------------------------------------------------------------------

struct SeenRecord {
    BYTE opcode;
    // The whole record including its four header bytes, so offsets in the tests count from the
    // opcode; the pixels of an image begin at offset 56.
    Bytes bytes;
};

// The page command records in the command-data blocks the sink received.
std::vector<SeenRecord> Records(const MemorySink& sink) {
    // Payloads are joined before they are cut into records, so a record that continues in the next
    // block is still read whole.
    Bytes data;
    for (const SeenBlock& b : SplitBlocks(sink.bytes))
        if (b.type == kBlockCommands) data.insert(data.end(), b.payload.begin(), b.payload.end());
    std::vector<SeenRecord> out;
    std::size_t pos = 0;
    while (pos + 4 <= data.size()) {
        const BYTE op = data[pos];
        // A record is four bytes long unless its opcode says otherwise. Image, rectangle and span
        // records hold their total length at offset 4, counted from the opcode, and a page start
        // has a fixed size.
        std::size_t n = 4;
        if (op == kOpImage || op == kOpRect || op == kOpSpans) n = Get32(&data[pos + 4]);
        else if (op == kOpBeginPage) n = kBeginPageBytes;
        // A length below four would keep pos from moving past the header, and with zero the loop
        // would not end. A length beyond the data is reported too, and the records read so far are
        // still returned.
        if (n < 4 || pos + n > data.size()) {
            ADD_FAILURE() << "record at " << pos << " runs past the data";
            break;
        }
        out.push_back({op, Bytes(data.begin() + static_cast<std::ptrdiff_t>(pos),
                                 data.begin() + static_cast<std::ptrdiff_t>(pos + n))});
        pos += n;
    }
    return out;
}

// Drives the two band hooks on a bitmap surface and captures what they send in sink_. The usual
// order is BandedPage, then RunBands or direct hook calls, then a look at Records(sink_).
class BandLoopTest : public SurfacesTest {
protected:
    // A banded page of the given size on a colour machine; colorProcess 1 with dmColor 1
    // makes it monochrome.
    SURFOBJ* BandedPage(LONG width, LONG height, ULONG_PTR colorProcess = 1, ULONG_PTR color = 1) {
        // Item 704 must be 0, because raw mode switches banding off whatever item 174 asks for.
        // The checks below confirm that the snapshot took the values over before the page is built
        // on them.
        Settings({{174, 1}, {175, colorProcess}, {15, color}, {704, 0}, {234, 1}});
        EXPECT_EQ(pdev_->banding, 1);
        EXPECT_EQ(pdev_->machineColor, 1u);
        EXPECT_EQ(pdev_->color, color);
        // With emfSpool set, DrvStartBanding would start a page itself and add its records to the
        // stream; zero keeps the output to the band loop's own records.
        pdev_->emfSpool = 0;
        // The size must be set before EnableAndLock, which makes the bitmap from it.
        pdev_->surfaceWidth = width;
        pdev_->surfaceHeight = height;
        // A new page: what the page start does to the stream and the state caches.
        GrDiscardStream(&pdev_->stream);
        // Forgets which drawing state was already sent. Without it a second page on the same
        // record could leave out the raster-operation record that the tests expect in front of the
        // images.
        GrResetPageStateCaches(pdev_);
        GrBindStreamOutput(&pdev_->stream, nullptr, reinterpret_cast<std::uintptr_t>(&sink_), &MemorySink::Write);
        return EnableAndLock();
    }
    static bool AllWhite(const SURFOBJ* so) {
        // 0xFF bytes are white in both formats used here, so one byte test serves 1-bit and 24-bit
        // bands. It covers cjBits, meaning the complete bitmap and not just the rows on the page.
        const auto* p = static_cast<const BYTE*>(so->pvBits);
        return std::all_of(p, p + so->cjBits, [](BYTE b) { return b == 0xFF; });
    }
    static BYTE* RowOf(SURFOBJ* so, LONG y) { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }

    struct Band {
        // Where the band lay on the page, taken before DrvNextBand moved the origin on.
        POINTL origin;
        BOOL result;
    };
    // Runs the loop as the engine does, marking row 0 and the last row of each band with its
    // number; at most limit bands.
    std::vector<Band> RunBands(SURFOBJ* so, int limit = 50) {
        std::vector<Band> bands;
        // A start value that is neither the first origin nor the end mark, so DrvStartBanding has
        // to write the origin itself. The bits are blackened next for the same reason: the white
        // found afterwards is the hook's work.
        POINTL origin{5, 5};
        std::memset(so->pvBits, 0, so->cjBits);
        EXPECT_TRUE(DrvStartBanding(so, &origin));
        EXPECT_TRUE(AllWhite(so));
        // An origin of (-1, -1) says that no band is left. The limit stops a loop that fails to
        // get there, and its default of 50 also keeps the marks below 0xFF, which would look like
        // white.
        while (!(origin.x == -1 && origin.y == -1) && static_cast<int>(bands.size()) < limit) {
            const POINTL at = origin;
            const auto mark = static_cast<BYTE>(bands.size() + 1);
            // The first and last rows are marked in different byte columns, so an image whose rows
            // were swapped or shifted would not pass for the right one.
            RowOf(so, 0)[0] = mark;
            RowOf(so, so->sizlBitmap.cy - 1)[1] = mark;
            // Sends the band just drawn, refills the bitmap with white and advances the origin. A
            // missing refill would let this band's marks show up in the next one.
            const BOOL r = DrvNextBand(so, &origin);
            EXPECT_TRUE(AllWhite(so)) << "band " << bands.size();
            bands.push_back({at, r});
        }
        return bands;
    }

    MemorySink sink_;
};

TEST_F(BandLoopTest, EachBandIsSentAsAnImageAtItsOrigin) {
    struct Case {
        const char* name;
        LONG height;
        std::vector<LONG> origins;
        LONG bitmapRows;
    };
    // With bands of 512 rows, 1100 rows need origins 0, 512 and 1024, and the last band reaches to
    // 1536, past the page. A page of 300 rows gets a bitmap of 300 rows and a single band.
    const Case cases[] = {
        {"a page shorter than one band", 300, {0}, 300},
        {"a page of exactly two bands", 1024, {0, 512}, 512},
        {"a page ending inside its third band", 1100, {0, 512, 1024}, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_ = MemorySink{};
        SURFOBJ* so = BandedPage(4960, c.height);
        ASSERT_NE(so, nullptr);
        ASSERT_EQ(so->sizlBitmap.cy, c.bitmapRows);
        pdev_->bandX = pdev_->bandY = 99;
        // Leftovers of an earlier page: the count must start again from zero, or the final check
        // would find 7 too many.
        pdev_->bandCount = 7;
        const std::vector<Band> bands = RunBands(so);
        ASSERT_EQ(bands.size(), c.origins.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].origin.x, 0);
            EXPECT_EQ(bands[i].origin.y, c.origins[i]);
            EXPECT_TRUE(bands[i].result);
        }
        EXPECT_EQ(pdev_->bandCount, static_cast<LONG>(bands.size()));
        // The last band ended the page: the stream went out, closed by the end-page record.
        EXPECT_EQ(pdev_->stream.buffered, 0u);
        const std::vector<SeenRecord> records = Records(sink_);
        // One raster-operation record, one image for each band and one end-page record. Three
        // bands make five records, and nothing is sent between the images.
        ASSERT_EQ(records.size(), 1 + bands.size() + 1);
        EXPECT_EQ(records.front().bytes, (Bytes{0x31, 0xCC, 0, 0}));  // no clip to turn off
        EXPECT_EQ(records.back().opcode, kOpEndPage);
        const std::size_t rowBytes = 620;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            SCOPED_TRACE("band " + std::to_string(i));
            const Bytes& r = records[1 + i].bytes;
            ASSERT_EQ(r[0], kOpImage);
            EXPECT_EQ(r[1], 0);
            EXPECT_EQ(r[2], 0x20);  // 1 bit, no palette
            EXPECT_EQ(r[3], 0x04);  // banded
            const LONG top = c.origins[i];
            // The band's full height, also past the page bottom.
            EXPECT_EQ(GetS32(&r[8]), 0);
            EXPECT_EQ(GetS32(&r[12]), top);
            EXPECT_EQ(GetS32(&r[16]), 4960);
            // For the third band of the 1100-row page this is 1024 + 512 = 1536, so the rectangle
            // is not cut at the page bottom.
            EXPECT_EQ(GetS32(&r[20]), top + c.bitmapRows);
            EXPECT_EQ(GetS32(&r[24]), 0);
            EXPECT_EQ(GetS32(&r[28]), 0);
            EXPECT_EQ(Get32(&r[32]), 4960u);
            EXPECT_EQ(Get32(&r[36]), static_cast<std::uint32_t>(c.bitmapRows));
            EXPECT_EQ(GetS32(&r[48]), 4960);
            EXPECT_EQ(GetS32(&r[52]), c.bitmapRows);
            // A 56-byte header is followed by the uncompressed rows: 56 + 620 x 512 = 317496 bytes
            // for a full band.
            ASSERT_EQ(r.size(), 56 + rowBytes * c.bitmapRows);
            // What was drawn into this band, and white elsewhere.
            const auto mark = static_cast<BYTE>(i + 1);
            EXPECT_EQ(r[56], mark);
            EXPECT_EQ(r[57], 0xFF);
            // Byte 1 of the last row. With 512 rows it lies at 56 + 620 x 511 + 1 = 316877.
            EXPECT_EQ(r[56 + rowBytes * (c.bitmapRows - 1) + 1], mark);
        }
        // After the last band there is none to send.
        POINTL origin{};
        EXPECT_FALSE(DrvNextBand(so, &origin));
        // The lock goes first, then the surface. Clearing locked_ keeps TearDown from unlocking a
        // SURFOBJ that no longer exists and lets the next case call BandedPage.
        EngUnlockSurface(locked_);
        locked_ = nullptr;
        DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev_));
    }
}

TEST_F(BandLoopTest, APrinterPageIsCoveredByBandsOfItsOwnGeometry) {
    // The page size the PDEV gave the engine, not one set by the test.
    Settings({{174, 1}, {175, 1}, {15, 1}, {704, 0}});
    const LONG width = pdev_->surfaceWidth;
    const LONG height = pdev_->surfaceHeight;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    pdev_->emfSpool = 0;
    GrDiscardStream(&pdev_->stream);
    GrResetPageStateCaches(pdev_);
    GrBindStreamOutput(&pdev_->stream, nullptr, reinterpret_cast<std::uintptr_t>(&sink_), &MemorySink::Write);
    SURFOBJ* so = EnableAndLock();
    ASSERT_NE(so, nullptr);
    const LONG bandHeight = GrBandHeight(width, height);
    EXPECT_EQ(so->sizlBitmap.cx, width);
    EXPECT_EQ(so->sizlBitmap.cy, bandHeight);
    const std::vector<Band> bands = RunBands(so);
    // Division rounded up, so a partly filled last band counts: 1100 rows in bands of 512 give
    // (1100 + 511) / 512 = 3. The last origin is then (3 - 1) x 512 = 1024.
    const std::size_t expected = static_cast<std::size_t>((height + bandHeight - 1) / bandHeight);
    ASSERT_EQ(bands.size(), expected);
    EXPECT_EQ(bands.back().origin.y, static_cast<LONG>(expected - 1) * bandHeight);
    std::size_t images = 0;
    for (const SeenRecord& r : Records(sink_)) images += r.opcode == kOpImage ? 1 : 0;
    EXPECT_EQ(images, expected);
}

TEST_F(BandLoopTest, TheLastBandAnswersWithThePageSend) {
    SURFOBJ* so = BandedPage(4960, 1024);
    ASSERT_NE(so, nullptr);
    POINTL origin{};
    ASSERT_TRUE(DrvStartBanding(so, &origin));
    // Once the output is broken the page cannot be sent: only the last band reports it.
    pdev_->flags |= kPdevWriteFailed;
    // The page has two bands. The first is answered with TRUE although the output is already
    // broken, because its result does not report the write state.
    EXPECT_TRUE(DrvNextBand(so, &origin));
    EXPECT_EQ(origin.y, 512);
    EXPECT_FALSE(DrvNextBand(so, &origin));
    // The end mark is set even though the send failed, so the engine's loop still comes to an end.
    EXPECT_EQ(origin.x, -1);
    EXPECT_EQ(origin.y, -1);
}

TEST_F(BandLoopTest, TwentyFourBitBandsGoAsColourOrAsGray) {
    struct Case {
        const char* name;
        ULONG_PTR colorProcess, color;
        ULONG format;
        BYTE flags;
        std::size_t rowBytes;
    };
    // All pages are 16 rows high and therefore one band. A row takes 4960 / 8 = 620 bytes at one
    // bit, 4960 x 3 = 14880 in colour and 4960 as gray, where a 24-bit pixel becomes one byte.
    const Case cases[] = {
        {"monochrome page", 1, 1, BMF_1BPP, 0x20, 620},
        {"colour page", 2, 2, BMF_24BPP, 0x24, 14880},
        {"24-bit band on monochrome output", 2, 1, BMF_24BPP, 0x32, 4960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_ = MemorySink{};
        SURFOBJ* so = BandedPage(4960, 16, c.colorProcess, c.color);
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->iBitmapFormat, c.format);
        POINTL origin{};
        ASSERT_TRUE(DrvStartBanding(so, &origin));
        if (c.format == BMF_24BPP) {
            BYTE* px = RowOf(so, 0);
            px[0] = 0;  // blue, green, red: one red pixel
            px[1] = 0;
            px[2] = 255;
        }
        ASSERT_TRUE(DrvNextBand(so, &origin));
        EXPECT_EQ(origin.x, -1);
        EXPECT_EQ(origin.y, -1);
        const std::vector<SeenRecord> records = Records(sink_);
        // Raster operation, image and end of page, so the image is at index 1.
        ASSERT_EQ(records.size(), 3u);
        const Bytes& r = records[1].bytes;
        EXPECT_EQ(r[2], c.flags);
        ASSERT_EQ(r.size(), 56 + c.rowBytes * 16);
        // The colour bytes go out in the bitmap's order of blue, green, red; the fourth byte
        // belongs to the next pixel, which is still white.
        if (c.flags == 0x24) EXPECT_EQ(Bytes(r.begin() + 56, r.begin() + 60), (Bytes{0, 0, 255, 0xFF}));
        // Red alone weighs 0.299 in the usual luminance formula: 255 x 0.299 = 76.2, sent as 76.
        // The white neighbour stays 255.
        if (c.flags == 0x32) EXPECT_EQ(Bytes(r.begin() + 56, r.begin() + 58), (Bytes{76, 255}));
        EngUnlockSurface(locked_);
        locked_ = nullptr;
        DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev_));
    }
}

TEST_F(BandLoopTest, StartBandingStartsASpooledPageTheEngineDidNotStart) {
    SURFOBJ* so = BandedPage(4960, 300);
    ASSERT_NE(so, nullptr);
    POINTL origin{};
    struct Case {
        const char* name;
        DWORD emfSpool;
        LONG pageStarted;
        bool writeFailed;
        BOOL result;
    };
    // DrvStartPage fails on a broken output: that shows whether it was called.
    const Case cases[] = {
        {"spooled, page not started: started here", 1, 0, true, FALSE},
        {"spooled, page started by the engine", 1, 1, true, TRUE},
        {"not spooled", 0, 0, true, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdev_->emfSpool = c.emfSpool;
        pdev_->pageStartedInBand = c.pageStarted;
        pdev_->flags = c.writeFailed ? kPdevWriteFailed : 0;
        EXPECT_EQ(DrvStartBanding(so, &origin), c.result);
        // A successful start uses the mark up. Left at 1, it would make the next spooled page look
        // as if the engine had started it already.
        if (c.result) EXPECT_EQ(pdev_->pageStartedInBand, 0);
    }
    // A page started here is open, and the band loop clears the mark again.
    pdev_->flags = 0;
    // Spooled and not yet marked as started, now with working output, so the page start inside
    // DrvStartBanding can succeed.
    pdev_->emfSpool = 1;
    pdev_->pageStartedInBand = 0;
    ASSERT_TRUE(DrvStartBanding(so, &origin));
    EXPECT_NE(pdev_->flags & kPdevPageOpen, 0u);
    EXPECT_EQ(pdev_->pageStartedInBand, 0);
}

TEST_F(BandLoopTest, BandHooksRefuseInvalidCalls) {
    SURFOBJ* so = BandedPage(4960, 300);
    ASSERT_NE(so, nullptr);
    POINTL origin{};
    SURFOBJ stranger{};
    // Both hooks have the same signature and the same refusals: a surface whose dhpdev is null, no
    // surface at all, and no place to write the origin.
    for (auto hook : {&DrvStartBanding, &DrvNextBand}) {
        SetLastError(0);
        EXPECT_FALSE(hook(&stranger, &origin));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_FALSE(hook(nullptr, &origin));
        EXPECT_FALSE(hook(so, nullptr));
    }
    // A failed clip or raster-operation record fails the start.
    CommandStream& s = pdev_->stream;
    // Nearly fills the current chunk, so the records of the next start call for a new one, which
    // the allocator set below refuses.
    ASSERT_NE(GrReserveCommand(&s, kStreamChunkBytes - 4), nullptr);
    s.device.alloc = [](void*, std::size_t) -> void* { return nullptr; };
    // With the caches emptied the start has state records to send. If they still held the state,
    // it could succeed without needing any memory.
    GrResetPageStateCaches(pdev_);
    EXPECT_FALSE(DrvStartBanding(so, &origin));
    GrLinkStream(pdev_);
}

// ---- Driver directory and PATH ----------------------------------------------------------

std::u16string PathValue() {
    // The first call returns the size including the terminator, or 0 when the variable does not
    // exist. The second returns the length without it, so the resize drops the terminator from the
    // string.
    const DWORD n = GetEnvironmentVariableW(u"PATH", nullptr, 0);
    if (n == 0) return u"";
    std::u16string v(n, u'\0');
    const DWORD got = GetEnvironmentVariableW(u"PATH", v.data(), n);
    v.resize(got);
    return v;
}

class DriverDirectoryTest : public SurfacesTest {
protected:
    void TearDown() override {
        // The extra printers belong to this fixture and are closed before the base class takes
        // down the PDEV's surface and device.
        for (HANDLE h : extra_) ClosePrinter(h);
        SurfacesTest::TearDown();
    }
    // A printer whose driver file is the given full path.
    HANDLE PrinterWithDriverPath(const std::u16string& driverPath) {
        PlatPrinterSpec entry;
        // The number of printers opened so far makes the printer and driver names unique within a
        // test.
        entry.name = u"Long" + U16(std::to_string(extra_.size()));
        entry.driver.name = u"QSVL Path " + U16(std::to_string(extra_.size()));
        entry.driver.driverPath = driverPath;
        entry.driver.dataFile = u"G0.PPD";
        entry.driver.configFile = u"qsvlui.dll";
        EXPECT_TRUE(PlatAddPrinter(entry));
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(entry.name.c_str()), &h, nullptr));
        extra_.push_back(h);
        return h;
    }
    // A driver path of exactly n characters: "C:\ddd...\qsvlgr.dll".
    static std::u16string DriverPathOf(std::size_t n) {
        // 3 characters for the drive and 11 for the backslash and file name leave n - 14 for the
        // folder: 226 for n = 240. n must be at least 14, since the subtraction is unsigned.
        return u"C:\\" + std::u16string(n - 3 - 11, u'd') + u"\\qsvlgr.dll";
    }
    static constexpr char16_t kDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

    std::vector<HANDLE> extra_;
    // 40 characters more than the function may use. The overrun test fills them with a pattern and
    // checks that they are unchanged.
    WCHAR buffer_[kGrDriverDirChars + 40];
};

TEST_F(DriverDirectoryTest, DirectoryAndOutputLibraryPath) {
    SetEnvironmentVariableW(u"PATH", u"C:\\Windows\\system32");
    ASSERT_TRUE(GrGetDriverDirectory(pdev_, printer_, buffer_, FALSE));
    EXPECT_EQ(std::u16string(buffer_), kDir);
    EXPECT_EQ(PathValue(), std::u16string(u"C:\\Windows\\system32;") + kDir);
    // The second call asks for the library path in the same buffer. It finds the directory on PATH
    // already and adds nothing.
    ASSERT_TRUE(GrGetDriverDirectory(pdev_, printer_, buffer_, TRUE));
    EXPECT_EQ(std::u16string(buffer_), std::u16string(kDir) + u"\\QXSPOOL.DLL");
    // The directory went on PATH once.
    EXPECT_EQ(PathValue(), std::u16string(u"C:\\Windows\\system32;") + kDir);
}

TEST_F(DriverDirectoryTest, PathIsExtendedOnlyWhenItLacksTheDirectory) {
    const std::u16string dir = kDir;
    const size_t d = dir.size();
    struct Case {
        const char* name;
        bool missing;
        std::u16string path;
        std::u16string expected;
    };
    // Lengths around the first buffer of 4096 characters: directory + PATH of 4094 fits it,
    // 4095 and more are read again into a larger buffer.
    auto filler = [](std::size_t n) { return std::u16string(n, u'p'); };
    // The directory has 39 characters, so 4055 of PATH make 4094, and the separator and terminator
    // fill up 4096. An empty or missing PATH still gets the leading semicolon. The last case has
    // no semicolon before the directory and is left alone, so the search looks for the text
    // anywhere and not for a whole entry.
    const Case cases[] = {
        {"missing", true, u"", u";" + dir},
        {"empty", false, u"", u";" + dir},
        {"holding the directory", false, u"C:\\A;" + dir + u";C:\\B", u"C:\\A;" + dir + u";C:\\B"},
        {"holding it at the end", false, u"C:\\A;" + dir, u"C:\\A;" + dir},
        {"one below the second read", false, filler(4094 - d), filler(4094 - d) + u";" + dir},
        {"at the second read", false, filler(4095 - d), filler(4095 - d) + u";" + dir},
        {"filling the first buffer", false, filler(4095), filler(4095) + u";" + dir},
        {"longer than the first buffer", false, filler(4096), filler(4096) + u";" + dir},
        {"far longer", false, filler(20000), filler(20000) + u";" + dir},
        {"long and holding it", false, filler(9000) + dir, filler(9000) + dir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null value deletes the variable, which is a different state from an empty one; both
        // must end in the same PATH.
        ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", c.missing ? nullptr : c.path.c_str()));
        ASSERT_TRUE(GrGetDriverDirectory(pdev_, printer_, buffer_, FALSE));
        EXPECT_EQ(PathValue(), c.expected);
    }
}

TEST_F(DriverDirectoryTest, LongDriverPathsAndNamesNeverOverrunTheBuffer) {
    // 240 characters are taken; 241 are refused, and PATH stays as it was.
    HANDLE ok = PrinterWithDriverPath(DriverPathOf(240));
    HANDLE tooLong = PrinterWithDriverPath(DriverPathOf(241));
    // Cutting off the 11 characters of the backslash and file name leaves a directory of 229.
    const std::u16string dir240 = DriverPathOf(240).substr(0, 240 - 11);
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", u"X"));

    std::fill(std::begin(buffer_), std::end(buffer_), u'#');
    // The refusal comes before any side effect: the buffer holds an empty string instead of a
    // partial path, and PATH is still X.
    EXPECT_FALSE(GrGetDriverDirectory(pdev_, tooLong, buffer_, TRUE));
    EXPECT_EQ(buffer_[0], 0);
    EXPECT_EQ(PathValue(), u"X");

    ASSERT_TRUE(GrGetDriverDirectory(pdev_, ok, buffer_, FALSE));
    EXPECT_EQ(std::u16string(buffer_), dir240);
    EXPECT_EQ(PathValue(), u"X;" + dir240);

    // The directory (229 characters), "\", the name and the terminator must fit 260.
    struct Case {
        std::size_t nameLength;
        bool fits;
    };
    // 229 + 1 + 29 + 1 = 260 just fits, and a name of 30 needs 261. The name of 200 would run past
    // the spare characters as well if it were copied unchecked.
    for (const Case& c : {Case{29, true}, Case{30, false}, Case{200, false}}) {
        SCOPED_TRACE(c.nameLength);
        const std::u16string name(c.nameLength, u'n');
        pdev_->outputLibraryName = name.c_str();
        std::fill(std::begin(buffer_), std::end(buffer_), u'#');
        EXPECT_EQ(GrGetDriverDirectory(pdev_, ok, buffer_, TRUE), c.fits ? TRUE : FALSE);
        if (c.fits) EXPECT_EQ(std::u16string(buffer_), dir240 + u"\\" + name);
        else EXPECT_EQ(buffer_[0], 0);
        // Everything from the limit on must still hold the fill pattern, whether the name fitted
        // or was refused.
        for (std::size_t i = kGrDriverDirChars; i < std::size(buffer_); ++i) ASSERT_EQ(buffer_[i], u'#') << i;
    }
}

TEST_F(DriverDirectoryTest, LookupFailures) {
    // A driver path without a folder.
    HANDLE bare = PrinterWithDriverPath(u"C:qsvlgr.dll");
    // The path has no backslash to cut at, so there is no directory to return and the buffer is
    // left as an empty string.
    EXPECT_FALSE(GrGetDriverDirectory(pdev_, bare, buffer_, FALSE));
    EXPECT_EQ(buffer_[0], 0);
    // No output library name: the directory alone still works.
    pdev_->outputLibraryName = nullptr;
    // The name matters when the library path is asked for; the next call shows that the same
    // record still yields its directory.
    EXPECT_FALSE(GrGetDriverDirectory(pdev_, printer_, buffer_, TRUE));
    EXPECT_TRUE(GrGetDriverDirectory(pdev_, printer_, buffer_, FALSE));
    // No printer, no record, no buffer.
    EXPECT_FALSE(GrGetDriverDirectory(pdev_, nullptr, buffer_, FALSE));
    EXPECT_FALSE(GrGetDriverDirectory(nullptr, printer_, buffer_, FALSE));
    EXPECT_FALSE(GrGetDriverDirectory(pdev_, printer_, nullptr, FALSE));
}

}  // namespace
