/*
 * Records a dark-field reference from camera frames and applies it to later frames. A panel click
 * starts or ends capture on a RyDfc engine made on first use. The engine reports through the
 * static DfcCaptureCallback, which re-emits a signal that reaches OnDfcCaptureCallback for the
 * panel. The engine keeps the frame size it was made at and is dropped when the size changes.
 */
#include "mainwindow.h"

#include "rydfcpanel.h"

#include <cstdlib>
#include <cstring>

void MainWindow::OnClickedDfcCapture()
{
    if (!m_dfc) {
        m_dfc = std::make_unique<RyDfc>();
        m_dfcSize = QSize(m_frameHeader.width, m_frameHeader.height);
    }
    if (m_dfc->isCapturing()) {
        EndDfcCapture();
        return;
    }
    // A false return from initDfc is taken as a started capture, and only then does the button
    // offer stop.
    if (!m_dfc->initDfc(m_frameHeader.width, m_frameHeader.height, m_dfcPanel->GetCurrentNums(),
                        &MainWindow::DfcCaptureCallback, this))
        m_dfcPanel->SetBtnText(m_lang.value(QStringLiteral("ids_stop")));
}

void MainWindow::EndDfcCapture()
{
    if (!m_dfc || !m_dfc->isCapturing())
        return;
    m_dfc->initDfc(m_frameHeader.width, m_frameHeader.height, m_dfcPanel->GetCurrentNums(),
                   &MainWindow::DfcCaptureCallback, this);
    // A capture that got no frame ends without a report of its own, and
    // while the camera closes the report is no longer connected.
    OnDfcCaptureCallback(0, 0);
}

void MainWindow::DfcCaptureCallback(void* context, int a, int b, void* data)
{
    auto* window = static_cast<MainWindow*>(context);
    // With no data, a and b are the progress step and total; with data, they are the frame's width
    // and height.
    if (!data) {
        emit window->dfcCaptureCallback(a, b);
        return;
    }
    if (window->m_dfc && a > 0 && b > 0) {
        // The engine searches its dead pixels again in a copy it owns.
        const size_t bytes = size_t(a) * size_t(b) * 3;
        if (auto* copy = static_cast<unsigned char*>(std::malloc(bytes))) {
            std::memcpy(copy, data, bytes);
            window->m_dfc->setDfcData(copy, a, b);
        }
    }
    emit window->dfcCaptureCallback(0, 0);
}

void MainWindow::OnDfcCaptureCallback(int step, int total)
{
    // A nonzero total shows progress such as 3 / 10. A zero total closes the capture, and the
    // check box is enabled only when a reference is ready.
    if (total != 0) {
        m_dfcPanel->SetProgressInfo(QStringLiteral("%1 / %2").arg(unsigned(step)).arg(unsigned(total)));
        return;
    }
    m_dfcPanel->SetProgressInfo(QStringLiteral(" "));
    m_dfcPanel->SetBtnText(m_lang.value(QStringLiteral("ids_capture")));
    const bool ready = m_dfc && m_dfc->isDfcReady();
    if (!ready)
        m_dfcPanel->SetCheckBoxChecked(false);
    m_dfcPanel->SetCheckBoxEnabled(ready);
}

void MainWindow::OnDfcEnabled(bool status)
{
    if (m_dfc)
        m_dfc->enableDfc(status);
}

void MainWindow::CorrectDarkField(unsigned char* frame, long width, long height)
{
    if (m_dfc && m_dfc->dfcRender(frame, width, height))
        m_dfc->dfc(frame, width, height);
}

void MainWindow::DropDfcOfOtherSize(int width, int height)
{
    // Example: an engine made at 1920x1080 is dropped when frames become 1280x720.
    if (m_dfcSize != QSize(width, height))
        DropDfc();
}

void MainWindow::DropDfc()
{
    if (!m_dfc)
        return;
    EndDfcCapture();
    // Unchecked first, while the engine still exists for the box's report.
    m_dfcPanel->SetCheckBoxChecked(false);
    m_dfcPanel->SetCheckBoxEnabled(false);
    m_dfc.reset();
}
