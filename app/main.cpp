#include "framememory.h"
#include "mainwindow.h"

#include <QApplication>
#include <QDesktopWidget>

int main(int argc, char* argv[])
{
    if (!FrameMemory::MapLargeBlocks())
        qWarning("LumvarnX: the allocator keeps freed frames; memory may grow with each opening");
    // These also name the default settings store.
    QCoreApplication::setOrganizationName(QStringLiteral("Lumvarn"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("lumvarn.org"));
    QCoreApplication::setApplicationName(QStringLiteral("LumvarnX"));

    QApplication app(argc, argv);
    MainWindow window;
    // Centred for its preferred size, so that un-maximising lands well.
    const QRect desktop = QApplication::desktop()->geometry();
    window.move((desktop.width() - 1000) / 2, (desktop.height() - 800) / 2);
    window.show();
    window.setWindowState(Qt::WindowMaximized);
    return app.exec();
}
