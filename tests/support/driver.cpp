// Drives Dorvex.exe like a user, through window messages, for the end-to-end tests and the demo run:
//   dorvex-driver PROGRAM (--save PATH | --dismiss) [--hold-ms N] [--cancel-after-ms N] [--minimise]
//                 [--uncheck-network]
// Prints what it saw (control states at the save dialog, message box texts, the exit code) as
// "KEY: value" lines. Exits 0 when the program ended or stayed open as a failed save leaves it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The parsed command line. cancel is set only by --cancel-after-ms, so a delay of 0 still means
// Cancel is pressed as soon as it is enabled. A holdMs of 0 means no pause before Verify.
struct Options {
    std::wstring program;
    std::wstring savePath;
    bool dismiss = false;
    DWORD holdMs = 0;
    DWORD cancelAfterMs = 0;
    bool cancel = false;
    bool minimise = false;
    bool uncheckNetwork = false;
};

// Control ids on the main window, read with GetDlgItem. They must match the ids the program gives
// its controls, or every state line reads empty or disabled.
constexpr int IdVerify = 100, IdCancel = 101, IdProgress = 102, IdFileName = 103, IdNetworkCheck = 104,
              IdScanningLabel = 105;

// Reads up to 4095 characters of a window's text through WM_GETTEXT, and a longer text is cut. A
// null or textless window gives an empty string because the buffer starts zeroed.
std::wstring Text(HWND window)
{
    wchar_t buffer[4096] = {};
    ::SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

void Print(const char* key, const std::wstring& value)
{
    // Flushed after each line so that a script reading the pipe sees the line at once, even if the
    // driver is stopped later.
    std::printf("%s: %ls\n", key, value.c_str());
    std::fflush(stdout);
}

// Polls find every 50 ms until it gives a window. It gives up after timeoutMs, counted only in its
// own sleeps, or at once when the watched process has ended. A null process handle skips that
// check.
template <typename F>
HWND WaitFor(F find, DWORD timeoutMs, HANDLE process)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        if (HWND found = find())
            return found;
        if (process && ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            return nullptr;
        ::Sleep(50);
    }
    return nullptr;
}

// State for one EnumWindows pass: the wanted process id, the class name and, when not null, the
// exact window text. found holds the match.
struct FindOfProcess {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    HWND found = nullptr;
};

// A top-level window matches when it belongs to the process, has the class, is visible and, if a
// title is given, has exactly that text. Returning FALSE stops the enumeration at the first match.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    auto* find = reinterpret_cast<FindOfProcess*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    if (pid == find->processId && std::wstring(className) == find->className &&
        (!find->title || Text(window) == find->title) && ::IsWindowVisible(window)) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindTopWindow(DWORD pid, const wchar_t* className, const wchar_t* title)
{
    FindOfProcess find{pid, className, title};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// Prints one STATE line tagged with moment. It holds the Verify caption, each control's enabled
// state, the progress control's answer to the message sent it, whether the main window is
// minimised, and the file name text.
void PrintStates(const char* moment, HWND main)
{
    auto enabled = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(main, id)) ? L"enabled" : L"disabled"; };
    std::wstring state = L"verify=" + Text(::GetDlgItem(main, IdVerify)) + L"/" + enabled(IdVerify) +
                         L" cancel=" + enabled(IdCancel) + L" network=" + enabled(IdNetworkCheck) +
                         L" label=" + enabled(IdScanningLabel) +
                         L" progress=" + std::to_wstring(::SendMessageW(::GetDlgItem(main, IdProgress), 0x408, 0, 0)) +
                         L" minimised=" + (::IsIconic(main) ? L"yes" : L"no") +
                         L" file=" + Text(::GetDlgItem(main, IdFileName));
    std::printf("STATE %s: %ls\n", moment, state.c_str());
    std::fflush(stdout);
}

// The text of a message box: its static child that is not the icon.
std::wstring MessageBoxText(HWND box)
{
    std::wstring text;
    // Walks the box's children in order, and the last Static with text wins. An icon static has no
    // text, so it never replaces the message.
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[64] = {};
        ::GetClassNameW(child, className, 64);
        if (std::wstring(className) == L"Static" && !Text(child).empty())
            text = Text(child);
    }
    return text;
}

