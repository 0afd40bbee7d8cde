// One camera of each kind the panel tables name: "Z" the Zizozud camera
// "Zed" (model Z-Multi), "KI", "K!" and "KX" the Kestnam camera "Kes" of
// kind 'I', '!' or another, 96 x 72.
#pragma once

#include "simsdkcontrol.h"

#include <QString>

class MainWindowHarness;

// The scenario of that one camera; extra adds keys to the camera's object.
QString KindScenario(const QString& kind, const QString& extra = QString());
QString KindCameraName(const QString& kind);
SimSdkControl::Library KindLibrary(const QString& kind);
// Configures the camera, creates the window and clicks the camera's line;
// true once the camera streams.
bool OpenKind(MainWindowHarness& h, const QString& kind, const QString& extra = QString());
