// Dialog templates in memory (DLGTEMPLATE and DLGTEMPLATEEX with their items), read with
// every length checked against the bytes given.
#pragma once

#include <platform/user.h>

#include <optional>
#include <string>
#include <vector>

namespace plat::user {

// A name or an ordinal, as templates give menus, classes and titles.
struct SzOrOrd {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::u16string text;
    // The form a creation call takes: the text, or 0xFFFF and the ordinal as a string.
    std::u16string raw;
    bool empty() const { return !isOrdinal && text.empty(); }
};

struct DialogItem {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    SzOrOrd cls;
    SzOrOrd title;
    std::vector<BYTE> creationData;
};

struct DialogTemplateData {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    SzOrOrd menu;
    SzOrOrd cls;
    SzOrOrd title;
    WORD pointSize = 0;
    WORD weight = 0;
    bool italic = false;
    BYTE charset = 0;
    std::u16string face;
    std::vector<DialogItem> items;
};

// The template's contents, or none when it runs past `size` bytes or is malformed.
std::optional<DialogTemplateData> ParseDialogTemplate(const BYTE* data, size_t size);
// The class name of a predefined control ordinal (0x80 Button ... 0x85 ComboBox); empty otherwise.
std::u16string PredefinedClassName(WORD ordinal);
// A modeless dialog from template contents already read (dialogs.cpp): property sheets build
// their frame and adjust their pages' styles this way.
HWND CreateDialogFromData(HINSTANCE instance, const DialogTemplateData& t, HWND parent, DLGPROC proc, LPARAM param);

}  // namespace plat::user
