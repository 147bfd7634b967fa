#pragma once
#include <ostream>

#include "reader/model/report_model.h"

// The parts of the report page that show the report's stages (html_output.h writes the page).
void WriteProductsSection(std::ostream& out, const ParsedReport& report);
void WriteWriteTestsSection(std::ostream& out, const ParsedReport& report);
void WriteVirtualStoreSection(std::ostream& out, const ParsedReport& report);
void WriteSettingsFilesSection(std::ostream& out, const ParsedReport& report);
void WriteLibrariesSection(std::ostream& out, const ParsedReport& report);
void WriteProgramsSection(std::ostream& out, const ParsedReport& report);
void WriteErrorsSection(std::ostream& out, const ParsedReport& report);
