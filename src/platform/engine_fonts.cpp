// Realised fonts of the graphics engine stand-in over FreeType: a FONTOBJ per face, size and
// transform, its IFIMETRICS read from the font file's tables, its notional-to-device transform,
// and its glyphs as 1-bit bitmaps (FO_GLYPHBITS) or outlines (FO_PATHOBJ).
#include "engine_text_internal.h"

#include <platform/ddi_control.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

// Opens a font file through FreeType, derives metrics and transforms once, then produces glyph
// bitmaps and outlines on demand and caches them per font. The PlatFont constructor resolves the
// file, takes an idle face or opens one, sizes it, builds the metrics and transform, and only then
// enters the font in the table. The FONTOBJ_ functions find the record there by pointer and return
// addresses inside it, which end with the PlatFont. One mutex guards the library, the table, the
// idle faces and the glyph caches; the helpers expect it to be held already.
constexpr double kPi = 3.14159265358979323846;

struct FontTables {
    std::mutex lock;  // FreeType faces are not shared between threads
    FT_Library library = nullptr;
    std::map<FONTOBJ*, PlatFont::Record*> fonts;
    // Faces of fonts that are gone, by file and em size, for the next font of that file and
    // size: a page drawn again and again realises the same fonts without opening their files.
    std::map<std::pair<std::string, LONG>, std::vector<FT_Face>> idle;
};

FontTables& Tables() {
    static FontTables t;
    return t;
}

// True for regular files only; stat follows symbolic links, so a link to a font file passes and a
// directory does not.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The English name of a name-table entry, else any Unicode one, as UTF-16.
std::u16string SfntName(FT_Face face, FT_UShort nameId) {
    // Holds the first matching name in another language, returned only if the loop finds no US
    // English one.
    std::u16string fallback;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId) continue;
        if (name.platform_id != TT_PLATFORM_MICROSOFT || name.encoding_id != TT_MS_ID_UNICODE_CS) continue;
        std::u16string text;
        // These entries are big-endian UTF-16: bytes 0x30 0x42 become 0x3042. The k + 1 bound
        // drops an odd trailing byte.
        for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
            text.push_back(static_cast<char16_t>((name.string[k] << 8) | name.string[k + 1]));
        if (name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES) return text;
        if (fallback.empty()) fallback = text;
    }
    return fallback;
}

// Each byte becomes one UTF-16 unit, and null gives an empty string. The unsigned cast keeps 0xE9
// as 0x00E9 where a signed char would extend to 0xFFE9.
std::u16string Widen(const char* s) {
    std::u16string out;
    for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
    return out;
}

// FNV-1a over the bytes of each value.
struct Hash {
    ULONG h = 2166136261u;
    template <typename T>
    void Add(const T& v) {
        // Hashes the object representation, so T must be trivially copyable and free of padding,
        // whose bytes could differ between equal values.
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) h = (h ^ b) * 16777619u;
    }
};

}  // namespace

