#include "model/DebugData.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "model/DevTable.h"
#include "model/SiteFiles.h"
#include "platform/Cp949.h"
#include "platform/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "platform/SystemErrorText.h"
#include "platform/TimeUtil.h"

const char* const STR_ERR_USM_ID = "ERROR: Invalid USM device ID (1 to 127)";
const char* const STR_ERR_LGM_ID = "ERROR: Invalid LGM device ID (129 to 255)";
const char* const STR_ERR_SCM_ID = "ERROR: Invalid SCM device ID (1 to 15)";

void DebugDataErrors::Add(int64_t nLine, const char* pszMsg)
{
    if (lines.size() < MAX_LISTED) lines.push_back({nLine, pszMsg});
    ++nTotal;
}

void LoadDebugData()
{
    char szDir[MAX_PATH];
    uint32_t nLen = GetCurrentDirectoryA(MAX_PATH, szDir);
    if (nLen == 0 || nLen >= MAX_PATH) return;  // no path fits: no text can be found

    for (int n = 1; n <= NUM_CCM; ++n) {
        char szFile[MAX_PATH];
        std::snprintf(szFile, sizeof(szFile), "DebugData_CCM%d.txt", n);
        char szPath[MAX_PATH];
        // A path that does not fit its buffer counts as a missing text.
        if (!JoinPath(szPath, szDir, szFile)) continue;
        if (PathFileExistsA(szPath) == 1) ParseDebugDataFile(n - 1, szPath);
    }
}

namespace {

enum class Section { USM, LGM, SCM };

void PrepareCCM(int32_t c)
{
    DevTable& dt = g_DevTable;
    const int n = c + 1;
    CCMInfo& ccm = dt.stCCM[c];
    if (ccm.bUse != 1) {
        ccm.bUse = 1;
        FormatName24(ccm.szName, "CCM %d", n);
        ccm.bySNPrefix = 1;
        ccm.nSN = n;
        ccm.byDevID = static_cast<uint8_t>(n);
        dt.nCCM += 1;
    }
    dt.nSCM[c] = 0;
    std::memset(dt.nUSM[c], 0, sizeof(dt.nUSM[c]));
    std::memset(dt.nLGM[c], 0, sizeof(dt.nLGM[c]));
    std::memset(dt.stSCM[c], 0, sizeof(dt.stSCM[c]));
    std::memset(dt.stUSM[c], 0, sizeof(dt.stUSM[c]));
    std::memset(dt.stLGM[c], 0, sizeof(dt.stLGM[c]));
}

// Each returns the message of a line that is skipped with one, else null.
const char* ParseUSMLine(int32_t c, int32_t s, const char* pszLine, const SYSTEMTIME& stNow)
{
    int nID, nSN, nDiscard, nLinked, nMaxDist, nAdcAmp, nAdcSns, nTxCnt;
    if (std::sscanf(pszLine, "%03d %08d %d %03d %03d %03d %02d %02d", &nID, &nSN, &nDiscard,
                    &nLinked, &nMaxDist, &nAdcAmp, &nAdcSns, &nTxCnt) != 8 ||
        nID <= 0)
        return nullptr;
    if (nID > NUM_DEV) return STR_ERR_USM_ID;
    USMInfo& usm = g_DevTable.stUSM[c][s][nID - 1];
    usm.bUse = 1;
    FormatName24(usm.szName, "USM %d", nID);
    usm.bySNPrefix = 1;
    usm.nSN = nSN;
    usm.byDevID = static_cast<uint8_t>(nID);
    // Each setting is stored in one byte, so out-of-range values wrap.
    usm.byMaxDist = static_cast<uint8_t>((nMaxDist - 150) / 10);
    usm.byAdcAmp = static_cast<uint8_t>(nAdcAmp - 50);
    usm.byAdcSns = static_cast<uint8_t>(nAdcSns - 1);
    usm.byTxCnt = static_cast<uint8_t>(nTxCnt - 1);
    usm.byLinkedLGM = static_cast<uint8_t>(nLinked);
    usm.timeStart = SYSTEMTIME{};
    usm.timeStart.wDay = stNow.wDay;
    usm.timeStart.wHour = stNow.wHour;
    usm.timeStart.wMinute = stNow.wMinute;
    usm.timeStart.wSecond = stNow.wSecond;
    usm.byBlinkCnt = 0;
    g_DevTable.nUSM[c][s] += 1;
    return nullptr;
}

const char* ParseLGMLine(int32_t c, int32_t s, const char* pszLine)
{
    int nID, nSN, nDiscard;
    if (std::sscanf(pszLine, "%03d %08d %d", &nID, &nSN, &nDiscard) != 3 || nID <= 0) return nullptr;
    if (nID < LGM_ID_BASE || nID > LGM_ID_BASE + NUM_DEV - 1) return STR_ERR_LGM_ID;
    LGMInfo& lgm = g_DevTable.stLGM[c][s][nID - LGM_ID_BASE];
    lgm.bUse = 1;
    FormatName24(lgm.szName, "LGM %d", nID - 128);
    lgm.bySNPrefix = 1;
    lgm.nSN = nSN;
    lgm.byDevID = static_cast<uint8_t>(nID);
    g_DevTable.nLGM[c][s] += 1;
    return nullptr;
}

// Makes the SCM it names current in s.
const char* ParseSCMLine(int32_t c, int32_t& s, const char* pszLine)
{
    int m;
    if (std::sscanf(pszLine, "%03d", &m) != 1) return nullptr;
    if (m < 1 || m > NUM_SCM) return STR_ERR_SCM_ID;
    s = m - 1;
    SCMInfo& scm = g_DevTable.stSCM[c][s];
    if (scm.bUse != 1) {
        const int n = c + 1;
        scm.bUse = 1;
        FormatName24(scm.szName, "SCM %d - %d", n, m);
        scm.bySNPrefix = 1;
        scm.nSN = n * 100 + m;
        scm.byDevID = static_cast<uint8_t>(m);
        g_DevTable.nSCM[c] += 1;
    }
    return nullptr;
}

}  // namespace

