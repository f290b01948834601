/*
 * Shows a UTF-8 text converted to code page 949, or unconverted when conversion fails.
 */
#include "editor/EditorMessage.h"

#include <string>

#include "platform/Cp949.h"

int EditorMessageBox(const char* pszUtf8, unsigned nType)
{
    std::string strCp949;
    if (!Utf8ToCp949(pszUtf8, strCp949)) strCp949 = pszUtf8;
    return AfxMessageBox(strCp949.c_str(), nType);
}
