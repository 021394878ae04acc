// The settings-file dialogs' kinds, their preparation and run, the remembered folders and the
// in-use test of settings files. The hook procedure is in file_dialog_hook.cpp.
#include "modules/file_dialogs.h"

#include <platform/shlobj.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/color_module.h"
#include "modules/preset_module.h"
#include "qsvl/presets.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/page_table.h"
#include "sheet/control_values.h"
#include "sheet/dialog_launcher.h"
#include "store/file_utils.h"
#include "store/host.h"
#include "store/ini_access.h"
#include "table_ids.h"

namespace {

// One row per file-dialog kind: its page, whether it saves (GetSaveFileNameW), the filter
// texts and patterns, the title, the remembered-folder key, and where the initial name comes
// from and the chosen path goes (a control's text setting, or a setting by id).
struct FilterPair {
    UINT text;
    LPCWSTR pattern;
};
struct FileKindRow {
    DWORD kind;
    WORD pageId;
    bool save;
    FilterPair filters[2];  // a second pair only for the colour profiles
    UINT title;
    LPCWSTR folderKey;
    WORD nameControl;  // control whose text setting names the file, 0 none
    WORD nameSetting;  // setting naming the file, 0 none
};

// String ids of the texts.
constexpr UINT kSettingsFilterText = 376;
constexpr UINT kBitmapFilterText = 377;
constexpr UINT kOverlayFilterText = 433;
constexpr UINT kProfileFilterText = 918;
constexpr UINT kAnyFileFilterText = 920;
constexpr UINT kProfileTitle = 917;

constexpr FileKindRow kKinds[] = {
    {kUiFileKindPresetOpen, Page::QXD_FILEOPEN, false, {{kSettingsFilterText, u"*.vst"}, {0, nullptr}}, 5002,
     u"OpenFilePath", 0, 0},
    {kUiFileKindOpenSave, Page::QXD_RSTOPENSAVE, true, {{kSettingsFilterText, u"*.vst"}, {0, nullptr}}, 5003,
     u"SaveFilePath", 0, 0},
    {kUiFileKindProfile, Page::QXD_FILEREFER, false, {{kProfileFilterText, u"*.vcm"}, {kAnyFileFilterText, u"*.*"}},
     kProfileTitle, u"RefFile2Path", Control::QXD_IDC_CMM_EDIT_FILE, 0},
    {kUiFileKindBitmap, Page::QXD_FILEREFER, false, {{kBitmapFilterText, u"*.bmp"}, {0, nullptr}}, 5004,
     u"RefFilePath", Control::QXD_IDC_STAMP_IMAGE_EDIT_FILE, 0},
    {kUiFileKindOverlaySave, Page::QXD_RPOSAVE, false, {{kOverlayFilterText, u"*.vpo"}, {0, nullptr}}, 5008, nullptr,
     0, Item::wdmOvlPath},
    {kUiFileKindOverlayRefer, Page::QXD_RPOREFER, false, {{kOverlayFilterText, u"*.vpo"}, {0, nullptr}}, 5009,
     u"VporefPath", Control::QXD_IDC_OVERLAY_EDIT_FILE, 0},
    {kUiFileKindSave, Page::QXD_FILESAVE, true, {{kSettingsFilterText, u"*.vst"}, {0, nullptr}}, 5010,
     u"VstSavePath", 0, 0},
};

// The overlay dialog is no file-dialog page, but its file name is tested against this pattern.
constexpr LPCWSTR kOverlayPattern = u"*.vpo";
constexpr DWORD kPresetOpenFlags = OFN_NOLONGNAMES | OFN_ALLOWMULTISELECT | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK |
                                   OFN_HIDEREADONLY;
constexpr DWORD kFileDialogFlags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
static_assert(kPresetOpenFlags == 0x40264 && kFileDialogFlags == 0x64);

// The in-use mark of a settings file.
constexpr LPCWSTR kUsedSection = u"QSVL";
constexpr LPCWSTR kUsedKey = u"USED";
// Quality sets the in-use test looks at at most: their count is read from the INI.
constexpr LONG kMaxListedQualitySets = 256;

const FileKindRow* RowOf(const PageEntry* page) {
    const DWORD kind = UiGetFileDialogKind(page);
    for (const FileKindRow& row : kKinds)
        if (row.kind == kind) return &row;
    return nullptr;
}

size_t Length(LPCWSTR text, size_t limit) {
    size_t n = 0;
    while (text != nullptr && n < limit && text[n] != 0) ++n;
    return n;
}

// Copies text into a buffer of size characters, cut to fit; the characters copied.
size_t CopyBounded(WCHAR* buffer, size_t size, std::u16string_view text) {
    if (buffer == nullptr || size == 0) return 0;
    const size_t n = std::min(text.size(), size - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

// The text naming the kind's file: the named setting's, else the control's text setting;
// empty when neither holds a text.
std::u16string KindFileText(SettingsContext* ctx, const FileKindRow& row) {
    WCHAR text[kUiControlTextChars] = {};
    if (row.nameSetting != 0) {
        const ItemDescriptor* d = CfgFindItem(ctx, row.nameSetting);
        if (d == nullptr || CfgGetItemString(ctx, d, text) == nullptr) return {};
        return text;
    }
    // A control without a text setting reads "wrong": that names no file.
    if (row.nameControl == 0 || UiGetControlText(ctx, row.nameControl, text) == 0) return {};
    const std::u16string value(text);
    return value == u"wrong" ? std::u16string() : value;
}

void StoreKindFileText(SettingsContext* ctx, const FileKindRow& row, LPCWSTR path) {
    if (row.nameSetting != 0) {
        if (ItemDescriptor* d = CfgFindItem(ctx, row.nameSetting)) CfgSetItemString(ctx, d, path);
    } else if (row.nameControl != 0) {
        UiSetControlText(ctx, row.nameControl, path);
    }
}

// The user's documents folder on system version 6 or later, else (or when it cannot be had)
// the system folder.
void DefaultFolder(WCHAR* folder, DWORD size) {
    WCHAR documents[MAX_PATH] = {};
    if (StoIsNt6OrLater() && SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) == S_OK) {
        CopyBounded(folder, size, documents);
        return;
    }
    if (GetSystemDirectoryW(folder, size) >= size) folder[0] = 0;
}

// The filter list: text, NUL, pattern, NUL for each pair, closed by an empty text; the texts
// are cut so that the list fits the buffer.
void BuildFilter(SettingsContext* ctx, const FileKindRow& row, WCHAR* filter, size_t size) {
    if (filter == nullptr || size == 0) return;
    size_t at = 0;
    for (const FilterPair& pair : row.filters) {
        if (pair.pattern == nullptr) break;
        const size_t patternChars = Length(pair.pattern, size) + 1;
        if (at + patternChars + 2 > size) break;
        WCHAR text[kUiFileDialogChars] = {};
        CfgLoadResourceText(ctx, pair.text, text, static_cast<int>(kUiFileDialogChars), TRUE);
        at += CopyBounded(filter + at, size - at - patternChars - 1, text) + 1;
        at += CopyBounded(filter + at, size - at - 1, pair.pattern) + 1;
    }
    filter[std::min(at, size - 1)] = 0;
}

}  // namespace

DWORD UiGetFileDialogKind(const PageEntry* page) {
    if (page == nullptr) return 0;
    for (const FileKindRow& row : kKinds)
        if ((page->flags & row.kind) != 0) return row.kind;
    return 0;
}

int UiIsFileDialogPage(PageEntry* page) {
    constexpr DWORD kKindBits = kUiFileKindPresetOpen | kUiFileKindOpenSave | kUiFileKindBitmap |
                                kUiFileKindOverlaySave | kUiFileKindOverlayRefer | kUiFileKindSave;
    return page != nullptr && (page->flags & kKindBits) != 0 ? 1 : 0;
}

int UiIsNotFileDialogPage(PageEntry* page) { return UiIsFileDialogPage(page) != 0 ? 0 : 1; }

LPCWSTR UiGetFileDialogFilter(PageEntry* page) {
    if (page == nullptr) return nullptr;
    if (page->pageId == static_cast<SHORT>(Page::QXD_IDD_DIALOG_OVERLAY)) return kOverlayPattern;
    const FileKindRow* row = RowOf(page);
    if (row == nullptr) return nullptr;
    if (row->kind == kUiFileKindProfile) {
        // The open dialog's file-type box decides: its first type lists the profiles only.
        HWND dialog = GetActiveWindow();
        HWND types = dialog != nullptr ? GetDlgItem(dialog, cmb1) : nullptr;
        const LRESULT selected = types != nullptr ? SendMessageW(types, CB_GETCURSEL, 0, 0) : 0;
        return selected > 0 ? row->filters[1].pattern : row->filters[0].pattern;
    }
    return row->filters[0].pattern;
}

BOOL UiMatchFileExtension(PageEntry* page, LPCWSTR extension) {
    LPCWSTR pattern = UiGetFileDialogFilter(page);
    if (pattern == nullptr || pattern[0] != u'*') return FALSE;
    const std::u16string_view wanted(pattern + 1);
    if (wanted == u".*") return TRUE;
    if (extension == nullptr || wanted.size() != 4 || Length(extension, 4) < 4 || extension[0] != u'.') return FALSE;
    for (size_t i = 1; i < 4; ++i) {
        const WCHAR letter = wanted[i];
        const WCHAR upper = letter >= u'a' && letter <= u'z' ? static_cast<WCHAR>(letter - u'a' + u'A') : letter;
        if (extension[i] != letter && extension[i] != upper) return FALSE;
    }
    return TRUE;
}

BOOL UiFileExists(LPCWSTR path) { return path != nullptr && StoFileExists(path) ? TRUE : FALSE; }

LPCWSTR UiGetDialogFolderKey(PageEntry* page) {
    const FileKindRow* row = RowOf(page);
    return row != nullptr ? row->folderKey : nullptr;
}

DWORD UiReadDialogFolder(SettingsContext* ctx, PageEntry* page, WCHAR* buffer) {
    if (buffer == nullptr) return 0;
    buffer[0] = 0;
    LPCWSTR key = UiGetDialogFolderKey(page);
    if (ctx == nullptr || ctx->work == nullptr || key == nullptr) return 0;
    return StoReadIniString(CfgGetPrinterName(ctx), key, u"", buffer, kUiDialogFolderChars, CfgGetIniPath(ctx));
}

void UiSaveDialogFolder(SettingsContext* ctx, PageEntry* page, LPCWSTR path) {
    LPCWSTR key = UiGetDialogFolderKey(page);
    if (ctx == nullptr || ctx->work == nullptr || key == nullptr || path == nullptr) return;
    WCHAR folder[kUiFileDialogChars] = {};
    CopyBounded(folder, kUiFileDialogChars, path);
    UiCutPathToFolder(folder);
    StoWriteIniString(CfgGetPrinterName(ctx), key, folder, CfgGetIniPath(ctx));
}

void UiPrepareFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog) {
    const FileKindRow* row = RowOf(page);
    if (ctx == nullptr || ctx->work == nullptr || row == nullptr || dialog == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    dialog->Flags = row->kind == kUiFileKindPresetOpen ? kPresetOpenFlags : kFileDialogFlags;
    // The launcher hands the record its own writable buffers of kUiFileDialogChars characters.
    auto* title = const_cast<WCHAR*>(dialog->lpstrTitle);
    auto* filter = const_cast<WCHAR*>(dialog->lpstrFilter);
    auto* folder = const_cast<WCHAR*>(dialog->lpstrInitialDir);
    WCHAR* file = dialog->lpstrFile;
    const DWORD fileChars = std::min<DWORD>(dialog->nMaxFile, kUiFileDialogChars);
    if (title != nullptr) {
        title[0] = 0;
        CfgLoadResourceText(ctx, row->title, title, static_cast<int>(kUiFileDialogChars), TRUE);
    }
    BuildFilter(ctx, *row, filter, kUiFileDialogChars);
    if (row->kind == kUiFileKindProfile) dialog->lpfnHook = UiProfileFileDialogHook;

    // The initial name: the kind's file when it names one, else the pattern.
    const std::u16string named = KindFileText(ctx, *row);
    const bool pattern = named.empty();
    if (file != nullptr && fileChars > 0) CopyBounded(file, fileChars, pattern ? std::u16string_view(row->filters[0].pattern) : named);
    if (folder == nullptr) return;
    folder[0] = 0;
    if (pattern) {
        if (UiReadDialogFolder(ctx, page, folder) == 0) DefaultFolder(folder, kUiFileDialogChars);
        return;
    }
    // A named file starts in its folder; an overlay to save may not exist yet, the others must.
    if (row->kind == kUiFileKindOverlaySave || UiFileExists(named.c_str())) {
        CopyBounded(folder, kUiFileDialogChars, named);
        UiCutPathToFolder(folder);
        return;
    }
    DefaultFolder(folder, kUiFileDialogChars);
}

int UiRunFileDialog(SettingsContext* ctx, PageEntry* page, OPENFILENAMEW* dialog, WCHAR* fileBuffer) {
    const FileKindRow* row = RowOf(page);
    if (ctx == nullptr || ctx->work == nullptr || row == nullptr || dialog == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BOOL chosen = row->save ? GetSaveFileNameW(dialog) : GetOpenFileNameW(dialog);
    const DWORD error = CommDlgExtendedError();
    if (!chosen) {
        if (error != 0) UiClearPendingOnClose(ctx, 0, 0, nullptr, 1);
        return 0;
    }
    LPCWSTR result = fileBuffer != nullptr ? fileBuffer : dialog->lpstrFile;
    const size_t resultChars = Length(result, std::min<DWORD>(dialog->nMaxFile, kUiFileDialogChars));
    const std::u16string_view chosenText(result, resultChars);
    StoreKindFileText(ctx, *row, std::u16string(chosenText).c_str());
    // Several names come as the folder, a blank and the names: the folder is what is remembered.
    const WORD offset = dialog->nFileOffset;
    if (offset > 0 && offset <= resultChars && result[offset - 1] == u' ')
        UiSaveDialogFolder(ctx, page, (std::u16string(chosenText.substr(0, offset - 1)) + u"\\").c_str());
    else
        UiSaveDialogFolder(ctx, page, std::u16string(chosenText).c_str());
    if (WCHAR* last = UiGetOpenFileBuffer(ctx)) CopyBounded(last, kUiFileDialogChars, chosenText);
    UiSetOpenFileNameOffset(ctx, offset);
    return chosen;
}

BOOL UiIsSettingsFileInUse(SettingsContext* ctx, LPCWSTR path) {
    if (ctx == nullptr || ctx->work == nullptr || path == nullptr || path[0] == 0) return FALSE;
    LPCWSTR ini = CfgGetIniPath(ctx);
    LPCWSTR section = CfgGetPrinterName(ctx);
    // The listed files that exist: a listed path whose file is gone is not marked, so that the
    // test never creates a file.
    std::vector<std::u16string> listed;
    const auto collect = [&](LONG count, LONG limit, auto formatKey) {
        for (LONG i = 0; i < std::min(count, limit); ++i) {
            WCHAR key[32] = {};
            formatKey(key, i);
            WCHAR file[kListPathChars] = {};
            StoReadIniString(section, key, u"", file, kListPathChars, ini);
            if (file[0] != 0 && UiFileExists(file)) listed.emplace_back(file);
        }
    };
    collect(StoReadPresetCount(ctx), kPresetSlots, [](WCHAR* key, LONG i) { StoFormatPresetKey(key, i, 0); });
    collect(StoReadQualityCount(ctx), kMaxListedQualitySets, [](WCHAR* key, LONG i) { StoFormatQualityKey(key, i); });
    for (const std::u16string& file : listed) StoWriteIniString(kUsedSection, kUsedKey, u"1", file.c_str());
    const BOOL used = StoReadIniInt(kUsedSection, kUsedKey, 0, path) == 1 ? TRUE : FALSE;
    for (const std::u16string& file : listed) StoWriteIniString(kUsedSection, kUsedKey, u"0", file.c_str());
    return used;
}

BOOL UiNameHasExtension(LPCWSTR name) {
    const size_t n = Length(name, kUiFileDialogChars);
    for (size_t i = n; i > 1; --i) {
        if (name[i - 1] == u'.') return TRUE;
        if (name[i - 1] == u'\\') return FALSE;
    }
    return FALSE;
}

void UiCutPathToFolder(WCHAR* path) {
    const size_t n = Length(path, kUiFileDialogChars);
    size_t slash = 0;
    for (size_t i = 1; i < n; ++i)
        if (path[i] == u'\\') slash = i;
    if (slash == 0) return;
    path[slash == 2 ? 3 : slash] = 0;
}

BOOL UiIsCommandFileName(LPCWSTR name) {
    const size_t n = Length(name, kUiFileDialogChars);
    if (n == 0) return FALSE;
    for (size_t i = n; i > 0; --i) {
        const WCHAR c = name[i - 1];
        if (c == u'\\') return FALSE;
        if (c == u'.') return i - 1 > 0 && name[i - 2] != u'\\' ? TRUE : FALSE;
    }
    return TRUE;
}
