// The value kinds of the ModelImage: which node type words carry stored value data and
// what that data looks like. The serialiser lays value data out by this table and the
// relocation walker (relocate and check) reads it back by the same table, so the two
// sides cannot disagree about a kind.
#pragma once

#include <platform/wintypes.h>

#include <cstddef>

#include "qsvl/model_image.h"

// How a kind's value data is stored behind the node's value field.
enum class ImageValueShape : BYTE {
    kRecord,  // one record of `size` bytes
    kList,    // a chain of entries of `size` bytes each, linked through kValueNext
};

struct ImageValueKind {
    WORD kind;             // the type word without its flag bits
    ImageValueShape shape;
    size_t size;           // record size, or the size of one list entry
};

inline constexpr ImageValueKind kImageValueKinds[] = {
    // Pick-one list: value code and text per entry.
    {kTypePickOne, ImageValueShape::kList, kListEntrySize},
    // Pick-many list: the same entries as pick-one.
    {kTypePickMany, ImageValueShape::kList, kListEntrySize},
    // Boolean: the value and the texts of true and false.
    {kTypeBoolean, ImageValueShape::kRecord, kBooleanSize},
    // Numeric: unit, digits, divisor, step, command scaling, current value and limits.
    {kTypeNumeric, ImageValueShape::kRecord, kNumericSize},
    // String: default value code, maximum length, kind and flags.
    {kTypeString, ImageValueShape::kRecord, kStringSize},
    // Paper list: each entry adds the paper size and a chain of geometry records.
    {kTypePickPage, ImageValueShape::kList, kPaperEntrySize},
    // Tray list: each entry adds the count and array of the papers the tray holds.
    {kTypePickSlot, ImageValueShape::kList, kSlotEntrySize},
    // Font table: each entry adds two parallel arrays of text references.
    {kTypeFontTbl, ImageValueShape::kList, kFontTblEntrySize},
};

// The value kind of a type word: the type word without its flags when the table lists
// it, 0 for every type word without stored value data.
constexpr WORD MdlSerialKind(WORD typeWord) {
    const WORD kind = typeWord & static_cast<WORD>(~kTypeFlagMask);
    for (const ImageValueKind& k : kImageValueKinds)
        if (k.kind == kind) return kind;
    return 0;
}

// The size of one list entry of a list kind (or of the record of a record kind); 0 for a
// kind the table does not list.
constexpr size_t MdlValueEntrySize(WORD kind) {
    for (const ImageValueKind& k : kImageValueKinds)
        if (k.kind == kind) return k.size;
    return 0;
}

// Command groups nest at most this deep: deeper images are neither written nor accepted.
inline constexpr int kMaxCommandGroupDepth = 64;

static_assert(MdlSerialKind(kTypePickPage | kTypeIdentity) == kTypePickPage);
static_assert(MdlSerialKind(0x0020) == 0 && MdlSerialKind(kTypeUnknown) == 0);
