// Owner-drawn push buttons, value texts and the repeating buttons' step. A button runs the
// action list of its model node (which may open a dialog) after the node's alert check; it
// paints its face, its caption and the pictures of its node's values.
#include "controls/button_kinds.h"

#include <vector>

#include "controls/control_kinds.h"
#include "controls/scroll_kinds.h"
#include "qsvl/model.h"
#include "qsvl/settings.h"
#include "settings/page_table.h"
#include "controls/picture_kinds.h"
#include "modules/module_services.h"
#include "modules/paper_module.h"
#include "modules/settings_pictures.h"
#include "sheet/change_cycle.h"
#include "sheet/control_values.h"
#include "sheet/item_hooks.h"
#include "sheet/page_refresh.h"

namespace {

constexpr int kTextChars = 1025;
// Must stay equal to kFaceStyleTwoRings in button_face.cpp, the one style value for which
// UiDrawButtonFace draws its 3-D edges.
constexpr DWORD kButtonStyle = 2;
constexpr DWORD kComposeCentred = 81;
constexpr DWORD kComposeItem = 1;
constexpr DWORD kKindCaptionButton = 21;
constexpr DWORD kKindTwoPartButton = 24;

// The buffer starts zeroed, so a load that writes nothing yields an empty string. The return
// copies up to the first zero, so the result's length is the text's, not the buffer's.
std::u16string LoadText(SettingsContext* ctx, WORD id) {
    std::vector<WCHAR> text(kTextChars, 0);
    CfgLoadResourceText(ctx, id, text.data(), kTextChars, TRUE);
    return text.data();
}

// The caption strings and line flag of a type-9 record.
struct TwoPart {
    // Resource ids of the two strings; a nonzero line asks for a rule between them.
    WORD first = 0;
    WORD second = 0;
    WORD line = 0;
};
// Also serves as the test for a two-part button: false means the entry has no such record, or one
// too short for r[4] to be read, and leaves out untouched.
bool TwoPartOf(const ControlEntry* entry, TwoPart* out) {
    WORD count = 0;
    const WORD* r = UiKindRecordWords(entry, kUiRecordTwoPart, &count);
    if (r == nullptr || count < 5) return false;
    *out = TwoPart{r[1], r[2], r[4]};
    return true;
}

// Widens byte by byte, which is right only for ASCII such as the digits snprintf produces.
void Append(std::u16string& out, const char* text) {
    for (const char* p = text; *p != 0; ++p) out += static_cast<char16_t>(*p);
}

// The text starts one item height in from the left, leaving a square there for the picture
// UiButtonMessage draws afterwards. An item of 200 by 60 at the origin gives a text box from (60,
// 8) to (192, 52).
void DrawTwoPartText(SettingsContext* ctx, const DRAWITEMSTRUCT* d, HWND button, const TwoPart& parts) {
    const int height = d->rcItem.bottom - d->rcItem.top;
    RECT box{d->rcItem.left + height, d->rcItem.top + 8, d->rcItem.right - 8, d->rcItem.bottom - 8};
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(d->hDC, font) : nullptr;
    const int oldMode = SetBkMode(d->hDC, TRANSPARENT);
    TEXTMETRICW metrics{};
    GetTextMetricsW(d->hDC, &metrics);
    const std::u16string first = LoadText(ctx, parts.first);
    const std::u16string second = LoadText(ctx, parts.second);
    // With a font 16 high and box.top 8, the second text starts at 31 and the rule lies at 27,
    // between the two.
    const int secondTop = box.top + metrics.tmHeight + 7;
    const bool disabled = !IsWindowEnabled(button);
    // Draws both texts shifted right and down by dx, so one routine gives the shadow and the text
    // itself.
    auto draw = [&](int dx, DWORD colour) {
        SetTextColor(d->hDC, colour);
        RECT a{box.left + dx, box.top + dx, box.right + dx, box.bottom + dx};
        DrawTextW(d->hDC, first.c_str(), -1, &a, DT_WORDBREAK);
        RECT b{box.left + dx, secondTop + dx, box.right + dx, box.bottom + dx};
        DrawTextW(d->hDC, second.c_str(), -1, &b, DT_WORDBREAK);
    };
    const COLORREF keptColour = GetTextColor(d->hDC);
    // The white shadow has to come first: the grey text drawn in place then covers it, leaving a
    // one-pixel embossed edge.
    if (disabled) draw(1, RGB(255, 255, 255));
    draw(0, disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
    if (parts.line != 0) {
        HPEN pen = CreatePen(PS_SOLID, 1, disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ oldPen = pen != nullptr ? SelectObject(d->hDC, pen) : nullptr;
        MoveToEx(d->hDC, box.left, secondTop - 4, nullptr);
        LineTo(d->hDC, box.right, secondTop - 4);
        // A pen still selected into a DC cannot be deleted, so the old one goes back first.
        if (oldPen != nullptr) SelectObject(d->hDC, oldPen);
        if (pen != nullptr) DeleteObject(pen);
    }
    SetTextColor(d->hDC, keptColour);
    SetBkMode(d->hDC, oldMode);
    if (oldFont != nullptr) SelectObject(d->hDC, oldFont);
}

}  // namespace

// Id 0 means no caption string was found, and the window keeps the text it already has.
int UiInitCaptionButton(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr) return 0;
    const DWORD id = UiLoadButtonCaptionId(ctx, entry);
    if (id != 0 && entry->window != nullptr) SetWindowTextW(entry->window, LoadText(ctx, static_cast<WORD>(id)).c_str());
    UiClearButtonCaptionId(ctx);
    return 1;
}

// This joined text is not what gets painted: DrawTwoPartText loads the two strings again from the
// record. It is what a reader of the window text receives.
int UiInitTwoPartButton(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr) return 0;
    TwoPart parts;
    if (TwoPartOf(entry, &parts) && entry->window != nullptr) {
        const std::u16string text = LoadText(ctx, parts.first) + u" " + LoadText(ctx, parts.second);
        SetWindowTextW(entry->window, text.c_str());
    }
    return 1;
}

