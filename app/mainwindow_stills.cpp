#include "mainwindow.h"

#include "boundedformat.h"
#include "imagefile.h"
#include "imagesavefile.h"
#include "maintabwidget.h"
#include "rycapturepanel.h"
#include "rylibloader.h"
#include "videoview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QStatusBar>

namespace {

const char kOpenFilter[] = "*.bmp *.png *.jpg *.jpeg *.tif *.tiff";
const char kSaveFilters[] = "*.bmp;;*.png;;*.jpg;;*.jpeg;;*.tif";
const char kFirstFilter[] = "*.bmp";
// Room for the longest file name in any language's message.
constexpr int kImageMessageBytes = 1024;
// The buttons of the questions, in the order they are offered.
enum Answer { AnswerYes, AnswerNo, AnswerCancel };

// "*.bmp;;*.png;;..." for every format the toolkit can write, ending with
// ";;", so that the offer never proposes a format that would lose the still.
QString WritableFilters()
{
    QString filters;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        filters += QStringLiteral("*.%1;;").arg(QString::fromLatin1(format));
    return filters;
}

// The name with the chosen filter's extension, unless it already ends with
// it (compared case-sensitively, as typed).
QString WithFilterSuffix(const QString& name, QString filter)
{
    const QString extension = filter.remove(QLatin1Char('*'));
    return name.endsWith(extension) ? name : name + extension;
}

// The page as an image view that was never saved; null for any other page.
VideoView* UnsavedImage(QWidget* page)
{
    auto* view = qobject_cast<VideoView*>(page);
    return view && !view->IsVideo() && !view->IsSaved() ? view : nullptr;
}

}  // namespace

