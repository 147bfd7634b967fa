#include <gtest/gtest.h>

#include "common/error.h"

// what() must stay printable for reports of failed tests and the reader's messages, whatever
// characters the wide message holds.
TEST(Error, KeepsWideMessageAndGivesAsciiWhat)
{
    Error e(L"Cannot open file \"C:\\caf\u00e9.ini\"");
    EXPECT_EQ(e.message(), L"Cannot open file \"C:\\caf\u00e9.ini\"");
    EXPECT_STREQ(e.what(), "Cannot open file \"C:\\caf?.ini\"");
}
