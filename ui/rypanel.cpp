/*
 * Implements the shared collapsible-panel frame. A subclass stores its language table with InitMap
 * and then calls InitPanel, which asks it for a title bar and a body and stacks them with no
 * margins or spacing. A release on the bar or a click on its collapse button runs HideGroupBox.
 * That flips the hidden flag, shows or hides the body, swaps the button icon and finally calls the
 * subclass hook. A title missing from the chosen language falls back to an English table.
 */
#include "rypanel.h"

#include "maploader.h"
#include "rynavbar.h"
#include "rysliderstyle.h"
#include "rywheelguard.h"

#include <QGroupBox>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kExpandedIcon = ":/images/collapse.png";
const char* const kCollapsedIcon = ":/images/expansion.png";

RyPanel::LangTable LoadEnglishFile()
{
    return MapLoader(LANG_ENGLISH).GetMap();
}

// Called on each fallback in TitleText; its result is not kept between calls.
RyPanel::EnglishSource englishSource = LoadEnglishFile;
}

RyPanel::RyPanel(QWidget* parent)
    : QWidget(parent)
{
}

void RyPanel::SetEnglishSource(EnglishSource source)
{
    // A null source restores the default, so TitleText always has a function to call.
    englishSource = source ? source : LoadEnglishFile;
}

void RyPanel::InitMap(QMap<QString, QString> table)
{
    lang = table;
}

void RyPanel::InitPanel()
{
    InitNavBar();
    // A panel whose InitNavBar makes no bar gets no bar in its layout and no toggle connections.
    if (navBar)
        connect(navBar, &RyNavBar::switchHideStatus, this, &RyPanel::HideGroupBox);
    InitGroupBox();

    mainLayout = new QVBoxLayout;
    if (navBar)
        mainLayout->addWidget(navBar);
    if (groupBox)
        mainLayout->addWidget(groupBox);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    setLayout(mainLayout);

    if (navBar)
        connect(navBar->collapseButton, &QPushButton::clicked, this, &RyPanel::HideGroupBox);
    RyWheelGuard::Guard(this);
    RySliderStyle::Apply(this);
}

void RyPanel::HideGroupBox()
{
    panelHidden = !panelHidden;
    if (groupBox)
        groupBox->setVisible(!panelHidden);
    if (navBar)
        navBar->collapseButton->setIcon(QIcon(panelHidden ? kCollapsedIcon : kExpandedIcon));
    HideStatusChanged();
}

void RyPanel::ChangePanelStatus()
{
    HideGroupBox();
}

bool RyPanel::isPanelHidden() const
{
    return panelHidden;
}

void RyPanel::InitNavBar()
{
}

void RyPanel::InitGroupBox()
{
}

void RyPanel::HideStatusChanged()
{
}

void RyPanel::MakeNavBar(const QString& image, const QString& titleId, QWidget* barParent)
{
    // The same image for Disabled keeps the disabled title button looking
    // enabled.
    QIcon icon;
    icon.addFile(image, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(image, QSize(), QIcon::Disabled, QIcon::Off);
    navBar = new RyNavBar(icon, TitleText(titleId), barParent);
}

QString RyPanel::Text(const QString& id) const
{
    return lang.value(id);
}

QString RyPanel::TitleText(const QString& id) const
{
    const QString text = Text(id);
    // Only an empty result falls back, whether the id is missing or maps to an empty string, since
    // value returns an empty string for a missing key.
    if (!text.isEmpty())
        return text;
    return englishSource().value(id);
}
