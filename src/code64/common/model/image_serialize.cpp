// Laying out the ModelImage: condition area, node area, tail, header.
//
// One writer does both the size computation and the layout: in a dry run it only
// counts, so the size always equals what the layout writes.
#include "model/image_serialize.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/judge_eval.h"
#include "model/model_reader.h"
#include "model/parse_state.h"
#include "qsvl/model_record.h"
#include "settings/cfg_alloc.h"

#include "qsvl/context.h"
#include "model/image_value_kinds.h"
namespace {

// Number of a parse-time reference (low 16 bits, signed), as the text stores them.
LONG RefNumber(uint64_t field) { return static_cast<SHORT>(field & 0xFFFF); }

// Counts WCHAR units up to the terminator, which is left out of the count. Callers rule out null
// first, and the text must be terminated.
size_t WideLength(const WCHAR* s) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// Appends data to the image and hands back the offset where each piece begins. With a null block
// it only moves the position, so a dry run passes through the same offsets as the real one.
// Positions start at kImageHeaderSize, which leaves 0 free to mean "nothing" in links and in the
// `first == 0` tests of the serialiser.
class ImageWriter {
public:
    explicit ImageWriter(BYTE* block, size_t cap) : block_(block), cap_(cap) {}

    size_t Put(const void* data, size_t n) {
        const size_t off = pos_;
        if (block_ != nullptr) {
            // After an overrun the position still advances, so later writes fail this test as well
            // and nothing lands past the block. The caller learns of it from failed, not from the
            // returned offset.
            if (pos_ + n > cap_) {
                failed = true;
            } else if (n != 0) {
                std::memcpy(block_ + pos_, data, n);
            }
        }
        pos_ += n;
        return off;
    }
    size_t Text(const char* s) {
        // A null text takes no room and becomes offset 0, while an empty text still gets a real
        // offset.
        if (s == nullptr) return 0;
        const size_t n = std::strlen(s);
        const size_t off = pos_;
        if (block_ != nullptr) {
            // Room is checked for the padded size although only n bytes are copied. The bytes
            // after the text are never written, which is why the block has to arrive zero-filled.
            if (pos_ + MdlPaddedTextSize(n) > cap_) failed = true;
            else std::memcpy(block_ + pos_, s, n);  // the padding stays zero
        }
        pos_ += MdlPaddedTextSize(n);
        return off;
    }
    size_t WideText(const WCHAR* s) {
        if (s == nullptr) return 0;
        // The length is in WCHAR units and the copy in bytes: a name of 5 characters copies 10.
        const size_t n = WideLength(s);
        const size_t off = pos_;
        if (block_ != nullptr) {
            if (pos_ + MdlPaddedWideTextSize(n) > cap_) failed = true;
            else std::memcpy(block_ + pos_, s, 2 * n);
        }
        pos_ += MdlPaddedWideTextSize(n);
        return off;
    }
    size_t Pos() const { return pos_; }

    // The header is built here and not in the block, because its slots are filled as offsets
    // become known and WriteNodes reads slots back, even in a dry run without a block.
    // MdlSerializeImage copies it into place at the end.
    BYTE header[kImageHeaderSize] = {};
    bool failed = false;

private:
    BYTE* block_;
    size_t cap_;
    size_t pos_ = kImageHeaderSize;
};

// Walks the parse state and writes each piece either after the pieces it refers to or with a link
// it can already compute. The maps turn parse-time numbers and keys into image offsets, so the
// steps of Run must keep their order: nodes need blocks_, and blocks need the maps of judges,
// items, alerts and transacts. One object serves one run, since the maps are not cleared.
class Serializer {
public:
    Serializer(const ModelParseState* state, ImageWriter& w) : s_(state), w_(w) {}

