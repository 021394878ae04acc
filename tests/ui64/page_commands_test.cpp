// The commands a page answers itself: close commands, the user-preset commands and Apply.
#include "page_proc_fixture.h"

namespace {}  // namespace
