# Installs ゆびまる the way a desktop program is laid out (paths under the prefix):
#   bin/yubimaru                    the launcher: scripts/yubimaru-launch, which prepares the
#                                   per-user folder and starts the program in it
#   libexec/yubimaru/yubimaru       the program itself
#   share/yubimaru/defaults/        the shipped "Key.conf" and sounds the launcher copies
#   share/applications, share/metainfo, share/icons/hicolor
#                                   the desktop entry, the AppStream data and the icon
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

install(TARGETS yubimaru RUNTIME DESTINATION ${yubimaru_program_dir})

install(FILES
    ${PROJECT_SOURCE_DIR}/data/Key.conf
    ${PROJECT_SOURCE_DIR}/data/failed.wav
    ${PROJECT_SOURCE_DIR}/data/newrecord.wav
    DESTINATION ${yubimaru_data_dir})

# The launcher takes the program and the data folder as its two arguments, and without them
# finds both relative to its own place ("${1:-$here/...}", "${2:-$here/...}"). The installed
# launcher is the same script with those two defaults set to where this install puts them.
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

# Sets the default of the launcher's argument ARGUMENT (1 or 2) to "$here/<path>"; stops if the
# script no longer has that default, so a change to it cannot leave a launcher that misses.
function(yubimaru_set_launcher_default text_var argument path)
    set(default_pattern "\\\${${argument}:-\\\$here/[^}]*}")
    string(REGEX MATCH "${default_pattern}" found "${${text_var}}")
    if(NOT found)
        message(FATAL_ERROR "scripts/yubimaru-launch no longer has a default \"\${${argument}:-\$here/...}\" "
            "for its argument ${argument}; update ${CMAKE_CURRENT_FUNCTION_LIST_FILE} to match it.")
    endif()
    string(REGEX REPLACE "${default_pattern}" "\${${argument}:-\$here/${path}}" text "${${text_var}}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

function(yubimaru_configure_launcher source output)
    yubimaru_relative_dir("${CMAKE_INSTALL_BINDIR}" "${yubimaru_program_dir}/yubimaru" program_from_bin)
    yubimaru_relative_dir("${CMAKE_INSTALL_BINDIR}" "${yubimaru_data_dir}" data_from_bin)

    file(READ "${source}" text)
    yubimaru_set_launcher_default(text 1 "${program_from_bin}")
    yubimaru_set_launcher_default(text 2 "${data_from_bin}")
    # Written beside and copied over only when changed, so a reconfigure does not make the
    # installed launcher look new.
    file(WRITE "${output}.new" "${text}")
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
endfunction()

set(yubimaru_launcher_source ${PROJECT_SOURCE_DIR}/scripts/yubimaru-launch)
set(yubimaru_launcher ${PROJECT_BINARY_DIR}/packaging/yubimaru)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${yubimaru_launcher_source})
yubimaru_configure_launcher(${yubimaru_launcher_source} ${yubimaru_launcher})
install(PROGRAMS ${yubimaru_launcher} DESTINATION ${CMAKE_INSTALL_BINDIR})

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
