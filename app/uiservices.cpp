/*
 * Passes the main window's requests to the toolkit's message boxes, file dialogs, clock and
 * locale, or to the desktop's opener process. Ask builds its own box so that closing it answers as
 * the last button, and OpenDocument starts a process that deletes itself once it has reported.
 */
#include "uiservices.h"

#include <QDialog>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>

void UiServices::Critical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

QMessageBox::StandardButton UiServices::Question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

QString UiServices::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, selectedFilter);
}

QString UiServices::SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter);
}

QDateTime UiServices::Now() const
{
    return QDateTime::currentDateTime();
}

int UiServices::Ask(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons)
{
    // NoButton, so the only buttons are the texts added below.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> added;
    for (const QString& button : buttons)
        added << box.addButton(button, QMessageBox::ActionRole);
    if (!added.isEmpty())
        box.setEscapeButton(added.last());
    box.exec();
    const int clicked = added.indexOf(box.clickedButton());
    // A click on none of the added buttons answers as the last one; with an empty list this gives
    // -1.
    return clicked >= 0 ? clicked : added.size() - 1;
}

int UiServices::RunDialog(QDialog* dialog)
{
    return dialog->exec();
}

QLocale UiServices::SystemLocale() const
{
    return QLocale::system();
}

void UiServices::OpenDocument(const QString& path, std::function<void(bool shown)> ended)
{
    // Without a parent: the opener, and the viewer it starts, outlive the window.
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // Only a failed start is reported here; after a crash the process also emits finished, which
    // reports it.
    QObject::connect(opener, &QProcess::errorOccurred, [opener, ended](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        ended(false);
        // deleteLater and not delete, since this runs inside the process's own signal.
        opener->deleteLater();
    });
    // The opener tells by its exit code that no program could show the file.
    QObject::connect(opener, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     [opener, ended](int code, QProcess::ExitStatus status) {
                         // A crash or a non-zero exit code both report the file as not shown.
                         ended(status == QProcess::NormalExit && code == 0);
                         opener->deleteLater();
                     });
    // An argument list, so that no shell ever reads the path.
    opener->start(QStringLiteral("xdg-open"), {path});
}
