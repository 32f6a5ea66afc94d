# Run by cmake --install: writes the hive naming the agent under the prefix
# actually installed into (--prefix, or /usr in the package, whose staging
# folder comes in through DESTDIR and is not named).
include(${CMAKE_CURRENT_LIST_DIR}/RegText.cmake)

kestrin_reg_escape(agent_path "${CMAKE_INSTALL_PREFIX}/${KESTRIN_AGENT_FILE}")
kestrin_reg_escape(browser_path "${CMAKE_INSTALL_PREFIX}/${KESTRIN_BROWSER_FILE}")
file(READ "${KESTRIN_HIVE_TEMPLATE}" hive)
string(REPLACE "@KESTRIN_AGENT_PATH@" "${agent_path}" hive "${hive}")
string(REPLACE "@KESTRIN_BROWSER_PATH@" "${browser_path}" hive "${hive}")
file(WRITE "${KESTRIN_HIVE_STAGE}/registry.reg" "${hive}")
file(INSTALL "${KESTRIN_HIVE_STAGE}/registry.reg" DESTINATION "${CMAKE_INSTALL_PREFIX}/${KESTRIN_HIVE_DIR}")
