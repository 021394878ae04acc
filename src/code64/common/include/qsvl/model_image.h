// The ModelImage: one contiguous block, a 15944-byte header followed by the body
// records and texts of the compiled model description file.
//
// Inside the block every reference is first a byte offset from the block's start,
// either plain (the offset, 0 for none) or tagged ((offset << 4) | 1 in the low 32
// bits, 0 for none). Relocation turns both into addresses in place. A tagged field
// that has become an address has its lowest bit clear, so records of the condition
// area reached from several places are relocated exactly once.
//
// Records in the body follow each other without gaps, so many lie at odd addresses
// (after a run of 16-bit tray papers, for instance). Every field of the image is
// therefore read and written through the byte accessors below, never by casting a
// record pointer to a struct.
//
// While a description file is compiled, the header buffer of the ModelParseState
// uses the same offsets, but its reference slots hold the addresses of the
// parse-time records (see "Parse-time header" below).
#pragma once

#include <platform/wintypes.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Opaque handles of records inside a relocated image. They are addresses of the
// record's first byte; read them with the accessors of this header.
struct ModelImage;
struct ModelNode;
struct NodeConditionBlock;
struct JudgeProgram;

// ---------------------------------------------------------------------------
// Header.
constexpr size_t kImageHeaderSize = 15944;
constexpr size_t kImgFileVersion = 0;        // 16 UTF-16 characters, at most 14 used
constexpr size_t kImgFileVersionChars = 16;
constexpr size_t kImgFileVersionMax = 14;
constexpr size_t kImgTotalSize = 32;         // u32
constexpr size_t kImgNodeList = 40;          // plain: first ModelNode of the node list
constexpr size_t kImgTableLow = 40;          // ItemId n (1-696) at 40 + 8n
constexpr size_t kImgTableBits = 5616;       // ItemId n (10001-10434) at 5616 + 8(n - 10001)
constexpr size_t kImgTableHigh = 9088;       // ItemId n (697-1542) at 9088 + 8(n - 697)
constexpr size_t kImgResDllName = 15856;     // plain: UTF-16 "UIResDLLName"
constexpr size_t kImgExcDllName = 15864;     // plain: UTF-16 "ExcDepDLLName"
constexpr size_t kImgJobStart = 15872;       // plain: CommandGroup records, five in a row
constexpr size_t kImgJobEnd = 15880;
constexpr size_t kImgDocReset = 15888;
constexpr size_t kImgPageStart = 15896;
constexpr size_t kImgPageEnd = 15904;
constexpr size_t kImgCommandGroupCount = 5;
constexpr size_t kImgDeviceFonts = 15912;    // plain: array of plain references to font records
constexpr size_t kImgFontCartridge = 15920;
constexpr size_t kImgFirstBlock = 15928;     // plain: first NodeConditionBlock
constexpr size_t kImgDeviceFontCount = 15936;     // i32
constexpr size_t kImgFontCartridgeCount = 15940;  // i32

static_assert(kImgTableLow + 8 * 696 + 8 == kImgTableBits);
static_assert(kImgTableBits + 8 * (10434 - 10001 + 1) == kImgTableHigh);
static_assert(kImgTableHigh + 8 * (1542 - 697 + 1) == kImgResDllName);
static_assert(kImgFontCartridgeCount + 4 == kImageHeaderSize);

// Offset of the node-table slot of an ItemId, 0 for ItemIds without a slot.
constexpr size_t MdlNodeSlotOffset(DWORD itemId) {
    if (itemId >= 1 && itemId <= 696) return kImgTableLow + 8 * size_t(itemId);
    if (itemId >= 697 && itemId <= 1542) return kImgTableHigh + 8 * size_t(itemId - 697);
    if (itemId >= 10001 && itemId <= 10434) return kImgTableBits + 8 * size_t(itemId - 10001);
    return 0;
}
static_assert(MdlNodeSlotOffset(1) == 48 && MdlNodeSlotOffset(696) == 5608);
static_assert(MdlNodeSlotOffset(10001) == 5616 && MdlNodeSlotOffset(697) == 9088);
static_assert(MdlNodeSlotOffset(1542) == 15848 && MdlNodeSlotOffset(0) == 0);

