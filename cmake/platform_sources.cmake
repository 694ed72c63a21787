# The platform back-ends: each facility that differs between the desktop and a web page has a
# file for each beside the other, and a build compiles its platform's only.
set(INK_DESKTOP_ONLY_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/net/web_curl.cpp
  ${CMAKE_SOURCE_DIR}/src/app/desktop_loop.cpp)
set(INK_BROWSER_ONLY_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/net/web_fetch.cpp
  ${CMAKE_SOURCE_DIR}/src/app/browser_loop.cpp)

# Drops the other platform's back-ends from the source list in `list_var`.
function(ink_platform_sources list_var)
  set(sources ${${list_var}})
  if(EMSCRIPTEN)
    list(REMOVE_ITEM sources ${INK_DESKTOP_ONLY_SOURCES})
  else()
    list(REMOVE_ITEM sources ${INK_BROWSER_ONLY_SOURCES})
  endif()
  set(${list_var} ${sources} PARENT_SCOPE)
endfunction()

# Where a program finds the built-in resources when it is not installed: the source tree, or on
# a web page the folder its data package unpacks to.
if(EMSCRIPTEN)
  set(INK_RESOURCES_AT_RUN /resources)
  # The browser compiler's standard library has coroutines only as an early draft in
  # std::experimental (platform/base/coroutine.h); it warns at every use that it will drop them.
  # Its -Wall also warns of an Update(...) beside the components' Update(), which the desktop's
  # does not.
  add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual)
  # The libraries are built static for the page, and their packages name them so.
  foreach(lib SDL2 SDL2_ttf SDL2_image SDL2_mixer)
    if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
      add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
    endif()
  endforeach()
else()
  set(INK_RESOURCES_AT_RUN ${CMAKE_SOURCE_DIR}/resources)
endif()
