# What `cmake --install` places: the two programs, their desktop entries, icons and manual
# pages, and the README. The stand-in game avsim is a test partner, not part of the product:
# it goes only into the component "avsim", installed on request
# (`cmake --install BUILD --component avsim`).

set(av_resources ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS Avmoni Avclnt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

foreach(program avmoni avclnt)
    install(FILES ${av_resources}/desktop/${program}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
    foreach(size 16 32 48)
        install(FILES ${av_resources}/icons/${program}-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${program}.png COMPONENT programs)
    endforeach()
    install(FILES ${av_resources}/${program}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps COMPONENT programs)
endforeach()

install(FILES ${av_resources}/man/Avmoni.1 ${av_resources}/man/Avclnt.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT programs)

# The user unit of a headless Avmoni per server folder. Its ExecStart names the installed
# program, so it is written at install time, for the prefix installed into.
install(CODE "
    set(AV_AVMONI_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Avmoni\")
    configure_file(\"${av_resources}/systemd/avmoni@.service.in\"
                   \"${PROJECT_BINARY_DIR}/install-unit/avmoni@.service\" @ONLY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/install-unit/avmoni@.service\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/user\")"
    COMPONENT programs)

if(TARGET avsim)
    install(TARGETS avsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT avsim
            EXCLUDE_FROM_ALL)
endif()
