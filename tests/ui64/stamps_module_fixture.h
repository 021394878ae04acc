// Fixture of the stamp and TrueType module tests: pages opened inside a top-level host window
// (a property page is a child window), the extra font families a test adds taken away again
// and the installed ones listed again, and the row texts of the TrueType list.
#pragma once

#include <platform/gdi_control.h>

#include <string>

#include "module_fixture.h"

class StampsModuleTest : public ModuleTest {
protected:
    void TearDown() override {
        PlatSetExtraFontFamilies({});
        PlatHideInstalledFontFamilies(false);
        ModuleTest::TearDown();
    }
    HWND Host() {
        if (host_ == nullptr || !IsWindow(host_))
            host_ = CreateWindowExW(0, u"#32770", u"host", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 900, nullptr, nullptr,
                                    nullptr, nullptr);
        return host_;
    }
    // A page inside the host, shown as its sheet would show it.
    HWND OpenHosted(WORD pageId) {
        HWND page = OpenPage(pageId, Host());
        if (page != nullptr) ShowWindow(page, SW_SHOW);
        return page;
    }

    // The TrueType list's row of a face: the face padded to 31 characters, " > ", the substitute.
    static std::u16string TtfRow(std::u16string face, const std::u16string& substitute) {
        face.resize(31, u' ');
        return face + u" > " + substitute;
    }
    // The index of the first item that begins with the text, -1 when none.
    static int IndexStartingWith(HWND listOrCombo, const std::u16string& start) {
        const auto items = Items(listOrCombo);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].compare(0, start.size(), start) == 0) return static_cast<int>(i);
        return -1;
    }
    static std::u16string Selected(HWND list) {
        const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
        const auto items = Items(list);
        return i >= 0 && static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)] : std::u16string();
    }

    HWND host_ = nullptr;
};
