/*
 * Prints the usage text and turns the command line into EBoardOptions. Each option name from
 * sim::CArgReader is matched in turn, and an option that takes a value has that value read and
 * range-checked before its field is set. The first unknown option or bad value stops parsing with
 * a message in strErr and ParseResult::Error.
 */
#include "EBoardOptions.h"

#include "SimArgs.h"

namespace eboardsim {

void PrintEBoardHelp(FILE* fp)
{
    // The text is written to fp as it stands; main sends it to standard output for --help.
    std::fputs(
        "Usage: eboard-sim [options]\n"
        "Stands in for the electronic display board: listens for the monitoring\n"
        "server's connection, checks every frame it receives byte by byte and prints\n"
        "the four numbers the board would show.\n"
        "\n"
        "  --port P          TCP port to listen on (default 5000)\n"
        "  --bind ADDR       local address to listen on (default 127.0.0.1)\n"
        "  --address N       board address expected in frame byte 2 (default 0)\n"
        "  --drop-after N    close the connection after N frames, then accept again\n"
        "  --frames N        exit after N frames\n"
        "  --once            the same as --frames 1\n"
        "  --incomplete MS   a frame begun but not completed within MS ms of silence\n"
        "                    is reported as incomplete (default 1000)\n"
        "  --help            this text\n"
        "\n"
        "A frame is accepted only as: 10 02, the address byte, L = 60 (big-endian),\n"
        "54 00 01 F0 93 00 00 00 00 FF FF 00, 24 colour bytes 02, 24 characters holding\n"
        "four numbers each right-aligned in 6 characters, 10 03 (67 bytes).\n"
        "\n"
        "Output on standard output, one line each, flushed at once:\n"
        "  eboard-sim: listening on ADDR:PORT\n"
        "  eboard-sim: connection from ADDR:PORT\n"
        "  board: A B C D          a valid frame; its four numbers in decimal, in order\n"
        "  malformed: REASON       a rejected frame, or bytes outside any frame\n"
        "  eboard-sim: connection closed by server | dropping connection after N frames\n"
        "  eboard-sim: stopped\n"
        "--drop-after and --frames count frames: board: lines and rejected frames; stray\n"
        "bytes outside any frame get a malformed: line but are not counted.\n"
        "Exit status: 0 on a normal end (signal or --frames), 1 when the port cannot be\n"
        "opened, 2 on a usage error. SIGINT and SIGTERM end the program cleanly.\n",
        fp);
}

ParseResult ParseEBoardOptions(int argc, char** argv, EBoardOptions& opt, std::string& strErr)
{
    sim::CArgReader args(argc, argv);
    // v is shared by all options and holds the value read last.
    std::string strName, v;
    bool bHelp = false;
    while (args.Next(strName)) {
        // n is reset for each option, so no earlier result carries over into the lambda.
        long n = 0;
        // need is true only when a value follows and sim::ParseInt accepts it with the bounds nMin
        // and nMax; the result lands in n.
        auto need = [&](long nMin, long nMax) { return args.Value(v) && sim::ParseInt(v, nMin, nMax, n); };
        bool bOk = true;
        // --help does not stop the loop, so a later bad option still makes the result Error rather
        // than Help.
        if (strName == "--help" || strName == "-h") bHelp = true;
        else if (strName == "--port") { bOk = need(0, 65535); opt.nPort = static_cast<int>(n); }
        else if (strName == "--bind") { bOk = args.Value(v) && !v.empty(); opt.strBind = v; }
        else if (strName == "--address") { bOk = need(0, 255); opt.byAddr = static_cast<uint8_t>(n); }
        else if (strName == "--drop-after") { bOk = need(1, 1L << 30); opt.nDropAfter = n; }
        else if (strName == "--frames") { bOk = need(1, 1L << 30); opt.nFrames = n; }
        else if (strName == "--once") opt.nFrames = 1;
        else if (strName == "--incomplete") { bOk = need(1, 3600000); opt.nIncompleteMs = static_cast<int>(n); }
        else {
            // Any name not matched by the chain above ends up here, including a misspelt option.
            strErr = "unknown option " + strName;
            return ParseResult::Error;
        }
        // A field may already hold the rejected value at this point, but main discards opt on
        // Error and exits with 2.
        if (!bOk) {
            strErr = "bad or missing value for " + strName;
            return ParseResult::Error;
        }
    }
    // When both --once and --frames are given, the later one sets nFrames.
    return bHelp ? ParseResult::Help : ParseResult::Run;
}

}  // namespace eboardsim
