// The compiled-in MessageTable and its searches.
//
// The table holds one row per warning message: its key, the string resource of its
// text and its symbolic name. The names are the system's own, spelling included.
#include "settings/message_table.h"

#include <cstring>
#include <span>

#include "qsvl/context.h"

namespace {

// key, string resource id, zero, symbolic name, reserved
constexpr MessageRow kMessageRows[kMessageRowCount] = {
    {271, 235, 0, "QXD_ScaleIllegalMessage", 0},
    {272, 10003, 0, "QXD_ProofUserIDNullMessage", 0},
    {273, 10004, 0, "QXD_SecurityUserIDNullMessage", 0},
    {274, 10005, 0, "QXD_SecurityPasswordNullMessage", 0},
    {275, 239, 0, "QXD_CopiesIllegalMessage", 0},
    {276, 10006, 0, "QXD_RemoteTelNoNullMessage", 0},
    {277, 10007, 0, "QXD_StoredOwnerNullMessage", 0},
    {278, 10008, 0, "QXD_DeviceNotExistMessage", 0},
    {279, 10011, 0, "QXD_StoredIllegalMessage", 0},
    {280, 10009, 0, "QXD_MargeIllegalMessage", 0},
    {281, 10020, 0, "QXD_DuplexOnMessage", 0},
    {282, 10021, 0, "QXD_MarginIllegalMessage", 0},
    {283, 10016, 0, "QXD_MainteDelMessage", 0},
    {284, 10029, 0, "QXD_StampDelMessage", 0},
    {285, 10030, 0, "QXD_StampBuffNullMessage", 0},
    {286, 10031, 0, "QXD_PresetSaveMessage", 0},
    {287, 10033, 0, "QXD_UserSaveMessage", 0},
    {288, 10022, 0, "QXD_FreeSizeIllegalMessage", 0},
    {289, 10036, 0, "QXD_UserCodeOnNullMessage", 0},
    {290, 10037, 0, "QXD_UserCodeServerOnNullMessage", 0},
    {291, 10018, 0, "QXD_StaplePunchOnMessage", 0},
    {292, 10002, 0, "QXD_PrintSizeIllegalMessage", 0},
    {293, 10038, 0, "QXD_MediaTypeManualOnlyMessage", 0},
    {294, 10013, 0, "QXD_ProofMarkMessage", 0},
    {295, 10045, 0, "QXD_ResolutionSizeOverMessage", 0},
    {296, 10048, 0, "QXD_PrintTypePasswordMessage", 0},
    {297, 10046, 0, "QXD_CoverMessage", 0},
    {298, 10047, 0, "QXD_MarkMessage", 0},
    {299, 10057, 0, "QXD_SecurityMarkMessage", 0},
    {300, 10055, 0, "QXD_NupOnMessage", 0},
    {301, 10059, 0, "QXD_OverlaylllegalMessage", 0},
    {302, 10058, 0, "QXD_OverlayStampMessage", 0},
    {303, 10061, 0, "QXD_OverlayBuffNullMessage", 0},
    {304, 10062, 0, "QXD_OverlaySaveBuffNullMessage", 0},
    {305, 10080, 0, "QXD_DuplexSetMessage", 0},
};

// The table a call works on: the context's, else the compiled-in one.
const MessageTable& TableOf(const SettingsContext* ctx) {
    if (ctx != nullptr && ctx->messageTable != nullptr) {
        return *ctx->messageTable;
    }
    return g_messageTable;
}

// The rows of a table; a table without rows or with a negative count has none.
std::span<const MessageRow> RowsOf(const SettingsContext* ctx) {
    const MessageTable& table = TableOf(ctx);
    if (table.rows == nullptr || table.count <= 0) {
        return {};
    }
    return {table.rows, static_cast<std::size_t>(table.count)};
}

}  // namespace

const MessageTable g_messageTable = {kMessageRowCount, kMessageRows};

const MessageTable* CfgGetMessageTableTemplate() { return &g_messageTable; }

const MessageRow* CfgFindMessageByKey(const SettingsContext* ctx, WORD key) {
    for (const MessageRow& row : RowsOf(ctx)) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

const MessageRow* CfgFindMessageByName(const SettingsContext* ctx, const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const MessageRow& row : RowsOf(ctx)) {
        if (row.name != nullptr && std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

int CfgGetMessageCount(const SettingsContext* ctx) { return static_cast<int>(RowsOf(ctx).size()); }

const MessageRow* CfgGetMessageRow(const SettingsContext* ctx, int index) {
    const std::span<const MessageRow> rows = RowsOf(ctx);
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(index)];
}
