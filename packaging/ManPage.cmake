# Manual pages and the changelog are installed gzipped (-n: no name or time
# stamp, so builds repeat). Further arguments go to install(): COMPONENT server
# puts the file in the server's package.
function(kestrin_install_gzipped source destination)
    get_filename_component(name ${source} NAME)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(
        OUTPUT ${compressed}
        COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${compressed}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
        COMMENT "Compressing ${name}")
    add_custom_target(gzip_${name} ALL DEPENDS ${compressed})
    install(FILES ${compressed} DESTINATION ${destination} ${ARGN})
endfunction()

function(kestrin_install_man_page source section)
    kestrin_install_gzipped(${source} ${CMAKE_INSTALL_MANDIR}/man${section} ${ARGN})
endfunction()
