// Helpers the status handlers share (status_common.h).
#include "status/status_common.h"

#include <cstring>
#include <new>
#include <vector>

#include "api/api_checks.h"
#include "caps/caps_table.h"
#include "model/node_queries.h"
#include "qsvl/model.h"
#include "api/api_frame.h"
#include "model/validity.h"
#include "platform/nls.h"
#include "settings/setting_rules.h"
#include "qsvlexc.h"
#include "qsvl/settings.h"
#include "settings/code_tables.h"
#include "store/item_store.h"

bool RecordText(const BYTE* record, size_t offset, size_t width, std::string* text) {
    const char* field = reinterpret_cast<const char*>(record + offset);
    const void* end = std::memchr(field, 0, width);
    if (end == nullptr) return false;
    text->assign(field, static_cast<const char*>(end) - field);
    return true;
}

bool PutRecordText(BYTE* record, size_t offset, size_t width, std::string_view text) {
    if (width == 0 || text.size() >= width) return false;
    std::memcpy(record + offset, text.data(), text.size());
    record[offset + text.size()] = 0;
    return true;
}

void ClearRecordField(BYTE* record, size_t offset, size_t width) { std::memset(record + offset, 0, width); }

SettingsContext* StatusContext(DWORD session) { return ApiSessionContext(session); }

bool StatusIsAcceptedValue(SettingsContext* ctx, WORD setting, DWORD value) {
    return CfgIsValueAllowed(setting, static_cast<LONG>(value), ctx) == 1;
}

bool StatusIsDomainValue(WORD setting, DWORD value) { return CfgIsValueInItemDomain(setting, value) != FALSE; }

LONG StatusCapsAnswer(DWORD session, SettingsContext* ctx, DWORD capsId) {
    // The query opens the session's printer for itself and gives the asking handler's
    // handles back to the context when it closes.
    (void)ctx;
    return QSVLDrvGetCaps(session, capsId, nullptr);
}

bool StatusCapsGate(DWORD session, SettingsContext* ctx, DWORD capsId) {
    const LONG answer = StatusCapsAnswer(session, ctx, capsId);
    return answer != -1 && answer != 0;
}

int StatusCapsList(DWORD session, SettingsContext* ctx, DWORD capsId, std::vector<DWORD>* list) {
    list->clear();
    const LONG count = StatusCapsAnswer(session, ctx, capsId);
    if (count == -1) return 0;
    if (count <= 0) return 1;
    const DWORD element = ApiCapsElementSize(capsId);
    if (element != sizeof(DWORD)) return 0;
    std::vector<BYTE> buffer;
    try {
        buffer.resize(static_cast<size_t>(count) * element);
        list->reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const LONG written = QSVLDrvGetCaps(session, capsId, buffer.data());
    if (written < 0 || written > count) return 0;
    for (LONG i = 0; i < written; ++i) list->push_back(LeRead32(buffer.data() + static_cast<size_t>(i) * element));
    return 1;
}

bool StatusNumericRange(SettingsContext* ctx, WORD setting, LONG* low, LONG* high) {
    const ModelNode* node = MdlGetItemNode(setting, ctx);
    if (node == nullptr || (MdlNodeTypeWord(node) & ~kTypeFlagMask) != kTypeNumeric) return false;
    const BYTE* numeric = MdlNodeValueData(node);
    if (numeric == nullptr) return false;
    *low = ImgI32(numeric, kNumericMin);
    *high = ImgI32(numeric, kNumericMax);
    return true;
}

namespace {

bool IsAnsiTextSetting(const ItemDescriptor* d) {
    const DWORD kind = ItemKind(d->typeWord);
    return kind == 7 || kind == 10;
}

}  // namespace

std::string StatusGetText(const SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || !IsAnsiTextSetting(d)) return {};
    const BYTE* p = CfgGetItemAddress(ctx, d);
    if (p == nullptr) return {};
    const size_t size = ItemSize(d->typeWord);
    const void* end = std::memchr(p, 0, size);
    const size_t length = end ? static_cast<const BYTE*>(end) - p : size;
    return std::string(reinterpret_cast<const char*>(p), length);
}

size_t StatusTextCapacity(const SettingsContext* ctx, WORD setting) {
    const ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || !IsAnsiTextSetting(d) || ItemSize(d->typeWord) == 0) return 0;
    return ItemSize(d->typeWord) - 1;
}

bool StatusPutText(SettingsContext* ctx, WORD setting, std::string_view text) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || !IsAnsiTextSetting(d)) return false;
    const size_t size = ItemSize(d->typeWord);
    if (text.size() >= size) return false;
    // The settings core copies the setting's whole size from the address it is given.
    std::vector<char> field(size, 0);
    std::memcpy(field.data(), text.data(), text.size());
    CfgWriteItemRaw(ctx, d, reinterpret_cast<ULONG_PTR>(field.data()));
    return true;
}

bool StatusSaveToIni(SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || ctx->work == nullptr) return false;
    return StoSaveItem(ctx->printer, ctx, d, ctx->work->iniPath) != FALSE;
}

bool StatusReadFromIni(SettingsContext* ctx, WORD setting) {
    ItemDescriptor* d = CfgFindItem(ctx, setting);
    if (d == nullptr || ctx->work == nullptr) return false;
    return StoReadItemFromIni(ctx, d, ctx->work->iniPath, nullptr, nullptr) != FALSE;
}

bool IsDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

TextCheck CheckAuthenticationText(std::string_view text, int kind, size_t longest) {
    for (char c : text) {
        const auto byte = static_cast<BYTE>(c);
        if (IsDBCSLeadByte(byte) || !CfgIsValidNameChar(static_cast<WCHAR>(byte), kind)) return TextCheck::BadChars;
        if (byte < 0x20 || byte == 0x7F || c == '"') return TextCheck::BadChars;
    }
    return text.size() <= longest ? TextCheck::Ok : TextCheck::Refused;
}

TextCheck CheckNetworkKey(const BYTE* field, size_t width, std::string* key) {
    constexpr size_t kKeyChars = 32;
    size_t n = 0;
    for (; n < width && field[n] != 0; ++n) {
        if (field[n] < 32 || field[n] > 126 || field[n] == '"' || IsDBCSLeadByte(field[n])) return TextCheck::BadChars;
    }
    if (n > kKeyChars || n == width) return TextCheck::Refused;
    key->assign(reinterpret_cast<const char*>(field), n);
    return TextCheck::Ok;
}
