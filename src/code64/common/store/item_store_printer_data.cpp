// Items kept in the printer's data: the width of each kind, reads through the
// WorkRecord's transfer buffer, writes as REG_BINARY ("Logging" as REG_DWORD), and
// reads from a print server's copy of the printer through the remote record.
#include <platform/windows.h>

#include <cstring>
#include <vector>

#include "qsvl/context.h"
#include "qsvl/le_bytes.h"
#include "settings/item_access.h"
#include "store/item_store.h"

namespace {

constexpr DWORD kTransferSize = sizeof(WorkRecord::transferBuffer);
// Values up to this size are read through the record's buffer, larger ones through a heap block.
// The assertion stops the build if the record's field changes size.
static_assert(kTransferSize == 1044);

// Kinds in this range travel as a four-byte 0 or 1, whatever the item's declared size.
bool IsBitKind(DWORD kind) { return kind >= 16 && kind <= 47; }

DWORD TypeOf(const ItemDescriptor* d) { return d->id == Item::zdmLogging ? kRegDword : kRegBinary; }

// Reads one value into `buffer` (zero-filled first, so a shorter value leaves zeros).
bool ReadValue(HANDLE printer, const ItemDescriptor* d, BYTE* buffer, DWORD width, LONG mode,
               RemoteConfigState* remote) {
    std::memset(buffer, 0, width);
    // The mode is tested as a bit mask, so other bits in it do not change the choice of source.
    if (mode & kStoreModeRemote) {
        DWORD type = 0, size = 0;
        // The type goes along because a value fetched from the server is also stored on the local
        // printer.
        return StoReadRemotePrinterData(printer, d->valueName, &type, buffer, width, &size, TypeOf(d), remote) != FALSE;
    }
    DWORD type = 0, needed = 0;
    const DWORD status =
        GetPrinterDataW(printer, const_cast<LPWSTR>(d->valueName), &type, buffer, width, &needed);
    // The returned type is not compared, and a value shorter than the width is accepted: two
    // stored bytes read at width 4 leave the upper two at zero. A failed read clears the buffer
    // again, so no partial data stays behind.
    if (status != ERROR_SUCCESS || needed > width) {
        std::memset(buffer, 0, width);
        return false;
    }
    return true;
}

}  // namespace

// Gives the number of bytes the write sends. Kind 5 gives 2 and kind 20, a bit kind, gives 4;
// kinds outside the listed ranges use their declared size. A null descriptor gives 0.
DWORD StoPrinterDataWidth(const ItemDescriptor* d) {
    if (d == nullptr) return 0;
    const DWORD kind = ItemKind(d->typeWord);
    switch (kind) {
    case 1:
    case 4: return 1;
    case 2:
    case 5: return 2;
    case 3:
    case 6: return 4;
    default: break;
    }
    if (IsBitKind(kind)) return 4;
    return ItemSize(d->typeWord);
}

// An item without a value name counts as done, so TRUE does not prove that a setting changed. On
// FALSE the setting keeps its earlier value.
BOOL StoReadItemFromPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d, LONG mode,
                                RemoteConfigState* remote) {
    if (ctx == nullptr || d == nullptr || ctx->work == nullptr) return FALSE;
    if (d->valueName == nullptr || d->valueName[0] == 0) return TRUE;
    const DWORD kind = ItemKind(d->typeWord);
    if (IsBitKind(kind)) {
        BYTE word[4];
        if (!ReadValue(printer, d, word, 4, mode, remote)) return FALSE;
        // Any nonzero word counts as set, so a stored 4 also becomes 1.
        CfgWriteItemRaw(ctx, d, LeRead32(word) != 0 ? 1 : 0);
        return TRUE;
    }
    const DWORD size = ItemSize(d->typeWord);
    if (size == 0) return FALSE;
    BYTE* field = CfgGetItemAddress(ctx, d);
    if (field == nullptr) return FALSE;
    // Fields larger than the transfer buffer read through a zero-filled block of their own;
    // a block that cannot be had fails this item only.
    BYTE* heap = nullptr;
    BYTE* buffer = ctx->work->transferBuffer;
    // A field of exactly 1044 bytes still fits the record's buffer; 1045 bytes takes the heap
    // block.
    if (size > kTransferSize) {
        heap = static_cast<BYTE*>(CfgAlloc(size));
        if (heap == nullptr) return FALSE;
        buffer = heap;
    }
    const BOOL read = ReadValue(printer, d, buffer, size, mode, remote);
    // The field is filled only after a successful read. Reading straight into it would lose the
    // old setting, since ReadValue zeroes its target first.
    if (read) std::memcpy(field, buffer, size);
    CfgFreeBuffer(heap);
    return read;
}

