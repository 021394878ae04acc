// The graphics driver's pieces of the settings library.
#include "device_settings.h"

#include "qsvl/context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"

namespace {

constexpr WORD kTypeAnySecondKey = 0x1000;
constexpr char16_t kStateIniName[] = u"QXSTATE.ini";
constexpr char16_t kBidiFlag[] = u"BidiFlag";

// The state INI's BidiFlag of the printer: -1 when the INI has no such key.
INT StateIniBidiFlag(SettingsContext* ctx) {
    WCHAR path[MAX_PATH] = {};
    LPCWSTR printer = CfgGetPrinterName(ctx);
    if (printer == nullptr || StoBuildCommonFolderPath(path, MAX_PATH, kStateIniName, ctx) == nullptr ||
        path[0] == 0)
        return -1;
    // Two reads with different defaults tell an absent key from a present one.
    const auto a = static_cast<INT>(StoReadIniInt(printer, kBidiFlag, 0, path));
    const auto b = static_cast<INT>(StoReadIniInt(printer, kBidiFlag, 1, path));
    if (a != b) return -1;
    return a;
}

// Bit 0 of the printer data value "BidiFlag"; 0 when it is absent or unreadable.
DWORD PrinterDataBidiFlag(SettingsContext* ctx) {
    BYTE value[4] = {};
    DWORD type = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(kBidiFlag), &type, value, sizeof value, &needed) !=
        ERROR_SUCCESS)
        return 0;
    return value[0] & 1u;
}

}  // namespace

SettingsContext* GrCreateSettingsContext(HANDLE printer) {
    return CfgCreateContext(printer, printer, nullptr, kKindGraphicsDevice);
}

LONG GrGetPaperExtent(SettingsContext* ctx, MdlSize* out) {
    if (ctx == nullptr || out == nullptr) return 0;
    return MdlGetPaperExtent(ctx, out);
}

WORD GrGetNodeLowType(WORD itemId, const SettingsContext* ctx) {
    const ModelNode* node = MdlFindNode(itemId, ctx);
    return node != nullptr ? static_cast<WORD>(MdlNodeTypeWord(node) & 0xFF) : 0;
}

const ModelNode* GrFindNodeByTwoKeys(const SettingsContext* ctx, SHORT firstKey, SHORT secondKey) {
    if (ctx == nullptr) return nullptr;
    for (const ModelNode* n = MdlFirstNode(ctx->modelImage); n != nullptr; n = MdlNodeNext(n)) {
        if (MdlNodeNameKey(n) != firstKey) continue;
        if (MdlNodeVariant(n) == secondKey || (MdlNodeTypeWord(n) & kTypeAnySecondKey) != 0) return n;
    }
    return nullptr;
}

void StoRefreshBiDirect(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    const INT iniFlag = CfgGetItemValue(ctx, Item::zdmServerClientMode) == 1 ? -1 : StateIniBidiFlag(ctx);
    const bool set = iniFlag < 0 ? PrinterDataBidiFlag(ctx) != 0 : iniFlag != 0;
    CfgWriteBiDirect(ctx, set ? 1 : 0);
}
