// The bit-depth panel: two exclusive choices, 8 bits or the camera's high bit
// depth. The choice travels as 0 (8-bit) or 1 (high); the main window adapts
// the high choice to the open camera's deepest mode.
#pragma once

#include "rypanel.h"

class QRadioButton;

class RyBitdepthPanel : public RyPanel
{
    Q_OBJECT
public:
    RyBitdepthPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    // 0 when the 8-bit choice is checked, 1 for the high one, -1 for neither.
    int GetBitdepthMode();
    void EnableBitdepth(bool on);
    // maxBits 8 offers only the 8-bit choice, 10 to 16 (even) both with that
    // depth in the label; other depths change nothing. mode 0 or 1 checks
    // that choice when on is true, the other one when false; any other mode
    // disables the whole body. Emits nothing.
    void SetBitdepthMode(int maxBits, int mode, bool on);
    // Neither choice checked, as the panel is built. Emits nothing.
    void ClearBitdepthMode();

signals:
    void clickedBitdepth(bool checked);
    void bitdepthPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnClickedBitdepth(bool checked = false);

private:
    QString BitsLabel(int bits) const;
    QRadioButton* MakeButton(int bits);

    QRadioButton* eightBitButton = nullptr;
    QRadioButton* highBitButton = nullptr;
    QWidget* mainWindow;
};
