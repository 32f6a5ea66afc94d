# Manual pages and the changelog are installed gzipped (-n: no name or time
# stamp, so builds repeat). The compressed file is built in OUTPUT_DIRECTORY
# when given (beside its program in the build tree), else in the current
# binary folder. COMPONENT server puts the file in the server's package.
function(kestrin_install_gzipped source destination)
    cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY;COMPONENT" "" ${ARGN})
    if(NOT ARG_OUTPUT_DIRECTORY)
        set(ARG_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    get_filename_component(name ${source} NAME)
    set(compressed ${ARG_OUTPUT_DIRECTORY}/${name}.gz)
    add_custom_command(
        OUTPUT ${compressed}
        COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${compressed}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
        COMMENT "Compressing ${name}")
    add_custom_target(gzip_${name} ALL DEPENDS ${compressed})
    if(ARG_COMPONENT)
        install(FILES ${compressed} DESTINATION ${destination} COMPONENT ${ARG_COMPONENT})
    else()
        install(FILES ${compressed} DESTINATION ${destination})
    endif()
endfunction()

# kestrin_install_man_page(page section [OUTPUT_DIRECTORY folder] [COMPONENT name])
function(kestrin_install_man_page source section)
    kestrin_install_gzipped(${source} ${CMAKE_INSTALL_MANDIR}/man${section} ${ARGN})
endfunction()
