// An in-memory dialog template for tests that make dialogs without a resource module.
#pragma once

#include <platform/user.h>

#include <cstring>
#include <vector>

// Builds a standard in-memory dialog template: DLGTEMPLATE, no menu, the dialog class, the
// title and (with DS_SETFONT) the font, then each control on a DWORD boundary.
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, short cx, short cy, const char16_t* title, WORD points = 8,
                    const char16_t* face = u"MS Shell Dlg") {
        Put<DWORD>(style);
        Put<DWORD>(0);
        countAt_ = bytes_.size();
        Put<WORD>(0);
        Put<short>(0);
        Put<short>(0);
        Put<short>(cx);
        Put<short>(cy);
        Put<WORD>(0);  // no menu
        Put<WORD>(0);  // the dialog class
        PutString(title);
        if (style & DS_SETFONT) {
            Put<WORD>(points);
            PutString(face);
        }
    }
    TemplateBuilder& Control(WORD classOrdinal, WORD id, DWORD style, short x, short y, short cx, short cy,
                             const char16_t* text) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        Put<DWORD>(style | WS_CHILD | WS_VISIBLE);
        Put<DWORD>(0);
        Put<short>(x);
        Put<short>(y);
        Put<short>(cx);
        Put<short>(cy);
        Put<WORD>(id);
        Put<WORD>(0xFFFF);
        Put<WORD>(classOrdinal);
        PutString(text);
        Put<WORD>(0);
        WORD count;
        std::memcpy(&count, bytes_.data() + countAt_, 2);
        ++count;
        std::memcpy(bytes_.data() + countAt_, &count, 2);
        return *this;
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }
    const std::vector<BYTE>& Bytes() const { return bytes_; }

    static constexpr WORD kButton = 0x80;
    static constexpr WORD kEdit = 0x81;
    static constexpr WORD kStatic = 0x82;

private:
    template <typename T>
    void Put(T v) {
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        std::memcpy(bytes_.data() + at, &v, sizeof(T));
    }
    void PutString(const char16_t* s) {
        for (; *s; ++s) Put<WCHAR>(*s);
        Put<WCHAR>(0);
    }
    std::vector<BYTE> bytes_;
    size_t countAt_ = 0;
};
