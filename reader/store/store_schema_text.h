#pragma once
#include <string>

// The schema file of the engine ("sqlite", "postgresql") from docs/, compiled in.
const std::string& StoreSchemaText(const char* engine);
