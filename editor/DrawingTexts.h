#pragma once
// The name and image path the operator types, made ready for a drawing
// record: converted to code page 949 and checked against the field. A text
// that does not fit (255 bytes of name, 259 of path) or that holds a
// character code page 949 cannot write is refused with the message the
// dialog shows, before any table operation.
#include <string>

// Converts both texts (UTF-8) into *pstrName and *pstrPath. Returns true
// when both fit; false with the operator's message (code page 949) in
// *pstrMsg otherwise.
bool PrepareDrawingTexts(const std::string& strNameUtf8, const std::string& strPathUtf8, std::string* pstrName,
                         std::string* pstrPath, std::string* pstrMsg);
