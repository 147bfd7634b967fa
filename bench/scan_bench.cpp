// Measures the drive scan against a bare directory walk of the same tree.
//
//   dorvex_scan_bench [entries [rounds]]
//       Makes the tree C:\dorvex-bench\<entries> once (100000 entries unless told), measures what a
//       message check costs, then runs the variants in turn, each round in a fresh process per
//       variant (so that each one's peak memory is its own), and prints medians, the median of the
//       paired ratios, and memory.
//   dorvex_scan_bench --child <variant> <tree> <result file>
//       One measured run of one variant.
//
// Variants:
//   bare       FindFirstFileW/FindNextFileW depth first, counting entries; nothing else.
//   scan       the product's ScanFolder in the product's main window, shown.
//   scan-peek  the same, but letting messages run always calls PeekMessageW, without first asking
//              GetQueueStatus whether anything waits.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench/bench_tree.h"
#include "checks/drive_scan.h"
#include "checks/wow64_redirection.h"
#include "common/error.h"
#include "sysinfo/file_version.h"
#include "win/unique_handle.h"

namespace {

// Positions in this table are the variant numbers used throughout RunBench: bare must stay first
// and scan second, since the entry check, the result check and the ratios read runs[0] and runs[1]
// by position.
const wchar_t* const kVariants[] = {L"bare", L"scan", L"scan-peek"};

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Seconds from an arbitrary origin, so only differences between two calls mean anything; the
// counter frequency is read once, on the first call.
double Seconds()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The walk the scan is compared with: what any listing of every folder costs.
unsigned long BareWalk(std::wstring& path)
{
    // path is borrowed: the pattern and each subfolder name are appended and cut back to this
    // length, so the caller gets its text back unchanged and the whole recursion shares one
    // buffer.
    const size_t length = path.size();
    path += L"\\*.*";
    WIN32_FIND_DATAW entry;
    UniqueFind search(::FindFirstFileW(path.c_str(), &entry));
    // Cut back before the loop so subfolder names are appended to the folder, not to the pattern.
    path.resize(length);
    // A folder that cannot be listed adds nothing below it; its parent has already counted it.
    if (!search)
        return 0;
    unsigned long count = 0;
    do {
        const std::wstring_view name = entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // In a do-while, continue still evaluates the condition, so skipping a dot entry does
            // advance the search.
            if (name == L"." || name == L"..")
                continue;
            path += L'\\';
            path += name;
            // A subfolder counts itself plus everything below it and the root is never counted, as
            // BenchTree::entries counts below the root: a root holding one folder with two files
            // gives 3.
            count += 1 + BareWalk(path);
            path.resize(length);
        } else {
            ++count;
        }
    } while (::FindNextFileW(search.get(), &entry));
    return count;
}

// The product's window, with messages fetched the plain way.
class PeekAlwaysWindow : public MainWindow {
public:
    // Fetches until the queue is empty; a WM_QUIT it meets is posted again and the loop stops, so
    // the quit stays visible to the loop that runs after the scan.
    void ProcessMessages() override
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
};

// Dispatches whatever waits, so the setup and paint messages of showing a window are handled
// before a clock starts rather than inside the timing.
void DrainMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void InitialiseControls()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
}

struct Memory {
    SIZE_T peakWorkingSet = 0;
    SIZE_T peakPagefile = 0;
    SIZE_T commit = 0;  // PagefileUsage: Wine 8 leaves PrivateUsage at 0
};

// All three values stay 0 when the call fails. The EX counters go through the base pointer the
// function declares, with their own size, so the extended fields are filled as well.
Memory ReadMemory()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    Memory memory;
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                               sizeof counters)) {
        memory = {counters.PeakWorkingSetSize, counters.PeakPagefileUsage, counters.PagefileUsage};
    }
    return memory;
}

