# Run by CPack after it has built the Debian package. CPack gives a package
# maintainer scripts that call ldconfig whenever it holds a shared object
# under /usr/lib; ours are plug-ins that the registry names and the wizard
# loads by path, so the linker's cache has nothing to learn from them. The
# package is rebuilt without those scripts, with the machine's inventory
# folder and our own postrm, and with its files under /etc marked as conffiles
# (the administrator's to change; dpkg keeps their changes).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    # The wizard's package owns the machine's inventory folder, and removes what is in it on
    # purge; the server's package has nothing to do with it.
    get_filename_component(name "${package}" NAME)
    if(name MATCHES "^kestrinreg_")
        file(MAKE_DIRECTORY "${tree}/var/lib/kestrin")
        file(CHMOD "${tree}/var/lib/kestrin" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        file(COPY "${CPACK_KESTRIN_POSTRM}" DESTINATION "${tree}/DEBIAN"
             FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
    file(GLOB_RECURSE configuration RELATIVE "${tree}" "${tree}/etc/*")
    if(configuration)
        list(SORT configuration)
        list(TRANSFORM configuration PREPEND "/")
        list(JOIN configuration "\n" conffiles)
        file(WRITE "${tree}/DEBIAN/conffiles" "${conffiles}\n")
    endif()
    execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
