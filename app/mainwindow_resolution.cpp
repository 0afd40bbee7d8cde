#include "mainwindow.h"

#include "frameformat.h"
#include "rycapturepanel.h"
#include "ryexppanel.h"
#include "ryhistpanel.h"
#include "rylibloader.h"
#include "ryscmos.h"
#include "rywbpanel.h"
#include "videoview.h"


namespace {

// The still list's item flags: an offered size, and a greyed-out one.
const int kSnapOffered = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
const int kSnapRefused = 0;

}  // namespace

void MainWindow::UpdateSnapMenu()
{
    if (!m_zizozud)
        return;
    unsigned cur = 0;
    if (sdkCall(m_loader->Zizozud_get_eSize, -1, m_zizozud, &cur) < 0)
        return;
    const unsigned previews = m_openCamera.model.previewCount;
    const unsigned stills = m_openCamera.model.stillCount;
    for (unsigned i = 0; i < previews; ++i) {
        // A model with more stills than live sizes keeps its marks.
        if (stills == previews)
            m_activeCapturePanel->SetSnapBoxItem(int(i), kSnapOffered);
        else if (stills == 0)
            m_activeCapturePanel->SetSnapBoxItem(int(i), i == cur ? kSnapOffered : kSnapRefused);
        else if (stills < previews)
            m_activeCapturePanel->SetSnapBoxItem(int(i), i < stills || i == cur ? kSnapOffered : kSnapRefused);
    }
    for (unsigned i = 0; i < previews; ++i) {
        if (m_activeCapturePanel->GetSnapBoxItem(int(i)).toBool()) {
            m_stillIndex = int(i);
            m_activeCapturePanel->SetSnapBoxIndex(int(i));
            break;
        }
    }
}

void MainWindow::OnCurrentIndexChangedSnapResolution(int index)
{
    // The camera takes stills only in its own sizes.
    if (index < 0 || index == m_stillIndex || !m_zizozud || unsigned(index) >= m_openCamera.model.previewCount)
        return;
    m_stillIndex = index;
}

void MainWindow::OnCurrentIndexChangedPreviewResolution(int index)
{
    if (index < 0 || index == m_previewIndex)
        return;
    if (m_zizozud) {
        if (unsigned(index) >= m_openCamera.model.previewCount)
            return;
        if (!ChangeZizozudPreview(index))
            ShowPreviewFailure();
    } else if (m_uvcCamera) {
        ChangeUvcPreview(index);
    }
    // A Kestnam camera has a single fixed size.
}

int MainWindow::PreviewIndexOfSize(int width, int height) const
{
    const UsbCameraModel& model = m_openCamera.model;
    for (unsigned i = 0; i < model.previewCount; ++i) {
        if (int(model.res[i].width) == width && int(model.res[i].height) == height)
            return int(i);
    }
    return m_previewIndex;
}

void MainWindow::ChangeUvcPreview(int index)
{
    const int working = m_previewIndex;
    // Both lists of a UVC camera hold its sizes: the still follows the live size.
    m_previewIndex = index;
    m_stillIndex = index;
    const bool taken = m_uvcCamera->setPreviewResolution(index);
    // The camera restarted, at the new size or at the one that worked, and
    // counts its frames anew.
    m_elapsedTimer.restart();
    if (!taken) {
        // The camera is back at the size that worked; the lists say so.
        m_previewIndex = working;
        m_stillIndex = working;
        m_activeCapturePanel->SetPreviewBoxIndex(working);
        // One that runs at neither size tells so itself, and is closed with its message.
        if (m_uvcCamera->isRunning())
            ShowPreviewFailure();
    }
    m_activeCapturePanel->SetSnapBoxIndex(m_stillIndex);
}

bool MainWindow::ChangeZizozudPreview(int index)
{
    ZizozudT* const h = m_zizozud;
    const RYLibLoader& sdk = *m_loader;
    void* const self = static_cast<void*>(this);

    m_previewIndex = index;
    if (sdkCall(sdk.Zizozud_Stop, -1, h) != 0)
        return false;
    m_frameCounter = 0;
    if (sdkCall(sdk.Zizozud_put_eSize, -1, h, unsigned(index)) != 0)
        return false;
    int width = 0, height = 0;
    if (sdkCall(sdk.Zizozud_get_Size, -1, h, &width, &height) != 0)
        return false;
    SetFrameSize(width, height);
    m_framePool.clear();
    // A dark field fits only the size it was taken at.
    DropDfc();
    if (!NewFrameBuffer(width, height))
        return false;

    const int started = sdkCall(sdk.Zizozud_StartPullModeWithCallback, -1, h, &MainWindow::ZizoZudCallback, self);
    if (!m_histPanel->isPanelHidden())
        sdkCall(sdk.Zizozud_GetHistogram, -1, h, &MainWindow::HistogramCallback, self);
    if (started != 0)
        return false;
    UpdateSnapMenu();
    m_expRect = FrameRectOfCamera(ReadAuxRect(h, sdk.Zizozud_get_AEAuxRect), width, height);
    m_wbRect = FrameRectOfCamera(ReadAuxRect(h, sdk.Zizozud_get_AWBAuxRect), width, height);

    // The camera's own tab, also while an image tab is in front.
    VideoView* const view = m_liveView;
    if (!view)
        return false;
    view->SetSceneRect(QRectF(0, 0, width, height));
    m_elapsedTimer.restart();
    ShowAuxRects(view);

    unsigned expMin = 0, expMax = 0, expDef = 0;
    sdkCall(sdk.Zizozud_get_ExpTimeRange, -1, h, &expMin, &expMax, &expDef);
    m_expRange[0] = expMin;
    m_expRange[1] = expMax;
    m_expSliderRange[0] = 0;
    m_expSliderRange[1] = kExpSliderMax;
    m_activeExpPanel->SetExpTimeValue(m_activeExpPanel->GetExpSliderPos(), 0, kExpSliderMax);

    FitWindow();
    // White until the first frame of the new size arrives.
    QImage white = m_framePool.take();
    white.fill(Qt::white);
    emit sendBmpToDisplay(white);
    m_framePool.keep(white);
    return true;
}

void MainWindow::HistogramCallback(const float* grey, const float* blue, const float* green, const float* red,
                                   void* ctx)
{
    static_cast<MainWindow*>(ctx)->m_histogramFeed.Post(grey, blue, green, red);
}

void MainWindow::ShowHistogram(const float (*hist)[256])
{
    // A curve that outlived its camera would show on the next camera's panel.
    if (m_zizozud)
        m_histPanel->SetHistogram(hist);
}
