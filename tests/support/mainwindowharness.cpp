/*
 * Scripted UI services record each message box, file dialog and opened document into a shared
 * UiScript and answer from its queues, falling back to a fixed answer when a queue is empty. The
 * harness redirects the settings store to a temporary folder, builds the real main window with
 * those services and a UVC enumerator, and finds widgets by walking the window's object tree and
 * layouts rather than by object names. configure must succeed before createWindow. The window owns
 * the services and lives until destroyWindow or the harness's destructor, while the test's script
 * outlives both through the shared pointer.
 */
#include "mainwindowharness.h"

#include "maintabwidget.h"
#include "mainwindow.h"
#include "patience.h"
#include "rycapturepanel.h"
#include "rylabel.h"
#include "videoview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

QStringList UiScript::criticalTexts() const
{
    // Critical boxes keep the order in which they were raised; question boxes are skipped.
    QStringList texts;
    for (const Box& box : boxes) {
        if (box.kind == QLatin1String("critical"))
            texts << box.text;
    }
    return texts;
}

ScriptedUiServices::ScriptedUiServices(std::shared_ptr<UiScript> script)
    : m_script(std::move(script))
{
}

void ScriptedUiServices::Critical(QWidget*, const QString& title, const QString& text)
{
    // The box is recorded before the callback runs, and the callback receives it as the last
    // entry.
    m_script->boxes.append({QStringLiteral("critical"), title, text, {}});
    if (m_script->whileCriticalOpen)
        m_script->whileCriticalOpen(m_script->boxes.last());
}

QMessageBox::StandardButton ScriptedUiServices::Question(QWidget*, const QString& title,
                                                         const QString& text,
                                                         QMessageBox::StandardButtons,
                                                         QMessageBox::StandardButton defaultButton)
{
    m_script->boxes.append({QStringLiteral("question"), title, text, {}});
    // With nothing queued the caller's own default button is returned.
    return m_script->questionReplies.isEmpty() ? defaultButton : m_script->questionReplies.dequeue();
}

QString ScriptedUiServices::OpenFileName(QWidget*, const QString& caption, const QString&,
                                         const QString& filter, QString*)
{
    m_script->fileDialogCaptions << caption;
    m_script->fileDialogFilters << filter;
    // An empty queue gives an empty name, the same result a cancelled dialog gives.
    return m_script->openFileNames.isEmpty() ? QString() : m_script->openFileNames.dequeue();
}

QString ScriptedUiServices::SaveFileName(QWidget*, const QString& caption, const QString&,
                                         const QString& filter, QString* selectedFilter)
{
    m_script->fileDialogCaptions << caption;
    m_script->fileDialogFilters << filter;
    // The caller's selected filter is overwritten only when it passed a pointer and a filter is
    // queued; otherwise it keeps its value.
    if (selectedFilter && !m_script->selectedFilters.isEmpty())
        *selectedFilter = m_script->selectedFilters.dequeue();
    return m_script->saveFileNames.isEmpty() ? QString() : m_script->saveFileNames.dequeue();
}

QDateTime ScriptedUiServices::Now() const
{
    return m_script->now;
}

int ScriptedUiServices::Ask(QWidget*, const QString& title, const QString& text, const QStringList& buttons)
{
    m_script->boxes.append({QStringLiteral("question"), title, text, buttons});
    if (m_script->whileAsking)
        m_script->whileAsking();
    // Example with buttons Save, Discard, Cancel: Yes gives 0, Cancel gives 2, No or an empty
    // queue gives 1. With only two buttons, Cancel and No both give 1.
    const QMessageBox::StandardButton reply =
        m_script->questionReplies.isEmpty() ? QMessageBox::No : m_script->questionReplies.dequeue();
    if (reply == QMessageBox::Yes)
        return 0;
    return reply == QMessageBox::Cancel ? int(buttons.size()) - 1 : 1;
}