// The result is one line of eight numbers that RunVariant reads back with a matching scanf format;
// the two format strings must change together.
int RunChild(const std::wstring& variant, const std::wstring& tree, const std::wstring& resultFile)
{
    double seconds = 0;
    unsigned long entries = 0, results = 0, errors = 0;
    Memory before, after;
    // The bare walk fills only entries and the scan only results and errors, so entry counts come
    // from bare runs alone.
    if (variant == L"bare") {
        std::wstring path = tree;
        before = ReadMemory();
        const double start = Seconds();
        entries = BareWalk(path);
        seconds = Seconds() - start;
        after = ReadMemory();
    } else {
        InitialiseControls();
        // Any variant name other than bare and scan gets the always-peeking window.
        std::unique_ptr<MainWindow> window =
            variant == L"scan" ? std::make_unique<MainWindow>() : std::make_unique<PeekAlwaysWindow>();
        window->Create();
        ::ShowWindow(window->Handle(), SW_SHOWNORMAL);
        ::UpdateWindow(window->Handle());
        // Shown and drained before the clock starts, so window creation and the first paint are
        // not timed.
        DrainMessages();
        TfrmMain& form = window->form();
        // Commit is read right around the timed call, so its growth belongs to the walk alone,
        // while the peaks also include the window's setup.
        before = ReadMemory();
        const double start = Seconds();
        ScanFolder(form, tree);
        seconds = Seconds() - start;
        after = ReadMemory();
        // ScanFolder leaves its findings in these lists unprinted, so their sizes are the scan's
        // counts.
        results = static_cast<unsigned long>(form.FScanResults->size());
        errors = static_cast<unsigned long>(form.FScanErrors->size());
        for (const std::wstring& line : *form.FScanErrors)
            std::fprintf(stderr, "%s\n", Narrow(line).c_str());
    }
    // Exit code 2 without a result file; RunVariant treats any nonzero exit as a failed run.
    FILE* out = _wfopen(resultFile.c_str(), L"w");
    if (!out)
        return 2;
    std::fprintf(out, "%.6f %lu %lu %lu %lu %lu %lu %lu\n", seconds, entries, results, errors,
                 static_cast<unsigned long>(after.peakWorkingSet), static_cast<unsigned long>(after.peakPagefile),
                 static_cast<unsigned long>(before.commit), static_cast<unsigned long>(after.commit));
    std::fclose(out);
    return 0;
}

struct RunResult {
    double seconds = 0;
    unsigned long entries = 0, results = 0, errors = 0;
    unsigned long peakWorkingSet = 0, peakPagefile = 0, commitBefore = 0, commitAfter = 0;
};

// Runs one variant in a fresh process and waits for it. Throws Error when the child cannot start,
// exits nonzero, or leaves a file without all eight numbers.
RunResult RunVariant(const std::wstring& variant, const std::wstring& tree)
{
    wchar_t temp[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, temp);
    // Named after this process: runs are sequential, so each child in turn writes the same file,
    // deleted after each successful read.
    const std::wstring resultFile = std::wstring(temp) + L"dorvex-bench-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    // Each path is quoted so that blanks in it keep it one argument; wmain enters child mode only
    // on exactly five arguments.
    std::wstring command = L"\"" + ProgramFilePath() + L"\" --child " + variant + L" \"" + tree + L"\" \"" + resultFile + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The child starts in C:\ : Wine cannot give it the parent's working folder when that lies
    // outside every drive.
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &startup, &process))
        throw Error(L"Cannot start " + command);
    // Owned from here, so both handles are closed on the throw below as well.
    UniqueKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    // Starts at 1 so a failed GetExitCodeProcess counts as a failed run.
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    RunResult r;
    FILE* in = _wfopen(resultFile.c_str(), L"r");
    if (exitCode != 0 || !in ||
        std::fscanf(in, "%lf %lu %lu %lu %lu %lu %lu %lu", &r.seconds, &r.entries, &r.results, &r.errors,
                    &r.peakWorkingSet, &r.peakPagefile, &r.commitBefore, &r.commitAfter) != 8) {
        if (in)
            std::fclose(in);
        throw Error(L"The run of " + variant + L" failed");
    }
    std::fclose(in);
    ::DeleteFileW(resultFile.c_str());
    return r;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Sorts a copy. An odd count gives the middle value, an even count the mean of the two middle
    // ones: {3,1,2} gives 2, {4,1,3,2} gives 2.5. Needs at least one value; RunBench passes one
    // per round and rounds is at least 1.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What it costs to learn whether a message waits, and whether the cheaper questions see every kind
