#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "reader/findings/findings.h"
#include "reader/model/report_model.h"
#include "reader/store/store_database.h"

// What a stored report's row says besides the report itself: the load that stored it.
struct LoadFacts {
    std::string time;           // UTC, 2026-12-17T19:40:00Z
    std::string readerVersion;  // this reader's
};

// Writes the report's rows into every table, its texts read back from the report as they are
// written (nothing of the report is gathered first): the caller holds the transaction. Returns the
// report's id; nothing when a report of that identity is stored already (by another load meanwhile).
std::optional<std::int64_t> WriteReportRows(StoreDatabase& database, const std::string& sha256,
                                            const ParsedReport& report, const std::vector<Finding>& findings,
                                            const LoadFacts& load);

// A version as four numbers (missing ones 0): NULL in all four for text that is not a version (a
// number too large to store is NULL on its own).
void AppendVersionNumbers(std::string_view version, StoreValues& values);
