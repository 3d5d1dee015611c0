# ZM's own build for Windows: the compilers of Qt's build, and the cache's
# prefix (ZM_WINDOWS_PREFIX: libsodium, qrencode, GoogleTest, Connector/C)
# among the target's roots, so its libraries are found there.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${ZM_WINDOWS_PREFIX})
