/*
 * Runs the tests that rules carry. Each test's report is analysed with only its own rule added to
 * the built-in checks. A test passes when a finding of that rule appears exactly when expected
 * and, if a message is given, that finding's message holds it. RunRuleTests counts every test and
 * writes one line per failure; CountRuleTests only sums the tests.
 */
#include "reader/program/rule_tests.h"

#include <algorithm>

#include "reader/base/control_escape.h"
#include "reader/program/report_analysis.h"

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + ShownText(text) + "\"";
}

// What went wrong with one test, or nothing when it passes. The report's texts (a finding's
// message fills placeholders from it) are shown with their controls escaped.
std::optional<std::string> Failure(const Rule& rule, const RuleTest& test, const std::string& key)
{
    const std::u8string utf8 = test.report.u8string();
    // The path's UTF-8 bytes are copied into a plain string, the form AnalyseReport takes.
    const std::string file(utf8.begin(), utf8.end());
    RuleSet alone;
    alone.rules.push_back(rule);
    // No code page is given, so the report's own language line chooses it.
    const AnalysedReport analysed = AnalyseReport(file, key, std::nullopt, alone);
    if (!analysed.WasRead())
        return "the report cannot be read: " + ShownText(analysed.reason);
    const std::string code = "rule:" + rule.id;
    // Only the first finding of this rule is looked at, and its message is the one checked.
    auto finding = std::find_if(analysed.findings.begin(), analysed.findings.end(),
                                [&](const Finding& f) { return f.code == code; });
    const bool fired = finding != analysed.findings.end();
    if (fired != test.fires)
        return fired ? "expected no finding, got " + Quoted(finding->message)
                     : std::string("expected a finding, got none");
    // This is a substring match: a test message of "disk" passes against a finding message of
    // "disk full".
    if (test.message && finding->message.find(*test.message) == std::string::npos)
        return "expected a message holding " + Quoted(*test.message) + ", got " + Quoted(finding->message);
    return std::nullopt;
}

}  // namespace

std::size_t CountRuleTests(const RuleSet& rules)
{
    std::size_t count = 0;
    for (const Rule& rule : rules.rules)
        count += rule.tests.size();
    return count;
}

RuleTestsRun RunRuleTests(const RuleSet& rules, const std::string& key, std::ostream& out)
{
    RuleTestsRun run;
    for (const Rule& rule : rules.rules)
        for (const RuleTest& test : rule.tests) {
            ++run.tests;
            if (std::optional<std::string> failure = Failure(rule, test, key)) {
                ++run.failed;
                const std::u8string report = test.report.u8string();
                out << ShownText(test.where) << ": rule " << Quoted(rule.id) << ": test of report "
                    << Quoted(std::string(report.begin(), report.end())) << " failed: " << *failure << "\n";
            }
        }
    return run;
}
