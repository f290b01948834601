// The tools that write files for a maintainer behave as command-line tools:
// they need no display, answer --help with their usage, and make nothing
// for an option they do not have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "model/InfoBDA.h"
#include "support/TempDir.h"

namespace {

// Every tool here gets the same command-line checks.
const char* const g_bufTool[] = {MAKE_DEMO_SITE_PATH, MAKE_STATE_ICONS_PATH, PARVIO_GRAB_PATH, PARVIO_GRAB_CDA_PATH,
                                 PARVIO_GRAB_SETTINGS_PATH};

// Takes the display away for one test and gives it back afterwards.
class CNoDisplay {
public:
    // Records whether each variable existed and what it held, then unsets it; children spawned
    // meanwhile copy environ and so do not see it.
    CNoDisplay()
    {
        for (const char* pszName : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* pszValue = std::getenv(pszName);
            m_saved.push_back({pszName, pszValue ? pszValue : "", pszValue != nullptr});
            unsetenv(pszName);
        }
    }
    ~CNoDisplay()
    {
        // Only variables that existed are restored; absent ones stay absent.
        for (const Saved& s : m_saved)
            if (s.bSet) setenv(s.strName.c_str(), s.strValue.c_str(), 1);
    }
    CNoDisplay(const CNoDisplay&) = delete;
    CNoDisplay& operator=(const CNoDisplay&) = delete;

private:
    struct Saved {
        std::string strName, strValue;
        bool bSet;
    };
    std::vector<Saved> m_saved;
};

TEST(FileTools, HelpPrintsTheUsageAndAnUnknownOptionMakesNothing)
{
    CTempDir dir;
    // Children inherit this working directory, so any file a tool writes by relative path lands in
    // dir, where the final emptiness check finds it.
    CCurrentDirGuard cwd(dir.Path());
    for (const char* pszTool : g_bufTool) {
        SCOPED_TRACE(pszTool);
        for (const char* pszHelp : {"--help", "-h"}) {
            CChildProcess help(pszTool, {pszHelp});
            EXPECT_NE(help.WaitLine("usage: "), "") << help.Transcript();
            // Printing the usage should end with status 0.
            EXPECT_EQ(help.WaitExit(), 0);
        }
        CChildProcess unknown(pszTool, {"--site"});
        // An unknown option and a run with no arguments are both expected to exit with status 2.
        EXPECT_EQ(unknown.WaitExit(), 2);
        CChildProcess none(pszTool, {});
        EXPECT_EQ(none.WaitExit(), 2);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(FileTools, TheDemoSiteIsMadeWithoutADisplay)
{
    CTempDir dir;
    const std::string strSite = dir.File("site");
    {
        // The block restores the display variables before the checks below.
        CNoDisplay noDisplay;
        CChildProcess make(MAKE_DEMO_SITE_PATH, {strSite});
        // A longer deadline; a tool still running after it is killed and gives -1.
        ASSERT_EQ(make.WaitExit(30000), 0) << make.Transcript();
    }
    for (const char* pszFile : {"Overview.png", "B3F.png", "B4F.png", "DebugData_CCM1.txt", "DebugData_CCM2.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "site" / pszFile)) << pszFile;
    InfoBDAHeader iBDA{};
    // The test expects the loader to return 1 for the site's InfoBDA.dat.
    ASSERT_EQ(LoadInfoBDAFile((strSite + "/InfoBDA.dat").c_str(), iBDA), 1);
    EXPECT_EQ(iBDA.nMainBDI, 4);
    FreeInfoBDA(iBDA);
}

}  // namespace
