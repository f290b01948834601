#include "model/InfoBDA.h"

#include <cstring>
#include <unistd.h>

#include "model/DrawingLock.h"
#include "model/InfoBDARefused.h"
#include "model/SiteFiles.h"
#include "platform/Cp949.h"
#include "platform/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "platform/TimeUtil.h"

InfoBDAHeader g_InfoBDA;

void LoadInfoBDA()
{
    char szPath[MAX_PATH];
    if (!PathInCurrentDirectory(szPath, INFOBDA_FILE_NAME)) {
        FreeInfoBDA(g_InfoBDA);  // a path that does not fit: as if there were no file
        return;
    }
    // A save or a copy cut short by a kill or a power cut may have left its
    // temporary file beside the drawing file or the file its link leads to.
    if (!IsStopRequested()) {
        RemoveSaveLeftovers(szPath);
        std::string strTarget;
        if (ResolveLinks(szPath, &strTarget) && strTarget != szPath) RemoveSaveLeftovers(strTarget);
    }

    // Opened once: what is refused is copied from the very file that was read.
    const OpenedFile file = OpenRegularFile(szPath);
    InfoBDAReject nReject = InfoBDARejectOfOpen(file);
    if (file.fd >= 0 && LoadInfoBDAFd(file.fd, g_InfoBDA, &nReject)) {
        close(file.fd);
        return;
    }
    if (file.fd < 0) FreeInfoBDA(g_InfoBDA);
    if (nReject == INFOBDA_MISSING) return;

    // Refused: the next save of the drawing settings would replace the file,
    // so a copy is made now, before anything else runs, and the operator told.
    // What is not a regular file is never copied: there is nothing to keep,
    // and a pipe or a device could feed a copy without end. During a stop
    // nothing is written: the program ends without saving over the file.
    std::string strCopyPath;
    int nCopyErrno = file.nErrno;
    if (file.fd >= 0) {
        if (!IsStopRequested()) {
            SYSTEMTIME st;
            GetLocalTime(&st);
            KeepRefusedInfoBDA(file.fd, file.nSize, szPath, st, strCopyPath, nCopyErrno);
        }
        close(file.fd);
    }
    AfxMessageBox(RefusedInfoBDAMessage(nReject, szPath, strCopyPath, nCopyErrno, file.kind).c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
}

int SaveInfoBDA(std::string* pstrError)
{
    char szPath[MAX_PATH];
    if (!PathInCurrentDirectory(szPath, INFOBDA_FILE_NAME)) {
        if (pstrError) Utf8ToCp949("작업 폴더의 경로가 너무 길거나 읽을 수 없습니다", *pstrError);
        return 0;
    }
    return SaveInfoBDAFile(szPath, g_InfoBDA, pstrError);
}

void FreeInfoBDA(InfoBDAHeader& iBDA)
{
    BDInfo* pBDI;
    int32_t nSlotAlloc;
    {
        CDrawingDataLock lock;
        pBDI = iBDA.pBDI;
        nSlotAlloc = iBDA.nSlotAlloc;
        std::memset(&iBDA, 0, sizeof(iBDA));
    }
    if (pBDI) {
        for (int32_t i = 0; i < nSlotAlloc; ++i) delete[] pBDI[i].pDI;
        delete[] pBDI;
    }
}

int64_t InfoBDAFileLength(const InfoBDAHeader& iBDA)
{
    int64_t nLen = static_cast<int64_t>(INFOBDA_HEADER_BYTES);
    if (iBDA.nSlotAlloc <= 0 || !iBDA.pBDI) return nLen;
    nLen += static_cast<int64_t>(INFOBDA_RECORD_BYTES) * iBDA.nSlotAlloc;
    for (int32_t i = 0; i < iBDA.nSlotAlloc; ++i)
        if (iBDA.pBDI[i].nDIAlloc > 0)
            nLen += static_cast<int64_t>(INFOBDA_PLACEMENT_BYTES) * iBDA.pBDI[i].nDIAlloc;
    return nLen;
}

int32_t SlotOfPosition(const InfoBDAHeader& iBDA, int32_t idxMainBDI, int32_t idxSubBDI)
{
    if (!iBDA.pBDI || iBDA.nSlotAlloc <= 0) return -1;
    if (idxMainBDI < 0 || idxMainBDI >= MAX_MAIN_BDI) return -1;
    int32_t idxSlot;
    if (idxSubBDI < 0) {
        idxSlot = iBDA.idxSlotMain[idxMainBDI];
    } else {
        if (idxSubBDI >= MAX_SUB_BDI) return -1;
        idxSlot = iBDA.idxSlotSub[idxMainBDI][idxSubBDI];
    }
    if (idxSlot < 0 || idxSlot >= iBDA.nSlotAlloc) return -1;
    return idxSlot;
}
