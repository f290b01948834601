#pragma once
// Command-line reading shared by the simulators: "--name value" or
// "--name=value", strict number parsing with ranges.
#include <string>
#include <vector>

namespace sim {

class CArgReader {
public:
    CArgReader(int argc, char** argv);

    // Moves to the next argument; false at the end. The option name (before
    // any '=') is returned in strName.
    bool Next(std::string& strName);
    // The value of the current option: its "=value" part or the next argument.
    bool Value(std::string& strValue);
    // True when the current option carried "=value" (for options whose value
    // is optional) or the next argument does not start with "--".
    bool HasValue() const;

private:
    std::vector<std::string> m_args;
    size_t m_idx = 0;
    bool m_bInline = false;
    std::string m_strInline;
};

// Whole-string decimal (or 0x hex) integer within [nMin, nMax].
bool ParseInt(const std::string& str, long nMin, long nMax, long& nOut);
// Comma-separated integers, each within [nMin, nMax]; at least one.
bool ParseIntList(const std::string& str, long nMin, long nMax, std::vector<long>& out);
// Whole-string non-negative decimal number (fractions allowed).
bool ParseSeconds(const std::string& str, double& dOut);

}  // namespace sim