// ---------------------------------------------------------------------------
// Type word of a node.
constexpr WORD kTypePickOne = 0x0001;
constexpr WORD kTypePickMany = 0x0002;
constexpr WORD kTypeBoolean = 0x0004;
constexpr WORD kTypeNumeric = 0x0008;
constexpr WORD kTypeString = 0x0010;
constexpr WORD kTypePickPage = 0x0101;
constexpr WORD kTypePickSlot = 0x0201;
constexpr WORD kTypeFontTbl = 0x0401;
constexpr WORD kTypeIdentity = 0x1000;
constexpr WORD kTypeUnknown = 0x2000;
constexpr WORD kTypeFlagMask = kTypeIdentity | kTypeUnknown;
// The low byte of a type word is the node's kind: pick-one, boolean, numeric or string.
constexpr WORD kTypeKindMask = 0x00FF;

// ModelNode, 48 bytes.
constexpr size_t kNodeSize = 48;
constexpr size_t kNodeNext = 0;
constexpr size_t kNodeOptionCommand = 8;
constexpr size_t kNodeBlock = 16;
constexpr size_t kNodeValues = 24;
constexpr size_t kNodeNameKey = 32;     // i16
constexpr size_t kNodeVariant = 34;     // i16: variant number, or the shared key of an Identity node
constexpr size_t kNodeItemId = 36;      // u16
constexpr size_t kNodeTypeWord = 38;    // u16
constexpr size_t kNodeCurrentIndex = 40;  // u16

// OptionCommand record, 16 bytes: prefix text, suffix text (plain).
constexpr size_t kOptionCommandSize = 16;

// Value data.
constexpr size_t kValueNext = 0;        // list entries: plain next
constexpr size_t kValueCode = 8;        // u16 in an 8-byte field
constexpr size_t kValueText = 16;       // plain: 8-bit text
constexpr size_t kListEntrySize = 24;   // PickOne, PickMany
constexpr size_t kPaperEntrySize = 40;  // PickPage
constexpr size_t kPaperWidth = 24;      // i32
constexpr size_t kPaperLength = 28;     // i32
constexpr size_t kPaperGeometry = 32;   // plain: first geometry record
constexpr size_t kSlotEntrySize = 40;   // PickSlot
constexpr size_t kSlotCount = 24;       // i32
constexpr size_t kSlotPapers = 32;      // plain: count u16 values
constexpr size_t kFontTblEntrySize = 48;
constexpr size_t kFontTblCount = 24;    // i32
constexpr size_t kFontTblFirst = 32;    // plain: array of count plain text references
constexpr size_t kFontTblSecond = 40;
constexpr size_t kBooleanSize = 24;
constexpr size_t kBooleanValue = 0;     // 64-bit field, low 32 bits read
constexpr size_t kBooleanTrueText = 8;
constexpr size_t kBooleanFalseText = 16;
constexpr size_t kNumericSize = 24;
constexpr size_t kNumericUnit = 0;      // i16
constexpr size_t kNumericMaxChars = 2;
constexpr size_t kNumericDivisor = 4;
constexpr size_t kNumericStep = 6;
constexpr size_t kNumericCmdMultiplier = 8;
constexpr size_t kNumericCmdDivisor = 10;
constexpr size_t kNumericDefault = 12;  // i32 (the current value)
constexpr size_t kNumericMin = 16;
constexpr size_t kNumericMax = 20;
constexpr size_t kStringSize = 8;
constexpr size_t kStringDefault = 0;    // i16 value code
constexpr size_t kStringMaxLength = 2;
constexpr size_t kStringKind = 4;
constexpr size_t kStringFlags = 6;

// Geometry record of a paper entry, 40 bytes.
constexpr size_t kGeometrySize = 40;
constexpr size_t kGeoNext = 0;
constexpr size_t kGeoResolution = 8;    // u16
constexpr size_t kGeoOrientation = 10;  // u16
constexpr size_t kGeoCondKey = 12;      // u16
constexpr size_t kGeoCondValue = 14;    // u16
constexpr size_t kGeoLeft = 16;         // i32 x 6
constexpr size_t kGeoTop = 20;
constexpr size_t kGeoWidth = 24;
constexpr size_t kGeoHeight = 28;
constexpr size_t kGeoPaperWidth = 32;
constexpr size_t kGeoPaperLength = 36;

