#pragma once

class QApplication;

// The one application object of the benchmark run, headless unless the
// caller chose a platform.
QApplication* Application();
