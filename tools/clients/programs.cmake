# pimo-clients [DIR] COMMAND: lists, exports and restores the client file; build/pimo-clients.
add_executable(pimo-clients ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(pimo-clients PRIVATE pimo_all)
