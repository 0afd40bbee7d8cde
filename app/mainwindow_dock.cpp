#include "mainwindow.h"

#include "rycamlistpanel.h"
#include "rycapturepanel.h"
#include "rydfcpanel.h"
#include "rypanel.h"
#include "ryframepanel.h"

#include <QDockWidget>
#include <QLabel>
#include <QMetaMethod>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <iterator>

// One row of the wiring: who sends which signal to which slot. Connecting
// and disconnecting both walk this one table, so they cannot drift apart.
// Senders and receivers are looked up when the row is used, since the active
// variant of a panel family changes with the camera.
struct MainWindow::Connection {
    QObject* (*sender)(MainWindow&);
    const char* signal;
    QObject* (*receiver)(MainWindow&);
    const char* slot;
    // Made once while the dock is built and never removed.
    bool permanent;
};

namespace {

QObject* Window(MainWindow& window)
{
    return &window;
}

QMetaMethod FindMethod(const QObject* object, const char* signature)
{
    const QMetaObject* meta = object->metaObject();
    return meta->method(meta->indexOfMethod(QMetaObject::normalizedSignature(signature)));
}

}  // namespace

const MainWindow::Connection* MainWindow::ConnectionTable(int* count)
{
    static const Connection table[] = {
        {Window, "showFrameInfo(QString)",
         [](MainWindow& w) -> QObject* { return w.m_frameInfoLabel; }, "setText(QString)", true},
        {[](MainWindow& w) -> QObject* { return w.m_camListPanel; }, "camClicked(RYCamList)",
         Window, "OnCamClicked(RYCamList)", true},

        {Window, "startRecordVideo(QString)", Window, "OnStartRecordVideo(QString)", false},
        {Window, "stopRecordVideo()", Window, "OnStopRecordVideo()", false},
        {Window, "startedRecordVideo(int)", Window, "OnStartedRecordVideo(int)", false},
        {Window, "stopedRecordVideo(int)", Window, "OnStopedRecordVideo(int)", false},
        {Window, "imageCaptured(QImage)", Window, "OnImageCaptured(QImage)", false},
        {Window, "writeFrameToImage(const unsigned char*,uint,uint)", Window,
         "OnWriteFrameToImage(const unsigned char*,uint,uint)", false},
        {Window, "dfcCaptureCallback(int,int)", Window, "OnDfcCaptureCallback(int,int)", false},

        {[](MainWindow& w) -> QObject* { return w.m_activeCapturePanel; }, "clickedBtnRecord(bool)",
         Window, "OnClickedRecordVideo(bool)", false},
        {[](MainWindow& w) -> QObject* { return w.m_activeCapturePanel; }, "clickedBtnCapture(bool)",
         Window, "OnClickedImageCaptured(bool)", false},

        {[](MainWindow& w) -> QObject* { return w.m_dfcPanel; }, "clickedDfcCapture()", Window,
         "OnClickedDfcCapture()", false},
        {[](MainWindow& w) -> QObject* { return w.m_dfcPanel; }, "enableDfc(bool)", Window,
         "OnDfcEnabled(bool)", false},
    };
    *count = int(std::size(table));
    return table;
}

void MainWindow::CreateControlPanel()
{
    auto* container = new QWidget;
    m_panelScrollArea = new QScrollArea;

    m_camListPanel = new RyCamListPanel(m_lang, this);
    m_capturePanel = new RyCapturePanel(m_lang, this, false);
    m_capturePanelSpecial = new RyCapturePanel(m_lang, this, true);
    m_capturePanelSpecial->hide();
    m_activeCapturePanel = m_capturePanel;
    m_framePanel = new RyFramePanel(m_lang, this);
    m_dfcPanel = new RyDfcPanel(m_lang, this);

    auto* layout = new QVBoxLayout;
    for (QWidget* panel : std::initializer_list<QWidget*>{m_camListPanel, m_capturePanel,
                                                          m_capturePanelSpecial, m_framePanel, m_dfcPanel})
        layout->addWidget(panel, 0);
    layout->addStretch(1);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    container->setLayout(layout);
    container->setContentsMargins(0, 0, 0, 0);

    m_panelScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelScrollArea->setWidget(container);
    m_panelScrollArea->setWidgetResizable(true);
    // Wide enough for the panels beside the vertical scroll bar, which would
    // otherwise cover their right edge.
    m_panelScrollArea->setMinimumWidth(
        qMax(320, container->minimumSizeHint().width()
                      + m_panelScrollArea->verticalScrollBar()->sizeHint().width()
                      + 2 * m_panelScrollArea->frameWidth()));
    m_panelScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    m_panelDock = new QDockWidget(this);
    m_panelDock->setWidget(m_panelScrollArea);
    m_panelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_panelDock->setTitleBarWidget(new QWidget(m_panelDock));
    addDockWidget(Qt::LeftDockWidgetArea, m_panelDock);

    ConnectSignals();
    ReadPanelCfg();
}

void MainWindow::EnablePanel(bool on)
{
    m_activeCapturePanel->EnableUI(0, on);
    m_activeCapturePanel->EnableUI(1, on);
    m_activeCapturePanel->EnableUI(2, on);
    m_framePanel->EnableFrameSpeed(on);
    m_dfcPanel->EnableDfc(on);
}

void MainWindow::EnableDock(bool on)
{
    const QList<RyPanel*> panels =
        m_panelScrollArea->widget()->findChildren<RyPanel*>(QString(), Qt::FindDirectChildrenOnly);
    for (RyPanel* panel : panels) {
        if (panel != m_camListPanel)
            panel->setEnabled(on);
    }
}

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
        if (!connect(sender, FindMethod(sender, row.signal), receiver, FindMethod(receiver, row.slot)))
            qWarning("MainWindow: cannot connect %s to %s", row.signal, row.slot);
    }
    m_permanentConnected = true;
}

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
    disconnect(this, QOverload<uint>::of(&MainWindow::eventOccurred), this,
               QOverload<uint>::of(&MainWindow::OnEventCome));
    disconnect(this, QOverload<uint, uint>::of(&MainWindow::eventOccurred), this,
               QOverload<uint, uint>::of(&MainWindow::OnEventCome));
}
