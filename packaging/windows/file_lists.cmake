# Writes the NSIS include that names every file of a staged install: the macro
# AV_INSTALL_FILES (SetOutPath and File for each), AV_REMOVE_FILES (Delete for each, then RMDir
# for each folder, the deepest first) and AV_INSTALLED_KIB (their size, for Add/Remove
# Programs). The uninstaller so removes exactly what the installer put.
#
#   cmake -DSTAGE=folder -DOUTPUT=file.nsh -P file_lists.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT IS_DIRECTORY "${STAGE}" OR NOT OUTPUT)
    message(FATAL_ERROR "file_lists.cmake: give -DSTAGE=<staged folder> -DOUTPUT=<include>")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "file_lists.cmake: ${STAGE} holds no file")
endif()

set(install "!macro AV_INSTALL_FILES\n")
set(remove "!macro AV_REMOVE_FILES\n")
set(folders)
set(bytes 0)
set(current_folder "-")
foreach(file IN LISTS files)
    if(file MATCHES "[\"$`]")
        message(FATAL_ERROR "file_lists.cmake: ${file}: a name NSIS would read otherwise")
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    string(REPLACE "/" "\\" windows_folder "${folder}")
    if(NOT folder STREQUAL current_folder)
        if(folder STREQUAL "")
            string(APPEND install "    SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "    SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
        endif()
        set(current_folder "${folder}")
    endif()
    string(APPEND install "    File \"${STAGE}/${file}\"\n")
    string(APPEND remove "    Delete \"$INSTDIR\\${windows_file}\"\n")
    # Every folder on the way, for the removal.
    while(NOT folder STREQUAL "")
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
    file(SIZE "${STAGE}/${file}" size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
list(REMOVE_DUPLICATES folders)
# The deepest first: a reverse sort puts every folder before the folder it is in.
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows_folder "${folder}")
    string(APPEND remove "    RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND remove "!macroend\n")
math(EXPR kib "(${bytes} + 1023) / 1024")
file(WRITE "${OUTPUT}"
     "; Written by packaging/windows/file_lists.cmake from ${STAGE}.\n"
     "${install}${remove}!define AV_INSTALLED_KIB ${kib}\n")
