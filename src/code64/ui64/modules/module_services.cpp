// The feature-module services are built in their modules (see module_services.h); this file
// only checks that their declarations stand on their own.
#include "modules/module_services.h"