// ---------------------------------------------------------------------------
// Condition area (tagged references).
constexpr size_t kJudgeRecordSize = 4;  // {u16 op, u16 operand}
constexpr WORD kJudgeOpSetting = 1;
constexpr WORD kJudgeOpConstant = 2;
constexpr WORD kJudgeOpOperator = 3;
constexpr WORD kJudgeEnd = 10;
// Operator codes of records of op kJudgeOpOperator, from judge_ops.def.
enum JudgeOperator : WORD {
#define JUDGE_OP(name, code, text, operands) kJudge##name = code,
#include "qsvl/judge_ops.def"
#undef JUDGE_OP
};
// Operands an operator code takes from the stack: 1 or 2, and 0 for a code that is no operator.
constexpr int MdlJudgeOperands(WORD code) {
    switch (code) {
#define JUDGE_OP(name, value, text, operands) \
    case value: return operands;
#include "qsvl/judge_ops.def"
#undef JUDGE_OP
        default: return 0;
    }
}

constexpr size_t kValueConditionSize = 40;
constexpr size_t kVcNext = 0;
constexpr size_t kVcDisable = 8;
constexpr size_t kVcHide = 16;
constexpr size_t kVcInfo = 24;
constexpr size_t kVcValue = 32;         // u16

constexpr size_t kActionSize = 24;
constexpr size_t kActNext = 0;
constexpr size_t kActTarget = 8;        // u16
constexpr size_t kActTargetKind = 10;   // i16: 0 setting, 1 page
constexpr size_t kActValue = 16;        // i32

constexpr size_t kTransactSize = 24;
constexpr size_t kTrNext = 0;
constexpr size_t kTrJudge = 8;
constexpr size_t kTrActions = 16;

constexpr size_t kAlertActionSize = 32;
constexpr size_t kAaNext = 0;
constexpr size_t kAaButton = 8;         // i16
constexpr size_t kAaTransact = 16;
constexpr size_t kAaPageId = 24;        // i16
constexpr size_t kAaControlId = 26;     // i16

constexpr size_t kAlertSize = 32;
constexpr size_t kAlNext = 0;
constexpr size_t kAlJudge = 8;
constexpr size_t kAlMessage = 16;       // u16
constexpr size_t kAlIcon = 18;          // i16
constexpr size_t kAlButtons = 20;       // i16
constexpr size_t kAlTiming = 22;        // i16
constexpr size_t kAlAlertActions = 24;

constexpr size_t kBlockSize = 72;       // NodeConditionBlock
constexpr size_t kBlkNext = 0;          // plain
constexpr size_t kBlkDisable = 8;       // tagged from here to 56
constexpr size_t kBlkHide = 16;
constexpr size_t kBlkValues = 24;
constexpr size_t kBlkAlerts = 32;
constexpr size_t kBlkTransact = 40;
constexpr size_t kBlkTransact2 = 48;
constexpr size_t kBlkInfo = 56;
constexpr size_t kBlkNameKey = 64;      // i16

// ---------------------------------------------------------------------------
// Tail: command groups and fonts.
constexpr size_t kCommandGroupSize = 24;
constexpr size_t kCgJudge = 0;          // tagged
constexpr size_t kCgThen = 8;           // plain
constexpr size_t kCgElse = 16;          // plain
constexpr size_t kCeNext = 0;           // command entries: plain next
constexpr size_t kCeKind = 8;           // 64-bit kind
constexpr size_t kCeNameKey = 16;       // kind 1: i16 name key, i16 variant at 18
constexpr size_t kCeVariant = 18;
constexpr size_t kCeTextSize = 16;      // kind 2: size of the text with terminator (64-bit)
constexpr size_t kCeText = 24;          // kind 2: plain text reference
constexpr size_t kCeGroup = 16;         // kind 3: plain nested CommandGroup
constexpr size_t kCommandEntrySize[5] = {0, 24, 32, 24, 16};
constexpr int kCommandKindGroup = 1;
constexpr int kCommandKindString = 2;
constexpr int kCommandKindCondition = 3;
constexpr int kCommandKindFont = 4;

constexpr size_t kFontRecordSize = 16;  // i32 id, 4 reserved, plain 8-bit name
constexpr size_t kFontId = 0;
constexpr size_t kFontName = 8;

// Padded sizes of texts in the body.
constexpr size_t MdlPaddedTextSize(size_t chars) { return ((chars + 8) / 8) * 8; }
constexpr size_t MdlPaddedWideTextSize(size_t chars) { return ((2 * chars + 9) / 8) * 8; }
static_assert(MdlPaddedTextSize(0) == 8 && MdlPaddedTextSize(7) == 8 && MdlPaddedTextSize(8) == 16);
static_assert(MdlPaddedWideTextSize(3) == 8 && MdlPaddedWideTextSize(4) == 16);

