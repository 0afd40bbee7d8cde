/*
 * Tests the main window's preferences dialog and its stored panel states through
 * MainWindowHarness. openSettings installs a runDialog hook in the harness script, triggers
 * tool-bar action 4 and removes the hook, so the dialog is driven inside trigger() and the hook's
 * return value is taken as the modal result. read, apply and press reach the dialog's controls by
 * object name. Preferences are checked in the user-scope store from applicationStore(); panel
 * states and ConfigRead values are checked through a default-constructed QSettings. Restart tests
 * close, destroy and recreate the window in one harness, so only what was stored carries over.
 */
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "rybitdepthpanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "rydfcpanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhistpanel.h"
#include "ryllexppanel.h"
#include "rynavbar.h"
#include "rynexppanel.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "rytwbpanel.h"
#include "setdialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <climits>

namespace {

// What the preferences dialog shows, which is what the window holds.
struct Shown {
    // Each field mirrors one dialog control; -1 in rule, type or lang marks a value not read, and
    // lang stays -1 when no radio button is checked.
    QString folder;
    int rule = -1;
    QString prefix;
    int type = -1;
    int lang = -1;
    QString recordName;
    QString recordFolder;
};

// What a user sets in the dialog.
struct Edit {
    // Same fields without defaults, so every Edit is filled by aggregate initialisation.
    QString folder;
    int rule;
    QString prefix;
    int type;
    int lang;
    QString recordName;
    QString recordFolder;
};

Shown read(SetDialog* dialog)
{
    Shown shown;
    shown.folder = dialog->findChild<QPlainTextEdit*>(QStringLiteral("quickSaveFolder"))->toPlainText();
    shown.rule = dialog->findChild<QComboBox*>(QStringLiteral("namingRule"))->currentIndex();
    shown.prefix = dialog->findChild<QPlainTextEdit*>(QStringLiteral("prefix"))->toPlainText();
    shown.type = dialog->findChild<QComboBox*>(QStringLiteral("fileType"))->currentIndex();
    // The language is the index of the checked button in findChildren order, which the tests
    // equate with the language number, e.g. LANG_DEFAULT.
    const QList<QRadioButton*> buttons = dialog->findChildren<QRadioButton*>();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            shown.lang = i;
    }
    shown.recordName = dialog->findChild<QLineEdit*>(QStringLiteral("recordName"))->text();
    shown.recordFolder = dialog->findChild<QLineEdit*>(QStringLiteral("recordFolder"))->text();
    return shown;
}

// Sets every control as a user does: the folders through their browse buttons.
void apply(SetDialog* dialog, const Edit& edit)
{
    QString chosen;
    // The chooser captures `chosen` by reference, so setting it before each browse click hands
    // that button its own folder.
    dialog->SetFolderChooser([&chosen](QWidget*, const QString&, const QString&) { return chosen; });
    chosen = edit.folder;
    dialog->findChild<QPushButton*>(QStringLiteral("browseFolder"))->click();
    chosen = edit.recordFolder;
    dialog->findChild<QPushButton*>(QStringLiteral("browseRecordFolder"))->click();
    // Replaced before returning because the previous chooser refers to `chosen`, a local that ends
    // with this call.
    dialog->SetFolderChooser([](QWidget*, const QString&, const QString&) { return QString(); });
    dialog->findChild<QComboBox*>(QStringLiteral("namingRule"))->setCurrentIndex(edit.rule);
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("prefix"))->setPlainText(edit.prefix);
    dialog->findChild<QComboBox*>(QStringLiteral("fileType"))->setCurrentIndex(edit.type);
    // A click rather than setChecked, so the change arrives as a user's would; edit.lang must name
    // an existing button.
    dialog->findChildren<QRadioButton*>().at(edit.lang)->click();
    // The recording name is typed, not browsed.
    dialog->findChild<QLineEdit*>(QStringLiteral("recordName"))->setText(edit.recordName);
}

int press(QDialog* dialog, QDialogButtonBox::ButtonRole role)
{
    // Clicks every button of that role, then returns dialog->result(), which openSettings hands
    // back as the dialog's outcome.
    for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
        if (dialog->findChild<QDialogButtonBox*>()->buttonRole(button) == role)
            button->click();
    }
    return dialog->result();
}

