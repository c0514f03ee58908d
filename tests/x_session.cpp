/*
 * Runs a program as a child process and acts as its user through the X server: it finds the
 * program's windows by name, reads titles and geometry, and injects pointer and button events. The
 * process half hands its pid from fork to the later waits, with one flag recording that the child
 * has been reaped. The X half polls, since another client reacts in its own time: a query that
 * fails on a vanished window yields an empty or false answer, and the wait simply asks again.
 * Input calls return once the server has taken the event, not once the program has handled it.
 */
#include "x_session.h"

#include <X11/Xatom.h>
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

EditorProcess::EditorProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive this constructor; execv takes a
    // list ended by a null pointer.
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    // mkstemp writes the chosen name over the X's, so this must be a writable array, and the path
    // is copied only afterwards.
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
        // execv does not search PATH, so the first word must be a path to the program. It returns
        // only on failure; _exit then ends the child without running the parent's exit handlers or
        // flushing its copied stdio buffers, and waitForExit reports 127.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The child keeps its own copy of the descriptor; consoleOutput opens the file again by its
    // path.
    close(outputFd);
}

EditorProcess::~EditorProcess() {
    // After a failed fork pid_ is -1, and kill(-1) would signal all the processes we may signal.
    // The blocking waitpid leaves no zombie behind.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(outputPath_.c_str());
}

bool EditorProcess::running() {
    // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. The status
    // is dropped here, so a waitForExit after this saw the end returns -1.
    if (!reaped_ && waitpid(pid_, nullptr, WNOHANG) == pid_) {
        reaped_ = true;  // its pid may now be reused: never signal it again
    }
    return !reaped_;
}

int EditorProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reaped_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            // A program that calls exit(3) gives 3; one ended by SIGKILL has no exit status and
            // gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;  // reaped earlier: its status is gone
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
        // For a line "VmRSS:    5120 kB", substr(6) drops the label, and stol skips the blanks and
        // stops before the unit: 5120. An ended process has no such line, hence the -1 below.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

namespace {
// Windows come and go while the tests look at them (an editor ending, the
// menu closing): a request about a window that just vanished fails with
// BadWindow or BadDrawable, and the caller sees that as "no such window".
int ignoreVanishedWindows(Display* /*display*/, XErrorEvent* error) {
    // Returning lets the Xlib call that failed report it to its caller, where Xlib's default
    // handler would end the whole test program.
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) {
        return 0;
    }
    std::fprintf(stderr, "X error %d on request %d\n", error->error_code, error->request_code);
    std::abort();
}
}  // namespace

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
    // The handler belongs to the process, not to this display, so it stays in force after the
    // session is closed.
    XSetErrorHandler(ignoreVanishedWindows);
    releaseHeldButtons();
}

void XSession::releaseHeldButtons() {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    const unsigned buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    // Button n has its mask at index n - 1: with Button1Mask and Button3Mask set, buttons 1 and 3
    // are released.
    for (unsigned button = 1; button <= 5; ++button) {
        if ((mask & buttonMasks[button - 1]) != 0) {
            release(button);
        }
    }
}

XSession::~XSession() { XCloseDisplay(display_); }

void XSession::pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

std::vector<Window> XSession::allWindows() const {
    std::vector<Window> windows;
    std::vector<Window> pending{DefaultRootWindow(display_)};
    while (!pending.empty()) {
        const Window parentWindow = pending.back();
        pending.pop_back();
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // A window may vanish while we walk: then it simply has no children.
        if (XQueryTree(display_, parentWindow, &root, &parent, &children, &count) != 0 &&
            children != nullptr) {
            // The children go both into the result and onto the stack of windows still to be
            // visited; the root itself is never in the result.
            windows.insert(windows.end(), children, children + count);
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
    }
    return windows;
}

Window XSession::waitForWindow(const std::string& name, std::chrono::milliseconds timeout, bool mapped) {
    Window found = 0;
    waitUntil(
        [&] {
            // The loop does not stop at a match: when several windows share the name, the last one
            // in the walk's order is returned.
            for (Window window : allWindows()) {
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
        const std::vector<Window> windows = allWindows();
        return std::find(windows.begin(), windows.end(), window) == windows.end();
    });
}

// The name's bytes are taken as they are, without converting their encoding. A window without a
// name, or one that has vanished, gives an empty string.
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
    // The window's own corner (0, 0) is translated to the root, because the attributes' x and y
    // are relative to the parent, which may be a window manager's frame.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

bool XSession::viewable(Window window) const {
    XWindowAttributes attributes{};
    // IsViewable also needs the ancestors to be mapped: a mapped window inside an unmapped frame
    // does not count.
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool XSession::windowManagerRunning() const {
    // A compliant window manager names its own check window on the root.
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with type None and no items, so the type and count
    // must be checked too.
    const bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

bool XSession::requestedPosition(Window window, int& x, int& y) const {
    XSizeHints hints{};
    long supplied = 0;
    // Either flag will do, whether the user or the program chose the position. On false, x and y
    // are left untouched.
    if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0 ||
        (hints.flags & (USPosition | PPosition)) == 0) {
        return false;
    }
    x = hints.x;
    y = hints.y;
    return true;
}

void XSession::sendClientMessage(Window to, long mask, Window about, const char* type, long first,
                                 long second) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = about;
    message.xclient.message_type = XInternAtom(display_, type, False);
    // Format 32 fills the longs of data.l, even where a long has 64 bits.
    message.xclient.format = 32;
    message.xclient.data.l[0] = first;
    message.xclient.data.l[1] = second;
    XSendEvent(display_, to, False, mask, &message);
    XSync(display_, False);
}

void XSession::sendDeleteWindow(Window window) {
    // With an empty event mask the server sends the event to the client that created the window.
    sendClientMessage(window, NoEventMask, window, "WM_PROTOCOLS",
                      static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)), CurrentTime);
}

void XSession::askWindowManagerToClose(Window window) {
    // Source 2: a pager or other tool acting for the user.
    sendClientMessage(DefaultRootWindow(display_), SubstructureRedirectMask | SubstructureNotifyMask, window,
                      "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

void XSession::resize(Window window, int width, int height) {
    // A window manager may intercept this and choose another size, so the new geometry need not
    // hold when the call returns.
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void XSession::moveTo(int x, int y) {
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void XSession::press(unsigned button) {
    // The event goes where the pointer is, so moveTo must come first.
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
}

void XSession::release(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}
