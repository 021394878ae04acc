// Resource modules, decorated strings, message boxes, the wait dialog, the system-error
// box and the language lookups of the user interface.
//
// Every text is built into buffers of a size fixed before the first character is written,
// and every copy stops at its buffer's last character: a long leading text, insert or
// message string is cut, never written past its buffer.
#include "entry/ui_messages.h"

#include <platform/windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "entry/ui_context.h"
#include "qsvl/session.h"
#include "qsvl/settings.h"
#include "settings/compiled_tables.h"
#include "settings/language.h"
#include "store/host.h"
#include "store/resource_text.h"

namespace {

// Characters of a text (none counts 0).
size_t Length(const WCHAR* text) { return text != nullptr ? static_cast<size_t>(lstrlenW(text)) : 0; }

// A zero-filled text buffer of a fixed number of characters that appends only what fits.
class BoundedText {
public:
    explicit BoundedText(size_t chars) : text_(chars, 0) {}
    void Append(std::u16string_view tail) {
        for (char16_t c : tail) {
            if (used_ + 1 >= text_.size()) return;
            text_[used_++] = c;
        }
    }
    void Append(const WCHAR* tail) {
        if (tail != nullptr) Append(std::u16string_view(tail, Length(tail)));
    }
    const WCHAR* c_str() const { return text_.data(); }
    std::u16string_view view() const { return {text_.data(), used_}; }

private:
    std::vector<WCHAR> text_;
    size_t used_ = 0;
};

constexpr std::u16string_view kBreak = u"\r\n\r\n";
constexpr int kMaxNumbers = 8;

// One conversion of a message format: flags, width, an optional size letter and the type.
struct Conversion {
    bool left = false;
    bool zero = false;
    int width = 0;
    char16_t type = 0;
    size_t length = 0;  // characters of the format it took
};

// Reads "%[-0][width][l|h]type" at format[0] == '%'; type 0 when it is not a conversion.
Conversion ReadConversion(std::u16string_view format) {
    Conversion c;
    size_t i = 1;
    for (; i < format.size() && (format[i] == u'-' || format[i] == u'0'); ++i) (format[i] == u'-' ? c.left : c.zero) = true;
    for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i)
        if (c.width < 1000) c.width = c.width * 10 + (format[i] - u'0');
    if (i < format.size() && (format[i] == u'l' || format[i] == u'h')) ++i;
    if (i < format.size()) {
        c.type = format[i];
        c.length = i + 1;
    }
    return c;
}

std::u16string Padded(const Conversion& c, std::u16string text) {
    if (static_cast<int>(text.size()) >= c.width) return text;
    const size_t pad = static_cast<size_t>(c.width) - text.size();
    if (c.left) return text + std::u16string(pad, u' ');
    return std::u16string(pad, c.zero && c.type != u's' ? u'0' : u' ') + text;
}

std::u16string Number(char16_t type, WORD value) {
    char text[16];
    switch (type) {
    case u'x': std::snprintf(text, sizeof text, "%x", unsigned(value)); break;
    case u'X': std::snprintf(text, sizeof text, "%X", unsigned(value)); break;
    case u'd': std::snprintf(text, sizeof text, "%d", int(static_cast<SHORT>(value))); break;
    default: std::snprintf(text, sizeof text, "%u", unsigned(value)); break;
    }
    std::u16string out;
    for (const char* p = text; *p != 0; ++p) out += static_cast<char16_t>(*p);
    return out;
}

// The message string used as a format: kind 1 takes the one string for %s, kind 2 the
// numbers in order for %d, %u, %x, %X and %c. A conversion with no argument left writes
// nothing; "%%" writes "%".
void Format(BoundedText& out, std::u16string_view format, SHORT kind, LPCWSTR string, const WORD* numbers, int count) {
    int next = 0;
    bool stringUsed = false;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != u'%') {
            out.Append(format.substr(i, 1));
            ++i;
            continue;
        }
        const Conversion c = ReadConversion(format.substr(i));
        if (c.type == 0) {
            out.Append(format.substr(i));
            return;
        }
        i += c.length;
        switch (c.type) {
        case u'%': out.Append(u"%"); break;
        case u's':
            if (kind == kInsertString && !stringUsed && string != nullptr)
                out.Append(Padded(c, std::u16string(string, Length(string))));
            stringUsed = true;
            break;
        case u'd':
        case u'u':
        case u'x':
        case u'X':
        case u'c':
            if (kind == kInsertNumbers && next < count) {
                const WORD v = numbers[next++];
                out.Append(Padded(c, c.type == u'c' ? std::u16string(1, static_cast<char16_t>(v)) : Number(c.type, v)));
            }
            break;
        default: out.Append(format.substr(i - c.length, c.length)); break;
        }
    }
}

