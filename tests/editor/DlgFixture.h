#pragma once
// The drawing-settings dialog on a scratch site (the current directory),
// offscreen, with its message boxes answered by a recorder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "EditorSite.h"
#include "editor/DrawingTableCheck.h"
#include "editor/BD_EditWnd.h"
#include "editor/DlgSettingBDI.h"
#include "editor/DrawingTable.h"
#include "model/InfoBDA.h"
#include "platform/Cp949.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "support/TempDir.h"

class DlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        FreeInfoBDA(g_InfoBDA);
        m_pCwd = std::make_unique<CCurrentDirGuard>(m_site.Path());
        DefineScm(0, 0, {0, 1, 2}, {0});
        DefineScm(0, 3, {0}, {});
    }
    void TearDown() override
    {
        m_pDlg.reset();
        m_pCwd.reset();
        FreeInfoBDA(g_InfoBDA);
        ResetDevTable();
        ClearStopRequest();
    }

    // An image file in the site; returns its absolute path.
    std::string Image(const char* pszName, int w, int h, QRgb rgb)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(rgb);
        const std::string strPath = m_site.File(pszName);
        EXPECT_TRUE(img.save(QString::fromStdString(strPath), "PNG"));
        return strPath;
    }

    CDlgSettingBDI& Open()
    {
        m_pDlg = std::make_unique<CDlgSettingBDI>(nullptr);
        m_pDlg->OnInitDialog();
        m_pDlg->show();
        QApplication::processEvents();
        return *m_pDlg;
    }

    QWidget* Item(int nID) const { return m_pDlg->GetDlgItem(nID); }
    QTreeWidget* Tree() const { return static_cast<QTreeWidget*>(Item(IDC_TREE_BDI)); }
    QLineEdit* Edit(int nID) const { return static_cast<QLineEdit*>(Item(nID)); }
    QComboBox* Combo(int nID) const { return static_cast<QComboBox*>(Item(nID)); }
    QSlider* Slider(int nID) const { return static_cast<QSlider*>(Item(nID)); }

    void Click(int nID) { QTest::mouseClick(Item(nID), Qt::LeftButton); }
    // Replaces the edit's text by typing.
    void Type(int nID, const QString& str)
    {
        QLineEdit* pEdit = Edit(nID);
        pEdit->setFocus();
        // Backspace, not Delete: Delete would also ask to delete a selected placement.
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pEdit, Qt::Key_Backspace);
        // One key per character, Korean included (keyClicks takes ASCII only).
        for (char32_t c : str.toUcs4())
            QTest::sendKeyEvent(QTest::Click, pEdit, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
    void TypeDrawing(const QString& strName, const QString& strPath)
    {
        Type(IDC_EDIT_BDI_NAME, strName);
        Type(IDC_EDIT_BDI_PATH, strPath);
    }
    // Clicks the item in the tree as the operator does.
    void ClickItem(const BDInfo* pBDI)
    {
        auto* pItem = static_cast<QTreeWidgetItem*>(pBDI->hTreeItem);
        QTreeWidget* pTree = Tree();
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, pTree->visualItemRect(pItem).center());
    }

    // The tree's labels, sub-drawings indented by two blanks.
    std::vector<std::string> TreeLabels() const
    {
        std::vector<std::string> v;
        QTreeWidget* pTree = Tree();
        for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* pItem = pTree->topLevelItem(i);
            v.push_back(pItem->text(0).toStdString());
            for (int j = 0; j < pItem->childCount(); ++j) v.push_back("  " + pItem->child(j)->text(0).toStdString());
        }
        return v;
    }
    static BDInfo* RecordAt(int32_t m, int32_t s)
    {
        const int32_t idxSlot = SlotOfPosition(g_InfoBDA, m, s);
        return idxSlot < 0 ? nullptr : &g_InfoBDA.pBDI[idxSlot];
    }
    std::string CurrentName() const
    {
        const BDInfo* pBDI = m_pDlg->GetCurrentDrawing();
        return pBDI ? Cp949ToUtf8(pBDI->szName) : std::string("(none)");
    }
    // The boxes shown so far, in UTF-8, and forgets them.
    std::vector<std::string> TakeBoxes()
    {
        std::vector<std::string> v;
        for (const std::string& s : m_pBoxes->Texts()) v.push_back(Cp949ToUtf8(s));
        m_pBoxes.reset();
        m_pBoxes = std::make_unique<CMessageBoxRecorder>();
        return v;
    }
    // Adds a base drawing before the dialog opens (name in UTF-8).
    static int32_t AddBase(const char* pszName, const std::string& strPath)
    {
        std::string strName;
        Utf8ToCp949(pszName, strName);
        return AddBaseDrawing(strName.c_str(), strPath.c_str());
    }
    static int32_t AddSub(int32_t m, const char* pszName, const std::string& strPath)
    {
        std::string strName;
        Utf8ToCp949(pszName, strName);
        return AddSubDrawing(m, strName.c_str(), strPath.c_str());
    }

    // Answers Yes, or what a test queues.
    std::unique_ptr<CMessageBoxRecorder> m_pBoxes = std::make_unique<CMessageBoxRecorder>();
    CTempDir m_site;
    std::unique_ptr<CCurrentDirGuard> m_pCwd;
    std::unique_ptr<CDlgSettingBDI> m_pDlg;
};
