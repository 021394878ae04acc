#include "user_fixture.h"
