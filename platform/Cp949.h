#pragma once
// Code page 949 texts. Names and paths are kept as the bytes the files hold;
// these convert only where a window shows or takes a text.
#include <string>
#include <string_view>

// Invalid sequences become U+FFFD, so a damaged name still shows.
std::string Cp949ToUtf8(std::string_view svCp949);

// False when the text has a character code page 949 cannot hold.
bool Utf8ToCp949(std::string_view svUtf8, std::string& strCp949);
