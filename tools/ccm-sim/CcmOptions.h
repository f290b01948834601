#pragma once
// Command line of ccm-sim.
#include "StatusModel.h"

#include <cstdio>
#include <string>

namespace ccmsim {

enum class AnswerMode { Reply, Nak, Silent };

struct CcmOptions {
    int nCcm = 1;
    std::string strHost = "127.0.0.1";
    int nPort = 0;  // 0: 7890 + CCM number
    StatusSettings status;
    std::string strFile;    // raw payload file
    std::string strConfig;  // configuration text or its directory
    AnswerMode mode = AnswerMode::Reply;
    uint8_t byNakCode = kDefaultNakCode;
    bool bPartial = false;
    long nPartialBytes = 0;  // 0: half of the frame
    long nGarbage = 0;
    long nDisconnectAfter = 0;  // 0: never
    bool bReconnect = false;
    int nRetryMs = 1000;
    bool bQuiet = false;

    int Port() const { return nPort ? nPort : 7890 + nCcm; }
};

enum class ParseResult { Run, Help, Error };

ParseResult ParseCcmOptions(int argc, char** argv, CcmOptions& opt, std::string& strErr);
void PrintCcmHelp(FILE* fp);

}  // namespace ccmsim