HWND OwnerOrActive(HWND owner) { return owner != nullptr ? owner : GetActiveWindow(); }

}  // namespace

int UiLoadDecoratedString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
    return CfgLoadResourceText(ctx, id, buffer, capacity, TRUE);
}

void UiDecorateString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
    CfgDecorateResourceText(ctx, id, buffer, capacity);
}

HMODULE UiLoadBitmapModule(SettingsContext* ctx) {
    if (ctx == nullptr) return nullptr;
    if (ctx->bitmapModule != nullptr) return ctx->bitmapModule;
    LPCWSTR path = UiGetBitmapModulePath(ctx);
    if (path == nullptr || path[0] == 0) return nullptr;
    const std::u16string copy(path);
    ctx->bitmapModule = LoadLibraryW(copy.c_str());
    return ctx->bitmapModule;
}

int UiMessageBox(SettingsContext* ctx, const MessageRequest* request, HWND owner) {
    if (request == nullptr) return 0;
    if (request->insert != nullptr && request->insertKind == 0) return 0;
    if (request->insertKind == kInsertNumbers && request->count == 0) return 0;
    const auto* insertText = request->insertKind == kInsertString ? static_cast<LPCWSTR>(request->insert) : nullptr;
    // The buffers' size in bytes: room for a message of 1024 characters and every part.
    size_t bytes = 2048 + (Length(request->leading) * 2 + 2) + (Length(request->trailing) * 2 + 2);
    if (request->insertKind == kInsertString) bytes += Length(insertText) * 2 + 2;
    if (request->insertKind == kInsertNumbers) bytes += size_t{request->count} * 32;
    const size_t chars = bytes / 2;
    BoundedText text(chars);
    BoundedText formatted(chars);
    std::vector<WCHAR> format(chars, 0);

    WCHAR caption[kCaptionChars] = {};
    if (request->captionId != 0)
        UiLoadDecoratedString(ctx, request->captionId, caption, kCaptionChars);
    else if (LPCWSTR name = CfgGetPrinterName(ctx))
        lstrcpynW(caption, name, kCaptionChars);

    if (request->leading != nullptr) {
        text.Append(request->leading);
        text.Append(kBreak);
    }
    UiLoadDecoratedString(ctx, request->messageId, format.data(), kMessageTextChars);
    const std::u16string_view message(format.data(), Length(format.data()));
    if (request->insert == nullptr) {
        text.Append(message);
    } else {
        const auto* numbers = static_cast<const WORD*>(request->insert);
        const int count = request->count >= 1 && request->count <= kMaxNumbers ? request->count : 1;
        Format(formatted, message, request->insertKind, insertText, numbers, count);
        text.Append(formatted.view());
    }
    if (request->trailing != nullptr) {
        text.Append(kBreak);
        text.Append(request->trailing);
        text.Append(kBreak);
    }
    return MessageBoxW(owner, text.c_str(), caption, UINT{request->styleA} | UINT{request->styleB});
}

int UiMessageBoxId(SettingsContext* ctx, HWND owner, UINT id) {
    const MessageRequest r{static_cast<WORD>(id), 0, MB_ICONWARNING, MB_OK, nullptr, kInsertString, 0, nullptr, nullptr};
    return UiMessageBox(ctx, &r, OwnerOrActive(owner));
}

int UiMessageBoxOkCancel(SettingsContext* ctx, HWND owner, UINT id) {
    const MessageRequest r{static_cast<WORD>(id), 0, MB_ICONWARNING, MB_OKCANCEL, nullptr, kInsertString, 0, nullptr, nullptr};
    return UiMessageBox(ctx, &r, OwnerOrActive(owner));
}

int UiMessageBoxInsert(SettingsContext* ctx, HWND owner, UINT id, LPCWSTR insert) {
    const MessageRequest r{static_cast<WORD>(id), 0, MB_ICONWARNING, MB_OK, nullptr, kInsertString, 0, insert, nullptr};
    return UiMessageBox(ctx, &r, OwnerOrActive(owner));
}

int UiMessageBoxStyle(SettingsContext* ctx, HWND owner, UINT id, WORD styleA, WORD styleB) {
    const MessageRequest r{static_cast<WORD>(id), 0, styleA, styleB, nullptr, kInsertString, 0, nullptr, nullptr};
    return UiMessageBox(ctx, &r, OwnerOrActive(owner));
}

