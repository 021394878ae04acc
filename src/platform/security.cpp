// Security of the platform stand-in: tokens, SIDs, ACLs, absolute security descriptors and
// the access check, in Windows' binary layouts.
// A token holds the user's SID, Everyone, Interactive, Authenticated Users and BUILTIN\Users,
// and BUILTIN\Administrators only when the administrator fact is set; it is taken when the
// token is opened. A process token is a primary token; only a thread's impersonation token
// (after ImpersonateSelf) passes AccessCheck, as on Windows.
#include "plat_internal.h"

#include <cstring>

namespace plat {
namespace {

using Sid = std::vector<BYTE>;

// The object behind a token handle. NewToken fills it once; CheckTokenMembership and AccessCheck
// then only read it, finding it through HandleAs by the kind given to the base here.
struct TokenObject : KernelObject {
    TokenObject() : KernelObject(ObjectKind::Token) {}
    // True from OpenThreadToken, false from OpenProcessToken. Where it is false,
    // CheckTokenMembership and AccessCheck refuse the token with ERROR_NO_IMPERSONATION_TOKEN.
    bool impersonation = false;
    // AccessCheck compares element 0 with a descriptor's owner, so the order matters and the list
    // must not be empty.
    std::vector<Sid> sids;  // the user's SID first
};

// Kept per thread, so ImpersonateSelf on one thread does not let another open a thread token. It
// is only a flag: the token itself is built when OpenThreadToken asks for it.
thread_local bool t_impersonating = false;

// Builds the binary layout: revision, sub-authority count, six authority bytes with the most
// significant first, then 4 bytes for each sub-authority. MakeSid(5, {32, 544}) gives 8 + 4 * 2 =
// 16 bytes and reads S-1-5-32-544.
Sid MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
    // The zero fill also supplies authority bytes 2 to 6; only byte 7 is set below, so this helper
    // can express authorities up to 255.
    Sid sid(8 + 4 * subAuthorities.size(), 0);
    sid[0] = SID_REVISION;
    sid[1] = static_cast<BYTE>(subAuthorities.size());
    sid[7] = authority;
    size_t at = 8;
    for (DWORD sub : subAuthorities) {
        std::memcpy(sid.data() + at, &sub, 4);
        at += 4;
    }
    return sid;
}

// Builds the list afresh on each call. NewToken keeps the result as a snapshot, while
// GrantedByDacl and a null token in CheckTokenMembership follow the facts of the moment.
std::vector<Sid> TokenSids(const Facts& facts) {
    std::vector<Sid> sids = {
        MakeSid(5, {21, 3623811015u, 3361044348u, 30300820u, 1001}),  // the machine's user
        MakeSid(1, {0}),                                               // Everyone
        MakeSid(5, {4}),                                               // Interactive
        MakeSid(5, {11}),                                              // Authenticated Users
        MakeSid(5, {32, 545}),                                         // BUILTIN\Users
    };
    // Appended at the end, so the user's SID stays at index 0 with or without the fact.
    if (facts.administrator) sids.push_back(MakeSid(5, {32, 544}));  // BUILTIN\Administrators
    return sids;
}

HANDLE NewToken(bool impersonation) {
    auto token = std::make_shared<TokenObject>();
    token->impersonation = impersonation;
    token->sids = TokenSids(CurrentFacts());
    return AddHandle(token);
}

// Looks only at the first two bytes. The caller must know that the memory really holds the 8 + 4 *
// count bytes the SID claims; WalkAcl checks that separately against the size of the ACE.
bool ValidSid(const void* sid) {
    if (sid == nullptr) return false;
    const auto* bytes = static_cast<const BYTE*>(sid);
    return bytes[0] == SID_REVISION && bytes[1] <= SID_MAX_SUB_AUTHORITIES;
}

// Reads the count byte without a null test, so callers test the pointer first. One sub-authority
// gives 12 bytes, and the limit of 15 gives 68.
DWORD SidLength(const void* sid) { return 8 + 4 * static_cast<const BYTE*>(sid)[1]; }

// Two SIDs are the same when their bytes are. The lengths are compared first so that memcmp stays
// inside both, and an invalid SID matches nothing.
bool HoldsSid(const std::vector<Sid>& sids, const void* sid) {
    if (!ValidSid(sid)) return false;
    for (const Sid& held : sids)
        if (held.size() == SidLength(sid) && std::memcmp(held.data(), sid, held.size()) == 0) return true;
    return false;
}

// The ACEs of an ACL after checking that each lies inside it; false for a damaged ACL.
struct AceView {
    // Either allowed or denied, because WalkAcl hands out no other type. GrantedByAces relies on
    // this when it treats whatever is not allowed as denied.
    BYTE type;
    BYTE flags;
    // As stored in the ACL, so generic bits may still be set until GrantedByAces maps them.
    ACCESS_MASK mask;
    // Points into the ACL itself, so a view is good only while the ACL's memory lives and stays
    // unchanged.
    const BYTE* sid;
};

// Both outputs are optional. On success *end is the offset of the first free byte, 8 for an ACL
// without entries, and AddAce writes there. On failure *end is untouched, but aces may already
// hold the entries before the damaged one.
bool WalkAcl(const ACL* acl, std::vector<AceView>* aces, size_t* end) {
    if (acl == nullptr || acl->AclRevision < ACL_REVISION2 || acl->AclRevision > ACL_REVISION4 ||
        acl->AclSize < sizeof(ACL))
        return false;
    const auto* base = reinterpret_cast<const BYTE*>(acl);
    size_t at = sizeof(ACL);
    for (WORD i = 0; i < acl->AceCount; ++i) {
        ACE_HEADER header;
        // The header must fit before it is read, since AceCount alone does not prove that another
        // entry is there.
        if (at + sizeof header > acl->AclSize) return false;
        std::memcpy(&header, base + at, sizeof header);
        // A size below the header's could keep the walk from moving on, the multiple of 4 keeps
        // the next entry aligned, and the last test keeps the whole entry inside the ACL.
        if (header.AceSize < sizeof header || header.AceSize % 4 != 0 || at + header.AceSize > acl->AclSize)
            return false;
        // Entries of other types are stepped over by their size: they do not make the ACL invalid,
        // and they have no part in the access decision.
        if (header.AceType == ACCESS_ALLOWED_ACE_TYPE || header.AceType == ACCESS_DENIED_ACE_TYPE) {
            const BYTE* sid = base + at + 8;
            // The order matters: 16 bytes guarantee that the SID's fixed part can be read,
            // ValidSid then accepts the count, and only then is the full length compared. A SID
            // with two sub-authorities takes 16 bytes, so its ACE needs at least 24.
            if (header.AceSize < 8 + 8 || !ValidSid(sid) || 8 + SidLength(sid) > header.AceSize) return false;
            if (aces) {
                AceView ace{header.AceType, header.AceFlags, 0, sid};
                std::memcpy(&ace.mask, base + at + 4, sizeof ace.mask);
                aces->push_back(ace);
            }
        }
        at += header.AceSize;
    }
    if (end) *end = at;
    return true;
}

// Appends one entry behind the last. GrantedByAces decides in list order, so a denial must be
// added before the grant it is to override. Nothing is written until all checks have passed, so a
// failed call leaves the ACL as it was.
BOOL AddAce(PACL acl, BYTE type, DWORD mask, PSID sid, BYTE flags = 0) {
    size_t end = 0;
    if (!WalkAcl(acl, nullptr, &end)) {
        SetLastError(ERROR_INVALID_ACL);
        return FALSE;
    }
    if (!ValidSid(sid)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    // Header, mask and SID. A SID with one sub-authority gives 8 + 12 = 20, so in an empty ACL the
    // entry fills bytes 8 to 27. The largest valid SID gives 76, which fits the WORD below.
    const size_t size = 8 + SidLength(sid);
    if (end + size > acl->AclSize) {
        SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
        return FALSE;
    }
    auto* at = reinterpret_cast<BYTE*>(acl) + end;
    const ACE_HEADER header{type, flags, static_cast<WORD>(size)};
    std::memcpy(at, &header, sizeof header);
    std::memcpy(at + 4, &mask, sizeof mask);
    std::memcpy(at + 8, sid, SidLength(sid));
    // Makes the new entry visible to WalkAcl; without it the next AddAce would write over the
    // entry. AclSize stays unchanged because it is the capacity, not the space used.
    ++acl->AceCount;
    return TRUE;
}

// The common gate of the three setters: it returns the typed pointer, or null with the last error
// already set, so they can simply return FALSE. A descriptor must first have gone through
// InitializeSecurityDescriptor to carry the right revision.
SECURITY_DESCRIPTOR* Descriptor(PSECURITY_DESCRIPTOR p) {
    auto* sd = static_cast<SECURITY_DESCRIPTOR*>(p);
    if (sd == nullptr || sd->Revision != SECURITY_DESCRIPTOR_REVISION) {
        SetLastError(sd ? ERROR_UNKNOWN_REVISION : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The self-relative form holds offsets where the absolute form holds pointers, so the setters
    // could not store a pointer in it.
    if (sd->Control & SE_SELF_RELATIVE) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);  // only the absolute form is offered
        return nullptr;
    }
    return sd;
}

// Sets no last error; the callers do. A missing owner or group passes here, though AccessCheck
// demands both.
bool ValidDescriptor(const SECURITY_DESCRIPTOR* sd) {
    if (sd == nullptr || sd->Revision != SECURITY_DESCRIPTOR_REVISION || (sd->Control & SE_SELF_RELATIVE)) return false;
    if (sd->Owner && !ValidSid(sd->Owner)) return false;
    if (sd->Group && !ValidSid(sd->Group)) return false;
    // The Dacl field counts only when the present bit is set. Present but null is valid and means
    // unrestricted access.
    if ((sd->Control & SE_DACL_PRESENT) && sd->Dacl && !WalkAcl(sd->Dacl, nullptr, nullptr)) return false;
    return true;
}

ACCESS_MASK Mapped(ACCESS_MASK mask, const GENERIC_MAPPING& mapping) {
    MapGenericMask(&mask, const_cast<PGENERIC_MAPPING>(&mapping));
    return mask;
}

// The rights a present, non-null DACL grants a token of these SIDs. The owner may always
// read and change the DACL; the ACEs decide the rest in order, a right denied before it is
// granted staying denied.
ACCESS_MASK GrantedByAces(const ACL* dacl, const std::vector<Sid>& sids, bool owner, const GENERIC_MAPPING& mapping) {
    // Rights that start out in granted are out of reach of the denials below, which take only what
    // is not yet granted.
    ACCESS_MASK granted = owner ? (READ_CONTROL | WRITE_DAC) : 0;
    ACCESS_MASK denied = 0;
    std::vector<AceView> aces;
    // The result is not looked at, so the caller must have checked the DACL: AccessCheck does it
    // through ValidDescriptor, GrantedByDacl with its own walk.
    WalkAcl(dacl, &aces, nullptr);
    for (const AceView& ace : aces) {
        // An inherit-only entry is meant for children of the object and says nothing about the
        // object itself.
        if ((ace.flags & INHERIT_ONLY_ACE) || !HoldsSid(sids, ace.sid)) continue;
        const ACCESS_MASK mask = Mapped(ace.mask, mapping);
        if (ace.type == ACCESS_ALLOWED_ACE_TYPE) {
            // With a denial of 0x2 followed by a grant of 0x3, denied is 0x2 and this adds 0x3 &
            // ~0x2 = 0x1.
            granted |= mask & ~denied;
        } else {
            // In the opposite order 0x3 is already granted, so a later denial of 0x2 adds 0x2 &
            // ~0x3 = 0 and changes nothing.
            denied |= mask & ~granted;
        }
    }
    return granted;
}

}  // namespace

// Answers for the current user without a token. A null or damaged DACL gives 0 here, even for the
// owner, whereas AccessCheck takes a null DACL as full access, so a caller must deal with a
// missing DACL itself.
ACCESS_MASK GrantedByDacl(const ACL* dacl, bool owner, const GENERIC_MAPPING& mapping) {
    if (!WalkAcl(dacl, nullptr, nullptr)) return 0;
    return GrantedByAces(dacl, TokenSids(CurrentFacts()), owner, mapping);
}

}  // namespace plat

