# Installs ゆびまる the way a desktop program is laid out (paths under the prefix):
#   bin/yubimaru                    the launcher: scripts/yubimaru-launch, which prepares the
#                                   per-user folder and starts the program in it
#   libexec/yubimaru/yubimaru       the program itself
#   share/yubimaru/defaults/        the shipped "Key.conf" and sounds the launcher copies, and the
#                                   lists of questions the program reads there
#   share/applications, share/metainfo, share/icons/hicolor
#                                   the desktop entry, the AppStream data and the icon
#   share/man/man1/yubimaru.1.gz    the manual page
# Included at the end of the top CMakeLists.txt, once the targets exist.
include(GNUInstallDirs)

# Everything here is there to start the program; a build without the windows installs nothing.
if(NOT TARGET yubimaru)
    return()
endif()

set(yubimaru_app_id org.yubimaru.Yubimaru)
set(yubimaru_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(yubimaru_program_dir ${CMAKE_INSTALL_LIBEXECDIR}/yubimaru)
# A folder of its own below share/yubimaru: installed with the prefix ~/.local, share/yubimaru is
# the user's working folder itself, and a reinstall would put the shipped "Key.conf" over the
# user's records (and an uninstall would delete them).
set(yubimaru_data_dir ${CMAKE_INSTALL_DATADIR}/yubimaru/defaults)

find_program(YUBIMARU_GZIP gzip REQUIRED)
# Writes SOURCE compressed to OUTPUT the way Debian ships documentation (gzip -9n: best
# compression, no name or time stamp, so the same source always gives the same bytes). Done at
# configure time, so an install needs no build step besides the program; a change to SOURCE
# reconfigures.
function(yubimaru_gzip source output)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    cmake_path(GET output PARENT_PATH folder)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${YUBIMARU_GZIP} -9n -c ${source}
        OUTPUT_FILE ${output}.new COMMAND_ERROR_IS_FATAL ANY)
    file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
    file(REMOVE ${output}.new)
endfunction()

install(TARGETS yubimaru RUNTIME DESTINATION ${yubimaru_program_dir})

install(FILES
    ${PROJECT_SOURCE_DIR}/data/Key.conf
    ${PROJECT_SOURCE_DIR}/data/failed.wav
    ${PROJECT_SOURCE_DIR}/data/newrecord.wav
    ${PROJECT_SOURCE_DIR}/data/words.txt
    ${PROJECT_SOURCE_DIR}/data/sentences.txt
    DESTINATION ${yubimaru_data_dir})

# The installed launcher is scripts/yubimaru-launch with the places of the program and the
# shipped data filled in, relative to bin/ so the installed tree can move as a whole.
function(yubimaru_relative_dir from to out)
    foreach(dir IN ITEMS "${from}" "${to}")
        if(IS_ABSOLUTE "${dir}")
            message(FATAL_ERROR "The launcher finds the program relative to itself, so the install "
                "directories must be relative to the prefix; got \"${dir}\".")
        endif()
    endforeach()
    cmake_path(RELATIVE_PATH to BASE_DIRECTORY "${from}" OUTPUT_VARIABLE relative)
    set(${out} "${relative}" PARENT_SCOPE)
endfunction()

yubimaru_relative_dir("${CMAKE_INSTALL_BINDIR}" "${yubimaru_program_dir}/yubimaru" PROGRAM_FROM_BIN)
yubimaru_relative_dir("${CMAKE_INSTALL_BINDIR}" "${yubimaru_data_dir}" DATA_FROM_BIN)
set(yubimaru_launcher ${PROJECT_BINARY_DIR}/packaging/yubimaru)
configure_file(${PROJECT_SOURCE_DIR}/scripts/yubimaru-launch ${yubimaru_launcher} @ONLY)
install(PROGRAMS ${yubimaru_launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})

yubimaru_gzip(${yubimaru_packaging_dir}/yubimaru.1 ${PROJECT_BINARY_DIR}/packaging/yubimaru.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/yubimaru.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Desktop integration, in the freedesktop places under share/.
install(FILES ${yubimaru_packaging_dir}/yubimaru.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${yubimaru_packaging_dir}/yubimaru.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
    RENAME ${yubimaru_app_id}.metainfo.xml)

install(FILES ${yubimaru_packaging_dir}/icon/yubimaru.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${yubimaru_packaging_dir}/icon/png/${size}.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
        RENAME yubimaru.png)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
