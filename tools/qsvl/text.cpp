// The host's UTF-8 arguments and output, converted by the platform's code-page functions.
#include "text.h"

#include <platform/windows.h>

#include <cstdio>
#include <vector>

std::string ToUtf8(const char16_t* text) {
    if (text == nullptr || text[0] == 0) return {};
    // A length of -1 makes both calls include the terminating zero, so a size of 1 means empty
    // text and 0 means failure; either way the result is empty. For "é" the size is 3, two bytes
    // and the zero.
    const int need = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (need <= 1) return {};
    std::vector<char> bytes(static_cast<size_t>(need));
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), need, nullptr, nullptr);
    return std::string(bytes.data());
}

std::u16string FromUtf8(const std::string& text) {
    if (text.empty()) return {};
    // The conversion stops at the first zero character, so anything after an embedded one is
    // dropped.
    const int need = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (need <= 1) return {};
    std::vector<char16_t> wide(static_cast<size_t>(need));
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), need);
    return std::u16string(wide.data());
}

std::string ErrorText(unsigned long error) {
    WCHAR text[512] = {};
    // No insert arguments are passed, so placeholders such as %1 must stay as plain text in the
    // message.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(error), 0, text, 512, nullptr);
    std::string said = n > 0 ? ToUtf8(text) : std::string();
    // System messages usually end in a full stop and a line break, which would sit badly before
    // the number: "Access is denied.\r\n" for 5 becomes "Access is denied (error 5)".
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' || said.back() == '.'))
        said.pop_back();
    const std::string number = "error " + std::to_string(error);
    return said.empty() ? number : said + " (" + number + ")";
}

std::string PrinterOpenFailure(const std::string& printerName) {
    // Read before any string is built, since other calls can overwrite the thread's last error.
    // For the same reason, call this straight after the failure.
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_PRINTER_NAME) return "no printer named '" + printerName + "'";
    return "the printer '" + printerName + "' cannot be read: " + ErrorText(error);
}

namespace {

std::string Escape(const std::string& text, bool backslash) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the
        // control-character test below.
        const auto byte = static_cast<unsigned char>(c);
        // Doubling the backslash keeps a typed \n distinct from a real line break; without the
        // flag, both look the same.
        if (c == '\\' && backslash) {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string Escaped(const std::string& text) { return Escape(text, true); }

std::string ShownText(const std::string& text) { return Escape(text, false); }

std::string Clipped(const std::string& text) {
    constexpr size_t kMostShown = 60;
    const std::string shown = Escape(text, false);
    size_t characters = 0;
    for (size_t at = 0; at < shown.size(); ++at) {
        if ((static_cast<unsigned char>(shown[at]) & 0xC0) == 0x80) continue;  // a continuation byte
        // The cut falls on the first byte of character 61, so no UTF-8 sequence is split. The
        // added bytes are an ellipsis.
        if (++characters > kMostShown) return shown.substr(0, at) + "\xE2\x80\xA6";
    }
    return shown;
}

// Reports only the first character that fails; an empty result means none did.
std::string TextOutsideCodePage(const std::u16string& text, const std::string& what) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned long code = text[i];
        size_t units = 1;
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A surrogate pair becomes one code point: D83D DE00 gives 10000 + F400 + 200 = 1F600,
            // in hex.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        char bytes[8];
        BOOL lost = FALSE;
        // Without the no-best-fit flag, a character could be swapped for a lookalike and not be
        // reported as lost.
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data() + i, static_cast<int>(units), bytes,
                                          sizeof bytes, nullptr, &lost);
        if (n <= 0 || lost || units == 2) {
            char shown[16];
            std::snprintf(shown, sizeof shown, "U+%04lX", code);
            return what + " holds a character (" + shown + ") that the settings INI files, 8-bit text in code page " +
                   std::to_string(GetACP()) + ", cannot hold";
        }
        i += units - 1;
    }
    return {};
}
