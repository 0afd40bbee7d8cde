// Test controls of the stand-in camera libraries. The program never resolves
// these; tests reach them with dlsym/QLibrary (see tests/support/simsdkcontrol.h).
// libdarirido exports the SimZ_ set, libvevovadu the SimK_ set; both behave
// alike. `camera` is the camera's index in the scenario's "zizozud" or
// "kestnam" list, plugged or not. Results: 0 (or a count) on success, -1 on failure.
//
// Scenario (JSON, from the file named by LUMVARN_SIM_SCENARIO or given to
// Sim?_Configure; every key optional):
//   { "frameRate": 25,            frames per second of every camera
//     "step": false,              step mode: frames come only from Sim?_Step
//     "videoWriteMs": 0,          every Kestnam_WriteVideo sleeps this long before it writes
//     "zizozud": [ { "name": "Zizozud 1", "id": "Zizozud-1", "model": "Z-Multi",
//                    "plugged": true, "frameRate": 0 (0: the scenario's),
//                    "exposure": {"min": 100, "max": 1000100, "def": 10000},
//                    "lensCap": false, "hotPixels": [[x, y], ...],
//                    "sceneTemperature": 5500, "sceneTint": 1000,
//                    "faults": {"openFails": false, "startFails": false, "pullFails": false,
//                               "errorAfter": 0, "removalAfter": 0, "eventInStart": 0,
//                               "eventInClose": false} } ],
//     "kestnam": [ { the same keys but "model", plus "kind": "I" (a character or a number),
//                    "width": 1280, "height": 960, "sensorWidth": 2560, "sensorHeight": 1920,
//                    "fourcc": "H264" | "MJPG" | 0x34363248 | "fail", "echo": false,
//                    "exposureStep": 0 (microseconds; the camera keeps its exposure time in
//                    whole steps, rounded down, never below the minimum; 0: any time),
//                    "caps": {"<id>": [unavailable, min, max, default], ...} } ],
//     "uvc": [ { "name": "USB Camera", "vendor": "0x0c45", "product": "0x6366",
//                "bus": 1, "ports": [2] (the port chain below the root hub, or one port;
//                default [n] for the n-th entry) } ] }
// The stand-ins ignore "uvc": the program reads it itself (camera/linux/rysimulateduvc.h).
// When the list is there, even empty, the program lists these USB cameras in place of the
// machine's own, under the machine's rules: products outside the supported list are left
// out, product 0x0547 is named "LUMVARN", and vendor 0x5001 with product 0x0547 is the
// special device. Ids are numbers or hexadecimal text; an entry without both is skipped.
// Each camera streams a test pattern in 1920x1080, 1280x720 and 640x480 (motion JPEG at
// 30 fps, then raw) and answers its controls like a USB 2.0 camera.
// Zizozud models: "Z-Multi" 2048x1536, 1920x1080, 1366x768, 640x480 (2 stills);
// "Z-HD" 1920x1080, 1280x720, 640x480 (no stills); "Z-Large" 4096x3000, 2048x1500,
// 1024x750 (3 stills, 5 fps at most); "Z-Large30" the same sizes and stills at up to
// 30 fps (a frame costs a copy while the image parameters stay, a full render
// when they change); "Z-Tiny" 5x4, 7x3, 2x2 (1 still); "Z-Bare" none.
// A Zizozud camera's rectangles are set anew at opening and at every size change, for a
// frame of w x h: exposure (w/4, h/4, w/4 + w/2, h/4 + h/2), white balance
// (5w/8, 5h/8, 5w/8 + w/4, 5h/8 + h/4), as left, top, right, bottom.
// Without the variable: one Z-Multi camera and one Kestnam camera of kind 'I', 25 fps.
//
// Frame marks: pixel (0,0) is (255,0,255) red, green, blue in live frames and
// (0,255,255) in stills; pixels 1..4 of row 0 hold the sequence number (frames
// since the camera was opened, from 1; stills count apart), little-endian, the
// same byte in all three channels; a row of 18 square blocks along the bottom
// edge (side min(width/18, height/6, 32), none below 2): black, bits 0..15 of
// the sequence number (white = 1), white. Lens-cap frames have no blocks.
#pragma once

