/*
 * Turns an errno value into a fixed Korean phrase followed by " (오류 N)", so the operator reads
 * words while the number stays available to look up. Several values share one phrase, and any
 * value not listed falls to a generic phrase.
 */
#include "platform/SystemErrorText.h"

#include <cerrno>

namespace {

// The errors a file operation of this program can meet.
const char* SystemErrorWords(int nErrno)
{
    // EACCES and EPERM, ENOSPC and EDQUOT, EMFILE and ENFILE, and EBUSY and ETXTBSY each give the
    // same words.
    switch (nErrno) {
    case EACCES:
    case EPERM: return "권한이 없습니다";
    case EROFS: return "읽기 전용 저장 장치입니다";
    case ENOSPC:
    case EDQUOT: return "저장 공간이 부족합니다";
    case EFBIG: return "파일 크기 제한에 걸렸습니다";
    case EISDIR: return "파일이 아니라 폴더입니다";
    case ENOTDIR: return "경로 중간에 폴더가 아닌 것이 있습니다";
    case ENOENT: return "파일이나 폴더가 없습니다";
    case ENOTEMPTY: return "비어 있지 않은 폴더입니다";
    case ELOOP: return "심볼릭 링크가 너무 많이 이어집니다";
    case ENAMETOOLONG: return "경로가 너무 깁니다";
    case EIO: return "저장 장치에서 입출력 오류가 났습니다";
    case EMFILE:
    case ENFILE: return "더 열 수 있는 파일이 없습니다";
    case ENOMEM: return "메모리가 부족합니다";
    case EBUSY:
    case ETXTBSY: return "다른 곳에서 사용 중입니다";
    case EXDEV: return "다른 저장 장치로는 옮길 수 없습니다";
    case EINVAL: return "잘못된 요청입니다";
    default: return "알 수 없는 시스템 오류입니다";
    }
}

}  // namespace

std::string SystemErrorText(int nErrno)
{
    // An unlisted number, negative ones included, still shows its own value after the generic
    // phrase.
    return std::string(SystemErrorWords(nErrno)) + " (오류 " + std::to_string(nErrno) + ")";
}