    bool Run() {
        WriteConditions();
        // Condition records refer to each other by tagged references, which must not exceed
        // kMaxTaggedOffset. One test after the whole area is enough, because every offset taken so
        // far lies below this position.
        if (w_.Pos() > kMaxTaggedOffset) return false;
        if (!WriteNodes()) return false;
        if (!WriteTail()) return false;
        // Header: FileVersion (cut to 14 characters), the counts; the rest was set above.
        std::memcpy(w_.header, s_->header, 2 * kImgFileVersionMax);
        ImgPutU32(w_.header, kImgDeviceFontCount, static_cast<DWORD>(s_->HeaderLong(kImgDeviceFontCount)));
        ImgPutU32(w_.header, kImgFontCartridgeCount, static_cast<DWORD>(s_->HeaderLong(kImgFontCartridgeCount)));
        // The total is later stored as a 32-bit number, so a larger image is refused here instead
        // of being cut by the DWORD cast.
        return w_.Pos() <= 0xFFFFFFFFu;
    }

private:
    // Only the low 16 bits of the field count: 0x1FFFE stands for number -2, whatever the upper
    // bits hold.
    uint64_t JudgeRef(uint64_t field) const { return Lookup(judges_, RefNumber(field)); }
    static uint64_t Lookup(const std::unordered_map<LONG, uint64_t>& map, LONG n) {
        // Number 0 means no reference. A number without a record also gives 0, so a dangling
        // reference does not stop the image from being built.
        if (n == 0) return 0;
        auto it = map.find(n);
        return it == map.end() ? 0 : it->second;
    }

