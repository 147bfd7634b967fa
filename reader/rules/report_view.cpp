#include "reader/rules/report_view.h"

#include <algorithm>
#include <numeric>

#include "reader/base/ascii_text.h"

namespace {

// Positions of items ordered by upper-cased name; compares with a name too, for equal_range.
struct NameOrder {
    const std::vector<ViewItem>& items;
    bool operator()(std::size_t a, std::size_t b) const { return items[a].upperName < items[b].upperName; }
    bool operator()(std::size_t a, const std::string& name) const { return items[a].upperName < name; }
    bool operator()(const std::string& name, std::size_t b) const { return name < items[b].upperName; }
};

constexpr std::string_view kServerSuffix = " (This is a MS Windows server)";
constexpr std::string_view kUnableTo = "- Unable to ";

std::size_t Index(ItemCondition::Kind kind)
{
    return static_cast<std::size_t>(kind);
}

ViewField Field(const HeaderField& field, std::string_view prefix, std::string_view suffix = {})
{
    if (!field.line)
        return {field.value, std::nullopt};
    return {field.value, ReportLine{field.line, std::string(prefix) + field.value + std::string(suffix)}};
}

ViewWindows Windows(const ReportHeader& header)
{
    ViewWindows windows;
    windows.type = Field(header.windowsType, "MS Windows type = ", header.server ? kServerSuffix : "");
    windows.server = header.server;
    windows.version = Field(header.windowsVersion, "MS Windows version = ");
    windows.language = Field(header.language, "MS Windows language = ");
    windows.separators[static_cast<std::size_t>(Separator::kDate)] = Field(header.dateSeparator, "-Date Separator = ");
    windows.separators[static_cast<std::size_t>(Separator::kDecimal)] =
        Field(header.decimalSeparator, "-Decimal Separator = ");
    windows.separators[static_cast<std::size_t>(Separator::kThousand)] =
        Field(header.thousandSeparator, "-Thousand Separator = ");
    windows.separators[static_cast<std::size_t>(Separator::kTime)] = Field(header.timeSeparator, "-Time Separator = ");
    return windows;
}

ViewWriteTest WriteTest(const DataFolder& folder)
{
    ViewWriteTest test{folder.folder.label,
                       folder.folder.folder,
                       {folder.folder.line, folder.folder.label + " =  " + folder.folder.folder},
                       std::nullopt,
                       folder.verdict,
                       folder.verdict && !folder.writeTestOk};
    for (const ReportLine& step : folder.steps)
        if (step.text.starts_with(kUnableTo)) {
            test.failingStep = step;
            break;
        }
    return test;
}

// A settings file's text with the numbers of its report lines: it begins two lines after its name,
// below the name's lower frame.
IniText IniOf(const ParsedReport& report, const SettingsFile& file, const IniWanted& wanted)
{
    IniText ini(&wanted);
    ReadSettingsText(report, file, [&](std::size_t number, std::string_view line) { ini.Line(number, line); });
    return ini;
}

}  // namespace

std::vector<const ViewItem*> ViewItems::Candidates(const NamePattern& name) const
{
    std::vector<const ViewItem*> candidates;
    if (!name.IsLiteral()) {
        for (const ViewItem& item : items)
            candidates.push_back(&item);
        return candidates;
    }
    auto [first, last] = std::equal_range(byName.begin(), byName.end(), name.Upper(), NameOrder{items});
    for (auto at = first; at != last; ++at)
        candidates.push_back(&items[*at]);
    std::sort(candidates.begin(), candidates.end());  // report order
    return candidates;
}

std::string ItemPath(const ViewItem& item)
{
    return std::string(item.folder) + std::string(item.name);
}

ReportLine ItemLine(const ViewItem& item)
{
    std::string name(item.name), version(item.version), folder(item.folder);
    switch (item.kind) {
    case ItemCondition::Kind::kLibrary: return {item.line, "-DLL Found " + name + " (" + version + ") in " + folder};
    case ItemCondition::Kind::kProgram: return {item.line, "-EXE Found " + name + " in " + folder};
    case ItemCondition::Kind::kProduct: break;
    }
    return {item.line, "-Found " + folder + name + ", version " + version};
}

ReportView ViewOf(const ParsedReport& report, const IniWanted& settings)
{
    using Kind = ItemCondition::Kind;
    ReportView view;
    // The drive scan is the last stage: its lists are whole only when the report is.
    view.items[Index(Kind::kLibrary)].complete = view.items[Index(Kind::kProgram)].complete =
        report.status == ReportStatus::kOk;
    for (const Library& library : report.libraries)
        view.items[Index(Kind::kLibrary)].items.push_back(
            {Kind::kLibrary, library.name, library.version, library.folder, AsciiUpper(library.name), library.line});
    for (const Program& program : report.programs)
        view.items[Index(Kind::kProgram)].items.push_back(
            {Kind::kProgram, program.name, {}, program.folder, AsciiUpper(program.name), program.line});
    if (report.products) {
        view.items[Index(Kind::kProduct)].complete = report.products->complete && report.products->programFiles.found;
        for (const Product& product : report.products->products) {
            std::string_view path = product.path;
            std::size_t slash = path.rfind('\\') + 1;  // 0 when the path has no folder
            view.items[Index(Kind::kProduct)].items.push_back({Kind::kProduct, path.substr(slash), product.version,
                                                               path.substr(0, slash), AsciiUpper(path.substr(slash)),
                                                               product.line});
        }
    }
    for (ViewItems& items : view.items) {
        items.byName.resize(items.items.size());
        std::iota(items.byName.begin(), items.byName.end(), std::size_t{0});
        std::sort(items.byName.begin(), items.byName.end(), NameOrder{items.items});
    }

    if (report.header)
        view.windows = Windows(*report.header);
    view.codePage = report.codePage;
    for (const DataFolder& folder : report.dataFolders)
        view.writeTests.push_back(WriteTest(folder));
    // The outcome "none" says something only when the stage ran to its end.
    if (report.virtualStore && report.Reached(ReportSection::kSettingsFiles))
        view.virtualStore =
            ViewVirtualStore{report.virtualStore->kind, report.virtualStore->path, report.virtualStore->line};
    // Reading a text back costs a pass over the report: only the files a rule looks into are read.
    for (const SettingsFile& file : report.settingsFiles)
        if (file.read)
            view.settingsFiles.push_back({file.name, {file.line, file.name},
                                          settings.WantsFile(file.name) ? IniOf(report, file, settings) : IniText(&settings)});
    return view;
}
