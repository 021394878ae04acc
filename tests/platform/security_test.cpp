// Security: the administrator check as Windows code performs it, with and without the
// administrator fact; SID and ACL layouts; the access check's rules for null, empty and
// ordered DACLs, generic mapping, and its refusals.
#include "machine_root.h"

#include <cstring>
#include <vector>

namespace {

// Exercises the platform's security calls on SIDs, ACLs and descriptors built by hand. The fixture
// allocates one SID for Administrators and one for Everyone; NewAcl and Descriptor fill the
// fixture's own buffers, and Check runs AccessCheck on the result under a short-lived
// impersonation token. PlatSetAdministrator sets the fact that decides whether the token counts as
// a member of Administrators. The mapping below turns generic read into 1, write into 2, execute
// into 0 and all into 3, which keeps the masks in the tests small.
GENERIC_MAPPING kMapping = {1, 2, 0, 3};

// There is one ACL buffer and one descriptor per test, so each NewAcl or Descriptor call
// overwrites what the previous one returned.
class SecurityTest : public MachineRootTest {
protected:
    void SetUp() override {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        // Two subauthorities make a SID of 8 + 2 * 4 = 16 bytes; the Everyone SID below has one
        // and takes 12.
        ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                             0, 0, 0, &admins_));
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone_));
    }
    void TearDown() override {
        FreeSid(admins_);
        FreeSid(everyone_);
        // AccessCheckRefusals ends while still impersonating, so the thread's token is dropped
        // here for every test.
        RevertToSelf();
    }

    // An ACL with room for n ACEs of a 16-byte SID, and a descriptor owned by Administrators.
    PACL NewAcl(size_t aces) {
        // An ACE takes 8 bytes for its header and mask, then the SID: NewAcl(1) gives 8 + 24 = 32
        // bytes, NewAcl(0) just the 8-byte header. The assign may move the storage, so a PACL from
        // an earlier call must not be used afterwards.
        acl_.assign(sizeof(ACL) + aces * (8 + 16), 0);
        auto* acl = reinterpret_cast<PACL>(acl_.data());
        EXPECT_TRUE(InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION2));
        return acl;
    }
    // The descriptor keeps pointers to the DACL and the SID, so acl_ must not be refilled while it
    // is in use. A null dacl with daclPresent true is a NULL DACL; daclPresent false means there
    // is no DACL at all. Owner and group are set because AccessCheck refuses a descriptor without
    // them.
    SECURITY_DESCRIPTOR* Descriptor(PACL dacl, bool daclPresent = true) {
        EXPECT_TRUE(InitializeSecurityDescriptor(&sd_, SECURITY_DESCRIPTOR_REVISION));
        EXPECT_TRUE(SetSecurityDescriptorDacl(&sd_, daclPresent, dacl, FALSE));
        SetSecurityDescriptorGroup(&sd_, admins_, FALSE);
        SetSecurityDescriptorOwner(&sd_, admins_, FALSE);
        return &sd_;
    }
    // AccessCheck through an impersonation token; answers the access status.
    bool Check(SECURITY_DESCRIPTOR* sd, DWORD desired, DWORD* granted = nullptr) {
        // AccessCheck takes only an impersonation token, hence the round trip. The RevertToSelf
        // below also ends any impersonation the caller had started.
        EXPECT_TRUE(ImpersonateSelf(SecurityImpersonation));
        HANDLE token = nullptr;
        EXPECT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
        BYTE privileges[20];
        DWORD length = sizeof privileges, access = 0;
        BOOL status = FALSE;
        // The return value tells that the check ran, status tells whether access was granted. A
        // denial is TRUE here with status FALSE.
        EXPECT_TRUE(AccessCheck(sd, token, desired, &kMapping, reinterpret_cast<PPRIVILEGE_SET>(privileges), &length,
                                &access, &status));
        CloseHandle(token);
        RevertToSelf();
        if (granted) *granted = access;
        return status != FALSE;
    }

    PSID admins_ = nullptr;
    PSID everyone_ = nullptr;
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR sd_{};
};