    // 1. The condition area.
    void WriteConditions() {
        // The lists go out in the order of their dependencies: actions before transacts, transacts
        // before alert actions, those before alerts, and the exclusive blocks last. A lookup made
        // before its map is filled would quietly give 0.
        for (const JudgeRecord* j = s_->judges; j; j = j->next) {
            // A negative programSize counts as 0. The copy ends with the end record, so a 40-byte
            // program whose third record is the end takes 12 bytes.
            const size_t len = MdlProgramLength(j->program, static_cast<size_t>(std::max<LONG>(j->programSize, 0)));
            // A program that fails validation gets no map entry, so references to it resolve to 0
            // as if it had never been defined.
            if (len == 0) continue;
            const size_t off = w_.Put(j->program, len);
            judges_.emplace(j->number, MdlTaggedRef(off));
        }
        for (const ItemRecord* r = s_->items; r; r = r->next) {
            size_t first = 0;
            for (const ValueCondition* e = r->first; e; e = e->next) {
                BYTE rec[kValueConditionSize] = {};
                // Entries of one record lie back to back, so for an entry at position P the next
                // one is at P + kValueConditionSize. This holds only while nothing is written
                // between reading Pos and the Put of this entry.
                if (e->next) ImgPutU64(rec, kVcNext, MdlTaggedRef(w_.Pos() + kValueConditionSize));
                ImgPutU64(rec, kVcDisable, JudgeRef(e->disable));
                ImgPutU64(rec, kVcHide, JudgeRef(e->hide));
                ImgPutU64(rec, kVcInfo, JudgeRef(e->information));
                ImgPutU16(rec, kVcValue, e->value);
                const size_t off = w_.Put(rec, sizeof rec);
                if (first == 0) first = off;
            }
            // emplace keeps an existing entry: when two records bear the same number, both are
            // written but references go to the first.
            items_.emplace(r->number, MdlTaggedRef(first));
        }
        for (const ActionRecord* r = s_->actions; r; r = r->next) {
            size_t first = 0;
            for (const ActionEntry* e = r->first; e; e = e->next) {
                BYTE rec[kActionSize];
                // The parse entry is copied whole and its link then replaced, so both layouts must
                // agree over kActionSize bytes. A pointer field left as copied would put a process
                // address into the image.
                std::memcpy(rec, e, sizeof rec);
                ImgPutU64(rec, kActNext, e->next ? MdlTaggedRef(w_.Pos() + kActionSize) : 0);
                const size_t off = w_.Put(rec, sizeof rec);
                if (first == 0) first = off;
            }
            actions_.emplace(r->number, MdlTaggedRef(first));
        }
        for (const TransactRecord* r = s_->transacts; r; r = r->next) {
            size_t first = 0;
            for (const TransactEntry* e = r->first; e; e = e->next) {
                BYTE rec[kTransactSize] = {};
                if (e->next) ImgPutU64(rec, kTrNext, MdlTaggedRef(w_.Pos() + kTransactSize));
                ImgPutU64(rec, kTrJudge, JudgeRef(e->judge));
                ImgPutU64(rec, kTrActions, Lookup(actions_, RefNumber(e->action)));
                const size_t off = w_.Put(rec, sizeof rec);
                if (first == 0) first = off;
            }
            transacts_.emplace(r->number, MdlTaggedRef(first));
        }
        for (const AlertActionRecord* r = s_->alertActions; r; r = r->next) {
            size_t first = 0;
            for (const AlertActionEntry* e = r->first; e; e = e->next) {
                BYTE rec[kAlertActionSize];
                std::memcpy(rec, e, sizeof rec);
                ImgPutU64(rec, kAaNext, e->next ? MdlTaggedRef(w_.Pos() + kAlertActionSize) : 0);
                ImgPutU64(rec, kAaTransact, Lookup(transacts_, RefNumber(e->transact)));
                const size_t off = w_.Put(rec, sizeof rec);
                if (first == 0) first = off;
            }
            alertActions_.emplace(r->number, MdlTaggedRef(first));
        }
        for (const AlertRecord* r = s_->alerts; r; r = r->next) {
            size_t first = 0;
            for (const AlertEntry* e = r->first; e; e = e->next) {
                BYTE rec[kAlertSize];
                std::memcpy(rec, e, sizeof rec);
                ImgPutU64(rec, kAlNext, e->next ? MdlTaggedRef(w_.Pos() + kAlertSize) : 0);
                ImgPutU64(rec, kAlJudge, JudgeRef(e->judge));
                ImgPutU64(rec, kAlAlertActions, Lookup(alertActions_, RefNumber(e->alertAction)));
                const size_t off = w_.Put(rec, sizeof rec);
                if (first == 0) first = off;
            }
            alerts_.emplace(r->number, MdlTaggedRef(first));
        }
        for (const ExclusiveEntry* e = s_->exclusives; e; e = e->next) {
            BYTE rec[kBlockSize];
            std::memcpy(rec, e, sizeof rec);
            // Blocks are linked by plain offsets, unlike the tagged links of the lists above. The
            // references inside a block to its programs and lists are tagged.
            ImgPutU64(rec, kBlkNext, e->next ? w_.Pos() + kBlockSize : 0);
            ImgPutU64(rec, kBlkDisable, JudgeRef(e->disable));
            ImgPutU64(rec, kBlkHide, JudgeRef(e->hide));
            ImgPutU64(rec, kBlkValues, Lookup(items_, RefNumber(e->item)));
            ImgPutU64(rec, kBlkAlerts, Lookup(alerts_, RefNumber(e->alert)));
            ImgPutU64(rec, kBlkTransact, Lookup(transacts_, RefNumber(e->transact)));
            ImgPutU64(rec, kBlkTransact2, Lookup(transacts_, RefNumber(e->transact2)));
            ImgPutU64(rec, kBlkInfo, JudgeRef(e->information));
            const size_t off = w_.Put(rec, sizeof rec);
            if (e == s_->exclusives) ImgPutU64(w_.header, kImgFirstBlock, off);
            blocks_.emplace(e->nameKey, off);  // the first block of a key wins
        }
    }

