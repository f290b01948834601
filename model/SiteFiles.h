#pragma once
// Files the program makes beside a site file (a refused drawing file's
// copy, drawings that could not be saved at a stop), and naming a site file
// in an operator message.
#include <string>

#include "platform/TimeUtil.h"

// Creates a new, empty file beside pszPath named
// "<path>.<pszTag>-YYYYMMDD-HHMMSS" from the time st, or with "-2", "-3", ...
// appended while that name is taken: an existing file, an earlier copy
// included, is never opened, let alone overwritten. Returns the file's
// descriptor (write-only) with its name in strName; -1 with errno set.
int CreateBesideFile(const char* pszPath, const char* pszTag, const SYSTEMTIME& st, std::string& strName);

// Completes a file made by CreateBesideFile once everything is written
// (bWritten): its contents and its directory entry reach the disk, and the
// descriptor is closed. 1 when the file is complete on disk; 0 with errno
// set, the file then removed so no partial copy stays behind.
int FinishBesideFile(int fd, const std::string& strName, bool bWritten);

// The path as an operator message (UTF-8, later code page 949) can show
// it: the path itself, or, when code page 949 cannot hold a folder's name,
// the file name and "(작업 폴더)": site files lie in the working folder.
std::string SitePathForMessage(const std::string& strPath);
