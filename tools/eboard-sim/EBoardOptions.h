#pragma once
// Command line of eboard-sim.
#include <cstdint>
#include <cstdio>
#include <string>

namespace eboardsim {

struct EBoardOptions {
    std::string strBind = "127.0.0.1";
    int nPort = 5000;
    uint8_t byAddr = 0;
    long nDropAfter = 0;  // 0: keep the connection
    long nFrames = 0;     // 0: run until stopped
    int nIncompleteMs = 1000;
};

enum class ParseResult { Run, Help, Error };

ParseResult ParseEBoardOptions(int argc, char** argv, EBoardOptions& opt, std::string& strErr);
void PrintEBoardHelp(FILE* fp);

}  // namespace eboardsim
