// Balloon tooltips of the pages.
#include "page_proc_fixture.h"

namespace {}  // namespace