// A nonzero result from the node check suppresses the action list, yet the command still counts as
// handled and returns 1.
int UiButtonCommand(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, WPARAM, LPARAM) {
    if (ctx == nullptr || entry == nullptr) return 0;
    if (entry->node != nullptr && UiCheckNodeAfterChange(ctx, page, entry->node) == 0)
        UiRunNodeActionList(ctx, page, entry->node, static_cast<DWORD>(entry->changeAction));
    return 1;
}

// Returns 1 for a message served and 0 for one that is not this button's. Both messages handled
// here carry a structure pointer in lParam, hence the early test for zero.
int UiButtonMessage(SettingsContext* ctx, PageEntry* page, ControlEntry* entry, UINT message, WPARAM,
                    LPARAM lParam) {
    if (ctx == nullptr || entry == nullptr || entry->window == nullptr || lParam == 0) return 0;
    if (message == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // MEASUREITEMSTRUCT has no window handle, so the control id is the only thing to match;
        // drawing below accepts either the id or the window.
        if (m->CtlID != entry->controlId) return 0;
        RECT client{};
        GetClientRect(entry->window, &client);
        m->itemWidth = static_cast<UINT>(client.right - client.left);
        m->itemHeight = static_cast<UINT>(client.bottom - client.top);
        return 1;
    }
    if (message != WM_DRAWITEM) return 0;
    const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (d->CtlID != entry->controlId && d->hwndItem != entry->window) return 0;
    if ((d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) == 0) return 1;
    const BOOL focused = (d->itemAction & ODA_FOCUS) != 0 || (d->itemState & ODS_FOCUS) != 0;
    const BOOL pressed = (d->itemState & ODS_SELECTED) != 0;
    RECT item = d->rcItem;
    TwoPart parts;
    const bool twoPart = TwoPartOf(entry, &parts);
    int captionWidth = 0;
    if (!twoPart) {
        // UiDrawButtonFace takes the caption id from the work record, not from an argument, so it
        // must be loaded just before the call and cleared right after.
        UiLoadButtonCaptionId(ctx, entry);
        captionWidth = UiDrawButtonFace(ctx, page, entry, entry->window, d->hDC, &item, kButtonStyle, pressed, focused);
        UiClearButtonCaptionId(ctx);
    } else {
        // Without a caption window the face draws no text and returns width 0; the record's two
        // strings are drawn over it next.
        UiDrawButtonFace(ctx, page, entry, nullptr, d->hDC, &item, kButtonStyle, pressed, focused);
        DrawTwoPartText(ctx, d, entry->window, parts);
    }
    const int width = d->rcItem.right - d->rcItem.left;
    const int height = d->rcItem.bottom - d->rcItem.top;
    UiNodeValue values[kUiMaxNodeValues];
    const int n = UiListNodeValues(ctx, entry, values, kUiMaxNodeValues);
    for (int i = 0; i < n; ++i) {
        if (values[i].hidden) continue;
        RECT area = d->rcItem;
        // A two-part button centres the picture in the square left of its text. Otherwise the
        // picture goes just before the centred caption: width 100, height 20 and caption 40 give x
        // = 50 - 20 - 20 = 10, so a 20-wide picture ends where the caption begins. With no caption
        // x is 40, the middle.
        if (twoPart)
            UiComposePicture(ctx, page, entry, d->hDC, &area, d->rcItem.left + height / 2,
                             (d->rcItem.top + d->rcItem.bottom) / 2, values[i].id, kComposeCentred, 0);
        else
            UiComposePicture(ctx, page, entry, d->hDC, &area,
                             captionWidth != 0 ? width / 2 - captionWidth / 2 - height : width / 2 - height / 2, 2,
                             values[i].id, kComposeItem, 0);
    }
    return 1;
}

