/*
 * Converts each operator text from UTF-8 to code page 949 and checks its byte length against its
 * field's limit, name first and then path. The first text that fails stops the check and leaves
 * its rule's message, also converted, in *pstrMsg, so *pstrPath stays untouched when the name
 * fails.
 */
#include "editor/DrawingTexts.h"

#include "editor/DrawingTable.h"
#include "platform/Cp949.h"

namespace {

struct TextRule {
    int32_t nMaxBytes;
    const char* pszTooLong;    // UTF-8
    const char* pszNoCp949;    // UTF-8
};

constexpr TextRule RULE_NAME = {
    BDI_NAME_MAX_BYTES,
    "도면 이름이 너무 깁니다.\n이름은 최대 255 바이트(한글은 한 글자에 2 바이트)까지 입력할 수 있습니다.",
    "도면 이름에 저장할 수 없는 문자가 있습니다.",
};
constexpr TextRule RULE_PATH = {
    BDI_PATH_MAX_BYTES,
    "도면 이미지 파일 경로가 너무 깁니다.\n경로는 최대 259 바이트(한글은 한 글자에 2 바이트)까지 입력할 수 있습니다.",
    "도면 이미지 파일 경로에 저장할 수 없는 문자가 있습니다.",
};

bool PrepareOne(const std::string& strUtf8, const TextRule& rule, std::string* pstrOut, std::string* pstrMsg)
{
    const char* pszMsg = nullptr;
    if (!Utf8ToCp949(strUtf8, *pstrOut))
        pszMsg = rule.pszNoCp949;
    else if (static_cast<int64_t>(pstrOut->size()) > rule.nMaxBytes)
        pszMsg = rule.pszTooLong;
    if (!pszMsg) return true;
    Utf8ToCp949(pszMsg, *pstrMsg);
    return false;
}

}  // namespace

bool PrepareDrawingTexts(const std::string& strNameUtf8, const std::string& strPathUtf8, std::string* pstrName,
                         std::string* pstrPath, std::string* pstrMsg)
{
    return PrepareOne(strNameUtf8, RULE_NAME, pstrName, pstrMsg)
        && PrepareOne(strPathUtf8, RULE_PATH, pstrPath, pstrMsg);
}
