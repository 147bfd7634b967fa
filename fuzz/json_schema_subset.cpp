/*
 * Checks a JSON value against a JSON Schema in process and returns the first rule it breaks as a
 * message that starts with a path, or an empty string when none does. SchemaViolation makes the
 * schema the root that every "$ref" resolves against. Violation then walks schema and value
 * together: the keyword checks in a fixed order, then object members, then array items, and last
 * the combining keywords. Each of those steps recurses back into Violation. The path grows from
 * "$" with ".name" and "[i]", so a message names the place where the value breaks the schema.
 */
#include "fuzz/json_schema_subset.h"

#include <stdexcept>

namespace {

using nlohmann::json;

class SchemaCheck {
public:
    explicit SchemaCheck(const json& root) : root_(root) {}

    // Returns at the first failure, so a value that breaks several rules reports only the earliest
    // in this order. A "$ref" replaces the whole schema, and keywords beside it are not checked.
    // minLength, minimum and maxItems apply only to a value of the matching kind, so {"minimum":
    // 0} lets the string "x" pass.
    std::string Violation(const json& schema, const json& value, const std::string& where) const
    {
        if (schema.contains("$ref"))
            return Violation(Resolve(schema["$ref"].get<std::string>()), value, where);
        if (schema.contains("type") && !HasType(schema["type"], value))
            return where + ": not of type " + schema["type"].dump();
        if (schema.contains("const") && schema["const"] != value)
            return where + ": not " + schema["const"].dump();
        if (schema.contains("enum") && !Contains(schema["enum"], value))
            return where + ": " + value.dump() + " not one of " + schema["enum"].dump();
        // minLength counts code points: "é" is two bytes but one character, so it meets minLength
        // 1 and fails minLength 2.
        if (schema.contains("minLength") && value.is_string() &&
            CodePoints(value.get_ref<const std::string&>()) < schema["minLength"].get<std::size_t>())
            return where + ": shorter than " + schema["minLength"].dump();
        // The minimum is inclusive: with minimum 0 the value 0 passes and -0.5 fails.
        if (schema.contains("minimum") && value.is_number() && value.get<double>() < schema["minimum"].get<double>())
            return where + ": below " + schema["minimum"].dump();
        if (schema.contains("maxItems") && value.is_array() && value.size() > schema["maxItems"].get<std::size_t>())
            return where + ": more than " + schema["maxItems"].dump() + " items";
        if (std::string v = ObjectViolation(schema, value, where); !v.empty())
            return v;
        if (schema.contains("items") && value.is_array())
            for (std::size_t i = 0; i < value.size(); ++i)
                if (std::string v = Violation(schema["items"], value[i], where + "[" + std::to_string(i) + "]"); !v.empty())
                    return v;
        return CombinedViolation(schema, value, where);
    }

private:
    // A value that is not an object passes here. Required names are checked before any member, so
    // a missing member is reported even when a present one is also wrong.
    std::string ObjectViolation(const json& schema, const json& value, const std::string& where) const
    {
        if (!value.is_object())
            return {};
        for (const json& name : schema.value("required", json::array()))
            if (!value.contains(name.get<std::string>()))
                return where + ": no member " + name.dump();
        const json properties = schema.value("properties", json::object());
        for (const auto& [name, member] : value.items()) {
            // The contains test comes first because properties is const, and properties[name] then
            // needs the key to be present.
            if (properties.contains(name)) {
                if (std::string v = Violation(properties[name], member, where + "." + name); !v.empty())
                    return v;
            } else if (schema.value("additionalProperties", true) == false) {
                return where + ": member \"" + name + "\" the schema does not name";
            }
        }
        return {};
    }

    // allOf reports the first failing part with that part's own message, while anyOf and oneOf
    // only count matches and give a summary. "then" is applied only when "if" holds; when "if"
    // fails, nothing more is checked here.
    std::string CombinedViolation(const json& schema, const json& value, const std::string& where) const
    {
        for (const json& part : schema.value("allOf", json::array()))
            if (std::string v = Violation(part, value, where); !v.empty())
                return v;
        if (schema.contains("anyOf") && Matching(schema["anyOf"], value) == 0)
            return where + ": none of anyOf holds";
        // With oneOf [{"type":"number"},{"type":"integer"}], the value 3 matches both parts, so
        // the count is 2 and it fails; 3.5 matches only number and passes.
        if (schema.contains("oneOf") && Matching(schema["oneOf"], value) != 1)
            return where + ": not exactly one of oneOf holds";
        if (schema.contains("not") && Violation(schema["not"], value, where).empty())
            return where + ": holds what \"not\" excludes";
        if (schema.contains("if") && Violation(schema["if"], value, where).empty() && schema.contains("then"))
            return Violation(schema["then"], value, where);
        return {};
    }

    // Checks each alternative with an empty path, since only whether the message is empty matters,
    // and never stops early.
    std::size_t Matching(const json& alternatives, const json& value) const
    {
        std::size_t count = 0;
        for (const json& part : alternatives)
            count += Violation(part, value, "").empty() ? 1 : 0;
        return count;
    }

    // The text after "#" is a JSON Pointer into the root, so "#/definitions/x" reads
    // root_["definitions"]["x"]; at() throws when that path is absent.
    const json& Resolve(const std::string& ref) const
    {
        if (ref.rfind("#/", 0) != 0)
            throw std::runtime_error("only references within the schema are followed: " + ref);
        return root_.at(json::json_pointer(ref.substr(1)));
    }

    // An array of types holds when any of its entries does. "integer" checks nlohmann's integer
    // storage, so 3.0 parsed from "3.0" is a number but not an integer. An unknown type name
    // throws rather than passing.
    static bool HasType(const json& types, const json& value)
    {
        if (types.is_array()) {
            for (const json& type : types)
                if (HasType(type, value))
                    return true;
            return false;
        }
        const std::string type = types.get<std::string>();
        if (type == "integer")
            return value.is_number_integer();
        if (type == "number")
            return value.is_number();
        if (type == "string")
            return value.is_string();
        if (type == "boolean")
            return value.is_boolean();
        if (type == "null")
            return value.is_null();
        if (type == "array")
            return value.is_array();
        if (type == "object")
            return value.is_object();
        throw std::runtime_error("unknown type in the schema: " + type);
    }

    static bool Contains(const json& values, const json& value)
    {
        for (const json& candidate : values)
            if (candidate == value)
                return true;
        return false;
    }

    // minLength counts characters, not bytes.
    static std::size_t CodePoints(const std::string& text)
    {
        // Counts every byte that is not a continuation byte (10xxxxxx): "é" is C3 A9 and counts 1.
        std::size_t count = 0;
        for (unsigned char byte : text)
            count += (byte & 0xC0) != 0x80 ? 1 : 0;
        return count;
    }

    // This is a reference, so the json given to the constructor must outlive the check.
    const json& root_;
};

}  // namespace

// The schema serves both as the root for references and as the first schema checked.
std::string SchemaViolation(const json& schema, const json& value)
{
    return SchemaCheck(schema).Violation(schema, value, "$");
}