// Until the window's user data is set, messages are answered with 0 and do not reach the shared
// procedure.
LRESULT CALLBACK UiButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (GetWindowLongPtrW(window, GWLP_USERDATA) == 0) return 0;
    return UiCustomControlProc(window, message, wParam, lParam);
}

// Fills the first integer conversion with value and copies the rest. The format itself is never
// handed to snprintf, so a stray %s in a resource string cannot read an argument that does not
// exist. "%03d mm" with 7 gives "007 mm".
std::u16string UiFormatValueText(std::u16string_view format, LONG value) {
    std::u16string out;
    bool used = false;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != u'%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        // %[flags][width][l|h]type
        size_t j = i + 1;
        // A space flag is accepted but has no effect.
        bool left = false, zero = false, plus = false;
        for (; j < format.size() && (format[j] == u'-' || format[j] == u'0' || format[j] == u'+' || format[j] == u' ');
             ++j) {
            left |= format[j] == u'-';
            zero |= format[j] == u'0';
            plus |= format[j] == u'+';
        }
        // The cap of 64 bounds the padding and keeps a long run of digits from overflowing the
        // width.
        size_t width = 0;
        for (; j < format.size() && format[j] >= u'0' && format[j] <= u'9'; ++j)
            width = std::min<size_t>(width * 10 + (format[j] - u'0'), 64);
        if (j < format.size() && (format[j] == u'l' || format[j] == u'h')) ++j;
        const char16_t type = j < format.size() ? format[j] : 0;
        const bool integer = type == u'd' || type == u'i' || type == u'u' || type == u'x' || type == u'X';
        // Only one value exists, so a second conversion stays literal: "%d of %d" with 7 gives "7
        // of %d".
        if (!integer || used) {
            // Not ours to fill: written as it stands.
            const size_t end = type != 0 ? j + 1 : format.size();
            out.append(format.substr(i, end - i));
            i = end;
            continue;
        }
        used = true;
        char digits[24];
        switch (type) {
        // The DWORD cast makes negative values wrap at 32 bits: -1 prints as 4294967295, or
        // ffffffff in hex.
        case u'u': std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(static_cast<DWORD>(value))); break;
        case u'x': std::snprintf(digits, sizeof digits, "%lx", static_cast<unsigned long>(static_cast<DWORD>(value))); break;
        case u'X': std::snprintf(digits, sizeof digits, "%lX", static_cast<unsigned long>(static_cast<DWORD>(value))); break;
        default: std::snprintf(digits, sizeof digits, plus ? "%+ld" : "%ld", static_cast<long>(value)); break;
        }
        std::u16string number;
        Append(number, digits);
        // Width is a minimum, so longer numbers are not cut. Left alignment overrides zero
        // padding, and zeros go after a sign: "%05d" with -5 gives "-0005".
        if (number.size() < width) {
            const size_t pad = width - number.size();
            if (left)
                number.append(pad, u' ');
            else if (zero && (number[0] == u'-' || number[0] == u'+'))
                number.insert(1, pad, u'0');
            else
                number.insert(0, pad, zero ? u'0' : u' ');
        }
        out += number;
        i = j + 1;
    }
    return out;
}

