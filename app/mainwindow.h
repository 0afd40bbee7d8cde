// The program's one window: tool bar, view tabs and status bar around the
// camera workflow. Its members carry the state that the camera, frame,
// still and recording code shares.
#pragma once

#include "bitmapinfoheader.h"
#include "framepool.h"
#include "camerasdk.h"
#include "histogramfeed.h"
#include "maploader.h"
#include "quicksavename.h"
#include "rycamlist.h"
#include "rydfc.h"
#include "ryscmoscamera.h"
#include "uiservices.h"
#include "videorecorder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QQueue>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MainTabWidget;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QResizeEvent;
class QScrollArea;
class QTimer;
class RYSCMOS;
class RyAWBPanel;
class RyBitdepthPanel;
class RyCamListPanel;
class RyCapturePanel;
class RyChromaPanel;
class RyColorPanel;
class RyDfcPanel;
class RyExpPanel;
class RyFlipPanel;
class RyFramePanel;
class RyHDMIMiscPanel;
class RyHistPanel;
class RyLLExpPanel;
class RyNExpPanel;
class RyPanel;
class RyPowerPanel;
class RyRGBWBPanel;
class RySamplePanel;
class RyTWBPanel;
class RyWBPanel;
class VideoView;
class SetDialog;
struct ImageFile;
struct RYLibLoader;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    // Lists and opens its UVC cameras through the given enumerator.
    explicit MainWindow(std::unique_ptr<RYSCMOSCAMERA> uvcCameras, QWidget* parent = nullptr);
    ~MainWindow() override;

    QSize sizeHint() const override;

    // Zooms the open camera's tab one step below the step that fits the live
    // frame into the view area.
    void FitWindow();
    // The zoom-box index FitWindow chooses for a frame in a view area of the
    // given size; -1 while the frame has no size.
    static int FitZoomIndex(const QSize& view, const QSize& frame);
    // The live frame's size, also as the byte size of its padded rows.
    void SetFrameSize(int width, int height);
    // Message boxes, file dialogs and the clock go through these services.
    void SetUiServices(std::unique_ptr<UiServices> services);
    // The wiring rows that cannot connect with the panels shown now, as
    // "signal -> slot"; the window's tests require none for every camera kind.
    QStringList WiringFaults();

    // One value of a group of the default settings store. Reading clamps
    // without sign; a max with all bits set means no upper bound.
    static void ConfigWrite(const char* group, const char* key, unsigned long value);
    static unsigned long ConfigRead(const char* group, const char* key, unsigned long def,
                                    unsigned long min, unsigned long max);

    // The status-bar text of a live camera: the language pattern filled with
    // the average frame rate and the frame count, after the recording time
    // when recordSeconds is not negative.
    static QString FrameInfoText(const QString& pattern, quint64 frames, qint64 elapsedMs,
                                 qint64 recordSeconds);
    // The same with the rate as the camera measures it.
    static QString FrameInfoTextAtRate(const QString& pattern, double rate, quint64 frames,
                                       qint64 recordSeconds);

    // The exposure slider's square law over an exposure range [min, max] in
    // microseconds, slider 0 to 1000. Times outside the range and positions
    // outside 0..1000 are clamped; an empty range is its minimum at 0. A
    // position survives the way to a time and back wherever positions give
    // distinct times.
    static int ExpTimeToSlider(unsigned time, unsigned min, unsigned max);
    static unsigned SliderToExpTime(int pos, unsigned min, unsigned max);
    // One parameter group of a Kestnam camera's caps; an id without a group
    // reads as unavailable with a zero range.
    static KestnamParaCaps CapsGroup(const KestnamCaps& caps, unsigned id);

