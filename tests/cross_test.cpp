// A build for another processor (Debian's arm64 or armhf), unpacked from
// its .deb and run with qemu-user against its sysroot on the tests' X
// server: its window, its close, the scripted session against the amd64
// build with identical pixels and titles, and the curve's samples bit for
// bit. scripts/cross.sh sets HERMITE_CROSS_QEMU (qemu-aarch64 or qemu-arm),
// HERMITE_CROSS_SYSROOT, HERMITE_CROSS_PROGRAM (the unpacked program) and
// HERMITE_CROSS_SAMPLES (its curve_samples).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "differential_session.h"
#include "editor_window.h"

namespace {

using std::chrono::milliseconds;

// Under emulation every event takes a while, and Mesa's first frames compile
// their shaders in emulated code: wait for titles and frames (which the
// helpers do) with far more patience, and allow a slow start.
constexpr milliseconds QEMU_START_TIMEOUT(60000);
constexpr milliseconds QEMU_PATIENCE(60000);

std::string environment(const char* name) { return requiredEnvironment(name, "scripts/cross.sh"); }

// The foreign program as qemu-user runs it, its libraries from the sysroot.
std::vector<std::string> underQemu(const std::string& program) {
    return {environment("HERMITE_CROSS_QEMU"), "-L", environment("HERMITE_CROSS_SYSROOT"), program};
}

// Everything a command prints on standard output; "" when it fails.
std::string outputOf(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& word : command) {
        line += "'" + word + "' ";
    }
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return "";
    }
    std::string text;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, got);
    }
    return pclose(pipe) == 0 ? text : "";
}

TEST(CrossBuild, OpensItsWhite640By480WindowUnderTheFirstTitleAndClosesWithStatusZero) {
    XSession x;
    x.setPatience(QEMU_PATIENCE);
    EditorWindow editor(x, underQemu(environment("HERMITE_CROSS_PROGRAM")), QEMU_START_TIMEOUT);
    ASSERT_TRUE(editor.started());
    EXPECT_EQ(editor.title(), FIRST_TITLE);
    EXPECT_EQ(editor.origin().width, 640);
    EXPECT_EQ(editor.origin().height, 480);
    x.sendDeleteWindow(editor.window());
    EXPECT_EQ(editor.process().waitForExit(milliseconds(30000)), 0);
    EXPECT_EQ(editor.process().consoleOutput(), "");
}

// Mesa is the same version on every architecture, and the curve's samples
// are the same to the last bit (below), so the frames are the same, with
// one exception on armhf: where a curve vertex lies exactly on the border
// between two pixel rows at a pixel's centre (the session's sample
// (267.5, 310.0)), Mesa's float viewport transform on 32-bit ARM rounds it
// to the other side of the tie, and that one line pixel is drawn one row
// lower. HERMITE_CROSS_LINE_PIXELS_OFF allows that many such pixels a
// frame; scripts/cross.sh sets it for armhf only.
TEST(CrossBuild, PlaysTheSessionToTheAmd64BuildsFramesAndTitles) {
    XSession x;
    x.setPatience(QEMU_PATIENCE);
    const std::vector<Snapshot> native = playSession(x, {HERMITE_EDITOR_PATH}, milliseconds(10000), false);
    ASSERT_EQ(native.size(), sessionLength()) << "the amd64 build did not finish the session";
    const std::vector<Snapshot> foreign =
        playSession(x, underQemu(environment("HERMITE_CROSS_PROGRAM")), QEMU_START_TIMEOUT, false);
    ASSERT_EQ(foreign.size(), sessionLength()) << "the cross build did not finish the session";
    const char* allowed = std::getenv("HERMITE_CROSS_LINE_PIXELS_OFF");
    const std::vector<int> counts =
        expectIdenticalSessions(native, foreign, "cross", allowed == nullptr ? 0 : std::atoi(allowed));
    std::string report;
    for (int count : counts) {
        report += std::to_string(count) + " ";
    }
    std::printf("pixels differing after each step: %s\n", report.c_str());
}

TEST(CrossBuild, ComputesTheCurveToTheLastBitAsAmd64Does) {
    const std::string native = outputOf({HERMITE_CURVE_SAMPLES_PATH});
    const std::string foreign = outputOf(underQemu(environment("HERMITE_CROSS_SAMPLES")));
    ASSERT_FALSE(native.empty());
    EXPECT_GT(native.size(), 1000u);
    EXPECT_TRUE(foreign == native) << "the samples differ";
}

}  // namespace
