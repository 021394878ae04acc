// A common property-sheet library that shows no sheet: its entry reports the result it was
// given as cancelled and answers an error of its own, as the library does when no page was
// added.
#include <cstdint>

extern "C" std::int32_t CommonPropertySheetUIW(void*, void*, std::intptr_t, std::uint32_t* result) {
    if (result != nullptr) *result = 0;
    return -8;
}
