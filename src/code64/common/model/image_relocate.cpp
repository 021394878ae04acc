// Relocation of a ModelImage, and the check of an unrelocated block read from outside.
//
// Both walk the same graph through one walker: the node list with its value data, the
// NodeConditionBlocks with their chains, the command groups and the font arrays. In
// check mode every reference must point inside the block, records must lie inside it
// and must not overlap one another, list links must reach records not seen before (so
// no chain loops), texts must end inside the block and every JudgeProgram must pass
// MdlValidateProgram. In relocate mode the same walk turns offsets into addresses;
// every record is visited once, so a shared record is relocated once. A block read from a
// cache file is checked and relocated in one walk: each reference is checked before it
// becomes an address, and a block that fails is the caller's to free.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "model/image_serialize.h"
#include "model/judge_eval.h"

#include "model/image_value_kinds.h"
namespace {

enum RecordKind : BYTE {
    kFree = 0,
    kRecNode = 1, kRecOptionCommand, kRecText, kRecWideText, kRecValueList, kRecPaper, kRecSlot, kRecFontTbl,
    kRecGeometry, kRecBoolean, kRecNumeric, kRecString, kRecU16Array, kRecRefArray, kRecProgram, kRecValueCondition,
    kRecAction, kRecTransact, kRecAlertAction, kRecAlert, kRecBlock, kRecGroup, kRecEntry, kRecFont,
};
constexpr BYTE kStartMark = 0x80;

class Walker {
public:
    // With check and relocate both set the walk checks as in check mode and turns each
    // reference it accepted into an address.
    Walker(BYTE* image, size_t size, bool relocate, bool checkToo = false)
        : img_(image), size_(size), relocate_(relocate && !checkToo), fuse_(relocate && checkToo),
          owner_(size, kFree) {
        if (fuse_) relocated_.assign(size / 64 + 1, 0);
    }

    bool Run() {
        if (!relocate_) {
            // The FileVersion must end inside its 16 characters.
            bool terminated = false;
            for (size_t i = 0; i < kImgFileVersionChars; ++i)
                if (ImgU16(img_, kImgFileVersion + 2 * i) == 0) terminated = true;
            if (!terminated) return Fail("FileVersion is not terminated");
        }
        Blocks();
        Nodes();
        Tail();
        return ok_;
    }
    const char* reason = nullptr;

private:
    bool Fail(const char* why) {
        if (ok_) reason = why;
        ok_ = false;
        return false;
    }

    // Reads a reference field and, when relocating, turns it into an address. Gives the
    // target's offset, 0 for none.
    size_t Ref(size_t field, bool tagged) {
        if (!ok_) return 0;
        const uint64_t v = ImgU64(img_, field);
        if (v == 0) return 0;
        const uint64_t base = reinterpret_cast<uintptr_t>(img_);
        if (relocate_) {
            if (tagged) {
                if ((v & 1) == 0) return static_cast<size_t>(v - base);  // already an address
                const size_t off = MdlTaggedOffset(v);
                ImgPutU64(img_, field, base + off);
                return off;
            }
            ImgPutU64(img_, field, base + v);
            return static_cast<size_t>(v);
        }
        const bool fieldDone = fuse_ && Relocated(field);
        if (fieldDone) return static_cast<size_t>(v - base);  // read before in this walk
        size_t off;
        if (tagged) {
            if ((v & 1) == 0 || (v >> 32) != 0) return Fail("bad tagged reference"), 0;
            off = MdlTaggedOffset(v);
        } else {
            off = static_cast<size_t>(v);
        }
        if (off < kImageHeaderSize || off >= size_) return Fail("reference outside the image"), 0;
        if (fuse_) {
            ImgPutU64(img_, field, base + off);
            relocated_[field / 64] |= uint64_t{1} << (field % 64);
        }
        return off;
    }
    bool Relocated(size_t field) const { return (relocated_[field / 64] >> (field % 64)) & 1; }

