#include "radio/gst/gstutil.h"

#include <QtGlobal>

namespace vidmo::gst {

bool gstReady()
{
    static const bool ready = [] {
        GError *raw = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &raw);
        ErrorPtr error(raw);
        if (!ok) {
            qWarning("GStreamer: %s", error ? error->message : "init failed");
            return false;
        }
        // MP3 goes to mpg123, which ranks no higher than libav's decoders
        // here; picking it leaves libav unloaded for the usual station.
        if (GstRef<GstPluginFeature> mp3{GST_PLUGIN_FEATURE(
                gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec"))})
            gst_plugin_feature_set_rank(mp3.get(), GST_RANK_PRIMARY);
        return true;
    }();
    return ready;
}

bool makeElements(std::initializer_list<std::pair<GstElement **, const char *>> wanted)
{
    bool ok = true;
    for (const auto &[slot, factory] : wanted) {
        *slot = gst_element_factory_make(factory, nullptr);
        if (!*slot) {
            qWarning("GStreamer: no element %s", factory);
            ok = false;
        }
    }
    if (!ok) {
        for (const auto &w : wanted) {
            if (*w.first) {
                gst_object_unref(gst_object_ref_sink(*w.first));
                *w.first = nullptr;
            }
        }
    }
    return ok;
}

// GStreamer loads a plug-in the first time one of its elements is made. For
// the first station that happens between its first bytes and its first sound,
// so the plug-ins an MP3 station needs are loaded beforehand, off the
// user-interface thread. Its decoder is mpg123's (see gstReady): libav's
// plug-in would take 60-70 ms to load and some 30 MiB with its libraries,
// and is left for the streams only it decodes.
void preloadPlugins()
{
    static const char *const names[] = {
        "coreelements",  "app",          "playback",   "typefindfunctions", "audioconvert",
        "audioresample", "volume",       "autodetect", "pulseaudio",        "id3demux",
        "icydemux",      "audioparsers", "mpg123",
    };
    for (const char *name : names)
        if (GstPlugin *plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
}

bool haveFactory(const char *name)
{
    GstRef<GstElementFactory> f(gst_element_factory_find(name));
    return f != nullptr;
}

bool canHandle(GstElementFactoryListType type, const char *caps)
{
    GList *all = gst_element_factory_list_get_elements(type, GST_RANK_MARGINAL);
    CapsPtr wanted(gst_caps_from_string(caps));
    GList *fit = gst_element_factory_list_filter(all, wanted.get(), GST_PAD_SINK, FALSE);
    const bool found = fit != nullptr;
    gst_plugin_feature_list_free(fit);
    gst_plugin_feature_list_free(all);
    return found;
}

} // namespace vidmo::gst
