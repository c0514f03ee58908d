// Windows: the window's DPI over 96. The manifest declares the program
// aware of each monitor's DPI, so Windows does not stretch its pixels; in
// return the program sizes itself, at start-up and whenever Windows sends
// WM_DPICHANGED (the window moved to a monitor of another scale, or the
// user changed the scale). GetDpiForWindow is looked up at run time, since
// Windows 7 and 8 lack it; there the screen's LOGPIXELSX stands in. The
// toolkit's window procedure is left to do everything else.
#include <windows.h>

#include "app/display_scale.h"
#include "app/menu_look.h"
#include "app/toolkit.h"
#include "app/window.h"
#include "editor/editor.h"

namespace {
WNDPROC toolkitProcedure = nullptr;

double screenScale() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? scaleFromDpi(dpi) : MIN_DISPLAY_SCALE;
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
GetDpiForWindowFunction getDpiForWindow = nullptr;

unsigned dpiOfWindow(void* window) { return getDpiForWindow(static_cast<HWND>(window)); }

double windowScale(HWND window) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const FARPROC found = user32 != nullptr ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
    // Through the one function type that converts to any other without a warning.
    getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(found));
    return windowScaleFrom(getDpiForWindow != nullptr ? dpiOfWindow : nullptr, window, screenScale());
}

// The drawing area at the window's new scale: its size in device pixels as
// Windows now has it, drawn anew.
void redrawAtNewScale(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    reshape(client.right - client.left, client.bottom - client.top);
    glutPostRedisplay();
}

LRESULT CALLBACK watchScale(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DPICHANGED && lParam != 0) {
        // The new DPI, the same on both axes, and the rectangle that keeps
        // the window's logical size where Windows placed it.
        const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
        setWindowScale(scaleFromDpi(LOWORD(wParam)));
        SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        redrawAtNewScale(window);
        return 0;
    }
    return CallWindowProc(toolkitProcedure, window, message, wParam, lParam);
}
}  // namespace

double readDesktopScale() { return screenScale(); }

void followWindowScale() {
    HWND window = WindowFromDC(wglGetCurrentDC());
    if (window == nullptr) {
        return;
    }
    toolkitProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watchScale)));
    // The window opened at the screen's scale; its monitor may have another.
    const double scale = windowScale(window);
    if (scale != currentWindowScale()) {
        RECT frame{};
        GetWindowRect(window, &frame);
        RECT client{};
        GetClientRect(window, &client);
        // The same logical size at the new scale, the frame's border kept.
        const WindowSize outer =
            outerSizeAtScale(editor.windowWidth, editor.windowHeight, scale,
                             {(frame.right - frame.left) - client.right, (frame.bottom - frame.top) - client.bottom});
        setWindowScale(scale);
        SetWindowPos(window, nullptr, 0, 0, outer.width, outer.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        redrawAtNewScale(window);
    }
}

// freeglut on Windows draws its menu as soon as it opens.
void menuOpening() {}

void menuClosed() {}