    // Takes [off, off + len) for a record of a kind. True when the record is new and must
    // be walked; false when it was seen before (same kind, same start) or is bad.
    bool Claim(size_t off, size_t len, BYTE kind, bool mayRepeat) {
        if (!ok_ || off == 0) return false;
        if (off < kImageHeaderSize || off > size_ || len > size_ - off) return Fail("record outside the image");
        if (owner_[off] == (kind | kStartMark)) {
            if (!mayRepeat) return Fail("chain loops back");
            return false;
        }
        if (relocate_) {
            owner_[off] = kind | kStartMark;
            return true;
        }
        if (!AllFree(off, len)) return Fail("records overlap");
        if (len == 0) return true;
        std::memset(&owner_[off], kind, len);
        owner_[off] = kind | kStartMark;
        return true;
    }

    // True when no record owns a byte of [off, off + len); eight bytes at a time, as every
    // byte of the image is claimed once.
    bool AllFree(size_t off, size_t len) const {
        const BYTE* p = owner_.data() + off;
        size_t i = 0;
        for (; i + 8 <= len; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word != 0) return false;
        }
        for (; i < len; ++i)
            if (p[i] != kFree) return false;
        return true;
    }

    void Text(size_t field) {
        const size_t off = Ref(field, false);
        if (off == 0 || relocate_) return;
        const void* end = std::memchr(img_ + off, 0, size_ - off);
        if (end == nullptr) {
            Fail("text runs past the image");
            return;
        }
        Claim(off, static_cast<const BYTE*>(end) - (img_ + off) + 1, kRecText, true);
    }
    void WideText(size_t field) {
        const size_t off = Ref(field, false);
        if (off == 0 || relocate_) return;
        if (off % 2 != 0) {
            Fail("UTF-16 text out of step");  // callers read it as WCHAR text
            return;
        }
        for (size_t p = off; p + 1 < size_; p += 2)
            if (ImgU16(img_, p) == 0) {
                Claim(off, p + 2 - off, kRecWideText, true);
                return;
            }
        Fail("text runs past the image");
    }

    void Program(size_t field) {
        const size_t off = Ref(field, true);
        if (off == 0) return;
        size_t len = 4;
        if (!relocate_ && off % kJudgeRecordSize != 0) {
            Fail("JudgeProgram out of step");
            return;
        }
        if (!relocate_ && (len = MdlProgramLength(img_ + off, size_ - off)) == 0) {
            Fail("JudgeProgram fails validation");
            return;
        }
        Claim(off, len, kRecProgram, true);
    }

    // A chain of records linked by a next field at offset 0.
    template <typename Body>
    void Chain(size_t field, bool tagged, size_t recordSize, BYTE kind, Body body) {
        size_t off = Ref(field, tagged);
        bool first = true;
        while (off != 0 && ok_) {
            if (!Claim(off, recordSize, kind, first)) return;
            first = false;
            body(off);
            off = Ref(off, tagged);
        }
    }

    // 2. Blocks and their condition chains.
    void Transacts(size_t field) {
        Chain(field, true, kTransactSize, kRecTransact, [&](size_t t) {
            Program(t + kTrJudge);
            Chain(t + kTrActions, true, kActionSize, kRecAction, [](size_t) {});
        });
    }
    void Blocks() {
        Chain(kImgFirstBlock, false, kBlockSize, kRecBlock, [&](size_t b) {
            blockStarts_.push_back(b);
            Program(b + kBlkDisable);
            Program(b + kBlkHide);
            Program(b + kBlkInfo);
            Chain(b + kBlkValues, true, kValueConditionSize, kRecValueCondition, [&](size_t v) {
                Program(v + kVcDisable);
                Program(v + kVcHide);
                Program(v + kVcInfo);
            });
            Chain(b + kBlkAlerts, true, kAlertSize, kRecAlert, [&](size_t a) {
                Program(a + kAlJudge);
                Chain(a + kAlAlertActions, true, kAlertActionSize, kRecAlertAction,
                      [&](size_t aa) { Transacts(aa + kAaTransact); });
            });
            Transacts(b + kBlkTransact);
            Transacts(b + kBlkTransact2);
        });
    }