signals:
    void eventOccurred(uint flag);
    void eventOccurred(uint flag, uint param);
    void enumeventOccurred();
    void eventHotPlug();
    void imageCaptured(QImage img);
    // A frame no one writes into; holders keep it without a copy.
    void sendBmpToDisplay(const QImage& frame);
    void showFrameInfo(const QString& info);
    void startRecordVideo(const QString& filename);
    void stopRecordVideo();
    void startedRecordVideo(int flag);
    void stopedRecordVideo(int flag);
    void writeFrameToVideo(const QImage& frame);
    void writeFrameToImage(const unsigned char* data, uint width, uint height);
    void dfcCaptureCallback(int step, int total);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The platform preview of a UVC camera follows the view's size.
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnCurrentIndexChangedZoomScale(int index);
    void OnCurrentChangedTabWidget(int index);

    // Stills, quick save and image files
    void OnOpenImage();
    void OnSaveImage();
    void OnQuickSaveImage();
    // A UVC camera's still for a quick save.
    void OnQuickSaveImage(QImage img);
    void OnWriteFrameToImage(const unsigned char* data, uint width, uint height);
    void OnClickedImageCaptured(bool checked = false);
    void OnImageCaptured(QImage img);
    void OnTabClose(bool video, bool saved, QImage& image);

    // Video recording
    void OnClickedRecordVideo(bool checked = false);
    void OnStartRecordVideo(const QString& filename);
    void OnStopRecordVideo();
    void OnStartedRecordVideo(int flag);
    void OnStopedRecordVideo(int flag);
    void OnReceiveFrame(const QImage& frame);

    // Application settings
    void OnSetting();

    // About and help
    void OnOpenAbout();
    void OnHelp();

    // Camera list
    void OnCamClicked(RYCamList list);
    void OnEnumEventCome();
    void OnEventHotPlug();

    // Opening and closing a camera
    void OnOpenCamera(int type);

    // Camera events and the frame road
    void OnEventCome(uint flag);
    void OnEventCome(uint flag, uint parm);
    void OnShowFrameInfo();

    // Panel dock and signal wiring
    void OnPanelHideStatusChanged(int type);

    // Resolution changes
    void OnCurrentIndexChangedPreviewResolution(int index);
    void OnCurrentIndexChangedSnapResolution(int index);

    // Auxiliary rectangles
    void OnWBAuxRectChanged(const QRect& rect);
    void OnExpAuxRectChanged(const QRect& rect);

    // Dark-field workflow
    void OnClickedDfcCapture();
    void OnDfcCaptureCallback(int step, int total);
    void OnDfcEnabled(bool status);

    // Parameter slots and camera echoes
    void OnCurrentIndexChangedHistogramChannel(int index);
    void OnLevelChanged(ushort* low, ushort* high);
    void OnStateChangedLowLightComp(int state);
    void OnClickedHistogramDft(bool checked = false);
    void OnClickedHistogramAuto(bool checked = false);
    void OnClickedLightFrequency(bool checked = false);
    void OnClickedVFlip(bool checked = false);
    void OnClickedHFlip(bool checked = false);
    void OnClickedColorMode(int mode);
    void OnClickedSubsample(bool checked = false);
    void OnClickedBitdepth(bool checked = false);
    void OnValueChangedFrameSpeedLevel(int value);
    void OnValueChangedHSBHue(int value);
    void OnValueChangedHSBSat(int value);
    void OnValueChangedHSBBri(int value);
    void OnValueChangedCGContrast(int value);
    void OnValueChangedCGGamma(int value);
    void OnValueChangedWBTemp(int value);
    void OnValueChangedWBTint(int value);
    void OnValueChangedAETgt(int value);
    void OnValueChangedExpTime(int value);
    void OnValueChangedExpGain(int value);
    void OnValueChangedWBR(int value);
    void OnValueChangedWBG(int value);
    void OnValueChangedWBB(int value);
    void OnStateChangedAutoExp(int state);
    void OnStateChangedAutoWB(int state);
    void OnClickedExpDft(bool checked = false);
    void OnClickedWBOnePush(bool checked = false);
    void OnClickedWBDft(bool checked = false);
    void OnClickedColorDft(bool checked = false);
    void OnSliderPressed();
    void OnSliderReleased();
    // White-balance modes, sharpness and denoise exist on the special UVC
    // device alone; no Zizozud or Kestnam camera takes them.
    void OnWBMode(int mode);
    void OnValueSharpnessChanged(int value);
    void OnValueDenoiseChanged(int value);
    void OnHDMIMiscDefaultClicked();
    // A Kestnam camera reported a parameter change; reached from the event
    // dispatch, no signal is connected to it.
    void OnEventPara(uint param);

