// Closing the drawing-settings dialog: every route saves "InfoBDA.dat"; a
// save that fails keeps the dialog open with every edit.
#include <QFileDialog>
#include <csignal>
#include <sys/resource.h>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <ostream>

#include "DlgFixture.h"
#include "platform/LogHook.h"
#include "platform/StopRequest.h"

namespace {

// What the model's own saver writes for the table as it stands.
std::vector<unsigned char> ExpectedFile(const CTempDir& dir)
{
    // The model's saver writes the current g_InfoBDA to expected.dat in the test directory and
    // returns 1 on success; its bytes are what every dialog save is compared against.
    const std::string strPath = dir.File("expected.dat");
    EXPECT_EQ(SaveInfoBDAFile(strPath.c_str(), g_InfoBDA, nullptr), 1);
    return ReadFileBytes(strPath);
}

// One way to close the dialog, and the QDialog result that way must leave.
struct CloseRoute {
    const char* pszName;
    std::function<void(CDlgSettingBDI&)> fnClose;
    int nResult;
};
// Names each route in gtest output.
void PrintTo(const CloseRoute& c, std::ostream* pOs) { *pOs << c.pszName; }

class DlgCloseTest : public DlgTest, public ::testing::WithParamInterface<CloseRoute> {};

TEST_P(DlgCloseTest, EveryRouteSavesTheTableEvenUnchanged)
{
    AddBase("B1", Image("a.png", 50, 50, 0xFF102030));
    CDlgSettingBDI& dlg = Open();
    TypeDrawing(QStringLiteral("새 도면"), QStringLiteral("b.png"));
    Click(IDC_BTN_ADD_MAIN);
    // The add leaves the dialog open; it is the close below that must save.
    ASSERT_TRUE(dlg.isVisible());
    GetParam().fnClose(dlg);
    EXPECT_FALSE(dlg.isVisible());
    // The button and Return accept, while Escape and the close box reject, yet every route saves.
    EXPECT_EQ(dlg.result(), GetParam().nResult);
    EXPECT_TRUE(TakeBoxes().empty());
    const std::vector<unsigned char> bufSaved = ReadFileBytes(m_site.File("InfoBDA.dat"));
    // The length is checked first, so a mismatch reports the sizes before any byte-by-byte
    // difference.
    ASSERT_EQ(static_cast<int64_t>(bufSaved.size()), InfoBDAFileLength(g_InfoBDA));
    EXPECT_EQ(bufSaved, ExpectedFile(m_site));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, DlgCloseTest,
    ::testing::Values(
        CloseRoute{"Button", [](CDlgSettingBDI& dlg) { QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_OK), Qt::LeftButton); },
                   QDialog::Accepted},
        CloseRoute{"EnterInTheNameEdit",
                   [](CDlgSettingBDI& dlg) {
                       QWidget* pEdit = dlg.GetDlgItem(IDC_EDIT_BDI_NAME);
                       // The click puts focus in the name edit, so Return reaches it and the
                       // default OK button acts.
                       QTest::mouseClick(pEdit, Qt::LeftButton);
                       QTest::keyClick(pEdit, Qt::Key_Return);
                   },
                   QDialog::Accepted},
        CloseRoute{"Escape", [](CDlgSettingBDI& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, QDialog::Rejected},
        CloseRoute{"CloseBox", [](CDlgSettingBDI& dlg) { dlg.close(); }, QDialog::Rejected}),
    [](const auto& info) { return std::string(info.param.pszName); });

// How a save fails: the file's place taken by a directory (the rename
// fails), or a file-size limit (the write fails).
struct SaveFault {
    const char* pszName;
    const char* pszReason;  // the reason, in Korean with the error number
    bool bCopyKept;         // whether the edits can go beside the file at a stop
};
void PrintTo(const SaveFault& f, std::ostream* pOs) { *pOs << f.pszName; }

