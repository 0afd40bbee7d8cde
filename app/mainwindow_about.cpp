/*
 * Shows the About box and opens the help manual. Both fill localized patterns from m_lang by
 * handing BoundedFormat::Fill the pattern, a %s marker, the arguments and a byte bound. The About
 * text is rich text built from fixed brand, platform, version and host strings. The manual is
 * picked by language and opened through m_ui, whose callback reports a failure only while the
 * window still exists.
 */
#include "mainwindow.h"

#include "boundedformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>

namespace {

const QString kBrand = QStringLiteral("Lumvarn");
const QString kApplication = QStringLiteral("LumvarnX");
const QString kPlatform = QStringLiteral("Linux");
const QString kVersion = QStringLiteral(LX_VERSION);
const QString kWebHost = QStringLiteral("lumvarn.org");
// The longest title or version line, in bytes of UTF-8.
constexpr int kAboutLineBytes = 255;
// Room for any language's message with the manual's path.
constexpr int kManualMessageBytes = 1024;

// Every About line uses the %s marker with the 255-byte bound; the title passes one argument, and
// the version line passes two (platform, then version).
QString AboutLine(const QString& pattern, const QStringList& args)
{
    return BoundedFormat::Fill(pattern, {QStringLiteral("%s")}, args, kAboutLineBytes);
}

// Only German has a manual of its own; every other language reads English.
QString ManualName(RYLANG lang, const QLocale& system)
{
    // LANG_DEFAULT defers to the system locale, so a German desktop with no chosen language still
    // gets ger.pdf, while an explicit non-German choice gets en.pdf even on a German system.
    const bool german = lang == LANG_GERMAN
                        || (lang == LANG_DEFAULT && system.language() == QLocale::German);
    return german ? QStringLiteral("ger.pdf") : QStringLiteral("en.pdf");
}

}  // namespace

void MainWindow::OnOpenAbout()
{
    QMessageBox box;
    box.setWindowTitle(AboutLine(m_lang.value(QStringLiteral("ids_kestview_about_about")), {kApplication}));
    box.setWindowIcon(QIcon(QStringLiteral(":/images/empty.png")));
    box.addButton(m_lang.value(QStringLiteral("ids_ok")), QMessageBox::AcceptRole);
    box.setIconPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
    const QString version =
        AboutLine(m_lang.value(QStringLiteral("ids_kestview_about_version")), {kPlatform, kVersion});
    // Rich text makes the <p> breaks and the link to kWebHost render instead of showing as tags.
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<p>") + kBrand + QLatin1Char(' ') + kApplication + QStringLiteral("<p>")
                + m_lang.value(QStringLiteral("copyright")) + QStringLiteral("<p>") + version
                + QStringLiteral("<p><a href = http://") + kWebHost + QStringLiteral(" >") + kWebHost
                + QStringLiteral("</a>"));
    // The box lives on the stack and is destroyed when this method returns.
    m_ui->RunDialog(&box);
}

void MainWindow::OnHelp()
{
    // The language of this moment: one chosen in the preferences since the
    // start already picks the manual.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/help/")
                         + ManualName(m_uiLang, m_ui->SystemLocale());
    // The callback may run after this window is gone; the QPointer is then null and no error is
    // shown. The path is captured by value for the message.
    m_ui->OpenDocument(path, [window = QPointer<MainWindow>(this), path](bool shown) {
        if (shown || !window)
            return;
        // The failure message gets the path in the platform's native separators, bounded by
        // kManualMessageBytes.
        window->m_ui->Critical(window, window->m_lang.value(QStringLiteral("ids_error")),
                               BoundedFormat::Fill(window->m_lang.value(QStringLiteral("ids_error_openmanual_failed")),
                                                   {QStringLiteral("%s")}, {QDir::toNativeSeparators(path)},
                                                   kManualMessageBytes));
    });
}
