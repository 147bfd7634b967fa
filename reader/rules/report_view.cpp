#include "reader/rules/report_view.h"

namespace {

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
    ViewWriteTest test{folder.folder.label, folder.folder.folder,
                       {folder.folder.line, folder.folder.label + " =  " + folder.folder.folder}, std::nullopt,
                       folder.verdict, folder.verdict && !folder.writeTestOk};
    for (const ReportLine& step : folder.steps)
        if (step.text.starts_with(kUnableTo)) {
            test.failingStep = step;
            break;
        }
    return test;
}

// A settings file's text with the numbers of its report lines: it begins two lines after its name,
// below the name's lower frame.
std::vector<ReportLine> Lines(const SettingsFile& file)
{
    std::vector<ReportLine> lines;
    std::string_view rest = file.text;
    for (std::size_t number = file.line + 2;; ++number) {
        std::size_t end = rest.find("\r\n");
        lines.push_back({number, std::string(rest.substr(0, end))});
        if (end == std::string_view::npos)
            return lines;
        rest.remove_prefix(end + 2);
    }
}

}  // namespace

ReportView ViewOf(const ParsedReport& report)
{
    using Kind = ItemCondition::Kind;
    ReportView view;
    // The drive scan is the last stage: its lists are whole only when the report is.
    view.itemsComplete[Index(Kind::kLibrary)] = view.itemsComplete[Index(Kind::kProgram)] =
        report.status == ReportStatus::kOk;
    for (const Library& library : report.libraries)
        view.items[Index(Kind::kLibrary)].push_back(
            {library.name, library.version, library.folder, library.folder + library.name,
             {library.line, "-DLL Found " + library.name + " (" + library.version + ") in " + library.folder}});
    for (const Program& program : report.programs)
        view.items[Index(Kind::kProgram)].push_back({program.name, "", program.folder, program.folder + program.name,
                                                     {program.line, "-EXE Found " + program.name + " in " + program.folder}});
    if (report.products) {
        view.itemsComplete[Index(Kind::kProduct)] = report.products->complete && report.products->programFiles.found;
        for (const Product& product : report.products->products) {
            std::size_t slash = product.path.rfind('\\') + 1;  // 0 when the path has no folder
            view.items[Index(Kind::kProduct)].push_back(
                {product.path.substr(slash), product.version, product.path.substr(0, slash), product.path,
                 {product.line, "-Found " + product.path + ", version " + product.version}});
        }
    }

    if (report.header)
        view.windows = Windows(*report.header);
    view.codePage = report.codePage;
    for (const DataFolder& folder : report.dataFolders)
        view.writeTests.push_back(WriteTest(folder));
    // The outcome "none" says something only when the stage ran to its end.
    if (report.virtualStore && report.Reached(ReportSection::kSettingsFiles))
        view.virtualStore = ViewVirtualStore{report.virtualStore->kind, report.virtualStore->path, report.virtualStore->line};
    for (const SettingsFile& file : report.settingsFiles)
        if (file.read)
            view.settingsFiles.push_back({file.name, {file.line, file.name}, IniText(Lines(file))});
    return view;
}
