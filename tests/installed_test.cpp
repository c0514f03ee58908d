// The program as the Debian package installs it, unpacked into a folder of
// its own: it must be the real editor. scripts/package.sh unpacks the
// package and sets HERMITE_INSTALLED_ROOT.
// GoogleTest first: Xlib's macros (None, Bool, Status) break its headers.
// clang-format off
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor_window.h"
#include "window_icon.h"
// clang-format on

namespace {

constexpr const char* APP_ID = "invalid.hermite_editor.HermiteEditor";

std::string installedRoot() {
    const char* root = std::getenv("HERMITE_INSTALLED_ROOT");
    return root == nullptr ? std::string() : root;
}

// A key of the launcher's [Desktop Entry], or "" when it has none.
std::string desktopEntryValue(const std::string& key) {
    std::ifstream entry(installedRoot() + "/usr/share/applications/" + APP_ID + ".desktop");
    std::string line;
    while (std::getline(entry, line)) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

long cardinal(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 1) {
            value = *reinterpret_cast<const long*>(data);
        }
        XFree(data);
    }
    return value;
}

TEST(InstalledPackage, ItsProgramOpensTheEditorAndAClickPlacesAPoint) {
    ASSERT_NE(installedRoot(), "") << "HERMITE_INSTALLED_ROOT is not set: run this through scripts/package.sh";
    XSession x;
    EditorWindow editor(x, {installedRoot() + "/usr/bin/hermite-editor"}, std::chrono::milliseconds(10000));
    ASSERT_TRUE(editor.started());
    EXPECT_EQ(editor.title(), FIRST_TITLE);
    EXPECT_EQ(editor.origin().width, 640);
    EXPECT_EQ(editor.origin().height, 480);

    editor.click(LEFT, 320, 240);
    const PixelImage f = editor.settled();
    EXPECT_TRUE(squareAt(f, 320, 240));
    EXPECT_EQ(f.count(BLACK), 100) << "one point, and nothing else in black";
    EXPECT_TRUE(editor.process().running());
    EXPECT_EQ(editor.process().consoleOutput(), "");
}

// What a dock needs to tie the running window to its launcher and show it:
// the class the launcher names, the process, and the launcher's own icon.
TEST(InstalledPackage, ItsWindowNamesItsLauncherProcessAndIcon) {
    ASSERT_NE(installedRoot(), "") << "HERMITE_INSTALLED_ROOT is not set: run this through scripts/package.sh";
    XSession x;
    EditorWindow editor(x, {installedRoot() + "/usr/bin/hermite-editor"}, std::chrono::milliseconds(10000));
    ASSERT_TRUE(editor.started());

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(x.display(), editor.window(), &hint), 0) << "the window has no WM_CLASS";
    const std::string instance = hint.res_name;
    const std::string windowClass = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(instance, "hermite-editor");
    EXPECT_NE(desktopEntryValue("StartupWMClass"), "") << "the launcher names no window class";
    EXPECT_EQ(windowClass, desktopEntryValue("StartupWMClass"));

    EXPECT_EQ(cardinal(x.display(), editor.window(), "_NET_WM_PID"), editor.process().pid());

    const std::vector<IconImage> icons = windowIcons(x.display(), editor.window());
    for (int size : {16, 32, 48, 128}) {
        EXPECT_EQ(iconOfSize(icons, size).width, size) << "no " << size << " px icon";
    }
    const IconImage installed =
        loadPng(installedRoot() + "/usr/share/icons/hicolor/48x48/apps/" + APP_ID + ".png");
    ASSERT_EQ(installed.width, 48) << "the installed 48 px icon cannot be read";
    EXPECT_EQ(differingIconPixels(iconOfSize(icons, 48), installed, 0), 0)
        << "the window's 48 px icon is not the launcher's";
    EXPECT_EQ(editor.process().consoleOutput(), "");
}

}  // namespace