int ScriptedUiServices::RunDialog(QDialog* dialog)
{
    // Without a runDialog callback the dialog is never executed and is reported as rejected.
    return m_script->runDialog ? m_script->runDialog(dialog) : int(QDialog::Rejected);
}

QLocale ScriptedUiServices::SystemLocale() const
{
    return m_script->systemLocale;
}

void ScriptedUiServices::OpenDocument(const QString& path, std::function<void(bool shown)> ended)
{
    // The path is logged at once, while openerFails is read now and reported later from the event
    // loop, so changing it after this call does not alter this report.
    m_script->openedDocuments << path;
    // As the real opener does, after the call has returned.
    QTimer::singleShot(0, [ended, shown = !m_script->openerFails] { ended(shown); });
}

MainWindowHarness::MainWindowHarness()
    : m_script(std::make_shared<UiScript>())
    , m_uvc(std::make_shared<FakeUvcScript>())
{
    // The application and organisation names decide where QSettings keeps its file, and both
    // formats are redirected into the temporary folder, so no test reads or writes the user's
    // settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Lumvarn"));
    QCoreApplication::setApplicationName(QStringLiteral("LumvarnX"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // An SDK control error takes precedence over the settings folder error, so errorString reports
    // only the first problem found.
    if (!m_sdk.isValid())
        m_error = m_sdk.errorString();
    else if (!m_settings.isValid())
        m_error = QStringLiteral("no temporary settings folder");
}

MainWindowHarness::~MainWindowHarness()
{
    destroyWindow();
}

bool MainWindowHarness::configure(const QString& json)
{
    // Both the scenario and step mode must be accepted, and a refusal makes isValid false. The
    // call log is emptied only after both succeed, so it holds just the calls made once the window
    // exists.
    if (!m_sdk.configure(json) || !m_sdk.setStepMode(true)) {
        m_error = QStringLiteral("the stand-ins refused the scenario");
        return false;
    }
    m_sdk.clearCallLog();
    return true;
}

bool MainWindowHarness::isValid() const
{
    return m_error.isEmpty();
}

QString MainWindowHarness::errorString() const
{
    return m_error;
}

MainWindow* MainWindowHarness::createWindow()
{
    // The raw pointer is taken before ownership moves into the window, and it is stored only after
    // the overload below, which first sets m_uvcEnumerator to null.
    auto uvcCameras = std::make_unique<FakeUvcEnumerator>(m_uvc);
    FakeUvcEnumerator* const fake = uvcCameras.get();
    createWindow(std::move(uvcCameras));
    m_uvcEnumerator = fake;
    return m_window.get();
}

MainWindow* MainWindowHarness::createWindow(std::unique_ptr<RYSCMOSCAMERA> uvcCameras)
{
    // Cameras given by the test are not the fake enumerator, so uvcEnumerator returns null for
    // them.
    m_uvcEnumerator = nullptr;
    // Any earlier window is destroyed only after the new one is built, when the pointer is
    // replaced.
    m_window = std::make_unique<MainWindow>(std::move(uvcCameras));
    m_window->SetUiServices(std::make_unique<ScriptedUiServices>(m_script));
    m_window->resize(1000, 800);
    m_window->show();
    // The Kestnam library reports its camera from its own thread.
    QCoreApplication::processEvents();
    return m_window.get();
}

void MainWindowHarness::destroyWindow()
{
    m_window.reset();
    // The enumerator pointer is cleared because the window owned the object it pointed to.
    m_uvcEnumerator = nullptr;
}

QList<RyLabel*> MainWindowHarness::cameraLines() const
{
    QList<RyLabel*> lines;
    if (!m_window)
        return lines;
    // The list's layout holds every current line in list order; lines of
    // an earlier list are out of it, waiting to be deleted.
    const QList<RyLabel*> all = m_window->findChildren<RyLabel*>();
    // The first label found inside its parent's layout identifies the list's layout. The loop then
    // collects every label in that layout and stops, and if no label sits in a layout the result
    // stays empty.
    for (RyLabel* candidate : all) {
        QWidget* parent = candidate->parentWidget();
        QLayout* layout = parent ? parent->layout() : nullptr;
        if (!layout || layout->indexOf(candidate) < 0)
            continue;
        for (int i = 0; i < layout->count(); ++i) {
            // Layout items that are spacers or widgets other than RyLabel give null and are
            // skipped.
            if (auto* line = qobject_cast<RyLabel*>(layout->itemAt(i)->widget()))
                lines << line;
        }
        break;
    }
    return lines;
}

QStringList MainWindowHarness::cameraLineTexts() const
{
    QStringList texts;
    for (RyLabel* line : cameraLines())
        texts << line->text();
    return texts;
}

bool MainWindowHarness::clickCamera(const QString& name)
{
    const QStringList texts = cameraLineTexts();
    // indexOf returns the first match, so with duplicate names the earliest line is clicked, and
    // -1 means no line has that text.
    const int line = texts.indexOf(name);
    return line >= 0 && clickLine(line);
}

bool MainWindowHarness::clickLine(int line)
{
    const QList<RyLabel*> lines = cameraLines();
    if (line < 0 || line >= lines.size())
        return false;
    // QTest::mouseClick presses and releases the button at the widget's centre.
    QTest::mouseClick(lines.at(line), Qt::LeftButton);
    return true;
}

bool MainWindowHarness::stepFrames(SimSdkControl::Library lib, int camera, int frames)
{
    return m_sdk.stepAndDeliver(lib, camera, frames);
}

MainTabWidget* MainWindowHarness::tabs() const
{
    // qobject_cast gives null when the central widget is not a MainTabWidget, and the tab
    // accessors below pass that null on.
    return m_window ? qobject_cast<MainTabWidget*>(m_window->centralWidget()) : nullptr;
}

VideoView* MainWindowHarness::view(int index) const
{
    MainTabWidget* tabWidget = tabs();
    return tabWidget ? qobject_cast<VideoView*>(tabWidget->widget(index)) : nullptr;
}

VideoView* MainWindowHarness::currentView() const
{
    MainTabWidget* tabWidget = tabs();
    return tabWidget ? qobject_cast<VideoView*>(tabWidget->currentWidget()) : nullptr;
}

QImage MainWindowHarness::shownImage(int index) const
{
    VideoView* v = view(index);
    // An index without a tab yields no view and so a null image.
    return v ? v->GetImage() : QImage();
}

QStringList MainWindowHarness::tabTitles() const
{
    QStringList titles;
    if (MainTabWidget* tabWidget = tabs()) {
        for (int i = 0; i < tabWidget->count(); ++i)
            titles << tabWidget->tabText(i);
    }
    return titles;
}

QString MainWindowHarness::frameInfoText() const
{
    if (!m_window)
        return QString();
    // The first direct QLabel child of the status bar is taken as the frame information; labels
    // nested deeper are not considered.
    const QList<QLabel*> labels = m_window->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return labels.isEmpty() ? QString() : labels.first()->text();
}

int MainWindowHarness::framesShown() const
{
    return framesIn(frameInfoText());
}

int MainWindowHarness::nextFramesShown(int timeoutMs)
{
    const QString now = frameInfoText();
    // The text at the time of the call is the baseline, and any change ends the wait, even one
    // that leaves the count the same.
    if (!QTest::qWaitFor([this, &now] { return frameInfoText() != now; }, timeoutMs))
        return -1;
    return framesShown();
}

int MainWindowHarness::framesIn(const QString& frameInfo)
{
    // The count is the text's last number, whatever the language says around it.
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("(\\d+)\\D*$")).match(frameInfo);
    // Example: "12.5 fps, 340 frames" gives 340, because \D*$ lets only non-digits follow the
    // captured digits; a text with no digit gives -1.
    return count.hasMatch() ? count.captured(1).toInt() : -1;
}

double MainWindowHarness::rateIn(const QString& frameInfo)
{
    // The rate is the text's first number, written with one decimal.
    const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("(\\d+\\.\\d)")).match(frameInfo);
    // In that same text this matches 12.5. A number without a decimal point never matches, and one
    // with more decimals yields only its first, so 3.14 gives 3.1.
    return rate.hasMatch() ? rate.captured(1).toDouble() : -1.0;
}

