// Finds a panel's controls the way a user does: by the texts beside them.
// Texts are the default language table's values for the given ids.
#pragma once

class QAbstractButton;
class QLabel;
class QSlider;
class QWidget;

// The slider of the row whose name label shows nameId's text; null when the
// panel lays out no such row.
QSlider* PanelSlider(QWidget* panel, const char* nameId);
// The value label of that row.
QLabel* PanelValueLabel(QWidget* panel, const char* nameId);
// The check box, radio or push button in the panel's body that shows textId's text.
QAbstractButton* PanelButton(QWidget* panel, const char* textId);