    // 2. The node area.
    bool WriteNodes() {
        // A node with a variant stores no values of its own but points at those of a plain node.
        // Sharing nodes that follow a plain one are set aside here, so that they can be placed
        // ahead of all plain nodes.
        std::vector<const ParseModelNode*> moved, rest;
        bool seenPlain = false;
        for (const ParseModelNode* n = s_->FirstNode(); n; n = n->next) {
            const bool sharing = n->variant != 0;
            if (sharing && seenPlain) moved.push_back(n);
            else rest.push_back(n);
            if (!sharing) seenPlain = true;
        }
        // Writing runs from the back of order, so every plain node is laid out before any sharing
        // one. For the list S1 P1 S2 P2 S3, moved holds S2 S3 and order becomes S3 S2 S1 P1 P2.
        // The nodes are written as P2, P1, S1, S2, S3, and the finished chain reads in the
        // sequence of order.
        std::vector<const ParseModelNode*> order(moved.rbegin(), moved.rend());
        order.insert(order.end(), rest.begin(), rest.end());

        // The keys sharing nodes will ask for, collected beforehand so that only the wanted value
        // lists are remembered. An identity node asks by its variant, any other sharing node by
        // its own nameKey.
        std::unordered_set<SHORT> sharingKeys;
        for (const ParseModelNode* n : order)
            if (n->variant != 0) sharingKeys.insert((n->typeWord & kTypeIdentity) ? n->variant : n->nameKey);
        std::unordered_map<SHORT, size_t> shared;

        size_t previous = 0;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const ParseModelNode* n = *it;
            const bool sharing = n->variant != 0;
            size_t values = 0;
            if (!sharing) {
                values = WriteValues(MdlSerialKind(n->typeWord), n->values);
                // If several plain nodes have values under one wanted key, the one written last
                // stays, which is the earliest in the parse list.
                if (values != 0 && sharingKeys.count(n->nameKey)) shared[n->nameKey] = values;
            } else {
                auto f = shared.find((n->typeWord & kTypeIdentity) ? n->variant : n->nameKey);
                // A sharing node whose key has no stored values gets 0 and is still written.
                values = f == shared.end() ? 0 : f->second;
            }
            size_t command = 0;
            if (n->optionCommand) {
                BYTE rec[kOptionCommandSize] = {};
                ImgPutU64(rec, 0, w_.Text(n->optionCommand->prefix));
                ImgPutU64(rec, 8, w_.Text(n->optionCommand->suffix));
                command = w_.Put(rec, sizeof rec);
            }
            auto b = blocks_.find(n->nameKey);
            BYTE rec[kNodeSize];
            std::memcpy(rec, n, sizeof rec);
            ImgPutU64(rec, kNodeNext, previous);
            ImgPutU64(rec, kNodeOptionCommand, command);
            ImgPutU64(rec, kNodeBlock, b == blocks_.end() ? 0 : b->second);
            ImgPutU64(rec, kNodeValues, values);
            // Bytes 42 to 47 came along with the copied parse node and are cleared, so their
            // content does not reach the image.
            std::memset(rec + 42, 0, 6);
            previous = w_.Put(rec, sizeof rec);
            const size_t slot = MdlNodeSlotOffset(n->itemId);
            // A plain node always takes the slot, and because writing runs backwards the earliest
            // plain node in the list ends up there. A sharing node takes it only while it is
            // empty, so it never displaces a plain one.
            if (slot != 0 && (!sharing || ImgU64(w_.header, slot) == 0)) ImgPutU64(w_.header, slot, previous);
        }
        ImgPutU64(w_.header, kImgNodeList, previous);
        return true;
    }

