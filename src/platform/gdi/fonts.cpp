// Fonts of GDI over FreeType: the catalogue of installed font files, the choice of a file
// for a logical font (family, weight, italic, pitch and family, character set), sizing in
// pixels at 96 dots per inch, metrics as Windows derives them from a TrueType font, integer
// advances of the hinted glyphs, and glyph coverage for drawing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

#include <platform/nls.h>

#include "fonts.h"
#include "gdi_internal.h"

namespace plat::gdi {

namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return library;
}

std::u16string Wide(const char* s) {
    std::u16string out;
    for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
    return out;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return Lower(x) == Lower(y);
           });
}

constexpr BYTE kPanoseLatinText = 2;
constexpr BYTE kPanoseLatinScript = 3;
constexpr BYTE kPanoseLatinDecorative = 4;
constexpr BYTE kPanoseLatinPictorial = 5;

bool HasSymbolCmap(FT_Face face) {
    for (FT_Int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return true;
    return false;
}

// A symbol face: one mapped by the Microsoft symbol encoding, or one whose code pages name
// the symbol set and whose PANOSE family says it draws pictures, not letters.
bool IsSymbolFace(FT_Face face, const TT_OS2* os2) {
    if (HasSymbolCmap(face)) return true;
    return os2 != nullptr && os2->version >= 1 && os2->version != 0xFFFF && ((os2->ulCodePageRange1 >> 31) & 1) != 0 &&
           os2->panose[0] == kPanoseLatinPictorial;
}

std::vector<BYTE> CharsetsOf(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A symbol face's main set is the symbol set, ahead of what else its code pages name.
    const bool symbol = IsSymbolFace(face, os2);
    if (os2 == nullptr || os2->version == 0) return {BYTE(symbol ? SYMBOL_CHARSET : ANSI_CHARSET)};
    struct Bit {
        int bit;
        BYTE charset;
    };
    static constexpr Bit kBits[] = {{0, ANSI_CHARSET},       {1, EASTEUROPE_CHARSET}, {2, RUSSIAN_CHARSET},
                                    {17, SHIFTJIS_CHARSET},  {18, GB2312_CHARSET},    {19, HANGEUL_CHARSET},
                                    {20, CHINESEBIG5_CHARSET}, {31, SYMBOL_CHARSET}};
    std::vector<BYTE> out;
    if (symbol) out.push_back(SYMBOL_CHARSET);
    for (const Bit& b : kBits)
        if (((os2->ulCodePageRange1 >> b.bit) & 1) && !(symbol && b.charset == SYMBOL_CHARSET)) out.push_back(b.charset);
    if (out.empty()) out.push_back(ANSI_CHARSET);
    return out;
}

// The family kind of a face, read from its own tables: fixed pitch is FF_MODERN; else the
// PANOSE classification (serif styles 2-10 of a Latin text face are FF_ROMAN, the sans styles
// FF_SWISS; script, decorative and pictorial faces their kinds); else the OS/2 family class
// (the serif classes FF_ROMAN, sans serif FF_SWISS, scripts FF_SCRIPT, symbolic
// FF_DECORATIVE); a face that says none of this counts as FF_SWISS.
BYTE FamilyKindOf(FT_Face face, const TT_OS2* os2) {
    if (FT_IS_FIXED_WIDTH(face)) return FF_MODERN;
    if (os2 == nullptr) return FF_SWISS;
    const BYTE panoseFamily = os2->panose[0];
    const BYTE serifStyle = os2->panose[1];
    if (panoseFamily == kPanoseLatinText && serifStyle >= 2 && serifStyle <= 10) return FF_ROMAN;
    if (panoseFamily == kPanoseLatinText && serifStyle >= 11 && serifStyle <= 15) return FF_SWISS;
    if (panoseFamily == kPanoseLatinScript) return FF_SCRIPT;
    if (panoseFamily == kPanoseLatinDecorative || panoseFamily == kPanoseLatinPictorial) return FF_DECORATIVE;
    switch (os2->sFamilyClass >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
    case 10: return FF_SCRIPT;
    case 12: return FF_DECORATIVE;
    default: return FF_SWISS;
    }
}

// The scalable faces of one font file, in the order of their index in it.
std::vector<FontFile> ScanFile(const std::string& path) {
    std::vector<FontFile> files;
    FT_Long count = 1;
    for (FT_Long index = 0; index < count; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(Library(), path.c_str(), index, &face) != 0) break;
        count = face->num_faces;
        if (FT_IS_SCALABLE(face) && face->family_name != nullptr) {
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            FontFile f;
            f.path = path;
            f.index = index;
            f.family = Wide(face->family_name);
            f.style = Wide(face->style_name);
            f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
            f.weight = os2 != nullptr && os2->usWeightClass != 0
                           ? os2->usWeightClass
                           : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
            f.fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
            f.familyKind = FamilyKindOf(face, os2);
            f.charsets = CharsetsOf(face);
            files.push_back(std::move(f));
        }
        FT_Done_Face(face);
    }
    return files;
}

