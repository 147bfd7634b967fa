/*
 * Turns the thread's WOW64 file-system redirection off through two kernel32 functions looked up
 * once. The constructor acts only under WOW64 with both functions found, the destructor reverts
 * through the saved value, and Pause reverts and then disables again around a scope when its owner
 * is active.
 */
#include "checks/wow64_redirection.h"

namespace {

// Looked up at run time: the redirection calls are missing on 32-bit Windows releases before Vista.
struct RedirectionApi {
    using DisableFn = BOOL(WINAPI*)(void**);
    using RevertFn = BOOL(WINAPI*)(void*);

    // Members are initialised in declaration order, so kernel32 must stay above disable and
    // revert, which Proc reads.
    HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    DisableFn disable = Proc<DisableFn>("Wow64DisableWow64FsRedirection");
    RevertFn revert = Proc<RevertFn>("Wow64RevertWow64FsRedirection");

    template <typename Fn>
    Fn Proc(const char* name) const
    {
        return kernel32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(kernel32, name))) : nullptr;
    }
};

const RedirectionApi& Api()
{
    static const RedirectionApi api;
    return api;
}

}  // namespace

Wow64RedirectionOff::Wow64RedirectionOff()
{
    if (IsWow64() && Api().disable && Api().revert)
        TurnOff();
}

Wow64RedirectionOff::~Wow64RedirectionOff()
{
    if (active_)
        TurnOn();
}

void Wow64RedirectionOff::TurnOff()
{
    active_ = Api().disable(&oldValue_) != FALSE;
}

void Wow64RedirectionOff::TurnOn()
{
    Api().revert(oldValue_);
    active_ = false;
}

Wow64RedirectionOff::Pause::Pause(Wow64RedirectionOff* owner) : owner_(owner && owner->active_ ? owner : nullptr)
{
    if (owner_)
        owner_->TurnOn();
}

Wow64RedirectionOff::Pause::~Pause()
{
    if (owner_)
        owner_->TurnOff();
}
