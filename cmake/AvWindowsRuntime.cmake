# A Windows build with Qt: every program and test goes to one folder, bin/, beside the DLLs it
# needs (mingw's shared runtime, Qt's DLLs) and Qt's plugins under bin/plugins, which qt.conf
# names. The folder runs as it is, under Wine or on Windows, with no PATH or WINEPATH set.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(AV_WINDOWS_BIN ${PROJECT_BINARY_DIR}/bin)

# mingw's runtime, as the compiler of this build has it.
set(av_runtime_dlls)
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        find_file(av_runtime_${dll} ${dll}
                  PATHS /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib
                  NO_DEFAULT_PATH)
        set(found ${av_runtime_${dll}})
    endif()
    if(NOT EXISTS "${found}")
        message(FATAL_ERROR "mingw's ${dll} not found: the programs could not start")
    endif()
    list(APPEND av_runtime_dlls ${found})
endforeach()

set(av_qt_prefix ${QT6_INSTALL_PREFIX})
file(GLOB av_qt_dlls ${av_qt_prefix}/${QT6_INSTALL_BINS}/Qt6*.dll)
file(MAKE_DIRECTORY ${AV_WINDOWS_BIN})
file(COPY ${av_runtime_dlls} ${av_qt_dlls} DESTINATION ${AV_WINDOWS_BIN})
foreach(kind IN ITEMS platforms styles imageformats tls)
    if(EXISTS ${av_qt_prefix}/${QT6_INSTALL_PLUGINS}/${kind})
        file(COPY ${av_qt_prefix}/${QT6_INSTALL_PLUGINS}/${kind}
             DESTINATION ${AV_WINDOWS_BIN}/plugins)
    endif()
endforeach()
file(WRITE ${AV_WINDOWS_BIN}/qt.conf "[Paths]\r\nPlugins = plugins\r\n")

# The fonts of the widget tests on the offscreen platform, which on Windows reads only the
# folder QT_QPA_FONTDIR names (tests/support/widget_test_main.cpp): Debian's IPA Gothic
# (fonts-ipafont-gothic), TrueType with Japanese, reached under Wine through its drive Z:.
if(EXISTS /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf)
    set(av_font_default Z:/usr/share/fonts/opentype/ipafont-gothic)
else()
    set(av_font_default "")
endif()
set(AV_TEST_FONT_DIR "${av_font_default}" CACHE STRING
    "Folder of TrueType fonts for the widget tests on Windows' offscreen platform")

# av_windows_program_resources(TARGET name VERSION x.y.z ICON resources/icons/<stem>)
# A program's resources from the .rc.in and .manifest.in of its windows/ folder: the version
# (the one its about box shows), the icon, made at build time from the PNGs of resources/icons
# (scripts/make-ico), and the application manifest.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(av_windows_program_resources)
    cmake_parse_arguments(R "" "TARGET;VERSION;ICON" "" ${ARGN})
    string(REPLACE "." "," AV_RC_VERSION_COMMAS "${R_VERSION}")
    set(AV_RC_VERSION "${R_VERSION}")
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.ico)
    set(pngs ${PROJECT_SOURCE_DIR}/${R_ICON}-16.png ${PROJECT_SOURCE_DIR}/${R_ICON}-32.png
             ${PROJECT_SOURCE_DIR}/${R_ICON}-48.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/make-ico ${icon} ${pngs}
        DEPENDS ${pngs} ${PROJECT_SOURCE_DIR}/scripts/make-ico
        COMMENT "Making ${R_TARGET}.ico" VERBATIM)
    set(AV_RC_ICON ${icon})
    set(AV_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.manifest)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${R_TARGET}.manifest.in ${AV_RC_MANIFEST} @ONLY)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/${R_TARGET}.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.rc @ONLY)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.rc PROPERTIES
        OBJECT_DEPENDS "${icon};${AV_RC_MANIFEST}")
    # The program is defined in the folder above, where this folder's command is not seen: a
    # target of its own makes the icon first.
    add_custom_target(${R_TARGET}_icon DEPENDS ${icon})
    add_dependencies(${R_TARGET} ${R_TARGET}_icon)
    target_sources(${R_TARGET} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}.rc)
endfunction()