QSettings applicationStore()
{
    // Native-format, user-scope store with explicit organisation and application names; the
    // preference keys are read from here.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

// Uses rule 1, type 3 and language 3; the restart test expects language index 3 to show German
// text.
const Edit kEdit{QStringLiteral("/tmp/lx-pictures"), 1, QStringLiteral("cell"), 3, 3,
                 QStringLiteral("run"), QStringLiteral("/tmp/lx-movies")};

// The recording name is passed separately: it is edit.recordName after an accept, the typed text
// after a cancel, and empty after a restart.
void compare(const Shown& shown, const Edit& edit, const QString& recordName)
{
    QCOMPARE(shown.folder, edit.folder);
    QCOMPARE(shown.rule, edit.rule);
    QCOMPARE(shown.prefix, edit.prefix);
    QCOMPARE(shown.type, edit.type);
    QCOMPARE(shown.lang, edit.lang);
    QCOMPARE(shown.recordName, recordName);
    QCOMPARE(shown.recordFolder, edit.recordFolder);
}

// The stored panels in the order of their keys, each as shown at start:
// the first-built variant of a family.
const QStringList kPanelKeys{"PanelExposutre", "PanelWb",    "PanelColor",  "PanelChroma",
                             "PanelFrameSpeed", "PanelFlip", "PanelPower",  "PanelSample",
                             "PanelBitdepth",  "PanelHist",  "PanelDfc"};

RyPanel* panelOf(MainWindow* window, const QString& key)
{
    // Built in the order of kPanelKeys; an unknown key gives index -1, for which value() returns
    // nullptr, and the colour and chroma entries are null when no such panel exists.
    const QVector<RyPanel*> panels{window->findChild<RyNExpPanel*>(),
                                   window->findChild<RyTWBPanel*>(),
                                   window->findChildren<RyColorPanel*>().value(0),
                                   window->findChildren<RyChromaPanel*>().value(0),
                                   window->findChild<RyFramePanel*>(),
                                   window->findChild<RyFlipPanel*>(),
                                   window->findChild<RyPowerPanel*>(),
                                   window->findChild<RySamplePanel*>(),
                                   window->findChild<RyBitdepthPanel*>(),
                                   window->findChild<RyHistPanel*>(),
                                   window->findChild<RyDfcPanel*>()};
    return panels.value(kPanelKeys.indexOf(key));
}

void collapse(RyPanel* panel)
{
    // Toggles, so the same click expands a collapsed panel.
    panel->findChild<RyNavBar*>()->collapseButton->click();
}

}  // namespace

class TestMainWindowSettings : public QObject
{
    Q_OBJECT

private:
    // Opens the preferences from the tool bar; `user` plays the dialog.
    void openSettings(MainWindowHarness& h, std::function<int(SetDialog*)> user)
    {
        // The hook receives the opened dialog; the cast gives the user function a SetDialog, and
        // its return value becomes the dialog's result.
        h.script().runDialog = [user](QDialog* dialog) {
            return user(qobject_cast<SetDialog*>(dialog));
        };
        h.toolAction(4)->trigger();
        // Cleared right away, so a later dialog is not run by a function that may refer to the
        // caller's locals.
        h.script().runDialog = nullptr;
    }

    // A window whose preferences were set to `edit` and accepted.
    bool startAndAccept(MainWindowHarness& h, const Edit& edit)
    {
        // configure() runs without a scenario; the method returns false only when configure fails,
        // and the dialog's own result is not checked.
        if (!h.configure())
            return false;
        h.createWindow();
        openSettings(h, [&edit](SetDialog* dialog) {
            apply(dialog, edit);
            return press(dialog, QDialogButtonBox::AcceptRole);
        });
        return true;
    }

