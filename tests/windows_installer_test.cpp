// The MSI installer under Wine, in the private prefix that scripts/windows.sh
// makes for this run (WINEPREFIX): it installs into Program Files with a
// Start-menu shortcut and an Add/Remove Programs entry, the installed program
// runs, a newer version replaces an older one, and uninstalling leaves
// nothing behind. scripts/windows.sh sets HERMITE_WINDOWS_MSI and
// HERMITE_WINDOWS_NEXT_MSI (the same program under the next version).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "editor_window.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const char* const UNINSTALL_KEY = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)";

std::string environment(const char* name) { return requiredEnvironment(name, "scripts/windows.sh"); }

// Wine reaches the host's files through drive Z:.
std::string windowsPath(const std::string& path) {
    std::string converted = "Z:" + path;
    std::replace(converted.begin(), converted.end(), '/', '\\');
    return converted;
}

struct WineRun {
    int status;
    std::string output;
};

WineRun runUnderWine(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{environment("HERMITE_WINE")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EditorProcess process(command);
    const int status = process.waitForExit(milliseconds(120000));
    return {status, process.consoleOutput()};
}

// Runs a Windows command under Wine and returns what it printed; fails the
// test when it does not end with status 0.
std::string wine(const std::vector<std::string>& arguments) {
    const WineRun run = runUnderWine(arguments);
    EXPECT_EQ(run.status, 0) << "wine " << ::testing::PrintToString(arguments) << " failed; it printed:\n"
                             << run.output;
    return run.output;
}

// A read-only query of state that no process is changing any more: when
// the reading tool itself fails, one more reading tells a failed tool from
// a missing key, which fails both times. The first failure is shown.
std::string query(const std::vector<std::string>& arguments) {
    const WineRun first = runUnderWine(arguments);
    if (first.status == 0) {
        return first.output;
    }
    std::cerr << "wine " << ::testing::PrintToString(arguments) << " ended with status " << first.status
              << " and printed:\n" << first.output << "reading once more\n";
    return wine(arguments);
}

void install(const std::string& msi) { wine({"msiexec", "/i", windowsPath(msi), "/qn"}); }

fs::path driveC() { return fs::path(environment("WINEPREFIX")) / "drive_c"; }
fs::path installFolder() { return driveC() / "Program Files" / "Hermite Editor"; }

// Every file under drive C:, as paths relative to it.
std::set<std::string> filesOnDriveC() {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(driveC())) {
        if (!entry.is_directory()) {
            files.insert(fs::relative(entry.path(), driveC()).string());
        }
    }
    return files;
}

// The Start-menu shortcut. A per-machine install puts it in the common
// Start menu on Windows; Wine's msi puts it in the user's.
std::vector<fs::path> startMenuShortcuts() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(driveC())) {
        if (entry.path().filename() == "Hermite Editor.lnk" &&
            entry.path().parent_path().string().find("Start Menu/Programs") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The Add/Remove Programs entries that name the editor: each key's values.
std::vector<std::string> uninstallEntries() {
    const std::string listing = query({"reg", "query", UNINSTALL_KEY, "/s"});
    std::vector<std::string> entries;
    size_t start = listing.find("HKEY_");
    while (start != std::string::npos) {
        const size_t next = listing.find("HKEY_", start + 1);
        const std::string entry = listing.substr(start, next == std::string::npos ? next : next - start);
        if (entry.find("Hermite Editor") != std::string::npos) {
            entries.push_back(entry);
        }
        start = next;
    }
    return entries;
}

bool hasValue(const std::string& entry, const std::string& name, const std::string& value) {
    const size_t at = entry.find("    " + name + "    ");
    if (at == std::string::npos) {
        return false;
    }
    const size_t end = entry.find_first_of("\r\n", at);
    const std::string line = entry.substr(at, end - at);
    return line.size() >= value.size() && line.compare(line.size() - value.size(), value.size(), value) == 0;
}

// The version the .msi's name carries: hermite-editor-<version>-x64.msi.
std::string versionOf(const std::string& msi) {
    const std::string name = fs::path(msi).filename().string();
    const std::string prefix = "hermite-editor-";
    return name.substr(prefix.size(), name.size() - prefix.size() - std::string("-x64.msi").size());
}

TEST(WindowsInstaller, InstallsARunnableProgramWithShortcutAndEntryAndUninstallsWithoutTrace) {
    const std::string msi = environment("HERMITE_WINDOWS_MSI");
    const std::set<std::string> before = filesOnDriveC();

    install(msi);
    EXPECT_TRUE(fs::is_regular_file(installFolder() / "hermite-editor.exe"));
    EXPECT_TRUE(fs::is_regular_file(installFolder() / "LICENSE.txt"));
    EXPECT_EQ(startMenuShortcuts().size(), 1u) << "one Start-menu shortcut";
    const std::vector<std::string> entries = uninstallEntries();
    ASSERT_EQ(entries.size(), 1u) << "one Add/Remove Programs entry";
    EXPECT_TRUE(hasValue(entries[0], "DisplayName", "Hermite Editor")) << entries[0];
    EXPECT_TRUE(hasValue(entries[0], "Publisher", "The hermite-editor authors")) << entries[0];
    EXPECT_TRUE(hasValue(entries[0], "DisplayVersion", versionOf(msi))) << entries[0];
    // Add/Remove Programs shows the product's icon, which msi keeps with the
    // product's registration.
    const std::string products = query({"reg", "query", R"(HKLM\Software\Classes\Installer\Products)", "/s"});
    EXPECT_NE(products.find("HermiteEditor.ico"), std::string::npos) << "no product icon registered";

    {
        XSession x;
        EditorWindow editor(x, {environment("HERMITE_WINE"), (installFolder() / "hermite-editor.exe").string()},
                            milliseconds(60000));
        ASSERT_TRUE(editor.started());
        EXPECT_EQ(editor.title(), FIRST_TITLE);
    }

    wine({"msiexec", "/x", windowsPath(msi), "/qn"});
    EXPECT_FALSE(fs::exists(installFolder()));
    EXPECT_TRUE(startMenuShortcuts().empty());
    EXPECT_TRUE(uninstallEntries().empty());
    std::vector<std::string> left;
    for (const std::string& file : filesOnDriveC()) {
        if (before.count(file) == 0) {
            left.push_back(file);
        }
    }
    EXPECT_TRUE(left.empty()) << "left behind: " << ::testing::PrintToString(left);
}

TEST(WindowsInstaller, ANewerVersionReplacesTheOlderOne) {
    const std::string older = environment("HERMITE_WINDOWS_MSI");
    const std::string newer = environment("HERMITE_WINDOWS_NEXT_MSI");
    install(older);
    install(newer);
    const std::vector<std::string> entries = uninstallEntries();
    ASSERT_EQ(entries.size(), 1u) << "not one entry, the newer's: " << ::testing::PrintToString(entries);
    EXPECT_TRUE(hasValue(entries[0], "DisplayVersion", versionOf(newer))) << entries[0];
    EXPECT_TRUE(fs::is_regular_file(installFolder() / "hermite-editor.exe"));
    EXPECT_EQ(startMenuShortcuts().size(), 1u);

    wine({"msiexec", "/x", windowsPath(newer), "/qn"});
    EXPECT_FALSE(fs::exists(installFolder()));
    EXPECT_TRUE(uninstallEntries().empty());
}

}  // namespace
