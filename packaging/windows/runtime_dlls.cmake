# Installs the DLLs that the installed programs and plugins load, found among the given
# folders (Qt's, mingw's runtime), and the DLLs that those load in turn; the system's DLLs,
# which no folder holds, stay out. Windows finds a DLL by its name in any letter case, and
# so does this (CMake's own walk cannot on a case-sensitive file system). Included by an
# install(CODE) of cmake/AvWindowsInstaller.cmake, with:
#   AV_SCAN         the installed files whose imports to follow
#   AV_DLL_FOLDERS  where the DLLs to install are
#   AV_OBJDUMP      mingw's objdump, which lists a file's imports
#   AV_DESTINATION  where the DLLs go
#   AV_STRIP        mingw's strip: with `cmake --install --strip`, the DLLs and the plugins
#                   among AV_SCAN lose their symbols (mingw's runtime DLLs carry debugging
#                   information, ten times their code)

cmake_policy(VERSION 3.20)

set(av_known)
foreach(folder IN LISTS AV_DLL_FOLDERS)
    file(GLOB dlls LIST_DIRECTORIES false "${folder}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED av_dll_${key})
            set(av_dll_${key} "${dll}")
        endif()
    endforeach()
endforeach()

# strip_symbols FILE: FILE without its symbols, when the install asks for it.
function(strip_symbols file)
    if(CMAKE_INSTALL_DO_STRIP AND AV_STRIP)
        execute_process(COMMAND "${AV_STRIP}" --strip-unneeded "${file}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${AV_STRIP} failed on ${file}")
        endif()
    endif()
endfunction()

foreach(file IN LISTS AV_SCAN)
    if(file MATCHES "\\.dll$")
        strip_symbols("${file}")
    endif()
endforeach()

set(queue ${AV_SCAN})
set(seen)
set(system)
while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND "${AV_OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${AV_OBJDUMP} cannot read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: " "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        if(key IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${key}")
        if(DEFINED av_dll_${key})
            file(INSTALL "${av_dll_${key}}" DESTINATION "${AV_DESTINATION}")
            get_filename_component(installed "${av_dll_${key}}" NAME)
            strip_symbols("${AV_DESTINATION}/${installed}")
            list(APPEND queue "${AV_DESTINATION}/${installed}")
        elseif(key MATCHES "^(qt6|lib)")
            # Qt's and the compiler's DLLs are never the system's: one that is missing would
            # keep the programs from starting.
            message(FATAL_ERROR "${file} needs ${name}, which none of ${AV_DLL_FOLDERS} holds")
        else()
            list(APPEND system "${name}")
        endif()
    endforeach()
endwhile()
list(SORT system)
string(REPLACE ";" " " system "${system}")
message(STATUS "Left to Windows: ${system}")
