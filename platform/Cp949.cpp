/*
 * Converts text between code page 949 bytes and UTF-8 through iconv, each call opening its own
 * conversion descriptor, owned by a small wrapper that closes it. Cp949ToUtf8 converts in pieces:
 * when Convert stops at a bad byte, the output up to that byte is kept, U+FFFD is appended, and
 * conversion starts again one byte further on. Utf8ToCp949 gives up at the first failure.
 */
#include "platform/Cp949.h"

#include <cerrno>
#include <iconv.h>

namespace {

class CIconv {
public:
    CIconv(const char* pszTo, const char* pszFrom) : m_cd(iconv_open(pszTo, pszFrom)) {}
    ~CIconv()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; at an invalid input sequence returns false
    // with the position of the offending byte in nFailAt.
    bool Convert(std::string_view sv, std::string& strOut, size_t& nFailAt)
    {
        strOut.clear();
        char* pIn = const_cast<char*>(sv.data());
        size_t nIn = sv.size();
        char buf[256];
        while (nIn > 0) {
            char* pOut = buf;
            size_t nOut = sizeof(buf);
            // E2BIG only means the 256-byte buffer is full: its contents are appended and the loop
            // goes on with what is left of the input. Any other error, an incomplete sequence at
            // the end included, ends the call.
            size_t r = iconv(m_cd, &pIn, &nIn, &pOut, &nOut);
            strOut.append(buf, static_cast<size_t>(pOut - buf));
            if (r == static_cast<size_t>(-1) && errno != E2BIG) {
                nFailAt = static_cast<size_t>(pIn - sv.data());
                // Resets the descriptor's shift state, so a later Convert on the same descriptor
                // starts clean.
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
                return false;
            }
        }
        return true;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string Cp949ToUtf8(std::string_view svCp949)
{
    CIconv cv("UTF-8", "CP949");
    std::string strResult;
    // When the descriptor cannot be opened, the bytes come back unchanged instead of being lost.
    if (!cv.Valid()) return std::string(svCp949);
    while (!svCp949.empty()) {
        std::string strPart;
        size_t nFailAt = 0;
        if (cv.Convert(svCp949, strPart, nFailAt)) {
            strResult += strPart;
            break;
        }
        strResult += strPart;
        strResult += "\xEF\xBF\xBD";
        // Example: with the 3rd of 10 bytes invalid, nFailAt is 2, the output for bytes 0 to 1 and
        // one U+FFFD are kept, and the loop resumes at byte 3.
        svCp949.remove_prefix(nFailAt + 1);
    }
    return strResult;
}

bool Utf8ToCp949(std::string_view svUtf8, std::string& strCp949)
{
    CIconv cv("CP949", "UTF-8");
    size_t nFailAt = 0;
    // On failure strCp949 holds the text converted before the bad character; it is left untouched
    // if the descriptor could not be opened.
    return cv.Valid() && cv.Convert(svUtf8, strCp949, nFailAt);
}
