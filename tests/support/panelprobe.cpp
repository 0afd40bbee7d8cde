/*
 * Finds panel controls by the text they show. Ids are looked up in the default-language table, and
 * the resulting text is matched against labels and buttons inside the panel's first group box. A
 * row's name label stands in column 0 of a grid, its value label in column 7 of the same row, and
 * its slider in column 0 of the row below.
 */
#include "panelprobe.h"

#include "maploader.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

namespace {

QString Text(const char* id)
{
    // The table is loaded once, on first use; an unknown id gives an empty string, which matches
    // only an empty label.
    static const QMap<QString, QString> table = MapLoader(LANG_DEFAULT).GetMap();
    return table.value(QLatin1String(id));
}

QGroupBox* Body(QWidget* panel)
{
    return panel ? panel->findChild<QGroupBox*>() : nullptr;
}

// The grid and the row of the name label that shows nameId's text.
QGridLayout* RowOf(QWidget* panel, const char* nameId, int* row)
{
    QGroupBox* body = Body(panel);
    if (!body)
        return nullptr;
    const QString name = Text(nameId);
    for (QGridLayout* grid : body->findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
            int column, rowSpan, columnSpan;
            // row is written for every item scanned, so after a failed search it holds the last
            // item's row; callers use it only with a non-null grid.
            grid->getItemPosition(i, row, &column, &rowSpan, &columnSpan);
            if (label && column == 0 && label->text() == name)
                return grid;
        }
    }
    return nullptr;
}

QWidget* WidgetAt(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

}  // namespace

QSlider* PanelSlider(QWidget* panel, const char* nameId)
{
    int row = 0;
    QGridLayout* grid = RowOf(panel, nameId, &row);
    return qobject_cast<QSlider*>(WidgetAt(grid, row + 1, 0));
}

QLabel* PanelValueLabel(QWidget* panel, const char* nameId)
{
    int row = 0;
    QGridLayout* grid = RowOf(panel, nameId, &row);
    return qobject_cast<QLabel*>(WidgetAt(grid, row, 7));
}

QAbstractButton* PanelButton(QWidget* panel, const char* textId)
{
    QGroupBox* body = Body(panel);
    if (!body)
        return nullptr;
    const QString text = Text(textId);
    // The first button with exactly this text in findChildren order wins, so buttons sharing one
    // text cannot be told apart.
    for (QAbstractButton* button : body->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}
