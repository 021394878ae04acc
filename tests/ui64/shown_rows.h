// A column of rows a model may hide leaves no gap: the controls stand nowhere but where the
// template puts them, so the rows a printer hides must stand under every row it shows.
#pragma once

#include <gtest/gtest.h>

#include <platform/windows.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

// Checks a column of a page, given as the controls that stand in it: taken top down as the
// template places them, no control of the column is shown below one that is hidden (a hidden
// row above a shown one would leave its space empty).
inline void ExpectNoHiddenRowAbove(HWND page, std::initializer_list<WORD> column) {
    struct Placed {
        LONG top;
        WORD id;
        bool shown;
    };
    std::vector<Placed> rows;
    for (WORD id : column) {
        HWND control = GetDlgItem(page, id);
        ASSERT_NE(control, nullptr) << "control " << id << " is missing";
        RECT r{};
        GetWindowRect(control, &r);
        rows.push_back({r.top, id, IsWindowVisible(control) != FALSE});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
    WORD firstHidden = 0;
    for (const Placed& row : rows) {
        if (!row.shown && firstHidden == 0) firstHidden = row.id;
        if (row.shown && firstHidden != 0) ADD_FAILURE() << "control " << row.id << " is shown under hidden " << firstHidden;
    }
}
