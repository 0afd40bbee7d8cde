#pragma once

#include "fakeuvccamera.h"
#include "simsdkcontrol.h"
#include "uiservices.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <functional>
#include <memory>

class MainTabWidget;
class MainWindow;
class QAction;
class QComboBox;
class QPushButton;
class RyLabel;
class VideoView;

// What the scripted services saw and what they answer next. The window owns
// the services; the test keeps this script.
struct UiScript {
    struct Box {
        QString kind;  // "critical" or "question"
        QString title;
        QString text;
        QStringList buttons;  // of a question asked with Ask
    };

    QVector<Box> boxes;
    QQueue<QMessageBox::StandardButton> questionReplies;  // empty: the default button
    // Runs while a question asked with Ask is open, as the user looks at the window.
    std::function<void()> whileAsking;
    QQueue<QString> openFileNames;                        // empty: cancelled
    QQueue<QString> saveFileNames;
    QStringList fileDialogCaptions;
    QStringList fileDialogFilters;
    QQueue<QString> selectedFilters;  // empty: the filter is kept as offered
    // Plays the user of a modal dialog; empty: the dialog is rejected.
    std::function<int(QDialog*)> runDialog;
    // Runs while a critical message box is open, as its event loop would
    // run what comes meanwhile.
    std::function<void(const Box&)> whileCriticalOpen;
    QDateTime now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    QLocale systemLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    // What the document opener was given, in order; nothing is started.
    QStringList openedDocuments;
    // Whether the opener then reports that it could not show the document.
    bool openerFails = false;

    QStringList criticalTexts() const;
};

class ScriptedUiServices : public UiServices
{
public:
    explicit ScriptedUiServices(std::shared_ptr<UiScript> script);

    void Critical(QWidget* parent, const QString& title, const QString& text) override;
    QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter, QString* selectedFilter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter, QString* selectedFilter) override;
    QDateTime Now() const override;
    // The next question reply as a button: Yes the first, Cancel the last,
    // anything else (an empty queue too) the second.
    int Ask(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons) override;
    int RunDialog(QDialog* dialog) override;
    QLocale SystemLocale() const override;
    void OpenDocument(const QString& path, std::function<void(bool shown)> ended) override;

private:
    std::shared_ptr<UiScript> m_script;
};

// The real main window against the stand-in SDKs in step mode and fake UVC
// cameras (none attached unless the test adds them), with the
// settings store in a temporary folder and scripted message boxes, dialogs
// and clock. Configure, then create the window, then drive it like a user.
class MainWindowHarness
{
public:
    MainWindowHarness();
    ~MainWindowHarness();
    MainWindowHarness(const MainWindowHarness&) = delete;
    MainWindowHarness& operator=(const MainWindowHarness&) = delete;

    // Step-mode scenario for both stand-ins (an empty text: the built-in
    // cameras); call before createWindow.
    bool configure(const QString& json = QString());
    bool isValid() const;
    QString errorString() const;

    MainWindow* createWindow();
    // The window with these UVC cameras in place of the fake ones.
    MainWindow* createWindow(std::unique_ptr<RYSCMOSCAMERA> uvcCameras);
    MainWindow* window() const { return m_window.get(); }
    // Destroys the window without a close event.
    void destroyWindow();

    SimSdkControl& sdk() { return m_sdk; }
    // The UVC devices attached at start-up, the next camera objects' answers
    // and every operation they were asked for.
    FakeUvcScript& uvc() { return *m_uvc; }
    // The window's UVC enumerator, while the window exists: replug() plugs
    // and unplugs devices.
    FakeUvcEnumerator* uvcEnumerator() const { return m_window ? m_uvcEnumerator : nullptr; }
    UiScript& script() { return *m_script; }
    QString settingsFolder() const { return m_settings.path(); }

    // Lines of the camera list in their order, and their texts.
    QList<RyLabel*> cameraLines() const;
    QStringList cameraLineTexts() const;
    // A left click on the line with this text (the first of that name).
    bool clickCamera(const QString& name);
    bool clickLine(int line);

    // Renders frames on the streaming camera and lets the window handle each
    // one before the next; true when every frame was handled.
    bool stepFrames(SimSdkControl::Library lib, int camera, int frames = 1);

    MainTabWidget* tabs() const;
    VideoView* view(int index) const;
    VideoView* currentView() const;
    QImage shownImage(int index) const;
    QStringList tabTitles() const;
    // Clicks the close button of the tab; false without one.
    bool closeTab(int index);
    QString frameInfoText() const;
    // The frame count in the frame-information text; -1 without one.
    int framesShown() const;
    // The count of the next update of that text, which counts frames that
    // came after the call; -1 when none comes in time.
    int nextFramesShown(int timeoutMs = 30000);
    static int framesIn(const QString& frameInfo);
    // The frame rate in a frame-information text; -1 without one.
    static double rateIn(const QString& frameInfo);
    // The status bar's temporary message.
    QString statusMessage() const;
    // The shown capture panel's still and record buttons.
    QPushButton* snapButton() const;
    QPushButton* recordButton() const;
    // Clicks the record button to stop and waits until the recording's file
    // is finished, as the window tells; false when it never is.
    bool stopRecording();
    // The shown capture panel's live and still resolution lists.
    QComboBox* previewBox() const;
    QComboBox* snapBox() const;
    // Tool-bar entries in their order: open, save, quick save, the zoom box, settings.
    QAction* toolAction(int position) const;

private:
    SimSdkControl m_sdk;
    QTemporaryDir m_settings;
    std::shared_ptr<UiScript> m_script;
    std::shared_ptr<FakeUvcScript> m_uvc;
    FakeUvcEnumerator* m_uvcEnumerator = nullptr;
    std::unique_ptr<MainWindow> m_window;
    QString m_error;
};
