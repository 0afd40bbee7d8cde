// Takes the manual's pictures from the program itself: the real main window,
// drawn off screen against the stand-in camera libraries beside this tool,
// so that the pictures show what the program shows today.
//
//     lxhelpshots <UI language number> <picture folder>
//
// Writes window.png (a camera open and streaming), panels.png (the panel
// column), preferences.png and about.png. The settings live in a temporary
// store for the run, never in the user's. The window is pictured only once
// its view shows the camera's picture and its exposure panel the camera's
// time, and every picture only once it is laid out on the screen; one that
// never is within the patience fails the run, and with it the build.
#include "mainwindow.h"
#include "rycamlistpanel.h"
#include "ryexppanel.h"
#include "rylabel.h"
#include "uiservices.h"
#include "videoview.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Long enough for a sanitizer build on a busy machine.
constexpr int kPatienceMs = 120000;
// Lighter than anything in the middle of the stand-ins' test chart.
constexpr int kWhite = 235;

bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kPatienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The middle of the view shows the stand-ins' test chart, not the white of
// a view without a frame.
bool ShowsAPicture(QWidget* view)
{
    const QImage image = view->grab().toImage();
    const QRect middle(image.width() / 3, image.height() / 3, image.width() / 3, image.height() / 3);
    int white = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) >= kWhite)
                ++white;
        }
    }
    return white < middle.width() * middle.height() / 2;
}

// True when no shown layout had anything left to place. One that had has
// placed it now; a later look tells whether that changed anything more.
bool LaidOut(QWidget* top)
{
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    bool done = true;
    for (QWidget* widget : widgets) {
        if (widget->isVisible() && widget->layout() && widget->layout()->activate())
            done = false;
    }
    return done;
}

// Shown on the screen, with nothing left to lay out.
bool Ready(QWidget* top)
{
    return top->windowHandle() && top->windowHandle()->isExposed() && LaidOut(top);
}

// The exposure panel shows the camera's time, which has two decimals, in
// place of the panel's first placeholder.
bool ShowsTheExposureTime(const MainWindow& window)
{
    static const QRegularExpression time(QStringLiteral("\\.\\d\\dms$"));
    for (const RyExpPanel* panel : window.findChildren<RyExpPanel*>()) {
        if (!panel->isVisible())
            continue;
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(time))
                return true;
        }
    }
    return false;
}

// The status bar counts the frames of the open camera.
bool CountsFrames(const MainWindow& window)
{
    const QList<QLabel*> info =
        window.statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return !info.isEmpty() && info.first()->text().contains(QRegularExpression(QStringLiteral("[1-9]")));
}

// Dialogs are shown, pictured and dismissed instead of run.
class PicturingServices : public UiServices
{
public:
    explicit PicturingServices(QString folder)
        : m_folder(std::move(folder))
    {
    }

    void SetNextName(const QString& name) { m_next = name; }
    int Failures() const { return m_failures; }

    int RunDialog(QDialog* dialog) override
    {
        dialog->show();
        if (WaitFor([dialog] { return Ready(dialog); })) {
            Save(dialog, m_next);
        } else {
            std::fprintf(stderr, "lxhelpshots: %s was never laid out on the screen\n", qPrintable(m_next));
            ++m_failures;
        }
        dialog->hide();
        return QDialog::Rejected;
    }

    void Save(QWidget* widget, const QString& name)
    {
        const QString path = m_folder + QLatin1Char('/') + name;
        if (name.isEmpty() || !widget->grab().save(path)) {
            std::fprintf(stderr, "lxhelpshots: cannot write %s\n", qPrintable(path));
            ++m_failures;
        }
    }

private:
    QString m_folder;
    QString m_next;
    int m_failures = 0;
};

void Click(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lxhelpshots <UI language number> <picture folder>\n");
        return 2;
    }
    const int lang = QString::fromLocal8Bit(argv[1]).toInt();
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "lxhelpshots: cannot create %s\n", qPrintable(folder));
        return 1;
    }

    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    QCoreApplication::setOrganizationName(QStringLiteral("Lumvarn"));
    QCoreApplication::setApplicationName(QStringLiteral("LumvarnX"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    {
        // Folders of a typical user rather than of whoever builds.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                        QStringLiteral("LumvarnX"));
        store.setValue(QStringLiteral("SettingLang"), lang);
        store.setValue(QStringLiteral("AutoSavePath"), QStringLiteral("/home/user/Pictures"));
        store.setValue(QStringLiteral("RecordPath"), QStringLiteral("/home/user/Videos"));
    }

    int failures = 0;
    {
        // The tool bar offers help only when the manual is there at start-up,
        // and the manual is made from these pictures: a stand-in manual is
        // put in place, when none is there yet, while the window is built.
        const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/help/")
                               + (lang == 3 ? QStringLiteral("ger.pdf") : QStringLiteral("en.pdf"));
        const bool standIn = !QFile::exists(manual) && QDir().mkpath(QFileInfo(manual).path())
                             && QFile(manual).open(QIODevice::WriteOnly);
        MainWindow window;
        if (standIn)
            QFile::remove(manual);
        auto owned = std::make_unique<PicturingServices>(folder);
        PicturingServices* services = owned.get();
        window.SetUiServices(std::move(owned));
        window.resize(1280, 900);
        window.show();

        // The first line of the list is the first camera of the first library.
        const auto* list = window.findChild<RyCamListPanel*>();
        const auto lines = [list] { return list ? list->findChildren<RyLabel*>() : QList<RyLabel*>(); };
        if (WaitFor([&] { return !lines().isEmpty(); }))
            Click(lines().first());
        // A slow build may show a frame only some frames after the first;
        // each look paints the view.
        const auto showsTheCamera = [&window] {
            auto* view = window.findChild<VideoView*>();
            return view && !view->GetImage().isNull() && CountsFrames(window) && ShowsAPicture(view);
        };
        if (!WaitFor(showsTheCamera)) {
            std::fprintf(stderr, "lxhelpshots: the view showed no picture of the camera\n");
            return 1;
        }
        // The picture is taken right after a look that saw the camera's picture.
        if (!WaitFor([&] { return ShowsTheExposureTime(window) && Ready(&window) && showsTheCamera(); })) {
            std::fprintf(stderr, "lxhelpshots: the window never showed the camera's exposure time, laid out\n");
            return 1;
        }
        services->Save(&window, QStringLiteral("window.png"));
        if (auto* dock = window.findChild<QDockWidget*>())
            services->Save(dock, QStringLiteral("panels.png"));

        // Settings and About are the fifth and the last entries of the tool bar.
        const QList<QAction*> actions = window.findChild<QToolBar*>()->actions();
        services->SetNextName(QStringLiteral("preferences.png"));
        actions.at(4)->trigger();
        services->SetNextName(QStringLiteral("about.png"));
        actions.last()->trigger();

        failures = services->Failures();
        window.close();
    }
    return failures == 0 ? 0 : 1;
}
