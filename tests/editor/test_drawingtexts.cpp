/*
 * Checks that PrepareDrawingTexts converts a drawing's UTF-8 name and image path to code page 949
 * and returns true. It accepts a name of up to 255 bytes and a path of up to 259 bytes in that
 * encoding. Longer texts, or characters with no code page 949 form, return false with a message.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/DrawingTexts.h"
#include "platform/Cp949.h"

namespace {

TEST(DrawingTexts, LimitsCountCodePage949BytesAndUnwritableCharactersAreRefused)
{
    // 127 two-byte syllables make 254 bytes, so one more ASCII letter reaches 255 and one more
    // syllable makes 256.
    const std::string strKor127 = [] {
        std::string s;
        for (int i = 0; i < 127; ++i) s += "가";  // 2 bytes each in code page 949
        return s;
    }();
    struct Case {
        std::string strName, strPath;
        bool bOk;
        const char* pszMsgStart;  // UTF-8
    };
    const Case bufCase[] = {
        {strKor127 + "a", std::string(259, 'p'), true, ""},               // 255 and 259 bytes
        {strKor127 + "가", "p.png", false, "도면 이름이 너무 깁니다."},     // 256 bytes
        {"B1F", std::string(260, 'p'), false, "도면 이미지 파일 경로가 너무 깁니다."},
        {"B1F \xF0\x9F\x98\x80", "p.png", false, "도면 이름에 저장할 수 없는 문자가 있습니다."},
        {"B1F", "/plans/\xE2\x82\xAC.png", true, ""},  // the euro sign has a code page 949 form
        {"   ", " ", true, ""},                          // blanks are texts like any other
    };
    for (const Case& c : bufCase) {
        SCOPED_TRACE(c.strName.substr(0, 10) + " / " + c.strPath.substr(0, 10));
        std::string strName, strPath, strMsg;
        EXPECT_EQ(PrepareDrawingTexts(c.strName, c.strPath, &strName, &strPath, &strMsg), c.bOk);
        if (c.bOk) {
            EXPECT_EQ(Cp949ToUtf8(strName), c.strName);
            EXPECT_EQ(Cp949ToUtf8(strPath), c.strPath);
        } else {
            // rfind with position 0 matches only at the start, so this checks that the converted
            // message begins with the expected text.
            EXPECT_EQ(Cp949ToUtf8(strMsg).rfind(c.pszMsgStart, 0), 0u) << Cp949ToUtf8(strMsg);
        }
    }
}

}  // namespace
