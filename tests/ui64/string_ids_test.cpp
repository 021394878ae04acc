// Every string the compiled-in tables name has a text in the product's string modules: the
// display names of list values, the warning messages and their captions, the button
// captions, the balloon and lock texts of the controls and the balloons of the value
// pictures, and the strings the driver loads by number. A missing one would show an empty
// message box, a blank button or "N is not string-ID" in a list.
#include <gtest/gtest.h>

#include <platform/resources.h>
#include <platform/windows.h>

#include <map>
#include <string>
#include <vector>

#include "machine_root.h"
#include "qsvl/tables.h"
#include "settings/display_names.h"
#include "settings/message_table.h"
#include "sheet/item_hooks.h"

namespace {

// Each string id with the first table row that names it.
std::map<UINT, std::string> NamedStringIds() {
    std::map<UINT, std::string> ids;
    auto add = [&](UINT id, const std::string& where) {
        if (id != 0 && id != kUiEmptyCaption) ids.emplace(id, where);
    };
    for (const DisplayNameRow& row : CfgGetDisplayNameTable())
        add(row.stringId, "display name of list value " + std::to_string(row.valueCode));
    const MessageTable* messages = CfgGetMessageTableTemplate();
    for (SHORT i = 0; i < messages->count; ++i)
        add(messages->rows[i].stringId, std::string("message ") + messages->rows[i].name);
    for (const UiButtonCaptionRow& row : UiGetButtonCaptionTable())
        add(row.captionId, "caption of button " + std::to_string(row.controlId));
    for (const UiValuePictureRow& row : UiGetValuePictureTable())
        add(row.balloonId, "balloon of value " + std::to_string(row.valueId) + " of control " + std::to_string(row.controlId));
    for (int p = 0; p < g_pageEntryCount; ++p)
        for (int c = 0; c < g_pageEntries[p].controlCount; ++c) {
            const ControlEntry& e = g_pageEntries[p].controls[c];
            const std::string control = "control " + std::to_string(e.controlId) + " of " + g_pageEntries[p].name;
            add(e.tooltipString, "balloon of " + control);
            add(e.infoMessageId, "information message of " + control);
            if (e.lockMessageId > 0) add(static_cast<UINT>(e.lockMessageId), "lock message of " + control);
        }
    // Strings the driver loads by number outside the tables: the stored-print and print-type
    // warnings, the colour-profile messages, the tray line's separator, the on and off words
    // of value texts, the text of an unknown stamp kind, the preset save refused for a list
    // without its standard entry and the custom-size slot captions.
    for (UINT id : {10012u, 12061u, 10077u, 10079u, 854u, 370u, 371u, 96u, 10240u}) add(id, "string " + std::to_string(id));
    for (UINT slot = 0; slot < 10; ++slot) add(109 + slot, "caption of custom-size slot " + std::to_string(slot));
    return ids;
}

TEST(StringIdsTest, EveryStringTheTablesNameHasATextInBothLanguages) {
    ScopedMachineRoot root;
    const std::map<UINT, std::string> ids = NamedStringIds();
    ASSERT_GT(ids.size(), 100u);
    for (const char16_t* module : {u"QXRESUS.DLL", u"QXRESGM.DLL"}) {
        HMODULE m = LoadLibraryW(module);
        ASSERT_NE(m, nullptr);
        int missing = 0;
        for (const auto& [id, where] : ids) {
            WCHAR text[8] = {};
            if (LoadStringW(m, id, text, 8) > 0) continue;
            ++missing;
            ADD_FAILURE() << "string " << id << " (" << where << ") has no text";
        }
        EXPECT_EQ(missing, 0) << static_cast<char>(module[5]) << static_cast<char>(module[6]);
        FreeLibrary(m);
    }
}

// A picture button draws no caption: its balloon is all a person can read of it (and what it
// says to one who cannot see the picture), so each has one, whose text the test above finds in
// both languages.
TEST(StringIdsTest, EveryPictureButtonHasABalloon) {
    int buttons = 0;
    for (const UiButtonCaptionRow& row : UiGetButtonCaptionTable()) {
        if (row.captionId != kUiEmptyCaption) continue;
        for (int p = 0; p < g_pageEntryCount; ++p)
            for (int c = 0; c < g_pageEntries[p].controlCount; ++c) {
                const ControlEntry& e = g_pageEntries[p].controls[c];
                if (e.controlId != row.controlId) continue;
                ++buttons;
                EXPECT_NE(e.tooltipString, 0) << "picture button " << e.controlId << " of " << g_pageEntries[p].name;
            }
    }
    EXPECT_GE(buttons, 10);
}

}  // namespace
