/*
 * Gives RAII ownership of Win32 handles plus a scope guard. UniqueHandle holds one handle and asks
 * its traits struct which value means "none" and how to release it. This lets a single move-only
 * class cover files, kernel objects, find handles, registry keys, modules, local memory and GDI
 * objects, each with its own empty value and release call. ScopeExit runs a callable when its
 * scope ends unless release() disarmed it first.
 */
#pragma once
#include <windows.h>
#include <utility>

// A move-only owner of one Win32 handle. The traits say which value means "none" and how the handle
// is released; a static close() keeps __stdcall function pointers out of template arguments.
template <typename Traits>
class UniqueHandle {
public:
    using pointer = typename Traits::pointer;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(pointer h) noexcept : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    pointer get() const noexcept { return h_; }
    // Tests against the traits' "none" value. For a UniqueFile a null HANDLE counts as true and
    // INVALID_HANDLE_VALUE as false; for a UniqueKernelHandle it is the other way round.
    explicit operator bool() const noexcept { return h_ != Traits::invalid(); }
    pointer release() noexcept { return std::exchange(h_, Traits::invalid()); }
    void reset(pointer h = Traits::invalid()) noexcept
    {
        // The new value is stored before the old one is closed, and "none" is never passed to
        // close. A default-constructed or released owner therefore destroys without any call.
        pointer old = std::exchange(h_, h);
        if (old != Traits::invalid())
            Traits::close(old);
    }
    // For APIs that return the handle through an out parameter.
    pointer* put() noexcept
    {
        // Closes any current handle first, so the API can overwrite h_ without leaking it.
        reset();
        return &h_;
    }

private:
    pointer h_ = Traits::invalid();
};

struct FileHandleTraits {
    using pointer = HANDLE;
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, hence a separate traits type
    // from KernelHandleTraits.
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer h) noexcept { ::CloseHandle(h); }
};
struct KernelHandleTraits {  // handles whose "none" is null (processes, events, ...)
    using pointer = HANDLE;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::CloseHandle(h); }
};
struct FindHandleTraits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer h) noexcept { ::FindClose(h); }
};
struct RegKeyTraits {
    using pointer = HKEY;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::RegCloseKey(h); }
};
struct ModuleTraits {
    using pointer = HMODULE;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::FreeLibrary(h); }
};
struct LocalMemTraits {
    using pointer = HLOCAL;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::LocalFree(h); }
};
struct GdiObjectTraits {
    using pointer = HGDIOBJ;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { ::DeleteObject(h); }
};

using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFind = UniqueHandle<FindHandleTraits>;
using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueLocalMem = UniqueHandle<LocalMemTraits>;
using UniqueGdiObject = UniqueHandle<GdiObjectTraits>;

// Runs a clean-up step when the scope ends unless release() was called.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit()
    {
        // The callable runs at most once, from the destructor. ScopeExit can be neither copied nor
        // moved.
        if (armed_)
            f_();
    }
    void release() noexcept { armed_ = false; }

private:
    F f_;
    bool armed_ = true;
};
