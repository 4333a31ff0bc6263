# Run by CPack on the staged package before it packs it (CPACK_PRE_BUILD_SCRIPTS): every folder
# becomes rwxr-xr-x. CMake creates the folders it installs into with the builder's umask, so a
# strict umask (077) would otherwise ship folders that only root can enter.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER folders EXCLUDE REGEX "/DEBIAN$")
foreach(folder IN ITEMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${folders})
    if(IS_DIRECTORY "${folder}")
        file(CHMOD "${folder}" PERMISSIONS
            OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
