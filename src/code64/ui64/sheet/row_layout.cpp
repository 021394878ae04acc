// Closing up the rows a model hides. A table below lists, per page, its columns: the rows of a
// column top down, each row its box first (the row is shown while that box is) and then the
// controls that stand on the row with it (its label, its slider). A group box names the first
// and last row it holds. The places of the template are kept when the page is made; each
// layout starts from them, so that a row hidden and shown again comes back to its place.
#include "sheet/row_layout.h"

#include <algorithm>
#include <limits>
#include <initializer_list>
#include <map>
#include <vector>

#include "sheet/page_refresh.h"
#include "table_ids.h"

namespace {

// The balance rows' labels of the colour-balance tab: statics of the template that no row of
// the control table names, shown with their rows.
constexpr WORD kRedLabel = 5101;
constexpr WORD kGreenLabel = 5102;
constexpr WORD kBlueLabel = 5103;

struct Row {
    std::initializer_list<WORD> controls;  // the row's box first
};

struct Frame {
    WORD box;
    size_t first;
    size_t last;
};

struct Column {
    std::initializer_list<Row> rows;
    std::initializer_list<Frame> frames;
};

struct PageColumns {
    WORD pageId;
    std::initializer_list<Column> columns;
};

using namespace Control;

const PageColumns kPages[] = {
    {Page::QXD_IDD_DIALOG_USER_PQC,
     {
         {{{{QXD_IDC_USER_QUALITY_EDIT_NAME, QXD_IDC_USER_QUALITY_STATIC_NAME}},
           {{QXD_IDC_USER_QUALITY_CHOICE_MODE, QXD_IDC_USER_QUALITY_STATIC_MODE}},
           {{QXD_IDC_USER_QUALITY_STATIC_MODE2}},
           {{QXD_IDC_USER_QUALITY_CHOICE_CHARBLACK}},
           {{QXD_IDC_USER_QUALITY_CHOICE_ENHANCEBOLD}},
           {{QXD_IDC_USER_QUALITY_CHOICE_INCREASEBOLD}},
           {{QXD_IDC_USER_QUALITY_CHOICE_AUTOCOR}},
           {{QXD_IDC_USER_QUALITY_CHOICE_SMOOTHING}},
           {{QXD_IDC_USER_OTHERS_CHOICE_COLORREVISION}}},
          {}},
         {{{{QXD_IDC_USER_QUALITY_CHOICE_RESOLUTION, QXD_IDC_USER_QUALITY_STATIC_RESOLUTION}},
           {{QXD_IDC_USER_QUALITY_STATIC_MODE2_MEDIATYPE, QXD_IDC_USER_QUALITY_STATIC_MEDIATYPE}},
           {{QXD_IDC_USER_QUALITY_CHOICE_IMAGE, QXD_IDC_USER_QUALITY_STATIC_IMAGE}},
           {{QXD_IDC_USER_QUALITY_CHOICE_IMAGE600}},
           {{QXD_IDC_USER_QUALITY_CHOICE_DITHERING, QXD_IDC_USER_QUALITY_STATIC_DITHERING}},
           {{QXD_IDC_USER_QUALITY_CHOICE_GLAYMODE, QXD_IDC_USER_QUALITY_STATIC_GLAYMODE}}},
          {}},
         {{{{QXD_IDC_USER_QUALITY_CHOICE_ICMMODE, QXD_IDC_USER_QUALITY_STATIC_ICMMODE}},
           {{QXD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM}},
           {{QXD_IDC_ICM_CHOICE_TYPE, QXD_IDC_ICM_STATIC_TYPE}},
           {{QXD_IDC_ICM_CHOICE_INTENT, QXD_IDC_ICM_STATIC_INTENT}}},
          {}},
     }},
    {Page::QXD_IDD_DIALOG_USER_BALANCE,
     {
         {{{{QXD_IDC_USER_QUALITY_EDIT_BRIGHTNESS, QXD_IDC_USER_QUALITY_STATIC_BRIGHTNESS,
             QXD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS}},
           {{QXD_IDC_USER_QUALITY_EDIT_CONTRAST, QXD_IDC_USER_QUALITY_STATIC_CONTRAST,
             QXD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST}},
           {{QXD_IDC_USER_QUALITY_EDIT_SATURATION, QXD_IDC_USER_QUALITY_STATIC_SATURATION,
             QXD_IDC_USER_QUALITY_SCROLLBAR_SATURATION}},
           {{QXD_IDC_USER_QUALITY_STATIC_COLORBALANCE}},
           {{QXD_IDC_USER_QUALITY_EDIT_COLORBALANCER, kRedLabel, QXD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER}},
           {{QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEG, kGreenLabel, QXD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG}},
           {{QXD_IDC_USER_QUALITY_EDIT_COLORBALANCEB, kBlueLabel, QXD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB}},
           {{QXD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN, QXD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP}}},
          {}},
     }},
    // The initial settings' paper trays, in the Options page's order: the bypass tray last.
    {Page::QXD_IDD_DIALOG_INIT,
     {
         {{{{QXD_IDC_INIT_STATIC_TRAY1}},
           {{QXD_IDC_INIT_STATIC_TRAY2}},
           {{QXD_IDC_INIT_STATIC_TRAY3}},
           {{QXD_IDC_INIT_STATIC_TRAY4}},
           {{QXD_IDC_INIT_STATIC_NTRAY5}},
           {{QXD_IDC_INIT_STATIC_TRAY5}},
           {{QXD_IDC_INIT_STATIC_LCTTRAY}},
           {{QXD_IDC_INIT_STATIC_MANUALTRAY}},
           {{QXD_IDC_INIT_STATIC_MULTITRAY}}},
          {}},
     }},
    {Page::QXD_IDD_DIALOG_USER_OTHERS,
     {
         {{{{QXD_IDC_USER_OTHERS_CHOICE_C}},
           {{QXD_IDC_USER_OTHERS_CHOICE_Y}},
           {{QXD_IDC_USER_OTHERS_CHOICE_M}},
           {{QXD_IDC_USER_OTHERS_CHOICE_K}},
           {{QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE}},
           {{QXD_IDC_USER_OTHERS_CHOICE_TONERSAVE}},
           {{QXD_IDC_USER_OTHERS_CHOICE_LINE168}},
           {{QXD_IDC_USER_OTHERS_CHOICE_TTF}},
           {{QXD_IDC_USER_OTHERS_BUTTON_TTFMOD}}},
          {{QXD_IDC_USER_OTHERS_GROUP_CMYK, 0, 3}}},
         {{{{QXD_IDC_USER_OTHERS_CHOICE_IMAGE}},
           {{QXD_IDC_USER_OTHERS_CHOICE_APPLICATION}},
           {{QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE}},
           {{QXD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION}}},
          {}},
     }},
};

// The template's place of each control of a laid-out page, in page client coordinates.
std::map<HWND, std::map<WORD, RECT>> g_templatePlaces;

RECT PlaceIn(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Shown(HWND h) { return h != nullptr && (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

ControlEntry* EntryOf(PageEntry* page, WORD id) {
    for (int i = 0; page->controls != nullptr && i < page->controlCount; ++i)
        if (page->controls[i].controlId == id) return &page->controls[i];
    return nullptr;
}

// Moves a control to its template place shifted by dy (its lock picture with it) and resizes
// it to the template's height plus grow.
void Place(PageEntry* page, HWND control, const RECT& place, int dy, int grow) {
    const RECT now = PlaceIn(control, page->window);
    const int top = place.top + dy;
    const int height = place.bottom - place.top + grow;
    if (now.top == top && now.left == place.left && now.bottom - now.top == height) return;
    if (ControlEntry* entry = EntryOf(page, static_cast<WORD>(GetDlgCtrlID(control))))
        if (HWND lock = UiFindLockPicture(page, entry)) {
            const RECT l = PlaceIn(lock, page->window);
            MoveWindow(lock, l.left, l.top + top - now.top, l.right - l.left, l.bottom - l.top, TRUE);
        }
    MoveWindow(control, place.left, top, place.right - place.left, height, TRUE);
}

constexpr LONG kNoTop = std::numeric_limits<LONG>::max();

void LayOutColumn(PageEntry* page, const std::map<WORD, RECT>& places, const Column& column) {
    const std::vector<Row> rows(column.rows);
    auto rowTop = [&](const Row& row) {
        LONG top = kNoTop;
        for (WORD id : row.controls)
            if (auto p = places.find(id); p != places.end()) top = std::min(top, p->second.top);
        return top;
    };
    // offsets[i]: how far row i moves up (negative), from the hidden rows above it.
    std::vector<int> offsets(rows.size() + 1, 0);
    int offset = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        offsets[i] = offset;
        const Row& row = rows[i];
        HWND box = GetDlgItem(page->window, *row.controls.begin());
        if (box == nullptr || places.count(*row.controls.begin()) == 0) continue;
        const bool shown = Shown(box);
        for (WORD id : row.controls) {
            HWND control = GetDlgItem(page->window, id);
            auto p = places.find(id);
            if (control == nullptr || p == places.end()) continue;
            Place(page, control, p->second, offset, 0);
            // A label the control table does not name has no refresh of its own.
            if (id != *row.controls.begin() && EntryOf(page, id) == nullptr && Shown(control) != shown)
                ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
        }
        if (!shown && i + 1 < rows.size()) {
            const LONG top = rowTop(row);
            const LONG next = rowTop(rows[i + 1]);
            if (top != kNoTop && next != kNoTop && next > top) offset -= static_cast<int>(next - top);
        }
    }
    offsets[rows.size()] = offset;
    for (const Frame& frame : column.frames) {
        HWND box = GetDlgItem(page->window, frame.box);
        auto p = places.find(frame.box);
        if (box == nullptr || p == places.end() || frame.last + 1 >= offsets.size()) continue;
        // The box moves with its first row and loses the space of the hidden rows it holds.
        const int dy = offsets[frame.first];
        Place(page, box, p->second, dy, offsets[frame.last + 1] - dy);
    }
}

}  // namespace

void UiLayOutShownRows(PageEntry* page) {
    if (page == nullptr || page->window == nullptr) return;
    for (const PageColumns& layout : kPages) {
        if (layout.pageId != page->pageId) continue;
        auto& places = g_templatePlaces[page->window];
        if (places.empty()) {
            for (const Column& column : layout.columns) {
                for (const Row& row : column.rows)
                    for (WORD id : row.controls)
                        if (HWND control = GetDlgItem(page->window, id)) places[id] = PlaceIn(control, page->window);
                for (const Frame& frame : column.frames)
                    if (HWND box = GetDlgItem(page->window, frame.box)) places[frame.box] = PlaceIn(box, page->window);
            }
        }
        for (const Column& column : layout.columns) LayOutColumn(page, places, column);
        return;
    }
}

void UiForgetRowLayout(HWND pageWindow) { g_templatePlaces.erase(pageWindow); }
