#pragma once
// What a test reads off the files a write left: the names in a folder, a
// file's mode, in octal for messages.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

inline std::vector<std::string> NamesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Octal(unsigned n)
{
    char sz[16];
    std::snprintf(sz, sizeof(sz), "0%o", n);
    return sz;
}

// The permission bits (set-id bits included) of the file at path, links
// followed; 0xFFFFFFFF when there is none.
inline unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFF;
}