int UiShowValueText(SettingsContext* ctx, PageEntry*, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr || entry->node == nullptr || entry->window == nullptr) return 0;
    const LONG value = UiEntryValue(ctx, entry);
    // An empty or unloadable format leaves the window text as it was.
    auto show = [&](WORD formatId) {
        const std::u16string format = LoadText(ctx, formatId);
        if (!format.empty()) SetWindowTextW(entry->window, UiFormatValueText(format, value).c_str());
    };
    if ((MdlNodeTypeWord(entry->node) & kTypeKindMask) == kTypeNumeric) {
        // A range record's unit string is the format.
        if (const BYTE* record = MdlNodeValueData(entry->node)) show(static_cast<WORD>(ImgI16(record, kNumericUnit)));
        return 1;
    }
    // A button composes its node's values as pictures on its face. A picture id may also
    // number a string of the same module (the folder picture 6004 shares its number with a
    // column header), so a value in a picture range is a picture here, never a caption: the
    // button keeps the caption of its template, which is what a screen reader reads.
    const bool button = entry->controlKind == kKindCaptionButton || entry->controlKind == kKindTwoPartButton;
    UiNodeValue values[kUiMaxNodeValues];
    const int n = UiListNodeValues(ctx, entry, values, kUiMaxNodeValues);
    // Each text shown replaces the previous one, so the last visible value with a nonempty string
    // stays.
    for (int i = 0; i < n; ++i) {
        if (values[i].hidden) continue;
        if (button && UiGetPictureModuleKind(values[i].id) >= 0) continue;
        show(static_cast<WORD>(values[i].id));
    }
    return 1;
}

// From word 2 the record holds rows of three words: the target's control id, a word not read here,
// and a signed step. Word 1 is the row count.
int UiStepLinkedControls(SettingsContext* ctx, PageEntry* page, ControlEntry* entry) {
    if (ctx == nullptr || entry == nullptr) return 0;
    WORD count = 0;
    const WORD* r = UiKindRecordWords(entry, kUiRecordRepeat, &count);
    if (r == nullptr || count < 2) return 1;
    for (WORD row = 0; row < r[1]; ++row) {
        const size_t at = 2 + 3 * size_t{row};
        // Guards against a row count larger than the record: row 1 starts at word 5 and needs a
        // count of at least 8.
        if (at + 3 > count) break;
        ControlEntry* target = CfgFindControlByCtrlId(ctx, page, r[at]);
        LONG minimum = 0, maximum = 0;
        // A target that is missing or has no range is passed over, and the remaining rows still
        // step.
        if (target == nullptr || target->item == nullptr || !UiEntryRange(target, &minimum, &maximum)) continue;
        // The sum is 64-bit so that it cannot wrap before being clamped, and the SHORT cast turns
        // 0xFFFF into a step of -1. Value 99 with step 5 and maximum 100 stores 100.
        long long value = static_cast<long long>(UiGetControlValue(ctx, target)) + static_cast<SHORT>(r[at + 2]);
        if (value > maximum) value = maximum;
        if (value < minimum) value = minimum;
        // A control write: stored with its change mark, no value-changed cycle.
        UiSetControlValue(ctx, target, static_cast<LONG>(value));
    }
    return 1;
}
