#pragma once
// The exchange's routines are declared in ModCCC.h; callers of the export include either.
#include "repair_orders/ccc/ModCCC.h"
