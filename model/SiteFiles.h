#pragma once
// Files the program writes beside a site file (a refused drawing file's
// copy, drawings that could not be saved at a stop, the new drawing file of
// a save), and naming a site file in an operator message.
//
// A file written here appears under its final name only once it is whole
// and on disk, so a kill or a power cut in the middle leaves nothing that
// looks complete. Until then it has no name at all (an unnamed file in the
// folder); where the file system has no unnamed files it carries a
// temporary name "<file name>.saving-XXXXXX", which the next start removes
// (RemoveSaveLeftovers).
#include <string>

#include "platform/TimeUtil.h"

// Tests only: each errno that is not 0 makes one system call of the
// writes here fail with that errno instead of being made, as a file system
// or a user would have it fail.
struct SiteFileFaults {
    int nTmpFileOpen = 0;    // open(O_TMPFILE); EOPNOTSUPP: no unnamed files
    int nLinkEmptyPath = 0;  // linkat(AT_EMPTY_PATH); ENOENT: a user without CAP_DAC_READ_SEARCH
    int nLink = 0;           // link() of a temporary name; EPERM: no hard links (FAT, exFAT, SMB)
    int nListAttributes = 0; // (f)listxattr() of the old file
    int nGetAttribute = 0;   // (f)getxattr() of the old file
    int nSetAttribute = 0;   // fsetxattr(); ENOTSUP: a file system without them, EPERM: one the program may not set
    void (*pfnMade)(int fd) = nullptr;  // sees each new file as it is made, before anything is given or written
};
extern SiteFileFaults g_siteFileFaults;

class CNewSiteFile {
public:
    CNewSiteFile() = default;
    ~CNewSiteFile();  // an unfinished file is discarded
    CNewSiteFile(const CNewSiteFile&) = delete;
    CNewSiteFile& operator=(const CNewSiteFile&) = delete;

    // Starts a new, empty file in the folder of strBeside with the
    // permission bits nMode (less the umask). The descriptor (write-only),
    // or -1 with errno set.
    int Create(const std::string& strBeside, unsigned nMode);
    int Fd() const { return m_fd; }

    // Brings everything written to the disk. 1, or 0 with errno set.
    int Sync();

    // Syncs the file and gives it the first free name
    // "<strBeside>.<pszTag>-YYYYMMDD-HHMMSS" from the time st, or with "-2",
    // "-3", ... appended while that name is taken: an existing file, an
    // earlier copy included, is never replaced. The folder is synced after.
    // 1 with the name in strName; 0 with errno set, the file discarded.
    int PublishBeside(const char* pszTag, const SYSTEMTIME& st, std::string& strName);

    // Syncs the file and renames it over strBeside, replacing what was
    // there in one step, then syncs the folder. 1; 0 with errno set, the file
    // discarded and strBeside as it was.
    int Replace();

    // Closes and removes the file, unless it was given its final name.
    void Discard();

private:
    int LinkTo(const std::string& strName);

    int m_fd = -1;
    bool m_bSynced = false;
    std::string m_strBeside;  // the site file it is made beside
    std::string m_strTemp;    // its temporary name; empty while it has none
};

// Removes what an interrupted write left beside strPath: regular files
// named exactly "<file name>.saving-" and six letters or digits. Nothing
// else is touched, and nothing more once a stop is requested.
void RemoveSaveLeftovers(const std::string& strPath);

// The file a write to strPath lands in: symbolic links followed, a relative
// target taken from the link's folder. A link whose target does not exist
// yet names that target (a write would create it). False with errno set
// when a link cannot be read or the chain does not end (as the system
// judges it: after 40 links).
bool ResolveLinks(const std::string& strPath, std::string* pstrFile);

// The path as an operator message (UTF-8, later code page 949) can show
// it: the path itself, or, when code page 949 cannot hold a folder's name,
// the file name and "(작업 폴더)": site files lie in the working folder.
std::string SitePathForMessage(const std::string& strPath);
