#pragma once

// True when this 32-bit process runs on 64-bit Windows (under WOW64).
bool IsWow64();
