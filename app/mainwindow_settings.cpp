/*
 * Loads and stores the quick-save options, the recording folder and the UI language through the
 * application store, and each side panel's collapsed state under a panel group of the default
 * store. LoadSettingParam fills the members that OnSetting hands to the settings dialog. When the
 * dialog is accepted, OnSetting reads them back and writes them out at once. PanelStates pairs
 * each stored key with its panel, so ReadPanelCfg and WritePanelCfg walk the same list. ConfigRead
 * and ConfigWrite give other code a single number in any group.
 */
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
#include "settingsstore.h"
#include "storedfolder.h"

#include <QStandardPaths>

#include <climits>

namespace {

// Group of the default store that holds only the panel collapse flags, apart from the application
// store's keys below.
const char kPanelGroup[] = "PanelStatus";

const char kKeySavePath[] = "AutoSavePath";
const char kKeySavePrefix[] = "AutoSavePrefix";
const char kKeySaveRules[] = "AutoSaveRules";
const char kKeySaveType[] = "AutoSaveType";
const char kKeyLang[] = "SettingLang";
const char kKeyRecordPath[] = "RecordPath";

}  // namespace

void MainWindow::LoadSettingParam()
{
    const SettingsStore settings = SettingsStore::Application();
    // The pictures location is passed as the fallback for the stored save folder; the record
    // folder below gets the movies location the same way.
    m_quickSavePath =
        FolderOrDefault(settings.value(QLatin1String(kKeySavePath)), QStandardPaths::PicturesLocation);
    m_quickSavePrefix = settings.value(QLatin1String(kKeySavePrefix), QString()).toString();
    // A rule or type outside its list would name every quick save alike or give it no format.
    m_quickSaveRule = QuickSaveRuleFrom(settings.value(QLatin1String(kKeySaveRules), int(RULE_NNNN)).toInt());
    m_quickSaveType = QuickSaveTypeFrom(settings.value(QLatin1String(kKeySaveType), int(TYPE_PNG)).toInt());
    m_uiLang = static_cast<RYLANG>(settings.value(QLatin1String(kKeyLang), int(LANG_DEFAULT)).toInt());
    m_recordPath =
        FolderOrDefault(settings.value(QLatin1String(kKeyRecordPath)), QStandardPaths::MoviesLocation);
}

void MainWindow::SaveSettingParam()
{
    SettingsStore settings = SettingsStore::Application();
    settings.setValue(QLatin1String(kKeySavePath), m_quickSavePath);
    settings.setValue(QLatin1String(kKeySavePrefix), m_quickSavePrefix);
    settings.setValue(QLatin1String(kKeySaveRules), int(m_quickSaveRule));
    settings.setValue(QLatin1String(kKeySaveType), int(m_quickSaveType));
    settings.setValue(QLatin1String(kKeyLang), int(m_uiLang));
    settings.setValue(QLatin1String(kKeyRecordPath), m_recordPath);
}

void MainWindow::OnSetting()
{
    m_setDialog->InitContent(m_quickSavePath, m_quickSaveRule, m_quickSavePrefix, m_quickSaveType,
                             m_uiLang, m_recordPath);
    // A cancelled dialog leaves every member and the store as they were.
    if (m_ui->RunDialog(m_setDialog.get()) != QDialog::Accepted)
        return;
    m_quickSavePath = m_setDialog->GetSetPath();
    m_quickSaveRule = m_setDialog->GetSetRule();
    m_quickSavePrefix = m_setDialog->GetSetPrefix();
    m_quickSaveType = m_setDialog->GetSetType();
    m_uiLang = m_setDialog->GetSetLang();
    // The record name is not among the keys SaveSettingParam writes.
    m_recordName = m_setDialog->GetRecordName();
    m_recordPath = m_setDialog->GetRecordPath();
    // All six stored values are written as soon as the dialog is accepted.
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
    const SettingsStore store = SettingsStore::Default(kPanelGroup);
    for (const PanelState& state : PanelStates()) {
        // Any nonzero number means collapsed; a key never written reads as the default 0, so that
        // panel is shown.
        const bool collapsed = store.readNumber(state.key, 0, 0, ULONG_MAX) != 0;
        // ChangePanelStatus is called only when the stored state differs from the current one, so
        // a panel that already matches is left alone.
        if (collapsed != state.panel->isPanelHidden())
            state.panel->ChangePanelStatus();
    }
}

void MainWindow::WritePanelCfg()
{
    // One object for all panels: the file is written once.
    SettingsStore store = SettingsStore::Default(kPanelGroup);
    // Hidden is written as 1 and shown as 0, which ReadPanelCfg's nonzero test reads back.
    for (const PanelState& state : PanelStates())
        store.writeNumber(state.key, state.panel->isPanelHidden() ? 1 : 0);
}

void MainWindow::ConfigWrite(const char* group, const char* key, unsigned long value)
{
    // Each call opens its own store for the group, unlike the single object WritePanelCfg uses for
    // all panels.
    SettingsStore::Default(group).writeNumber(key, value);
}

unsigned long MainWindow::ConfigRead(const char* group, const char* key, unsigned long def,
                                     unsigned long min, unsigned long max)
{
    return SettingsStore::Default(group).readNumber(key, def, min, max);
}
