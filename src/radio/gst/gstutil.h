#pragma once

#include <gst/gst.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace vidmo::gst {

// --- RAII for GLib and GStreamer ---------------------------------------------

struct ObjectUnref
{
    void operator()(void *p) const
    {
        if (p)
            gst_object_unref(p);
    }
};
template <typename T>
using GstRef = std::unique_ptr<T, ObjectUnref>;

struct MiniObjectUnref
{
    void operator()(GstMessage *m) const { gst_message_unref(m); }
    void operator()(GstCaps *c) const { gst_caps_unref(c); }
    void operator()(GstSample *s) const { gst_sample_unref(s); }
};
using MessagePtr = std::unique_ptr<GstMessage, MiniObjectUnref>;
using CapsPtr = std::unique_ptr<GstCaps, MiniObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, MiniObjectUnref>;

struct ErrorFree
{
    void operator()(GError *e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct CharFree
{
    void operator()(gchar *s) const { g_free(s); }
};
using CharPtr = std::unique_ptr<gchar, CharFree>;

// --- The library and its plug-ins --------------------------------------------

// Initialises GStreamer once; false if it cannot be used.
bool gstReady();

// Creates elements; all or nothing.
bool makeElements(std::initializer_list<std::pair<GstElement **, const char *>> wanted);

// Loads the plug-ins an MP3 station needs; meant for a thread of its own.
void preloadPlugins();

bool haveFactory(const char *name);

// Is there any element of this kind that takes these caps?
bool canHandle(GstElementFactoryListType type, const char *caps);

} // namespace vidmo::gst
