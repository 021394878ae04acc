// The spooler's forms database as the print query uses it: reading it, finding the form a
// device mode asks for (by size within 1 mm, by paper-size position, or by name), and
// whether the model has a paper for a built-in form.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "entry/device_caps.h"
#include "model/public_fields.h"
#include "qsvl/capabilities.h"
#include "qsvl/model.h"
#include "qsvl/model_image.h"
#include "qsvl/settings.h"
#include "table_ids.h"

namespace {

constexpr LONG kSizeTolerance = 1000;  // 1 mm in 0.001 mm
constexpr LONG kPaperTolerance = 1;

void Take(const FORM_INFO_1W& from, UiForm* form) {
    form->info = from;
    std::memset(form->name, 0, sizeof form->name);
    if (from.pName != nullptr)
        for (int i = 0; i < CCHFORMNAME && from.pName[i] != 0; ++i) form->name[i] = from.pName[i];
    form->info.pName = form->name;
}

// The device mode made consistent with the form found at 1-based position.
void Describe(DEVMODEW* dm, const UiForm& form, DWORD position) {
    dm->dmPaperWidth = static_cast<SHORT>(form.info.Size.cx / 100);
    dm->dmPaperLength = static_cast<SHORT>(form.info.Size.cy / 100);
    dm->dmPaperSize = static_cast<SHORT>(position);
    dm->dmFields |= DM_FORMNAME;
    std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
    for (int i = 0; i < CCHFORMNAME - 1 && form.name[i] != 0; ++i) dm->dmFormName[i] = form.name[i];
}

bool SameName(const WCHAR* a, const WCHAR* b, size_t limit) {
    for (size_t i = 0; i < limit; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

}  // namespace

FORM_INFO_1W* UiEnumForms(HANDLE printer, DWORD* count) { return CfgEnumForms(printer, count); }

LONG UiMatchForm(HANDLE printer, DEVMODEW* dm, UiForm* form) {
    if (dm == nullptr || form == nullptr) return kFormNothing;
    DWORD count = 0;
    FORM_INFO_1W* forms = UiEnumForms(printer, &count);
    if (forms == nullptr || count == 0) {
        CfgFreeBuffer(forms);
        return kFormNothing;
    }
    LONG found = -1;
    LONG answer = kFormNothing;
    if ((dm->dmFields & DM_PAPERLENGTH) != 0 && (dm->dmFields & DM_PAPERWIDTH) != 0 && dm->dmPaperWidth > 0 &&
        dm->dmPaperLength > 0) {
        const LONG cx = LONG{dm->dmPaperWidth} * 100;
        const LONG cy = LONG{dm->dmPaperLength} * 100;
        for (DWORD i = 0; i < count && found < 0; ++i)
            if (std::labs(forms[i].Size.cx - cx) <= kSizeTolerance && std::labs(forms[i].Size.cy - cy) <= kSizeTolerance)
                found = static_cast<LONG>(i);
        if (found < 0) {
            FORM_INFO_1W madeUp{};
            madeUp.Flags = FORM_USER;
            madeUp.Size = {cx, cy};
            madeUp.ImageableArea = {0, 0, cx, cy};
            Take(madeUp, form);
            answer = kFormMadeUp;
        }
    } else if ((dm->dmFields & DM_PAPERSIZE) != 0 && dm->dmPaperSize >= 1 &&
               static_cast<DWORD>(dm->dmPaperSize) <= count) {
        found = dm->dmPaperSize - 1;
    } else if ((dm->dmFields & DM_FORMNAME) != 0) {
        for (DWORD i = 0; i < count && found < 0; ++i)
            if (forms[i].pName != nullptr && SameName(forms[i].pName, dm->dmFormName, CCHFORMNAME))
                found = static_cast<LONG>(i);
    }
    if (found >= 0) {
        Take(forms[found], form);
        Describe(dm, *form, static_cast<DWORD>(found) + 1);
        answer = kFormFound;
    }
    CfgFreeBuffer(forms);
    return answer;
}

BOOL UiFormPrintable(const FORM_INFO_1W* form, void*, DWORD, SettingsContext* ctx) {
    if (form == nullptr) return FALSE;
    if ((form->Flags & FORM_BUILTIN) == 0) return TRUE;
    // The model's whole paper list, whatever the current settings disable: each entry's own
    // width and length (tenths of a millimetre) against the form's (0.001 mm).
    const ModelNode* node = MdlFindNode(Item::dmPaperSize, ctx);
    if (node == nullptr || (MdlNodeTypeWord(node) & static_cast<WORD>(~kTypeFlagMask)) != kTypePickPage) return FALSE;
    for (const BYTE* e = MdlNodeValueData(node); e != nullptr; e = MdlValueNext(e)) {
        const LONG w = ImgI32(e, kPaperWidth) * 100;
        const LONG l = ImgI32(e, kPaperLength) * 100;
        if (std::labs(w - form->Size.cx) <= kPaperTolerance && std::labs(l - form->Size.cy) <= kPaperTolerance) return TRUE;
        if (w >= form->Size.cx && l >= form->Size.cy) return TRUE;
    }
    return FALSE;
}