HWND UiShowWaitDialog(SettingsContext* ctx, void* ignored, UINT id) {
    (void)ignored;
    constexpr WORD kWaitTemplate = 4006;
    constexpr int kWaitText = 5005;
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    HMODULE module = CfgLoadStringModule(ctx);
    if (module == nullptr) return nullptr;
    HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(kWaitTemplate), GetActiveWindow(), nullptr, 0);
    if (dialog == nullptr) return nullptr;
    WCHAR* text = ctx->work->textBuffer;
    UiLoadDecoratedString(ctx, id, text, static_cast<int>(sizeof ctx->work->textBuffer / sizeof(WCHAR)));
    if (LPCWSTR name = CfgGetPrinterName(ctx)) SetWindowTextW(dialog, name);
    SetDlgItemTextW(dialog, kWaitText, text);
    return dialog;
}

BOOL UiCloseWaitDialog(void* ignored, HWND dialog) {
    (void)ignored;
    return DestroyWindow(dialog);
}

int UiShowSystemError(SettingsContext* ctx, DWORD code, HWND owner) {
    LPWSTR text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (n != 0 && text != nullptr) {
        WCHAR caption[kCaptionChars] = {};
        if (LPCWSTR name = CfgGetPrinterName(ctx)) lstrcpynW(caption, name, kCaptionChars);
        MessageBoxW(owner, text, caption, MB_ICONWARNING);
    }
    if (text != nullptr) LocalFree(text);
    return 1;
}

namespace {

// The file-name part of a path, none when it is empty.
LPCWSTR FilePart(LPCWSTR path) {
    if (path == nullptr) return nullptr;
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p != 0; ++p)
        if (*p == u'\\' || *p == u'/') name = p + 1;
    return *name != 0 ? name : nullptr;
}

// The driver file name into the WorkRecord's text buffer; none when it cannot be read.
LPCWSTR DriverFileName(SettingsContext* ctx) {
    if (ctx == nullptr || ctx->work == nullptr) return nullptr;
    constexpr DWORD kChars = sizeof ctx->work->textBuffer / sizeof(WCHAR);
    return UiGetDriverFileName(nullptr, ctx->work->textBuffer, kChars, ctx) ? ctx->work->textBuffer : nullptr;
}

}  // namespace

// The name that tells the installed driver's language is the driver's help file, which is
// installed per display language ("QXRESGM.HLP"); the driver file itself when the driver has
// no help file.
BOOL UiGetDriverFileName(LPCWSTR driverName, WCHAR* buffer, DWORD capacity, SettingsContext* ctx) {
    if (buffer == nullptr || capacity == 0) return FALSE;
    buffer[0] = 0;
    if (ctx == nullptr) return FALSE;
    auto* info = static_cast<DRIVER_INFO_3W*>(StoGetDriverInfo(ctx->printer, 3));
    if (info == nullptr) return FALSE;
    // A named driver must be the printer's own.
    const bool same = driverName == nullptr || (info->pName != nullptr && lstrcmpiW(driverName, info->pName) == 0);
    LPCWSTR name = FilePart(info->pHelpFile);
    if (name == nullptr) name = FilePart(info->pDriverPath);
    const BOOL found = same && name != nullptr ? TRUE : FALSE;
    if (found) lstrcpynW(buffer, name, static_cast<int>(capacity));
    CfgFreeBuffer(info);
    return found;
}

WORD UiGetDriverFileLanguage(SettingsContext* ctx) {
    LPCWSTR name = DriverFileName(ctx);
    return name != nullptr ? static_cast<WORD>(CfgFileLanguageNumber(name)) : static_cast<WORD>(kDefaultLanguageNumber);
}

LPCWSTR UiGetDriverFileLanguageCode(SettingsContext* ctx) {
    LPCWSTR name = DriverFileName(ctx);
    return name != nullptr ? CfgFileLanguageCode(name) : u"us";
}

WORD UiGetUserLanguageIndex() {
    const LANGID user = LANGIDFROMLCID(GetUserDefaultLCID());
    const WORD primary = PRIMARYLANGID(user);
    const WORD sub = SUBLANGID(user);
    // The display-language table in order: the first row of the same primary language whose
    // sub-language fits (any when the locale names none, else the same one).
    for (const LanguageRow* row = CfgGetLanguageTable(); row->number != kLanguageTableEnd; ++row) {
        if (row->primaryLanguageId != primary) continue;
        if (sub == 0 || (row->subLanguageId != 0 && row->subLanguageId == sub)) return row->number;
    }
    return 0xFFFF;
}

WORD UiFindLanguageIndex(WORD languageId) { return CfgLanguageToLangId(languageId, nullptr); }
