#pragma once
#include <cstdint>

#include "reader/model/report_model.h"
#include "reader/store/store_database.h"

// The settings files with their texts, and each key line as a row (file, section, key, value), all
// read back from the report in pieces as they are written: a text may be as long as the report.
void WriteSettingsFiles(StoreDatabase& database, std::int64_t reportId, const ParsedReport& report);
