#include "reader/outputs/output_interrupt_cleanup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using Char = std::filesystem::path::value_type;

// Set before the handler can run and only read by it: the handler may call nothing that allocates.
Char gTemporary[4096];
volatile std::sig_atomic_t gArmed = 0;
// Ctrl+C, a kill, a closed terminal or SSH session, Ctrl+\.
#ifdef _WIN32
const int kSignals[] = {SIGINT, SIGTERM};
#else
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
using Handler = void (*)(int);
Handler gBefore[kSignalCount] = {};
bool gInstalled = false;

extern "C" void RemoveTemporaryAndEnd(int signal)
{
    if (gArmed) {
#ifdef _WIN32
        ::_wunlink(gTemporary);
#else
        ::unlink(gTemporary);
#endif
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void RemoveOnInterrupt(const std::filesystem::path& temporary)
{
    gArmed = 0;
    const auto& name = temporary.native();
    if (name.size() >= sizeof gTemporary / sizeof gTemporary[0])
        return;  // longer than any path the system opens
    std::memcpy(gTemporary, name.c_str(), (name.size() + 1) * sizeof(Char));
    if (!gInstalled) {
        for (std::size_t i = 0; i < kSignalCount; ++i) {
            gBefore[i] = std::signal(kSignals[i], RemoveTemporaryAndEnd);
            if (gBefore[i] == SIG_IGN)  // ignored by whoever started the reader: stays so
                std::signal(kSignals[i], SIG_IGN);
        }
        gInstalled = true;
    }
    gArmed = 1;
}

void KeepOnInterrupt()
{
    gArmed = 0;
    if (!gInstalled)
        return;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        std::signal(kSignals[i], gBefore[i]);
    gInstalled = false;
}