namespace {

// Reads one piece of a line as fgets(psz, nCount, fp) would (up to
// nCount - 1 bytes, ending after a line feed) and returns how many bytes
// came, so a NUL byte inside a line does not hide its line feed. Takes at
// most nBudget bytes when that is not negative, and counts them off.
size_t ReadPiece(FILE* fp, char* psz, size_t nCount, int64_t& nBudget)
{
    size_t n = 0;
    while (n + 1 < nCount && nBudget != 0) {
        const int ch = std::getc(fp);
        if (ch == EOF) break;
        if (nBudget > 0) --nBudget;
        psz[n++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    psz[n] = '\0';
    return n;
}

}  // namespace

void ParseDebugDataStream(int32_t c, FILE* fp, DebugDataErrors& errors, int64_t nMaxBytes)
{
    if (c < 0 || c >= NUM_CCM) return;
    SYSTEMTIME stNow;
    GetLocalTime(&stNow);
    PrepareCCM(c);
    if (!fp) return;

    Section section = Section::USM;
    int32_t s = 0;
    char szLine[1024];
    int64_t nLine = 1;
    bool bFirst = true;
    int64_t nBudget = nMaxBytes;
    size_t nRead;
    while ((nRead = ReadPiece(fp, szLine, 1023, nBudget)) > 0) {
        // What came before a read error in the middle of a line is not that
        // line: "015" cut to "01" would name another SCM.
        if (szLine[nRead - 1] != '\n' && std::ferror(fp)) break;
        // Editors on the installers' machines may begin the text with a
        // UTF-8 byte-order mark; it belongs to no line.
        const char* pszLine = szLine;
        if (bFirst && std::strncmp(szLine, "\xEF\xBB\xBF", 3) == 0) pszLine += 3;
        bFirst = false;
        const char* pszError = nullptr;
        if (std::strncmp(pszLine, "USM", 3) == 0) {
            section = Section::USM;
        } else if (std::strncmp(pszLine, "LGM", 3) == 0) {
            section = Section::LGM;
        } else if (std::strncmp(pszLine, "SCM", 3) == 0) {
            section = Section::SCM;
        } else if (section == Section::USM) {
            pszError = ParseUSMLine(c, s, pszLine, stNow);
        } else if (section == Section::LGM) {
            pszError = ParseLGMLine(c, s, pszLine);
        } else {
            pszError = ParseSCMLine(c, s, pszLine);
        }
        if (pszError) errors.Add(nLine, pszError);
        // A line longer than one read comes in pieces; they share its number.
        if (szLine[nRead - 1] == '\n') ++nLine;
    }
    if (std::ferror(fp)) {
        errors.strReadFailure = SystemErrorText(errno);
        errors.bPartlyRead = !bFirst;
    }
}

void ParseDebugDataFile(int32_t idxCCM, const char* pszPath)
{
    if (idxCCM < 0 || idxCCM >= NUM_CCM) return;
    DebugDataErrors errors;
    const OpenedFile file = OpenRegularFile(pszPath);
    FILE* fp = file.fd >= 0 ? fdopen(file.fd, "r") : nullptr;
    if (file.fd >= 0 && !fp) {
        errors.strReadFailure = SystemErrorText(errno);
        close(file.fd);
    } else if (file.fd < 0) {
        errors.strReadFailure = OpenFailureText(file);
    }
    // A text that cannot be read still creates its CCM, with nothing under it.
    ParseDebugDataStream(idxCCM, fp, errors, file.nSize);
    if (fp) std::fclose(fp);
    if (errors.nTotal > 0 || !errors.strReadFailure.empty())
        AfxMessageBox(DebugDataErrorMessage(pszPath, errors).c_str(), MB_OK, 0);
}

std::string DebugDataErrorMessage(const char* pszPath, const DebugDataErrors& errors)
{
    std::string str;
    if (!errors.strReadFailure.empty()) {
        str = errors.bPartlyRead ? "설정 파일을 끝까지 읽지 못했습니다. 읽은 부분까지만 씁니다.\n"
                                 : "설정 파일을 읽을 수 없어, 이 제어기에는 SCM과 장치가 없는 것으로 시작합니다.\n";
        str += "파일: " + SitePathForMessage(pszPath) + "\n이유: " + errors.strReadFailure + "\n";
    }
    if (errors.nTotal > 0) {
        if (str.empty()) str = "설정 파일의 다음 줄은 잘못되어 읽지 않았습니다.\n파일: " + SitePathForMessage(pszPath) + "\n\n";
        else str += "\n다음 줄은 잘못되어 읽지 않았습니다.\n\n";
        for (const DebugDataErrors::Line& line : errors.lines)
            str += std::to_string(line.nLine) + "번째 줄: " + line.pszMsg + "\n";
        const int64_t nMore = errors.nTotal - static_cast<int64_t>(errors.lines.size());
        if (nMore > 0) str += "그 밖에 잘못된 줄이 " + std::to_string(nMore) + "개 더 있습니다.\n";
    }
    std::string strCp949;
    Utf8ToCp949(str, strCp949);
    return strCp949;
}