// The check as the settings store performs it: impersonate, take the thread's token (or the
// process token), grant mask 3 to Administrators only, and ask for access 1.
bool IsAdminToken() {
    // Stays false unless every step below succeeds, so a failed call reads as not an
    // administrator.
    bool admin = false;
    const bool impersonated = ImpersonateSelf(SecurityImpersonation) != FALSE;
    HANDLE token = nullptr;
    PSID admins = nullptr;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    std::vector<BYTE> descriptor(SECURITY_DESCRIPTOR_MIN_LENGTH);
    // The process token is tried only when the thread has none; any other error ends the check
    // with false.
    if ((OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token) ||
         (GetLastError() == ERROR_NO_TOKEN && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))) &&
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                 &admins)) {
        // The 16 extra bytes are the 8-byte ACL header and the ACE's 8 bytes before its SID.
        std::vector<BYTE> acl(GetLengthSid(admins) + 16);
        // The order matters: the descriptor and the ACL must be initialized before anything is put
        // into them, and the chain stops at the first failure.
        if (InitializeSecurityDescriptor(descriptor.data(), SECURITY_DESCRIPTOR_REVISION) &&
            InitializeAcl(reinterpret_cast<PACL>(acl.data()), static_cast<DWORD>(acl.size()), ACL_REVISION2) &&
            AddAccessAllowedAce(reinterpret_cast<PACL>(acl.data()), ACL_REVISION2, 3, admins) &&
            SetSecurityDescriptorDacl(descriptor.data(), TRUE, reinterpret_cast<PACL>(acl.data()), FALSE) &&
            SetSecurityDescriptorGroup(descriptor.data(), admins, FALSE) &&
            SetSecurityDescriptorOwner(descriptor.data(), admins, FALSE) && IsValidSecurityDescriptor(descriptor.data())) {
            BYTE privileges[20];
            DWORD length = sizeof privileges, granted = 0;
            BOOL status = FALSE;
            // Access 1 lies within the mask 3 of the only ACE, so status becomes TRUE only for a
            // token that holds Administrators.
            if (AccessCheck(descriptor.data(), token, 1, &kMapping, reinterpret_cast<PPRIVILEGE_SET>(privileges), &length,
                            &granted, &status))
                admin = status != FALSE;
        }
    }
    // The SID must live until here, because the descriptor refers to it during the check.
    if (admins) FreeSid(admins);
    if (token) CloseHandle(token);
    if (impersonated) RevertToSelf();
    return admin;
}

TEST_F(SecurityTest, AdministratorCheckFollowsTheFact) {
    EXPECT_FALSE(IsAdminToken());
    PlatSetAdministrator(true);
    EXPECT_TRUE(IsAdminToken());
    PlatResetState();
    EXPECT_FALSE(IsAdminToken());
}

TEST_F(SecurityTest, ThreadTokenExistsOnlyWhileImpersonating) {
    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
    CloseHandle(token);
    ASSERT_TRUE(RevertToSelf());
    // Passing TRUE changes whose rights are used to open the token, not whether there is one.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
}

TEST_F(SecurityTest, ProcessTokenIsNoImpersonationToken) {
    PlatSetAdministrator(true);
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE privileges[20];
    DWORD length = sizeof privileges, granted = 0;
    BOOL status = TRUE;
    // The NULL DACL would grant access and the administrator fact is set, so the failure comes
    // from the kind of token alone.
    EXPECT_FALSE(AccessCheck(Descriptor(nullptr), token, 1, &kMapping, reinterpret_cast<PPRIVILEGE_SET>(privileges),
                             &length, &granted, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_IMPERSONATION_TOKEN));
    CloseHandle(token);
}

