#include "platform/qt/DrawingImage.h"

#include <QImageReader>

#include "platform/Cp949.h"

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
    // The extension is a hint; a file whose content is of another format
    // is still recognised by its content.
    const QString strFile = QString::fromStdString(Cp949ToUtf8(strPath));
    // Qt refuses images over 128 MB decoded by default; a floor plan of
    // 6000 x 6000 pixels is larger than that and must still load.
    QImageReader::setAllocationLimit(IMAGE_ALLOC_LIMIT_MB);
    QImage img;
    QImageReader reader(strFile, QByteArray::fromStdString(strExt));
    bool bRead = reader.read(&img);
    QString strReaderErr = reader.errorString();
    if (!bRead) {
        QImageReader readerByContent(strFile);
        readerByContent.setDecideFormatFromContent(true);
        bRead = readerByContent.read(&img);
        strReaderErr = readerByContent.errorString();
    }
    if (!bRead) {
        *pImg = QImage();
        if (pstrError) *pstrError = strReaderErr;
        return false;
    }
    *pImg = img.convertToFormat(QImage::Format_RGB32);
    return true;
}
