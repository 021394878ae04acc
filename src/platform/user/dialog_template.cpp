// Reading dialog templates. The standard form: DLGTEMPLATE, menu, class, title, with
// DS_SETFONT a point size and face; then each item on a DWORD boundary: DLGITEMTEMPLATE,
// class, title, a WORD count and that many bytes of creation data. The extended form starts
// with version 1 and signature 0xFFFF and carries help ids, weights and DWORD control ids.
#include "dialog_template.h"

#include <cstring>

namespace plat::user {
namespace {

// A bounds-checked cursor over the template bytes. Failure sticks: once ok_ is false, each typed
// read gives zeroes and moves nothing, so the parser can read a run of fields and test ok() once
// at its end. pos_ stays at or below size_, which keeps the unsigned size_ - pos_ in the checks
// from wrapping.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }

    template <typename T>
    T Read() {
        T v{};
        if (!ok_ || size_ - pos_ < sizeof(T)) {
            ok_ = false;
            return v;
        }
        // Copied rather than cast, because a field need not lie on the boundary its type asks for.
        std::memcpy(&v, data_ + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }

    // The ending zero is consumed but not stored. A failed read also gives zero, so ok_ is what
    // tells a cut-off string from a complete one.
    std::u16string ReadString() {
        std::u16string s;
        for (;;) {
            const WCHAR c = Read<WCHAR>();
            if (!ok_ || c == 0) return s;
            s.push_back(c);
        }
    }

    SzOrOrd ReadSzOrOrd() {
        SzOrOrd out;
        if (!ok_ || size_ - pos_ < 2) {
            ok_ = false;
            return out;
        }
        // The first word is only looked at here: unless it is 0xFFFF it is already the string's
        // first character, and ReadString must see it again.
        WCHAR first;
        std::memcpy(&first, data_ + pos_, 2);
        if (first == 0xFFFF) {
            pos_ += 2;
            out.isOrdinal = true;
            out.ordinal = Read<WORD>();
            out.raw = std::u16string{static_cast<char16_t>(0xFFFF), static_cast<char16_t>(out.ordinal)};
        } else {
            out.text = ReadString();
            out.raw = out.text;
        }
        return out;
    }

    void AlignDword() {
        // Rounds up from the start of the data, not from the memory address: 37 becomes 40, and 40
        // stays 40.
        const size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
        if (aligned > size_) {
            // The last item may end without padding.
            pos_ = size_;
            return;
        }
        pos_ = aligned;
    }

    std::vector<BYTE> ReadBytes(size_t n) {
        if (!ok_ || size_ - pos_ < n) {
            ok_ = false;
            return {};
        }
        std::vector<BYTE> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }

private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

std::u16string PredefinedClassName(WORD ordinal) {
    switch (ordinal) {
        case 0x80: return u"Button";
        case 0x81: return u"Edit";
        case 0x82: return u"Static";
        case 0x83: return u"ListBox";
        case 0x84: return u"ScrollBar";
        case 0x85: return u"ComboBox";
        default: return {};
    }
}

std::optional<DialogTemplateData> ParseDialogTemplate(const BYTE* data, size_t size) {
    if (data == nullptr) return std::nullopt;
    Reader r(data, size);
    DialogTemplateData t;
    WORD count = 0;
    const WORD version = r.Read<WORD>();
    const WORD signature = r.Read<WORD>();
    if (!r.ok()) return std::nullopt;
    if (version == 1 && signature == 0xFFFF) {
        t.extended = true;
        t.helpId = r.Read<DWORD>();
        t.exStyle = r.Read<DWORD>();
        t.style = r.Read<DWORD>();
    } else {
        // In the standard form these two words are the halves of the style, low half first: words
        // 0x0040 and 0x80C8 make 0x80C80040.
        t.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
        t.exStyle = r.Read<DWORD>();
    }
    count = r.Read<WORD>();
    t.x = r.Read<short>();
    t.y = r.Read<short>();
    t.cx = r.Read<short>();
    t.cy = r.Read<short>();
    t.menu = r.ReadSzOrOrd();
    t.cls = r.ReadSzOrOrd();
    t.title = r.ReadSzOrOrd();
    if (t.style & DS_SETFONT) {
        t.pointSize = r.Read<WORD>();
        if (t.extended) {
            t.weight = r.Read<WORD>();
            t.italic = r.Read<BYTE>() != 0;
            t.charset = r.Read<BYTE>();
        }
        t.face = r.ReadString();
    }
    // Stops here on a short header, since count and the later fields may then be zeroes that were
    // never read.
    if (!r.ok()) return std::nullopt;
    for (WORD i = 0; i < count; ++i) {
        r.AlignDword();
        DialogItem item;
        if (t.extended) {
            item.helpId = r.Read<DWORD>();
            item.exStyle = r.Read<DWORD>();
            item.style = r.Read<DWORD>();
        } else {
            item.style = r.Read<DWORD>();
            item.exStyle = r.Read<DWORD>();
        }
        item.x = r.Read<short>();
        item.y = r.Read<short>();
        item.cx = r.Read<short>();
        item.cy = r.Read<short>();
        item.id = t.extended ? r.Read<DWORD>() : r.Read<WORD>();
        item.cls = r.ReadSzOrOrd();
        item.title = r.ReadSzOrOrd();
        const WORD extra = r.Read<WORD>();
        // The standard form counts the WORD itself when data follows.
        size_t n = extra;
        // A standard count of 6 leaves 4 bytes to read, while 0 means that no data follows.
        if (!t.extended && n >= 2) n -= 2;
        item.creationData = r.ReadBytes(n);
        // One item that runs past the end rejects the whole template; items already read are not
        // returned.
        if (!r.ok()) return std::nullopt;
        t.items.push_back(std::move(item));
    }
    return t;
}

}  // namespace plat::user
