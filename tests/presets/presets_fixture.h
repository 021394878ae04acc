// A printer with a tables-only context, and helpers for the preset and quality lists of
// its settings INI.
#pragma once

#include <string>

#include "settings/item_access.h"
#include "store/presets.h"
#include "store/settings_files.h"
#include "store_fixture.h"

class PresetStoreTest : public StoreContextTest {
protected:
    std::u16string Key(LONG n, LONG part) {
        WCHAR key[32];
        StoFormatPresetKey(key, n, part);
        return key;
    }
    void AddEntry(LONG n, const std::u16string& file) {
        SetIniKey(Key(n, 0), file);
        SetIniKey(Key(n, 1), u"name " + file);
        SetIniKey(Key(n, 2), u"comment " + file);
    }
};
