// Finds the shown panel of a family and acts on its controls as a user does.
#pragma once

#include <QString>

class MainWindow;
class QWidget;

// The shown panel of a family: "exp", "wb", "color", "chroma", "power",
// "flip", "sample", "bitdepth", "frame", "hist", "capture" or "hdmi"; null
// when every panel of the family is hidden.
QWidget* ShownPanel(MainWindow* window, const QString& family);

// One user action on a panel control, false when the control is missing:
// "slider" moves the slider of the row named control (a text id) to value,
// "only slider" the panel's one slider; "check" sets the check box showing
// control to the check state value; "click" clicks the button showing
// control; "nth radio" clicks the value-th radio. Any other action is the
// name of a panel signal, emitted with false or value as the panel would.
bool ActOnPanel(QWidget* panel, const QString& action, const QString& control, int value);
