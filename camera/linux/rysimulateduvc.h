// UVC cameras for a machine without one. The stand-ins' scenario file may
// list USB cameras ("uvc", described in simsdk/simcontrol.h); the program then
// lists those instead of the machine's own and serves them with the fakes of
// the Linux layer: a fixed device table, a test pattern for the picture and a
// control table that answers like a camera, so that every UVC panel can be tried.
#pragma once

#include "ryfakecontroltransport.h"
#include "ryscmoscamera.h"

#include <QString>

#include <memory>

// The enumerator the program lists its UVC cameras with: the simulated ones
// when the file named by LUMVARN_SIM_SCENARIO has a "uvc" list (an empty list
// hides the machine's cameras), else the machine's own.
std::unique_ptr<RYSCMOSCAMERA> CreateUvcEnumerator();

// The controls of the simulated camera with this id, with the ranges and
// values a camera of its kind answers; a value set is read back.
std::unique_ptr<RYFakeControlTransport> CreateSimulatedControlTransport(const QString& id);
