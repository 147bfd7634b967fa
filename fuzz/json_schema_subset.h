#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The part of JSON Schema that docs/*.schema.json use ($ref within the file, type, const, enum,
// properties, required, additionalProperties false, items, oneOf, anyOf, allOf, if/then/not,
// minLength, minimum, maxItems), checked in process: a fuzz target checks every JSON line it
// makes, far too many for the Python validator the tests use. Returns what does not hold, empty
// when the value is as the schema says.
std::string SchemaViolation(const nlohmann::json& schema, const nlohmann::json& value);
