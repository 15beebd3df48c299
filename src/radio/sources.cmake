# radio: audio engine, playback, recording, own stations, mini radio
list(APPEND VIDMO_CORE_SOURCES radio/audioengine.h)
list(APPEND VIDMO_WIDGETS_SOURCES radio/tradiosaveform.cpp radio/tradiosaveform.h)
list(APPEND VIDMO_WIDGETS_SOURCES radio/tradioform.cpp radio/tradioform.h)
list(APPEND VIDMO_WIDGETS_SOURCES radio/tmyradioform.cpp radio/tmyradioform.h)
list(APPEND VIDMO_CORE_SOURCES radio/ownstationstore.cpp radio/ownstationstore.h)
list(APPEND VIDMO_CORE_SOURCES radio/playlist.cpp radio/playlist.h radio/mpegaudio.cpp radio/mpegaudio.h radio/commandline.cpp radio/commandline.h)
list(APPEND VIDMO_CORE_SOURCES radio/titledecoder.cpp radio/titledecoder.h
     radio/icymetadata.cpp radio/icymetadata.h)
# the audio engine over GStreamer, one file per job
list(APPEND VIDMO_PLATFORM_SOURCES radio/gst/gstaudioengine.cpp radio/gst/gstaudioengine.h
     radio/gst/gstutil.cpp radio/gst/gstutil.h radio/gst/pcmfeed.cpp radio/gst/pcmfeed.h
     radio/gst/encoderprocess.cpp radio/gst/encoderprocess.h
     radio/gst/pipeline.cpp radio/gst/pipeline.h
     radio/gst/streamsource.cpp radio/gst/streamsource.h
     radio/gst/httpfeed.cpp radio/gst/httpfeed.h)
list(APPEND VIDMO_CORE_SOURCES radio/recordingcommand.cpp radio/recordingcommand.h)
list(APPEND VIDMO_CORE_SOURCES radio/recordingfile.cpp radio/recordingfile.h)
list(APPEND VIDMO_WIDGETS_SOURCES radio/radiopanel.cpp radio/radiopanel.h)
# what the radio is doing, and the line that shows it
list(APPEND VIDMO_CORE_SOURCES radio/radiostatus.cpp radio/radiostatus.h)
list(APPEND VIDMO_WIDGETS_SOURCES radio/scrollingline.cpp radio/scrollingline.h)