// Largest condition-area offset a tagged reference can hold.
constexpr size_t kMaxTaggedOffset = (size_t(1) << 27) - 1;

// ---------------------------------------------------------------------------
// Byte accessors (little-endian, any alignment).
inline const BYTE* ImgBytes(const void* p) { return static_cast<const BYTE*>(p); }
inline BYTE* ImgBytes(void* p) { return static_cast<BYTE*>(p); }

inline WORD ImgU16(const void* rec, size_t off) {
    WORD v;
    std::memcpy(&v, ImgBytes(rec) + off, 2);
    return v;
}
inline SHORT ImgI16(const void* rec, size_t off) { return static_cast<SHORT>(ImgU16(rec, off)); }
inline DWORD ImgU32(const void* rec, size_t off) {
    DWORD v;
    std::memcpy(&v, ImgBytes(rec) + off, 4);
    return v;
}
inline LONG ImgI32(const void* rec, size_t off) { return static_cast<LONG>(ImgU32(rec, off)); }
inline uint64_t ImgU64(const void* rec, size_t off) {
    uint64_t v;
    std::memcpy(&v, ImgBytes(rec) + off, 8);
    return v;
}
inline void ImgPutU16(void* rec, size_t off, WORD v) { std::memcpy(ImgBytes(rec) + off, &v, 2); }
inline void ImgPutU32(void* rec, size_t off, DWORD v) { std::memcpy(ImgBytes(rec) + off, &v, 4); }
inline void ImgPutU64(void* rec, size_t off, uint64_t v) { std::memcpy(ImgBytes(rec) + off, &v, 8); }