BOOL StoWriteItemToPrinterData(HANDLE printer, SettingsContext* ctx, ItemDescriptor* d) {
    if (ctx == nullptr || d == nullptr) return FALSE;
    if (d->valueName == nullptr || d->valueName[0] == 0) return TRUE;
    const DWORD kind = ItemKind(d->typeWord);
    const DWORD width = StoPrinterDataWidth(d);
    // For the numeric and bit kinds this is the value itself; for the remaining kinds it is the
    // address of the field, which is why it is cast to a pointer below.
    const ULONG_PTR value = CfgReadItemRaw(ctx, d);
    BYTE small[4] = {};
    const BYTE* data = small;
    if (kind == 1 || kind == 4) {
        small[0] = static_cast<BYTE>(value);
    } else if (kind == 2 || kind == 5) {
        LeWrite16(small, static_cast<WORD>(value));
    } else if (kind == 3 || kind == 6) {
        LeWrite32(small, static_cast<DWORD>(value));
    } else if (IsBitKind(kind)) {
        // Four bytes are written to match the width of a bit kind; the read side turns them back
        // into 0 or 1.
        LeWrite32(small, value != 0 ? 1 : 0);
    } else {
        if (value == 0) return TRUE;  // no field to write
        data = reinterpret_cast<const BYTE*>(value);
    }
    return StoSetPrinterDataTyped(printer, data, width, TypeOf(d), d->valueName);
}

// Asks the server for the size, then for the value, and stores the result on the local printer as
// well. The caller's buffer is written only after both calls succeed.
BOOL StoReadRemotePrinterData(HANDLE printer, LPCWSTR valueName, DWORD* outType, BYTE* buffer, DWORD width,
                              DWORD* outSize, DWORD typeToWrite, RemoteConfigState* remote) {
    if (remote == nullptr || valueName == nullptr || buffer == nullptr || width == 0) return FALSE;
    if (remote->getPrinterDataSize == nullptr || remote->getPrinterData == nullptr) return FALSE;
    CfgWideToAnsi(remote->keyName, u"PrinterDriverData", sizeof remote->keyName);
    CfgWideToAnsi(remote->valueName, valueName, sizeof remote->valueName);
    // The last byte is forced to zero so that both names end even when the converted text fills
    // its field.
    remote->keyName[sizeof remote->keyName - 1] = 0;
    remote->valueName[sizeof remote->valueName - 1] = 0;
    // The server printer's name as a terminated copy: the record's field need not end.
    WCHAR server[261];
    std::memcpy(server, remote->serverPrinterName, sizeof remote->serverPrinterName);
    server[260] = 0;
    DWORD size = 0;
    if (remote->getPrinterDataSize(remote->handle, remote->serverType, server, remote->keyName, remote->valueName,
                                   &size) != 0)
        return FALSE;
    // Only a value of exactly the width asked for is taken; checked before the buffer is
    // made, so an outside size never decides an allocation.
    if (size != width) return FALSE;
    std::vector<BYTE> value(size, 0);
    if (remote->getPrinterData(remote->handle, remote->serverType, server, remote->keyName, remote->valueName, size,
                               value.data()) != 0)
        return FALSE;
    // The result is not checked: the value from the server is still returned when the local
    // printer refuses the copy.
    SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), typeToWrite, value.data(), size);
    std::memcpy(buffer, value.data(), size);
    // Reports the type used for the local copy, not one received from the server.
    if (outType) *outType = typeToWrite;
    if (outSize) *outSize = size;
    return TRUE;
}

// Unlike ReadValue this does not clear the buffer, so a value shorter than the size leaves the
// remaining bytes as the caller had them.
BOOL StoGetPrinterData(HANDLE printer, BYTE* buffer, DWORD size, LPCWSTR valueName) {
    if (buffer == nullptr || size == 0 || valueName == nullptr) return FALSE;
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, buffer, size, &needed) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL StoSetPrinterDataBinary(HANDLE printer, const BYTE* data, DWORD size, LPCWSTR valueName) {
    return StoSetPrinterDataTyped(printer, data, size, kRegBinary, valueName);
}

BOOL StoSetPrinterDataTyped(HANDLE printer, const BYTE* data, DWORD size, DWORD type, LPCWSTR valueName) {
    // Null data is accepted only together with size 0, which passes an empty value on to the
    // spooler.
    if (valueName == nullptr || (data == nullptr && size != 0)) return FALSE;
    return SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), type, const_cast<BYTE*>(data), size) ==
                   ERROR_SUCCESS
               ? TRUE
               : FALSE;
}
