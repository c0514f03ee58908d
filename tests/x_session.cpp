#include "x_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

EditorProcess::EditorProcess(const std::string& executable) {
    char pattern[] = "/tmp/hermite-editor-console-XXXXXX";
    const int outputFd = mkstemp(pattern);
    if (outputFd < 0) {
        std::abort();
    }
    outputPath_ = pattern;
    pid_ = fork();
    if (pid_ == 0) {
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(nullFd, STDIN_FILENO);
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
        execl(executable.c_str(), executable.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(outputFd);
}

EditorProcess::~EditorProcess() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(outputPath_.c_str());
}

bool EditorProcess::running() {
    if (!reaped_ && waitpid(pid_, nullptr, WNOHANG) == pid_) {
        reaped_ = true;  // its pid may now be reused: never signal it again
    }
    return !reaped_;
}

std::string EditorProcess::consoleOutput() const {
    std::ifstream file(outputPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

long EditorProcess::residentKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

XSession::XSession() : display_(XOpenDisplay(nullptr)) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (display_ == nullptr) {
        std::fprintf(stderr, "cannot open the X display '%s'\n", XDisplayName(nullptr));
        std::abort();
    }
    if (XTestQueryExtension(display_, &event, &error, &major, &minor) == 0) {
        std::fprintf(stderr, "the X server has no XTest extension\n");
        std::abort();
    }
}

XSession::~XSession() { XCloseDisplay(display_); }

void XSession::pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

std::vector<Window> XSession::topLevelWindows() const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

Window XSession::waitForWindow(const std::string& name, std::chrono::milliseconds timeout, bool mapped) {
    Window found = 0;
    waitUntil(
        [&] {
            for (Window window : topLevelWindows()) {
                if (title(window) == name && (!mapped || viewable(window))) {
                    found = window;
                }
            }
            return found != 0;
        },
        timeout);
    return found;
}

bool XSession::waitForWindowGone(Window window) {
    return waitUntil([&] {
        const std::vector<Window> windows = topLevelWindows();
        return std::find(windows.begin(), windows.end(), window) == windows.end();
    });
}

std::string XSession::title(Window window) const {
    XTextProperty property{};
    std::string text;
    if (XGetWMName(display_, window, &property) != 0 && property.value != nullptr) {
        text.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return text;
}

bool XSession::waitForTitle(Window window, const std::string& expected) {
    return waitUntil([&] { return title(window) == expected; });
}

WindowGeometry XSession::geometry(Window window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool XSession::viewable(Window window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void XSession::resize(Window window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void XSession::moveTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void XSession::press(unsigned button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
}

void XSession::release(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}
