#include "mainwindow.h"

#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryhistpanel.h"
#include "rylibloader.h"
#include "rywbpanel.h"
#include "videoview.h"

#include <algorithm>

QRect MainWindow::MirrorRect(const QRect& rect, bool hflip, bool vflip, int width, int height)
{
    // Pixel x of a flipped picture is pixel width - 1 - x of the sensor, so
    // a rectangle on the frame stays on it.
    QRect mirrored = rect;
    if (hflip) {
        mirrored.setLeft(width - 1 - rect.right());
        mirrored.setRight(width - 1 - rect.left());
    }
    if (vflip) {
        mirrored.setTop(height - 1 - rect.bottom());
        mirrored.setBottom(height - 1 - rect.top());
    }
    return mirrored;
}

// Right and bottom of a record lie one past the last pixel, in both
// directions, so a rectangle keeps its size however often it goes to the
// camera and back. No frame pixel lies left of or above 0: cutting the
// sides there first keeps every later width and mirror within int.
QRect MainWindow::RectOfRecord(const ZizozudRect& record)
{
    const auto side = [](int32_t value) { return std::max<int32_t>(value, 0); };
    return QRect(QPoint(side(record.left), side(record.top)),
                 QPoint(side(record.right) - 1, side(record.bottom) - 1));
}

QRect MainWindow::InsideFrame(const QRect& rect, int width, int height)
{
    if (width <= 0 || height <= 0)
        return rect;
    const int w = std::clamp(rect.width(), 0, width);
    const int h = std::clamp(rect.height(), 0, height);
    return QRect(std::clamp(rect.left(), 0, width - std::max(w, 1)),
                 std::clamp(rect.top(), 0, height - std::max(h, 1)), w, h);
}

ZizozudRect MainWindow::RecordOfRect(const QRect& rect)
{
    return ZizozudRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

QRect MainWindow::ReadAuxRect(ZizozudT* handle, Zizozud_get_AuxRect_t get)
{
    ZizozudRect record{0, 0, 0, 0};
    sdkCall(get, -1, handle, &record);
    return RectOfRecord(record);
}

QRect MainWindow::FrameRectOfCamera(const QRect& rect, int width, int height) const
{
    const QRect mirrored =
        MirrorRect(rect, m_flipPanel->IsHFlipChecked(), m_flipPanel->IsVFlipChecked(), width, height);
    return InsideFrame(mirrored, width, height);
}

void MainWindow::InitAuxRect(VideoView* view)
{
    ZizozudT* const h = m_zizozud;
    if (!h || !view)
        return;
    ShowAuxRects(view);
    if (!m_histPanel->isPanelHidden())
        sdkCall(m_loader->Zizozud_GetHistogram, -1, h, &MainWindow::HistogramCallback, static_cast<void*>(this));
    // A reused tab arms again at every opening; a release must still send once.
    connect(view, &VideoView::ExpAuxRectChanged, this, &MainWindow::OnExpAuxRectChanged, Qt::UniqueConnection);
    connect(view, &VideoView::WBAuxRectChanged, this, &MainWindow::OnWBAuxRectChanged, Qt::UniqueConnection);
}

void MainWindow::ReleaseAuxRects(VideoView* view)
{
    // The tab keeps its picture; its rectangles meant the camera that is gone.
    disconnect(view, &VideoView::ExpAuxRectChanged, this, &MainWindow::OnExpAuxRectChanged);
    disconnect(view, &VideoView::WBAuxRectChanged, this, &MainWindow::OnWBAuxRectChanged);
    view->HideExpRect(true);
    view->HideWBRect(true);
}

void MainWindow::PutAuxRect(Zizozud_put_AuxRect_t put, const QRect& rect)
{
    ZizozudT* const h = m_zizozud;
    if (!h)
        return;
    const bool hflip = m_flipPanel->IsHFlipChecked();
    const bool vflip = m_flipPanel->IsVFlipChecked();
    int width = 0, height = 0;
    sdkCall(m_loader->Zizozud_get_Size, -1, h, &width, &height);
    const ZizozudRect record = RecordOfRect(MirrorRect(rect, hflip, vflip, width, height));
    sdkCall(put, -1, h, &record);
}

void MainWindow::OnExpAuxRectChanged(const QRect& rect)
{
    PutAuxRect(m_loader->Zizozud_put_AEAuxRect, rect);
}

void MainWindow::OnWBAuxRectChanged(const QRect& rect)
{
    PutAuxRect(m_loader->Zizozud_put_AWBAuxRect, rect);
}

void MainWindow::ReCalAuxRect()
{
    ZizozudT* const h = m_zizozud;
    if (!h)
        return;
    int width = 0, height = 0;
    sdkCall(m_loader->Zizozud_get_Size, -1, h, &width, &height);
    m_expRect = FrameRectOfCamera(ReadAuxRect(h, m_loader->Zizozud_get_AEAuxRect), width, height);
    m_wbRect = FrameRectOfCamera(ReadAuxRect(h, m_loader->Zizozud_get_AWBAuxRect), width, height);

    if (m_liveView)
        ShowAuxRects(m_liveView);
}

void MainWindow::ShowAuxRects(VideoView* view)
{
    if (m_activeExpPanel->isPanelHidden()) {
        view->HideExpRect(true);
    } else {
        view->HideExpRect(false);
        view->SetExpAuxRect(m_expRect);
        if (!m_activeExpPanel->IsAutoExp())
            view->HideExpRect(true);
    }
    if (m_activeWBPanel->isPanelHidden()) {
        view->HideWBRect(true);
    } else {
        view->HideWBRect(false);
        view->SetWBAuxRect(m_wbRect);
    }
}
