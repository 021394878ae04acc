// FontSpec builders and the string metrics. The kind rules (which fonts go as outlines rather
// than as runs) read the font's embedding rights, its transform and its names; names the
// printer treats specially are listed at the top.
#include "text_font_select.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "device_record.h"
#include "stream_records.h"
#include "text_convert.h"
#include "text_geometry.h"

namespace {

// Limits the input to 128 UTF-16 units, which GrUnicodeToAnsi turns into at most 256 bytes.
constexpr std::size_t kMaxNameChars = 128;
constexpr char kEudcName[] = "EUDC";
constexpr char16_t kEudcWide[] = u"\u5916\u5B57";
// Full-width D, F, G in code page 932: the prefix of fonts the printer cannot select by name.
constexpr BYTE kFullWidthDfg[6] = {0x82, 0x63, 0x82, 0x65, 0x82, 0x66};
// The printer's resident Japanese faces in code page 932, also with the vertical '@' prefix.
constexpr BYTE kMincho[] = {0x96, 0xBE, 0x92, 0xA9, 0};
constexpr BYTE kGothic[] = {0xBA, 0xDE, 0xBC, 0xAF, 0xB8, 0};
constexpr BYTE kMinchoVertical[] = {0x40, 0x96, 0xBE, 0x92, 0xA9, 0};
constexpr BYTE kGothicVertical[] = {0x40, 0xBA, 0xDE, 0xBC, 0xAF, 0xB8, 0};
constexpr DWORD kWinVersion6 = 6;
constexpr WORD kEmbedReadOnly = 0x0004;
constexpr WORD kEmbedEditable = 0x0008;

// Offsets count bytes from the start of the metrics. One that is zero, negative or past the
// record's end yields an empty name instead of a read outside it.
const char16_t* WideName(const IFIMETRICS* ifi, PTRDIFF offset) {
    if (offset <= 0 || static_cast<ULONG>(offset) >= ifi->cjThis) return u"";
    return reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset);
}

// The wide name's length, bounded by the metrics record.
std::u16string_view WideView(const IFIMETRICS* ifi, PTRDIFF offset) {
    const char16_t* p = WideName(ifi, offset);
    if (*p == 0) return {};
    // Units left in the record after the offset: with a size of 200 and an offset of 180 the scan
    // stops after 10 units even if no terminator is found. The view points into the metrics and
    // must not outlive them.
    const std::size_t room = (ifi->cjThis - static_cast<ULONG>(offset)) / 2;
    std::size_t n = 0;
    while (n < room && p[n] != 0) ++n;
    return std::u16string_view(p, n);
}

// The buffer must hold kFontSpecNameBytes and is cleared in full, so the bytes after a short name
// are zero.
void ConvertName(std::u16string_view wide, char* out) {
    std::memset(out, 0, kFontSpecNameBytes);
    const std::size_t chars = wide.size() < kMaxNameChars ? wide.size() : kMaxNameChars;
    const int n = GrUnicodeToAnsi(out, reinterpret_cast<LPCWSTR>(wide.data()), static_cast<int>(chars * 2), 0x80);
    // The converter writes no terminator. A count of zero, or one that reaches the buffer size,
    // puts the terminator at index 0 and leaves the name empty.
    out[n > 0 && n < static_cast<int>(kFontSpecNameBytes) ? n : 0] = 0;
}

bool Contains(std::u16string_view s, std::u16string_view part) { return s.find(part) != std::u16string_view::npos; }

