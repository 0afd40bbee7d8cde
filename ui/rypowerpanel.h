// The mains-frequency panel: 50 Hz, 60 Hz or direct current, against the
// flicker of artificial light. The main window reads the chosen index when
// a radio is clicked.
#pragma once

#include "rypanel.h"

class QRadioButton;

class RyPowerPanel : public RyPanel
{
    Q_OBJECT
public:
    RyPowerPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    // index 0: 60 Hz, 1: 50 Hz, 2: direct current; others change nothing.
    // A selected radio ignores being set to false.
    void SetChecked(int index, bool on);
    // The index of the selected radio, -1 while none is.
    int GetCheckedIndex() const;
    void EnableRadios(bool on);

signals:
    void clickedLightFrequency(bool);
    void powerPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnClickedLightFrequency(bool checked = false);

private:
    QRadioButton* RadioAt(int index) const;

    QRadioButton* ac50Radio = nullptr;
    QRadioButton* ac60Radio = nullptr;
    QRadioButton* dcRadio = nullptr;
    QWidget* mainWindow;
};
