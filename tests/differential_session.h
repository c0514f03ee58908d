// One scripted session, played the same way on two builds of the editor on
// the same X server (the Linux build and the Windows one under Wine, or the
// amd64 build and an ARM one under qemu), with the title and the frame
// after every step; and the comparison of two plays.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "editor_window.h"

// freeglut's menu on Windows: its window never takes activation, so the
// press on an item only reaches it as the click that activates it, and the
// item is chosen at the release. The release goes to the menu, not the
// editor, so no title follows.
void chooseOnWindows(XSession& x, EditorWindow& editor, int index, int atX, int atY);

struct Snapshot {
    std::string title;
    PixelImage frame;
};

size_t sessionLength();

// Starts the command's editor and plays the session on it (choosing from
// its menu as on Windows when asked) at the desktop scale it is started on;
// the snapshot after each step, fewer when a step failed.
std::vector<Snapshot> playSession(XSession& x, const std::vector<std::string>& command,
                                  std::chrono::milliseconds startTimeout, bool windowsMenu, double scale = 1.0);

// The two plays must agree at every step: equal titles, and every pixel
// equal, or with `linePixelsOff` > 0 at most that many pixels a frame that
// are a line pixel drawn one row or column off (its colour lies next to it
// in the other frame, both ways). Frames that differ are saved as
// /tmp/hermite-differential-<step>-*.ppm. Returns the differing pixels per step.
std::vector<int> expectIdenticalSessions(const std::vector<Snapshot>& reference, const std::vector<Snapshot>& other,
                                         const std::string& otherName, int linePixelsOff = 0);