void MainWindow::OnOpenImage()
{
    const QString file = m_ui->OpenFileName(this, QString(), QDir::homePath(),
                                            QLatin1String(kOpenFilter), nullptr);
    if (file.isEmpty())
        return;
    const QString name = QFileInfo(file).fileName();
    const ImageFile read = ReadImageFile(file);
    if (read.status != ImageFile::Read) {
        ShowImageFileError(name, read);
        return;
    }
    const QImage& image = read.image;
    AddImageTab(image, true, name);
    m_tabWidget->setCurrentIndex(m_tabWidget->count() - 1);
    emit showFrameInfo(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
}

void MainWindow::ShowImageFileError(const QString& name, const ImageFile& read)
{
    QString text;
    if (read.status == ImageFile::TooLarge) {
        text = BoundedFormat::Fill(m_lang.value(QStringLiteral("ids_error_image_too_large")),
                                   {QStringLiteral("%s")},
                                   {name, QString::number(read.size.width()),
                                    QString::number(read.size.height()),
                                    QString::number(kMaxImagePixels / 1000000)},
                                   kImageMessageBytes);
    } else {
        text = BoundedFormat::Fill(m_lang.value(QStringLiteral("ids_error_openimage_failed")),
                                   {QStringLiteral("%s")}, {name}, kImageMessageBytes);
    }
    m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")), text);
}

void MainWindow::OnSaveImage()
{
    auto* view = qobject_cast<VideoView*>(m_tabWidget->currentWidget());
    if (!view || view->IsVideo())
        return;
    SaveImageAs(view, QLatin1String(kSaveFilters));
}

bool MainWindow::SaveImageAs(VideoView* view, const QString& filters)
{
    // Until the picture is written or the user gives up on the file dialog.
    for (;;) {
        QString filter = QLatin1String(kFirstFilter);
        const QString name = m_ui->SaveFileName(this, QString(), QDir::homePath(), filters, &filter);
        if (name.isEmpty())
            return false;
        const QString path = WithFilterSuffix(name, filter);
        // The dialog asked before replacing the name as typed, but not the
        // name with the extension added to it.
        FileWrite result = view->SaveImage(path, path == name);
        if (result == FileWrite::NameTaken) {
            if (!AskToReplace(path))
                continue;
            result = view->SaveImage(path, true);
        }
        if (result == FileWrite::Written) {
            m_tabWidget->setTabText(m_tabWidget->indexOf(view), path);
            return true;
        }
        m_ui->Critical(this, m_lang.value(QStringLiteral("ids_error")),
                       m_lang.value(QStringLiteral("ids_error_saveimage_failed")));
    }
}

bool MainWindow::AskToReplace(const QString& path)
{
    const QString text = BoundedFormat::Fill(m_lang.value(QStringLiteral("ids_replace_file")),
                                             {QStringLiteral("%s")}, {QFileInfo(path).fileName()},
                                             kImageMessageBytes);
    return m_ui->Ask(this, QString(), text,
                     {m_lang.value(QStringLiteral("ids_yes")), m_lang.value(QStringLiteral("ids_no"))})
           == AnswerYes;
}

void MainWindow::OnQuickSaveImage()
{
    // The next frame of the open camera is written (the frame road clears the flag).
    if (m_zizozud || m_kestnam)
        m_quickSave = true;
    else if (m_uvcCamera)
        RequestUvcStill(true);
}

void MainWindow::OnQuickSaveImage(QImage img)
{
    const QImage frame = img.convertToFormat(QImage::Format_RGB888);
    OnWriteFrameToImage(frame.constBits(), uint(frame.width()), uint(frame.height()));
}

void MainWindow::OnWriteFrameToImage(const unsigned char* data, uint width, uint height)
{
    const int rowBytes = int((24 * qint64(width) + 31) / 32 * 4);
    const QImage frame =
        QImage(data, int(width), int(height), rowBytes, QImage::Format_RGB888).copy();

    const QDateTime now = m_ui->Now();
    const QByteArray bytes = EncodeImage(frame, QuickSaveTypeEntry(m_quickSaveType));

    // A folder removed since it was chosen is made again rather than losing the frame.
    QDir().mkpath(m_quickSavePath);
    QString path;
    if (!WriteQuickSave(bytes, now, &path))
        statusBar()->showMessage(m_lang.value(QStringLiteral("ids_error_saveimage_failed"))
                                 + QLatin1Char(' ') + path);
}

bool MainWindow::WriteQuickSave(const QByteArray& bytes, const QDateTime& now, QString* path)
{
    // A name that another program takes first is left to it: the next one is tried.
    for (int number = 1;; ++number) {
        *path = QuickSavePath(now, number);
        const FileWrite result = bytes.isEmpty() ? FileWrite::Failed : WriteWholeFile(bytes, *path, false);
        if (result != FileWrite::NameTaken)
            return result == FileWrite::Written;
    }
}

QString MainWindow::QuickSavePath(const QDateTime& now, int number)
{
    if (m_quickSaveRule != RULE_NNNN)
        return NumberedFilePath(m_quickSavePath, QuickSaveStem(m_quickSaveRule, m_quickSavePrefix, 0, now),
                                QuickSaveExtension(m_quickSaveType), number);
    // Every try takes the next number: numbers taken by files of an earlier
    // run are skipped, and counting goes on after them.
    return m_quickSavePath + QLatin1Char('/')
           + QuickSaveName(m_quickSaveRule, m_quickSaveType, m_quickSavePrefix, m_quickSaveCounter++, now);
}

void MainWindow::OnClickedImageCaptured(bool)
{
    if (m_zizozud) {
        // The still arrives later as the camera's still event.
        sdkCall(m_loader->Zizozud_Snap, -1, m_zizozud, unsigned(m_stillIndex));
    } else if (m_kestnam) {
        m_grab = true;
    } else if (m_uvcCamera) {
        RequestUvcStill(false);
    }
}

void MainWindow::OnImageCaptured(QImage img)
{
    ++m_stillCounter;
    AddImageTab(img, false, QString::number(m_stillCounter));
}

void MainWindow::OnTabClose(bool video, bool, QImage&)
{
    if (video) {
        // A tab left from an earlier camera goes alone.
        if (sender() == m_liveView.data()) {
            if (m_recording) {
                emit stopRecordVideo();
                m_recording = false;
            }
            CloseDevice();
            EnablePanel(false);
        }
    }
    AfterTabClosed();
}

void MainWindow::AddImageTab(const QImage& image, bool saved, const QString& title)
{
    auto* view = new VideoView(m_lang, false, saved, nullptr);
    view->PresentImage(image);
    connect(view, &VideoView::Close, this, &MainWindow::OnTabClose);
    m_tabWidget->addTab(view, title);
}

bool MainWindow::MayCloseTab(QWidget* page)
{
    VideoView* view = UnsavedImage(page);
    if (!view)
        return true;
    const int answer = m_ui->Ask(nullptr, QString(), m_lang.value(QStringLiteral("comment_save")),
                                 {m_lang.value(QStringLiteral("ids_yes")), m_lang.value(QStringLiteral("ids_no")),
                                  m_lang.value(QStringLiteral("ids_cancel"))});
    if (answer == AnswerYes)
        return SaveImageAs(view, WritableFilters());
    return answer == AnswerNo;
}

bool MainWindow::MayCloseAllTabs()
{
    for (int index = 0; index < m_tabWidget->count(); ++index) {
        QWidget* page = m_tabWidget->widget(index);
        if (!UnsavedImage(page))
            continue;
        // The user sees which picture the question is about.
        m_tabWidget->setCurrentIndex(index);
        if (!MayCloseTab(page))
            return false;
    }
    return true;
}

void MainWindow::AfterTabClosed()
{
    if (m_tabKind == TAB_NONE) {
        EnablePanel(false);
        m_activeCapturePanel->ClearComBox();
        m_activeCapturePanel->EnableUI(1, false);
        m_saveAction->setEnabled(false);
        m_quickSaveAction->setEnabled(false);
        EnableDock(true);
        EnumCamList(false);
    }
    if (m_tabWidget->count() == 0) {
        m_saveAction->setEnabled(false);
        m_quickSaveAction->setEnabled(false);
    }
}