extern "C" {

// Replaces the scenario (null or "" = the built-in one); -1 on bad JSON or while a camera is open.
int SimZ_Configure(const char* json);
// Number of cameras in the scenario.
int SimZ_CameraCount(void);
// Switches step mode on (1) or off (0) for open and later cameras.
int SimZ_SetStepMode(int on);
// Step mode: renders `frames` frames on the streaming camera and returns once their callbacks returned.
int SimZ_Step(int camera, int frames, int timeoutMs);
// Frames whose callbacks returned since the stream started; -1 when not streaming.
long long SimZ_FramesDelivered(int camera);
// 1 while the camera has an open handle.
int SimZ_IsOpen(int camera);
// 1 while the camera streams.
int SimZ_IsStreaming(int camera);
// Plugs the camera in (1) or pulls it out (0); an open handle then reports removal and fails its calls.
int SimZ_Plug(int camera, int plugged);
// The next `count` calls of the entry named (e.g. "Zizozud_put_eSize") fail; 0 disarms.
int SimZ_FailNext(const char* entry, int count);
// Sets "openFails", "startFails", "pullFails" (0/1) or arms "errorAfter", "removalAfter" (frames; 0 off).
// "eventInStart" (an event code; 0 off): every later stream start fires that event through the
// camera's callback on the calling thread, inside the start call and before any frame (Kestnam: param 0).
// "eventInClose" (0/1): the close of a streaming camera fires one image event more through its callback
// on the calling thread, after the last frame and before the close returns, as a stopping worker may.
// libvevovadu also has "recordWriteFails" (0/1, an open camera only): while on, the camera's own
// recording cannot write a frame; the first such frame ends its file, which keeps the frames before,
// and the stop (Kestnam_Record with null) then fails; and "recordStopFails" (a count, an open
// camera only): that many stops of a recording fail while the camera goes on recording.
int SimZ_SetFault(int camera, const char* fault, int value);
// Lens cap on (1) or off (0): near-black frames with the hot pixels.
int SimZ_SetLensCap(int camera, int on);
// Copies the call log ("entry(args) = result" lines) NUL-terminated into buffer; returns its full length.
// The rectangle of Zizozud_put_AEAuxRect and _AWBAuxRect is written as "left, top, right, bottom".
int SimZ_CallLog(char* buffer, int size);
// Empties the call log.
void SimZ_ClearCallLog(void);

// The same for libvevovadu.
int SimK_Configure(const char* json);
int SimK_CameraCount(void);
int SimK_SetStepMode(int on);
int SimK_Step(int camera, int frames, int timeoutMs);
long long SimK_FramesDelivered(int camera);
int SimK_IsOpen(int camera);
int SimK_IsStreaming(int camera);
int SimK_Plug(int camera, int plugged);
int SimK_FailNext(const char* entry, int count);
int SimK_SetFault(int camera, const char* fault, int value);
int SimK_SetLensCap(int camera, int on);
int SimK_CallLog(char* buffer, int size);
void SimK_ClearCallLog(void);
// Zizozud only: with keep on (1), a size change (Zizozud_put_eSize, Zizozud_put_Size)
// leaves the last frame of the old size to Zizozud_PullImage until the next frame
// is rendered, as a frame event queued before the change meets a real camera; off
// (0, the default), nothing can be pulled from a resize until the next frame.
int SimZ_SetKeepFrameOnResize(int camera, int on);

// Kestnam only: with echo on (1), every accepted Kestnam_put_Para is answered by event 1 with its id.
int SimK_SetEcho(int camera, int on);

}  // extern "C"
