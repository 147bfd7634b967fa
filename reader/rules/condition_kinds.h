#pragma once
#include <string_view>

#include "reader/rules/rule.h"
#include "reader/rules/rules_toml.h"

// Each kind of condition compiled from its table (README.md, "Writing a rule"); a fault refuses the
// rules file through reading.

// What the report found: report_conditions.cpp. kind: "library", "program" or "product".
ItemCondition CompileItem(const RulesToml& reading, const toml::table& table, std::string_view kind);
WindowsCondition CompileWindows(const RulesToml& reading, const toml::table& table);
WriteTestCondition CompileWriteTest(const RulesToml& reading, const toml::table& table);
VirtualStoreCondition CompileVirtualStore(const RulesToml& reading, const toml::table& table);
SettingCondition CompileSetting(const RulesToml& reading, const toml::table& table);
FindingCondition CompileFinding(const RulesToml& reading, const toml::table& table);

// The report itself, its header and its lines: fact_conditions.cpp.
DorvexCondition CompileDorvex(const RulesToml& reading, const toml::table& table);
PerformedCondition CompilePerformed(const RulesToml& reading, const toml::table& table);
LineCondition CompileLine(const RulesToml& reading, const toml::table& table);