bool IsDigitsOnly(std::u16string_view s) {
    // Without this test an empty name would pass as all digits and force an outline.
    if (s.empty()) return false;
    for (char16_t c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool IsTemporary(std::u16string_view s) { return Contains(s, u".tmp") || Contains(s, u".TMP"); }

// Rules a to c on one converted name with its wide form.
void ApplyNameRules(const PrinterDevice* pdev, const char* name, std::u16string_view wide, signed char* kind) {
    // With the option off, an EUDC name turns an outline back into a run whichever earlier rule
    // chose it. The order of the calls therefore matters, and rules that must hold regardless come
    // after them.
    if (std::strcmp(name, kEudcName) == 0) {
        if (pdev->eudcOption != 0) {
            *kind = kFontKindOutline;
        } else if (*kind == kFontKindOutline) {
            *kind = kFontKindRun;
        }
    }
    // Compares the first six bytes as a prefix; a shorter name meets the zeros ConvertName left
    // behind it.
    if (*kind != kFontKindOutline && std::memcmp(name, kFullWidthDfg, sizeof kFullWidthDfg) == 0)
        *kind = kFontKindOutline;
    if (pdev->eudcOption != 0 && Contains(wide, kEudcWide)) *kind = kFontKindOutline;
}

void FillCommon(PrinterDevice*, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi, const TextGeometry& g,
                FontSpec* out) {
    // Fields that a builder does not set stay zero, such as fontId and generation in the TrueType
    // builder.
    std::memset(out, 0, sizeof *out);
    out->italic = (font->flFontType & FO_SIM_ITALIC) != 0 ? 1 : 0;
    out->bold = (font->flFontType & FO_SIM_BOLD) != 0 ? 1 : 0;
    out->boldAgain = out->bold;
    out->vertical = (str->flAccel & SO_VERTICAL) != 0 ? 1 : 0;
    out->reservedOption = 0;
    out->weight = static_cast<SHORT>(ifi->usWinWeight);
    out->angle = GrTextAngle(g.xform);
    out->width = static_cast<SHORT>(g.metrics.emX);
    out->height = static_cast<SHORT>(g.metrics.emY);
    // The width is scaled in tenths and each component rounded to whole units. Combining both
    // components of the x axis keeps the width the same when the text is turned.
    const LONG w = static_cast<LONG>(ifi->fwdAveCharWidth) * 10;
    out->averageWidth = static_cast<SHORT>(
        GrIntHypot((GrScaleFloat(g.xform.eM11, w) + 5) / 10, (GrScaleFloat(g.xform.eM12, w) + 5) / 10));
    out->charset = ifi->jWinCharSet;
    out->pitchAndFamily = ifi->jWinPitchAndFamily;
    out->defaultChar = ifi->wcDefaultChar;
    out->codeKind = (str->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0 ? kCodeKindGlyphIndex : kCodeKindUnicode;
}

// The font-selection cache: true when the printer already has this font and code kind.
bool FontSelected(PrinterDevice* pdev, DWORD fontId, BYTE codeKind) {
    // Both the font and the code kind must match, since the record carries the code kind too: the
    // same font used with glyph indices after Unicode codes is sent again.
    const PdevStateCaches& c = pdev->stateCaches;
    return c.fontValid != 0 && c.fontLastId == fontId && c.fontLastCodeKind == static_cast<signed char>(codeKind);
}

// With keep false the entry is stored but marked invalid, so the next string sends its font record
// again.
void RememberFont(PrinterDevice* pdev, DWORD fontId, BYTE codeKind, bool keep) {
    PdevStateCaches& c = pdev->stateCaches;
    c.fontLastId = fontId;
    c.fontLastCodeKind = static_cast<signed char>(codeKind);
    c.fontValid = keep ? 1 : 0;
}

void AppendSuffix(char* name, const char* suffix) {
    const std::size_t have = std::strlen(name);
    std::size_t k = 0;
    // Stops while there is still room for the terminator, cutting a suffix that does not fit.
    while (suffix[k] != 0 && have + k + 1 < kFontSpecNameBytes) {
        name[have + k] = suffix[k];
        ++k;
    }
    name[have + k] = 0;
}

}  // namespace

// Works out the em size and the ascent in device units from the transform's axes, so turned text
// keeps its size. Values are carried in tenths for rounding: 2048 units per em at a scale of
// 0.0254 give about 520 tenths, and (520 + 5) / 10 is 52.
void GrComputeTextGeometry(const IFIMETRICS* ifi, const XFORML& x, TextGeometry* out) {
    out->xform = x;
    const LONG u = static_cast<LONG>(ifi->fwdUnitsPerEm) * 10;
    out->metrics.emX = GrIntHypot((GrScaleFloat(x.eM11, u) + 5) / 10, (GrScaleFloat(x.eM12, u) + 5) / 10);
    out->metrics.emY = GrIntHypot((GrScaleFloat(x.eM21, u) + 5) / 10, (GrScaleFloat(x.eM22, u) + 5) / 10);
    const LONG a = static_cast<LONG>(ifi->fwdWinAscender) * 10;
    out->ascent = GrIntHypot((GrScaleFloat(x.eM21, a) + 5) / 10, (GrScaleFloat(x.eM22, a) + 5) / 10);
}

SHORT GrTextAngle(const XFORML& xform) {
    // The factor of 5000 keeps the direction of small transform entries when they become integers.
    LONG x = GrScaleFloat(xform.eM11, 5000);
    LONG y = GrScaleFloat(xform.eM12, 5000);
    // Large fonts at high resolution pass 16 bits; halving both keeps the direction.
    while (x > 32767 || x < -32767 || y > 32767 || y < -32767) {
        x /= 2;
        y /= 2;
    }
    // The sign is flipped and positive angles are taken from 360: 30 becomes 330, -30 becomes 30.
    // Zero stays 0 rather than 360, which GrSendBitmapText relies on when it tests for upright
    // text.
    const LONG a = GrAtan2Degrees(x, y);
    return static_cast<SHORT>(a > 0 ? 360 - a : -a);
}

// Mirrored means that the two diagonal entries have opposite signs, as with 1 and -1. A half turn
// makes both negative and a quarter turn makes both zero, so neither counts.
bool GrIsMirroredXform(const XFORML& xform) {
    const LONG a = GrScaleFloat(xform.eM11, 5000);
    const LONG d = GrScaleFloat(xform.eM22, 5000);
    return a != 0 && d != 0 && ((a < 0) != (d < 0));
}

BYTE GrMixToRop(BYTE mix) { return mix > 16 ? 0xCC : GrMapRop2(mix); }

bool GrSpecialOutputMode(const PrinterDevice* pdev) {
    return pdev->printMethod == 5 || pdev->apiUse != 0 || pdev->devmodeBlock != 0;
}

// Starts from a run and lets each rule in turn move the font to an outline, then sends the font
// record unless the printer already has it. The spec is filled in either way. FALSE means the
// record could not be appended.
BOOL GrBuildTrueTypeFontSpec(PrinterDevice* pdev, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi,
                             const TextGeometry& g, FontSpec* out) {
    FillCommon(pdev, str, font, ifi, g, out);
    const bool v6 = pdev->osVersion.dwMajorVersion >= kWinVersion6;
    const bool special = GrSpecialOutputMode(pdev);
    signed char kind = kFontKindRun;
    // From version 6 on only the read-only bit forces an outline; before that the editable bit
    // does too. An fsType of 0x0008 therefore stays a run on version 6 and becomes an outline on
    // version 5.
    if (v6 ? (ifi->fsType & kEmbedReadOnly) != 0 : (ifi->fsType & (kEmbedReadOnly | kEmbedEditable)) != 0)
        kind = kFontKindOutline;
    if (GrIsMirroredXform(g.xform)) kind = kFontKindOutline;

    const std::u16string_view family = WideView(ifi, ifi->dpwszFamilyName);
    const std::u16string_view face = WideView(ifi, ifi->dpwszFaceName);
    ConvertName(family, out->familyName);
    ApplyNameRules(pdev, out->familyName, family, &kind);
    // From version 6 on these family names are tested in any output mode, while older systems test
    // only for temporary names and only in a special mode. The face name is tested below in
    // special modes on either.
    if (v6 && kind != kFontKindOutline) {
        if (IsTemporary(family) || Contains(family, u"___") || IsDigitsOnly(family)) kind = kFontKindOutline;
    }
    if (!v6 && special && kind != kFontKindOutline && IsTemporary(family)) kind = kFontKindOutline;

    ConvertName(face, out->faceName);
    ApplyNameRules(pdev, out->faceName, face, &kind);
    if (special && kind != kFontKindOutline && IsTemporary(face)) kind = kFontKindOutline;

    // Comes after the name rules, because an EUDC name with the option off could otherwise turn it
    // back into a run.
    if (out->codeKind == kCodeKindGlyphIndex) kind = kFontKindOutline;

    bool suffixed = false;
    if (pdev->eudcOption != 0) {
        bool marked = std::strcmp(out->familyName, kEudcName) == 0 || std::strcmp(out->faceName, kEudcName) == 0;
        // The original text may be absent. One character from U+E000 to U+F8FF, the private use
        // area, sends the whole string as outlines.
        if (str->pwszOrg != nullptr) {
            for (ULONG i = 0; i < str->cGlyphs; ++i) {
                if (str->pwszOrg[i] >= 0xE000 && str->pwszOrg[i] <= 0xF8FF) {
                    kind = kFontKindOutline;
                    marked = true;
                    break;
                }
            }
        }
        // The suffix is the font's iUniq in hexadecimal, so 26 appends "_1a", which keeps the
        // names of different fonts apart. The changed names must reach the printer, so the
        // selection is made invalid here and is not kept afterwards either.
        if (marked && kind == kFontKindOutline) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%x", static_cast<unsigned>(font->iUniq));
            AppendSuffix(out->familyName, suffix);
            AppendSuffix(out->faceName, suffix);
            pdev->stateCaches.fontValid = 0;
            suffixed = true;
        }
    }
    out->kind = kind;

    if (FontSelected(pdev, font->iUniq, out->codeKind)) return TRUE;
    // Stored before encoding, so the failure path below has to clear the valid mark again.
    RememberFont(pdev, font->iUniq, out->codeKind, !suffixed);
    if (GrEncodeFontRecord(&pdev->stream, out) == nullptr) {
        pdev->stateCaches.fontValid = 0;
        return FALSE;
    }
    return TRUE;
}

// Unlike the TrueType builder this applies no outline rules: the font is a bitmap font unless one
// of its names is a resident face. The kind also decides which font record is sent.
BOOL GrBuildBitmapFontSpec(PrinterDevice* pdev, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi,
                           const TextGeometry& g, FontSpec* out) {
    FillCommon(pdev, str, font, ifi, g, out);
    out->kind = kFontKindBitmap;
    ConvertName(WideView(ifi, ifi->dpwszFamilyName), out->familyName);
    ConvertName(WideView(ifi, ifi->dpwszFaceName), out->faceName);
    // The whole name must match, byte for byte, so a resident name with anything added stays a
    // bitmap font.
    auto resident = [](const char* name) {
        for (const BYTE* r : {kMincho, kGothic, kMinchoVertical, kGothicVertical})
            if (std::strcmp(name, reinterpret_cast<const char*>(r)) == 0) return true;
        return false;
    };
    if (resident(out->familyName) || resident(out->faceName)) out->kind = kFontKindRun;
    // These two are part of the glyph cache key used when the string's bitmaps are sent, so they
    // are set even when the font record is skipped.
    out->fontId = font->iUniq;
    out->generation = pdev->glyphGeneration;

    if (FontSelected(pdev, font->iUniq, out->codeKind)) return TRUE;
    RememberFont(pdev, font->iUniq, out->codeKind, true);
    BYTE* record = out->kind == kFontKindBitmap ? GrEncodeBitmapFontRecord(&pdev->stream, out)
                                                : GrEncodeFontRecord(&pdev->stream, out);
    if (record == nullptr) {
        // The printer did not get the font: the next string selects it again.
        pdev->stateCaches.fontValid = 0;
        return FALSE;
    }
    return TRUE;
}