// A known alias yields its first candidate that exists, or an empty string if none does. Any other
// text is taken as a path and returned unchecked, leaving a bad one to fail when the face is
// opened.
std::string PlatFontFile(std::string_view face) {
    static const std::map<std::string, std::vector<std::string>> named = {
        {"sans", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
        {"serif", {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"}},
        {"mono", {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"}},
        {"gothic",
         {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"}},
    };
    const auto it = named.find(std::string(face));
    if (it == named.end()) return std::string(face);
    for (const std::string& path : it->second)
        if (FileExists(path)) return path;
    return {};
}

// Everything a caller gets a pointer to lives in here: the metrics block, the transform, the glyph
// blobs and the outlines. Only the PlatFont destructor frees it.
struct PlatFont::Record {
    FONTOBJ object{};
    PlatFontSpec spec;
    FT_Face face = nullptr;
    std::string file;        // the font file the face was opened from
    std::vector<BYTE> ifi;  // IFIMETRICS followed by the names
    std::unique_ptr<PlatXform> xform;
    FT_Matrix matrix{};
    // Glyph bitmaps by handle: GLYPHDATA then GLYPHBITS with its rows, stable for the font's life.
    std::map<HGLYPH, std::vector<BYTE>> bits;
    std::map<HGLYPH, std::unique_ptr<PlatPath>> outlines;
    // One slot per font, so each FO_PATHOBJ request overwrites the GLYPHDATA returned by the one
    // before.
    GLYPHDATA outlineData{};
    bool failGlyphs = false;
    // Set once construction has fully succeeded; it also decides whether the face may be reused
    // later.
    bool ok = false;
};

namespace plateng {

// Takes no lock itself: callers such as FONTOBJ_pifi already hold it, and std::mutex cannot be
// locked twice by one thread.
PlatFont::Record* FindFont(FONTOBJ* pfo) {
    FontTables& t = Tables();
    const auto it = t.fonts.find(pfo);
    return it == t.fonts.end() ? nullptr : it->second;
}

std::mutex& FontLock() { return Tables().lock; }

}  // namespace plateng

namespace {

// Fills the IFIMETRICS block and the FONTOBJ's own fields. Values come from the OS/2 table where
// the font has one, else from FreeType's general face fields.
void BuildMetrics(PlatFont::Record* r) {
    FT_Face face = r->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    std::u16string family = SfntName(face, TT_NAME_ID_FONT_FAMILY);
    if (family.empty()) family = Widen(face->family_name);
    std::u16string full = SfntName(face, TT_NAME_ID_FULL_NAME);
    if (full.empty()) full = family;
    // The overrides come after full has taken its default, so a familyName given alone does not
    // change the face name.
    if (!r->spec.familyName.empty()) family = r->spec.familyName;
    if (!r->spec.faceName.empty()) full = r->spec.faceName;
    std::u16string style = SfntName(face, TT_NAME_ID_FONT_SUBFAMILY);
    if (style.empty()) style = Widen(face->style_name);

    const size_t fixed = sizeof(IFIMETRICS);
    // Each + 1 is a terminator, supplied by the zero fill below. Names of 2, 7 and 10 units take
    // (3 + 8 + 11) * 2 = 44 bytes.
    const size_t namesBytes = (family.size() + 1 + style.size() + 1 + full.size() + 1) * sizeof(char16_t);
    r->ifi.assign(fixed + namesBytes, 0);
    IFIMETRICS ifi{};
    ifi.cjThis = static_cast<ULONG>(r->ifi.size());
    size_t at = fixed;
    // Appends a name and returns its byte offset from the start of the block, which is what the
    // dpwsz fields hold. A name added here must also be counted in namesBytes.
    auto put = [&](const std::u16string& s) {
        std::memcpy(r->ifi.data() + at, s.data(), s.size() * sizeof(char16_t));
        const size_t where = at;
        at += (s.size() + 1) * sizeof(char16_t);
        return static_cast<PTRDIFF>(where);
    };
    ifi.dpwszFamilyName = put(family);
    ifi.dpwszStyleName = put(style);
    ifi.dpwszFaceName = put(full);
    ifi.dpwszUniqueName = ifi.dpwszFaceName;
    ifi.usWinWeight = os2 != nullptr ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    ifi.fsType = os2 != nullptr ? os2->fsType : 0;
    ifi.fwdUnitsPerEm = static_cast<FWORD>(face->units_per_EM);
    ifi.fwdWinAscender = static_cast<FWORD>(os2 != nullptr ? os2->usWinAscent : face->ascender);
    // FreeType's descender is negative below the baseline while usWinDescent is positive, hence
    // the sign change.
    ifi.fwdWinDescender = static_cast<FWORD>(os2 != nullptr ? os2->usWinDescent : -face->descender);
    ifi.fwdTypoAscender = static_cast<FWORD>(face->ascender);
    ifi.fwdTypoDescender = static_cast<FWORD>(face->descender);
    ifi.fwdAveCharWidth = static_cast<FWORD>(os2 != nullptr ? os2->xAvgCharWidth : face->max_advance_width / 2);
    ifi.fwdMaxCharInc = static_cast<FWORD>(face->max_advance_width);
    ifi.fwdUnderscoreSize = face->underline_thickness;
    ifi.fwdUnderscorePosition = face->underline_position;
    ifi.fsSelection = os2 != nullptr ? os2->fsSelection : 0;
    // Windows character sets: SHIFTJIS_CHARSET when the face covers code page 932.
    const bool japanese = os2 != nullptr && (os2->ulCodePageRange1 & (1u << 17)) != 0;
    ifi.jWinCharSet = japanese ? 128 : 0;
    const bool fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
    BYTE family4 = 0x10;  // FF_ROMAN
    if (fixedPitch) {
        family4 = 0x30;  // FF_MODERN
    } else if (os2 != nullptr && os2->panose[1] >= 11 && os2->panose[1] <= 13) {
        family4 = 0x20;  // FF_SWISS: sans-serif
    }
    ifi.jWinPitchAndFamily = static_cast<BYTE>((fixedPitch ? 1 : 2) | family4);
    ifi.wcFirstChar = 0x20;
    ifi.wcLastChar = 0xFFFF;
    // The default and break characters exist in the OS/2 table only from version 2 on.
    ifi.wcDefaultChar = static_cast<WCHAR>(os2 != nullptr && os2->version >= 2 ? os2->usDefaultChar : 0);
    ifi.wcBreakChar = static_cast<WCHAR>(os2 != nullptr && os2->version >= 2 ? os2->usBreakChar : 0x20);
    // Font units run y up, so the top takes yMax and the bottom yMin.
    ifi.rclFontBox = RECTL{static_cast<LONG>(face->bbox.xMin), static_cast<LONG>(face->bbox.yMax),
                           static_cast<LONG>(face->bbox.xMax), static_cast<LONG>(face->bbox.yMin)};
    if (os2 != nullptr) {
        std::memcpy(ifi.achVendId, os2->achVendID, 4);
        std::memcpy(&ifi.panose, os2->panose, sizeof ifi.panose);
    }
    std::memcpy(r->ifi.data(), &ifi, sizeof ifi);

    // The realisation's identity: the file's checksum with the size and transform.
    Hash hash;
    hash.Add(head != nullptr ? head->CheckSum_Adjust : 0);
    hash.Add(face->num_glyphs);
    hash.Add(r->spec.emPixels);
    hash.Add(r->spec.escapement);
    hash.Add(r->spec.mirrored);
    hash.Add(r->spec.simulations);
    for (char16_t c : r->spec.familyName) hash.Add(c);
    for (char16_t c : r->spec.faceName) hash.Add(c);
    r->object.iUniq = hash.h == 0 ? 1 : hash.h;
    r->object.iTTUniq = hash.h;
    r->object.flFontType = FO_TYPE_TRUETYPE | r->spec.simulations;
    // Rounds the widest advance up to whole pixels: 2050 units at 100 pixels and 2048 units per em
    // gives 207047 / 2048 = 101. The long long keeps the product from overflowing.
    r->object.cxMax = static_cast<ULONG>(
        (static_cast<long long>(face->max_advance_width) * r->spec.emPixels + face->units_per_EM - 1) / face->units_per_EM);
    r->object.sizLogResPpi = SIZEL{600, 600};
}

// Builds the same rotation twice: as an XFORML from font units to device pixels, and as the
// FT_Matrix that LoadGlyph applies. The escapement is in tenths of a degree, so 900 is a quarter
// turn.
void BuildTransform(PlatFont::Record* r) {
    const double angle = r->spec.escapement / 10.0 * kPi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double mx = r->spec.mirrored ? -1.0 : 1.0;
    // Notional space runs x right and y down, as the page does.
    const double scale = static_cast<double>(r->spec.emPixels) / r->face->units_per_EM;
    XFORML m{};
    m.eM11 = static_cast<float>(mx * scale * c);
    m.eM12 = static_cast<float>(-mx * scale * s);
    m.eM21 = static_cast<float>(scale * s);
    m.eM22 = static_cast<float>(scale * c);
    // Whole turns count as unrotated, so 3600 is still GX_SCALE; a mirrored font is GX_GENERAL at
    // every angle.
    const ULONG complexity = (r->spec.escapement % 3600 == 0 && !r->spec.mirrored) ? GX_SCALE : GX_GENERAL;
    r->xform = std::make_unique<PlatXform>(m, complexity);
    // FreeType's y runs up: the same rotation, counter-clockwise.
    r->matrix.xx = static_cast<FT_Fixed>(std::lround(mx * c * 65536.0));
    // FreeType takes 16.16 fixed point, where 65536 is 1.0. No scale enters here, because
    // FT_Set_Pixel_Sizes has already sized the face; adding it would shrink glyphs twice.
    r->matrix.xy = static_cast<FT_Fixed>(std::lround(-s * 65536.0));
    r->matrix.yx = static_cast<FT_Fixed>(std::lround(mx * s * 65536.0));
    r->matrix.yy = static_cast<FT_Fixed>(std::lround(c * 65536.0));
}

// Loads a glyph at the font's size and transform; false when FreeType cannot.
bool LoadGlyph(PlatFont::Record* r, HGLYPH hg, FT_Int32 flags) {
    // The transform is state of the face, so it is set before each load. The load also overwrites
    // the face's single glyph slot, so callers must copy what they need before the next one.
    FT_Set_Transform(r->face, &r->matrix, nullptr);
    return FT_Load_Glyph(r->face, hg, flags) == 0;
}

// The 1-bit bitmap of a glyph as GLYPHDATA + GLYPHBITS, rendered once.
std::vector<BYTE>* GlyphBits(PlatFont::Record* r, HGLYPH hg) {
    // Looking here first is also what makes a bitmap from OverrideGlyphBits win over FreeType's.
    auto it = r->bits.find(hg);
    if (it != r->bits.end()) return &it->second;
    if (!LoadGlyph(r, hg, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO)) return nullptr;
    if (FT_Render_Glyph(r->face->glyph, FT_RENDER_MODE_MONO) != 0) return nullptr;
    const FT_Bitmap& bm = r->face->glyph->bitmap;
    const LONG cx = static_cast<LONG>(bm.width);
    const LONG cy = static_cast<LONG>(bm.rows);
    // Rows are padded to whole bytes: 9 pixels take 2.
    const size_t rowBytes = (static_cast<size_t>(cx) + 7) / 8;
    // At least 4 bytes of row data are reserved, so a blank glyph such as a space still gets a
    // full block.
    std::vector<BYTE> blob(sizeof(GLYPHDATA) + offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes * cy, 4), 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(blob.data() + sizeof(GLYPHDATA));
    // bitmap_top counts up from the baseline and the page counts down, so a top of 12 becomes y =
    // -12.
    gb->ptlOrigin = POINTL{r->face->glyph->bitmap_left, -r->face->glyph->bitmap_top};
    gb->sizlBitmap = SIZEL{cx, cy};
    for (LONG y = 0; y < cy; ++y) {
        // FreeType's pitch may exceed rowBytes or be negative, so rows are copied one by one with
        // a signed offset and come out packed.
        const BYTE* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::memcpy(gb->aj + y * rowBytes, src, rowBytes);
    }
    auto* gd = reinterpret_cast<GLYPHDATA*>(blob.data());
    gd->hg = hg;
    // From 26.6 to 28.4 fixed point: a 10-pixel advance goes from 640 to 160.
    gd->fxD = static_cast<FIX>(r->face->glyph->advance.x / 4);
    gd->rclInk = RECTL{gb->ptlOrigin.x, gb->ptlOrigin.y, gb->ptlOrigin.x + cx, gb->ptlOrigin.y + cy};
    // std::map does not move its elements on later insertions, so the returned pointer survives
    // other glyphs being added.
    auto [pos, fresh] = r->bits.emplace(hg, std::move(blob));
    (void)fresh;
    return &pos->second;
}

// State carried between the FreeType callbacks. The last point stays in FreeType's 26.6 units,
// because ConicTo computes from it before Fix reduces the precision.
struct OutlineWalk {
    PlatPath* path;
    FT_Vector last{};
    bool open = false;
};

// Division truncates toward zero: x = 70 becomes 17, and y = 64 becomes -16.
POINTFIX Fix(const FT_Vector* v) {
    // 26.6 with y up to 28.4 with y down.
    return POINTFIX{static_cast<FIX>(v->x / 4), static_cast<FIX>(-v->y / 4)};
}

int MoveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    // FreeType reports no end of contour, so the next contour's start closes the previous one;
    // GlyphOutline closes the last.
    if (w->open) w->path->Close();
    w->path->MoveTo(Fix(to));
    w->open = true;
    w->last = *to;
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    w->path->LineTo({Fix(to)});
    w->last = *to;
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    // The quadratic curve as the cubic with control points two thirds of the way to the
    // quadratic's control point.
    FT_Vector c1{w->last.x + 2 * (control->x - w->last.x) / 3, w->last.y + 2 * (control->y - w->last.y) / 3};
    // On one axis, a start of 0, control of 30 and end of 60 give cubic control points 20 and 40.
    FT_Vector c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
    w->path->BezierTo({Fix(&c1), Fix(&c2), Fix(to)});
    w->last = *to;
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    w->path->BezierTo({Fix(c1), Fix(c2), Fix(to)});
    w->last = *to;
    return 0;
}

PATHOBJ* GlyphOutline(PlatFont::Record* r, HGLYPH hg) {
    auto it = r->outlines.find(hg);
    if (it != r->outlines.end()) return it->second->object();
    // Embedded bitmaps are refused because they carry no outline, and hinting is off so the shape
    // is not fitted to the pixel grid.
    if (!LoadGlyph(r, hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return nullptr;
    if (r->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    auto path = std::make_unique<PlatPath>();
    OutlineWalk walk{path.get()};
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    // On failure the half-built path is freed with its unique_ptr and nothing is cached, so a
    // later request tries again.
    if (FT_Outline_Decompose(&r->face->glyph->outline, &funcs, &walk) != 0) return nullptr;
    if (walk.open) path->Close();
    // Taken before the move empties path; the PlatPath itself stays at the same address.
    PATHOBJ* ppo = path->object();
    r->outlines.emplace(hg, std::move(path));
    return ppo;
}

}  // namespace

// Failure throws nothing of its own: an early return leaves ok false and the font out of the
// table, so object() gives nullptr.
PlatFont::PlatFont(const PlatFontSpec& spec) : record_(new Record) {
    record_->spec = spec;
    FontTables& t = Tables();
    std::lock_guard guard(t.lock);
    // The library is created by the first font and shared by the later ones.
    if (t.library == nullptr && FT_Init_FreeType(&t.library) != 0) return;
    const std::string file = PlatFontFile(spec.face);
    if (file.empty() || spec.emPixels <= 0 || spec.emPixels > 0x7FFF) return;
    if (auto idle = t.idle.find({file, spec.emPixels}); idle != t.idle.end() && !idle->second.empty()) {
        record_->face = idle->second.back();
        idle->second.pop_back();
        FT_Set_Transform(record_->face, nullptr, nullptr);  // as a newly opened face has it
    } else if (FT_New_Face(t.library, file.c_str(), 0, &record_->face) != 0) {
        record_->face = nullptr;
        return;
    }
    record_->file = file;
    // A width of 0 tells FreeType to use the height for both.
    if (!FT_IS_SCALABLE(record_->face) || FT_Set_Pixel_Sizes(record_->face, 0, static_cast<FT_UInt>(spec.emPixels)) != 0)
        return;
    BuildMetrics(record_);
    BuildTransform(record_);
    record_->ok = true;
    // Entered last, so that the FONTOBJ_ functions can only find a font whose metrics and
    // transform exist.
    t.fonts[&record_->object] = record_;
}

PlatFont::~PlatFont() {
    FontTables& t = Tables();
    std::lock_guard guard(t.lock);
    // Does nothing for a font that failed to build, since it was never entered.
    t.fonts.erase(&record_->object);
    if (record_->face != nullptr) {
        // A face sized as asked is kept for the next font of its file and size; one that
        // failed to size is closed.
        auto& idle = t.idle[{record_->file, record_->spec.emPixels}];
        // At most four idle faces are kept per file and size; further ones are closed.
        if (record_->ok && idle.size() < 4)
            idle.push_back(record_->face);
        else
            FT_Done_Face(record_->face);
    }
    delete record_;
}

bool PlatFont::ok() const { return record_->ok; }
FONTOBJ* PlatFont::object() { return record_->ok ? &record_->object : nullptr; }

// Gives 0, the missing-glyph index, both for a font that failed and for a character the face
// lacks.
HGLYPH PlatFont::GlyphOf(char16_t code) const {
    if (!record_->ok) return 0;
    std::lock_guard guard(Tables().lock);
    return FT_Get_Char_Index(record_->face, code);
}

// Stores a bitmap where GlyphBits looks first. The rows must already be packed to whole bytes for
// the given size, which is not checked here; advance and ink box stay zero.
void PlatFont::OverrideGlyphBits(HGLYPH hg, POINTL origin, SIZEL size, const std::vector<BYTE>& rows) {
    std::lock_guard guard(Tables().lock);
    std::vector<BYTE> blob(sizeof(GLYPHDATA) + offsetof(GLYPHBITS, aj) + std::max<size_t>(rows.size(), 4), 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(blob.data() + sizeof(GLYPHDATA));
    gb->ptlOrigin = origin;
    gb->sizlBitmap = size;
    if (!rows.empty()) std::memcpy(gb->aj, rows.data(), rows.size());
    reinterpret_cast<GLYPHDATA*>(blob.data())->hg = hg;
    record_->bits[hg] = std::move(blob);
}

// Only FONTOBJ_cGetGlyphs heeds this flag; FontGlyphBits still delivers bitmaps.
void PlatFont::FailGlyphs(bool fail) {
    std::lock_guard guard(Tables().lock);
    record_->failGlyphs = fail;
}

namespace plateng {

// May render and add to the cache, so the caller must hold FontLock().
const GLYPHBITS* FontGlyphBits(PlatFont::Record* r, HGLYPH hg) {
    std::vector<BYTE>* blob = GlyphBits(r, hg);
    return blob == nullptr ? nullptr : reinterpret_cast<const GLYPHBITS*>(blob->data() + sizeof(GLYPHDATA));
}

FT_Face FontFace(PlatFont::Record* r) { return r->face; }
const FT_Matrix& FontMatrix(PlatFont::Record* r) { return r->matrix; }
const PlatFontSpec& FontSpecOf(PlatFont::Record* r) { return r->spec; }
const IFIMETRICS* FontMetrics(PlatFont::Record* r) { return reinterpret_cast<const IFIMETRICS*>(r->ifi.data()); }

}  // namespace plateng

extern "C" PIFIMETRICS APIENTRY FONTOBJ_pifi(FONTOBJ* pfo) {
    FontTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatFont::Record* r = plateng::FindFont(pfo);
    return r == nullptr ? nullptr : reinterpret_cast<PIFIMETRICS>(r->ifi.data());
}

extern "C" XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
    FontTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatFont::Record* r = plateng::FindFont(pfo);
    return r == nullptr ? nullptr : r->xform->object();
}

extern "C" ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
    FontTables& t = Tables();
    std::lock_guard guard(t.lock);
    PlatFont::Record* r = plateng::FindFont(pfo);
    // Serves exactly one glyph per call; any other count returns 0, the number of glyphs
    // delivered.
    if (r == nullptr || cGlyph != 1 || phg == nullptr || ppvGlyph == nullptr || r->failGlyphs) return 0;
    *ppvGlyph = nullptr;
    if (iMode == FO_GLYPHBITS) {
        std::vector<BYTE>* blob = GlyphBits(r, *phg);
        if (blob == nullptr) return 0;
        auto* gd = reinterpret_cast<GLYPHDATA*>(blob->data());
        // Set at each request, because neither GlyphBits nor OverrideGlyphBits fills this pointer
        // when it builds the block.
        gd->gdf.pgb = reinterpret_cast<GLYPHBITS*>(blob->data() + sizeof(GLYPHDATA));
        *ppvGlyph = gd;
        return 1;
    }
    if (iMode == FO_PATHOBJ) {
        PATHOBJ* ppo = GlyphOutline(r, *phg);
        if (ppo == nullptr) return 0;
        r->outlineData = GLYPHDATA{};
        r->outlineData.gdf.ppo = ppo;
        r->outlineData.hg = *phg;
        *ppvGlyph = &r->outlineData;
        return 1;
    }
    return 0;
}
