/*
 * Holds the rules the fuzz targets require of the reader's outputs; Require prints each failed
 * check to stderr and aborts. Text outputs go through CheckCharacters, which walks the UTF-8 one
 * character at a time. JSON output is split into lines: each line is character-checked with U+2028
 * and U+2029 also refused, then parsed, then checked against a schema loaded once per process. A
 * page is character-checked first, then scanned tag by tag against the page writer's tag and
 * attribute sets, with the body of its style sheet skipped.
 */
#include "fuzz/output_checks.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/json_schema_subset.h"

namespace {

// The length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Lead bytes 80 to C1 and F5 to FF give 0, since no well-formed sequence starts with them.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of text is ill-formed.
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = i + 1; k < i + length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    const unsigned second = byte(i + 1);
    // These second-byte bounds rule out overlong forms (E0 80..9F, F0 80..8F), surrogates (ED
    // A0..BF, so ED A0 80 would be U+D800) and code points above U+10FFFF (F4 90 and up).
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

// U+0080 to U+009F, the bidirectional controls, and with lineSeparators U+2028 and U+2029.
bool IsShownAsEscape(std::string_view character, bool lineSeparators)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(character[k]); };
    // C2 80 to C2 9F encode U+0080 to U+009F, and D8 9C encodes U+061C.
    if (character.size() == 2)
        return (b(0) == 0xC2 && b(1) <= 0x9F) || (b(0) == 0xD8 && b(1) == 0x9C);
    if (character.size() != 3 || b(0) != 0xE2)
        return false;
    // E2 80 8E and 8F are U+200E and U+200F, E2 80 AA to AE are U+202A to U+202E, and E2 80 A8 and
    // A9 are U+2028 and U+2029; E2 81 A6 to A9 below are U+2066 to U+2069.
    if (b(1) == 0x80)
        return b(2) == 0x8E || b(2) == 0x8F || (b(2) >= 0xAA && b(2) <= 0xAE) ||
               (lineSeparators && (b(2) == 0xA8 || b(2) == 0xA9));
    return b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9;
}

void CheckCharacters(std::string_view text, std::string_view what, bool lineSeparators)
{
    for (std::size_t i = 0; i < text.size();) {
        // An 80-byte window starting 40 bytes before i when there are that many, otherwise
        // starting at 0, and clipped at the end of text.
        const std::string_view context = text.substr(i >= 40 ? i - 40 : 0, 80);
        const std::size_t length = Utf8Length(text, i);
        Require(length > 0, std::string(what) + ": ill-formed UTF-8", context);
        const char c = text[i];
        // CR counts as a line end only when LF follows it, so a lone CR fails as a raw control.
        const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        // A multi-byte character passes here and is left to IsShownAsEscape; among single bytes
        // only tab, line ends and 0x20 to 0x7E pass.
        Require(length > 1 || c == '\t' || lineEnd || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F),
                std::string(what) + ": a control character left raw", context);
        Require(!IsShownAsEscape(text.substr(i, length), lineSeparators),
                std::string(what) + ": a C1, bidirectional or line-separator character left raw", context);
        // Require has already aborted on length 0, so the loop always advances.
        i += length;
    }
}

nlohmann::json LoadSchema(const char* file)
{
    std::ifstream in(std::string(DORVEX_SCHEMA_DIR) + "/" + file, std::ios::binary);
    Require(in.good(), "the schema cannot be read", file);
    // A malformed schema file throws from parse instead of failing through Require.
    return nlohmann::json::parse(in);
}

// The page writer's own vocabulary (reader/outputs/html_*.cpp).
const std::set<std::string, std::less<>> kPageTags = {
    "html", "head", "meta", "title", "style", "body", "h1", "h2", "section", "p", "code", "table",
    "tr", "th", "td", "span", "pre", "a", "details", "summary", "ul", "ol", "li"};
const std::set<std::string, std::less<>> kPageAttributes = {
    "charset", "class", "content", "data-code", "data-severity", "data-status", "href", "http-equiv",
    "id", "lang", "name", "rel", "rowspan", "open"};

