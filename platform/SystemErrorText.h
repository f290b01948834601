#pragma once
// A system error (errno) in words for the operator, who reads Korean, with
// its number, so whoever helps can still look it up.
#include <string>

// UTF-8, e.g. "권한이 없습니다 (오류 13)".
std::string SystemErrorText(int nErrno);
