#pragma once
// A drawing display window over a one-colour image in a scratch directory,
// with a poll manager that has no CCM (no link threads), so the test writes
// the device states into the status buffer itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <vector>

#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "model/DevTable.h"
#include "model/InfoBDA.h"
#include "support/TempDir.h"
#include "ui/BD_DispWnd.h"

constexpr QRgb RGB_IMAGE = 0xFF0A141E;  // the drawing's colour (10, 20, 30)
constexpr QRgb RGB_GREEN = 0xFF00FF00;
constexpr QRgb RGB_RED = 0xFFFF0000;
constexpr QRgb RGB_BLACK = 0xFF000000;
constexpr QRgb RGB_WHITE = 0xFFFFFFFF;
constexpr QRgb RGB_BLUE = 0xFF0000FF;
constexpr QRgb RGB_LIGHTGREY = 0xFFB4B4B4;
constexpr QRgb RGB_DARKGREY = 0xFF464646;

class DispWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        m_pPoll = std::make_unique<CManNetCommPoll>();
        g_pManNetCommPoll = m_pPoll.get();
        m_bdi = BDInfo{};
        m_bdi.bUse = 1;
    }
    void TearDown() override
    {
        m_pWnd.reset();
        g_pManNetCommPoll = nullptr;
        m_pPoll.reset();
    }

    // An image file of w x h in the drawing's colour.
    std::string MakeImage(int w, int h, const char* pszName = "plan.png")
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(RGB_IMAGE);
        const std::string strPath = m_dir.File(pszName);
        EXPECT_TRUE(img.save(QString::fromStdString(strPath)));
        return strPath;
    }

    void SetPath(const std::string& strPath)
    {
        std::snprintf(m_bdi.szImgFilePath, sizeof(m_bdi.szImgFilePath), "%s", strPath.c_str());
    }

    // Adds a placement; returns its index.
    int Place(uint8_t byKind, int idxDev, int x, int y, int w, int h, int nAngle = 0)
    {
        DIInfo iDI{};
        iDI.byKind = byKind;
        iDI.idxCCM = 0;
        iDI.idxSCM = 0;
        iDI.idxDev = static_cast<uint8_t>(idxDev);
        iDI.nX = static_cast<int16_t>(x);
        iDI.nY = static_cast<int16_t>(y);
        iDI.nWidth = static_cast<int16_t>(w);
        iDI.nHeight = static_cast<int16_t>(h);
        iDI.nAngle = static_cast<int16_t>(nAngle);
        m_placements.push_back(iDI);
        m_bdi.pDI = m_placements.data();
        m_bdi.nDI = m_bdi.nDIAlloc = static_cast<int32_t>(m_placements.size());
        return m_bdi.nDI - 1;
    }

    void SetState(const DIInfo& iDI, uint8_t byState)
    {
        const int nOffset = (iDI.byKind == DI_KIND_LGM ? RES_OFS_LGM : RES_OFS_USM) + iDI.idxDev;
        WriteResByte((*m_pPoll->GetStatusBuf())[iDI.idxCCM].bufSCM[iDI.idxSCM], nOffset, byState);
    }

    CBD_DispWnd& Open(int cw, int ch)
    {
        m_pWnd = std::make_unique<CBD_DispWnd>();
        m_pWnd->Create(nullptr, QRect(0, 0, cw, ch));
        m_pWnd->SetDrawing(&m_bdi);
        return *m_pWnd;
    }

    // One paint of the window, as it reaches the screen.
    QImage Paint() { return m_pWnd->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    CTempDir m_dir;
    std::unique_ptr<CManNetCommPoll> m_pPoll;
    BDInfo m_bdi{};
    std::vector<DIInfo> m_placements;
    std::unique_ptr<CBD_DispWnd> m_pWnd;
};
