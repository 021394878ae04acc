// The colour-transform hooks: the transform and profile a create stores, and a delete that
// releases exactly those, once.
#include <cstring>
#include <vector>

#include "gr_fixture.h"
#include "device_record.h"
#include "driver_hooks.h"

namespace {

// An ICC profile the platform opens: its header with the size field and "acsp".
std::vector<BYTE> IccProfile() {
    // 132 bytes are the 128-byte ICC header and a 4-byte tag count, which stays 0.
    std::vector<BYTE> bytes(132, 0);
    // ICC numbers are big-endian, so the size 132 sits in the last byte of the four-byte size
    // field.
    bytes[3] = 132;
    std::memcpy(&bytes[12], "prtr", 4);
    std::memcpy(&bytes[16], "CMYK", 4);
    std::memcpy(&bytes[36], "acsp", 4);
    return bytes;
}

LOGCOLORSPACEW Srgb() {
    LOGCOLORSPACEW cs{};
    cs.lcsSignature = LCS_SIGNATURE;
    cs.lcsVersion = 0x400;
    cs.lcsSize = sizeof cs;
    // With the sRGB type the endpoints and gamma values are not used, so they can stay zero.
    cs.lcsCSType = LCS_sRGB;
    cs.lcsIntent = LCS_GM_GRAPHICS;
    return cs;
}

class ColorTransformTest : public GrDriverTest {
protected:
    void SetUp() override {
        GrDriverTest::SetUp();
        pdev_ = Enable(AddReferencePrinter("QSVLC4525.PPD")).record;
        ASSERT_NE(pdev_, nullptr);
    }
    DHPDEV Handle() const { return reinterpret_cast<DHPDEV>(pdev_); }
    // A create as the engine makes it; the source and target profiles are junk on purpose,
    // as the driver does not look at them.
    HANDLE Create(std::vector<BYTE>& dest, LOGCOLORSPACEW* cs) {
        BYTE junk[4] = {1, 2, 3, 4};
        return DrvIcmCreateColorTransform(Handle(), cs, junk, sizeof junk, dest.data(),
                                          static_cast<ULONG>(dest.size()), junk, sizeof junk, 0);
    }
    PrinterDevice* pdev_ = nullptr;
};

TEST_F(ColorTransformTest, ADeleteReleasesExactlyWhatTheCreateStored) {
    std::vector<BYTE> profile = IccProfile();
    LOGCOLORSPACEW cs = Srgb();
    HANDLE transform = Create(profile, &cs);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(pdev_->colorTransform, transform);
    // The handle is copied now because the delete hook sets the field in the record to null.
    HANDLE storedProfile = pdev_->colorProfile;
    ASSERT_NE(storedProfile, nullptr);

    // The handle passed in is not the stored one, yet the hook succeeds and releases the pair held
    // in the record: the record, not the argument, decides what is freed.
    EXPECT_TRUE(DrvIcmDeleteColorTransform(Handle(), reinterpret_cast<HANDLE>(0x1234)));
    EXPECT_EQ(pdev_->colorTransform, nullptr);
    EXPECT_EQ(pdev_->colorProfile, nullptr);
    // The system call fails on a handle that is already gone, so FALSE here is the proof of the
    // release. The same holds for the profile below.
    EXPECT_FALSE(DeleteColorTransform(transform)) << "already deleted by the hook";
    EXPECT_FALSE(CloseColorProfile(storedProfile)) << "already closed by the hook";

    EXPECT_TRUE(DrvIcmDeleteColorTransform(Handle(), transform)) << "a second delete does nothing";
}

TEST_F(ColorTransformTest, AProfileTheSystemCannotOpenGivesNull) {
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        bool colorSpace;
    };
    std::vector<BYTE> noSignature = IccProfile();
    noSignature[36] = 'x';
    std::vector<BYTE> truncated = IccProfile();
    // 64 bytes end inside the 128-byte header but after the signature at offset 36, so the length
    // alone makes this profile unusable.
    truncated.resize(64);
    const Case cases[] = {
        {"no acsp", noSignature, true},
        {"shorter than a header", truncated, true},
        {"no profile at all", {}, true},
        {"no colour space", IccProfile(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> good = IccProfile();
        LOGCOLORSPACEW cs = Srgb();
        // Without an earlier pair, the null fields expected after the failed create would prove
        // nothing.
        ASSERT_NE(Create(good, &cs), nullptr);  // a pair stored before
        std::vector<BYTE> bytes = c.bytes;
        EXPECT_EQ(Create(bytes, c.colorSpace ? &cs : nullptr), nullptr);
        EXPECT_EQ(pdev_->colorTransform, nullptr);
        if (!c.colorSpace) {
            // The profile opened, the transform did not: the profile stays for the delete.
            EXPECT_NE(pdev_->colorProfile, nullptr);
        } else {
            EXPECT_EQ(pdev_->colorProfile, nullptr);
        }
        // This succeeds whether a profile is left or the record is already empty, and it gives the
        // next case a clean start.
        EXPECT_TRUE(DrvIcmDeleteColorTransform(Handle(), nullptr));
    }
}

TEST_F(ColorTransformTest, ACreateReleasesThePairAnEarlierCreateLeft) {
    std::vector<BYTE> profile = IccProfile();
    LOGCOLORSPACEW cs = Srgb();
    HANDLE first = Create(profile, &cs);
    HANDLE firstProfile = pdev_->colorProfile;
    HANDLE second = Create(profile, &cs);
    ASSERT_TRUE(first && second);
    // The handles must differ, or deleting the first below would release the live second
    // transform.
    EXPECT_NE(first, second);
    EXPECT_FALSE(DeleteColorTransform(first));
    EXPECT_FALSE(CloseColorProfile(firstProfile));
    EXPECT_EQ(pdev_->colorTransform, second);
    EXPECT_TRUE(DrvIcmDeleteColorTransform(Handle(), second));
}

TEST_F(ColorTransformTest, AnInvalidDeviceIsRefused) {
    std::vector<BYTE> profile = IccProfile();
    LOGCOLORSPACEW cs = Srgb();
    // A zeroed record has neither its magic words nor its pool set, so it stands for a non-null
    // handle that is not a device.
    PrinterDevice fake{};
    for (DHPDEV h : {DHPDEV{}, reinterpret_cast<DHPDEV>(&fake)}) {
        // The error is reset before each call so that the code read afterwards comes from that
        // call and not from the one before.
        SetLastError(0);
        EXPECT_EQ(DrvIcmCreateColorTransform(h, &cs, nullptr, 0, profile.data(), 132, nullptr, 0, 0), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        SetLastError(0);
        EXPECT_FALSE(DrvIcmDeleteColorTransform(h, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

}  // namespace

TEST_F(ColorTransformTest, DisablingTheRecordReleasesATransformTheEngineNeverDeleted) {
    std::vector<BYTE> profile = IccProfile();
    LOGCOLORSPACEW cs = Srgb();
    HANDLE transform = Create(profile, &cs);
    ASSERT_NE(transform, nullptr);
    // The profile handle has to be saved before Disable, as the record must not be read
    // afterwards.
    HANDLE storedProfile = pdev_->colorProfile;
    Disable(pdev_);
    // Clearing the pointer keeps later code from using the disabled record.
    pdev_ = nullptr;
    EXPECT_FALSE(DeleteColorTransform(transform)) << "released with the record";
    EXPECT_FALSE(CloseColorProfile(storedProfile)) << "closed with the record";
}
