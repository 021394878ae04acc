// The index of a section of 8-bit INI text: every read through it answers as the scan of
// the section does (value, length and resume offset), for every resume offset, on a table
// of sections with repeated keys, keys in other case, repeated sections, comments, lines
// without '=', long lines, a NUL inside the text and no final line break.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/ini8_text.h"

namespace {

struct Answer {
    DWORD length = 0;
    std::u16string value;
    DWORD resume = 0;
    bool operator==(const Answer& o) const { return length == o.length && value == o.value && resume == o.resume; }
};

Answer Read(const char16_t* key, const char* cursor, DWORD resume, DWORD capacity) {
    Answer a;
    std::vector<WCHAR> out(capacity + 1, u'#');
    a.resume = resume;
    a.length = StoReadIni8String(key, u"<none>", out.data(), capacity, cursor, &a.resume);
    a.value.assign(out.data(), a.length);
    return a;
}

std::string LongValue() { return std::string(5000, 'v'); }

struct Image {
    const char* what;
    std::string text;
};

std::vector<Image> Images() {
    return {
        {"repeated keys and case", "[S]\r\nA=1\r\nb=2\r\na=3\r\nB=4\r\nA=5\r\nc=6\r\n[T]\r\nA=9\r\n"},
        {"repeated section", "[S]\r\nk=1\r\n[T]\r\nk=2\r\n[s]\r\nk=3\r\nonly=4\r\n"},
        {"comments and lines without '='", "[S]\r\n;k=1\r\nflag\r\nk=2\r\n k=3\r\n=empty\r\nk = 4\r\nK=5\r\n"},
        {"long lines", "[S]\r\nx=" + LongValue() + "\r\n" + std::string(3000, 'k') + "=long key\r\nx=second\r\n"},
        {"empty values and equals in values", "[S]\nk=\nj==2\nk=a=b\nj=\n"},
        {"no final line break", "[S]\nk=1\nj=2\nk=3"},
        {"NUL inside the section", std::string("[S]\nk=1\nj=2\0k=3\nj=4\n", 21)},
        {"empty section", "[S]\r\n[T]\r\nk=1\r\n"},
        {"blank lines and CR inside a line", "[S]\r\n\r\nk\r=1\r\nk=2\r\n\r\nz=3\r\n"},
        {"many keys", [] {
             std::string t = "[S]\n";
             for (int i = 0; i < 1200; ++i) t += "U" + std::to_string(i % 700) + "=" + std::to_string(i) + "\n";
             return t + "k=last\n";
         }()},
    };
}

const char16_t* const kKeys[] = {u"A",   u"a",  u"b",       u"c",    u"k",   u"K",    u"j",  u"x",
                                 u"only", u"flag", u"z",     u"k\r", u"U7",  u"u699", u"U700", u"absent",
                                 u" k", u"k ",  u"=empty", u"j=",  u"zz"};

TEST(Ini8Index, EveryReadThroughTheIndexAnswersAsTheScanFromEveryResumeOffset) {
    for (const Image& image : Images()) {
        SCOPED_TRACE(image.what);
        const char* cursor = StoFindIni8Section(u"S", image.text.c_str());
        ASSERT_NE(cursor, nullptr);
        const DWORD span = static_cast<DWORD>(image.text.c_str() + image.text.size() - cursor);
        // Every offset of the text (line starts, inside lines, past a NUL) and some beyond;
        // in a long text a sample of them.
        std::vector<DWORD> offsets;
        const DWORD step = span > 2000 ? 97 : 1;
        for (DWORD r = 0; r <= span + 2; r += step) offsets.push_back(r);
        for (DWORD r = 0, lines = 0; r < span; ++r)
            if (cursor[r] == '\n' && ++lines % step == 0) offsets.push_back(r + 1);
        struct Probe {
            const char16_t* key;
            DWORD capacity;
            DWORD resume;
        };
        std::vector<Probe> probes;
        for (const char16_t* key : kKeys)
            for (DWORD capacity : {4u, 64u})
                for (DWORD resume : offsets) probes.push_back({key, capacity, resume});
        std::vector<Answer> scanned;
        for (const Probe& p : probes) scanned.push_back(Read(p.key, cursor, p.resume, p.capacity));
        const StoIni8SectionIndex index(cursor);
        for (size_t i = 0; i < probes.size(); ++i) {
            const Probe& p = probes[i];
            ASSERT_EQ(Read(p.key, cursor, p.resume, p.capacity), scanned[i])
                << "key '" << std::string(p.key, p.key + std::char_traits<char16_t>::length(p.key)) << "' from offset "
                << p.resume << " capacity " << p.capacity;
        }
    }
}

// A walk as the settings transfer makes it: one resume offset carried from key to key, the
// keys in an order unlike the file's, each read the same with and without the index; the
// index serves only its own cursor.
TEST(Ini8Index, AWalkCarryingItsResumeOffsetReadsTheSameAndOtherCursorsAreScanned) {
    const std::string text = "[S]\r\nA=1\r\nb=2\r\na=3\r\nB=4\r\nA=5\r\nc=6\r\n[T]\r\nA=9\r\nq=7\r\n";
    const char* s = StoFindIni8Section(u"S", text.c_str());
    const char* t = StoFindIni8Section(u"T", text.c_str());
    const char16_t* const walk[] = {u"a", u"A", u"b", u"c", u"A", u"missing", u"a", u"B", u"b", u"B", u"c", u"a"};
    std::vector<Answer> scanned, indexed;
    DWORD resume = 0;
    for (const char16_t* key : walk) {
        scanned.push_back(Read(key, s, resume, 16));
        resume = scanned.back().resume;
    }
    {
        const StoIni8SectionIndex index(s);
        resume = 0;
        for (const char16_t* key : walk) {
            indexed.push_back(Read(key, s, resume, 16));
            resume = indexed.back().resume;
        }
        // Another section's cursor is not the index's: read by scanning, from its own lines.
        EXPECT_EQ(Read(u"q", t, 0, 16).value, u"7");
        EXPECT_EQ(Read(u"A", t, 0, 16).value, u"9");
        {
            const StoIni8SectionIndex inner(t);
            EXPECT_EQ(Read(u"A", t, 0, 16).value, u"9");
            EXPECT_EQ(Read(u"c", s, 0, 16).value, u"6") << "the outer index still serves its cursor";
        }
    }
    EXPECT_EQ(indexed, scanned);
    EXPECT_EQ(scanned[0].value, u"1");
    EXPECT_EQ(scanned[1].value, u"3") << "from after the first A, the next line of that name";
    EXPECT_EQ(StoIni8SectionIndex::For(s), nullptr) << "an index serves only while it lives";
}

}  // namespace
