/*
 * Parses the ccm-sim command line into CcmOptions and prints its help. ParseCcmOptions pulls
 * option names from sim::CArgReader and hands each one to ReadOption. ReadOption takes the
 * option's value if it has one, range-checks it, stores it, and records in flags which options
 * were seen. After the loop, the rules that span several options are checked on those flags. An
 * error ends the loop at once, so an earlier bad option beats --help. --help, in turn, beats every
 * cross-option check. The seed defaults to the CCM number only after all options are read, so
 * --ccm and --seed may come in any order.
 */
#include "CcmOptions.h"

#include "SimArgs.h"

namespace ccmsim {

// The help text states defaults that have to match CcmOptions and ReadOption, such as port 7890 +
// CCM number and CCM range 1..16.
void PrintCcmHelp(FILE* fp)
{
    std::fputs(
        "Usage: ccm-sim [options]\n"
        "Simulates one CCM controller: connects to the monitoring server like a real CCM\n"
        "and answers its poll frames (command 1, parameter 1 = SCM number) with a reply\n"
        "(code 0x11) carrying the SCM's 890-byte status payload.\n"
        "\n"
        "Connection:\n"
        "  --ccm N               CCM number 1..16 (default 1)\n"
        "  --host HOST           server address (default 127.0.0.1)\n"
        "  --port P              server port (default 7890 + CCM number)\n"
        "  --retry MS            wait between connection attempts, ms (default 1000);\n"
        "                        the first connection is retried until it succeeds\n"
        "  --reconnect           when the connection ends (dropped by us or closed by\n"
        "                        the server) connect again; without it the program ends\n"
        "  --disconnect-after N  close the connection after answering N requests\n"
        "\n"
        "Status payload (byte 0 = SCM flag, 1..127 = USM 1..127, 128..254 = LGM 129..255):\n"
        "  --state N             every USM and LGM status byte = N (0..255; default 1 = free)\n"
        "  --pattern A,B,...     repeating list of status bytes: USM i gets item (i-1) mod k,\n"
        "                        LGM j gets item (j-129) mod k\n"
        "  --flag N              SCM flag byte, payload byte 0 (default 0)\n"
        "  --file PATH           payload from a binary file of at most 890 bytes, padded\n"
        "                        with zeros; sent unchanged for every SCM (excludes --state,\n"
        "                        --pattern and --flag)\n"
        "  --config PATH         the site's DebugData_CCM<n>.txt, or the directory holding\n"
        "                        it: only devices it defines get the pattern (others 0) and\n"
        "                        only they change\n"
        "  --change SECS         every SECS seconds about one device in four changes state,\n"
        "                        free (1 or 4) <-> parked (2, 3, 5 or 6)\n"
        "  --seed N              seed of the state changes (default: the CCM number)\n"
        "\n"
        "Faults:\n"
        "  --silent              never answer\n"
        "  --nak [CODE]          answer with a NAK: a valid frame without payload whose\n"
        "                        code is CODE (default 0x12; anything but 0x11)\n"
        "  --partial [N]         send only the first N bytes of each answer frame\n"
        "                        (default: half of it), then nothing more\n"
        "  --garbage [N]         send N bytes of garbage (never containing 'd') before\n"
        "                        each answer frame (default 16)\n"
        "\n"
        "Other:\n"
        "  --quiet               print nothing but errors\n"
        "  --help                this text\n"
        "\n"
        "Output, one line each on standard output (prefix \"ccm N: \"):\n"
        "  connected to HOST:PORT\n"
        "  poll scm S num X: reply 0x11, B bytes           (X = parameter 2 of the request)\n"
        "  poll scm S num X: nak 0xCC, B bytes\n"
        "  poll scm S num X: silent\n"
        "  poll scm S num X: G garbage bytes, reply 0x11, partial P of B bytes\n"
        "                                                  (with --garbage / --partial)\n"
        "  request code 0xCC ignored                       (commands other than 1)\n"
        "  disconnecting after N requests | connection closed by server | stopped\n"
        "Numbers in requests are decimal. Exit status: 0 on a normal end (signal, or the\n"
        "connection ended without --reconnect), 1 on a runtime error, 2 on a usage error.\n"
        "SIGINT and SIGTERM end the program cleanly.\n",
        fp);
}

namespace {
// Stores the message and returns false, so a caller can write return Fail(...) as one statement.
bool Fail(std::string& strErr, const std::string& strMsg)
{
    strErr = strMsg;
    return false;
}

// Handles one option name and returns false with strErr set on an unknown name or a bad value. The
// flags passed by reference let ParseCcmOptions check combinations after every option has been
// read.
bool ReadOption(sim::CArgReader& args, const std::string& strName, CcmOptions& opt, bool& bSeed, bool& bPattern,
                bool& bFlag, bool& bHelp, std::string& strErr)
{
    std::string v;
    long n = 0;
    // need reads the next argument into v and parses it into n within [nMin, nMax]. It fails if
    // either step fails.
    auto need = [&](long nMin, long nMax) {
        return args.Value(v) && sim::ParseInt(v, nMin, nMax, n);
    };
    auto bad = [&]() { return Fail(strErr, "bad or missing value for " + strName); };

    if (strName == "--help" || strName == "-h") { bHelp = true; return true; }
    if (strName == "--ccm") { if (!need(1, 16)) return bad(); opt.nCcm = static_cast<int>(n); return true; }
    if (strName == "--host") { if (!args.Value(v) || v.empty()) return bad(); opt.strHost = v; return true; }
    if (strName == "--port") { if (!need(1, 65535)) return bad(); opt.nPort = static_cast<int>(n); return true; }
    if (strName == "--retry") { if (!need(1, 3600000)) return bad(); opt.nRetryMs = static_cast<int>(n); return true; }
    if (strName == "--reconnect") { opt.bReconnect = true; return true; }
    if (strName == "--disconnect-after") { if (!need(1, 1L << 30)) return bad(); opt.nDisconnectAfter = n; return true; }
    if (strName == "--state" || strName == "--pattern") {
        // Both spellings share bPattern, so any second --state or --pattern is rejected, even the
        // same option given twice.
        if (bPattern) return Fail(strErr, "give only one of --state and --pattern");
        std::vector<long> list;
        // --state uses the list parser but must yield exactly one value. For example, --state 3
        // gives pattern {3}, while --state 3,4 is an error.
        if (!args.Value(v) || !sim::ParseIntList(v, 0, 255, list) || (strName == "--state" && list.size() != 1)) return bad();
        opt.status.pattern.assign(list.begin(), list.end());
        bPattern = true;
        return true;
    }
    if (strName == "--flag") { if (!need(0, 255)) return bad(); opt.status.byFlag = static_cast<uint8_t>(n); bFlag = true; return true; }
    if (strName == "--file") { if (!args.Value(v) || v.empty()) return bad(); opt.strFile = v; return true; }
    if (strName == "--config") { if (!args.Value(v) || v.empty()) return bad(); opt.strConfig = v; return true; }
    // ParseSeconds writes straight into dChangeSec. Values below 0.01 s are refused, so an
    // accepted --change never asks for a zero period.
    if (strName == "--change") { if (!args.Value(v) || !sim::ParseSeconds(v, opt.status.dChangeSec) || opt.status.dChangeSec < 0.01) return bad(); return true; }
    if (strName == "--seed") { if (!need(0, 0x7FFFFFFF)) return bad(); opt.status.nSeed = static_cast<uint64_t>(n); bSeed = true; return true; }
    if (strName == "--silent") { opt.mode = AnswerMode::Silent; return true; }
    if (strName == "--nak") {
        // The mode is set before the optional value is read. A bare --nak keeps byNakCode at its
        // default, and 0x11 is refused because it is the reply code.
        opt.mode = AnswerMode::Nak;
        if (args.HasValue()) {
            if (!need(0, 255) || n == kResPoll) return bad();
            opt.byNakCode = static_cast<uint8_t>(n);
        }
        return true;
    }
    if (strName == "--partial") {
        opt.bPartial = true;
        if (args.HasValue()) {
            if (!need(1, 65535)) return bad();
            // Without a value, nPartialBytes stays 0, which Answer reads as half of the frame.
            opt.nPartialBytes = n;
        }
        return true;
    }
    if (strName == "--garbage") {
        // Setting 16 first gives a bare --garbage its default. A value, or a later --garbage N,
        // overrides it.
        opt.nGarbage = 16;
        if (args.HasValue()) {
            if (!need(1, 65536)) return bad();
            opt.nGarbage = n;
        }
        return true;
    }
    if (strName == "--quiet" || strName == "-q") { opt.bQuiet = true; return true; }
    return Fail(strErr, "unknown option " + strName);
}
}  // namespace

// Fills opt in place, so every option not given keeps its initializer from CcmOptions. On Error,
// strErr holds the reason.
ParseResult ParseCcmOptions(int argc, char** argv, CcmOptions& opt, std::string& strErr)
{
    sim::CArgReader args(argc, argv);
    std::string strName;
    bool bSeed = false, bPattern = false, bFlag = false, bHelp = false;
    bool bSilent = false, bNak = false;
    while (args.Next(strName)) {
        if (!ReadOption(args, strName, opt, bSeed, bPattern, bFlag, bHelp, strErr)) return ParseResult::Error;
        // Silent and NAK are tracked by name because opt.mode only keeps whichever was given last.
        bSilent |= strName == "--silent";
        bNak |= strName == "--nak";
    }
    if (bHelp) return ParseResult::Help;
    // Each check assigns strErr and yields Error through the comma operator.
    if (bSilent && bNak) return strErr = "give only one of --silent and --nak", ParseResult::Error;
    // nGarbage is non-zero only after --garbage, so this check catches it in any order relative to
    // --silent.
    if (bSilent && (opt.bPartial || opt.nGarbage)) return strErr = "--silent sends nothing: --partial and --garbage do not apply", ParseResult::Error;
    // The file payload is sent unchanged, so it cannot be combined with options that shape the
    // payload.
    if (!opt.strFile.empty() && (bPattern || bFlag)) return strErr = "--file excludes --state, --pattern and --flag", ParseResult::Error;
    // For example, --ccm 4 without --seed gives seed 4, so the default seeds of different CCMs
    // differ.
    if (!bSeed) opt.status.nSeed = static_cast<uint64_t>(opt.nCcm);
    return ParseResult::Run;
}

}  // namespace ccmsim
