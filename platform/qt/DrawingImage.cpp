#include "platform/qt/DrawingImage.h"

#include <QFile>
#include <QImageReader>
#include <unistd.h>

#include "platform/Cp949.h"
#include "platform/RegularFile.h"

std::string DrawingImageExt(const std::string& strPath)
{
    const size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos) return std::string();
    std::string strExt = strPath.substr(nDot + 1);
    for (char& c : strExt)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return strExt;
}

bool ReadDrawingImage(const std::string& strPath, const std::string& strExt, QImage* pImg, QString* pstrError)
{
    *pImg = QImage();
    // Only a regular file is read: a pipe in its place would hold the
    // window thread in the open, a device would feed the reader without end.
    // Paths are kept in code page 949; the file system names files in UTF-8.
    const OpenedFile file = OpenRegularFile(Cp949ToUtf8(strPath).c_str());
    if (file.fd < 0) {
        if (pstrError) *pstrError = QString::fromStdString(OpenFailureText(file));
        return false;
    }
    QFile device;
    if (!device.open(file.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(file.fd);
        if (pstrError) *pstrError = device.errorString();
        return false;
    }
    // Qt refuses images over 128 MB decoded by default; a floor plan of
    // 6000 x 6000 pixels is larger than that and must still load.
    QImageReader::setAllocationLimit(IMAGE_ALLOC_LIMIT_MB);
    QImage img;
    QImageReader reader(&device, QByteArray::fromStdString(strExt));
    bool bRead = reader.read(&img);
    QString strReaderErr = reader.errorString();
    if (!bRead && device.seek(0)) {
        // The extension is a hint; a file whose content is of another format
        // is still recognised by its content.
        QImageReader readerByContent(&device);
        readerByContent.setDecideFormatFromContent(true);
        bRead = readerByContent.read(&img);
        strReaderErr = readerByContent.errorString();
    }
    if (!bRead) {
        if (pstrError) *pstrError = strReaderErr;
        return false;
    }
    *pImg = img.convertToFormat(QImage::Format_RGB32);
    return true;
}