// Fails when no program is given, on an unknown switch, or when neither --dismiss nor a non-empty
// --save path is given. Both may be given, and then wmain dismisses.
bool Parse(int argc, wchar_t** argv, Options& options)
{
    if (argc < 2)
        return false;
    options.program = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::wstring arg = argv[i];
        // Takes the following argument and moves i past it. At the end of the list it gives an
        // empty text, so a --save without a path leaves the path empty and Parse fails.
        auto next = [&]() -> std::wstring { return i + 1 < argc ? argv[++i] : L""; };
        if (arg == L"--save")
            options.savePath = next();
        else if (arg == L"--dismiss")
            options.dismiss = true;
        else if (arg == L"--hold-ms")
            options.holdMs = std::stoul(next());
        else if (arg == L"--cancel-after-ms") {
            options.cancel = true;
            options.cancelAfterMs = std::stoul(next());
        } else if (arg == L"--minimise")
            options.minimise = true;
        else if (arg == L"--uncheck-network")
            options.uncheckNetwork = true;
        else
            return false;
    }
    return options.dismiss || !options.savePath.empty();
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: dorvex-driver PROGRAM (--save PATH | --dismiss) [--hold-ms N] "
                             "[--cancel-after-ms N] [--minimise] [--uncheck-network]\n");
        // Exit 2 marks a run that could not start or drive the program, and 1 marks an unexpected
        // ending of the program.
        return 2;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a writable copy. The quotes keep
    // a program path with spaces as one argument.
    std::wstring commandLine = L"\"" + options.program + L"\"";
    if (!::CreateProcessW(options.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::fprintf(stderr, "cannot start the program: error %lu\n", ::GetLastError());
        return 2;
    }
    ::CloseHandle(process.hThread);
    const DWORD pid = process.dwProcessId;

    // The wait stops early if the program exits before its main window appears.
    HWND main = WaitFor([&] { return FindTopWindow(pid, L"TfrmMain", nullptr); }, 60000, process.hProcess);
    if (!main) {
        std::fprintf(stderr, "the main window did not appear\n");
        return 2;
    }
    Print("CAPTION", Text(main));
    PrintStates("start", main);
    ::Sleep(options.holdMs);

    // The click on the network box is sent, not posted, so it has taken effect before Verify is
    // clicked.
    if (options.uncheckNetwork)
        ::SendMessageW(::GetDlgItem(main, IdNetworkCheck), BM_CLICK, 0, 0);
    // Posted, not sent: the click runs the whole verification.
    ::PostMessageW(::GetDlgItem(main, IdVerify), BM_CLICK, 0, 0);

    if (options.cancel || options.minimise) {
        // Both act during the drive scan, which is when Cancel becomes enabled.
        HWND cancel = ::GetDlgItem(main, IdCancel);
        // If Cancel is not enabled within 120 s, or the program ends, the wait just returns and
        // the posts below still follow.
        WaitFor([&] { return ::IsWindowEnabled(cancel) ? cancel : nullptr; }, 120000, process.hProcess);
        if (options.minimise)
            ::PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        if (options.cancel) {
            ::Sleep(options.cancelAfterMs);
            ::PostMessageW(cancel, BM_CLICK, 0, 0);
        }
    }

    const wchar_t* title = L"Where do you want to save this file?";
    // The save dialog is found by the standard dialog class and its exact title. The wait allows
    // 30 minutes because it covers the whole verification.
    HWND dialog = WaitFor([&] { return FindTopWindow(pid, L"#32770", title); }, 1800000, process.hProcess);
    if (!dialog) {
        std::fprintf(stderr, "the save dialog did not appear\n");
        return 2;
    }
    PrintStates("dialog", main);
    // Prints the file name the dialog proposes, taken from the first of the two fields that has
    // text.
    Print("DIALOG_FILE", Text(::GetDlgItem(dialog, 0x47c)).empty() ? Text(::GetDlgItem(dialog, 0x480))
                                                                     : Text(::GetDlgItem(dialog, 0x47c)));
    if (options.dismiss) {
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else {
        // The file name field: a combo box in the Explorer-style dialog, an edit in the old one.
        HWND field = ::GetDlgItem(dialog, 0x47c);
        // The second id is used only when the first control does not exist, so the path goes into
        // whichever field the dialog has.
        if (!field)
            field = ::GetDlgItem(dialog, 0x480);
        ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(options.savePath.c_str()));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }

    // Either the program ends, or a failed save shows its message and leaves the window open.
    HWND box = WaitFor([&] { return FindTopWindow(pid, L"#32770", L"Dorvex"); }, 60000, process.hProcess);
    // A box titled Dorvex after the dialog means the save failed. The driver confirms it, checks
    // that the program is still running, and then closes the main window itself.
    if (box) {
        Print("MESSAGE", MessageBoxText(box));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ::Sleep(500);
        // The 500 ms pause plus up to 1 s of waiting lets a program that ends after its box is
        // closed be caught ending.
        if (::WaitForSingleObject(process.hProcess, 1000) == WAIT_OBJECT_0) {
            std::fprintf(stderr, "the program ended after its failed save\n");
            return 1;
        }
        PrintStates("after-failed-save", main);
        ::PostMessageW(main, WM_CLOSE, 0, 0);
    }
    // Without a box, or after WM_CLOSE, the program has 60 s to end. Otherwise it is killed with
    // exit code 3 and the run fails.
    if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "the program did not end\n");
        ::TerminateProcess(process.hProcess, 3);
        return 1;
    }
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    // The program's own exit code is printed for the script to judge, while the driver itself
    // returns 0.
    std::printf("EXIT: %lu\n", exitCode);
    ::CloseHandle(process.hProcess);
    return 0;
}
