#pragma once
#include "sysinfo/windows_release.h"

// The facts of the running Windows, read now (the product type is asked again at each use).
WindowsFacts GatherWindowsFacts();
