// qsvl items: the ItemTable as the settings library sees it, one item a line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "qsvl/context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "text.h"

namespace {

// Kinds 16 to 47 are the 32 single-bit kinds, one for each bit position. Everything not listed is
// shown as a block.
const char* KindName(DWORD kind) {
    switch (kind) {
    case 1: return "int8";
    case 2: return "int16";
    case 3: return "int32";
    case 4: return "uint8";
    case 5: return "uint16";
    case 6: return "uint32";
    case 7:
    case 10: return "text";
    case 8:
    case 11: return "wtext";
    default: return kind >= 16 && kind <= 47 ? "bit" : "block";
    }
}

const char* StorageName(DWORD storage) {
    switch (storage) {
    case 1: return "printer-data";
    case 2: return "ini";
    default: return "-";
    }
}

// The item's own field name wins over the name found by its key. A key of zero means there is none
// and is not looked up.
std::string ItemName(const ItemDescriptor& d) {
    if (d.side && d.side->fieldName) return ToUtf8(d.side->fieldName);
    if (const ValueNameRow* row = d.nameKey ? CfgFindValueNameByKey(d.nameKey) : nullptr) return row->name;
    return "-";
}

// Prints eight tab-separated columns in the order of the header line of RunItems. Missing texts
// become "-", so a row keeps its column count.
void PrintItem(const ItemDescriptor& d) {
    const DWORD kind = ItemKind(d.typeWord);
    std::string offset = std::to_string(d.offset);
    // For a bit the position follows the byte offset: kind 19 at offset 72 is shown as "72:3".
    if (kind >= 16 && kind <= 47) offset += ":" + std::to_string(kind - 16);
    std::printf("%u\t%s\t%u\t%s\t%u\t%s\t%s\t%s\n", d.id, ItemName(d).c_str(), ItemSection(d.typeWord), KindName(kind),
                ItemSize(d.typeWord), offset.c_str(), StorageName(d.storageKind),
                d.valueName ? ToUtf8(d.valueName).c_str() : "-");
}

// Finds an item by id, then by field name, then by value name. Text that is wholly decimal is
// taken as an id and never tried as a name. An id above 65535 finds nothing; cast to WORD, 65537
// would have found item 1.
const ItemDescriptor* Lookup(const SettingsContext* ctx, const std::string& arg) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(arg.c_str(), &end, 10);
    if (!arg.empty() && *end == 0) return id <= 0xFFFF ? CfgFindItem(ctx, static_cast<WORD>(id)) : nullptr;
    if (const ItemDescriptor* d = CfgFindItemByFieldName(ctx, FromUtf8(arg).c_str())) return d;
    // A value name may be known without belonging to an item; its settingId is then 0 and the
    // search ends with null.
    if (const ValueNameRow* row = CfgFindValueNameByName(arg.c_str()))
        if (row->settingId != 0) return CfgFindItem(ctx, static_cast<WORD>(row->settingId));
    return nullptr;
}

}  // namespace

// An argument that names no item is reported and sets the status to 1, but the remaining ones are
// still looked up and printed.
int RunItems(const Args& args) {
    StoInitLocks();
    // A tables-only context: the item table needs no printer and no model.
    SettingsContext* ctx = CfgCreateContextEx(nullptr, nullptr, nullptr, 4, 0, 0, nullptr);
    if (ctx == nullptr) {
        std::fprintf(stderr, "qsvl items: cannot create a settings context\n");
        return 1;
    }
    int status = 0;
    std::printf("# id\tname\tsection\tkind\tsize\toffset\tstorage\tvalue-name\n");
    if (args.empty()) {
        for (int i = 0; i < ctx->itemTable->count; ++i) PrintItem(ctx->itemTable->rows[i]);
    } else {
        for (const std::string& arg : args) {
            if (const ItemDescriptor* d = Lookup(ctx, arg)) {
                PrintItem(*d);
            } else {
                std::fprintf(stderr, "qsvl items: no item named '%s'\n", arg.c_str());
                status = 1;
            }
        }
    }
    // The descriptors printed above were reached through this context, so it is released only
    // after the last row, and before the locks are ended.
    CfgReleaseContext(ctx, kReleaseDestroy);
    StoTermLocks();
    return status;
}
