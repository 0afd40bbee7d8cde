#pragma once

// How long a test waits for what must come (a camera listed, a frame
// rendered, a still's tab) before it calls it missing. Only a failing test
// waits this long; the sanitizer build beside a busy machine's other work
// can take much of it for one large frame.
constexpr int kPatienceMs = 60000;
