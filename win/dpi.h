#pragma once
#include <windows.h>

// The DPI of the monitor that shows the window (96 on systems that cannot tell per window).
UINT WindowDpi(HWND window);

// A length designed at 96 dpi, scaled to the given DPI.
inline int ScaleForDpi(int length, UINT dpi)
{
    return ::MulDiv(length, static_cast<int>(dpi), 96);
}

// The outer window rectangle for a client area of the given size, with the window's styles.
RECT WindowRectForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);