using namespace plat;

extern "C" {

BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL ImpersonationLevel) {
    if (ImpersonationLevel < SecurityAnonymous || ImpersonationLevel > SecurityDelegation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_impersonating = true;
    return TRUE;
}

// Succeeds also when the thread was not impersonating. Tokens already opened keep their own
// impersonation flag and stay usable.
BOOL WINAPI RevertToSelf() {
    t_impersonating = false;
    return TRUE;
}

// ImpersonateSelf must have been called on this thread first. The output is cleared before the
// remaining checks, so a failure leaves null rather than an old handle.
BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf, PHANDLE TokenHandle) {
    if (TokenHandle == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *TokenHandle = nullptr;
    if (ThreadHandle != CurrentThreadPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // ERROR_NO_TOKEN lets a caller tell a thread without impersonation from a bad handle.
    if (!t_impersonating) {
        SetLastError(ERROR_NO_TOKEN);
        return FALSE;
    }
    *TokenHandle = NewToken(true);
    return TRUE;
}

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
    if (TokenHandle == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *TokenHandle = nullptr;
    if (ProcessHandle != CurrentProcessPseudoHandle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *TokenHandle = NewToken(false);
    return TRUE;
}

// The return value says whether the check could be made; the answer is in *IsMember, which is
// written only on success.
BOOL WINAPI CheckTokenMembership(HANDLE TokenHandle, PSID SidToCheck, PBOOL IsMember) {
    if (IsMember == nullptr || !ValidSid(SidToCheck)) {
        SetLastError(IsMember ? ERROR_INVALID_SID : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<Sid> sids;
    // Without a token the current facts decide, and no impersonation is needed.
    if (TokenHandle == nullptr) {
        sids = TokenSids(CurrentFacts());
    } else {
        auto token = HandleAs<TokenObject>(TokenHandle, ObjectKind::Token);
        if (!token) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!token->impersonation) {
            SetLastError(ERROR_NO_IMPERSONATION_TOKEN);
            return FALSE;
        }
        sids = token->sids;
    }
    *IsMember = HoldsSid(sids, SidToCheck) ? TRUE : FALSE;
    return TRUE;
}

// The caller owns the result and releases it with FreeSid. Values beyond nSubAuthorityCount are
// ignored.
BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                                     DWORD nSubAuthority0, DWORD nSubAuthority1, DWORD nSubAuthority2,
                                     DWORD nSubAuthority3, DWORD nSubAuthority4, DWORD nSubAuthority5,
                                     DWORD nSubAuthority6, DWORD nSubAuthority7, PSID* pSid) {
    // Eight is the number of sub-authority parameters, not the most a SID can hold.
    if (pIdentifierAuthority == nullptr || pSid == nullptr || nSubAuthorityCount > 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD subs[8] = {nSubAuthority0, nSubAuthority1, nSubAuthority2, nSubAuthority3,
                           nSubAuthority4, nSubAuthority5, nSubAuthority6, nSubAuthority7};
    // GPTR gives fixed memory whose handle is the pointer itself, which is why FreeSid can pass
    // the SID straight to GlobalFree.
    auto* sid = static_cast<BYTE*>(GlobalAlloc(GPTR, 8 + 4 * nSubAuthorityCount));
    if (sid == nullptr) return FALSE;
    sid[0] = SID_REVISION;
    sid[1] = nSubAuthorityCount;
    std::memcpy(sid + 2, pIdentifierAuthority->Value, 6);
    std::memcpy(sid + 8, subs, 4 * nSubAuthorityCount);
    *pSid = sid;
    return TRUE;
}

PVOID WINAPI FreeSid(PSID pSid) { return GlobalFree(pSid); }

DWORD WINAPI GetLengthSid(PSID pSid) { return pSid ? SidLength(pSid) : 0; }

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
    if (!ValidSid(pSid1) || !ValidSid(pSid2)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    // Lets the caller tell two readings of FALSE apart: ERROR_SUCCESS means different SIDs,
    // ERROR_INVALID_SID means no comparison was made.
    SetLastError(ERROR_SUCCESS);
    return SidLength(pSid1) == SidLength(pSid2) && std::memcmp(pSid1, pSid2, SidLength(pSid1)) == 0;
}

BOOL WINAPI IsValidSid(PSID pSid) { return ValidSid(pSid) ? TRUE : FALSE; }

BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid) {
    if (!ValidSid(pSourceSid) || pDestinationSid == nullptr) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    if (nDestinationSidLength < SidLength(pSourceSid)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The size was checked above, and memmove allows source and destination to overlap.
    std::memmove(pDestinationSid, pSourceSid, SidLength(pSourceSid));
    return TRUE;
}

BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision) {
    if (pSecurityDescriptor == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dwRevision != SECURITY_DESCRIPTOR_REVISION) {
        SetLastError(ERROR_UNKNOWN_REVISION);
        return FALSE;
    }
    // Leaves the descriptor absolute, with no owner, no group and no DACL present.
    std::memset(pSecurityDescriptor, 0, sizeof(SECURITY_DESCRIPTOR));
    static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor)->Revision = SECURITY_DESCRIPTOR_REVISION;
    return TRUE;
}

// Keeps the pointer, not a copy, so the ACL must outlive the descriptor. Its contents are not
// checked here but when the descriptor is used.
BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent, PACL pDacl,
                                      BOOL bDaclDefaulted) {
    SECURITY_DESCRIPTOR* sd = Descriptor(pSecurityDescriptor);
    if (sd == nullptr) return FALSE;
    // Both bits and the pointer are cleared first, so a call with bDaclPresent FALSE removes an
    // earlier DACL and ignores pDacl.
    sd->Control &= ~static_cast<WORD>(SE_DACL_PRESENT | SE_DACL_DEFAULTED);
    sd->Dacl = nullptr;
    if (bDaclPresent) {
        sd->Control |= SE_DACL_PRESENT;
        if (bDaclDefaulted) sd->Control |= SE_DACL_DEFAULTED;
        sd->Dacl = pDacl;
    }
    return TRUE;
}

// Stores the caller's pointer, so the SID must live as long as the descriptor. Null removes the
// owner, after which AccessCheck refuses the descriptor.
BOOL WINAPI SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pOwner, BOOL bOwnerDefaulted) {
    SECURITY_DESCRIPTOR* sd = Descriptor(pSecurityDescriptor);
    if (sd == nullptr) return FALSE;
    sd->Owner = pOwner;
    sd->Control = static_cast<WORD>(bOwnerDefaulted ? (sd->Control | SE_OWNER_DEFAULTED)
                                                    : (sd->Control & ~SE_OWNER_DEFAULTED));
    return TRUE;
}

