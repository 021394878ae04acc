// The masks of the small fixed shapes the window system's controls draw on every sheet
// (drop arrows, scroll arrows, radio buttons), as the 2D library rasterises them. With these
// at hand, painting a sheet does not load that library and the many libraries it needs.
//
// Each mask is given by its shape relative to the mask's first pixel: a shape moved by whole
// pixels has the same mask, moved with it. A polygon (kind 'P', filled by the even-odd rule)
// gives its three corners; an ellipse (kind 'E') its centre and radii. The test of this
// table draws each shape with the library at several places and compares every byte.
#include "mask.h"

namespace plat::gdi {

const std::vector<KnownMask>& KnownMasks() {
    static const std::vector<KnownMask> masks = {
    // a combo box's drop arrow
    {'P', {2.5, 2.5, 10.5, 2.5, 6.5, 6.5}, 13, 9,
     "............."
     "............."
     "..#########.."
     "...#######..."
     "....#####...."
     ".....###....."
     "............."
     "............."
     "............."},
    // a small arrow pointing up
    {'P', {2.5, 4.5, 6.5, 4.5, 4.5, 2.5}, 9, 7,
     "........."
     "........."
     "....#...."
     "....#...."
     "........."
     "........."
     "........."},
    // a small arrow pointing down
    {'P', {2.5, 2.5, 6.5, 2.5, 4.5, 4.5}, 9, 7,
     "........."
     "........."
     "..#####.."
     "...###..."
     "........."
     "........."
     "........."},
    // an arrow pointing up
    {'P', {2.5, 6.5, 10.5, 6.5, 6.5, 2.5}, 13, 9,
     "............."
     "............."
     "......#......"
     "......#......"
     ".....###....."
     "....#####...."
     "............."
     "............."
     "............."},
    // an arrow pointing left
    {'P', {6.5, 2.5, 6.5, 10.5, 2.5, 6.5}, 9, 13,
     "........."
     "........."
     "......#.."
     "........."
     ".....#..."
     "....##..."
     "..####..."
     "...###..."
     "....##..."
     ".....#..."
     "........."
     "........."
     "........."},
    // an arrow pointing right
    {'P', {2.5, 2.5, 2.5, 10.5, 6.5, 6.5}, 9, 13,
     "........."
     "........."
     "........."
     "..#......"
     "..##....."
     "..###...."
     "..#####.."
     "..####..."
     "..###...."
     "..##....."
     "........."
     "........."
     "........."},
    // a radio button's ring
    {'E', {7.5, 7.5, 6.5, 6.5}, 15, 15,
     "..............."
     ".....#####....."
     "...#########..."
     "..###########.."
     "..###########.."
     ".#############."
     ".#############."
     ".#############."
     ".#############."
     ".#############."
     "..###########.."
     "..###########.."
     "...#########..."
     ".....#####....."
     "..............."},
    // the inside of a radio button's ring
    {'E', {6.5, 6.5, 5.5, 5.5}, 13, 13,
     "............."
     "....#####...."
     "...#######..."
     "..#########.."
     ".###########."
     ".###########."
     ".###########."
     ".###########."
     ".###########."
     "..#########.."
     "...#######..."
     "....#####...."
     "............."},
    // a menu's radio mark
    {'E', {4.5, 4.5, 3.5, 3.5}, 9, 9,
     "........."
     "...###..."
     "..#####.."
     ".#######."
     ".#######."
     ".#######."
     "..#####.."
     "...###..."
     "........."},
    // a radio button's dot (and the inside of a menu's radio mark)
    {'E', {3.5, 3.5, 2.5, 2.5}, 7, 7,
     "......."
     "..###.."
     ".#####."
     ".#####."
     ".#####."
     "..###.."
     "......."},
    // the inside of a radio button's dot
    {'E', {2.5, 2.5, 1.5, 1.5}, 5, 5,
     "....."
     ".###."
     ".###."
     ".###."
     "....."},
    };
    return masks;
}

}  // namespace plat::gdi
