/*
 * Fills the camera list and switches the control panels to match the chosen camera. USB cameras
 * come from the loader's Zizozud_Enum into m_zizozudRecords, UVC lines follow through AddUvcLines,
 * and one Kestnam line is added from Kestnam_Enum; a list left empty gets a single no-device line.
 * A click stores the index for its type, picks panel variants through ChoosePanels, fills
 * resolutions for a USB model and then opens the camera. SDK name fields are fixed-size arrays
 * read through SdkField.
 */
#include "mainwindow.h"

#include "ryawbpanel.h"
#include "rybitdepthpanel.h"
#include "rycamlistpanel.h"
#include "rycapturepanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "rydfcpanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhdmimiscpanel.h"
#include "ryhistpanel.h"
#include "rylibloader.h"
#include "ryllexppanel.h"
#include "rynexppanel.h"
#include "rypowerpanel.h"
#include "ryrgbwbpanel.h"
#include "rysamplepanel.h"
#include "rytwbpanel.h"
#include "ryuvcid.h"
#include "rywbpanel.h"

#include <algorithm>
#include <cstring>

// Stops at the first NUL, or takes all size bytes when there is none, so an unterminated name is
// cut at the field size; e.g. size 32 with a NUL at offset 5 gives 5 bytes.
QByteArray MainWindow::SdkField(const char* field, size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    return QByteArray(field, int(end ? static_cast<const char*>(end) - field : size));
}

void MainWindow::EnumUSBCamList()
{
    // Each enumeration rebuilds the list from scratch, so earlier Kestnam and no-device lines go
    // too.
    m_camListPanel->clearCamList();
    // The reported count is clamped to ZIZOZUD_MAX_CAMERAS, so at most that many records are read;
    // the line index i is later checked against m_zizozudCount in OnCamClicked.
    const unsigned found = sdkCall(m_loader->Zizozud_Enum, 0u, m_zizozudRecords);
    m_zizozudCount = int(std::min<unsigned>(found, ZIZOZUD_MAX_CAMERAS));
    for (int i = 0; i < m_zizozudCount; ++i) {
        const UsbCameraRecord& record = m_zizozudRecords[i];
        m_camListPanel->addCam(QString::fromUtf8(SdkField(record.displayName, sizeof record.displayName)),
                               CAMTYPE_USB, i);
    }
    AddUvcLines();
}

void MainWindow::EnumCamList(bool withoutKestnam)
{
    EnumUSBCamList();
    // A nonzero result adds the Kestnam line from m_kestnamRecord; withoutKestnam skips the query
    // entirely.
    if (!withoutKestnam && sdkCall(m_loader->Kestnam_Enum, 0, &m_kestnamRecord) != 0)
        AddKestnamLine();
    // The placeholder appears only when no USB, UVC or Kestnam line was added.
    if (m_camListPanel->getCurrentCamList().isEmpty())
        m_camListPanel->addCam(m_lang.value(QStringLiteral("ids_kestview_nodevice")), CAMTYPE_NODEVICE, 0);
}

void MainWindow::AddKestnamLine()
{
    m_camListPanel->addCam(
        QString::fromUtf8(SdkField(m_kestnamRecord.displayName, sizeof m_kestnamRecord.displayName)),
        CAMTYPE_KESTNAM, 0);
    // ChoosePanels reads m_kestnamKind to pick exposure and white balance variants, so it must be
    // set before the line is clicked.
    m_kestnamKind = m_kestnamRecord.kind;
}

void MainWindow::OnEnumEventCome()
{
    // Zero means no Kestnam camera, and the list stays as it is.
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
    // Rebuilding the USB lines drops the old Kestnam line, and the lone placeholder is cleared, so
    // in each path the Kestnam line is appended once.
    AddKestnamLine();
}

void MainWindow::OnEventHotPlug()
{
    // A hot-plug rebuilds the whole list, Kestnam query included.
    EnumCamList(false);
}

void MainWindow::OnCamClicked(RYCamList list)
{
    // A UVC camera that could not open streams nothing: a click opens anew.
    if (IsCameraOpen())
        return;
    // An out-of-range index returns before any selection or panel state changes.
    if (list.type == CAMTYPE_USB) {
        if (list.index < 0 || list.index >= m_zizozudCount)
            return;
        m_zizozudIndex = list.index;
    } else if (list.type == CAMTYPE_UVC) {
        if (list.index < 0 || list.index >= m_uvcDevices.size())
            return;
        m_uvcIndex = list.index;
    }
    // Only a UVC line can name the special device.
    m_specialDevice = list.type == CAMTYPE_UVC && RYUvcId::isSpecialDevice(m_uvcDevices.at(m_uvcIndex).id);
    // Panels are chosen first because FillResolutions and EnableUI act on m_activeCapturePanel,
    // which ChoosePanels sets.
    ChoosePanels(list.type);
    if (list.type == CAMTYPE_USB) {
        const UsbCameraRecord& record = m_zizozudRecords[m_zizozudIndex];
        ReadConfig(SdkField(record.displayName, sizeof record.displayName).constData(), record.model);
        FillResolutions(record.model);
    } else if (list.type == CAMTYPE_KESTNAM) {
        // A Kestnam camera gets no resolution list; EnableUI(1, ...) stays off here, whereas
        // FillResolutions turns it on for USB.
        m_activeCapturePanel->EnableUI(1, false);
    }
    // Kept so ShowOpenRefused can match the refused camera's line by type.
    m_camType = list.type;
    OnOpenCamera(list.type);
}

