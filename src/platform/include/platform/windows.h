// Everything the platform stand-in offers to Windows code, in one include.
#pragma once

#include <platform/wintypes.h>

#include <platform/gdi.h>
#include <platform/icm.h>
#include <platform/ini.h>
#include <platform/kernel.h>
#include <platform/nls.h>
#include <platform/process.h>
#include <platform/registry.h>
#include <platform/resources.h>
#include <platform/security.h>
#include <platform/spooler.h>
#include <platform/sync.h>
#include <platform/timeapi.h>
#include <platform/user.h>
#include <platform/version.h>
