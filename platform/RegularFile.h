#pragma once
// Opening a site file (configuration text, drawing file, drawing image) for
// reading. Whatever stands under its name may be a named pipe, a device or
// a link into another file system: the open never waits for a writer, and
// only a regular file is read, so loading can neither hang nor read without
// end. A file that is not regular counts as one that cannot be read.
#include <cstdint>
#include <string>

// What stands at a path.
enum class FileKind { Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Other };

struct OpenedFile {
    int fd = -1;                       // open for reading (blocking, close-on-exec), or -1
    int64_t nSize = 0;                 // the file's size when it was opened: read no more
    FileKind kind = FileKind::Regular; // what the path leads to, when that is why it was not opened
    int nErrno = 0;                    // the system error, when the open itself failed
};

// Opens pszPath (links followed) for reading when it leads to a regular
// file. Otherwise fd is -1 and either kind names what is there instead or
// nErrno says why it could not be opened (ENOENT: nothing there).
OpenedFile OpenRegularFile(const char* pszPath);

// Why an OpenRegularFile failed, for the operator (UTF-8, Korean): what
// stands there instead of a file ("일반 파일이 아니라 이름 있는 파이프(FIFO)입니다"),
// or the system error with its number.
std::string OpenFailureText(const OpenedFile& file);

// What stands there, for a kind that is not Regular (UTF-8, Korean).
std::string NotRegularFileText(FileKind kind);

// The kind of an st_mode.
FileKind FileKindOfMode(unsigned nMode);