    Shown shownSettings(MainWindowHarness& h)
    {
        Shown shown;
        // Reads the dialog and then rejects it, so looking changes nothing held or stored.
        openSettings(h, [&shown](SetDialog* dialog) {
            shown = read(dialog);
            return press(dialog, QDialogButtonBox::RejectRole);
        });
        return shown;
    }

private slots:
    void firstStartDefaults()
    {
        MainWindowHarness h;
        QVERIFY2(h.configure(), qPrintable(h.errorString()));
        h.createWindow();
        const Shown shown = shownSettings(h);
        QCOMPARE(shown.folder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
        QCOMPARE(shown.rule, int(RULE_NNNN));
        QCOMPARE(shown.prefix, QString());
        QCOMPARE(shown.type, int(TYPE_PNG));
        QCOMPARE(shown.lang, int(LANG_DEFAULT));
        QCOMPARE(shown.recordName, QString());
        QCOMPARE(shown.recordFolder, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
        // Opening and cancelling the dialog writes nothing.
        QVERIFY(applicationStore().allKeys().isEmpty());
    }

    void acceptedDialogIsStoredAndShownAgain()
    {
        MainWindowHarness h;
        QVERIFY(startAndAccept(h, kEdit));
        // Opened again, the dialog shows exactly what was accepted, including the recording name.
        compare(shownSettings(h), kEdit, kEdit.recordName);

        QSettings store = applicationStore();
        QCOMPARE(store.value("AutoSavePath").toString(), kEdit.folder);
        QCOMPARE(store.value("AutoSavePrefix").toString(), kEdit.prefix);
        QCOMPARE(store.value("AutoSaveRules").toInt(), kEdit.rule);
        QCOMPARE(store.value("AutoSaveType").toInt(), kEdit.type);
        QCOMPARE(store.value("SettingLang").toInt(), kEdit.lang);
        QCOMPARE(store.value("RecordPath").toString(), kEdit.recordFolder);
        // The recording name is not among them.
        QCOMPARE(store.allKeys().size(), 6);
    }

    void cancelChangesNothing()
    {
        MainWindowHarness h;
        QVERIFY(startAndAccept(h, kEdit));
        const QStringList keys = applicationStore().allKeys();

        // Every field differs from kEdit, so any value that leaked through the cancel would show.
        const Edit other{QStringLiteral("/tmp/elsewhere"), 0, QStringLiteral("x"), 0, 5,
                         QStringLiteral("typed"), QStringLiteral("/tmp/elsewhere-movies")};
        openSettings(h, [&other](SetDialog* dialog) {
            apply(dialog, other);
            return press(dialog, QDialogButtonBox::RejectRole);
        });
        // The dialog shows the values held before; only the typed recording
        // name stays in its field, as a later OK would take it.
        compare(shownSettings(h), kEdit, other.recordName);
        QSettings store = applicationStore();
        // The store has the same keys after the cancel, and both values checked still hold kEdit's
        // settings.
        QCOMPARE(store.allKeys(), keys);
        QCOMPARE(store.value("AutoSavePath").toString(), kEdit.folder);
        QCOMPARE(store.value("SettingLang").toInt(), kEdit.lang);
    }

    void settingsPersistAcrossRestart()
    {
        MainWindowHarness h;
        QVERIFY(startAndAccept(h, kEdit));
        // The window is closed before it is destroyed, so it can write its state on close; the new
        // window sees only what the store holds.
        h.window()->close();
        h.destroyWindow();

        h.createWindow();
        // The recording name lives for one run only.
        compare(shownSettings(h), kEdit, QString());
        // The language chosen takes effect at this start.
        QCOMPARE(h.snapButton()->text(), MapLoader(LANG_GERMAN).GetMap().value("snap"));
        // Ensures the German and English maps differ here, so the line above cannot pass with
        // either language.
        QVERIFY(h.snapButton()->text() != MapLoader(LANG_ENGLISH).GetMap().value("snap"));
    }

    void storedValuesOutsideTheirListsShowDefaults()
    {
        MainWindowHarness h;
        QVERIFY2(h.configure(), qPrintable(h.errorString()));
        {
            // The scope ends before createWindow, so this QSettings object is destroyed and its
            // writes reach the store first.
            QSettings store = applicationStore();
            // Rule 9, type -3 and language 40 all lie outside their lists.
            store.setValue("AutoSaveRules", 9);
            store.setValue("AutoSaveType", -3);
            store.setValue("SettingLang", 40);
        }
        h.createWindow();
        const Shown shown = shownSettings(h);
        QCOMPARE(shown.rule, int(RULE_NNNN));
        QCOMPARE(shown.type, int(TYPE_PNG));
        QCOMPARE(shown.lang, int(LANG_DEFAULT));
    }

    void namesWithControlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");  // "\n" and "\t" as keys, the rest as text
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("message");
        const QMap<QString, QString> english = MapLoader(LANG_DEFAULT).GetMap();
        const QString prefix = english.value("ids_prefix_invalid");
        const QString name = english.value("ids_recordname_invalid");
        // Messages come from the default-language map, the language a fresh configure starts in.
        QTest::newRow("prefix, Enter pressed") << "prefix" << "cell\n" << false << prefix;
        QTest::newRow("prefix, Tab pressed") << "prefix" << "a\tb" << false << prefix;
        QTest::newRow("prefix, escape pasted") << "prefix" << "a\x1b" << true << prefix;
        QTest::newRow("recording name, line break pasted") << "recordName" << "run\n2" << true << name;
        QTest::newRow("recording name, unit separator pasted") << "recordName" << "\x1f" << true << name;
    }

    void namesWithControlCharactersAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, message);
        MainWindowHarness h;
        QVERIFY2(h.configure(), qPrintable(h.errorString()));
        h.createWindow();
        bool okEnabled = true;
        QString warning;
        openSettings(h, [&](SetDialog* dialog) {
            // Shown so that key events reach the fields and isVisibleTo reflects the label's own
            // state.
            dialog->show();
            // Found by object name: "prefix" is a QPlainTextEdit and "recordName" a QLineEdit.
            QWidget* edit = dialog->findChild<QWidget*>(field);
            auto* lineEdit = qobject_cast<QLineEdit*>(edit);
            if (pasted && lineEdit) {
                lineEdit->insert(typed);
            } else if (pasted) {
                qobject_cast<QPlainTextEdit*>(edit)->insertPlainText(typed);
            } else {
                for (QChar c : typed) {
                    if (c == QLatin1Char('\n'))
                        QTest::keyClick(edit, Qt::Key_Return);
                    else if (c == QLatin1Char('\t'))
                        QTest::keyClick(edit, Qt::Key_Tab);
                    else
                        QTest::keyClicks(edit, QString(c));
                }
            }
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("nameWarning"));
            // The warning counts only when the label would be visible whenever the dialog is.
            warning = label->isVisibleTo(dialog) ? label->text() : QString();
            for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
                if (dialog->findChild<QDialogButtonBox*>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    okEnabled = button->isEnabled();
            }
            // press still clicks OK, but clicking a disabled button does nothing, so the dialog
            // stays unaccepted.
            const int result = press(dialog, QDialogButtonBox::AcceptRole);
            dialog->hide();
            return result;
        });
        QVERIFY(!okEnabled);
        QCOMPARE(warning, message);
        // OK could not be pressed: nothing was taken or stored.
        QVERIFY(applicationStore().allKeys().isEmpty());
        // The prefix field opens empty again, so the refused text was not taken.
        QCOMPARE(shownSettings(h).prefix, QString());
    }

    void configReadClamps_data()
    {
        QTest::addColumn<QVariant>("stored");  // invalid: no key
        QTest::addColumn<qulonglong>("def");
        QTest::addColumn<qulonglong>("min");
        QTest::addColumn<qulonglong>("max");
        QTest::addColumn<qulonglong>("expected");

        // ULONG_MAX as the max lets any stored value through unclamped.
        const qulonglong none = ULONG_MAX;
        QTest::newRow("absent gives the default") << QVariant() << 120ull << 0ull << 255ull << 120ull;
        // The default is clamped too: 300 is over the max of 220, so the result is 220.
        QTest::newRow("absent default above max") << QVariant() << 300ull << 16ull << 220ull << 220ull;
        QTest::newRow("above max") << QVariant(300ull) << 120ull << 16ull << 220ull << 220ull;
        QTest::newRow("below min") << QVariant(5ull) << 120ull << 16ull << 220ull << 16ull;
        QTest::newRow("inside") << QVariant(100ull) << 120ull << 16ull << 220ull << 100ull;
        QTest::newRow("at max") << QVariant(220ull) << 120ull << 16ull << 220ull << 220ull;
        QTest::newRow("at min") << QVariant(16ull) << 120ull << 16ull << 220ull << 16ull;
        // Stored text reads as 0, which the min of 16 then raises to 16.
        QTest::newRow("text reads as 0") << QVariant(QStringLiteral("abc")) << 120ull << 16ull << 220ull << 16ull;
        QTest::newRow("negative passes without bound")
            << QVariant(qulonglong(-5ll)) << 0ull << 0ull << none << qulonglong(-5ll);
        // Read as unsigned, -5 becomes 2^64 - 5, which is above any smaller max, so it clamps to
        // 220.
        QTest::newRow("negative is huge for a bound")
            << QVariant(qulonglong(-5ll)) << 0ull << 0ull << 220ull << 220ull;
    }

    void configReadClamps()
    {
        QFETCH(QVariant, stored);
        QFETCH(qulonglong, def);
        QFETCH(qulonglong, min);
        QFETCH(qulonglong, max);
        QFETCH(qulonglong, expected);

        MainWindowHarness h;
        // ConfigRead and ConfigWrite are static, so a valid harness is enough and no window is
        // needed.
        QVERIFY2(h.isValid(), qPrintable(h.errorString()));
        if (stored.type() == QVariant::String) {
            // Text is written straight into the default QSettings under group "Cam" and key "key",
            // where ConfigRead is expected to find it; numbers go through ConfigWrite.
            QSettings().setValue("Cam/key", stored);
        } else if (stored.isValid()) {
            MainWindow::ConfigWrite("Cam", "key", stored.toULongLong());
        }
        // The result is converted to qulonglong before it is compared with the expected value.
        QCOMPARE(qulonglong(MainWindow::ConfigRead("Cam", "key", def, min, max)), expected);
    }

    void panelStatesAreRestoredAndStored_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : kPanelKeys)
            QTest::newRow(qPrintable(key)) << key;
    }

    void panelStatesAreRestoredAndStored()
    {
        QFETCH(QString, key);
        MainWindowHarness h;
        QVERIFY2(h.configure(), qPrintable(h.errorString()));
        // Any number but 0 means collapsed.
        MainWindow::ConfigWrite("PanelStatus", key.toLatin1().constData(), 7);
        h.createWindow();
        RyPanel* panel = panelOf(h.window(), key);
        QVERIFY(panel->isPanelHidden());

        // The user expands it again; closing stores that.
        collapse(panel);
        QVERIFY(!panel->isPanelHidden());
        h.window()->close();
        // Closing writes 0 for an expanded panel.
        QCOMPARE(QSettings().value("PanelStatus/" + key).toULongLong(), 0ull);
        h.destroyWindow();

        h.createWindow();
        panel = panelOf(h.window(), key);
        QVERIFY(!panel->isPanelHidden());
        panel->findChild<RyNavBar*>()->collapseButton->click();
        h.window()->close();
        // A collapsed panel is stored as 1, not as the 7 written at first.
        QCOMPARE(QSettings().value("PanelStatus/" + key).toULongLong(), 1ull);
    }

    void absentPanelStatesMeanExpanded()
    {
        MainWindowHarness h;
        QVERIFY2(h.configure(), qPrintable(h.errorString()));
        h.createWindow();
        for (const QString& key : kPanelKeys)
            QVERIFY2(!panelOf(h.window(), key)->isPanelHidden(), qPrintable(key));
        // Only the panels with a key are stored.
        h.window()->close();
        QSettings store;
        store.beginGroup("PanelStatus");
        QStringList sorted = kPanelKeys;
        sorted.sort();
        // On close each of the eleven keys is written, though none existed at start, and no other
        // key appears in the group.
        QCOMPARE(store.allKeys(), sorted);
    }

    void everyCollapsedPanelComesBackCollapsed()
    {
        MainWindowHarness h;
        QVERIFY2(h.configure(), qPrintable(h.errorString()));
        h.createWindow();
        // Each panel is collapsed once from its expanded start.
        for (const QString& key : kPanelKeys)
            collapse(panelOf(h.window(), key));
        h.window()->close();
        h.destroyWindow();

        h.createWindow();
        for (const QString& key : kPanelKeys)
            QVERIFY2(panelOf(h.window(), key)->isPanelHidden(), qPrintable(key));
    }

    void theActiveVariantIsStoredForItsFamily()
    {
        MainWindowHarness h;
        // One camera in the second library, whose opening shows the low-light exposure variant, as
        // checked below.
        QVERIFY(h.configure(R"({"zizozud": [], "kestnam": [{"name": "Bang", "kind": "!"}]})"));
        h.createWindow();
        // Emitting the enumeration signal fills the camera list so the line can be clicked.
        emit h.window()->enumeventOccurred();
        QVERIFY(h.clickCamera("Bang"));
        auto* lowLight = h.window()->findChild<RyLLExpPanel*>();
        QVERIFY(!lowLight->isHidden());
        collapse(lowLight);
        h.window()->close();
        // The low-light panel's state is stored under the exposure family key.
        QCOMPARE(QSettings().value("PanelStatus/PanelExposutre").toULongLong(), 1ull);
        h.destroyWindow();

        // At start the state goes to the exposure variant shown then.
        h.createWindow();
        QVERIFY(h.window()->findChild<RyNExpPanel*>()->isPanelHidden());
        QVERIFY(!h.window()->findChild<RyLLExpPanel*>()->isPanelHidden());
    }
};

// QTEST_MAIN builds the application object and runs the slots; the .moc include supplies the
// meta-object for the class declared in this .cpp.
QTEST_MAIN(TestMainWindowSettings)
#include "tst_mainwindowsettings.moc"
