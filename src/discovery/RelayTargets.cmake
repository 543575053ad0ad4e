# The relay web API and the relay client: a library of their own beside the
# LAN discovery responder, above the session core and the online services.
add_library(daridadod_relay STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RelayClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RelayRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RelayWebApi.cpp
)
target_include_directories(daridadod_relay PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(daridadod_relay PUBLIC daridadod_session daridadod_online daridadod_platform)