QString MainWindowHarness::statusMessage() const
{
    return m_window ? m_window->statusBar()->currentMessage() : QString();
}

namespace {

// The two big buttons of the shown capture panel, still button first.
QList<QPushButton*> captureButtons(MainWindow* window)
{
    // Buttons qualify by shape alone: a non-empty icon size and a fixed height above 40. They are
    // gathered from every shown panel in findChildren order, so the still button comes first only
    // because of the order in which the panel created its children.
    QList<QPushButton*> buttons;
    if (!window)
        return buttons;
    for (RyCapturePanel* panel : window->findChildren<RyCapturePanel*>()) {
        if (panel->isHidden())
            continue;
        for (QPushButton* button : panel->findChildren<QPushButton*>()) {
            if (!button->iconSize().isEmpty() && button->minimumHeight() == button->maximumHeight()
                && button->maximumHeight() > 40)
                buttons << button;
        }
    }
    return buttons;
}

}  // namespace

QPushButton* MainWindowHarness::snapButton() const
{
    // value gives null when fewer buttons were found.
    return captureButtons(m_window.get()).value(0);
}

QPushButton* MainWindowHarness::recordButton() const
{
    return captureButtons(m_window.get()).value(1);
}

bool MainWindowHarness::stopRecording()
{
    QPushButton* button = recordButton();
    if (!m_window || !button)
        return false;
    // The spy is attached before the click, so a signal emitted during the click itself is caught
    // by the isEmpty check without waiting up to kPatienceMs.
    QSignalSpy ended(m_window.get(), &MainWindow::stopedRecordVideo);
    button->click();
    return !ended.isEmpty() || ended.wait(kPatienceMs);
}

