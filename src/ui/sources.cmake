# ui: what every window shares: the context, failure and guard, the platform
# interfaces, the skin button and engine, pictures, window utilities and the
# secondary window
list(APPEND VIDMO_CORE_SOURCES ui/appcontext.cpp ui/appcontext.h ui/failure.h
     ui/platform.h ui/guard.h)
list(APPEND VIDMO_WIDGETS_SOURCES ui/skinbutton.cpp ui/skinbutton.h
     ui/windowutil.cpp ui/windowutil.h ui/secondarywindow.h
     ui/skinengine.cpp ui/skinengine.h ui/icons.cpp ui/icons.h)
list(APPEND VIDMO_WIDGETS_RESOURCES ${PROJECT_SOURCE_DIR}/data/skins/skins.qrc
     ${PROJECT_SOURCE_DIR}/data/icons/icons.qrc)
# The desktop shell and the message box: the real ones, for the program block.
list(APPEND VIDMO_PLATFORM_SOURCES ui/qtplatform.cpp ui/qtplatform.h)