TEST_F(SecurityTest, SidLayout) {
    // The authority is stored high byte first, the subauthorities low byte first.
    const BYTE expected[16] = {1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 2, 0, 0};
    ASSERT_EQ(GetLengthSid(admins_), 16u);
    EXPECT_EQ(std::memcmp(admins_, expected, 16), 0);
    EXPECT_TRUE(IsValidSid(admins_));
    BYTE copy[16];
    ASSERT_TRUE(CopySid(sizeof copy, copy, admins_));
    EXPECT_TRUE(EqualSid(copy, admins_));
    EXPECT_FALSE(EqualSid(everyone_, admins_));
    EXPECT_FALSE(CopySid(8, copy, admins_));
    // The first byte is the revision, which must be 1.
    BYTE bad[8] = {2, 0};
    EXPECT_FALSE(IsValidSid(bad));
}

TEST_F(SecurityTest, AclLayoutAndItsRoom) {
    PACL acl = NewAcl(1);
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION2, 3, admins_));
    // The size field covers the whole buffer, 8 + 24 = 32, not just the part in use.
    const BYTE header[8] = {2, 0, 32, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(acl_.data(), header, 8), 0);
    const BYTE ace[8] = {ACCESS_ALLOWED_ACE_TYPE, 0, 24, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(acl_.data() + 8, ace, 8), 0);
    EXPECT_EQ(std::memcmp(acl_.data() + 16, admins_, 16), 0);
    EXPECT_TRUE(IsValidAcl(acl));
    // The first ACE filled the buffer, so even the 20 bytes for Everyone find no room.
    EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION2, 1, everyone_));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
    LPVOID first = nullptr;
    ASSERT_TRUE(GetAce(acl, 0, &first));
    EXPECT_EQ(first, acl_.data() + 8);
    EXPECT_FALSE(InitializeAcl(acl, 4, ACL_REVISION2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(SecurityTest, AllowedEntriesCarryTheirInheritanceFlags) {
    PACL acl = NewAcl(1);
    // The refused call must add nothing: the next ACE is expected at offset 8, right behind the
    // header.
    EXPECT_FALSE(AddAccessAllowedAceEx(acl, ACL_REVISION2, 0x40, 1, admins_));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    ASSERT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION2, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, 0x1F01FF,
                                      everyone_));
    // The flags are 1 | 2 = 3 and the size is 8 + 12 = 20.
    const BYTE ace[8] = {ACCESS_ALLOWED_ACE_TYPE, 3, 20, 0, 0xFF, 0x01, 0x1F, 0};
    EXPECT_EQ(std::memcmp(acl_.data() + 8, ace, 8), 0);
    EXPECT_TRUE(Check(Descriptor(acl), 3)) << "the entry still grants";
}

