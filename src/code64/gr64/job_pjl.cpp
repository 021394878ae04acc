// Byte output of the template writers and the clean-up of texts from outside the model.
#include "job_pjl.h"

#include <climits>
#include <cstring>

#include "qsvl/settings.h"
#include "qsvl/model_image.h"

// Text reaches a sink through one append routine, which moves the position and sets the overflow
// flag; the value writers call it for prefix, text and suffix in turn. Outside texts are first
// copied into a cleaned temporary string, while affixes go out unchanged. Successive calls
// continue from the position the sink holds.
void GrAppendBytes(TemplateSink* sink, const char* bytes, std::size_t n) {
    if (sink == nullptr || bytes == nullptr || n == 0) return;
    if (n > static_cast<std::size_t>(INT_MAX - sink->position)) {
        // The count itself would leave the int range: the text can never be sent.
        sink->overflow = true;
        // Pinned here, the sink has no count left, so each later non-empty append takes this
        // branch too.
        sink->position = INT_MAX;
        return;
    }
    // The position may already be past the capacity; without this test the subtraction would go
    // negative and turn into a huge size.
    if (sink->buffer != nullptr && sink->position < sink->capacity) {
        const std::size_t room = static_cast<std::size_t>(sink->capacity - sink->position);
        std::memcpy(sink->buffer + sink->position, bytes, n < room ? n : room);
    }
    // Advances by the full length even when the copy was cut: capacity 10, position 8 and 5 bytes
    // store 2, give position 13 and set overflow.
    sink->position += static_cast<int>(n);
    if (sink->buffer != nullptr && sink->position > sink->capacity) sink->overflow = true;
}

namespace {

void AppendText(TemplateSink* sink, const char* text) {
    if (text != nullptr) GrAppendBytes(sink, text, std::strlen(text));
}

void AppendWithAffixes(const BYTE* affixes, const char* text, TemplateSink* sink) {
    if (affixes != nullptr) AppendText(sink, reinterpret_cast<const char*>(ImgPtr(affixes, 0)));
    AppendText(sink, text);
    if (affixes != nullptr) AppendText(sink, reinterpret_cast<const char*>(ImgPtr(affixes, 8)));
}

}  // namespace

int GrAppendValue(const BYTE* affixes, const char* text, TemplateSink* sink) {
    AppendWithAffixes(affixes, text, sink);
    return 0;
}

int GrAppendOutsideValue(const BYTE* affixes, const char* text, TemplateSink* sink) {
    if (text == nullptr) {
        AppendWithAffixes(affixes, nullptr, sink);
        return 0;
    }
    const std::string safe = GrMakePjlSafe(text);
    AppendWithAffixes(affixes, safe.c_str(), sink);
    return 0;
}

std::string GrMakePjlSafe(const char* text, bool listSafe) {
    std::string out;
    if (text == nullptr) return out;
    for (const char* p = text; *p != 0; ++p) {
        // Unsigned, so bytes from 0x80 up are not negative and do not pass for control bytes.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F)
            out.push_back(' ');
        else if (c == '"')
            out.push_back('\'');
        else if (listSafe && c == '/')
            out.push_back('_');
        else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string GrWideToAnsi(LPCWSTR text, int maxBytes) {
    if (text == nullptr || text[0] == 0 || maxBytes <= 0) return std::string();
    std::string bytes(static_cast<std::size_t>(maxBytes) + 1, '\0');
    CfgWideToAnsi(bytes.data(), text, maxBytes);
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}