// of message that PeekMessageW would fetch.
void ProbeMessageChecks()
{
    InitialiseControls();
    MainWindow window;
    window.Create();
    ::ShowWindow(window.Handle(), SW_SHOWNORMAL);
    ::UpdateWindow(window.Handle());
    DrainMessages();

    const int calls = 20000;
    auto perCall = [&](auto call) {
        const double start = Seconds();
        for (int i = 0; i < calls; ++i)
            call();
        // Microseconds per call: 0.01 s for all 20000 calls gives 0.5.
        return (Seconds() - start) / calls * 1e6;
    };
    MSG msg;
    // Timed on the queue DrainMessages just emptied, so this is the cost of finding nothing.
    const double peek = perCall([&] { ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); });
    const double status = perCall([] { ::GetQueueStatus(QS_ALLINPUT); });
    const double input = perCall([] { ::GetInputState(); });
    const double tick = perCall([] { ::GetTickCount(); });
    double redirection = 0;
    {
        Wow64RedirectionOff off;
        // Each timed call builds and destroys one Pause on the redirection held off for this
        // block, so it measures a turn of on and off.
        redirection = perCall([&] { Wow64RedirectionOff::Pause pause(&off); });
    }
    HWND edit = window.control(MainWindow::IdFileName);
    const int texts = 500;
    const double textStart = Seconds();
    for (int i = 0; i < texts; ++i)
        ::SetWindowTextW(edit, i % 2 ? L"C:\\dorvex-bench\\dir0000001\\lib0000250.dll" : L"C:\\dorvex-bench\\dir0000002\\");
    const double setText = (Seconds() - textStart) / texts * 1e6;
    DrainMessages();

    std::printf("Cost per call with an empty queue (microseconds, %d calls each):\n", calls);
    std::printf("  PeekMessageW(PM_REMOVE)           %8.2f\n", peek);
    std::printf("  GetQueueStatus(QS_ALLINPUT)       %8.2f\n", status);
    std::printf("  GetInputState                     %8.2f\n", input);
    std::printf("  GetTickCount                      %8.2f\n", tick);
    std::printf("  WOW64 redirection on and off      %8.2f%s\n", redirection, IsWow64() ? "" : "  (not WOW64: no-op)");
    std::printf("  SetWindowTextW on the edit        %8.2f  (%d calls)\n", setText, texts);

    // Pending work of each kind: does each question see it?
    auto seen = [&](auto makePending) {
        // Each probe starts from an empty queue, so the three questions see only the one pending
        // item.
        DrainMessages();
        makePending();
        // The high word of GetQueueStatus holds the kinds of messages currently in the queue, not
        // only those new since the last check.
        const bool byStatus = HIWORD(::GetQueueStatus(QS_ALLINPUT)) != 0;
        const bool byInput = ::GetInputState() != 0;
        // PM_NOREMOVE leaves the message for the drain below to dispatch.
        const bool byPeek = ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
        DrainMessages();
        return std::string(byPeek ? "peek yes" : "peek no ") + (byStatus ? ", status yes" : ", status no ") +
               (byInput ? ", input-state yes" : ", input-state no");
    };
    std::printf("Seen while pending:\n");
    std::printf("  posted message   %s\n", seen([&] { ::PostMessageW(window.Handle(), WM_NULL, 0, 0); }).c_str());
    std::printf("  repaint          %s\n", seen([&] { ::InvalidateRect(window.Handle(), nullptr, TRUE); }).c_str());
    std::printf("  button click     %s\n",
                seen([&] { ::PostMessageW(window.control(MainWindow::IdCancel), BM_CLICK, 0, 0); }).c_str());
}

