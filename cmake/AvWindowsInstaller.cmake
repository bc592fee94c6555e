# The Windows installer: `cmake --build BUILD --target windows_installer` writes
# BUILD/aviora-monitors-VERSION-setup.exe, one program that installs Avmoni and Avclnt (see
# packaging/windows/aviora-monitors.nsi for what it does). The target stages what
# `cmake --install` places for Windows (the component "programs") in
# BUILD/windows-installer/stage, then NSIS (makensis, Debian's nsis) packs that folder.
#
# Installed, all in one folder, as the programs find them there: Avmoni.exe and Avclnt.exe,
# the DLLs they load (Qt's, mingw's runtime; followed from the files' imports at install time),
# the Qt plugins of the Windows platform, the native style and TLS (the alerts' webhooks may be
# https; Windows' own SChannel does it), qt.conf, which names the plugins' folder, and the
# readme. Icons need no image-format plugin: they are PNG, which Qt Gui reads itself. The
# Windows stand-in game is a test partner and stays out.
#
# Included by the top CMakeLists.txt; does nothing but in a Windows build with the programs.

if(NOT AV_PLATFORM STREQUAL "windows" OR NOT AV_ADAPTERS OR NOT TARGET Avmoni
   OR NOT TARGET Avclnt)
    return()
endif()

set(av_packaging ${PROJECT_SOURCE_DIR}/packaging/windows)
set(av_installer_dir ${PROJECT_BINARY_DIR}/windows-installer)
set(av_qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})

install(TARGETS Avmoni Avclnt RUNTIME DESTINATION . COMPONENT programs)

set(av_plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll)
foreach(plugin IN LISTS av_plugins)
    get_filename_component(kind ${plugin} DIRECTORY)
    install(FILES ${av_qt_plugins}/${plugin} DESTINATION plugins/${kind} COMPONENT programs)
endforeach()

file(WRITE ${av_installer_dir}/qt.conf "[Paths]\r\nPlugins = plugins\r\n")
set(VERSION ${PROJECT_VERSION})
configure_file(${av_packaging}/README.txt.in ${av_installer_dir}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(FILES ${av_installer_dir}/qt.conf ${av_installer_dir}/README.txt DESTINATION .
        COMPONENT programs)

# The DLLs, once the programs and plugins are in place: Qt's beside its tools, mingw's where
# the compiler says.
set(av_dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
        get_filename_component(folder "${found}" DIRECTORY)
        get_filename_component(folder "${folder}" REALPATH)
        list(APPEND av_dll_folders ${folder})
    endif()
endforeach()
list(REMOVE_DUPLICATES av_dll_folders)
set(av_scan \${CMAKE_INSTALL_PREFIX}/Avmoni.exe \${CMAKE_INSTALL_PREFIX}/Avclnt.exe)
foreach(plugin IN LISTS av_plugins)
    list(APPEND av_scan \${CMAKE_INSTALL_PREFIX}/plugins/${plugin})
endforeach()
install(CODE "
    set(AV_SCAN \"${av_scan}\")
    set(AV_DLL_FOLDERS \"${av_dll_folders}\")
    set(AV_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(AV_STRIP \"${CMAKE_STRIP}\")
    set(AV_DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
    include(\"${av_packaging}/runtime_dlls.cmake\")"
    COMPONENT programs)

find_program(AV_MAKENSIS makensis)
if(NOT AV_MAKENSIS)
    message(STATUS "makensis not found (Debian's nsis): no target windows_installer")
    return()
endif()

set(AV_WINDOWS_INSTALLER ${PROJECT_BINARY_DIR}/aviora-monitors-${PROJECT_VERSION}-setup.exe)
# Windows' four-part file version.
set(av_file_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
foreach(part IN ITEMS PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        string(APPEND av_file_version .0)
    else()
        string(APPEND av_file_version .${PROJECT_VERSION_${part}})
    endif()
endforeach()
add_custom_target(windows_installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${av_installer_dir}/stage
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${av_installer_dir}/stage
            --component programs --strip
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${av_installer_dir}/stage
            -DOUTPUT=${av_installer_dir}/files.nsh -P ${av_packaging}/file_lists.cmake
    COMMAND ${AV_MAKENSIS} -V2 -DFILES=${av_installer_dir}/files.nsh
            -DVERSION=${PROJECT_VERSION} -DFILE_VERSION=${av_file_version}
            -DOUTFILE=${AV_WINDOWS_INSTALLER} ${av_packaging}/aviora-monitors.nsi
    DEPENDS Avmoni Avclnt
    BYPRODUCTS ${AV_WINDOWS_INSTALLER}
    COMMENT "Making the Windows installer ${AV_WINDOWS_INSTALLER}"
    VERBATIM)
