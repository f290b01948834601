#pragma once
// The process's file-creation mask, read without changing it: a file the
// program makes for nobody in particular gets what any new file would.

// The umask, from the kernel's account of this process; where that cannot
// be read (no /proc), set and put back at once.
unsigned CurrentUmask();

// The same with the account read from pszStatus ("/proc/self/status"). A
// file without a "Umask:" line takes the set-and-put-back route.
unsigned CurrentUmaskFrom(const char* pszStatus);
