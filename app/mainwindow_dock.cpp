/*
 * Builds the left dock of control panels and wires their signals to this window's slots from one
 * table. CreateControlPanel makes every panel, including the alternate variants of the capture,
 * exposure, white-balance, color and chroma families. It hides all but the default of each and
 * stacks them in a scroll area wide enough for the widest. ConnectSignals, DisConnectSignals and
 * WiringFaults each walk ConnectionTable, resolving senders through the m_active pointers at the
 * moment of the call. So DisConnectSignals must run before an active pointer is switched and
 * ConnectSignals after, or rows reach the wrong variant.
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
#include "rypanel.h"
#include "rypowerpanel.h"
#include "ryrgbwbpanel.h"
#include "rysamplepanel.h"
#include "rytwbpanel.h"

#include <QDockWidget>
#include <QLabel>
#include <QMetaMethod>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

// One row of the wiring: who sends which signal to which slot. Connecting
// and disconnecting both walk this one table, so they cannot drift apart.
// Senders and receivers are looked up when the row is used, since the active
// variant of a panel family changes with the camera.
struct MainWindow::Connection {
    // Returns the object that emits the row's signal. A captureless lambda in the table converts
    // to this plain function pointer, which lets the table be a static array.
    QObject* (*sender)(MainWindow&);
    // Signature text without SIGNAL or SLOT macros; FindMethod normalizes it before the lookup.
    const char* signal;
    // Returns the object whose slot is called; every row returns this window except the one for
    // the frame-info label.
    QObject* (*receiver)(MainWindow&);
    const char* slot;
    // Made once while the dock is built and never removed.
    bool permanent;
};

namespace {

// Accessor for rows whose sender or receiver is the window itself.
QObject* Window(MainWindow& window)
{
    return &window;
}

// A name the class lacks gives index -1, and method(-1) gives an invalid QMetaMethod. connect then
// makes no connection for that row, which WiringFaults reports.
QMetaMethod FindMethod(const QObject* object, const char* signature)
{
    const QMetaObject* meta = object->metaObject();
    return meta->method(meta->indexOfMethod(QMetaObject::normalizedSignature(signature)));
}

}  // namespace

// Built on the first call as a function-local static and shared by every window; rows hold
// accessors, not pointers, since the objects differ per window and per active variant. count
// receives the number of rows.
const MainWindow::Connection* MainWindow::ConnectionTable(int* count)
{
    // Four rows are permanent: frame info, the finished recording, and the two from the camera
    // list, which therefore keeps working after the others are disconnected.
    static const Connection table[] = {
        {Window, "showFrameInfo(QString)",
         [](MainWindow& w) -> QObject* { return w.m_frameInfoLabel; }, "setText(QString)", true},
        {Window, "startRecordVideo(QString)", Window, "OnStartRecordVideo(QString)", false},
        {Window, "stopRecordVideo()", Window, "OnStopRecordVideo()", false},
        {Window, "startedRecordVideo(int)", Window, "OnStartedRecordVideo(int)", false},
        // A file is finished, and named, also after its camera closed.
        {Window, "stopedRecordVideo(int)", Window, "OnStopedRecordVideo(int)", true},
        {Window, "imageCaptured(QImage)", Window, "OnImageCaptured(QImage)", false},
        {Window, "writeFrameToImage(const unsigned char*,uint,uint)", Window,
         "OnWriteFrameToImage(const unsigned char*,uint,uint)", false},
        {Window, "dfcCaptureCallback(int,int)", Window, "OnDfcCaptureCallback(int,int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_camListPanel; }, "camListPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", true},
        {[](MainWindow& w) -> QObject* { return w.m_camListPanel; }, "camClicked(RYCamList)",
         Window, "OnCamClicked(RYCamList)", true},

        {[](MainWindow& w) -> QObject* { return w.m_activeCapturePanel; }, "currentPreviewIndexChanged(int)",
         Window, "OnCurrentIndexChangedPreviewResolution(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeCapturePanel; }, "currentSnapIndexChanged(int)",
         Window, "OnCurrentIndexChangedSnapResolution(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeCapturePanel; }, "capturePanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeCapturePanel; }, "clickedBtnRecord(bool)",
         Window, "OnClickedRecordVideo(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeCapturePanel; }, "clickedBtnCapture(bool)",
         Window, "OnClickedImageCaptured(bool)", false},

        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "sliderPressed()",
         Window, "OnSliderPressed()", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "sliderReleased()",
         Window, "OnSliderReleased()", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "stateAEChanged(int)",
         Window, "OnStateChangedAutoExp(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "stateLLCChanged(int)",
         Window, "OnStateChangedLowLightComp(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "clickedExpDft(bool)",
         Window, "OnClickedExpDft(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "valueAETgtChanged(int)",
         Window, "OnValueChangedAETgt(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "valueExpTimeChanged(int)",
         Window, "OnValueChangedExpTime(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "valueExpGainChanged(int)",
         Window, "OnValueChangedExpGain(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeExpPanel; }, "expPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "stateAutoWBChanged(int)",
         Window, "OnStateChangedAutoWB(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "clickedWB(bool)",
         Window, "OnClickedWBOnePush(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "clickedWBDft(bool)",
         Window, "OnClickedWBDft(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "valueWBTempChanged(int)",
         Window, "OnValueChangedWBTemp(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "valueWBTintChanged(int)",
         Window, "OnValueChangedWBTint(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "valueWBRChanged(int)",
         Window, "OnValueChangedWBR(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "valueWBGChanged(int)",
         Window, "OnValueChangedWBG(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "valueWBBChanged(int)",
         Window, "OnValueChangedWBB(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "WBMode(int)", Window,
         "OnWBMode(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeWBPanel; }, "wbPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_activeColorPanel; }, "clickedColorDft(bool)",
         Window, "OnClickedColorDft(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeColorPanel; }, "valueHueChanged(int)",
         Window, "OnValueChangedHSBHue(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeColorPanel; }, "valueSatChanged(int)",
         Window, "OnValueChangedHSBSat(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeColorPanel; }, "valueBriChanged(int)",
         Window, "OnValueChangedHSBBri(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeColorPanel; }, "valueConChanged(int)",
         Window, "OnValueChangedCGContrast(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeColorPanel; }, "valueGamChanged(int)",
         Window, "OnValueChangedCGGamma(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeColorPanel; }, "colorPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_powerPanel; }, "clickedLightFrequency(bool)",
         Window, "OnClickedLightFrequency(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_powerPanel; }, "powerPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_framePanel; }, "valueFrameSpeedChanged(int)",
         Window, "OnValueChangedFrameSpeedLevel(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_framePanel; }, "framespeedPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_activeChromaPanel; }, "clickedColorMode(int)",
         Window, "OnClickedColorMode(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeChromaPanel; }, "chromaPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_samplePanel; }, "clickedSubSample(bool)",
         Window, "OnClickedSubsample(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_samplePanel; }, "samplePanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_bitdepthPanel; }, "clickedBitdepth(bool)",
         Window, "OnClickedBitdepth(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_bitdepthPanel; }, "bitdepthPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_flipPanel; }, "clickedHFlip(bool)",
         Window, "OnClickedHFlip(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_flipPanel; }, "clickedVFlip(bool)",
         Window, "OnClickedVFlip(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_flipPanel; }, "flipPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_histPanel; }, "levelChanged(ushort*,ushort*)",
         Window, "OnLevelChanged(ushort*,ushort*)", false},
        {[](MainWindow& w) -> QObject* { return w.m_histPanel; }, "currentIndexChanged(int)",
         Window, "OnCurrentIndexChangedHistogramChannel(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_histPanel; }, "clickedHisDft(bool)",
         Window, "OnClickedHistogramDft(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_histPanel; }, "clickedHisAuto(bool)",
         Window, "OnClickedHistogramAuto(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_histPanel; }, "histPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_dfcPanel; }, "clickedDfcCapture()", Window,
         "OnClickedDfcCapture()", false},
        {[](MainWindow& w) -> QObject* { return w.m_dfcPanel; }, "dfcPanelHideStatusChanged(int)",
         Window, "OnPanelHideStatusChanged(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_dfcPanel; }, "enableDfc(bool)", Window,
         "OnDfcEnabled(bool)", false},

        {[](MainWindow& w) -> QObject* { return w.m_hdmiMiscPanel; }, "valueSharpnessChanged(int)",
         Window, "OnValueSharpnessChanged(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_hdmiMiscPanel; }, "valueDenoiseChanged(int)",
         Window, "OnValueDenoiseChanged(int)", false},
        {[](MainWindow& w) -> QObject* { return w.m_hdmiMiscPanel; }, "hdmiMiscDefault()", Window,
         "OnHDMIMiscDefaultClicked()", false},
    };
    *count = int(std::size(table));
    // Points to static storage, valid for the rest of the program.
    return table;
}

// ConnectSignals at the end reads every panel and active pointer set above, so all panels must be
// created first.
void MainWindow::CreateControlPanel()
{
    // setWidget below parents the container to the scroll area, the dock takes the scroll area,
    // and the panels are reparented to the container through the layout.
    auto* container = new QWidget;
    m_panelScrollArea = new QScrollArea;

    m_camListPanel = new RyCamListPanel(m_lang, this);
    m_capturePanel = new RyCapturePanel(m_lang, this, false);
    m_capturePanelSpecial = new RyCapturePanel(m_lang, this, true);
    // Alternate variants of a family are made now and hidden, and the active pointer starts at the
    // default one; the table's rows follow that pointer.
    m_capturePanelSpecial->hide();
    m_activeCapturePanel = m_capturePanel;
    m_nExpPanel = new RyNExpPanel(m_lang, this);
    m_llExpPanel = new RyLLExpPanel(m_lang, this);
    m_llExpPanel->hide();
    m_activeExpPanel = m_nExpPanel;
    m_twbPanel = new RyTWBPanel(m_lang, this);
    m_awbPanel = new RyAWBPanel(m_lang, this);
    m_awbPanel->hide();
    m_rgbwbPanel = new RyRGBWBPanel(m_lang, this, false);
    m_rgbwbPanel->hide();
    m_rgbwbPanelSpecial = new RyRGBWBPanel(m_lang, this, true);
    m_rgbwbPanelSpecial->hide();
    m_activeWBPanel = m_twbPanel;
    m_colorPanel = new RyColorPanel(m_lang, this, false);
    m_colorPanelSpecial = new RyColorPanel(m_lang, this, true);
    m_colorPanelSpecial->hide();
    m_activeColorPanel = m_colorPanel;
    m_powerPanel = new RyPowerPanel(m_lang, this);
    m_framePanel = new RyFramePanel(m_lang, this);
    m_chromaPanel = new RyChromaPanel(m_lang, this, false);
    m_chromaPanelSpecial = new RyChromaPanel(m_lang, this, true);
    m_chromaPanelSpecial->hide();
    m_activeChromaPanel = m_chromaPanel;
    m_flipPanel = new RyFlipPanel(m_lang, this);
    m_samplePanel = new RySamplePanel(m_lang, this);
    m_bitdepthPanel = new RyBitdepthPanel(m_lang, this);
    m_histPanel = new RyHistPanel(m_lang, this);
    m_dfcPanel = new RyDfcPanel(m_lang, this);
    m_hdmiMiscPanel = new RyHDMIMiscPanel(m_lang, this);
    m_hdmiMiscPanel->hide();

    // Hidden variants go into the layout too, so each keeps its slot and its width counts toward
    // widest.
    const std::initializer_list<QWidget*> panels{
        m_camListPanel, m_capturePanel, m_capturePanelSpecial, m_nExpPanel, m_llExpPanel,
        m_twbPanel, m_awbPanel, m_rgbwbPanel, m_rgbwbPanelSpecial, m_colorPanel,
        m_colorPanelSpecial, m_powerPanel, m_framePanel, m_chromaPanel, m_chromaPanelSpecial,
        m_flipPanel, m_samplePanel, m_bitdepthPanel, m_histPanel, m_dfcPanel, m_hdmiMiscPanel};
    auto* layout = new QVBoxLayout;
    int widest = 0;
    for (QWidget* panel : panels) {
        layout->addWidget(panel, 0);
        widest = std::max(widest, panel->minimumSizeHint().width());
    }
    // The stretch after the last panel takes the spare height, keeping the panels packed at the
    // top.
    layout->addStretch(1);
    // The container is never smaller than its panels' minimum sizes, so the scroll area scrolls
    // instead of squeezing them.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    container->setLayout(layout);
    container->setContentsMargins(0, 0, 0, 0);

    // Only vertical scrolling; the minimum width below keeps the panels' width instead.
    m_panelScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelScrollArea->setWidget(container);
    m_panelScrollArea->setWidgetResizable(true);
    // Wide enough for the panels beside the vertical scroll bar, which would
    // otherwise cover their right edge: for those of every camera kind, since
    // the column stays as narrow as the user made it when a wider variant
    // comes in.
    const QMargins margins = layout->contentsMargins();
    // Example: widest 300, margins 1 and 1, a 17-pixel scroll bar and a 1-pixel frame give 300 + 2
    // + 17 + 2 = 321; any total under 320 is raised to 320.
    m_panelScrollArea->setMinimumWidth(
        qMax(320, widest + margins.left() + margins.right()
                      + m_panelScrollArea->verticalScrollBar()->sizeHint().width()
                      + 2 * m_panelScrollArea->frameWidth()));
    m_panelScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    m_panelDock = new QDockWidget(this);
    m_panelDock->setWidget(m_panelScrollArea);
    // The dock cannot be closed, moved or floated, and the empty title widget hides its title bar.
    m_panelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_panelDock->setTitleBarWidget(new QWidget(m_panelDock));
    addDockWidget(Qt::LeftDockWidgetArea, m_panelDock);

    ConnectSignals();
    ReadPanelCfg();
}

// Touches only the active variant of each family and the single panels; hidden variants, the
// camera list and the HDMI misc panel keep their state. Every control gets the same on value.
void MainWindow::EnablePanel(bool on)
{
    m_activeCapturePanel->EnableUI(0, on);
    m_activeCapturePanel->EnableUI(1, on);
    m_activeCapturePanel->EnableUI(2, on);

    m_activeExpPanel->EnableAE(on);
    m_activeExpPanel->EnableTarget(on);
    m_activeExpPanel->EnableExpTime(on);
    m_activeExpPanel->EnableGain(on);
    m_activeExpPanel->EnableLLC(on);
    m_activeExpPanel->EnableDefBtn(on);

    m_activeWBPanel->EnableAWB(on);
    m_activeWBPanel->EnableTemp(on);
    m_activeWBPanel->EnableTint(on);
    m_activeWBPanel->EnableWBR(on);
    m_activeWBPanel->EnableWBB(on);
    m_activeWBPanel->EnableBtns(on);
    m_activeWBPanel->EnableWBG(on);
    m_activeWBPanel->EnableWBMode(on);

    m_activeColorPanel->EnableBri(on);
    m_activeColorPanel->EnableCont(on);
    m_activeColorPanel->EnableGamma(on);
    m_activeColorPanel->EnableHue(on);
    m_activeColorPanel->EnableSat(on);
    m_activeColorPanel->EnableDefBtn(on);

    m_powerPanel->EnableRadios(on);
    m_framePanel->EnableFrameSpeed(on);
    m_activeChromaPanel->EnableChroma(on);
    m_flipPanel->EnabledVFlip(on);
    m_flipPanel->EnabledHFlip(on);
    m_samplePanel->EnableSubSample(on);
    m_bitdepthPanel->EnableBitdepth(on);
    m_histPanel->EnableHist(on);
    m_dfcPanel->EnableDfc(on);
}

// Unlike EnablePanel, this switches whole panels, hidden variants included, since it takes every
// direct RyPanel child of the container. The camera list is skipped, so a camera can still be
// chosen.
void MainWindow::EnableDock(bool on)
{
    const QList<RyPanel*> panels =
        m_panelScrollArea->widget()->findChildren<RyPanel*>(QString(), Qt::FindDirectChildrenOnly);
    for (RyPanel* panel : panels) {
        if (panel != m_camListPanel)
            panel->setEnabled(on);
    }
}

// Permanent rows are connected on the first call only, as m_permanentConnected records; the rest
// are connected on every call. Qt adds a second connection for a pair already connected, so each
// later call needs DisConnectSignals before it.
void MainWindow::ConnectSignals()
{
    int count = 0;
    const Connection* table = ConnectionTable(&count);
    for (int i = 0; i < count; ++i) {
        const Connection& row = table[i];
        if (row.permanent && m_permanentConnected)
            continue;
        QObject* sender = row.sender(*this);
        QObject* receiver = row.receiver(*this);
        connect(sender, FindMethod(sender, row.signal), receiver, FindMethod(receiver, row.slot));
    }
    m_permanentConnected = true;
}

// Checks every row, permanent ones too, without connecting anything. A null object, a name that is
// not a signal, a missing slot or arguments the slot cannot take each add one entry such as
// clickedHFlip(bool) -> OnClickedHFlip(bool). An empty list means every row would connect.
QStringList MainWindow::WiringFaults()
{
    QStringList faults;
    int count = 0;
    const Connection* table = ConnectionTable(&count);
    for (int i = 0; i < count; ++i) {
        const Connection& row = table[i];
        QObject* sender = row.sender(*this);
        QObject* receiver = row.receiver(*this);
        // A null object gets an invalid method here instead of reaching FindMethod, which
        // dereferences its object.
        const QMetaMethod signal = sender ? FindMethod(sender, row.signal) : QMetaMethod();
        const QMetaMethod slot = receiver ? FindMethod(receiver, row.slot) : QMetaMethod();
        // checkConnectArgs accepts a slot taking fewer arguments than the signal, as long as the
        // ones it takes match in type.
        if (signal.methodType() != QMetaMethod::Signal || !slot.isValid()
            || !QMetaObject::checkConnectArgs(signal, slot))
            faults << QStringLiteral("%1 -> %2").arg(QLatin1String(row.signal), QLatin1String(row.slot));
    }
    return faults;
}

// Leaves the permanent rows in place, and reads the active pointers now, so it must run while they
// still name the variants ConnectSignals used.
void MainWindow::DisConnectSignals()
{
    int count = 0;
    const Connection* table = ConnectionTable(&count);
    for (int i = 0; i < count; ++i) {
        const Connection& row = table[i];
        if (row.permanent)
            continue;
        QObject* sender = row.sender(*this);
        QObject* receiver = row.receiver(*this);
        disconnect(sender, FindMethod(sender, row.signal), receiver, FindMethod(receiver, row.slot));
    }
    // The two eventOccurred overloads are not in the table; QOverload picks the one-argument and
    // two-argument forms so each pair is disconnected by member pointer.
    disconnect(this, QOverload<uint>::of(&MainWindow::eventOccurred), this,
               QOverload<uint>::of(&MainWindow::OnEventCome));
    disconnect(this, QOverload<uint, uint>::of(&MainWindow::eventOccurred), this,
               QOverload<uint, uint>::of(&MainWindow::OnEventCome));
}

// Does nothing without an open camera handle; ids other than these three are ignored.
void MainWindow::OnPanelHideStatusChanged(int type)
{
    // The hide-status ids of the exposure, white-balance and histogram panels.
    enum { HIDE_EXPOSURE = 1, HIDE_WHITE_BALANCE = 2, HIDE_HISTOGRAM = 9 };
    if (!m_zizozud)
        return;
    switch (type) {
    case HIDE_EXPOSURE:
    case HIDE_WHITE_BALANCE:
        ReCalAuxRect();
        break;
    // Opening the panel again registers HistogramCallback with this window as its context; the
    // return of either call is not checked.
    case HIDE_HISTOGRAM:
        // A collapsed histogram stops the camera's delivery.
        if (m_histPanel->isPanelHidden())
            sdkCall(m_loader->Zizozud_GetHistogram, -1, m_zizozud, nullptr, nullptr);
        else
            sdkCall(m_loader->Zizozud_GetHistogram, -1, m_zizozud, &MainWindow::HistogramCallback,
                    static_cast<void*>(this));
        break;
    default:
        break;
    }
}
