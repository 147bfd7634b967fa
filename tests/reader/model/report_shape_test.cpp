#include <gtest/gtest.h>

#include <string>

#include "reader/model/report_shape.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

std::string FailedAt(std::string_view step, const std::string& stages)
{
    return Lines({"Unknown error:", "-Step = " + std::string(step), "-Error = Out of memory", "", ""}) + stages;
}

}  // namespace

// How far a failed run's report goes, said by its step line as far as the report bears it out.
TEST(ReportShape, FailedRunSaidByItsStep)
{
    const std::string allStages = kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + kScan;
    struct Case {
        const char* name;
        std::string text;
        std::string shape;
    };
    const Case cases[] = {
        // The fault: a run that failed after every stage read as one that ends in its drive scan.
        {"failed at the header step", FailedAt("Add header", allStages),
         "The report comes from a run that failed at its header step, after every stage."},
        {"failed at the header step, cut as well", FailedAt("Add header", allStages.substr(0, allStages.size() - 5)),
         "The report comes from a run that failed at its header step, after every stage; it was cut short as well: "
         "its last line is incomplete."},
        {"failed in the settings files stage", FailedAt("Read ini files", kProducts + kWriteTests + kVirtualStoreDeleted +
                                                                               "[Read ini files]\r\n"),
         "The report comes from a failed run and ends in the settings files stage."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportShapeText(ParseReport(c.text)), c.shape) << c.name;
}
