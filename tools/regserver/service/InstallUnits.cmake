# Run by cmake --install: writes the service naming the server under the prefix
# actually installed into, and installs the units where systemd looks for a
# package's units (/lib/systemd/system for /usr on Debian 12), or under any
# other prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(unit_dir /lib/systemd/system)
else()
    set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
endif()
file(READ "${KESTRIN_UNIT_SOURCE}/kestrin-regserver.service.in" service)
string(REPLACE "@KESTRIN_REGSERVER@" "${CMAKE_INSTALL_PREFIX}/${KESTRIN_SERVER_FILE}" service "${service}")
file(WRITE "${KESTRIN_UNIT_STAGE}/kestrin-regserver.service" "${service}")
file(INSTALL "${KESTRIN_UNIT_STAGE}/kestrin-regserver.service" "${KESTRIN_UNIT_SOURCE}/kestrin-regserver.socket"
     DESTINATION "${unit_dir}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