// An address field of a relocated image (or of a parse-time record).
inline const BYTE* ImgPtr(const void* rec, size_t off) {
    return reinterpret_cast<const BYTE*>(static_cast<uintptr_t>(ImgU64(rec, off)));
}
inline void ImgPutPtr(void* rec, size_t off, const void* p) {
    ImgPutU64(rec, off, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
}

// Reference encodings of the unrelocated image.
constexpr uint64_t MdlTaggedRef(size_t offset) { return offset == 0 ? 0 : ((uint64_t(offset) << 4) | 1); }
constexpr size_t MdlTaggedOffset(uint64_t ref) { return static_cast<size_t>((ref & 0xFFFFFFFFu) >> 4); }
static_assert(MdlTaggedOffset(MdlTaggedRef(15944)) == 15944);

// ---------------------------------------------------------------------------
// Parse-time header. While a description file is compiled, the handlers fill a
// 15944-byte header buffer with the offsets above, holding in its reference slots
// the addresses of the parse-time records:
//   - 0: FileVersion as UTF-16 (at most 14 characters, zero-terminated);
//   - 40: address of the first parse-time ModelNode (the list of all nodes); the
//     table slots may hold node addresses too, but the image writer rebuilds them;
//   - 15856, 15864: addresses of zero-terminated UTF-16 module names (CfgAlloc);
//   - 15872-15904: addresses of parse-time CommandGroup records (ParseCommandGroup);
//   - 15912, 15920: addresses of arrays of addresses of ParseFontRecord, with their
//     counts at 15936 and 15940.
// The parse-time node, value, command and font records have the stored layouts of
// this header with addresses in place of offsets, so they are written as the structs
// below (all naturally aligned) and read with the same field offsets.
struct ParseModelNode {
    ParseModelNode* next;
    struct ParseOptionCommand* optionCommand;
    void* block;        // unused at parse time
    void* values;       // first value entry or the single record, by kind
    SHORT nameKey;
    SHORT variant;
    WORD itemId;
    WORD typeWord;
    WORD currentIndex;
    BYTE reserved[6];
};
static_assert(sizeof(ParseModelNode) == kNodeSize);
static_assert(offsetof(ParseModelNode, values) == kNodeValues);
static_assert(offsetof(ParseModelNode, nameKey) == kNodeNameKey);
static_assert(offsetof(ParseModelNode, variant) == kNodeVariant);
static_assert(offsetof(ParseModelNode, itemId) == kNodeItemId);
static_assert(offsetof(ParseModelNode, typeWord) == kNodeTypeWord);
static_assert(offsetof(ParseModelNode, currentIndex) == kNodeCurrentIndex);

struct ParseOptionCommand {
    char* prefix;
    char* suffix;
};
static_assert(sizeof(ParseOptionCommand) == kOptionCommandSize);

// Value entry of every list kind; PickPage, PickSlot and FontTbl entries are the
// longer records below, which begin with the same three fields.
struct ParseValueEntry {
    ParseValueEntry* next;
    uint64_t value;     // u16 value code, zero-extended
    char* text;
};
static_assert(sizeof(ParseValueEntry) == kListEntrySize);

struct ParseGeometry {
    ParseGeometry* next;
    WORD resolution;
    WORD orientation;
    SHORT condKey;
    SHORT condValue;
    LONG left, top, width, height, paperWidth, paperLength;
};
static_assert(sizeof(ParseGeometry) == kGeometrySize);
static_assert(offsetof(ParseGeometry, left) == kGeoLeft && offsetof(ParseGeometry, paperLength) == kGeoPaperLength);

struct ParsePaperEntry {
    ParseValueEntry base;
    LONG paperWidth;
    LONG paperLength;
    ParseGeometry* geometry;
};
static_assert(sizeof(ParsePaperEntry) == kPaperEntrySize && offsetof(ParsePaperEntry, geometry) == kPaperGeometry);

struct ParseSlotEntry {
    ParseValueEntry base;
    LONG count;
    LONG reserved;
    WORD* papers;
};
static_assert(sizeof(ParseSlotEntry) == kSlotEntrySize && offsetof(ParseSlotEntry, papers) == kSlotPapers);

struct ParseFontTblEntry {
    ParseValueEntry base;
    LONG count;
    LONG reserved;
    char** first;
    char** second;
};
static_assert(sizeof(ParseFontTblEntry) == kFontTblEntrySize && offsetof(ParseFontTblEntry, second) == kFontTblSecond);

struct ParseBoolean {
    int64_t value;
    char* trueText;
    char* falseText;
};
static_assert(sizeof(ParseBoolean) == kBooleanSize);

struct ParseNumeric {
    SHORT unit, maxChars, divisor, step, cmdMultiplier, cmdDivisor;
    LONG defaultValue, minimum, maximum;
};
static_assert(sizeof(ParseNumeric) == kNumericSize && offsetof(ParseNumeric, defaultValue) == kNumericDefault);
static_assert(offsetof(ParseNumeric, minimum) == kNumericMin && offsetof(ParseNumeric, maximum) == kNumericMax);

struct ParseString {
    SHORT defaultValue, maxLength, kind, flags;
};
static_assert(sizeof(ParseString) == kStringSize);

// Command entries: every kind begins with next and kind.
struct ParseCommandEntry {
    ParseCommandEntry* next;
    uint64_t kind;
};
struct ParseCommandGroup {
    uint64_t judge;      // the Judge number in the low 16 bits, 0 for none
    ParseCommandEntry* thenList;
    ParseCommandEntry* elseList;
};
static_assert(sizeof(ParseCommandGroup) == kCommandGroupSize);
struct ParseGroupEntry {    // kind 1
    ParseCommandEntry head;
    SHORT nameKey;
    SHORT variant;
    BYTE reserved[4];
};
static_assert(sizeof(ParseGroupEntry) == 24 && offsetof(ParseGroupEntry, variant) == kCeVariant);
struct ParseStringEntry {   // kind 2
    ParseCommandEntry head;
    int64_t number;      // CommandString number at parse time; the text size in the image
    char* text;          // empty at parse time
};
static_assert(sizeof(ParseStringEntry) == 32 && offsetof(ParseStringEntry, text) == kCeText);
struct ParseConditionEntry {  // kind 3
    ParseCommandEntry head;
    ParseCommandGroup* group;
};
static_assert(sizeof(ParseConditionEntry) == 24 && offsetof(ParseConditionEntry, group) == kCeGroup);
// kind 4 is the bare ParseCommandEntry (16 bytes).
static_assert(sizeof(ParseCommandEntry) == 16);

struct ParseFontRecord {
    LONG id;
    LONG reserved;
    char* name;
};
static_assert(sizeof(ParseFontRecord) == kFontRecordSize && offsetof(ParseFontRecord, name) == kFontName);
