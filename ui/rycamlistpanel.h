// The first panel of the dock: one clickable line per camera found, or the
// inert no-device line. A left click on a line reports its entry.
#pragma once

#include "rycamlist.h"
#include "rypanel.h"

#include <QList>
#include <QPointer>

class QLayout;
class QVBoxLayout;

class RyCamListPanel : public RyPanel
{
    Q_OBJECT
public:
    RyCamListPanel(QMap<QString, QString> lang, QWidget* mainWindow);

    void addCam(const QString& name, int type, int index);
    void clearCamList();
    QList<RYCamList> getCurrentCamList() const;

signals:
    void camListPanelHideStatusChanged(int);
    void camClicked(RYCamList);

protected:
    void InitNavBar() override;
    void InitGroupBox() override;
    void HideStatusChanged() override;

private slots:
    void OnCamClicked(int index);

private:
    void EmptyLayout(QLayout* layout);
    void Retire(QWidget* widget);
    void DeleteRetired();

    QWidget* mainWindow;
    QVBoxLayout* listLayout = nullptr;
    QList<RYCamList> camList;
    // Lines removed while a click is being reported live on until the
    // report is over: the clicked line is still inside its own handler.
    int clickDepth = 0;
    QList<QPointer<QWidget>> retired;
};