    // 1. Nodes and their value data.
    size_t Values(size_t field, WORD kind) {
        if (kind == 0) {
            if (!relocate_ && ImgU64(img_, field) != 0) Fail("value data for a kind without values");
            return 0;
        }
        switch (kind) {
            case kTypeBoolean: {
                const size_t off = Ref(field, false);
                if (Claim(off, kBooleanSize, kRecBoolean, false)) {
                    Text(off + kBooleanTrueText);
                    Text(off + kBooleanFalseText);
                }
                return off;
            }
            case kTypeNumeric: {
                const size_t off = Ref(field, false);
                Claim(off, kNumericSize, kRecNumeric, false);
                return off;
            }
            case kTypeString: {
                const size_t off = Ref(field, false);
                Claim(off, kStringSize, kRecString, false);
                return off;
            }
            default: break;
        }
        const size_t firstOff = ok_ ? static_cast<size_t>(ImgU64(img_, field)) : 0;
        const size_t entrySize = MdlValueEntrySize(kind);
        const BYTE recKind = kind == kTypePickPage ? kRecPaper
                             : kind == kTypePickSlot ? kRecSlot
                             : kind == kTypeFontTbl ? kRecFontTbl : kRecValueList;
        Chain(field, false, entrySize, recKind, [&](size_t e) {
            Text(e + kValueText);
            if (kind == kTypePickPage) {
                Chain(e + kPaperGeometry, false, kGeometrySize, kRecGeometry, [](size_t) {});
            } else if (kind == kTypePickSlot) {
                const LONG count = ImgI32(img_, e + kSlotCount);
                if (!relocate_ && count < 0) {
                    Fail("negative tray paper count");
                    return;
                }
                const size_t off = Ref(e + kSlotPapers, false);
                if (!relocate_ && count > 0 && off == 0) Fail("tray papers missing");
                if (off) Claim(off, 2 * size_t(count), kRecU16Array, false);
            } else if (kind == kTypeFontTbl) {
                const LONG count = ImgI32(img_, e + kFontTblCount);
                if (!relocate_ && count < 0) {
                    Fail("negative font pair count");
                    return;
                }
                for (size_t arrayField : {e + kFontTblFirst, e + kFontTblSecond}) {
                    const size_t arr = Ref(arrayField, false);
                    if (!relocate_ && count > 0 && arr == 0) Fail("font pair names missing");
                    if (arr && Claim(arr, 8 * size_t(count), kRecRefArray, false))
                        for (LONG i = 0; i < count && ok_; ++i) Text(arr + 8 * size_t(i));
                }
            }
        });
        return firstOff;
    }

