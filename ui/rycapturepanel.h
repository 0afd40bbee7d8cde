// The capture panel: the still and record buttons above the live and still
// resolution lists. The main window fills the lists, marks which still sizes
// may be chosen and switches the record button between start and stop.
#pragma once

#include "rypanel.h"

#include <QVariant>

class QComboBox;
class QLabel;
class QPushButton;

class RyCapturePanel : public RyPanel
{
    Q_OBJECT
public:
    // The third argument leaves the panel as it is; the main window keeps a
    // second instance for one device model only.
    RyCapturePanel(QMap<QString, QString> lang, QWidget* mainWindow, bool);

    // what 0: both buttons; 1: both lists (on enables only a list that holds
    // items); 2: the live list alone; anything else changes nothing.
    void EnableUI(int what, bool on);
    void ClearComBox();
    void AppendPreviewRes(QString text);
    void AppendSnapRes(QString text);
    // The still list's item flags: 33 offers the size, 0 greys it out.
    void SetSnapBoxItem(int index, QVariant value);
    QVariant GetSnapBoxItem(int index);
    void SetSnapBoxIndex(int index);
    void SetPreviewBoxIndex(int index);
    // true: the start look, false: the stop look of a running recording.
    void SetRecordState(bool idle);

signals:
    void currentPreviewIndexChanged(int);
    void currentSnapIndexChanged(int);
    void clickedBtnCapture(bool);
    void clickedBtnRecord(bool);
    void capturePanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnCurrentIndexChangedPreviewResolution(int index);
    void OnCurrentIndexChangedSnapResolution(int index);
    void OnClickedBtnCapture(bool checked = false);
    void OnClickedBtnRecord(bool checked = false);

private:
    QPushButton* MakeBigButton(const QString& image, const QString& textId);
    QLabel* MakeBoxLabel(const QString& textId);
    static void Append(QComboBox* box, const QString& text);

    QComboBox* snapBox = nullptr;
    QComboBox* previewBox = nullptr;
    QPushButton* snapButton = nullptr;
    QPushButton* recordButton = nullptr;
    QWidget* mainWindow;
};
