#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SystemErrorText.h"

FileKind FileKindOfMode(unsigned nMode)
{
    switch (nMode & S_IFMT) {
    case S_IFREG: return FileKind::Regular;
    case S_IFDIR: return FileKind::Directory;
    case S_IFIFO: return FileKind::Fifo;
    case S_IFCHR: return FileKind::CharDevice;
    case S_IFBLK: return FileKind::BlockDevice;
    case S_IFSOCK: return FileKind::Socket;
    default: return FileKind::Other;
    }
}

OpenedFile OpenRegularFile(const char* pszPath)
{
    OpenedFile file;
    // Look before opening: opening a device may itself act on it.
    struct stat st;
    if (stat(pszPath, &st) != 0) {
        file.nErrno = errno;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.kind = FileKindOfMode(st.st_mode);
        return file;
    }
    // What is there may change between the look and the open: O_NONBLOCK
    // keeps the open of a pipe from waiting for a writer, and the open file
    // itself is checked again.
    const int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.nErrno = errno;
        return file;
    }
    if (fstat(fd, &st) != 0) {
        file.nErrno = errno;
        close(fd);
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.kind = FileKindOfMode(st.st_mode);
        close(fd);
        return file;
    }
    const int nFlags = fcntl(fd, F_GETFL);
    if (nFlags >= 0) fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK);
    file.fd = fd;
    file.nSize = static_cast<int64_t>(st.st_size);
    return file;
}

std::string NotRegularFileText(FileKind kind)
{
    switch (kind) {
    case FileKind::Directory: return "파일이 아니라 폴더입니다";
    case FileKind::Fifo: return "일반 파일이 아니라 이름 있는 파이프(FIFO)입니다";
    case FileKind::CharDevice: return "일반 파일이 아니라 장치 파일(문자 장치)입니다";
    case FileKind::BlockDevice: return "일반 파일이 아니라 장치 파일(블록 장치)입니다";
    case FileKind::Socket: return "일반 파일이 아니라 소켓입니다";
    case FileKind::Regular:
    case FileKind::Other: break;
    }
    return "일반 파일이 아닙니다";
}

std::string OpenFailureText(const OpenedFile& file)
{
    if (file.kind != FileKind::Regular) return NotRegularFileText(file.kind);
    return SystemErrorText(file.nErrno);
}