// Letters, digits and hyphen, which is enough for names such as data-code and http-equiv.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// One tag from its '<' on: its name and attributes must be the writer's, every value quoted and
// free of markup. Returns where the tag ends.
std::size_t CheckTag(std::string_view page, std::size_t at)
{
    const std::string_view context = page.substr(at, 120);
    constexpr std::string_view kDoctype = "<!DOCTYPE html>";
    // The doctype is accepted only when it is spelled exactly so.
    if (page.substr(at).starts_with(kDoctype))
        return at + kDoctype.size();
    // A closing tag's '/' is skipped, so "</td>" checks the name td.
    std::size_t i = at + 1 + (at + 1 < page.size() && page[at + 1] == '/' ? 1 : 0);
    std::size_t nameEnd = i;
    while (nameEnd < page.size() && IsNameCharacter(page[nameEnd]))
        ++nameEnd;
    // An empty name fails too: "<>" or "< " finds no name in the set.
    Require(kPageTags.count(page.substr(i, nameEnd - i)) == 1, "page: a tag the page writer does not make", context);
    i = nameEnd;
    while (i < page.size() && page[i] != '>') {
        // Only the space character separates attributes; a tab or newline fails as an attribute
        // name of length 0.
        if (page[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t attributeEnd = i;
        while (attributeEnd < page.size() && IsNameCharacter(page[attributeEnd]))
            ++attributeEnd;
        Require(attributeEnd > i && kPageAttributes.count(page.substr(i, attributeEnd - i)) == 1,
                "page: an attribute the page writer does not make", context);
        i = attributeEnd;
        // An attribute without '=' stands alone, as open does.
        if (i < page.size() && page[i] == '=') {
            Require(i + 1 < page.size() && page[i + 1] == '"', "page: an attribute value without quotes", context);
            const std::size_t close = page.find('"', i + 2);
            Require(close != std::string_view::npos, "page: an attribute value that does not end", context);
            // The value ends at the next '"', so a quote inside it ends the value early, and what
            // follows is then checked as attribute names.
            Require(page.substr(i + 2, close - i - 2).find_first_of("<>") == std::string_view::npos,
                    "page: markup inside an attribute value", context);
            i = close + 1;
        }
    }
    // A tag still open at the end of the page fails.
    Require(i < page.size(), "page: a tag that does not end", context);
    return i + 1;
}

}  // namespace

void Require(bool holds, std::string_view what, std::string_view context)
{
    if (holds)
        return;
    // %.*s prints exactly the view's bytes, because a string_view need not end in NUL.
    std::fprintf(stderr, "\ncheck failed: %.*s\n  in: %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(context.size()), context.data());
    std::abort();
}

void CheckVisibleText(std::string_view text, std::string_view what)
{
    CheckCharacters(text, what, false);
}

std::vector<nlohmann::json> CheckJsonLines(std::string_view text, JsonOutput schema)
{
    static const nlohmann::json reportSchema = LoadSchema("report.schema.json");
    static const nlohmann::json compareSchema = LoadSchema("compare.schema.json");
    const nlohmann::json& expected = schema == JsonOutput::kReport ? reportSchema : compareSchema;
    // Empty text has no lines and passes. Otherwise the final newline means each find below
    // succeeds, so end is never npos.
    Require(text.empty() || text.back() == '\n', "JSON: the last line does not end", text.substr(0, 200));
    std::vector<nlohmann::json> objects;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        // Unlike visible text, JSON also refuses raw U+2028 and U+2029 here.
        CheckCharacters(line, "JSON", true);
        // With exceptions off, parse returns a discarded value on bad JSON, which Require then
        // turns into a failure.
        nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
        Require(!object.is_discarded() && object.is_object(), "JSON: a line that is not one object", line.substr(0, 300));
        const std::string violation = SchemaViolation(expected, object);
        Require(violation.empty(), "JSON not as its schema says: " + violation, line.substr(0, 300));
        objects.push_back(std::move(object));
        start = end + 1;
    }
    // The parsed objects are returned so that a caller can check fields beyond the schema.
    return objects;
}

void CheckPage(std::string_view page)
{
    CheckCharacters(page, "page", false);
    for (std::size_t i = 0; i < page.size();) {
        if (page[i] == '>')
            Require(false, "page: a '>' outside a tag", page.substr(i >= 60 ? i - 60 : 0, 120));
        if (page[i] != '<') {
            ++i;
            continue;
        }
        // A '<' starts a tag that CheckTag checks; a '>' met outside a tag has already failed
        // above.
        i = CheckTag(page, i);
        // The page's own style sheet is the one place of text that is not escaped.
        if (page.substr(0, i).ends_with("<style>"))
            i = page.find("</style>", i);
        // After a bare "<style>" tag, find gives npos when no "</style>" follows, and this check
        // fails; otherwise the scan resumes at that closing tag's '<', so the closing tag is
        // checked too.
        Require(i != std::string_view::npos, "page: the style sheet does not end", "");
    }
}
