#pragma once
#include <windows.h>

#include "win/wow64.h"

// Turns off the WOW64 file-system redirection of the calling thread while it lives, and only when
// the process is a 32-bit one on 64-bit Windows. There the redirector shows SysWOW64 under the name
// System32: a walk of the drive would list the 32-bit libraries twice, once at a folder where they
// do not lie, and never see the 64-bit ones that really are in System32.
//
// With redirection off, loading a DLL from the system folder would pick the 64-bit one, so load
// every DLL the thread needs before constructing this, and use Pause around work (such as letting
// window messages run) that may load DLLs behind the program's back.
class Wow64RedirectionOff {
public:
    Wow64RedirectionOff();
    ~Wow64RedirectionOff();
    Wow64RedirectionOff(const Wow64RedirectionOff&) = delete;
    Wow64RedirectionOff& operator=(const Wow64RedirectionOff&) = delete;

    // True while redirection is turned off by this object.
    bool active() const { return active_; }

    // Turns redirection back on for a scope.
    class Pause {
    public:
        explicit Pause(Wow64RedirectionOff* owner);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        Wow64RedirectionOff* owner_;
    };

private:
    void TurnOff();
    void TurnOn();

    void* oldValue_ = nullptr;
    bool active_ = false;
};