// The fault is installed only when a test calls Inject; TearDown always undoes it before the base
// fixture cleans up.
class DlgSaveFaultTest : public DlgTest, public ::testing::WithParamInterface<SaveFault> {
protected:
    void Inject()
    {
        if (std::string(GetParam().pszName) == "Directory") {
            // A directory with a child now sits at the file's path, so the new file cannot be
            // renamed onto it.
            std::filesystem::create_directories(m_site.Path() / "InfoBDA.dat" / "x");
            return;
        }
        m_pfnOldXfsz = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        // The old limit is kept so that Remove can restore it.
        getrlimit(RLIMIT_FSIZE, &m_rlOld);
        rlimit rl = m_rlOld;
        // Writes past 4096 bytes now fail, so the table's file must be larger than that for the
        // save to break.
        rl.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &rl);
        m_bLimited = true;
    }
    void Remove()
    {
        // Clears the directory fault and anything the limited write left at that path.
        std::filesystem::remove_all(m_site.Path() / "InfoBDA.dat");
        if (m_bLimited) {
            setrlimit(RLIMIT_FSIZE, &m_rlOld);
            std::signal(SIGXFSZ, m_pfnOldXfsz);
        }
        // Reset so that a second Remove, from TearDown, leaves the limit alone.
        m_bLimited = false;
    }
    void TearDown() override
    {
        Remove();
        DlgTest::TearDown();
    }
    rlimit m_rlOld{};
    void (*m_pfnOldXfsz)(int) = SIG_DFL;
    bool m_bLimited = false;
};

TEST_P(DlgSaveFaultTest, AFailedSaveIsReportedAndTheDialogStaysOpenUntilASaveSucceeds)
{
    AddBase("B1", Image("a.png", 50, 50, 0xFF102030));
    CDlgSettingBDI& dlg = Open();
    TypeDrawing(QStringLiteral("B2"), QStringLiteral("b.png"));
    Click(IDC_BTN_ADD_MAIN);
    // The fault is injected after the add, so only the saves made on closing meet it.
    Inject();
    const TableSnapshot snap;
    const std::string strStart =
        std::string("도면 정보를 InfoBDA.dat 에 저장하지 못했습니다.\n이유: ") + GetParam().pszReason + "\n";
    // Unary + turns each capture-less lambda into a plain function pointer, so the braced list has
    // a single element type.
    for (auto fnClose : {+[](CDlgSettingBDI& d) { QTest::mouseClick(d.GetDlgItem(IDC_BTN_OK), Qt::LeftButton); },
                         +[](CDlgSettingBDI& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                         +[](CDlgSettingBDI& d) { d.close(); }}) {
        fnClose(dlg);
        const std::vector<std::string> boxes = TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // rfind with position 0 is a prefix test: the box must start with the fixed text and the
        // reason.
        EXPECT_EQ(boxes[0].rfind(strStart, 0), 0u) << boxes[0];
        EXPECT_TRUE(dlg.isVisible());
        // Each failed close leaves the table as it stood after the add.
        EXPECT_TRUE(snap.Unchanged());
    }
    // No temporary file is left behind.
    int nFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_site.Path())) nFiles += e.is_regular_file();
    // The directory fault is not a regular file, so only a.png counts; neither a temporary file
    // nor a partial InfoBDA.dat remains.
    EXPECT_EQ(nFiles, 1);  // a.png

    Remove();
    // With the fault gone, OK saves and closes the dialog.
    QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_OK), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadFileBytes(m_site.File("InfoBDA.dat")), ExpectedFile(m_site));
}