int RunBench(unsigned long entries, int rounds)
{
    // One folder per size, so trees of different sizes stay side by side and a later run of the
    // same size reuses its tree.
    const std::wstring tree = L"C:\\dorvex-bench\\" + std::to_wstring(entries);
    ::CreateDirectoryW(L"C:\\dorvex-bench", nullptr);
    const double makeStart = Seconds();
    // The program's own file is the version source for the libraries; the printed time is small
    // when a finished tree is reused.
    const BenchTree planned = MakeBenchTree(tree, entries, ProgramFilePath());
    std::printf("Tree %s: %lu entries, %lu candidates, %lu product programs, %lu libraries with version data"
                " (ready in %.1f s)\n\n",
                Narrow(tree).c_str(), planned.entries, planned.candidates, planned.programs, planned.libraries,
                Seconds() - makeStart);
    std::fflush(stdout);

    ProbeMessageChecks();
    std::printf("\n");
    std::fflush(stdout);

    // One vector per variant, at its index in kVariants; each round pushes exactly one result to
    // each.
    std::vector<RunResult> runs[std::size(kVariants)];
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < std::size(kVariants); ++k) {
            // With three variants, round 0 runs bare, scan, scan-peek; round 1 scan, scan-peek,
            // bare; round 2 scan-peek, bare, scan; so no variant always runs first.
            const size_t v = (k + static_cast<size_t>(round)) % std::size(kVariants);  // rotate the order
            runs[v].push_back(RunVariant(kVariants[v], tree));
        }
        std::printf("round %d:", round + 1);
        for (size_t v = 0; v < std::size(kVariants); ++v)
            std::printf("  %s %.3f s", Narrow(kVariants[v]).c_str(), runs[v].back().seconds);
        std::printf("\n");
        std::fflush(stdout);
    }

    // Counts are checked on the first round only.
    const RunResult& bare = runs[0].front();
    const RunResult& scan = runs[1].front();
    if (bare.entries != planned.entries)
        std::printf("warning: the bare walk saw %lu entries, the tree has %lu\n", bare.entries, planned.entries);
    std::printf("\nThe scan found %lu results (expected %lu) and %lu errors.\n", scan.results,
                planned.programs + planned.libraries, scan.errors);

    std::vector<double> medians;
    std::printf("\n%-10s %12s %12s %16s %16s %18s\n", "variant", "median s", "us/entry", "peak WS KiB",
                "peak commit KiB", "walk commit +KiB");
    for (size_t v = 0; v < std::size(kVariants); ++v) {
        std::vector<double> seconds;
        unsigned long peakWs = 0, peakPf = 0;
        // Signed so a run whose commit shrank gives a negative difference; starting at 0, such
        // runs leave the column at 0.
        long growth = 0;
        for (const RunResult& r : runs[v]) {
            seconds.push_back(r.seconds);
            peakWs = std::max(peakWs, r.peakWorkingSet);
            peakPf = std::max(peakPf, r.peakPagefile);
            growth = std::max(growth, static_cast<long>(r.commitAfter) - static_cast<long>(r.commitBefore));
        }
        medians.push_back(Median(seconds));
        // us/entry divides the median by the planned entry count: 0.5 s over 100000 entries gives
        // 5.
        std::printf("%-10s %12.3f %12.2f %16lu %16lu %18ld\n", Narrow(kVariants[v]).c_str(), medians.back(),
                    medians.back() / planned.entries * 1e6, peakWs / 1024, peakPf / 1024, growth / 1024);
    }
    for (size_t v = 1; v < std::size(kVariants); ++v) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round)
            ratios.push_back(runs[v][round].seconds / runs[0][round].seconds);
        std::printf("%s / bare: ratio of medians %.2f, median of paired ratios %.2f\n", Narrow(kVariants[v]).c_str(),
                    medians[v] / medians[0], Median(ratios));
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    try {
        if (argc == 5 && std::wstring(argv[1]) == L"--child")
            return RunChild(argv[2], argv[3], argv[4]);
        // Text that is not a number parses as 0 and, like a zero or negative round count, ends in
        // the usage message with exit code 2.
        const unsigned long entries = argc > 1 ? std::wcstoul(argv[1], nullptr, 10) : 100000;
        const int rounds = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 5;
        if (entries == 0 || rounds <= 0) {
            std::fprintf(stderr, "usage: dorvex_scan_bench [entries [rounds]]\n");
            return 2;
        }
        return RunBench(entries, rounds);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", Narrow(e.message()).c_str());
        // Any Error, including a failed child run, gives exit code 1; in child mode this is the
        // nonzero exit RunVariant reports.
        return 1;
    }
}