BOOL WINAPI SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID pGroup, BOOL bGroupDefaulted) {
    SECURITY_DESCRIPTOR* sd = Descriptor(pSecurityDescriptor);
    if (sd == nullptr) return FALSE;
    sd->Group = pGroup;
    sd->Control = static_cast<WORD>(bGroupDefaulted ? (sd->Control | SE_GROUP_DEFAULTED)
                                                    : (sd->Control & ~SE_GROUP_DEFAULTED));
    return TRUE;
}

BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
    if (ValidDescriptor(static_cast<const SECURITY_DESCRIPTOR*>(pSecurityDescriptor))) return TRUE;
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
}

BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision) {
    // The upper limit comes from AclSize, which is a WORD.
    if (pAcl == nullptr || dwAclRevision < ACL_REVISION2 || dwAclRevision > ACL_REVISION4 || nAclLength > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (nAclLength < sizeof(ACL)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *pAcl = ACL{static_cast<BYTE>(dwAclRevision), 0, static_cast<WORD>(nAclLength), 0, 0};
    return TRUE;
}

BOOL WINAPI IsValidAcl(PACL pAcl) { return WalkAcl(pAcl, nullptr, nullptr) ? TRUE : FALSE; }

BOOL WINAPI AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
    return AddAce(pAcl, ACCESS_ALLOWED_ACE_TYPE, AccessMask, pSid);
}

BOOL WINAPI AddAccessAllowedAceEx(PACL pAcl, DWORD dwAceRevision, DWORD AceFlags, DWORD AccessMask, PSID pSid) {
    // Only the inheritance flags are meaningful on an allowed entry.
    if (AceFlags & ~static_cast<DWORD>(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | NO_PROPAGATE_INHERIT_ACE |
                                       INHERIT_ONLY_ACE | INHERITED_ACE)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    // The flags let through above all lie within 0x1F, so the cast to BYTE loses nothing.
    return AddAce(pAcl, ACCESS_ALLOWED_ACE_TYPE, AccessMask, pSid, static_cast<BYTE>(AceFlags));
}

BOOL WINAPI AddAccessDeniedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
    return AddAce(pAcl, ACCESS_DENIED_ACE_TYPE, AccessMask, pSid);
}

// Hands out a pointer into the ACL, so a change made through it changes the ACL itself.
BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce) {
    // The walk comes before AceCount is read, so a null ACL stops here, and the loop below can
    // step by AceSize without checks of its own.
    if (pAce == nullptr || !WalkAcl(pAcl, nullptr, nullptr) || dwAceIndex >= pAcl->AceCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* at = reinterpret_cast<BYTE*>(pAcl) + sizeof(ACL);
    for (DWORD i = 0; i < dwAceIndex; ++i) {
        ACE_HEADER header;
        std::memcpy(&header, at, sizeof header);
        at += header.AceSize;
    }
    *pAce = at;
    return TRUE;
}

BOOL WINAPI SetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION SecurityInformation,
                             PSECURITY_DESCRIPTOR pSecurityDescriptor) {
    if (lpFileName == nullptr || SecurityInformation == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsValidSecurityDescriptor(pSecurityDescriptor)) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return FALSE;
    }
    if (GetFileAttributesW(lpFileName) == INVALID_FILE_ATTRIBUTES) return FALSE;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// Adds the specific rights behind each generic bit, then removes the generic bits. If GenericRead
