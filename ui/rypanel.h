// The base of every collapsible camera-control panel: a title bar above a
// body. Clicking the bar toggles the body and reports the toggle through the
// panel's hide-status signal.
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QGroupBox;
class QVBoxLayout;
class RyNavBar;

class RyPanel : public QWidget
{
    Q_OBJECT
public:
    using LangTable = QMap<QString, QString>;
    // Where a title that the chosen table lacks is looked up.
    using EnglishSource = LangTable (*)();

    explicit RyPanel(QWidget* parent);

    void InitMap(QMap<QString, QString> lang);
    void InitPanel();
    void ChangePanelStatus();
    bool isPanelHidden() const;

    // Tests replace the English table; null restores the language file.
    static void SetEnglishSource(EnglishSource source);

public slots:
    void HideGroupBox();

protected:
    virtual void InitNavBar();
    virtual void InitGroupBox();
    virtual void HideStatusChanged();

    // The whole of every panel's InitNavBar: only image and title id differ.
    void MakeNavBar(const QString& image, const QString& titleId, QWidget* barParent);
    QString Text(const QString& id) const;
    QString TitleText(const QString& id) const;

    RyNavBar* navBar = nullptr;
    QGroupBox* groupBox = nullptr;
    QMap<QString, QString> lang;
    QVBoxLayout* mainLayout = nullptr;
    bool panelHidden = false;
};
