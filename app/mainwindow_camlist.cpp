#include "mainwindow.h"

#include "rycamlistpanel.h"
#include "rycapturepanel.h"
#include "rylibloader.h"

#include <algorithm>
#include <cstring>

QByteArray MainWindow::SdkField(const char* field, size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    return QByteArray(field, int(end ? static_cast<const char*>(end) - field : size));
}

void MainWindow::EnumUSBCamList()
{
    m_camListPanel->clearCamList();
    const unsigned found = sdkCall(m_loader->Zizozud_Enum, 0u, m_zizozudRecords);
    m_zizozudCount = int(std::min<unsigned>(found, ZIZOZUD_MAX_CAMERAS));
    for (int i = 0; i < m_zizozudCount; ++i) {
        const UsbCameraRecord& record = m_zizozudRecords[i];
        m_camListPanel->addCam(QString::fromUtf8(SdkField(record.displayName, sizeof record.displayName)),
                               CAMTYPE_USB, i);
    }
}

void MainWindow::EnumCamList(bool withoutKestnam)
{
    EnumUSBCamList();
    if (!withoutKestnam && sdkCall(m_loader->Kestnam_Enum, 0, &m_kestnamRecord) != 0)
        AddKestnamLine();
    if (m_camListPanel->getCurrentCamList().isEmpty())
        m_camListPanel->addCam(m_lang.value(QStringLiteral("ids_kestview_nodevice")), CAMTYPE_NODEVICE, 0);
}

void MainWindow::AddKestnamLine()
{
    m_camListPanel->addCam(
        QString::fromUtf8(SdkField(m_kestnamRecord.displayName, sizeof m_kestnamRecord.displayName)),
        CAMTYPE_KESTNAM, 0);
    m_kestnamKind = m_kestnamRecord.kind;
}

void MainWindow::OnEnumEventCome()
{
    if (sdkCall(m_loader->Kestnam_Enum, 0, &m_kestnamRecord) == 0)
        return;
    const QList<RYCamList> lines = m_camListPanel->getCurrentCamList();
    const bool listed = std::any_of(lines.begin(), lines.end(),
                                    [](const RYCamList& line) { return line.type == CAMTYPE_KESTNAM; });
    // A camera plugged out and back in is reported again: its line is
    // renewed, not repeated.
    if (listed)
        EnumUSBCamList();
    else if (lines.size() == 1 && lines.first().type == CAMTYPE_NODEVICE)
        m_camListPanel->clearCamList();
    AddKestnamLine();
}

void MainWindow::OnEventHotPlug()
{
    EnumCamList(false);
}

void MainWindow::OnCamClicked(RYCamList list)
{
    if (m_zizozud || m_kestnam)
        return;
    if (list.type == CAMTYPE_USB) {
        if (list.index < 0 || list.index >= m_zizozudCount)
            return;
        m_zizozudIndex = list.index;
    }
    ChoosePanels();
    if (list.type == CAMTYPE_USB) {
        FillResolutions(m_zizozudRecords[m_zizozudIndex].model);
    } else if (list.type == CAMTYPE_KESTNAM) {
        m_activeCapturePanel->EnableUI(1, false);
    }
    m_camType = list.type;
    OnOpenCamera(list.type);
}

void MainWindow::ChoosePanels()
{
    // Zizozud and Kestnam cameras share every variant of the families built so far.
    m_capturePanelSpecial->hide();
    m_activeCapturePanel = m_capturePanel;
    m_capturePanel->show();
}

void MainWindow::FillResolutions(const UsbCameraModel* model)
{
    m_activeCapturePanel->ClearComBox();
    const unsigned count = model ? std::min<unsigned>(model->previewCount, ZIZOZUD_MAX_RESOLUTIONS) : 0;
    for (unsigned i = 0; i < count; ++i) {
        const QString text = QStringLiteral("%1 x %2").arg(model->res[i].width).arg(model->res[i].height);
        m_activeCapturePanel->AppendPreviewRes(text);
        m_activeCapturePanel->AppendSnapRes(text);
    }
    m_activeCapturePanel->SetPreviewBoxIndex(m_previewIndex);
    m_activeCapturePanel->EnableUI(1, true);
}
