// Test helper for the Windows build: sends the editor's window the message
// that Windows sends when the window's monitor or the user changes the
// scale, WM_DPICHANGED, with a new DPI and the rectangle Windows suggests.
//   send_dpi_changed.exe TITLE DPI LEFT TOP RIGHT BOTTOM
// Exit status 0 when the window handled it and took the rectangle.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: send_dpi_changed TITLE DPI LEFT TOP RIGHT BOTTOM\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "no window titled %s\n", argv[1]);
        return 1;
    }
    const auto dpi = static_cast<WORD>(std::atoi(argv[2]));
    const RECT suggested{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    // The message carries a pointer to the rectangle, which Windows does not
    // carry across processes: it is written into the editor's own memory.
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    void* remote = process != nullptr ? VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                                       PAGE_READWRITE)
                                      : nullptr;
    if (remote == nullptr || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
        std::fprintf(stderr, "cannot write the rectangle into the editor's process\n");
        return 1;
    }
    const LRESULT result =
        SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    // The window must have taken the rectangle.
    RECT now{};
    GetWindowRect(window, &now);
    if (result != 0 || now.left != suggested.left || now.top != suggested.top || now.right != suggested.right ||
        now.bottom != suggested.bottom) {
        std::fprintf(stderr, "the window is at %ld %ld %ld %ld, not at the suggested rectangle\n", now.left, now.top,
                     now.right, now.bottom);
        return 1;
    }
    return 0;
}
