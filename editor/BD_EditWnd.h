#pragma once
// The editor canvas of the drawing-settings dialog: one drawing's image at
// 1:1 with every placement of the drawing drawn over it, panned by dragging
// the left button over no placement. It never changes drawing data; it
// reports the left button and the pointer to the dialog as three signals in
// image coordinates, each naming the placement under the pointer, and the
// dialog tells it what to highlight and when to repaint.
//
// The signals carry the message parameters: wParam a placement index (-1
// none), lParam an image point packed by PackImagePoint. They are emitted
// synchronously; the dialog connects them directly.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "editor/EditCanvasGeometry.h"
#include "model/InfoBDA.h"

constexpr int IDC_BD_EDITWND = 1001;
constexpr unsigned UM_BD_EDIT_PRESS = 0x464;
constexpr unsigned UM_BD_EDIT_MOVE = 0x465;
constexpr unsigned UM_BD_EDIT_CLICK = 0x466;

class CBD_EditWnd : public QWidget {
    Q_OBJECT

public:
    CBD_EditWnd();
    ~CBD_EditWnd() override;
    CBD_EditWnd(const CBD_EditWnd&) = delete;
    CBD_EditWnd& operator=(const CBD_EditWnd&) = delete;

    // Creates the window as a visible child over rc of pParent. Its size
    // is read here once and never changes. Returns 1.
    int Create(QWidget* pParent, const QRect& rc, int nID = IDC_BD_EDITWND);

    // Shows the record (null: nothing): no highlight, no pan, the image
    // decoded anew. An image that cannot be had leaves a blank image area
    // of the canvas's size.
    void LoadDrawing(BDInfo* pBDI);
    void SetSelected(int32_t idxDI) { m_idxSelDI = idxDI; }
    int32_t HitTest(EditPoint ptWnd, EditPoint* pptImage) const;
    // The decoded image's size, (1, 1) without a valid image.
    void GetImageSize(EditPoint* psz) const;
    void Invalidate() { update(); }

    // State, for the dialog's tests.
    BDInfo* GetDrawing() const { return m_pBDI; }
    int32_t GetSelected() const { return m_idxSelDI; }
    EditPoint GetScroll() const { return m_ptScroll; }
    // Composes one picture of the canvas as a paint would.
    QImage Compose();

signals:
    void EditPress(int32_t wParam, uint32_t lParam);  // UM_BD_EDIT_PRESS
    void EditMove(int32_t wParam, uint32_t lParam);   // UM_BD_EDIT_MOVE
    void EditClick(int32_t wParam, uint32_t lParam);  // UM_BD_EDIT_CLICK

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void OnLButtonDown(EditPoint point);
    void OnMouseMove(EditPoint point);
    void OnLButtonUp(EditPoint point);
    EditView View() const;
    QColor BtnFace() const;

    std::unique_ptr<QImage> m_pImage;  // decoded image; null without a valid one
    BDInfo* m_pBDI = nullptr;
    int32_t m_idxSelDI = -1;
    int32_t m_bLBtnDown = 0;
    EditPoint m_ptLBtnDown{0, 0};
    EditPoint m_ptLast{0, 0};
    int32_t m_idxPressDI = -1;
    QImage m_imgImage;   // the whole image at 1:1
    QImage m_imgCanvas;  // each paint is composed here
    EditPoint m_szClient{0, 0};
    EditPoint m_szImage{0, 0};
    EditPoint m_ptScroll{0, 0};
};
