#pragma once
#include <cstdlib>
#include <cstring>
#include <string>

// What a test script prepared from the Linux side (a link, a mounted file system, a drive mapping)
// and named in an environment variable; empty when the test program runs on its own.
inline std::wstring ScriptFixture(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}
