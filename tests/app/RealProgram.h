#pragma once
// The real executable on the real ports (every test that starts it holds
// the CTest resource lock parvio_real_ports): a scratch copy of the demo
// site, and the program started offscreen in a site folder.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/ChildProcess.h"

inline void CopyDemoSite(const std::filesystem::path& dir)
{
    for (const auto& e : std::filesystem::directory_iterator(PARVIO_EXAMPLES_DIR))
        std::filesystem::copy(e.path(), dir / e.path().filename());
}

// Started with the site as its working folder.
inline std::unique_ptr<CChildProcess> StartParvioIn(const std::filesystem::path& dir)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CCurrentDirGuard cwd(dir);
    return std::make_unique<CChildProcess>(PARVIO_PATH, std::vector<std::string>{});
}
