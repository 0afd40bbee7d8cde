// What the main window asks of the desktop: message boxes, file dialogs, the
// clock, the system locale and the document opener. Tests put a scripted
// implementation in its place so that no test waits on a window or on the
// time of day.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

class UiServices
{
public:
    virtual ~UiServices() = default;

    virtual void Critical(QWidget* parent, const QString& title, const QString& text);
    virtual QMessageBox::StandardButton Question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter, QString* selectedFilter);
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter, QString* selectedFilter);
    virtual QDateTime Now() const;
    // A question box with a button for each text, in order; the index of
    // the one clicked. Closing the box answers as the last button does.
    virtual int Ask(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons);
    // Runs the dialog modally and gives its result code.
    virtual int RunDialog(QDialog* dialog);
    virtual QLocale SystemLocale() const;
    // Hands the file to the desktop's document opener and returns at once;
    // ended runs once, on this thread, when the opener is done, shown false
    // when it could not show the file.
    virtual void OpenDocument(const QString& path, std::function<void(bool shown)> ended);
};
