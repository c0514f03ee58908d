// The program as the Debian package installs it, unpacked into a folder of
// its own: it must be the real editor. scripts/package.sh unpacks the
// package and sets HERMITE_INSTALLED_ROOT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor_window.h"

namespace {

TEST(InstalledPackage, ItsProgramOpensTheEditorAndAClickPlacesAPoint) {
    const char* root = std::getenv("HERMITE_INSTALLED_ROOT");
    ASSERT_NE(root, nullptr) << "HERMITE_INSTALLED_ROOT is not set: run this through scripts/package.sh";
    XSession x;
    EditorWindow editor(x, {std::string(root) + "/usr/bin/hermite-editor"}, std::chrono::milliseconds(10000));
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

}  // namespace
