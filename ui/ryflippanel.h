// The flip panel: horizontal and vertical mirroring of the picture.
#pragma once

#include "rypanel.h"

class QCheckBox;

class RyFlipPanel : public RyPanel
{
    Q_OBJECT
public:
    RyFlipPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    // These change the boxes without emitting clickedHFlip() or clickedVFlip().
    void SetHFlipChecked(bool on);
    void SetVFlipChecked(bool on);
    bool IsHFlipChecked() const;
    bool IsVFlipChecked() const;
    // These grey out or enable one box; its checked state stays as it is.
    void EnabledHFlip(bool on);
    void EnabledVFlip(bool on);

signals:
    // Emitted only when the user clicks, carrying the box's new state.
    void clickedHFlip(bool);
    void clickedVFlip(bool);
    void flipPanelHideStatusChanged(int);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnClickedHFlip(bool checked = false);
    void OnClickedVFlip(bool checked = false);

private:
    QCheckBox* hFlipBox = nullptr;
    QCheckBox* vFlipBox = nullptr;
    // Handed to MakeNavBar when the nav bar is built.
    QWidget* mainWindow;
};
