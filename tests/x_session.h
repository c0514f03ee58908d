// Drives the real editor executable the way a user does: real X input
// events through the XTest extension, its title and pixels read through X.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "pixels.h"

// The editor as a child process with its console captured to files.
class EditorProcess {
public:
    explicit EditorProcess(const std::string& executable);
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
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

    // A top-level window with this name (a mapped one, when asked), or 0
    // when none appears in time.
    Window waitForWindow(const std::string& name, std::chrono::milliseconds timeout, bool mapped = false);
    // Waits until the window no longer exists, as after its client ended.
    bool waitForWindowGone(Window window);
    std::string title(Window window) const;
    bool waitForTitle(Window window, const std::string& expected);
    WindowGeometry geometry(Window window) const;
    bool viewable(Window window) const;
    void resize(Window window, int width, int height);

    // Pointer and buttons, in root coordinates, as real device events.
    void moveTo(int x, int y);
    void press(unsigned button);
    void release(unsigned button);

    PixelImage grab(Window window) const { return PixelImage::grab(display_, window); }

    // Polls until done() holds, for at most the timeout.
    template <typename Done>
    bool waitUntil(Done done, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            pause();
        }
        return true;
    }

private:
    std::vector<Window> topLevelWindows() const;
    void pause() const;
    Display* display_ = nullptr;
};
