#include "reader/rules/report_view.h"

#include <algorithm>

#include "reader/base/ascii_text.h"
#include "reader/rules/case_fold.h"
#include "report_format/report_lines.h"

namespace {

constexpr std::string_view kServerSuffix = " (This is a MS Windows server)";
constexpr std::string_view kUnableTo = "- Unable to ";

// A list of the drive scan: each distinct item once, numbered in the order of its first line (the
// list may still hold items that no line lists, those the parse gave back).
template <typename List, typename Make>
ViewItems ScanList(const List& list, Make make)
{
    constexpr std::uint32_t kUnlisted = UINT32_MAX;
    std::vector<std::uint32_t> itemOfKind(list.KindCount(), kUnlisted);
    std::vector<ViewItem> items;
    items.reserve(list.KindCount());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::uint32_t& item = itemOfKind[list.KindAt(i)]; item == kUnlisted) {
            item = static_cast<std::uint32_t>(items.size());
            items.push_back(make(list.Distinct(list.KindAt(i))));
        }
    return ViewItems(
        std::move(items), list.size(),
        [&list, itemOfKind = std::move(itemOfKind)](std::size_t i) { return itemOfKind[list.KindAt(i)]; },
        [&list](std::size_t i) { return list.LineAt(i); });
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
    windows.dorvexVersion = Field(header.programVersion, kProgramVersionPrefix);
    windows.performedOn = Field(header.performedOn, kPerformedOnPrefix);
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
    ReadSettingsTextPieces(report, file,
                           [&](std::size_t number, std::string_view piece, bool ends) { ini.Piece(number, piece, ends); });
    return ini;
}

}  // namespace

ViewItems::ViewItems(std::vector<ViewItem> items, std::size_t lineCount, ItemOfLine itemOf, NumberOfLine numberOf)
    : items_(std::move(items)), lineCount_(lineCount), itemOf_(std::move(itemOf)), numberOf_(std::move(numberOf))
{
    std::string folded;
    std::vector<std::size_t> ends;  // of each folded name in folded
    ends.reserve(items_.size());
    for (const ViewItem& item : items_) {
        AppendCaseFolded(item.name, folded);
        ends.push_back(folded.size());
    }
    foldedNames_.assign(folded.begin(), folded.end());
    byName_.reserve(items_.size());
    std::size_t begin = 0;
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        const std::string_view name(foldedNames_.data() + begin, ends[i] - begin);
        byName_.push_back({Head(name), name, i});
        begin = ends[i];
    }
    // The drive scan lists its results in order (of names in any case, near enough to their folded
    // order): only what follows the ordered start is sorted, then merged with it.
    const auto ordered = std::is_sorted_until(byName_.begin(), byName_.end(), Before);
    std::sort(ordered, byName_.end(), Before);
    std::inplace_merge(byName_.begin(), ordered, byName_.end(), Before);
}

// The first eight bytes in order of significance, zeros after a shorter name: a name whose head is
// smaller comes first.
std::uint64_t ViewItems::Head(std::string_view folded)
{
    const std::size_t size = std::min<std::size_t>(folded.size(), 8);
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < size; ++i)
        head = head << 8 | static_cast<unsigned char>(folded[i]);
    return size == 0 ? 0 : head << 8 * (8 - size);
}

bool ViewItems::Before(const Name& a, const Name& b)
{
    if (a.head != b.head)
        return a.head < b.head;
    const int order = a.folded.compare(b.folded);
    return order != 0 ? order < 0 : a.item < b.item;
}

std::vector<std::uint32_t> ViewItems::Named(const NamePattern& pattern) const
{
    // A name that the pattern matches begins with the pattern's text before its first wildcard.
    const std::string_view prefix = pattern.FoldedPrefix();
    auto at = std::lower_bound(byName_.begin(), byName_.end(), Name{Head(prefix), prefix, 0}, Before);
    std::vector<std::uint32_t> named;
    while (at != byName_.end() && at->folded.starts_with(prefix)) {
        const Name& name = *at;
        const bool matches = pattern.MatchesFolded(name.folded);
        for (; at != byName_.end() && at->head == name.head && at->folded == name.folded; ++at)
            if (matches)
                named.push_back(at->item);
    }
    std::sort(named.begin(), named.end());  // report order
    return named;
}

