// The dark-field panel: a check box that switches correction on, a progress
// text, a capture button and the number of frames to average, above a help
// text. It only reports the user's actions; the main window runs the
// capture and writes progress and button text back.
#pragma once

#include "rypanel.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class RyDfcPanel : public RyPanel
{
    Q_OBJECT
public:
    RyDfcPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    void SetCheckBoxEnabled(bool on);
    // A change emits enableDfc().
    void SetCheckBoxChecked(bool on);
    int GetCurrentNums() const;
    void SetProgressInfo(QString text);
    void SetBtnText(QString text);
    // The capture button and the frame count, not the check box.
    void EnableDfc(bool on);

signals:
    void clickedDfcCapture();
    void enableDfc(bool);
    void dfcPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnClickedDfcCapture(bool checked = false);
    void OnStatusChanged(int state);

private:
    QPushButton* captureButton = nullptr;
    QCheckBox* enableBox = nullptr;
    QSpinBox* countSpin = nullptr;
    QLabel* progressLabel = nullptr;
    QWidget* mainWindow;
};
