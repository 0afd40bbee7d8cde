// The preferences dialog: where and how quick saves are written, the
// interface language and the recording name and folder. It only holds the
// state of its controls between InitContent and the getters; the main window
// reads and stores the settings.
#pragma once

#include "maploader.h"
#include "quicksavename.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class SetDialog : public QDialog
{
    Q_OBJECT

public:
    // Runs the folder chooser and gives the chosen folder, empty if cancelled.
    using FolderChooser =
        std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
    using Clock = std::function<QDateTime()>;

    // `parent` is not adopted: the dialog is always a window of its own.
    SetDialog(QMap<QString, QString> lang, QWidget* parent = nullptr);

    // A value outside its list, and an empty or relative folder, shows the
    // default of its setting instead.
    void InitContent(QString path, RYRULES rule, QString prefix, RYTYPE type, RYLANG language,
                     QString recordPath);

    QString GetSetPath() const;
    RYRULES GetSetRule() const;
    QString GetSetPrefix() const;
    RYTYPE GetSetType() const;
    RYLANG GetSetLang() const;
    QString GetRecordName() const;
    QString GetRecordPath() const;

    void SetFolderChooser(FolderChooser chooser);
    // The moment a date-time sample name shows.
    void SetClock(Clock clock);

private slots:
    void OnBtnPathClicked();
    void OnBtnLangClicked();
    void OnBtnRecordCliceked();
    void OnCurrentRulesIndexChanged(int index);
    void OnCurrentTypeIndexChanged(int index);
    void OnPrefixChanged();
    void OnBrowsePath();
    void OnRecordBrowsePath();

private:
    void InitPanel();
    QFrame* CreatePageButtons();
    QVBoxLayout* CreateQuickSavePanel();
    QVBoxLayout* CreateLanSetPanel();
    QVBoxLayout* CreateRecordPanel();

    QSize FittingSize();
    void ShowPage(QFrame* page);
    void UpdateSample(RYRULES rule, RYTYPE type);
    void UpdateNameCheck();
    QString EnglishFallbackText(const QString& id) const;

    QFrame* m_quickSavePage = nullptr;
    QFrame* m_langPage = nullptr;
    QFrame* m_recordPage = nullptr;
    QVBoxLayout* m_quickSaveLayout = nullptr;
    QVBoxLayout* m_langLayout = nullptr;
    QVBoxLayout* m_recordLayout = nullptr;
    QMap<QString, QString> m_lang;
    QDialogButtonBox* m_buttonBox = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QPlainTextEdit* m_pathEdit = nullptr;
    QPlainTextEdit* m_prefixEdit = nullptr;
    QComboBox* m_typeBox = nullptr;
    QComboBox* m_rulesBox = nullptr;
    QLabel* m_sampleLabel = nullptr;
    QGroupBox* m_langGroup = nullptr;
    QVBoxLayout* m_langGroupLayout = nullptr;
    QList<QRadioButton*> m_langButtons;
    QLineEdit* m_recordNameEdit = nullptr;
    QLineEdit* m_recordPathEdit = nullptr;

    // Says why OK is unavailable while a typed name would leave its folder.
    QLabel* m_nameWarning = nullptr;
    QPushButton* m_okButton = nullptr;
    FolderChooser m_chooseFolder;
    Clock m_clock;
};
