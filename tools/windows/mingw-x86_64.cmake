# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model: Qt and std::thread need it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZM_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZM_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZM_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
# The target's own libraries: the MinGW sysroot and the cache's prefix (which
# the caller adds through CMAKE_PREFIX_PATH); host programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