namespace {

// The live list stands in the first row of the panel's grid, the still list
// in the second.
QComboBox* resolutionBox(MainWindow* window, int row)
{
    if (!window)
        return nullptr;
    for (RyCapturePanel* panel : window->findChildren<RyCapturePanel*>()) {
        if (panel->isHidden())
            continue;
        // Only the first shown panel is examined; the loop returns on its first pass whether or
        // not a combo box is at column 1 of that row.
        auto* grid = panel->findChild<QGridLayout*>();
        QLayoutItem* item = grid ? grid->itemAtPosition(row, 1) : nullptr;
        return item ? qobject_cast<QComboBox*>(item->widget()) : nullptr;
    }
    return nullptr;
}

}  // namespace

QComboBox* MainWindowHarness::previewBox() const
{
    return resolutionBox(m_window.get(), 0);
}

QComboBox* MainWindowHarness::snapBox() const
{
    return resolutionBox(m_window.get(), 1);
}

QAction* MainWindowHarness::toolAction(int position) const
{
    // The first tool bar found is used; value gives null for a position past its last action.
    QToolBar* bar = m_window ? m_window->findChild<QToolBar*>() : nullptr;
    return bar ? bar->actions().value(position) : nullptr;
}

bool MainWindowHarness::closeTab(int index)
{
    MainTabWidget* tabWidget = tabs();
    if (!tabWidget)
        return false;
    QTabBar* bar = tabWidget->tabBar();
    // The style decides which side of the tab holds the close button, so the right side is tried
    // first and then the left.
    QWidget* button = bar->tabButton(index, QTabBar::RightSide);
    if (!button)
        button = bar->tabButton(index, QTabBar::LeftSide);
    auto* close = qobject_cast<QAbstractButton*>(button);
    // An index without a tab, or a side holding a widget that is not a button, gives false.
    if (!close)
        return false;
    close->click();
    return true;
}
