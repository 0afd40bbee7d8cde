/*
 * Builds a slider of speed levels, 0 to 3 at first, and forwards every change of its position as
 * valueFrameSpeedChanged(), whether the user moved it or SetFrameSpeedValue did. Unsigned levels
 * from the camera are clamped to int before RySliderRow::SetSliderValue applies them, and a
 * collapse change reports panel id 4.
 */
#include "ryframepanel.h"

#include "rysliderrow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include <limits>

namespace {
constexpr int kFrameSpeedPanelId = 4;
// The range stays this until SetFrameSpeedValue supplies the camera's own.
constexpr int kLowestLevel = 0;
constexpr int kHighestLevel = 3;
// The high label sits in the last of the eight columns that the slider and the note span.
constexpr int kHighColumn = 7;
constexpr int kSliderColumns = 8;
constexpr int kNoteRows = 4;

// A level beyond int belongs at the top of the range, not wrapped below it.
int ToSliderInt(unsigned value)
{
    constexpr unsigned kMaxInt = std::numeric_limits<int>::max();
    // For example, 3000000000 exceeds 2147483647 and becomes 2147483647, while 5 stays 5.
    return static_cast<int>(value > kMaxInt ? kMaxInt : value);
}
}

RyFramePanel::RyFramePanel(QMap<QString, QString> table, QWidget* mainWindow)
    : RyPanel(nullptr)
    , mainWindow(mainWindow)
{
    InitMap(table);
    InitPanel();
}

void RyFramePanel::InitNavBar()
{
    MakeNavBar(":/images/speed.png", "ids_kestview_camerapane_framerate", mainWindow);
}

void RyFramePanel::InitGroupBox()
{
    auto* lowLabel = new QLabel(Text("low"));
    auto* highLabel = new QLabel(Text("high"));

    speedSlider = new QSlider(Qt::Horizontal);
    speedSlider->setRange(kLowestLevel, kHighestLevel);
    speedSlider->setTickInterval(1);
    speedSlider->setTickPosition(QSlider::TicksAbove);
    connect(speedSlider, &QSlider::valueChanged, this, &RyFramePanel::OnValueChangedFrameSpeedLevel);

    auto* note = new QLabel(Text("comment_speed"));
    note->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(lowLabel, 0, 0, Qt::AlignLeft);
    grid->addWidget(highLabel, 0, kHighColumn, Qt::AlignRight);
    grid->addWidget(speedSlider, 1, 0, 1, kSliderColumns);
    grid->addWidget(note, 2, 0, kNoteRows, kSliderColumns);
    groupBox = new QGroupBox;
    groupBox->setLayout(grid);
}

void RyFramePanel::HideStatusChanged()
{
    emit framespeedPanelHideStatusChanged(kFrameSpeedPanelId);
}

void RyFramePanel::SetFrameSpeedValue(unsigned value, unsigned min, unsigned max)
{
    // Value, min and max are each clamped the same way.
    RySliderRow::SetSliderValue(speedSlider, ToSliderInt(value), ToSliderInt(min), ToSliderInt(max));
}

void RyFramePanel::EnableFrameSpeed(bool on)
{
    speedSlider->setEnabled(on);
}

int RyFramePanel::GetFrameSpeedSliderPos()
{
    // Reads the slider itself, so a level set through SetFrameSpeedValue is returned as well.
    return speedSlider->value();
}

void RyFramePanel::OnValueChangedFrameSpeedLevel(int value)
{
    emit valueFrameSpeedChanged(value);
}
