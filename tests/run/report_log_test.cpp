#include <gtest/gtest.h>

#include "support/fake_view.h"

namespace {

struct AppendCase {
    const wchar_t* before;
    const wchar_t* text;
    bool separated;
    bool lineEnd;
    const wchar_t* after;
};

}  // namespace

TEST(AddToLog, AppendsInItsFourFormsAndTheOddCases)
{
    const AppendCase cases[] = {
        {L"", L"[Check program versions]", true, true, L"[Check program versions]\r\n"},  // no blank before the first piece
        {L"", L"", false, true, L""},                  // an empty line on an empty report adds nothing
        {L"", L"", true, false, L""},
        {L"a\r\n", L"x", false, true, L"a\r\nx\r\n"},  // line
        {L"a\r\n", L"CSIDL_PERSONAL = ", false, false, L"a\r\nCSIDL_PERSONAL = "},  // label
        {L"a\r\nCSIDL_PERSONAL = ", L"C:\\Docs", true, true, L"a\r\nCSIDL_PERSONAL =  C:\\Docs\r\n"},  // value: two blanks
        {L"a\r\n", L"", false, true, L"a\r\n\r\n"},    // empty line
        {L"a\r\n\r\n", L"", false, true, L"a\r\n\r\n\r\n"},  // two empty lines stay two
        {L"a", L"", true, false, L"a "},               // the blank comes even before an empty text
        {L"a", L"", false, false, L"a"},
    };
    for (const auto& c : cases) {
        FakeView view;
        TfrmMain form(view);
        form.FLogData = c.before;
        form.AddToLog(c.text, c.separated, c.lineEnd);
        EXPECT_EQ(form.FLogData, c.after) << "before: " << testing::PrintToString(std::wstring(c.before))
                                          << " text: " << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(AddToLog, BlockInFrontKeepsTheReportAfterIt)
{
    FakeView view;
    TfrmMain form(view);
    form.AddToLog(L"[Check program versions]", false, true);
    form.PutInFrontOfLog(L"-Time Separator = :\r\n\r\n\r\n");
    EXPECT_EQ(form.FLogData, L"-Time Separator = :\r\n\r\n\r\n[Check program versions]\r\n");
}