// The font files under each folder (links resolved, each once), folder by folder, sorted
// within a folder.
std::vector<std::string> FontPaths(const std::vector<std::string>& folders) {
    std::vector<std::string> all;
    for (const std::string& root : folders) {
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) continue;
        // The walk starts from the folder's real path and does not enter linked folders, so
        // every path it gives is real but for links among the entries themselves: only
        // those are resolved.
        std::filesystem::path start = std::filesystem::canonical(root, ec);
        if (ec) start = root;
        ec.clear();
        std::vector<std::string> paths;
        for (auto it = std::filesystem::recursive_directory_iterator(start, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::string ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") continue;
            std::error_code kind;
            if (!it->is_symlink(kind) && !kind) {
                paths.push_back(it->path().string());
                continue;
            }
            // A link to a font file elsewhere in the folders is the same font.
            std::error_code resolved;
            const std::filesystem::path real = std::filesystem::canonical(it->path(), resolved);
            paths.push_back(resolved ? it->path().string() : real.string());
        }
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        all.insert(all.end(), paths.begin(), paths.end());
    }
    return all;
}

// ---- The font cache ------------------------------------------------------------------------
// What the faces of each font file are, kept in a file between processes so that a start
// does not open every font file. An entry holds while its file has the same size,
// modification time, inode and device; FreeType's version is part of the cache, as the faces
// are what that version reads. A cache that cannot be read is as good as none.

struct Identity {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{std::uint64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec),
                    std::uint64_t(st.st_ino), std::uint64_t(st.st_dev)};
}

struct CachedFile {
    Identity identity;
    std::vector<FontFile> faces;
};

constexpr char kCacheMagic[] = "qsvl font cache 2\n";

std::string CacheHeader() {
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(Library(), &major, &minor, &patch);
    std::string header = kCacheMagic;
    header += "freetype " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + "\n";
    return header;
}

