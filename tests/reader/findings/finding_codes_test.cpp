#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "reader/findings/finding_codes.h"
#include "reader/findings/findings.h"

namespace {

struct CodeRow {
    std::string code;
    std::string severity;
    bool operator==(const CodeRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CodeRow& row)
{
    return out << row.code << " (" << row.severity << ")";
}

// The rows of README.md's table of finding codes: "| `code` | severity | when |".
std::vector<CodeRow> ReadmeCodeRows()
{
    std::ifstream readme(DORVEX_README);
    EXPECT_TRUE(readme) << DORVEX_README;
    const std::regex row(R"(^\| `([a-z-]+)` \| ([a-z]+) \| .+ \|$)");
    std::vector<CodeRow> rows;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("| Finding code | Severity | When |")) {
            inTable = true;
        } else if (inTable && !line.starts_with("|")) {
            break;
        } else if (std::smatch match; inTable && std::regex_match(line, match, row)) {
            rows.push_back({match[1], match[2]});
        } else if (inTable && !line.starts_with("|---")) {
            ADD_FAILURE() << "not a row of codes: " << line;
        }
    }
    return rows;
}

}  // namespace

// The README's table lists the codes of the table the findings are made from: the same codes with
// the same severities, in the same order.
TEST(FindingCodes, ReadmeTableIsTheTableOfCodes)
{
    std::vector<CodeRow> codes;
    for (const FindingKind& kind : FindingKinds())
        codes.push_back({std::string(kind.code), SeverityName(kind.severity)});
    EXPECT_EQ(ReadmeCodeRows(), codes);
}

// Each code's entry is found by its identifier (a code listed twice, or an entry given the wrong
// identifier, would give another finding's text).
TEST(FindingCodes, EachCodeHasItsOwnEntry)
{
    for (const FindingKind& kind : FindingKinds()) {
        EXPECT_EQ(KindOf(kind.id).code, kind.code);
        EXPECT_FALSE(kind.meaning.empty()) << kind.code;
    }
}