    // 3. Value data of a plain node; the offset of the list's first entry or of the record.
    size_t WriteValues(WORD kind, const void* values) {
        // MdlSerialKind gives 0 for type words without stored data, so such a node gets no value
        // data even if its pointer is set.
        if (values == nullptr || kind == 0) return 0;
        switch (kind) {
            case kTypeBoolean: {
                auto* b = static_cast<const ParseBoolean*>(values);
                BYTE rec[kBooleanSize] = {};
                ImgPutU64(rec, kBooleanValue, static_cast<uint64_t>(b->value));
                ImgPutU64(rec, kBooleanTrueText, w_.Text(b->trueText));
                ImgPutU64(rec, kBooleanFalseText, w_.Text(b->falseText));
                return w_.Put(rec, sizeof rec);
            }
            case kTypeNumeric: return w_.Put(values, kNumericSize);
            case kTypeString: return w_.Put(values, kStringSize);
            default: break;
        }
        std::vector<const ParseValueEntry*> entries;
        // List entries are written back to front, because texts and arrays of varying size lie
        // between them and the place of the next entry cannot be computed ahead. The last entry
        // links to 0, and the offset returned is that of the first.
        for (auto* e = static_cast<const ParseValueEntry*>(values); e; e = e->next) entries.push_back(e);
        size_t next = 0;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const ParseValueEntry* e = *it;
            // One buffer of font table entry size serves all list kinds, and the Put below takes
            // only MdlValueEntrySize(kind) bytes of it. A larger entry kind would need a larger
            // buffer.
            BYTE rec[kFontTblEntrySize] = {};
            ImgPutU64(rec, kValueCode, e->value & 0xFFFF);
            if (kind == kTypePickPage) {
                // The casts here and below rely on the paper, slot and font entries starting with
                // the same fields as ParseValueEntry.
                auto* p = reinterpret_cast<const ParsePaperEntry*>(e);
                std::vector<const ParseGeometry*> geos;
                for (const ParseGeometry* g = p->geometry; g; g = g->next) geos.push_back(g);
                // The geometry chain is written backwards too, so geoNext ends as the offset of
                // its first record, or 0 when there is none.
                size_t geoNext = 0;
                for (auto g = geos.rbegin(); g != geos.rend(); ++g) {
                    BYTE grec[kGeometrySize];
                    std::memcpy(grec, *g, sizeof grec);
                    ImgPutU64(grec, kGeoNext, geoNext);
                    geoNext = w_.Put(grec, sizeof grec);
                }
                ImgPutU32(rec, kPaperWidth, static_cast<DWORD>(p->paperWidth));
                ImgPutU32(rec, kPaperLength, static_cast<DWORD>(p->paperLength));
                ImgPutU64(rec, kPaperGeometry, geoNext);
            } else if (kind == kTypePickSlot) {
                auto* p = reinterpret_cast<const ParseSlotEntry*>(e);
                // A missing array or a negative count is stored as count 0, so the count never
                // promises papers that were not written.
                const LONG count = p->papers ? std::max<LONG>(p->count, 0) : 0;
                ImgPutU32(rec, kSlotCount, static_cast<DWORD>(count));
                if (count > 0) ImgPutU64(rec, kSlotPapers, w_.Put(p->papers, 2 * size_t(count)));
            } else if (kind == kTypeFontTbl) {
                auto* p = reinterpret_cast<const ParseFontTblEntry*>(e);
                const LONG count = (p->first && p->second) ? std::max<LONG>(p->count, 0) : 0;
                // The texts go out first and their offsets are gathered, then each array is
                // written as one run of 8-byte offsets. Both arrays keep the same length and
                // order, so index i pairs first[i] with second[i].
                std::vector<uint64_t> first(count), second(count);
                for (LONG i = 0; i < count; ++i) {
                    first[i] = w_.Text(p->first[i]);
                    second[i] = w_.Text(p->second[i]);
                }
                ImgPutU32(rec, kFontTblCount, static_cast<DWORD>(count));
                if (count > 0) {
                    ImgPutU64(rec, kFontTblFirst, w_.Put(first.data(), 8 * size_t(count)));
                    ImgPutU64(rec, kFontTblSecond, w_.Put(second.data(), 8 * size_t(count)));
                }
            }
            ImgPutU64(rec, kValueText, w_.Text(e->text));
            ImgPutU64(rec, kValueNext, next);
            next = w_.Put(rec, MdlValueEntrySize(kind));
        }
        return next;
    }

    // 4. The tail.
    bool WriteTail() {
        // Command strings come before the groups, whose string entries look up offset and size by
        // number in the map filled here.
        for (const CommandStringRecord* c = s_->commandStrings; c; c = c->next) {
            const size_t off = w_.Text(c->text);
            commandStrings_.emplace(c->number, std::make_pair(off, c->size));
        }
        ImgPutU64(w_.header, kImgResDllName, w_.WideText(static_cast<const WCHAR*>(s_->HeaderPointer(kImgResDllName))));
        ImgPutU64(w_.header, kImgExcDllName, w_.WideText(static_cast<const WCHAR*>(s_->HeaderPointer(kImgExcDllName))));
        for (size_t g = 0; g < kImgCommandGroupCount; ++g) {
            const size_t slot = kImgJobStart + 8 * g;
            auto* group = static_cast<const ParseCommandGroup*>(s_->HeaderPointer(slot));
            size_t off = 0;
            if (group && !WriteGroup(group, 0, &off)) return false;
            ImgPutU64(w_.header, slot, off);
        }
        const size_t fontSlots[2] = {kImgDeviceFonts, kImgFontCartridge};
        const size_t countSlots[2] = {kImgDeviceFontCount, kImgFontCartridgeCount};
        for (int k = 0; k < 2; ++k) {
            auto* array = static_cast<ParseFontRecord* const*>(s_->HeaderPointer(fontSlots[k]));
            const LONG count = s_->HeaderLong(countSlots[k]);
            if (array == nullptr || count <= 0) continue;
            // The array always has count elements, as the header promises. If a null ends the
            // source early, say after 2 of 4 fonts, the last two references stay 0.
            std::vector<uint64_t> refs(static_cast<size_t>(count), 0);
            for (LONG i = 0; i < count && array[i]; ++i) {
                BYTE rec[kFontRecordSize] = {};
                ImgPutU32(rec, kFontId, static_cast<DWORD>(array[i]->id));
                ImgPutU64(rec, kFontName, w_.Text(array[i]->name));
                refs[i] = w_.Put(rec, sizeof rec);
            }
            ImgPutU64(w_.header, fontSlots[k], w_.Put(refs.data(), 8 * refs.size()));
        }
        return true;
    }

    bool WriteEntries(const ParseCommandEntry* first, int depth, size_t* out) {
        std::vector<const ParseCommandEntry*> entries;
        for (const ParseCommandEntry* e = first; e; e = e->next) entries.push_back(e);
        size_t next = 0;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const ParseCommandEntry* e = *it;
            // A skipped entry leaves next untouched, so its neighbours are linked directly to each
            // other. The test also keeps the kind within the entries of kCommandEntrySize used
            // below.
            if (e->kind < 1 || e->kind > 4) continue;  // no such entry in the image
            BYTE rec[32] = {};
            ImgPutU64(rec, kCeKind, e->kind);
            if (e->kind == kCommandKindGroup) {
                auto* g = reinterpret_cast<const ParseGroupEntry*>(e);
                ImgPutU16(rec, kCeNameKey, static_cast<WORD>(g->nameKey));
                ImgPutU16(rec, kCeVariant, static_cast<WORD>(g->variant));
            } else if (e->kind == kCommandKindString) {
                auto* s = reinterpret_cast<const ParseStringEntry*>(e);
                auto c = commandStrings_.find(static_cast<LONG>(s->number));
                if (c == commandStrings_.end()) {
                    // For a number without a command string, the size field carries the number
                    // itself and the text reference stays 0.
                    ImgPutU64(rec, kCeTextSize, static_cast<uint64_t>(s->number));
                } else {
                    // The size is widened as a signed number, so -1 becomes 64 set bits and not
                    // 0xFFFFFFFF.
                    ImgPutU64(rec, kCeTextSize, static_cast<uint64_t>(static_cast<int64_t>(c->second.second)));
                    ImgPutU64(rec, kCeText, c->second.first);
                }
            } else if (e->kind == kCommandKindCondition) {
                auto* c = reinterpret_cast<const ParseConditionEntry*>(e);
                size_t nested = 0;
                // The nested group is written before its entry, so its offset is known. Failure
                // passes straight up and ends the whole run.
                if (c->group && !WriteGroup(c->group, depth + 1, &nested)) return false;
                ImgPutU64(rec, kCeGroup, nested);
            }
            ImgPutU64(rec, kCeNext, next);
            next = w_.Put(rec, kCommandEntrySize[e->kind]);
        }
        *out = next;
        return true;
    }

    bool WriteGroup(const ParseCommandGroup* g, int depth, size_t* out) {
        // WriteGroup and WriteEntries call each other, and this bounds the recursion. Groups in
        // the header slots have depth 0, so a group at depth 64 is still written and one at 65
        // fails the image.
        if (depth > kMaxCommandGroupDepth) return false;
        size_t thenList = 0, elseList = 0;
        if (!WriteEntries(g->thenList, depth, &thenList) || !WriteEntries(g->elseList, depth, &elseList)) return false;
        BYTE rec[kCommandGroupSize] = {};
        ImgPutU64(rec, kCgJudge, JudgeRef(g->judge));
        ImgPutU64(rec, kCgThen, thenList);
        ImgPutU64(rec, kCgElse, elseList);
        *out = w_.Put(rec, sizeof rec);
        return true;
    }

    const ModelParseState* s_;
    ImageWriter& w_;
    std::unordered_map<LONG, uint64_t> judges_, items_, actions_, transacts_, alertActions_, alerts_;
    std::unordered_map<SHORT, size_t> blocks_;
    std::unordered_map<LONG, std::pair<size_t, LONG>> commandStrings_;
};

}  // namespace

