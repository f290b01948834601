/*
 * Holds the application's string table as UTF-8 literals keyed by resource id and finds entries by
 * a linear search.
 */
#include "ui/AppStrings.h"

#include <QStringList>

#include "ui/Resource.h"

namespace {

struct StringEntry {
    int nID;
    const char* pszText;  // UTF-8
};

const StringEntry g_bufStringTable[] = {
    {IDP_OLE_INIT_FAILED, "OLE를 초기화할 수 없습니다. OLE 라이브러리 버전이 올바른지 확인하십시오."},
    {IDP_SOCKETS_INIT_FAILED, "Windows 소켓을 초기화하지 못했습니다."},
    {IDR_MAINFRAME, "Parvio"},
    {IDR_ParvioTYPE, "\nParvio\nParvio\n\n\nParvio.Document\nParvio.Document"},
    {IDS_WINDOWS_MANAGER, "창(&W)..."},
    {IDS_EDIT_MENU, "편집"},
    {ID_WINDOW_TILE_QUAD, "창을 좌우로 배열합니다.\n좌우 배열"},
    {AFX_IDS_APP_TITLE, "Parvio"},
    {57345, "준비"},
};

}  // namespace

QString LoadAppString(int nID)
{
    // The first entry with a matching id wins, and an id not in the table gives a null QString.
    for (const StringEntry& e : g_bufStringTable)
        if (e.nID == nID) return QString::fromUtf8(e.pszText);
    return QString();
}

QString DocStringField(int nField)
{
    // The document string starts with a line feed, so field 0 is empty; an index below 0 or above
    // 6 also gives an empty string.
    const QStringList fields = LoadAppString(IDR_ParvioTYPE).split(QLatin1Char('\n'));
    return nField >= 0 && nField < fields.size() ? fields[nField] : QString();
}
