#pragma once
// The start of the small tools that write files for a maintainer (the demo
// site, the README's pictures, the icon strip): their usage, and no need of
// a display.
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Checks the arguments of a tool that takes nMin to nMax plain arguments
// (paths, numbers). "--help" or "-h" prints the usage on stdout: the tool
// ends with 0. Too few or too many arguments, or one that starts with '-'
// (an option the tool does not have, never a name to create), print it on
// stderr: the tool ends with 2. Returns -1 when the tool goes on.
inline int CheckToolArgs(int argc, char** argv, int nMin, int nMax, const char* pszUsage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(pszUsage, stdout);
            return 0;
        }
    }
    bool bOk = argc - 1 >= nMin && argc - 1 <= nMax;
    for (int i = 1; i < argc && bOk; ++i) bOk = argv[i][0] != '-';
    if (bOk) return -1;
    std::fputs(pszUsage, stderr);
    return 2;
}

// The tools draw into images and offscreen windows only: unless the caller
// has chosen a Qt platform, one that needs no display is taken. Called
// before the Qt application is made.
inline void UseOffscreenUnlessChosen()
{
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    if (!pszPlatform || !*pszPlatform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}