// is 0x120089, a mask of 0x80000000 becomes 0x120089. Null arguments leave everything untouched.
void WINAPI MapGenericMask(PDWORD AccessMask, PGENERIC_MAPPING GenericMapping) {
    if (AccessMask == nullptr || GenericMapping == nullptr) return;
    DWORD mask = *AccessMask;
    if (mask & GENERIC_READ) mask |= GenericMapping->GenericRead;
    if (mask & GENERIC_WRITE) mask |= GenericMapping->GenericWrite;
    if (mask & GENERIC_EXECUTE) mask |= GenericMapping->GenericExecute;
    if (mask & GENERIC_ALL) mask |= GenericMapping->GenericAll;
    *AccessMask = mask & ~static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

// TRUE means only that the check was carried out. A refusal also returns TRUE, with *AccessStatus
// FALSE and ERROR_ACCESS_DENIED, so callers must test both.
BOOL WINAPI AccessCheck(PSECURITY_DESCRIPTOR pSecurityDescriptor, HANDLE ClientToken, DWORD DesiredAccess,
                        PGENERIC_MAPPING GenericMapping, PPRIVILEGE_SET PrivilegeSet, LPDWORD PrivilegeSetLength,
                        LPDWORD GrantedAccess, LPBOOL AccessStatus) {
    auto token = HandleAs<TokenObject>(ClientToken, ObjectKind::Token);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!token->impersonation) {
        SetLastError(ERROR_NO_IMPERSONATION_TOKEN);
        return FALSE;
    }
    if (GenericMapping == nullptr || PrivilegeSetLength == nullptr || GrantedAccess == nullptr ||
        AccessStatus == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* sd = static_cast<const SECURITY_DESCRIPTOR*>(pSecurityDescriptor);
    if (!ValidDescriptor(sd) || sd->Owner == nullptr || sd->Group == nullptr) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return FALSE;
    }
    // The caller maps its request with MapGenericMask beforehand; only the masks in the ACEs are
    // mapped here.
    if (DesiredAccess & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL)) {
        SetLastError(ERROR_GENERIC_NOT_MAPPED);
        return FALSE;
    }
    if (*PrivilegeSetLength < sizeof(PRIVILEGE_SET) || PrivilegeSet == nullptr) {
        *PrivilegeSetLength = sizeof(PRIVILEGE_SET);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    PrivilegeSet->PrivilegeCount = 0;
    PrivilegeSet->Control = 0;

    const bool maximum = (DesiredAccess & MAXIMUM_ALLOWED) != 0;
    // MAXIMUM_ALLOWED is a way of asking, not a right. Left in, it would count as a right that was
    // not granted.
    const ACCESS_MASK wanted = DesiredAccess & ~static_cast<ACCESS_MASK>(MAXIMUM_ALLOWED);
    ACCESS_MASK granted = 0;
    // A DACL that is present but has no entries is a different case: it goes to GrantedByAces and
    // gives a non-owner nothing.
    if (!(sd->Control & SE_DACL_PRESENT) || sd->Dacl == nullptr) {
        // No DACL grants everything.
        granted = Mapped(GENERIC_ALL, *GenericMapping) | STANDARD_RIGHTS_ALL | wanted;
    } else {
        // Only the user's own SID is compared with the owner, so membership of a group that owns
        // the object brings no owner rights.
        granted = GrantedByAces(sd->Dacl, token->sids, HoldsSid({token->sids[0]}, sd->Owner), *GenericMapping);
    }
    // With 0x120089 granted, a request for 0x1 passes and reports 0x1, a request for 0x2 fails,
    // and MAXIMUM_ALLOWED alone reports 0x120089. A request for nothing is refused, and so is
    // ACCESS_SYSTEM_SECURITY, even without a DACL.
    const bool allowed = (wanted & ACCESS_SYSTEM_SECURITY) == 0 && (wanted & ~granted) == 0 &&
                         (maximum ? granted != 0 : wanted != 0);
    *AccessStatus = allowed ? TRUE : FALSE;
    *GrantedAccess = allowed ? (maximum ? (granted | wanted) : wanted) : 0;
    if (!allowed) SetLastError(ERROR_ACCESS_DENIED);
    return TRUE;
}

}  // extern "C"
