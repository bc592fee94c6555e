# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, which
# std::thread and std::mutex need). The programs run under Wine's 64-bit loader, which CTest
# uses as the emulator. With Qt for Windows, this file is chainloaded by the tree's own
# toolchain file:
#   -DCMAKE_TOOLCHAIN_FILE=<tree>/lib/cmake/Qt6/qt.toolchain.cmake
#   -DQT_CHAINLOAD_TOOLCHAIN_FILE=<this file> -DQT_HOST_PATH=/usr
# The top CMakeLists.txt chooses the runtime: static for a core-only build, mingw's DLLs (as
# Qt's DLLs use them) with Qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(AV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${AV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${AV_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${AV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(AV_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(AV_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${AV_WINE64})
endif()
