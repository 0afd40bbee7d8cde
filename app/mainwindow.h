// The program's one window: tool bar, view tabs and status bar around the
// camera workflow. Its members carry the state that the camera, frame,
// still and recording code shares.
#pragma once

#include "bitmapinfoheader.h"
#include "camerasdk.h"
#include "maploader.h"
#include "rycamlist.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QRect>
#include <QString>
#include <QTime>

#include <memory>

class MainTabWidget;
class QAction;
class QComboBox;
class QLabel;
class QTimer;
struct RYLibLoader;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QSize sizeHint() const override;

    // Chooses the zoom step one below the one that fits the live frame into
    // the view area.
    void FitWindow();
    // The zoom-box index FitWindow chooses for a frame in a view area of the
    // given size; -1 while the frame has no size.
    static int FitZoomIndex(const QSize& view, const QSize& frame);
    // The live frame's size, also as the byte size of its padded rows.
    void SetFrameSize(int width, int height);

signals:
    void eventOccurred(uint flag);
    void eventOccurred(uint flag, uint param);
    void enumeventOccurred();
    void eventHotPlug();
    void imageCaptured(QImage img);
    void sendBmpToDisplay(ushort nW, ushort nH, unsigned char* pBmp);
    void showFrameInfo(const QString& info);
    void startRecordVideo(const QString& filename);
    void stopRecordVideo();
    void startedRecordVideo(int flag);
    void stopedRecordVideo(int flag);
    void writeFrameToVideo(unsigned char* data);
    void writeFrameToImage(const unsigned char* data, uint width, uint height);
    void dfcCaptureCallback(int step, int total);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnCurrentIndexChangedZoomScale(int index);
    void OnCurrentChangedTabWidget(int index);

private:
    enum { TAB_NONE = 0, TAB_VIDEO = 1, TAB_IMAGE = 2 };

    static void KestNamEnumCallback(void* ctx);

    void CreateStatusBar();
    void CreateToolBarAction();
    void CreateDisplayPanel();
    void ShowVideoTab();
    void ShowImageTab(const QString& imageInfo);
    void ShowNoTab();

    MainTabWidget* m_tabWidget = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_quickSaveAction = nullptr;
    QAction* m_settingAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLabel* m_frameInfoLabel = nullptr;

    ZizozudT* m_zizozud = nullptr;
    KestnamHandle m_kestnam = nullptr;
    UsbCameraRecord m_zizozudRecords[ZIZOZUD_MAX_CAMERAS];
    KestnamRecord m_kestnamRecord;
    std::unique_ptr<unsigned char[]> m_frameBuffer;
    BitmapInfoHeader m_frameHeader;
    QElapsedTimer m_elapsedTimer;
    QTimer* m_secondTimer = nullptr;
    QTime m_recordClock;
    QString m_lastRecordPath;
    bool m_recording = false;
    bool m_grab = false;
    bool m_sliderPressed = false;
    bool m_quickSave = false;
    int m_zizozudIndex = 0;
    int m_uvcIndex = 0;
    int m_previewIndex = 0;
    int m_stillIndex = 0;
    int m_tabKind = TAB_NONE;
    int m_kestnamKind = 0;
    int m_lastExpTime = 0;
    quint64 m_frameCounter = 0;
    quint16 m_stillCounter = 0;
    QRect m_wbRect;
    QRect m_expRect;
    std::unique_ptr<MapLoader> m_mapLoader;
    QMap<QString, QString> m_lang;
    int m_camType = CAMTYPE_NODEVICE;
    RYLANG m_uiLang;
    int m_expRange[2] = {0, 0};
    int m_expSliderRange[2] = {0, 0};
    KestnamVideo m_videoWriter = nullptr;
    std::unique_ptr<RYLibLoader> m_loader;
    bool m_specialDevice = false;
};
