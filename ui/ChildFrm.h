#pragma once
// The frame of one drawing window inside the main window's document area.
// It owns its document and its view. The caption is the drawing's name,
// set by the view; the document's title never goes into it.
#include <QMdiSubWindow>
#include <memory>

class CParvioDoc;
class CParvioView;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    CChildFrame();
    ~CChildFrame() override;

    void Attach(std::unique_ptr<CParvioDoc> pDoc, CParvioView* pView);
    CParvioView* GetActiveView() const { return m_pView; }
    CParvioDoc* GetActiveDocument() const { return m_pDoc.get(); }

signals:
    // The frame closed and its view is gone.
    void Closed();

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    // Destroys the view (it unregisters itself) and closes the document.
    void DestroyContents();

    std::unique_ptr<CParvioDoc> m_pDoc;
    CParvioView* m_pView = nullptr;
};
