// The user interface's reset to defaults, which every context of this driver carries in place
// of the settings core's own: the core's reset in its order, with the user interface's
// defaults step (the language comes from the driver file name) and environment step (the
// companions are tested, not cleared).
//
// The defaults step on its own writes every setting, locked ones too. The reset keeps the
// settings a set lock holds, as the core's reset does: a lock whose setting went back to the
// model's value would go on holding that value in place of the administrator's.
#include "entry/convert_devmode.h"

#include "entry/convert_environment.h"
#include "entry/ui_context.h"
#include "entry/ui_messages.h"
#include "model/node_queries.h"
#include "model/public_fields.h"
#include "qsvl/settings.h"
#include "session/devmode_create.h"
#include "settings/code_tables.h"
#include "settings/compiled_tables.h"
#include "settings/devmode_header.h"
#include "settings/item_access.h"
#include "settings/setting_rules.h"
#include "store/host.h"
#include "store/presets.h"
#include "store/printer_data_lists.h"
#include "table_ids.h"

namespace {

// Value set of the settings the defaults leave alone.
constexpr DWORD kValueSetNoDefault = 2;
// Companion kinds of StoIsCompanionInstalled.
constexpr DWORD kCompanionJobBinder = 2;
constexpr DWORD kCompanionPreview = 8;

// The defaults step, leaving the settings held by a set lock when keepLocked is true.
void WriteDefaultValues(SettingsContext* ctx, bool keepLocked) {
    if (ctx == nullptr || ctx->devmode == nullptr || ctx->itemTable == nullptr) return;
    const bool locks = keepLocked && CfgIsFeatureEnabled(ctx, kFeatureSettingLock) != FALSE;
    CfgWriteModelValues(ctx, [ctx, locks](WORD id) {
        return CfgIsInValueSet(kValueSetNoDefault, id) != FALSE || (locks && CfgIsHeldByLock(ctx, id) != FALSE);
    });
    const WORD language = UiGetDriverFileLanguage(ctx);
    CfgSetItemValue(ctx, Item::zdmLanguageID, language);
    CfgSetItemValue(ctx, Item::zdmDspLanguageID, language);
    CfgSetDefaultFontsAndIds(ctx);
}

}  // namespace

void UiLoadDefaultValues(SettingsContext* ctx) { WriteDefaultValues(ctx, false); }

void UiSetEnvironmentFlags(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    UiEnvSet(ctx, UiEnvField::CallSrc, 1);
    UiEnvSet(ctx, UiEnvField::OSKind, StoIsNt5OrLater() ? 2 : 1);
    UiEnvWrite(ctx, UiEnvField::TSE, StoDetectTerminalServer(ctx->printer) ? 1 : 0);
    UiEnvWrite(ctx, UiEnvField::Admin, StoHasAdminRights(ctx) ? 1 : 0);
    UiEnvSet(ctx, UiEnvField::BatchInst, 1);
    UiEnvSet(ctx, UiEnvField::PrintLog, 0);
    UiEnvSet(ctx, UiEnvField::BiDirect, 0);
    UiEnvSet(ctx, UiEnvField::NoPermission, 0);
    UiEnvSet(ctx, UiEnvField::PresentUIMode, CfgGetItemValue(ctx, Item::zdmUIModeChange) != 0 ? 1 : 0);
    UiEnvWrite(ctx, UiEnvField::BidiSupport, UiIsBidiEnabled(ctx) ? 1 : 0);
    UiEnvWrite(ctx, UiEnvField::ServerClientMode, StoIsRemotePrinter(ctx) ? 1 : 0);
    UiEnvSet(ctx, UiEnvField::UserCodeFIX, CfgGetItemValue(ctx, Item::zdmLogCodeUse) != 0 ? 1 : 0);
    UiEnvSet(ctx, UiEnvField::UserCodeGet, 0);
    UiEnvWrite(ctx, UiEnvField::JBInstalled, StoIsCompanionInstalled(kCompanionJobBinder, ctx) ? 1 : 0);
    UiEnvWrite(ctx, UiEnvField::PLInstalled, StoIsCompanionInstalled(kCompanionPreview, ctx) ? 1 : 0);
    UiEnvSet(ctx, UiEnvField::PropertyType, 0);
    UiEnvSet(ctx, UiEnvField::UserCodeDLL, 0);
}

void UiResetToDefaults(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->devmode == nullptr) return;
    WriteDefaultValues(ctx, true);
    CfgSetDriverVersionText(ctx);
    CfgDefaultPublicFields(ctx->devmode, 1, ctx);
    CfgCompletePrivateDefaults(ctx);
    UiSetEnvironmentFlags(ctx);
}

namespace {

// Every context this driver creates resets with the user interface's reset, also where the
// settings core resets one (a new context's device mode built without a stored one, the
// repair of a broken device mode).
const bool kUiResetInUse = (CfgUseResetHook(UiResetToDefaults), true);

}  // namespace
