// The colour-mode panel: colour, grey or, for a camera that offers it,
// negative picture.
#pragma once

#include "rypanel.h"

class QButtonGroup;
class QRadioButton;

class RyChromaPanel : public RyPanel
{
    Q_OBJECT
public:
    // negShown: the negative choice is laid out; without it the negative
    // radio exists but is never shown.
    RyChromaPanel(QMap<QString, QString> lang, QWidget* mainWindow, bool negShown);

    // The colour radio is selected.
    bool IsPolyMode() const;
    // true selects colour, false grey.
    void SetColorModeChecked(bool colour);
    // 2 selects negative, 1 grey, anything else colour.
    void SetColorMode(int mode);
    void EnableChroma(bool on);

signals:
    // 0 colour, 1 grey, 2 negative.
    void clickedColorMode(int);
    void chromaPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnClickedColorMode();

private:
    QRadioButton* colorRadio = nullptr;
    QRadioButton* grayRadio = nullptr;
    QRadioButton* negRadio = nullptr;
    QButtonGroup* modeGroup = nullptr;
    QWidget* mainWindow;
    bool negShown;
};