// Files carry no security in the stand-in: a valid request fails plainly, never silently.
TEST_F(SecurityTest, FileSecurityIsRefusedClearly) {
    SECURITY_DESCRIPTOR* sd = Descriptor(NewAcl(0));
    EXPECT_FALSE(SetFileSecurityW(u"C:\\Windows", DACL_SECURITY_INFORMATION, sd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_FALSE(SetFileSecurityW(u"C:\\Nowhere", DACL_SECURITY_INFORMATION, sd));
    // A missing path must give a different error, so it can be told from the refusal of a valid
    // request.
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_FALSE(SetFileSecurityW(u"C:\\Windows", DACL_SECURITY_INFORMATION, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
}

TEST_F(SecurityTest, NullDaclGrantsAndEmptyDaclDenies) {
    DWORD granted = 0;
    EXPECT_TRUE(Check(Descriptor(nullptr), 1, &granted));
    EXPECT_EQ(granted, 1u);
    EXPECT_TRUE(Check(Descriptor(nullptr, false), 2));
    // With no ACE to grant it, the bit is denied, and granted must be reset to 0 rather than keep
    // the 1 from the first check.
    EXPECT_FALSE(Check(Descriptor(NewAcl(0)), 1, &granted));
    EXPECT_EQ(granted, 0u);
    // This relies on Check's clean-up calls leaving the last error as AccessCheck set it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(SecurityTest, AcesDecideInOrderWithGenericMapping) {
    PACL acl = NewAcl(2);
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION2, GENERIC_READ, everyone_));
    SECURITY_DESCRIPTOR* sd = Descriptor(acl);
    DWORD granted = 0;
    EXPECT_TRUE(Check(sd, 1, &granted)) << "GENERIC_READ maps to 1";
    EXPECT_FALSE(Check(sd, 2));
    // MAXIMUM_ALLOWED asks for whatever the DACL yields, which here is the mapped read bit alone.
    EXPECT_TRUE(Check(sd, MAXIMUM_ALLOWED, &granted));
    EXPECT_EQ(granted, 1u);

    // This refills acl_, so acl and sd from above no longer describe the read-only case.
    PACL denyFirst = NewAcl(2);
    ASSERT_TRUE(AddAccessDeniedAce(denyFirst, ACL_REVISION2, 1, everyone_));
    ASSERT_TRUE(AddAccessAllowedAce(denyFirst, ACL_REVISION2, 3, everyone_));
    // The deny entry settles bit 1 before the allow entry is reached; bit 2 is not denied, so the
    // allow entry with mask 3 still grants it.
    EXPECT_FALSE(Check(Descriptor(denyFirst), 1));
    EXPECT_TRUE(Check(Descriptor(denyFirst), 2));
}

TEST_F(SecurityTest, AccessCheckRefusals) {
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token));
    BYTE privileges[20];
    DWORD length = sizeof privileges, granted = 0;
    BOOL status = FALSE;
    auto privilegeSet = reinterpret_cast<PPRIVILEGE_SET>(privileges);
    // Generic bits in the ACEs are mapped by the check, but those in the desired access must be
    // mapped by the caller beforehand.
    EXPECT_FALSE(AccessCheck(Descriptor(nullptr), token, GENERIC_READ, &kMapping, privilegeSet, &length, &granted, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GENERIC_NOT_MAPPED));
    // Too small for a PRIVILEGE_SET with one entry. The failing call writes the needed 20 back,
    // which also makes length valid for the next call.
    length = 8;
    EXPECT_FALSE(AccessCheck(Descriptor(nullptr), token, 1, &kMapping, privilegeSet, &length, &granted, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length, 20u);
    SECURITY_DESCRIPTOR noOwner;
    InitializeSecurityDescriptor(&noOwner, SECURITY_DESCRIPTOR_REVISION);
    EXPECT_FALSE(AccessCheck(&noOwner, token, 1, &kMapping, privilegeSet, &length, &granted, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
    EXPECT_FALSE(InitializeSecurityDescriptor(&noOwner, 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_REVISION));
    CloseHandle(token);
}

TEST_F(SecurityTest, MembershipAndGenericMask) {
    // Starts as TRUE so that the first check proves the call writes its answer. The null token
    // stands for the caller's own.
    BOOL member = TRUE;
    ASSERT_TRUE(CheckTokenMembership(nullptr, admins_, &member));
    EXPECT_FALSE(member);
    ASSERT_TRUE(CheckTokenMembership(nullptr, everyone_, &member));
    EXPECT_TRUE(member);
    PlatSetAdministrator(true);
    ASSERT_TRUE(CheckTokenMembership(nullptr, admins_, &member));
    EXPECT_TRUE(member);

    // The generic bits are replaced by 1 and 3, and the specific bit 0x100 stays: 1 | 3 | 0x100 =
    // 0x103.
    DWORD mask = GENERIC_READ | GENERIC_ALL | 0x100;
    MapGenericMask(&mask, &kMapping);
    EXPECT_EQ(mask, 0x103u);
}

}  // namespace