void MainWindow::ShowOpenRefused()
{
    // The list is enumerated again: a line with the same type and name still present picks the
    // preview-failure message, otherwise the removal message.
    EnumCamList(false);
    const QList<RYCamList> lines = m_camListPanel->getCurrentCamList();
    const bool listed = std::any_of(lines.begin(), lines.end(), [this](const RYCamList& line) {
        return line.type == m_camType && line.name == m_openCamera.name;
    });
    m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                   m_lang.value(QLatin1String(listed ? "ids_dscap_internal_previewfail"
                                                      : "ids_dscap_internal_surpriseremoval")));
}

namespace {

// Shows the chosen variant of a family and hides the others.
template <typename Active, typename... Variants>
void ShowVariant(Active*& active, Active* chosen, Variants*... variants)
{
    // The chosen panel is stored as the family's active pointer, which later code uses, e.g.
    // m_activeCapturePanel in FillResolutions.
    for (QWidget* variant : {static_cast<QWidget*>(variants)...})
        if (variant != chosen)
            variant->hide();
    active = chosen;
    chosen->show();
}

}  // namespace

void MainWindow::ChoosePanels(int type)
{
    const bool uvc = type == CAMTYPE_UVC;
    const bool special = uvc && m_specialDevice;
    RyExpPanel* exp = m_nExpPanel;
    RyWBPanel* wb = m_twbPanel;
    switch (type) {
    case CAMTYPE_KESTNAM:
        if (m_kestnamKind == KESTNAM_KIND_I) {
            wb = m_rgbwbPanel;
        } else if (m_kestnamKind == KESTNAM_KIND_BANG) {
            exp = m_llExpPanel;
            wb = m_awbPanel;
        }
        break;
    case CAMTYPE_UVC:
        // The special device keeps m_nExpPanel with its own RGB white balance; other UVC cameras
        // use m_llExpPanel with m_awbPanel.
        if (special) {
            wb = m_rgbwbPanelSpecial;
        } else {
            exp = m_llExpPanel;
            wb = m_awbPanel;
        }
        break;
    default:
        break;
    }
    ShowVariant(m_activeExpPanel, exp, m_nExpPanel, m_llExpPanel);
    // m_llExpPanel serves both Kestnam BANG and ordinary UVC cameras and is told which with true
    // for UVC.
    if (exp == m_llExpPanel)
        m_llExpPanel->SetSCmosMode(uvc);
    // Set even while m_nExpPanel is hidden; true only for the special UVC device.
    m_nExpPanel->rawUnits = special;
    ShowVariant(m_activeWBPanel, wb, m_twbPanel, m_awbPanel, m_rgbwbPanel, m_rgbwbPanelSpecial);
    ShowVariant(m_activeCapturePanel, special ? m_capturePanelSpecial : m_capturePanel, m_capturePanel,
                m_capturePanelSpecial);
    ShowVariant(m_activeColorPanel, special ? m_colorPanelSpecial : m_colorPanel, m_colorPanel, m_colorPanelSpecial);
    ShowVariant(m_activeChromaPanel, special ? m_chromaPanelSpecial : m_chromaPanel, m_chromaPanel,
                m_chromaPanelSpecial);
    // An ordinary UVC camera has no chroma, flip or power control.
    const bool modes = !uvc || special;
    // E.g. USB: uvc false, modes true, all three shown; ordinary UVC: uvc true, special false,
    // modes false, all hidden.
    m_activeChromaPanel->setVisible(modes);
    m_flipPanel->setVisible(modes);
    m_powerPanel->setVisible(modes);
    // Every UVC camera, special or not, hides these five panels.
    for (QWidget* panel : std::initializer_list<QWidget*>{m_framePanel, m_samplePanel, m_bitdepthPanel, m_histPanel,
                                                          m_dfcPanel})
        panel->setVisible(!uvc);
    m_hdmiMiscPanel->setVisible(special);
}

void MainWindow::FillResolutions(const UsbCameraModel* model)
{
    m_activeCapturePanel->ClearComBox();
    // A null model gives zero entries; otherwise previewCount is capped at
    // ZIZOZUD_MAX_RESOLUTIONS, so at most that many res entries are read.
    const unsigned count = model ? std::min<unsigned>(model->previewCount, ZIZOZUD_MAX_RESOLUTIONS) : 0;
    for (unsigned i = 0; i < count; ++i) {
        // Each entry, e.g. 1920 x 1080, goes into both the preview and snapshot lists.
        const QString text = QStringLiteral("%1 x %2").arg(model->res[i].width).arg(model->res[i].height);
        m_activeCapturePanel->AppendPreviewRes(text);
        m_activeCapturePanel->AppendSnapRes(text);
    }
    // After the refill the stored m_previewIndex is restored rather than reset.
    m_activeCapturePanel->SetPreviewBoxIndex(m_previewIndex);
    m_activeCapturePanel->EnableUI(1, true);
    UpdateSnapMenu();
}