    void Nodes() {
        std::vector<size_t> sharing;
        std::vector<std::pair<size_t, WORD>> plainData;  // value data offset and kind, sorted below
        Chain(kImgNodeList, false, kNodeSize, kRecNode, [&](size_t n) {
            const size_t command = Ref(n + kNodeOptionCommand, false);
            if (Claim(command, kOptionCommandSize, kRecOptionCommand, false)) {
                Text(command);
                Text(command + 8);
            }
            const size_t block = Ref(n + kNodeBlock, false);
            if (!relocate_ && block != 0 && owner_[block] != (kRecBlock | kStartMark)) Fail("node names no block");
            if (ImgI16(img_, n + kNodeVariant) != 0) {
                sharing.push_back(n);
                return;
            }
            const WORD kind = MdlSerialKind(ImgU16(img_, n + kNodeTypeWord));
            const size_t data = Values(n + kNodeValues, kind);
            if (data) plainData.emplace_back(data, kind);
        });
        // Sorted by offset, the first entry of an offset first, as a map would keep it.
        std::stable_sort(plainData.begin(), plainData.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Sharing nodes refer to value data of a plain node, which is relocated with it.
        for (size_t n : sharing) {
            if (!ok_) return;
            if (!relocate_) {
                const uint64_t v = ImgU64(img_, n + kNodeValues);
                if (v != 0) {
                    auto it = std::lower_bound(plainData.begin(), plainData.end(), static_cast<size_t>(v),
                                               [](const auto& e, size_t off) { return e.first < off; });
                    const WORD kind = MdlSerialKind(ImgU16(img_, n + kNodeTypeWord));
                    if (it == plainData.end() || it->first != v || (kind != 0 && it->second != kind))
                        Fail("sharing node names no value data of its kind");
                }
            }
            Ref(n + kNodeValues, false);
        }
        // The node table.
        for (DWORD id = 1; id <= 10434 && ok_; ++id) {
            const size_t slot = MdlNodeSlotOffset(id);
            if (slot == 0) continue;
            const size_t node = Ref(slot, false);
            if (!relocate_ && node != 0 && owner_[node] != (kRecNode | kStartMark)) Fail("node table names no node");
            if (id == 1542) id = 10000;
        }
    }

    // 3. Tail.
    void Group(size_t field, int depth) {
        const size_t g = Ref(field, false);
        if (!Claim(g, kCommandGroupSize, kRecGroup, false)) return;
        if (depth > kMaxCommandGroupDepth) {
            Fail("command groups nested too deep");
            return;
        }
        Program(g + kCgJudge);
        for (size_t list : {g + kCgThen, g + kCgElse}) {
            size_t e = Ref(list, false);
            while (e != 0 && ok_) {
                const uint64_t kind = relocate_ ? ImgU64(img_, e + kCeKind) : (e + 16 <= size_ ? ImgU64(img_, e + kCeKind) : 0);
                if (kind < 1 || kind > 4) {
                    Fail("unknown command entry");
                    return;
                }
                if (!Claim(e, kCommandEntrySize[kind], kRecEntry, false)) return;
                if (kind == kCommandKindString) Text(e + kCeText);
                if (kind == kCommandKindCondition) Group(e + kCeGroup, depth + 1);
                e = Ref(e + kCeNext, false);
            }
        }
    }

    void Tail() {
        WideText(kImgResDllName);
        WideText(kImgExcDllName);
        for (size_t g = 0; g < kImgCommandGroupCount; ++g) Group(kImgJobStart + 8 * g, 0);
        const size_t arrays[2] = {kImgDeviceFonts, kImgFontCartridge};
        const size_t counts[2] = {kImgDeviceFontCount, kImgFontCartridgeCount};
        for (int k = 0; k < 2 && ok_; ++k) {
            const LONG count = ImgI32(img_, counts[k]);
            const size_t arr = Ref(arrays[k], false);
            if (arr == 0) continue;
            if (count < 0) {
                Fail("negative font count");
                return;
            }
            if (!Claim(arr, 8 * size_t(count), kRecRefArray, false)) return;
            for (LONG i = 0; i < count && ok_; ++i) {
                const size_t font = Ref(arr + 8 * size_t(i), false);
                if (Claim(font, kFontRecordSize, kRecFont, false)) Text(font + kFontName);
            }
        }
        // Header offset 15928 becomes an address as well (it was read as an offset above).
    }

    BYTE* img_;
    size_t size_;
    bool relocate_;
    bool fuse_;
    std::vector<uint64_t> relocated_;  // fields already turned into addresses (fused walk)
    bool ok_ = true;
    std::vector<BYTE> owner_;
    std::vector<size_t> blockStarts_;
};

}  // namespace

BOOL MdlCheckImage(const BYTE* block, size_t size, const char** reason) {
    if (reason) *reason = nullptr;
    if (block == nullptr || size <= kImageHeaderSize || ImgU32(block, kImgTotalSize) != size) {
        if (reason) *reason = "size does not match the header";
        return FALSE;
    }
    try {
        Walker w(const_cast<BYTE*>(block), size, false);
        const bool ok = w.Run();
        if (reason) *reason = w.reason;
        return ok ? TRUE : FALSE;
    } catch (...) {
        if (reason) *reason = "out of memory";
        return FALSE;
    }
}

ModelImage* MdlCheckAndRelocateImage(BYTE* block, size_t size, const char** reason) {
    if (reason) *reason = nullptr;
    if (block == nullptr || size <= kImageHeaderSize || ImgU32(block, kImgTotalSize) != size) {
        if (reason) *reason = "size does not match the header";
        return nullptr;
    }
    try {
        Walker w(block, size, true, true);
        const bool ok = w.Run();
        if (reason) *reason = w.reason;
        return ok ? reinterpret_cast<ModelImage*>(block) : nullptr;
    } catch (...) {
        if (reason) *reason = "out of memory";
        return nullptr;
    }
}

ModelImage* MdlRelocateImage(BYTE* block) {
    if (block == nullptr) return nullptr;
    try {
        Walker w(block, ImgU32(block, kImgTotalSize), true);  // allocates before touching the block
        w.Run();
    } catch (...) {
        return nullptr;
    }
    return reinterpret_cast<ModelImage*>(block);
}
