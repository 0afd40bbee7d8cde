#include "mainwindow.h"

#include "rybitdepthpanel.h"
#include "rychromapanel.h"
#include "rycolorpanel.h"
#include "rydfcpanel.h"
#include "ryexppanel.h"
#include "ryflippanel.h"
#include "ryframepanel.h"
#include "ryhistpanel.h"
#include "rypowerpanel.h"
#include "rysamplepanel.h"
#include "rywbpanel.h"
#include "setdialog.h"
#include "storedfolder.h"

#include <QSettings>
#include <QStandardPaths>

#include <climits>

namespace {

const char kOrganization[] = "Lumvarn";
const char kApplication[] = "LumvarnX";
const char kPanelGroup[] = "PanelStatus";

const char kKeySavePath[] = "AutoSavePath";
const char kKeySavePrefix[] = "AutoSavePrefix";
const char kKeySaveRules[] = "AutoSaveRules";
const char kKeySaveType[] = "AutoSaveType";
const char kKeyLang[] = "SettingLang";
const char kKeyRecordPath[] = "RecordPath";

// The application settings live apart from the default store, which holds
// the panel states and the per-camera groups.
std::unique_ptr<QSettings> ApplicationSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QLatin1String(kOrganization), QLatin1String(kApplication));
}

QString Latin1(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

}  // namespace

void MainWindow::LoadSettingParam()
{
    const auto settings = ApplicationSettings();
    m_quickSavePath =
        FolderOrDefault(settings->value(QLatin1String(kKeySavePath)), QStandardPaths::PicturesLocation);
    m_quickSavePrefix = settings->value(QLatin1String(kKeySavePrefix), QString()).toString();
    // A rule or type outside its list would name every quick save alike or give it no format.
    m_quickSaveRule = QuickSaveRuleFrom(settings->value(QLatin1String(kKeySaveRules), int(RULE_NNNN)).toInt());
    m_quickSaveType = QuickSaveTypeFrom(settings->value(QLatin1String(kKeySaveType), int(TYPE_PNG)).toInt());
    m_uiLang = static_cast<RYLANG>(settings->value(QLatin1String(kKeyLang), int(LANG_DEFAULT)).toInt());
    m_recordPath =
        FolderOrDefault(settings->value(QLatin1String(kKeyRecordPath)), QStandardPaths::MoviesLocation);
}

void MainWindow::SaveSettingParam()
{
    const auto settings = ApplicationSettings();
    settings->setValue(QLatin1String(kKeySavePath), m_quickSavePath);
    settings->setValue(QLatin1String(kKeySavePrefix), m_quickSavePrefix);
    settings->setValue(QLatin1String(kKeySaveRules), int(m_quickSaveRule));
    settings->setValue(QLatin1String(kKeySaveType), int(m_quickSaveType));
    settings->setValue(QLatin1String(kKeyLang), int(m_uiLang));
    settings->setValue(QLatin1String(kKeyRecordPath), m_recordPath);
}

void MainWindow::OnSetting()
{
    m_setDialog->InitContent(m_quickSavePath, m_quickSaveRule, m_quickSavePrefix, m_quickSaveType,
                             m_uiLang, m_recordPath);
    if (m_ui->RunDialog(m_setDialog.get()) != QDialog::Accepted)
        return;
    m_quickSavePath = m_setDialog->GetSetPath();
    m_quickSaveRule = m_setDialog->GetSetRule();
    m_quickSavePrefix = m_setDialog->GetSetPrefix();
    m_quickSaveType = m_setDialog->GetSetType();
    m_uiLang = m_setDialog->GetSetLang();
    m_recordName = m_setDialog->GetRecordName();
    m_recordPath = m_setDialog->GetRecordPath();
    SaveSettingParam();
}

QVector<MainWindow::PanelState> MainWindow::PanelStates() const
{
    // The key names are those already in users' stores, spelling and all.
    return {
        {"PanelExposutre", m_activeExpPanel},
        {"PanelWb", m_activeWBPanel},
        {"PanelColor", m_activeColorPanel},
        {"PanelChroma", m_activeChromaPanel},
        {"PanelFrameSpeed", m_framePanel},
        {"PanelFlip", m_flipPanel},
        {"PanelPower", m_powerPanel},
        {"PanelSample", m_samplePanel},
        {"PanelBitdepth", m_bitdepthPanel},
        {"PanelHist", m_histPanel},
        {"PanelDfc", m_dfcPanel},
    };
}

void MainWindow::ReadPanelCfg()
{
    for (const PanelState& state : PanelStates()) {
        const bool collapsed = ConfigRead(kPanelGroup, state.key, 0, 0, ULONG_MAX) != 0;
        if (collapsed != state.panel->isPanelHidden())
            state.panel->ChangePanelStatus();
    }
}

void MainWindow::WritePanelCfg()
{
    for (const PanelState& state : PanelStates())
        ConfigWrite(kPanelGroup, state.key, state.panel->isPanelHidden() ? 1 : 0);
}

void MainWindow::ConfigWrite(const char* group, const char* key, unsigned long value)
{
    QSettings settings;
    settings.beginGroup(Latin1(group));
    settings.setValue(Latin1(key), quint64(value));
}

unsigned long MainWindow::ConfigRead(const char* group, const char* key, unsigned long def,
                                     unsigned long min, unsigned long max)
{
    QSettings settings;
    settings.beginGroup(Latin1(group));
    // A stored text that is no number reads as 0.
    const quint64 value = settings.value(Latin1(key), quint64(def)).toULongLong();
    if (value > max)
        return max;
    if (value < min)
        return min;
    return static_cast<unsigned long>(value);
}
