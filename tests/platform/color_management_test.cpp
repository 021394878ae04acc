// Colour management of the platform stand-in: which profile buffers open, the transforms built
// on them, and handles that are released once.
#include <platform/windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine_root.h"

namespace {

// Builds small ICC profiles in memory, opens them as colour profiles and creates colour transforms
// on them, checking which inputs are refused and with which error. IccProfile makes the bytes,
// MemoryProfile wraps them in a descriptor that only points at them, and Srgb supplies the source
// colour space. A profile has to be open when a transform is created from it, but may be closed
// before that transform is deleted. Tests damage one property at a time, so a refusal can be
// traced to a single cause.
void PutBig32(std::vector<BYTE>& bytes, std::size_t at, DWORD value) {
    // Writes the highest byte first, as ICC headers require, whatever the byte order of the
    // machine: 132 is stored as 00 00 00 84.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (24 - 8 * i));
}

// An ICC profile of `size` bytes: its header with the size field, a printer class, CMYK data
// and the "acsp" signature.
std::vector<BYTE> IccProfile(DWORD size = 132) {
    // Fields not written below stay zero. The size must be at least 40, because the signature
    // occupies bytes 36 to 39. The default of 132 is the 128-byte header plus a tag count of zero.
    std::vector<BYTE> bytes(size, 0);
    PutBig32(bytes, 0, size);
    std::memcpy(&bytes[12], "prtr", 4);
    std::memcpy(&bytes[16], "CMYK", 4);
    std::memcpy(&bytes[20], "Lab ", 4);
    std::memcpy(&bytes[36], "acsp", 4);
    return bytes;
}

// The descriptor borrows the vector's storage, so the vector must stay alive and must not be
// resized until the profile has been opened.
PROFILE MemoryProfile(std::vector<BYTE>& bytes) {
    PROFILE p{};
    p.dwType = PROFILE_MEMBUFFER;
    p.pProfileData = bytes.data();
    p.cbDataSize = static_cast<DWORD>(bytes.size());
    return p;
}

LOGCOLORSPACEW Srgb() {
    LOGCOLORSPACEW cs{};
    cs.lcsSignature = LCS_SIGNATURE;
    cs.lcsVersion = 0x400;
    cs.lcsSize = sizeof cs;
    cs.lcsCSType = LCS_sRGB;
    cs.lcsIntent = LCS_GM_IMAGES;
    return cs;
}

using ColorManagementTest = MachineRootTest;

TEST_F(ColorManagementTest, OpensOnlyWholeProfilesHeldInMemory) {
    // One attempt to open a profile: the buffer, the type and access to ask for, and the last
    // error expected.
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        DWORD type;
        DWORD access;
        DWORD error;  // 0: opens
    };
    std::vector<BYTE> wrongSignature = IccProfile();
    std::memcpy(&wrongSignature[36], "acsq", 4);
    std::vector<BYTE> sizeBeyondBuffer = IccProfile();
    // One byte more than the 132 the buffer holds.
    PutBig32(sizeBeyondBuffer, 0, 133);
    std::vector<BYTE> sizeBelowHeader = IccProfile();
    // One byte less than the 128-byte header, although the buffer itself is long enough.
    PutBig32(sizeBelowHeader, 0, 127);
    std::vector<BYTE> shortBuffer = IccProfile();
    shortBuffer.resize(100);
    std::vector<BYTE> trailingBytes = IccProfile();
    trailingBytes.resize(200);  // more bytes than the header names: the profile is the first 132
    const Case cases[] = {
        {"whole profile", IccProfile(), PROFILE_MEMBUFFER, PROFILE_READ, 0},
        {"read-write", IccProfile(), PROFILE_MEMBUFFER, PROFILE_READWRITE, 0},
        {"bytes after the profile", trailingBytes, PROFILE_MEMBUFFER, PROFILE_READ, 0},
        {"no acsp", wrongSignature, PROFILE_MEMBUFFER, PROFILE_READ, ERROR_INVALID_PROFILE},
        {"size field beyond the buffer", sizeBeyondBuffer, PROFILE_MEMBUFFER, PROFILE_READ, ERROR_INVALID_PROFILE},
        {"size field below a header", sizeBelowHeader, PROFILE_MEMBUFFER, PROFILE_READ, ERROR_INVALID_PROFILE},
        {"buffer shorter than a header", shortBuffer, PROFILE_MEMBUFFER, PROFILE_READ, ERROR_INVALID_PROFILE},
        {"profile by file name", IccProfile(), PROFILE_FILENAME, PROFILE_READ, ERROR_NOT_SUPPORTED},
        {"unknown type", IccProfile(), 7, PROFILE_READ, ERROR_INVALID_PARAMETER},
        {"unknown access", IccProfile(), PROFILE_MEMBUFFER, 4, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases are const, while the descriptor needs a writable buffer, so each round works
        // on its own copy.
        std::vector<BYTE> bytes = c.bytes;
        PROFILE p = MemoryProfile(bytes);
        // MemoryProfile sets the memory type; the cases for a file name and an unknown type
        // replace it here.
        p.dwType = c.type;
        // Cleared so that an error left by an earlier round cannot pass for this one's.
        SetLastError(0);
        HPROFILE h = OpenColorProfileW(&p, c.access, FILE_SHARE_READ, OPEN_EXISTING);
        if (c.error == 0) {
            ASSERT_NE(h, nullptr);
            EXPECT_TRUE(CloseColorProfile(h));
        } else {
            EXPECT_EQ(h, nullptr);
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_EQ(OpenColorProfileW(nullptr, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING), nullptr);
    std::vector<BYTE> bytes = IccProfile();
    PROFILE noData = MemoryProfile(bytes);
    noData.pProfileData = nullptr;
    EXPECT_EQ(OpenColorProfileW(&noData, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING), nullptr);
}

TEST_F(ColorManagementTest, TheProfileIsCopiedWhenOpened) {
    std::vector<BYTE> bytes = IccProfile();
    PROFILE p = MemoryProfile(bytes);
    HPROFILE profile = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(profile, nullptr);
    // Overwriting destroys the signature and the size field. A transform can still be created only
    // because the open profile no longer depends on this buffer.
    std::fill(bytes.begin(), bytes.end(), BYTE{0xEE});  // the caller's buffer is gone
    LOGCOLORSPACEW cs = Srgb();
    HTRANSFORM t = CreateColorTransformW(&cs, profile, nullptr, BEST_MODE);
    EXPECT_NE(t, nullptr);
    EXPECT_TRUE(DeleteColorTransform(t));
    EXPECT_TRUE(CloseColorProfile(profile));
}

TEST_F(ColorManagementTest, TransformsWantAColourSpaceAndOpenProfiles) {
    std::vector<BYTE> bytes = IccProfile();
    PROFILE p = MemoryProfile(bytes);
    HPROFILE profile = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(profile, nullptr);
    LOGCOLORSPACEW cs = Srgb();

    // The same open profile serves as destination and as target, and the quality mode is combined
    // with a rendering flag. Both must be accepted together.
    HTRANSFORM withTarget = CreateColorTransformW(&cs, profile, profile, NORMAL_MODE | USE_RELATIVE_COLORIMETRIC);
    EXPECT_NE(withTarget, nullptr);
    EXPECT_TRUE(DeleteColorTransform(withTarget));

    SetLastError(0);
    EXPECT_EQ(CreateColorTransformW(nullptr, profile, nullptr, BEST_MODE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateColorTransformW(&cs, profile, nullptr, 4), nullptr) << "no such quality";
    LOGCOLORSPACEW unsigned_ = cs;
    // Everything else in the colour space stays valid, so the signature alone causes the refusal.
    unsigned_.lcsSignature = 0;
    EXPECT_EQ(CreateColorTransformW(&unsigned_, profile, nullptr, BEST_MODE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_COLORSPACE));

    // Closed only now, because the refusals above need an open profile to show that the other
    // argument was at fault.
    EXPECT_TRUE(CloseColorProfile(profile));
    EXPECT_EQ(CreateColorTransformW(&cs, profile, nullptr, BEST_MODE), nullptr) << "a closed profile";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PROFILE));
    EXPECT_EQ(CreateColorTransformW(&cs, nullptr, nullptr, BEST_MODE), nullptr);
}

TEST_F(ColorManagementTest, HandlesAreReleasedOnceAndNeverReused) {
    std::vector<BYTE> bytes = IccProfile();
    PROFILE p = MemoryProfile(bytes);
    LOGCOLORSPACEW cs = Srgb();
    HPROFILE first = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HTRANSFORM t = CreateColorTransformW(&cs, first, nullptr, BEST_MODE);
    ASSERT_TRUE(first && t);
    // The profile is closed first on purpose: deleting the transform afterwards must still
    // succeed.
    EXPECT_TRUE(CloseColorProfile(first));
    EXPECT_TRUE(DeleteColorTransform(t)) << "a transform outlives its profile";
    // Both handles have been released by now, so a second release must report failure instead of
    // succeeding silently.
    EXPECT_FALSE(CloseColorProfile(first));
    EXPECT_FALSE(DeleteColorTransform(t));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_TRANSFORM));
    EXPECT_FALSE(DeleteColorTransform(first)) << "a profile is no transform";

    // Opened after both handles were released, when a simple allocator might hand out an old value
    // again. A new value means that a stale handle cannot reach the new profile. The transform's
    // handle is compared too, so values are not reused across the two kinds.
    HPROFILE second = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(second, first);
    EXPECT_NE(second, t);
    EXPECT_TRUE(CloseColorProfile(second));
}

}  // namespace
