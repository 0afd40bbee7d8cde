// The sampling panel: binning or skipping. The main window reads the chosen
// mode when a radio is clicked.
#pragma once

#include "rypanel.h"

class QRadioButton;

class RySamplePanel : public RyPanel
{
    Q_OBJECT
public:
    RySamplePanel(QMap<QString, QString> lang, QWidget* mainWindow);

    // mode 0 sets the bin radio to on, 1 the skip radio, and the other one to
    // the opposite; any other mode disables the body until
    // EnableSubSample(true).
    void SetSubSampleMode(int mode, bool on);
    // 0 binning, 1 skipping, -1 while neither is selected.
    int GetSubSampleMode() const;
    void EnableSubSample(bool on);

signals:
    void clickedSubSample(bool);
    void samplePanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnClickedSubsample(bool checked = false);

private:
    QRadioButton* binRadio = nullptr;
    QRadioButton* skipRadio = nullptr;
    QWidget* mainWindow;
};