std::vector<std::pair<std::uint32_t, std::size_t>> ViewItems::LinesOf(const std::vector<std::uint32_t>& items) const
{
    std::vector<std::pair<std::uint32_t, std::size_t>> lines;
    for (std::size_t i = 0; i < lineCount_; ++i)
        if (const std::uint32_t item = itemOf_(i); std::binary_search(items.begin(), items.end(), item))
            lines.emplace_back(item, numberOf_(i));
    return lines;
}

std::string ItemPath(const ViewItem& item)
{
    return std::string(item.folder) + std::string(item.name);
}

ReportView ViewOf(const ParsedReport& report, const IniWanted& settings)
{
    using Kind = ItemCondition::Kind;
    ReportView view;
    ViewItems& libraries = view.items[static_cast<std::size_t>(Kind::kLibrary)];
    ViewItems& programs = view.items[static_cast<std::size_t>(Kind::kProgram)];
    ViewItems& products = view.items[static_cast<std::size_t>(Kind::kProduct)];
    libraries = ScanList(report.libraries,
                         [](const LibraryList::Fields& fields) { return ViewItem{fields[0], fields[1], fields[2]}; });
    programs = ScanList(report.programs, [](const ProgramList::Fields& fields) { return ViewItem{fields[0], {}, fields[1]}; });
    // The drive scan is the last stage: its lists are whole only when the report is.
    libraries.complete = programs.complete = report.Finished(ReportSection::kScan);
    if (libraries.complete)
        libraries.wholeLines = programs.wholeLines = {ReportLine{report.lineCount, {}}};
    if (report.products) {
        const std::vector<Product>& listed = report.products->products;
        std::vector<ViewItem> items;
        for (const Product& product : listed) {
            std::string_view path = product.path;
            std::size_t slash = path.rfind('\\') + 1;  // 0 when the path has no folder
            items.push_back({path.substr(slash), product.version, path.substr(0, slash)});
        }
        products = ViewItems(
            std::move(items), listed.size(), [](std::size_t i) { return static_cast<std::uint32_t>(i); },
            [&listed](std::size_t i) { return listed[i].line; });
        products.complete = report.Finished(ReportSection::kProducts) && report.products->programFiles.found;
        const FolderLine& searched = report.products->programFiles;
        products.wholeLines.push_back({searched.line, searched.label + " =  " + searched.folder});
        if (report.products->noProductsLine)
            products.wholeLines.push_back(*report.products->noProductsLine);
    }

    if (report.header)
        view.windows = Windows(*report.header);
    view.codePage = report.codePage;
    for (const DataFolder& folder : report.dataFolders)
        view.writeTests.push_back(WriteTest(folder));
    view.writeTestsWhole = report.Finished(ReportSection::kWriteTests);
    view.settingsWhole = report.Finished(ReportSection::kSettingsFiles);
    view.linesWhole = !report.cutShort;
    // The outcome "none" says something only when the stage ran to its end.
    if (report.virtualStore && report.Finished(ReportSection::kVirtualStore))
        view.virtualStore =
            ViewVirtualStore{report.virtualStore->kind, report.virtualStore->path, report.virtualStore->line};
    // Reading a text back costs a pass over the report: only the files a rule looks into are read.
    for (const SettingsFile& file : report.settingsFiles)
        if (file.read)
            view.settingsFiles.push_back({file.name, {file.line, file.name},
                                          settings.WantsFile(file.name) ? IniOf(report, file, settings) : IniText(&settings)});
    // The outputs read the settings texts again from the first: this reading cannot serve them, and
    // its buffers are better free for the readings in between.
    if (report.lines)
        report.lines->EndReading();
    return view;
}
