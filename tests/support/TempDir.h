/*
 * Tests build their input files with Write, point the code under test at them by full path (File)
 * or through a CCurrentDirGuard, and read what it wrote back with ReadFileBytes. Both classes are
 * non-copyable, so each removal or restore runs once.
 */
#pragma once
// A scratch directory for one test, removed with everything in it afterwards.
// CCurrentDirGuard makes it the current directory for code that reads its
// files from there, and restores the old one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class CTempDir {
public:
    CTempDir()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "parvio-test-XXXXXX").string();
        // mkdtemp replaces the X's in place; on failure m_path stays empty, nothing is removed,
        // and File yields bare relative names.
        char* p = mkdtemp(strTemplate.data());
        m_path = p ? p : "";
    }
    ~CTempDir()
    {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& strName) const { return (m_path / strName).string(); }

    void Write(const std::string& strName, const std::string& strBytes) const
    {
        // The temporary stream truncates any existing file and closes at the statement's end, so
        // the bytes are on disk when Write returns.
        std::ofstream(m_path / strName, std::ios::binary) << strBytes;
    }

private:
    std::filesystem::path m_path;
};

class CCurrentDirGuard {
public:
    explicit CCurrentDirGuard(const std::filesystem::path& dir) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~CCurrentDirGuard()
    {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }
    CCurrentDirGuard(const CCurrentDirGuard&) = delete;
    CCurrentDirGuard& operator=(const CCurrentDirGuard&) = delete;

private:
    std::filesystem::path m_old;
};

inline std::vector<unsigned char> ReadFileBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    // An unopenable file gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