class CacheWriter {
public:
    void Number(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes_.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void Text(const std::string& s) {
        Number(s.size());
        bytes_ += s;
    }
    void Text(const std::u16string& s) {
        Number(s.size());
        for (char16_t c : s) {
            bytes_.push_back(char(c & 0xFF));
            bytes_.push_back(char(c >> 8));
        }
    }
    std::string bytes_;
};

class CacheReader {
public:
    explicit CacheReader(std::string_view bytes) : rest_(bytes) {}
    bool Number(std::uint64_t& v) {
        if (rest_.size() < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(static_cast<unsigned char>(rest_[size_t(i)])) << (8 * i);
        rest_.remove_prefix(8);
        return true;
    }
    bool Text(std::string& s) {
        std::uint64_t n = 0;
        if (!Number(n) || n > rest_.size()) return false;
        s.assign(rest_.substr(0, size_t(n)));
        rest_.remove_prefix(size_t(n));
        return true;
    }
    bool Text(std::u16string& s) {
        std::uint64_t n = 0;
        if (!Number(n) || n > rest_.size() / 2) return false;
        s.clear();
        for (size_t i = 0; i < n; ++i)
            s.push_back(char16_t(static_cast<unsigned char>(rest_[2 * i]) |
                                 (static_cast<unsigned char>(rest_[2 * i + 1]) << 8)));
        rest_.remove_prefix(size_t(n) * 2);
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

std::map<std::string, CachedFile> ReadCache(const std::string& cacheFile) {
    std::map<std::string, CachedFile> out;
    if (cacheFile.empty()) return out;
    std::ifstream in(cacheFile, std::ios::binary);
    if (!in) return out;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = CacheHeader();
    if (bytes.compare(0, header.size(), header) != 0) return out;
    CacheReader r(std::string_view(bytes).substr(header.size()));
    std::uint64_t files = 0;
    if (!r.Number(files)) return out;
    std::map<std::string, CachedFile> read;
    for (std::uint64_t i = 0; i < files; ++i) {
        std::string path;
        CachedFile file;
        std::uint64_t seconds = 0, nanoseconds = 0, faces = 0;
        if (!r.Text(path) || !r.Number(file.identity.size) || !r.Number(seconds) || !r.Number(nanoseconds) ||
            !r.Number(file.identity.inode) || !r.Number(file.identity.device) || !r.Number(faces))
            return out;
        file.identity.seconds = std::int64_t(seconds);
        file.identity.nanoseconds = std::int64_t(nanoseconds);
        for (std::uint64_t k = 0; k < faces; ++k) {
            FontFile f;
            std::uint64_t index = 0, italic = 0, weight = 0, fixed = 0, kind = 0;
            std::string charsets;
            if (!r.Number(index) || !r.Text(f.family) || !r.Text(f.style) || !r.Number(italic) || !r.Number(weight) ||
                !r.Number(fixed) || !r.Number(kind) || kind > 0xFF || !r.Text(charsets) || charsets.empty())
                return out;
            f.familyKind = BYTE(kind);
            f.path = path;
            f.index = long(index);
            f.italic = italic != 0;
            f.weight = LONG(weight);
            f.fixedPitch = fixed != 0;
            f.charsets.assign(charsets.begin(), charsets.end());
            file.faces.push_back(std::move(f));
        }
        read.emplace(std::move(path), std::move(file));
    }
    if (!r.AtEnd()) return out;
    return read;
}

// Replaces the cache file whole (a new file renamed over it), so that a process reading it
// at the same time sees the old or the new one; failing to write it costs only the next
// start's time.
void WriteCache(const std::string& cacheFile, const std::vector<std::pair<std::string, CachedFile>>& files) {
    if (cacheFile.empty()) return;
    CacheWriter w;
    w.bytes_ = CacheHeader();
    w.Number(files.size());
    for (const auto& [path, file] : files) {
        w.Text(path);
        w.Number(file.identity.size);
        w.Number(std::uint64_t(file.identity.seconds));
        w.Number(std::uint64_t(file.identity.nanoseconds));
        w.Number(file.identity.inode);
        w.Number(file.identity.device);
        w.Number(file.faces.size());
        for (const FontFile& f : file.faces) {
            w.Number(std::uint64_t(f.index));
            w.Text(f.family);
            w.Text(f.style);
            w.Number(f.italic ? 1 : 0);
            w.Number(std::uint64_t(f.weight));
            w.Number(f.fixedPitch ? 1 : 0);
            w.Number(f.familyKind);
            w.Text(std::string(f.charsets.begin(), f.charsets.end()));
        }
    }
    const std::filesystem::path target(cacheFile);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::string temp = cacheFile + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return;
    const std::string& bytes = w.bytes_;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool written = ::close(fd) == 0 && done == bytes.size();
    if (!written || ::rename(temp.c_str(), cacheFile.c_str()) != 0) ::unlink(temp.c_str());
}

// The per-user cache folder's font cache: $XDG_CACHE_HOME/qsvl, else ~/.cache/qsvl; none
// when neither is known.
std::string CachePath() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x != nullptr && x[0] == '/') return std::string(x) + "/qsvl/fonts.cache";
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') return std::string(h) + "/.cache/qsvl/fonts.cache";
    return {};
}

// Windows face names the dialogs and programs ask for, and the installed family that
// stands in for each; a name not here and not installed goes by its pitch and family.
// The TrueType faces of a Windows fonts folder are listed by the font enumeration under their
// own names (with the Japanese name a Japanese system lists them by, where they have one);
// the others are names Windows maps to such a face (MS Shell Dlg, Helvetica, Times) or raster
// fonts, which the enumeration does not list as TrueType. The first face naming a family is
// the one a font asked for by that family's own name is told to be (GetTextFaceW).
struct Substitute {
    std::u16string_view name;
    std::u16string_view family;
    bool listed = false;
    std::u16string_view japaneseName = {};
};
constexpr Substitute kSubstitutes[] = {
    {u"Arial", u"DejaVu Sans", true},
    {u"Microsoft Sans Serif", u"DejaVu Sans", true},
    {u"Segoe UI", u"DejaVu Sans", true},
    {u"Tahoma", u"DejaVu Sans", true},
    {u"Verdana", u"DejaVu Sans", true},
    {u"MS Shell Dlg", u"DejaVu Sans"},
    {u"MS Shell Dlg 2", u"DejaVu Sans"},
    {u"MS Sans Serif", u"DejaVu Sans"},
    {u"Helvetica", u"DejaVu Sans"},
    {u"System", u"DejaVu Sans"},
    {u"Times New Roman", u"DejaVu Serif", true},
    {u"Times", u"DejaVu Serif"},
    {u"Courier New", u"DejaVu Sans Mono", true},
    {u"Consolas", u"DejaVu Sans Mono", true},
    {u"Lucida Console", u"DejaVu Sans Mono", true},
    {u"Courier", u"DejaVu Sans Mono"},
    {u"Terminal", u"DejaVu Sans Mono"},
    {u"Fixedsys", u"DejaVu Sans Mono"},
    {u"MS Gothic", u"IPAGothic", true, u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"},
    {u"MS PGothic", u"IPAPGothic", true, u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
    {u"MS UI Gothic", u"IPAPGothic", true},
    {u"Meiryo", u"IPAPGothic", true, u"\u30E1\u30A4\u30EA\u30AA"},
    {u"Meiryo UI", u"IPAPGothic", true},
    {u"Yu Gothic", u"IPAPGothic", true, u"\u6E38\u30B4\u30B7\u30C3\u30AF"},
    {u"Yu Gothic UI", u"IPAPGothic", true},
};

bool Installed(std::u16string_view family) {
    return std::any_of(Catalogue().begin(), Catalogue().end(),
                       [&](const FontFile& f) { return SameName(f.family, family); });
}

const FontFile* Pick(std::u16string_view family, LONG weight, bool italic) {
    const FontFile* best = nullptr;
    long bestScore = 0;
    for (const FontFile& f : Catalogue()) {
        if (!SameName(f.family, family)) continue;
        const long score = std::labs(long(f.weight) - long(weight)) + (f.italic != italic ? 1000 : 0) +
                           (f.style.find(u"Condensed") != std::u16string::npos ? 50 : 0);
        if (best == nullptr || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    return best;
}

const FontFile* Choose(const LOGFONTW& lf) {
    const LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    const bool italic = lf.lfItalic != 0;
    std::u16string_view name(lf.lfFaceName);
    if (const FontFile* f = Pick(name, weight, italic)) return f;
    for (const Substitute& s : kSubstitutes)
        if (SameName(s.name, name) || (!s.japaneseName.empty() && SameName(s.japaneseName, name)))
            if (const FontFile* f = Pick(s.family, weight, italic)) return f;
    std::u16string_view generic = u"DejaVu Sans";
    const BYTE family = lf.lfPitchAndFamily & 0xF0;
    if (lf.lfCharSet == SHIFTJIS_CHARSET)
        generic = u"IPAPGothic";
    else if (family == FF_ROMAN)
        generic = u"DejaVu Serif";
    else if (family == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
        generic = u"DejaVu Sans Mono";
    if (const FontFile* f = Pick(generic, weight, italic)) return f;
    if (lf.lfCharSet == SHIFTJIS_CHARSET)
        if (const FontFile* f = Pick(u"IPAGothic", weight, italic)) return f;
    return Catalogue().empty() ? nullptr : &Catalogue().front();
}

LONG Round(double v) { return static_cast<LONG>(std::lround(v)); }

}  // namespace

std::vector<FontFile> ScanFontFolders(const std::vector<std::string>& folders, const std::string& cacheFile) {
    const std::vector<std::string> paths = FontPaths(folders);
    const std::map<std::string, CachedFile> cached = ReadCache(cacheFile);
    std::vector<std::pair<std::string, CachedFile>> now;
    std::vector<FontFile> files;
    bool changed = cached.size() != paths.size();
    for (const std::string& path : paths) {
        const std::optional<Identity> identity = IdentityOf(path);
        std::vector<FontFile> faces;
        if (const auto it = cached.find(path); identity && it != cached.end() && it->second.identity == *identity) {
            faces = it->second.faces;
        } else {
            faces = ScanFile(path);
            changed = true;
        }
        files.insert(files.end(), faces.begin(), faces.end());
        if (identity) now.emplace_back(path, CachedFile{*identity, std::move(faces)});
    }
    if (changed) WriteCache(cacheFile, now);
    return files;
}

const std::vector<FontFile>& Catalogue() {
    static const auto& files =
        *new std::vector<FontFile>(ScanFontFolders({"/usr/share/fonts", "/usr/local/share/fonts"}, CachePath()));
    return files;
}

std::vector<const FontFile*> Styles(std::u16string_view family) {
    std::vector<const FontFile*> out;
    for (const LONG weight : {FW_NORMAL, FW_BOLD})
        for (const bool italic : {false, true})
            if (const FontFile* f = Pick(family, weight, italic);
                f != nullptr && std::find(out.begin(), out.end(), f) == out.end())
                out.push_back(f);
    std::stable_sort(out.begin(), out.end(), [](const FontFile* a, const FontFile* b) {
        return std::make_pair(a->weight >= FW_BOLD, a->italic) < std::make_pair(b->weight >= FW_BOLD, b->italic);
    });
    return out;
}

namespace {

bool JapaneseSystem() { return GetACP() == 932; }

// The name a listed face goes by: its Japanese name on a Japanese system, where it has one.
std::u16string_view ListedName(const Substitute& s, bool japanese) {
    return japanese && !s.japaneseName.empty() ? s.japaneseName : s.name;
}

std::vector<ListedFamily> BuildListedFamilies(bool japanese) {
    std::vector<ListedFamily> out;
    // A face the machine has a family of its own for is listed as that family.
    for (const Substitute& s : kSubstitutes)
        if (s.listed && Installed(s.family) && !Installed(s.name))
            out.push_back({std::u16string(ListedName(s, japanese)), std::u16string(s.family)});
    const size_t faces = out.size();
    for (const FontFile& f : Catalogue()) {
        const auto end = out.begin() + std::ptrdiff_t(faces);
        if (std::any_of(out.begin(), end, [&](const ListedFamily& l) { return SameName(l.family, f.family); })) continue;
        if (std::any_of(out.begin(), out.end(), [&](const ListedFamily& l) { return SameName(l.name, f.family); }))
            continue;
        out.push_back({f.family, f.family});
    }
    std::stable_sort(out.begin(), out.end(), [](const ListedFamily& a, const ListedFamily& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [](char16_t x, char16_t y) { return Lower(x) < Lower(y); });
    });
    return out;
}

}  // namespace

const std::vector<ListedFamily>& ListedFamilies() {
    // The installed fonts are read once, so each system's list is made once.
    static const std::vector<ListedFamily> lists[2] = {BuildListedFamilies(false), BuildListedFamilies(true)};
    return lists[JapaneseSystem() ? 1 : 0];
}

struct Face {
    const FontFile* file = nullptr;
    FT_Face ft = nullptr;
    LOGFONTW logical{};
    LONG em = 0;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    bool mono = false;
    TEXTMETRICW tm{};
    LONG underlineOffset = 0;  // below the baseline
    LONG underlineThickness = 1;
    LONG strikeOffset = 0;     // above the baseline
    std::map<char16_t, LONG> advances;
    Face* fallback = nullptr;  // for characters this face lacks

    bool Load(char16_t c, FT_Int32 flags) {
        const FT_UInt index = FT_Get_Char_Index(ft, c);
        if (syntheticItalic) {
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
            FT_Set_Transform(ft, &shear, nullptr);
        } else {
            FT_Set_Transform(ft, nullptr, nullptr);
        }
        return FT_Load_Glyph(ft, index, flags) == 0;
    }
};

namespace {

void ComputeMetrics(Face& f) {
    FT_Face ft = f.ft;
    const double scale = double(f.em) / ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    const double winAscent = os2 != nullptr && os2->usWinAscent != 0 ? os2->usWinAscent : ft->ascender;
    const double winDescent = os2 != nullptr && os2->usWinAscent != 0 ? os2->usWinDescent : -ft->descender;
    TEXTMETRICW& tm = f.tm;
    tm.tmAscent = Round(winAscent * scale);
    tm.tmDescent = Round(winDescent * scale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - f.em);
    if (hhea != nullptr) {
        const double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
        tm.tmExternalLeading = std::max<LONG>(0, Round(gap * scale));
    }
    tm.tmAveCharWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? Round(os2->xAvgCharWidth * scale) : Round(f.em / 2.0);
    tm.tmMaxCharWidth = Round((ft->bbox.xMax - ft->bbox.xMin) * scale);
    tm.tmWeight = f.logical.lfWeight == FW_DONTCARE ? f.file->weight : f.logical.lfWeight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = os2 != nullptr ? os2->usFirstCharIndex : 0x20;
    tm.tmLastChar = os2 != nullptr ? os2->usLastCharIndex : 0xFFFF;
    tm.tmDefaultChar = 0x1F < tm.tmFirstChar ? tm.tmFirstChar : 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = f.logical.lfItalic != 0;
    tm.tmUnderlined = f.logical.lfUnderline != 0;
    tm.tmStruckOut = f.logical.lfStrikeOut != 0;
    const BYTE family = f.file->familyKind;
    // The low bit is set for variable pitch: the name says the opposite of what it means.
    tm.tmPitchAndFamily = BYTE(family | TMPF_TRUETYPE | TMPF_VECTOR | (f.file->fixedPitch ? 0 : TMPF_FIXED_PITCH));
    const auto& charsets = f.file->charsets;
    const bool asked = std::find(charsets.begin(), charsets.end(), f.logical.lfCharSet) != charsets.end();
    tm.tmCharSet = asked ? f.logical.lfCharSet : charsets.front();
    f.underlineThickness = std::max<LONG>(1, Round(ft->underline_thickness * scale));
    f.underlineOffset = std::max<LONG>(1, Round(-ft->underline_position * scale));
    f.strikeOffset = os2 != nullptr && os2->yStrikeoutPosition > 0 ? Round(os2->yStrikeoutPosition * scale)
                                                                    : Round(tm.tmAscent / 3.0);
}

LONG EmFor(const LOGFONTW& lf, FT_Face ft) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const double cell = os2 != nullptr && os2->usWinAscent != 0 ? double(os2->usWinAscent) + os2->usWinDescent
                                                                 : double(ft->ascender - ft->descender);
    if (lf.lfHeight < 0) return -lf.lfHeight;
    const LONG height = lf.lfHeight == 0 ? 16 : lf.lfHeight;  // 0: the default cell height
    return std::max<LONG>(1, Round(height * ft->units_per_EM / cell));
}

}  // namespace

namespace {

// What of a logical font decides its realisation: every field before the face name, and the
// name up to its end (bytes after the terminating zero are not part of it).
std::u16string LogicalKey(const LOGFONTW& font) {
    std::u16string key(offsetof(LOGFONTW, lfFaceName) / sizeof(char16_t), u'\0');
    std::memcpy(key.data(), &font, offsetof(LOGFONTW, lfFaceName));
    for (char16_t c : font.lfFaceName) {
        if (c == 0) break;
        key.push_back(c);
    }
    return key;
}

}  // namespace

Face* Realise(const LOGFONTW& font) {
    // Realised faces are kept for the life of the process, found first by the logical font
    // asked for, then by what the realisation is made of (file, size, simulations), so that
    // two logical fonts that come to the same face share it. A font file is opened only for a
    // logical font not seen before, and a face opened to size a font whose realisation exists
    // already is kept for the next such look-up.
    static_assert(offsetof(LOGFONTW, lfFaceName) % sizeof(char16_t) == 0);
    static auto& byLogical = *new std::map<std::u16string, Face*>();
    static auto& cache = *new std::map<std::tuple<const FontFile*, LONG, bool, bool, bool, BYTE, BYTE, LONG, BYTE>, Face*>();
    static auto& spare = *new std::map<const FontFile*, FT_Face>();
    std::u16string logicalKey = LogicalKey(font);
    if (const auto it = byLogical.find(logicalKey); it != byLogical.end()) return it->second;
    const FontFile* file = Choose(font);
    if (file == nullptr) return nullptr;
    FT_Face ft = nullptr;
    if (const auto it = spare.find(file); it != spare.end()) {
        ft = it->second;
        spare.erase(it);
    } else if (FT_New_Face(Library(), file->path.c_str(), file->index, &ft) != 0) {
        return nullptr;
    }
    const LONG em = EmFor(font, ft);
    const LONG weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    const bool bold = weight >= FW_SEMIBOLD && file->weight < FW_SEMIBOLD;
    const bool italic = font.lfItalic != 0 && !file->italic;
    const bool mono = font.lfQuality == NONANTIALIASED_QUALITY;
    const auto key = std::make_tuple(file, em, bold, italic, mono, font.lfUnderline, font.lfStrikeOut, weight,
                                     font.lfCharSet);
    if (const auto it = cache.find(key); it != cache.end()) {
        spare.emplace(file, ft);
        byLogical.emplace(std::move(logicalKey), it->second);
        return it->second;
    }
    FT_Set_Pixel_Sizes(ft, 0, FT_UInt(em));
    auto* face = new Face();
    face->file = file;
    face->ft = ft;
    face->logical = font;
    face->em = em;
    face->syntheticBold = bold;
    face->syntheticItalic = italic;
    face->mono = mono;
    ComputeMetrics(*face);
    if (bold) {
        face->tm.tmOverhang = 1;
        face->tm.tmAveCharWidth += 1;
        face->tm.tmMaxCharWidth += 1;
    }
    cache.emplace(key, face);
    byLogical.emplace(std::move(logicalKey), face);
    return face;
}

void Metrics(Face* face, TEXTMETRICW& tm) { tm = face->tm; }

std::u16string FaceName(const LOGFONTW& asked, Face* face) {
    const auto end = std::find(std::begin(asked.lfFaceName), std::end(asked.lfFaceName), 0);
    const std::u16string_view name(asked.lfFaceName, size_t(end - std::begin(asked.lfFaceName)));
    const std::vector<ListedFamily>& listed = ListedFamilies();
    for (const ListedFamily& l : listed)
        if (SameName(l.name, name)) return l.name;
    // A listed face asked for by its name in the other language.
    for (const Substitute& s : kSubstitutes) {
        if (!s.listed || s.japaneseName.empty() || (!SameName(s.name, name) && !SameName(s.japaneseName, name))) continue;
        for (const ListedFamily& l : listed)
            if (l.name == s.name || l.name == s.japaneseName) return l.name;
    }
    // Any other name is told as the first face of the table drawn with the same family.
    for (const Substitute& s : kSubstitutes)
        if (s.listed && SameName(s.family, face->file->family)) return std::u16string(ListedName(s, JapaneseSystem()));
    return face->file->family;
}

void NotionalMetrics(Face* face, UINT& em, UINT& cellHeight, UINT& averageWidth) {
    FT_Face ft = face->ft;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    em = ft->units_per_EM;
    cellHeight = os2 != nullptr && os2->usWinAscent != 0 ? UINT(os2->usWinAscent) + os2->usWinDescent
                                                         : UINT(ft->ascender - ft->descender);
    averageWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? UINT(os2->xAvgCharWidth) : em / 2;
}

void Decorations(Face* face, LONG& underlineOffset, LONG& thickness, LONG& strikeOffset) {
    underlineOffset = face->underlineOffset;
    thickness = face->underlineThickness;
    strikeOffset = face->strikeOffset;
}

namespace {

// The face that draws c: this one, or the fallback for characters it has no glyph for.
Face* FaceFor(Face* face, char16_t c) {
    if (c < 0x80 || FT_Get_Char_Index(face->ft, c) != 0) return face;
    if (face->fallback == nullptr) {
        LOGFONTW lf = face->logical;
        lf.lfHeight = -face->em;
        std::u16string_view name = u"IPAPGothic";
        std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), 0);
        std::copy(name.begin(), name.end(), lf.lfFaceName);
        Face* other = Realise(lf);
        face->fallback = other != nullptr && other != face ? other : face;
    }
    return FT_Get_Char_Index(face->fallback->ft, c) != 0 ? face->fallback : face;
}

LONG Advance(Face* face, char16_t c) {
    Face* f = FaceFor(face, c);
    const auto it = f->advances.find(c);
    if (it != f->advances.end()) return it->second + (face->syntheticBold ? 1 : 0);
    LONG advance = 0;
    if (f->Load(c, FT_LOAD_DEFAULT)) advance = static_cast<LONG>((f->ft->glyph->advance.x + 32) >> 6);
    f->advances.emplace(c, advance);
    return advance + (face->syntheticBold ? 1 : 0);
}

}  // namespace

GlyphRun Measure(Face* face, std::u16string_view text) {
    GlyphRun run;
    run.advances.reserve(text.size());
    for (char16_t c : text) {
        const LONG a = Advance(face, c);
        run.advances.push_back(a);
        run.width += a;
    }
    return run;
}

ABC CharWidths(Face* face, char16_t c) {
    const LONG advance = Advance(face, c);
    Face* f = FaceFor(face, c);
    ABC abc{0, 0, static_cast<int>(advance)};
    if (!f->Load(c, FT_LOAD_DEFAULT)) return abc;
    const FT_Glyph_Metrics& m = f->ft->glyph->metrics;
    if (m.width <= 0) return abc;  // no ink (a space): all of it comes after
    // The ink from the pixel its left edge falls in to the pixel its right edge falls in.
    const LONG left = static_cast<LONG>(m.horiBearingX >> 6);
    const LONG right = static_cast<LONG>((m.horiBearingX + m.width + 63) >> 6) + (face->syntheticBold ? 1 : 0);
    abc.abcA = static_cast<int>(left);
    abc.abcB = static_cast<UINT>(std::max<LONG>(right - left, 1));
    abc.abcC = static_cast<int>(advance - left - static_cast<LONG>(abc.abcB));
    return abc;
}

void Render(Face* face, std::u16string_view text, LONG x, LONG y, const std::vector<LONG>* advances,
            const std::function<void(LONG, LONG, BYTE)>& paint) {
    LONG pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        Face* f = FaceFor(face, c);
        const LONG advance = advances != nullptr && i < advances->size() ? (*advances)[i] : Advance(face, c);
        if (f->Load(c, FT_LOAD_DEFAULT) &&
            FT_Render_Glyph(f->ft->glyph, face->mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot g = f->ft->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const LONG left = pen + g->bitmap_left;
            const LONG top = y - g->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row)
                for (unsigned col = 0; col < bm.width; ++col) {
                    BYTE coverage = 0;
                    const unsigned char* line = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                        coverage = (line[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0;
                    else
                        coverage = line[col];
                    if (coverage == 0) continue;
                    paint(left + LONG(col), top + LONG(row), coverage);
                    if (face->syntheticBold) paint(left + LONG(col) + 1, top + LONG(row), coverage);
                }
        }
        pen += advance;
    }
}

}  // namespace plat::gdi
