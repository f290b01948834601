#pragma once
// Current directory and file-existence checks with the fixed path buffers
// the system's file code is written around.
#include <cstdint>

constexpr uint32_t MAX_PATH = 260;  // path buffer size, terminating NUL included

// Copies the current directory into lpBuffer (nBufferLength bytes).
// Returns the length copied (without NUL); when the buffer is too small,
// returns the size needed (with NUL) and leaves the buffer empty; 0 on error.
uint32_t GetCurrentDirectoryA(uint32_t nBufferLength, char* lpBuffer);

// 1 when the path's own directory entry exists, 0 otherwise. A symbolic
// link counts by itself, wherever it leads: one whose target is gone, or
// that leads back to itself, is still a name someone put there.
int PathFileExistsA(const char* pszPath);

// Joins directory and file name with '/' into a MAX_PATH buffer.
// Returns 1 when the whole path fits (at most MAX_PATH - 1 characters), 0 otherwise
// (the buffer is then left empty).
int JoinPath(char (&szPath)[MAX_PATH], const char* pszDir, const char* pszFile);

// Forms "<current directory>/<file name>"; 0 when the directory cannot be read
// or the path does not fit.
int PathInCurrentDirectory(char (&szPath)[MAX_PATH], const char* pszFile);
