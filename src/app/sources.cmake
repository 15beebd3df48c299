# app: program block and the main window with its tool bar, tray and minimise
list(APPEND VIDMO_WIDGETS_SOURCES app/programblock.cpp app/programblock.h
     app/tform1.cpp app/tform1.h
     app/toolbaractions.cpp app/toolbaractions.h
     app/trayminimize.cpp app/trayminimize.h)
list(APPEND VIDMO_PLATFORM_SOURCES app/runprogram.cpp app/runprogram.h
     app/singleinstance.cpp app/singleinstance.h)
# the desktop's media controls: what they do, and the session bus they come by
list(APPEND VIDMO_WIDGETS_SOURCES app/mediacontrol.cpp app/mediacontrol.h)
list(APPEND VIDMO_PLATFORM_SOURCES app/mpris.cpp app/mpris.h)
