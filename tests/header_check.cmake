# Every header compiles on its own: one generated file per header includes it and nothing else,
# built with the include path of the layer the header belongs to and no precompiled header.
option(INK_CHECK_HEADERS "Compile every header of src/ on its own" OFF)
if(NOT INK_CHECK_HEADERS)
  return()
endif()

set(header_check_dir ${CMAKE_BINARY_DIR}/header_check)
function(ink_header_check target root)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${root}/*.h)
  set(sources)
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${header})
    string(MAKE_C_IDENTIFIER ${relative} stem)
    set(source ${header_check_dir}/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${relative}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${target} OBJECT ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  foreach(layer ${ARGN})
    target_link_libraries(${target} PRIVATE ${layer})
  endforeach()
endfunction()

ink_header_check(header_check_engine platform box2d::box2d SDL2_ttf::SDL2_ttf
                 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer SDL2::SDL2
                 nlohmann_json::nlohmann_json CURL::libcurl SQLite::SQLite3 spdlog::spdlog)
target_include_directories(header_check_engine PRIVATE ${INK_ENGINE_INCLUDE})
target_compile_definitions(header_check_engine PRIVATE INK_VERSION="${PROJECT_VERSION}")

foreach(folder ${INK_GAME_FOLDERS} authoring)
  ink_header_check(header_check_${folder} ${folder} inkguard_game)
endforeach()
