// The font queries of a device without fonts of its own, and the release of the device-font
// table when the device goes.
#include <cstring>

#include "device_fonts.h"
#include "device_record.h"
#include "driver_hooks.h"
#include "gr_fixture.h"

namespace {

constexpr ULONG kLigatures = 1;  // QFT_LIGATURES
constexpr ULONG kKernPairs = 2;  // QFT_KERNPAIRS
constexpr ULONG kGlyphSet = 3;   // QFT_GLYPHSET
// Loaded into the thread's last error before a call. If it is still there afterwards the query set
// no code, which separates a silent failure from one that reports ERROR_INVALID_PARAMETER.
constexpr DWORD kUntouched = 0xC0FFEE;

class DeviceFontsTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        pdev_ = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev_, nullptr);
        // Zeroed so that the face number written by Font is the only non-zero content a query can
        // find in the object.
        std::memset(fontObj_, 0, sizeof fontObj_);
    }
    DHPDEV Handle() const { return reinterpret_cast<DHPDEV>(pdev_); }
    // A FONTOBJ whose iFace (its second ULONG) is the given face.
    FONTOBJ* Font(ULONG face) {
        // Every call writes into the same buffer, so a pointer returned earlier sees the new face
        // too. Keep only one font in use at a time.
        std::memcpy(fontObj_ + 4, &face, sizeof face);
        return reinterpret_cast<FONTOBJ*>(fontObj_);
    }
    // The address is readable but the record behind it is all zeros, so a query has to refuse it
    // by its contents and not merely by a null check.
    static DHPDEV Invalid(PrinterDevice& fake) { return reinterpret_cast<DHPDEV>(&fake); }

    PrinterDevice* pdev_ = nullptr;
    alignas(8) BYTE fontObj_[64];
};

TEST_F(DeviceFontsTest, AdvanceWidths) {
    PrinterDevice fake{};
    struct Case {
        const char* what;
        bool valid;
        ULONG mode;
        ULONG face;
        ULONG count;
        BOOL result;
        DWORD error;  // kUntouched: no error code set
    };
    // The rows pin the order of the checks. An invalid device fails first and sets no code. The
    // mode comes next, so mode 7 fails even with no glyphs. A count of 0 then succeeds before the
    // face is looked at, as face 0 in mode 1 shows. Only with glyphs to measure does the face
    // matter.
    const Case cases[] = {
        {"invalid device", false, 0, 1, 3, FALSE, kUntouched},
        {"invalid device, no glyphs", false, 0, 1, 0, FALSE, kUntouched},
        {"unknown mode", true, 2, 1, 3, FALSE, ERROR_INVALID_PARAMETER},
        {"unknown mode, no glyphs", true, 7, 1, 0, FALSE, ERROR_INVALID_PARAMETER},
        {"widths of no glyphs", true, 0, 1, 0, TRUE, kUntouched},
        {"easy widths of no glyphs", true, 1, 0, 0, TRUE, kUntouched},
        {"face 0", true, 0, 0, 3, FALSE, ERROR_INVALID_PARAMETER},
        {"face 1 of no fonts", true, 1, 1, 3, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HGLYPH glyphs[3] = {1, 2, 3};
        USHORT widths[3] = {0xAAAA, 0xAAAA, 0xAAAA};
        SetLastError(kUntouched);
        EXPECT_EQ(DrvQueryAdvanceWidths(c.valid ? Handle() : Invalid(fake), Font(c.face), c.mode, glyphs, widths,
                                        c.count),
                  c.result);
        EXPECT_EQ(GetLastError(), c.error);
        for (USHORT w : widths) EXPECT_EQ(w, 0xAAAA) << "the output is never touched";
    }
}

TEST_F(DeviceFontsTest, FontTree) {
    PrinterDevice fake{};
    struct Case {
        const char* what;
        bool valid;
        ULONG face;
        ULONG mode;
        bool kerningList;
        DWORD error;
    };
    // Kerning pairs succeed whatever the face, even 5000. The glyph set answers null without an
    // error code, while an invalid device does set one here, unlike in the advance-width query.
    const Case cases[] = {
        {"kerning pairs of face 1", true, 1, kKernPairs, true, kUntouched},
        {"kerning pairs of face 0", true, 0, kKernPairs, true, kUntouched},
        {"kerning pairs of a face far beyond the count", true, 5000, kKernPairs, true, kUntouched},
        {"glyph set", true, 1, kGlyphSet, false, kUntouched},
        {"ligatures", true, 1, kLigatures, false, ERROR_INVALID_PARAMETER},
        {"unknown tree", true, 1, 9, false, ERROR_INVALID_PARAMETER},
        {"invalid device", false, 1, kKernPairs, false, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A non-zero start value shows that the query itself clears the id, on failure as well as
        // on success.
        ULONG_PTR id = 77;
        SetLastError(kUntouched);
        const auto* tree = static_cast<const WORD*>(
            DrvQueryFontTree(c.valid ? Handle() : Invalid(fake), 0, c.face, c.mode, &id));
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(GetLastError(), c.error);
        if (c.kerningList) {
            ASSERT_NE(tree, nullptr);
            // FD_KERNINGPAIR {wcFirst, wcSecond, fwdKern}: the terminator only.
            EXPECT_EQ(tree[0], 0);
            EXPECT_EQ(tree[1], 0);
            EXPECT_EQ(tree[2], 0);
        } else {
            EXPECT_EQ(tree, nullptr);
        }
    }
}

TEST_F(DeviceFontsTest, FontMetricsAndGlyphDataAreRefusedForEveryFace) {
    PrinterDevice fake{};
    // The valid device, the zeroed record and a null handle must all give the same refusal, so
    // neither query may depend on the handle being usable.
    for (DHPDEV h : {Handle(), Invalid(fake), DHPDEV{}}) {
        for (ULONG face : {0u, 1u, 2u}) {
            ULONG_PTR id = 77;
            SetLastError(kUntouched);
            EXPECT_EQ(DrvQueryFont(h, 0, face, &id), nullptr);
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

            BYTE data[32] = {};
            SetLastError(kUntouched);
            // As a LONG the expected value is -1, which cannot be mistaken for a byte count of 0.
            EXPECT_EQ(DrvQueryFontData(h, Font(face), 1, 5, nullptr, data, sizeof data), static_cast<LONG>(0xFFFFFFFF));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        }
    }
}

TEST_F(DeviceFontsTest, TheReleaseFreesATableAndIgnoresNone) {
    GrFreeDeviceFonts(pdev_);  // no table: nothing happens
    EXPECT_EQ(pdev_->deviceFonts, nullptr);
    pdev_->deviceFonts = new GrDeviceFontTable{2};
    // Set to a non-zero count so that the reset to 0 is visible. The release must clear pointer
    // and count together, or the record would claim fonts it no longer has.
    pdev_->fontCount = 2;
    GrFreeDeviceFonts(pdev_);
    EXPECT_EQ(pdev_->deviceFonts, nullptr);
    EXPECT_EQ(pdev_->fontCount, 0);
    GrFreeDeviceFonts(pdev_);  // a second release finds nothing to free

    // Disabling the device releases its table (the sanitizer reports a table left behind).
    pdev_->deviceFonts = new GrDeviceFontTable{1};
    // Ownership of the new table passed to the record with the assignment, so the test does not
    // delete it and reads nothing through pdev_ after this call.
    Disable(pdev_);
}

}  // namespace