// A stop of the program ends the dialog whatever the save does: no box
// waits, the edits go beside the file where they can be written, and the
// log says where they are, or that they are lost and why.
TEST_P(DlgSaveFaultTest, AStopEndsTheDialogAndKeepsTheEditsBesideTheFileWhereItCan)
{
    AddBase("B1", Image("a.png", 50, 50, 0xFF102030));
    CDlgSettingBDI& dlg = Open();
    TypeDrawing(QStringLiteral("B2"), QStringLiteral("b.png"));
    Click(IDC_BTN_ADD_MAIN);
    // The expected bytes are taken before the fault is injected, and expected.dat is removed so
    // that only the dialog's own files remain in the directory.
    const std::vector<unsigned char> bufExpected = ExpectedFile(m_site);
    std::filesystem::remove(m_site.File("expected.dat"));
    Inject();
    CLogRecorder log;
    // The stop is requested before closing, so the failed save neither keeps the dialog open nor
    // shows a box.
    RequestStop();
    dlg.close();
    // The fault is undone right after the close; the kept copy has its own name and is not
    // removed.
    Remove();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(TakeBoxes().empty());

    std::vector<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(m_site.Path()))
        if (e.path().filename().string().rfind("InfoBDA.dat.unsaved-", 0) == 0) copies.push_back(e.path().string());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string strStart = std::string("InfoBDA.dat was not saved at the stop (") + GetParam().pszReason + ")";
    EXPECT_EQ(lines[0].rfind(strStart, 0), 0u) << lines[0];
    // In the Directory case, the copy beside the file holds the full table; in the SizeLimit case,
    // the same limit blocks the copy too.
    if (GetParam().bCopyKept) {
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFileBytes(copies[0]), bufExpected);
        EXPECT_NE(lines[0].find("; the edits are kept in " + copies[0] + "\n"), std::string::npos) << lines[0];
    } else {
        EXPECT_TRUE(copies.empty());  // nothing partial is left behind
        EXPECT_NE(lines[0].find("could not be kept beside it either (File too large): they are lost"), std::string::npos)
            << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DlgSaveFaultTest,
                         ::testing::Values(SaveFault{"Directory",
                                                     "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다: "
                                                     "파일이 아니라 폴더입니다 (오류 21)",
                                                     true},
                                           SaveFault{"SizeLimit",
                                                     "새 파일에 쓰지 못했습니다: 파일 크기 제한에 걸렸습니다 (오류 27)",
                                                     false}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(DlgTest, BrowsingFillsOnlyThePathAndCancellingChangesNothing)
{
    // The file is named "plan.tif.png", and browsing must fill in its whole path as chosen.
    const std::string strPlan = Image("plan.tif.png", 20, 20, 0xFF102030);
    Open();
    // The file dialog runs modally; the operator answers it from a timer.
    auto Answer = [](bool bAccept, const std::string& strFile) {
        // The timer fires inside the file dialog's modal loop, once that dialog is the active
        // modal widget.
        QTimer::singleShot(0, [=] {
            auto* pFileDlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pFileDlg, nullptr);
            EXPECT_EQ(pFileDlg->fileMode(), QFileDialog::ExistingFile);
            if (!bAccept) {
                pFileDlg->reject();
                return;
            }
            pFileDlg->selectFile(QString::fromStdString(strFile));
            // accept is invoked by name as a slot, so the file dialog finishes as if the operator
            // had confirmed it.
            QMetaObject::invokeMethod(pFileDlg, "accept");
        });
    };
    Type(IDC_EDIT_BDI_NAME, QStringLiteral("typed"));
    Type(IDC_EDIT_BDI_PATH, QStringLiteral("old.png"));
    // The answer is queued before the click, because the click does not return until the file
    // dialog closes.
    Answer(false, "");
    Click(IDC_BTN_BROWSE);
    EXPECT_EQ(Edit(IDC_EDIT_BDI_PATH)->text(), QStringLiteral("old.png"));
    Answer(true, strPlan);
    Click(IDC_BTN_BROWSE);
    EXPECT_EQ(Edit(IDC_EDIT_BDI_NAME)->text(), QStringLiteral("typed"));
    EXPECT_EQ(Edit(IDC_EDIT_BDI_PATH)->text(), QString::fromStdString(strPlan));
    EXPECT_EQ(g_InfoBDA.nMainBDI, 0);  // nothing is stored until a drawing is added
}

}  // namespace
