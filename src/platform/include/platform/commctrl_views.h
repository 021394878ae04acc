// Tree-view, list-view and header controls: class names, styles, messages, notifications
// and records (included through commctrl.h).
#pragma once

#include <platform/user.h>
