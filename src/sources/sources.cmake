# sources: channel sources, the user's IPTV playlists read, cached and matched
list(APPEND VIDMO_CORE_SOURCES sources/m3uplaylist.cpp sources/m3uplaylist.h
     sources/captionmatcher.cpp sources/captionmatcher.h
     sources/playlistcache.cpp sources/playlistcache.h sources/playlistfetcher.h
     sources/sourcelibrary.cpp sources/sourcelibrary.h)
list(APPEND VIDMO_CORE_RESOURCES ${PROJECT_SOURCE_DIR}/data/sources/sources.qrc)
list(APPEND VIDMO_PLATFORM_SOURCES sources/networkplaylistfetcher.cpp
     sources/networkplaylistfetcher.h)
list(APPEND VIDMO_WIDGETS_SOURCES sources/tsourcesform.cpp sources/tsourcesform.h)
