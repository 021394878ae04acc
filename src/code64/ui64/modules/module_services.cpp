// Refusals of the feature-module services that are not built yet (see module_services.h).
#include "modules/module_services.h"