size_t MdlComputeImageSize(const ModelParseState* state) {
    if (state == nullptr) return 0;
    try {
        // With a null block the capacity is never consulted, so 0 will do.
        ImageWriter dry(nullptr, 0);
        Serializer s(state, dry);
        if (!s.Run()) return 0;
        return dry.Pos();
    } catch (...) {
        return 0;
    }
}

BOOL MdlSerializeImage(BYTE* block, size_t size, ModelParseState* state) {
    BOOL ok = FALSE;
    if (block != nullptr && state != nullptr && size >= kImageHeaderSize) {
        try {
            ImageWriter w(block, size);
            Serializer s(state, w);
            // The position must match the size exactly. A smaller result means the block was
            // measured for another state, and it is rejected just like an overrun.
            if (s.Run() && !w.failed && w.Pos() == size) {
                ImgPutU32(w.header, kImgTotalSize, static_cast<DWORD>(size));
                std::memcpy(block, w.header, kImageHeaderSize);
                ok = TRUE;
            }
        } catch (...) {
            ok = FALSE;
        }
    }
    // The state is released on every path, refused arguments and exceptions included, so the
    // caller must not use it after this call whatever the result.
    MdlFreeParseState(state);
    return ok;
}

BYTE* MdlBuildImage(ModelParseState* state, size_t* size) {
    if (size) *size = 0;
    // The size run leaves the state alone, so the same state can be laid out afterwards. The
    // caller gives up the state in every case: it is freed below when there is no block, otherwise
    // by MdlSerializeImage.
    const size_t n = MdlComputeImageSize(state);
    BYTE* block = n ? static_cast<BYTE*>(CfgAlloc(n)) : nullptr;
    if (block == nullptr) {
        MdlFreeParseState(state);
        return nullptr;
    }
    // On failure only the block is left to free, because the state is already gone.
    if (!MdlSerializeImage(block, n, state)) {
        CfgFreeBuffer(block);
        return nullptr;
    }
    if (size) *size = n;
    return block;
}

void MdlFreeImage(const ModelImage* image) { CfgFreeBuffer(const_cast<ModelImage*>(image)); }
