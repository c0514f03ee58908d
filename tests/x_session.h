// Drives the real editor executable the way a user does: real X input
// events through the XTest extension, its title and pixels read through X.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "pixels.h"

// The editor as a child process with its console captured to a file.
class EditorProcess {
public:
    // The program first, then its arguments; the environment is ours.
    explicit EditorProcess(const std::vector<std::string>& command);
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits for the process to end by itself; its exit status, or -1 when it
    // was killed by a signal or is still running at the timeout.
    int waitForExit(std::chrono::milliseconds timeout);
    // Everything it wrote to stdout and stderr so far.
    std::string consoleOutput() const;
    // Resident set size in KiB, from /proc.
    long residentKiB() const;

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string outputPath_;
};

struct WindowGeometry {
    int x;  // of the drawing area, in root coordinates
    int y;
    int width;
    int height;
};

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    Display* display() const { return display_; }

    // A client window with this name (a mapped one, when asked), wherever it
    // sits in the tree, or 0 when none appears in time.
    Window waitForWindow(const std::string& name, std::chrono::milliseconds timeout, bool mapped = false);
    // Waits until the window no longer exists, as after its client ended.
    bool waitForWindowGone(Window window);
    // Whether a window manager (one that follows the desktop conventions,
    // as every current one does) runs on this display.
    bool windowManagerRunning() const;
    // The position the client asked for in its size hints, if it asked.
    bool requestedPosition(Window window, int& x, int& y) const;
    // Asks the client to close the window, as a window manager's close
    // button does: a WM_DELETE_WINDOW message.
    void sendDeleteWindow(Window window);
    // Asks the window manager to close the window, as its close button
    // does (_NET_CLOSE_WINDOW); it then sends WM_DELETE_WINDOW itself.
    void askWindowManagerToClose(Window window);
    std::string title(Window window) const;
    bool waitForTitle(Window window, const std::string& expected);
    WindowGeometry geometry(Window window) const;
    bool viewable(Window window) const;
    void resize(Window window, int width, int height);

    // Pointer and buttons, in root coordinates, as real device events.
    void moveTo(int x, int y);
    void press(unsigned button);
    void release(unsigned button);
    // A test that failed mid-drag leaves its button down on the server;
    // the next session starts by letting it go.
    void releaseHeldButtons();

    PixelImage grab(Window window) const { return PixelImage::grab(display_, window); }

    // How long waits for a title, a window or a frame last by default: an
    // emulated program (qemu) may need far longer than a native one.
    void setPatience(std::chrono::milliseconds patience) { patience_ = patience; }

    // Polls until done() holds, for at most the timeout (the patience when 0).
    template <typename Done>
    bool waitUntil(Done done, std::chrono::milliseconds timeout = std::chrono::milliseconds(0)) {
        const auto deadline = std::chrono::steady_clock::now() + (timeout.count() > 0 ? timeout : patience_);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            pause();
        }
        return true;
    }

private:
    // Every window below the root, depth first: a reparenting window
    // manager puts each client window inside a frame of its own.
    std::vector<Window> allWindows() const;
    // A 32-bit client message of the given type about a window, sent to `to`.
    void sendClientMessage(Window to, long mask, Window about, const char* type, long first, long second);
    void pause() const;
    Display* display_ = nullptr;
    std::chrono::milliseconds patience_{5000};
};
