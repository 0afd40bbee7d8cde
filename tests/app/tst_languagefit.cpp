// The texts of every language file show whole where the window has room for
// them: the panel titles in the 300 pixels of a title, the preferences
// dialog's page names on their buttons.
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "rytoolbutton.h"
#include "setdialog.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

constexpr int kTitleWidth = 300;

const struct {
    RYLANG lang;
    const char* name;
} kLanguages[] = {
    {LANG_ENGLISH, "en"},    {LANG_FRENCH, "fr"},   {LANG_GERMAN, "de"},   {LANG_INDONESIAN, "id"},
    {LANG_JAPANESE, "ja"},   {LANG_POLISH, "pl"},   {LANG_RUSSIAN, "ru"},  {LANG_SCHINESE, "hans"},
    {LANG_TCHINESE, "hant"}, {LANG_TURKISH, "tr"},  {LANG_SPANISH, "es"},
};

void AddLanguageRows()
{
    QTest::addColumn<int>("lang");
    for (const auto& language : kLanguages)
        QTest::newRow(language.name) << int(language.lang);
}

// The application font scaled for the life of the object.
class ScaledFont
{
public:
    explicit ScaledFont(qreal scale)
        : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSizeF(m_saved.pointSizeF() * scale);
        QApplication::setFont(font);
    }
    ~ScaledFont() { QApplication::setFont(m_saved); }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

private:
    QFont m_saved;
};

QString Describe(const QString& text, int needed, int got)
{
    return QStringLiteral("\"%1\" needs %2 px, has %3 px").arg(text).arg(needed).arg(got);
}

}  // namespace

class TestLanguageFit : public QObject
{
    Q_OBJECT

private slots:
    void panelTitlesFitTheTitleWidth_data();
    void panelTitlesFitTheTitleWidth();
    void pageButtonsShowTheirText_data();
    void pageButtonsShowTheirText();
};

void TestLanguageFit::panelTitlesFitTheTitleWidth_data()
{
    AddLanguageRows();
}

void TestLanguageFit::panelTitlesFitTheTitleWidth()
{
    QFETCH(int, lang);
    MainWindowHarness h;
    QVERIFY2(h.configure(), qPrintable(h.errorString()));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
              QStringLiteral("LumvarnX"))
        .setValue(QStringLiteral("SettingLang"), lang);
    MainWindow* window = h.createWindow();

    // Every variant's title, shown or not; all of them in one message.
    const QList<RyToolButton*> titles = window->findChildren<RyToolButton*>();
    QVERIFY(titles.size() >= 14);
    QStringList tooWide;
    for (const RyToolButton* title : titles) {
        QVERIFY(!title->text().isEmpty());
        const int needed = title->sizeHint().width();
        if (needed > kTitleWidth || title->width() != kTitleWidth)
            tooWide << Describe(title->text(), needed, kTitleWidth);
    }
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(QStringLiteral("; "))));
}

void TestLanguageFit::pageButtonsShowTheirText_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<qreal>("fontScale");
    for (const auto& language : kLanguages) {
        QTest::newRow(language.name) << int(language.lang) << 1.0;
        QTest::newRow(qPrintable(QStringLiteral("%1 at 150 %").arg(QLatin1String(language.name))))
            << int(language.lang) << 1.5;
    }
}

void TestLanguageFit::pageButtonsShowTheirText()
{
    QFETCH(int, lang);
    QFETCH(qreal, fontScale);
    const ScaledFont font(fontScale);
    SetDialog dialog(MapLoader(RYLANG(lang)).GetMap());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QStringList cut;
    for (const char* name : {"pageQuickSave", "pageLanguage", "pageRecord"}) {
        auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
        QVERIFY(button && !button->text().isEmpty());
        const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        if (button->width() < button->sizeHint().width() || !dialog.rect().contains(inDialog))
            cut << Describe(button->text(), button->sizeHint().width(), button->width());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

    // Whichever page is shown gets the room it needs.
    for (const char* name : {"pageQuickSave", "pageLanguage", "pageRecord"}) {
        dialog.findChild<QPushButton*>(QLatin1String(name))->click();
        for (const char* pageName : {"quickSavePage", "languagePage", "recordPage"}) {
            auto* page = dialog.findChild<QFrame*>(QLatin1String(pageName));
            if (!page->isVisible())
                continue;
            QTRY_VERIFY2(page->width() >= page->minimumSizeHint().width()
                             && page->height() >= page->minimumSizeHint().height(),
                         qPrintable(QStringLiteral("%1: %2x%3 for %4x%5")
                                        .arg(QLatin1String(pageName))
                                        .arg(page->width()).arg(page->height())
                                        .arg(page->minimumSizeHint().width())
                                        .arg(page->minimumSizeHint().height())));
        }
    }
}

QTEST_MAIN(TestLanguageFit)
#include "tst_languagefit.moc"
