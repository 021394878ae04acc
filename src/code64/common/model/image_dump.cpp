// Readable text of a relocated ModelImage.
#include "model/image_dump.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "model/node_queries.h"

namespace {

// A null pointer gives an empty string. Each UTF-16 unit outside ASCII becomes one '?', so a
// surrogate pair shows as two.
std::string Narrow(const WCHAR* s) {
    std::string out;
    for (; s && *s; ++s) out += (*s < 0x80) ? static_cast<char>(*s) : '?';
    return out;
}

// Keeps absent and empty text apart: null gives a bare -, empty text gives a pair of quotes.
// Quotes, backslashes and bytes outside printable ASCII become \xNN, so an entry stays on one line
// and its end is unambiguous.
std::string Quote(const char* s) {
    if (s == nullptr) return "-";
    std::string out = "\"";
    for (; *s; ++s) {
        // Without the unsigned cast a byte such as 0xE9 could be negative where char is signed; it
        // would then pass for a control character and print as more than two hex digits.
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The field at off must already hold an address, which is why the dump needs a relocated image; in
// an unrelocated one it would still be an offset.
const char* TextAt(const void* rec, size_t off) { return reinterpret_cast<const char*>(ImgPtr(rec, off)); }

// Prints the four-byte records in stored order, without rearranging them into infix form. Setting
// 12, constant 3 and operator 1 come out as (#12 3 ==). A null program gives - and one holding
// just the end record gives ().
std::string Program(const BYTE* p) {
    if (p == nullptr) return "-";
    static const char* const kOps[] = {"?", "==", "!=", "&&", "||", "!", ">", "<", ">=", "<="};
    std::string out;
    // There is no length to stop at, so the walk depends on the end record being present. The
    // image check has MdlValidateProgram vouch for that.
    for (size_t off = 0;; off += 4) {
        const WORD op = ImgU16(p, off), operand = ImgU16(p, off + 2);
        if (op == kJudgeOpOperator && operand == kJudgeEnd) break;
        if (!out.empty()) out += ' ';
        if (op == kJudgeOpSetting) out += "#" + std::to_string(operand);
        else if (op == kJudgeOpConstant) out += std::to_string(operand);
        else if (op == kJudgeOpOperator && operand <= 9) out += kOps[operand];
        else out += "op" + std::to_string(op) + ":" + std::to_string(operand);
    }
    return "(" + out + ")";
}

// Collects the dump in out. The methods just append whole lines, so the order of calls is the
// order of the text, and a nested record is shown by a larger indent.
struct Dumper {
    std::string out;
    void Line(int indent, const std::string& s) { out += std::string(2 * indent, ' ') + s + "\n"; }

    void Values(const ModelNode* n) {
        const BYTE* data = MdlNodeValueData(n);
        // Flag bits are cleared so that the comparisons below see the bare kind.
        const WORD kind = MdlNodeTypeWord(n) & static_cast<WORD>(~kTypeFlagMask);
        if (data == nullptr) return;
        // A node with a nonzero variant refers to the value data of a plain node, where the values
        // are already listed; printing them here would repeat them.
        if (MdlNodeVariant(n) != 0) {
            Line(2, "values shared");
            return;
        }
        switch (kind) {
            case kTypeBoolean:
                Line(2, "boolean " + std::to_string(ImgI32(data, kBooleanValue)) + " true " +
                            Quote(TextAt(data, kBooleanTrueText)) + " false " + Quote(TextAt(data, kBooleanFalseText)));
                return;
            case kTypeNumeric: {
                std::string s = "numeric";
                // The first twelve bytes are read as six signed 16-bit numbers and printed
                // unnamed, ahead of the three 32-bit fields.
                for (size_t off = 0; off < 12; off += 2) s += " " + std::to_string(ImgI16(data, off));
                s += " default " + std::to_string(ImgI32(data, kNumericDefault)) + " min " +
                     std::to_string(ImgI32(data, kNumericMin)) + " max " + std::to_string(ImgI32(data, kNumericMax));
                Line(2, s);
                return;
            }
            case kTypeString:
                Line(2, "string default " + std::to_string(ImgI16(data, kStringDefault)) + " length " +
                            std::to_string(ImgI16(data, kStringMaxLength)) + " kind " +
                            std::to_string(ImgI16(data, kStringKind)) + " flags " + std::to_string(ImgI16(data, kStringFlags)));
                return;
            default: break;
        }
        // The remaining kinds hold a linked list of entries. Code and text are common to them;
        // what follows in an entry depends on the kind, so the extra fields may be read only after
        // the kind is tested.
        for (const BYTE* e = data; e; e = MdlValueNext(e)) {
            std::string s = "value " + std::to_string(MdlValueCode(e)) + " " + Quote(MdlValueText(e));
            if (kind == kTypePickPage) {
                s += " size " + std::to_string(ImgI32(e, kPaperWidth)) + "x" + std::to_string(ImgI32(e, kPaperLength));
                // The paper's own line has to go out before its geometry lines, hence the continue
                // that skips the shared Line call at the end of the loop.
                Line(2, s);
                for (const BYTE* g = ImgPtr(e, kPaperGeometry); g; g = ImgPtr(g, kGeoNext)) {
                    std::string gs = "geometry res " + std::to_string(ImgU16(g, kGeoResolution)) + " orient " +
                                     std::to_string(ImgU16(g, kGeoOrientation)) + " if " +
                                     std::to_string(ImgU16(g, kGeoCondKey)) + "=" + std::to_string(ImgU16(g, kGeoCondValue));
                    // Steps through adjacent 32-bit fields, both ends included, so a field placed
                    // between these two offsets would show up here as well.
                    for (size_t off = kGeoLeft; off <= kGeoPaperLength; off += 4) gs += " " + std::to_string(ImgI32(g, off));
                    Line(3, gs);
                }
                continue;
            }
            if (kind == kTypePickSlot) {
                s += " papers";
                // The count is in the entry and the paper numbers are in a separate array of
                // 16-bit values, so number 3 is at byte 6. A missing array prints no numbers,
                // whatever the count says.
                const BYTE* papers = ImgPtr(e, kSlotPapers);
                for (LONG i = 0; papers && i < ImgI32(e, kSlotCount); ++i) s += " " + std::to_string(ImgU16(papers, 2 * size_t(i)));
            } else if (kind == kTypeFontTbl) {
                // Two parallel arrays of 8-byte text references: pair i takes element i of each,
                // so pair 2 is read at byte 16 of both. Nothing is printed unless both arrays
                // exist.
                const BYTE* a = ImgPtr(e, kFontTblFirst);
                const BYTE* b = ImgPtr(e, kFontTblSecond);
                for (LONG i = 0; a && b && i < ImgI32(e, kFontTblCount); ++i)
                    s += " {" + Quote(TextAt(a, 8 * size_t(i))) + " " + Quote(TextAt(b, 8 * size_t(i))) + "}";
            }
            Line(2, s);
        }
    }

    // Walks a chain of condition and action records. Block uses it both for its own two chains and
    // for the chain under an alert button, which is why the indent is passed in.
    void Transacts(int indent, const BYTE* t) {
        for (; t; t = ImgPtr(t, kTrNext)) {
            Line(indent, "when " + Program(ImgPtr(t, kTrJudge)));
            // Target kind 1 prints as a page; any other kind prints as a setting number, in the
            // same #n form that Program uses.
            for (const BYTE* a = ImgPtr(t, kTrActions); a; a = ImgPtr(a, kActNext))
                Line(indent + 1, std::string(ImgI16(a, kActTargetKind) == 1 ? "page " : "set #") +
                                     std::to_string(ImgU16(a, kActTarget)) + " = " + std::to_string(ImgI32(a, kActValue)));
        }
    }

    void Block(const BYTE* b) {
        Line(1, "block key " + std::to_string(ImgI16(b, kBlkNameKey)) + " disable " + Program(ImgPtr(b, kBlkDisable)) +
                    " hide " + Program(ImgPtr(b, kBlkHide)) + " info " + Program(ImgPtr(b, kBlkInfo)));
        for (const BYTE* v = ImgPtr(b, kBlkValues); v; v = ImgPtr(v, kVcNext))
            Line(2, "item " + std::to_string(ImgU16(v, kVcValue)) + " disable " + Program(ImgPtr(v, kVcDisable)) +
                        " hide " + Program(ImgPtr(v, kVcHide)) + " info " + Program(ImgPtr(v, kVcInfo)));
        for (const BYTE* a = ImgPtr(b, kBlkAlerts); a; a = ImgPtr(a, kAlNext)) {
            Line(2, "alert " + Program(ImgPtr(a, kAlJudge)) + " message " + std::to_string(ImgU16(a, kAlMessage)) +
                        " icon " + std::to_string(ImgI16(a, kAlIcon)) + " buttons " + std::to_string(ImgI16(a, kAlButtons)) +
                        " timing " + std::to_string(ImgI16(a, kAlTiming)));
            for (const BYTE* aa = ImgPtr(a, kAlAlertActions); aa; aa = ImgPtr(aa, kAaNext)) {
                Line(3, "button " + std::to_string(ImgI16(aa, kAaButton)) + " page " + std::to_string(ImgI16(aa, kAaPageId)) +
                            " control " + std::to_string(ImgI16(aa, kAaControlId)));
                Transacts(4, ImgPtr(aa, kAaTransact));
            }
        }
        // The heading is written only when the chain has a record, so a block without actions
        // leaves no empty section.
        if (ImgPtr(b, kBlkTransact)) {
            Line(2, "actions");
            Transacts(3, ImgPtr(b, kBlkTransact));
        }
        if (ImgPtr(b, kBlkTransact2)) {
            Line(2, "actions2");
            Transacts(3, ImgPtr(b, kBlkTransact2));
        }
    }

    // Calls itself for condition entries and has no depth limit of its own. The image check
    // refuses nesting beyond kMaxCommandGroupDepth and any group reached twice, which keeps this
    // recursion finite.
    void Group(int indent, const BYTE* g) {
        Line(indent, "if " + Program(ImgPtr(g, kCgJudge)));
        // Both headings are printed even when a list is empty, so an empty branch is still
        // visible.
        for (size_t list : {kCgThen, kCgElse}) {
            Line(indent, list == kCgThen ? "then" : "else");
            for (const BYTE* e = ImgPtr(g, list); e; e = ImgPtr(e, kCeNext)) {
                // The kind decides which fields the entry has, and entry sizes differ by kind, so
                // it must be read before anything but the next link.
                const uint64_t kind = ImgU64(e, kCeKind);
                if (kind == kCommandKindGroup) {
                    Line(indent + 1, "setting key " + std::to_string(ImgI16(e, kCeNameKey)) + " variant " +
                                         std::to_string(ImgI16(e, kCeVariant)));
                } else if (kind == kCommandKindString) {
                    // The size is shown as signed, so a stored value with all bits set reads as -1
                    // and not as a huge number.
                    Line(indent + 1, "string " + Quote(TextAt(e, kCeText)) + " size " +
                                         std::to_string(static_cast<int64_t>(ImgU64(e, kCeTextSize))));
                } else if (kind == kCommandKindCondition) {
                    Line(indent + 1, "condition");
                    if (const BYTE* nested = ImgPtr(e, kCeGroup)) Group(indent + 2, nested);
                } else {
                    Line(indent + 1, "fonts");
                }
            }
        }
    }
};

}  // namespace

// Expects a relocated image; null gives an empty string. Records are identified by keys, ids and
// texts and no address is printed, so the same content at another address gives the same text.
std::string MdlDumpImage(const ModelImage* image) {
    Dumper d;
    if (image == nullptr) return d.out;
    // The array starts zeroed and FileVersion sits at the very start of the image. Elements beyond
    // the copied characters stay zero, which ends the text for Narrow.
    WCHAR version[kImgFileVersionChars] = {};
    std::memcpy(version, image, 2 * kImgFileVersionMax);
    d.Line(0, "FileVersion " + Narrow(version));
    d.Line(0, "size " + std::to_string(ImgU32(image, kImgTotalSize)));
    d.Line(0, "UIResDLLName " + Narrow(reinterpret_cast<const WCHAR*>(ImgPtr(image, kImgResDllName))));
    d.Line(0, "ExcDepDLLName " + Narrow(reinterpret_cast<const WCHAR*>(ImgPtr(image, kImgExcDllName))));
    d.Line(0, "nodes");
    for (const ModelNode* n = MdlFirstNode(image); n; n = MdlNodeNext(n)) {
        char type[8];
        std::snprintf(type, sizeof type, "0x%04X", MdlNodeTypeWord(n));
        // Slot 0 means the item id has no place in the node table. Several nodes can carry one id,
        // so the mark goes only to the node that the slot really points to.
        const size_t slot = MdlNodeSlotOffset(MdlNodeItemId(n));
        const bool inTable = slot != 0 && ImgPtr(image, slot) == reinterpret_cast<const BYTE*>(n);
        d.Line(1, "node key " + std::to_string(MdlNodeNameKey(n)) + " variant " + std::to_string(MdlNodeVariant(n)) +
                      " item " + std::to_string(MdlNodeItemId(n)) + (inTable ? " (table)" : "") + " type " + type +
                      " current " + std::to_string(MdlNodeCurrentIndex(n)) +
                      (MdlNodeBlock(n) ? " block " + std::to_string(ImgI16(MdlNodeBlock(n), kBlkNameKey)) : ""));
        // An option command is two text references side by side, at bytes 0 and 8; either may be
        // null and then prints as -.
        if (const BYTE* oc = MdlNodeOptionCommand(n))
            d.Line(2, "command " + Quote(TextAt(oc, 0)) + " " + Quote(TextAt(oc, 8)));
        d.Values(n);
    }
    d.Line(0, "conditions");
    for (const BYTE* b = ImgPtr(image, kImgFirstBlock); b; b = ImgPtr(b, kBlkNext)) d.Block(b);
    // The names follow the order of the 8-byte group references that start at kImgJobStart: index
    // 2, at byte 16 from there, is DocReset. A further group needs a name here too, or the lookup
    // runs past the table.
    static const char* const kGroups[] = {"JobStart", "JobEnd", "DocReset", "PageStart", "PageEnd"};
    for (size_t g = 0; g < kImgCommandGroupCount; ++g) {
        const BYTE* group = ImgPtr(image, kImgJobStart + 8 * g);
        if (group == nullptr) continue;
        d.Line(0, std::string("command group ") + kGroups[g]);
        d.Group(1, group);
    }
    const size_t arrays[2] = {kImgDeviceFonts, kImgFontCartridge};
    const size_t counts[2] = {kImgDeviceFontCount, kImgFontCartridgeCount};
    for (int k = 0; k < 2; ++k) {
        // The stored count is printed even if the array is missing. Null elements are skipped, so
        // fewer font lines than the count can follow.
        const LONG count = ImgI32(image, counts[k]);
        d.Line(0, std::string(k == 0 ? "DeviceFonts " : "FontCartridge ") + std::to_string(count));
        const BYTE* array = ImgPtr(image, arrays[k]);
        for (LONG i = 0; array && i < count; ++i) {
            const BYTE* f = ImgPtr(array, 8 * size_t(i));
            if (f) d.Line(1, "font " + std::to_string(ImgI32(f, kFontId)) + " " + Quote(TextAt(f, kFontName)));
        }
    }
    return d.out;
}

MdlImageCounts MdlCountImage(const ModelImage* image) {
    MdlImageCounts c;
    if (image == nullptr) return c;
    // Holds program addresses, so a program shared by several conditions counts once, while equal
    // programs stored at two places count twice.
    std::set<const BYTE*> programs;
    auto program = [&](const BYTE* p) {
        if (p) programs.insert(p);
    };
    auto transacts = [&](const BYTE* t) {
        for (; t; t = ImgPtr(t, kTrNext)) program(ImgPtr(t, kTrJudge));
    };
    for (const ModelNode* n = MdlFirstNode(image); n; n = MdlNodeNext(n)) {
        ++c.nodes;
        const BYTE* data = MdlNodeValueData(n);
        // Value data is counted at its plain node only; counting it again for each sharing node
        // would inflate the total.
        if (data == nullptr || MdlNodeVariant(n) != 0) continue;
        const WORD low = MdlNodeTypeWord(n) & kTypeKindMask;
        // A pick list adds one per entry, so five choices add 5. Data of other kinds adds 1 as a
        // whole, however much it holds.
        if (low == kTypePickOne || low == kTypePickMany) {
            for (const BYTE* e = data; e; e = MdlValueNext(e)) ++c.values;
        } else {
            ++c.values;
        }
    }
    // Follows the same chains as Dumper::Block, so a new condition field on a block has to be
    // added in both places. Null programs are dropped by the lambda.
    for (const BYTE* b = ImgPtr(image, kImgFirstBlock); b; b = ImgPtr(b, kBlkNext)) {
        ++c.blocks;
        program(ImgPtr(b, kBlkDisable));
        program(ImgPtr(b, kBlkHide));
        program(ImgPtr(b, kBlkInfo));
        for (const BYTE* v = ImgPtr(b, kBlkValues); v; v = ImgPtr(v, kVcNext)) {
            program(ImgPtr(v, kVcDisable));
            program(ImgPtr(v, kVcHide));
            program(ImgPtr(v, kVcInfo));
        }
        for (const BYTE* a = ImgPtr(b, kBlkAlerts); a; a = ImgPtr(a, kAlNext)) {
            program(ImgPtr(a, kAlJudge));
            for (const BYTE* aa = ImgPtr(a, kAlAlertActions); aa; aa = ImgPtr(aa, kAaNext)) transacts(ImgPtr(aa, kAaTransact));
        }
        transacts(ImgPtr(b, kBlkTransact));
        transacts(ImgPtr(b, kBlkTransact2));
    }
    for (size_t g = 0; g < kImgCommandGroupCount; ++g)
        if (const BYTE* group = ImgPtr(image, kImgJobStart + 8 * g)) program(ImgPtr(group, kCgJudge));
    c.programs = programs.size();
    return c;
}
