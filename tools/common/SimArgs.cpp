/*
 * Reads simulator command-line options and parses numbers strictly. CArgReader walks the arguments
 * after the program name. Next splits an inline "=value" off a "--" option and keeps it. Value
 * then returns that inline part or takes the following argument. HasValue lets a caller check
 * first, for options whose value may be absent. The Parse functions accept only a whole string
 * within the given range.
 */
#include "SimArgs.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sim {

CArgReader::CArgReader(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) m_args.emplace_back(argv[i]);
}

bool CArgReader::Next(std::string& strName)
{
    if (m_idx >= m_args.size()) return false;
    const std::string& strArg = m_args[m_idx++];
    // Only arguments starting with "--" are split at the first '=', so a plain value keeps any '='
    // it holds; "--port=5000" gives the name "--port" and the inline value "5000".
    size_t posEq = strArg.rfind("--", 0) == 0 ? strArg.find('=') : std::string::npos;
    m_bInline = posEq != std::string::npos;
    strName = m_bInline ? strArg.substr(0, posEq) : strArg;
    m_strInline = m_bInline ? strArg.substr(posEq + 1) : std::string();
    return true;
}

bool CArgReader::HasValue() const
{
    return m_bInline || (m_idx < m_args.size() && m_args[m_idx].rfind("--", 0) != 0);
}

bool CArgReader::Value(std::string& strValue)
{
    if (m_bInline) {
        strValue = m_strInline;
        // Cleared so that a second Value call for the same option takes the next argument instead
        // of the inline text again.
        m_bInline = false;
        return true;
    }
    if (m_idx >= m_args.size()) return false;
    strValue = m_args[m_idx++];
    return true;
}

bool ParseInt(const std::string& str, long nMin, long nMax, long& nOut)
{
    // The first character must be a digit or '-', which rejects leading spaces and '+' that strtol
    // would otherwise skip or accept.
    if (str.empty() || !(std::isdigit(static_cast<unsigned char>(str[0])) || str[0] == '-')) return false;
    // Decimal unless written as 0x..: a leading zero is no octal prefix here.
    bool bHex = str.size() > 2 && str[0] == '0' && (str[1] == 'x' || str[1] == 'X');
    errno = 0;
    char* pEnd = nullptr;
    long n = std::strtol(str.c_str(), &pEnd, bHex ? 16 : 10);
    // *pEnd must be the terminator, so trailing text such as "12ms" fails, and errno catches
    // values beyond the range of long.
    if (errno != 0 || *pEnd != '\0' || n < nMin || n > nMax) return false;
    nOut = n;
    return true;
}

bool ParseIntList(const std::string& str, long nMin, long nMax, std::vector<long>& out)
{
    out.clear();
    size_t pos = 0;
    for (;;) {
        size_t posComma = str.find(',', pos);
        long n = 0;
        // An empty item, as in "1,,2" or a trailing comma, fails ParseInt, and then the whole list
        // is rejected.
        if (!ParseInt(str.substr(pos, posComma == std::string::npos ? std::string::npos : posComma - pos), nMin, nMax, n))
            return false;
        out.push_back(n);
        if (posComma == std::string::npos) return true;
        pos = posComma + 1;
    }
}

bool ParseSeconds(const std::string& str, double& dOut)
{
    if (str.empty()) return false;
    errno = 0;
    char* pEnd = nullptr;
    double d = std::strtod(str.c_str(), &pEnd);
    // isfinite rejects "inf" and "nan", which strtod accepts; the upper bound is 86400 seconds,
    // one day.
    if (errno != 0 || *pEnd != '\0' || !std::isfinite(d) || d < 0 || d > 86400.0) return false;
    dOut = d;
    return true;
}

}  // namespace sim
