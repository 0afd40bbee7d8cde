// The histogram panel: the histogram with its level markers, the channel
// choice and the buttons that reset the levels or set them automatically.
#pragma once

#include "rypanel.h"

class HistogramControl;
class QComboBox;
class QPushButton;

class RyHistPanel : public RyPanel
{
    Q_OBJECT
public:
    RyHistPanel(QMap<QString, QString> lang, QWidget* parent);

    void SetHistogram(const float (*hist)[256]);
    void SetLevel(const ushort* low, const ushort* high);
    void SetHistogramChannel(unsigned char channel);
    void EnableHist(bool on);
    // 0 colour: red, green, blue and RGB, RGB chosen; 1 grey: the grey item
    // alone. Any other mode leaves the box empty. Every change of the box's
    // current item is reported as a choice of the user.
    void SetHistMode(int mode);

signals:
    void levelChanged(ushort* low, ushort* high);
    void currentIndexChanged(int index);
    void clickedHisDft(bool checked);
    void clickedHisAuto(bool checked);
    void histPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnClickedHistogramDft(bool checked = false);
    void OnClickedHistogramAuto(bool checked = false);
    void OnCurrentIndexChangedHistogramChannel(int index);
    void OnLevelChanged(ushort* low, ushort* high);

private:
    void AddColourItems();
    QPushButton* MakeButton(const QString& textId, void (RyHistPanel::*onClicked)(bool));

    HistogramControl* histControl = nullptr;
    QComboBox* channelBox = nullptr;
    QPushButton* dftButton = nullptr;
    QPushButton* autoButton = nullptr;
    QWidget* mainWindow;
};
