# The Windows build (cmake/mingw-w64-x86_64.cmake): every core library and its unit tests as
# Windows programs. CTest runs them through CMAKE_CROSSCOMPILING_EMULATOR (Wine).

# The Windows build has no windows of its own yet; the test folders leave out their widget tests.
set(AV_GUI OFF)

enable_testing()
# GoogleTest compiled for the target from the distribution's sources: the host's libgtest is a
# Linux library.
set(AV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${AV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

set(AV_CORE_FOLDERS
    common capture/core protocol/core game_interface/core packlist/core chat/core listctrl/core
    sheet/core console/core client_monitor/core server_monitor/core)
foreach(folder IN LISTS AV_CORE_FOLDERS)
    add_subdirectory(${folder})
endforeach()

# The test folders of those libraries (tests/CMakeLists.txt adds these alone in this build).
set(AV_CORE_TEST_FOLDERS
    common capture protocol game_interface packlist chat listctrl sheet console client_monitor
    server_monitor)
add_subdirectory(tests)
