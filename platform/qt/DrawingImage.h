#pragma once
// Decoding of drawing images, shared by the display window and the editor
// canvas so both show a file the same way: the lower-cased extension names
// the format, and when that reader fails the content decides. Images up to
// IMAGE_ALLOC_LIMIT_MB decoded are accepted (Qt alone stops at 128 MB).
#include <QImage>
#include <QString>
#include <string>

// Largest decoded drawing image, in MB.
constexpr int IMAGE_ALLOC_LIMIT_MB = 2048;

// The text after the last '.' of the path, lower-cased; empty without a '.'.
std::string DrawingImageExt(const std::string& strPath);

// Reads the image at strPath (code page 949) with strExt as the format
// hint. True: *pImg holds it as Format_RGB32. False: *pImg is null and
// *pstrError holds the reader's error text.
bool ReadDrawingImage(const std::string& strPath, const std::string& strExt, QImage* pImg, QString* pstrError);