private:
    enum { TAB_NONE = 0, TAB_VIDEO = 1, TAB_IMAGE = 2 };
    // The exposure slider of a Zizozud or Kestnam camera spans 0 to this.
    static constexpr int kExpSliderMax = 1000;

    static void KestNamEnumCallback(void* ctx);

    void CreateStatusBar();
    void CreateToolBarAction();
    void CreateDisplayPanel();
    void ShowVideoTab();
    // Quick save only while the open camera's own tab is in front.
    void EnableQuickSave();
    void ShowImageTab(const QString& imageInfo);
    void ShowNoTab();
    // The camera panels of the dock; the camera list stays usable whatever
    // the current tab.
    void EnableDock(bool on);

    // Stills, quick save and image files
    // The path of the quick save's try `number` (from 1).
    QString QuickSavePath(const QDateTime& now, int number);
    // Writes under the first name no other program has taken; false when
    // nothing could be written, with the path tried last.
    bool WriteQuickSave(const QByteArray& bytes, const QDateTime& now, QString* path);
    void AddImageTab(const QImage& image, bool saved, const QString& title);
    // Asks for a name until the picture is written; false when the user gives up.
    bool SaveImageAs(VideoView* view, const QString& filters);
    bool AskToReplace(const QString& path);
    // An unsaved still asks first; false when the user keeps it.
    bool MayCloseTab(QWidget* page);
    // The same for every tab, each shown while it asks, before any closes.
    bool MayCloseAllTabs();
    void ShowImageFileError(const QString& name, const ImageFile& read);
    void AfterTabClosed();

    // Video recording
    QString RecordFilePath() const;
    void OpenVideoWriter(const QString& filename);
    // The rate the camera delivers, or the most such a writer keeps up with.
    int RecordFrameRate(int width, int height) const;
    // Frame events per second of late; 0 before enough of them came to tell.
    double MeasuredFrameRate() const;
    // Counts a frame event on the SDK's thread, merged ones too.
    void CountFrameEvent();
    // Counts a frame pulled and moves the span the rate is measured over.
    void CountFrame();
    // The slot of the frame now pulled, or at the end the recording's slots.
    long long RecordedSlots(bool atEnd) const;
    void StartedRecording();
    // A recorder's thread has ended: stopped, or a write failed.
    void OnVideoRecordingEnded(quint64 serial);
    void EndRecording(quint64 serial);
    // Finishes the files of stopped recordings before the writer library goes.
    void WaitForRecordings();
    // Names the file of a recording that has ended, also after its camera closed.
    void OnRecordingEnded(QString path, int flag);
    void ShowRecordState();
    // 0, or -1 when the camera could not finish the file; m_recording tells
    // whether the camera still records.
    int StopKestnamRecording();
    // Whether the last recording left a file; an empty one is removed.
    bool LastRecordingKept();
    // The UVC camera's answer to a recording: its file whole, or failed.
    void OnUvcRecordingEnded(const QString& path, bool whole);

    // Application settings
    void LoadSettingParam();
    void SaveSettingParam();
    void ReadPanelCfg();
    void WritePanelCfg();
    // The panels whose collapse state is stored, each under its key.
    struct PanelState {
        const char* key;
        RyPanel* panel;
    };
    QVector<PanelState> PanelStates() const;

    // Panel dock and signal wiring
    struct Connection;
    static const Connection* ConnectionTable(int* count);
    void CreateControlPanel();
    void EnablePanel(bool on);
    void ConnectSignals();
    void DisConnectSignals();

    // Camera list
    // A text field of an SDK record, which need not end in a NUL.
    static QByteArray SdkField(const char* field, size_t size);
    void EnumCamList(bool withoutKestnam);
    void EnumUSBCamList();
    void AddKestnamLine();
    // Shows the variant of each panel family that suits a camera of this kind.
    void ChoosePanels(int type);
    void FillResolutions(const UsbCameraModel* model);
    // Says why the camera of the clicked line did not open, with the list
    // built anew: gone, or failing.
    void ShowOpenRefused();

    // Opening and closing a camera
    // What the open camera needs, copied at opening: the list may be rebuilt
    // while it is open.
    struct OpenCamera {
        QString name;
        QByteArray id;
        // The display name's bytes, the camera's settings group.
        QByteArray group;
        // Closing stores the camera's values only once the stored ones were
        // applied; an opening that failed before must not overwrite them.
        bool settingsApplied = false;
        UsbCameraModel model;
        KestnamRecord kestnam;
        // The UVC camera's id (RYUvcId form).
        QString uvcId;
    };
    bool OpenZizozud();
    bool OpenKestnam();
    // The frame buffer, then start(), which connects the camera's events and
    // starts its stream (0 on success); a failure is shown and closes the camera.
    bool StartStream(int width, int height, const std::function<int()>& start);
    bool AllocateFrameBuffer(int width, int height);
    // The frame buffer for frames of this size; false, with a warning, when it cannot be had.
    bool NewFrameBuffer(int width, int height);
    // Room for the frame and for every live size of the open camera, since
    // a camera may still hand out a frame of its previous size.
    qint64 FrameBufferBytes(int width, int height) const;
    void ShowPreviewFailure();
    void StartFailed();
    QString VideoTitle() const;
    VideoView* FindVideoTab(const QString& title) const;
    // Finds the camera's tab by its title, or adds one (then true), and makes
    // it the open camera's tab.
    bool TakeLiveTab();
    // The same, and the frames go to it.
    void ShowLiveTab();
    bool IsCameraOpen() const;
    void CloseDevice();
    // Leaves nothing filled or enabled that only an open camera can answer.
    void ShowNoCamera();

    // Camera events and the frame road
    static void ZizoZudCallback(unsigned flag, void* ctx);
    static void KestNamCallback(unsigned flag, unsigned param, void* ctx);
    void OnZizozudFrame();
    void OnZizozudStill();
    void OnKestnamFrame();
    void OnEventCameraDisConnected();
    void OnEventUsbError();
    void OnCameraFailure(const char* textId);
    QImage FrameImage(const unsigned char* frame, unsigned width, unsigned height) const;

    // Parameter ranges per camera kind
    // Brings every panel into line with the open camera of this kind.
    void ReSetParamRange(int kind);
    void InitZizozudControlState();
    void InitKestnamControlState();
    // The frame-speed, bit-depth and histogram panels, which only a Zizozud
    // camera fills, show nothing of the camera before another kind.
    void ClearZizozudOnlyPanels();
    // UVC parameter ranges and the multi-step UVC slot branches
    void InitKestScamControlState();
    // Disables the automatic boxes and defaults buttons that the open
    // camera's model lacks.
    void ApplyUvcModelLocks();
    // False for the models whose automatic exposure is never switched.
    bool UvcSwitchesAutoExposure() const;
    bool IsSpecialDeviceOpen() const;
    void UvcAutoExposureChanged(bool on);
    void UvcAutoWhiteBalanceChanged(bool on);
    void UvcExposureDefaults();
    void UvcWhiteBalanceDefaults();
    void UvcColourDefaults();
    // The exposure mapping over the open camera's exposure range.
    int Real2SliderExp(unsigned time) const;
    unsigned SliderExp2Real(int pos) const;
    // The open Kestnam camera's caps, all zero when they cannot be read.
    KestnamCaps ReadKestnamCaps() const;

    // Resolution changes and histogram feed
    // Offers the still sizes that go with the camera's live size and
    // chooses the first of them.
    void UpdateSnapMenu();
    // The steps of a live size change; false at the first that fails.
    bool ChangeZizozudPreview(int index);
    // The open camera's live size of that width and height; the preview
    // index when it offers none such.
    int PreviewIndexOfSize(int width, int height) const;
    // Goes back to the size that worked when the camera cannot take the new one.
    void ChangeUvcPreview(int index);
    // Called on the SDK's thread; queues a copy to the GUI thread.
    static void HistogramCallback(const float* grey, const float* blue, const float* green,
                                  const float* red, void* ctx);
    void ShowHistogram(const float (*hist)[256]);

    // Auxiliary rectangles
    // x becomes width - 1 - x (y likewise) under a flip, its own inverse.
    static QRect MirrorRect(const QRect& rect, bool hflip, bool vflip, int width, int height);
    static QRect RectOfRecord(const ZizozudRect& record);
    static ZizozudRect RecordOfRect(const QRect& rect);
    static QRect ReadAuxRect(ZizozudT* handle, Zizozud_get_AuxRect_t get);
    // The rectangle moved, and cut where it is larger, onto a frame of this size.
    static QRect InsideFrame(const QRect& rect, int width, int height);
    // A rectangle in the open camera's coordinates as a live frame of this
    // size shows it, on the frame.
    QRect FrameRectOfCamera(const QRect& rect, int width, int height) const;
    void InitAuxRect(VideoView* view);
    // Each rectangle shown or hidden on the view by its panel's state.
    void ShowAuxRects(VideoView* view);
    // The tab of a camera that closes: its rectangles reach no camera and are hidden.
    void ReleaseAuxRects(VideoView* view);
    void PutAuxRect(Zizozud_put_AuxRect_t put, const QRect& rect);
    // Shows both rectangles where the camera's flips now put them.
    void ReCalAuxRect();

    // Per-camera settings, in a group named after the camera's display name
    void WriteConfig(ZizozudT* handle, const char* group);
    // The stored rectangles and preview index, before the camera opens.
    void ReadConfig(const char* group, const UsbCameraModel* model);
    // Every other stored value, applied to the camera just opened.
    void ReadConfig(ZizozudT* handle, const char* group);

    // Dark-field workflow
    static void DfcCaptureCallback(void* context, int a, int b, void* data);
    void CorrectDarkField(unsigned char* frame, long width, long height);
    void DropDfcOfOtherSize(int width, int height);
    void DropDfc();
    // A capture runs only while its camera is open.
    void EndDfcCapture();

    // Parameter slots and camera echoes
    // Nothing while a camera report is shown on the panels.
    void PutKestnamPara(unsigned id, int value);
    // A camera's exposure time on the exposure slider and label, sent nowhere.
    void ShowExpTime(unsigned time);
    // A Kestnam camera's automatic white balance as the panel shows it: a
    // panel with an automatic box ticks it and leaves the temperature to the
    // camera; on the others the sliders stay usable.
    void ShowKestnamAutoWB(bool on);
    // Before a white-balance move of the user's: a camera that balances
    // itself would undo it.
    void EndKestnamAutoWB();
    // The open Zizozud camera's levels on the histogram panel.
    void ShowCameraLevels();
    // A colour slider's value to whichever camera is open, then to its label.
    void PutColourValue(Zizozud_put_Int_t zizozudPut, unsigned kestnamId, void (RYSCMOS::*uvcSet)(long),
                        void (RyColorPanel::*setLabel)(int), int value);
    // The automatic exposure of a Zizozud camera moved.
    void OnEventExpo();
    // A Zizozud camera's white balance changed.
    void OnEventTempTint();
    // Called on the SDK's thread with the one-push result; queues it to the
    // GUI thread.
    static void WhiteBalanceCallback(int temperature, int tint, void* context);
    void OnWhiteBalanceResult(int temperature, int tint);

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
    // The live frames are pulled into its images.
    FramePool m_framePool;
    BitmapInfoHeader m_frameHeader;
    QElapsedTimer m_elapsedTimer;
    QTimer* m_secondTimer = nullptr;
    QTime m_recordClock;
    QString m_lastRecordPath;
    bool m_recording = false;
    bool m_grab = false;
    bool m_sliderPressed = false;
    // While a camera's own values are shown on the panels, the slots that
    // the panels set off write the labels but send nothing back.
    bool m_showingReport = false;
    // The open Kestnam camera balances its white itself, as last set or reported.
    bool m_kestnamAutoWB = false;
    bool m_quickSave = false;
    int m_zizozudIndex = 0;
    int m_uvcIndex = 0;
    int m_previewIndex = 0;
    int m_stillIndex = 0;
    int m_tabKind = TAB_NONE;
    int m_kestnamKind = 0;
    quint32 m_lastExpTime = 0;
    quint64 m_frameCounter = 0;
    quint16 m_stillCounter = 0;
    QRect m_wbRect;
    QRect m_expRect;
    std::unique_ptr<MapLoader> m_mapLoader;
    QMap<QString, QString> m_lang;
    int m_camType = CAMTYPE_NODEVICE;
    RYLANG m_uiLang;
    quint32 m_expRange[2] = {0, 0};
    int m_expSliderRange[2] = {0, 0};
    // Writes the Zizozud frames off the GUI thread while a recording runs.
    std::unique_ptr<VideoRecorder> m_videoRecorder;
    quint64 m_recordingSerial = 0;
    // Stopped recordings whose files are still being finished.
    struct EndingRecording {
        quint64 serial;
        QString path;
        std::unique_ptr<VideoRecorder> recorder;
    };
    std::vector<EndingRecording> m_endingRecordings;
    // Every frame event of the cameras, also those merged into a later one.
    std::atomic<quint64> m_frameEvents{0};
    // The spans the camera's rate is measured over.
    struct RateMark {
        QElapsedTimer since;
        quint64 events = 0;
    };
    RateMark m_rateFrom;
    RateMark m_rateNext;
    quint64 m_recordStartEvents = 0;
    QElapsedTimer m_sinceRecordStart;
    // The writer's rate where slots follow the clock; 0 where each frame
    // event of the camera is a slot.
    int m_recordSlotsPerSecond = 0;
    // Set while a frame event waits for the GUI thread: the SDK's threads
    // post no second one, since any pull gets the newest frame.
    std::atomic<bool> m_framePending{false};
    std::unique_ptr<RYLibLoader> m_loader;
    bool m_specialDevice = false;
    std::unique_ptr<UiServices> m_ui;

    // Panel dock and signal wiring
    QDockWidget* m_panelDock = nullptr;
    QScrollArea* m_panelScrollArea = nullptr;
    RyCamListPanel* m_camListPanel = nullptr;
    RyCapturePanel* m_activeCapturePanel = nullptr;
    RyCapturePanel* m_capturePanel = nullptr;
    RyCapturePanel* m_capturePanelSpecial = nullptr;
    RyExpPanel* m_activeExpPanel = nullptr;
    RyNExpPanel* m_nExpPanel = nullptr;
    RyLLExpPanel* m_llExpPanel = nullptr;
    RyWBPanel* m_activeWBPanel = nullptr;
    RyAWBPanel* m_awbPanel = nullptr;
    RyTWBPanel* m_twbPanel = nullptr;
    RyRGBWBPanel* m_rgbwbPanel = nullptr;
    RyRGBWBPanel* m_rgbwbPanelSpecial = nullptr;
    RyColorPanel* m_activeColorPanel = nullptr;
    RyColorPanel* m_colorPanel = nullptr;
    RyColorPanel* m_colorPanelSpecial = nullptr;
    RyPowerPanel* m_powerPanel = nullptr;
    RyFramePanel* m_framePanel = nullptr;
    RyChromaPanel* m_activeChromaPanel = nullptr;
    RyChromaPanel* m_chromaPanel = nullptr;
    RyChromaPanel* m_chromaPanelSpecial = nullptr;
    RyFlipPanel* m_flipPanel = nullptr;
    RySamplePanel* m_samplePanel = nullptr;
    RyBitdepthPanel* m_bitdepthPanel = nullptr;
    RyHistPanel* m_histPanel = nullptr;
    RyDfcPanel* m_dfcPanel = nullptr;
    bool m_permanentConnected = false;

    // Camera list
    int m_zizozudCount = 0;

    // Opening and closing a camera
    OpenCamera m_openCamera{};
    // The tab of the open camera; null while none is open. Other video tabs
    // keep the last picture of an earlier camera.
    QPointer<VideoView> m_liveView;

    // Resolution changes and histogram feed
    HistogramFeed m_histogramFeed{this, [this](const float (*hist)[256]) { ShowHistogram(hist); }};

    // Dark-field workflow
    std::unique_ptr<RyDfc> m_dfc;
    QSize m_dfcSize;

    // Stills, quick save and image files
    // The number of the next quick save under the counter rule; one window
    // lives per run, so it runs for the whole run.
    int m_quickSaveCounter = 1;

    // Application settings
    std::unique_ptr<SetDialog> m_setDialog;
    QString m_quickSavePath;
    QString m_quickSavePrefix;
    RYRULES m_quickSaveRule = RULE_NNNN;
    RYTYPE m_quickSaveType = TYPE_PNG;
    QString m_recordPath;
    // Typed in the preferences for this run only; never stored.
    QString m_recordName;

    // UVC cameras
    void AddUvcLines();
    bool OpenUvc();
    void ShowUvcOpenFailure();
    void CloseUvc();
    // Asks the camera for a still; the stills arrive in the order asked.
    void RequestUvcStill(bool quickSave);
    void OnUvcStill(const QImage& image);
    // Closes the open UVC camera as removed when the settled list lacks it.
    void OnUvcListSettled();
    // The stream of the open UVC camera broke: removed when the list lacks
    // it, else a failed preview.
    void OnUvcStreamFailed();
    bool UvcCameraListed() const;
    std::unique_ptr<RYSCMOSCAMERA> m_uvcCameras;
    RYSCMOS* m_uvcCamera = nullptr;
    QVector<RYSCMOSDeviceName> m_uvcDevices;
    // What each still asked of the open camera is for: true a quick save,
    // false a still tab. One request, one picture.
    QQueue<bool> m_uvcStillRequests;
    // Grows at every UVC closing, so that a still on its way from a closed
    // camera serves no request of the next.
    quint64 m_uvcClosings = 0;
    bool m_uvcListCheckPending = false;

    // Panel dock and signal wiring
    // Shown only by the one device that has sharpness and denoise.
    RyHDMIMiscPanel* m_hdmiMiscPanel = nullptr;
};
