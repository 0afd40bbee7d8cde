// Owned references to GStreamer objects, released when they go.
#pragma once

#include <gst/gst.h>

#include <memory>

// Deleters that let unique_ptr drop one GStreamer reference: gst_object_unref for elements, buses
// and pads, and gst_caps_unref for caps, which are not GstObjects.
struct RYGstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using RYElementPtr = std::unique_ptr<GstElement, RYGstObjectUnref>;
using RYBusPtr = std::unique_ptr<GstBus, RYGstObjectUnref>;
using RYPadPtr = std::unique_ptr<GstPad, RYGstObjectUnref>;

struct RYCapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using RYCapsPtr = std::unique_ptr<GstCaps, RYCapsUnref>;
