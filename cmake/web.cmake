# The game as a web page: build/web/inkguard.html with its script, its WebAssembly and the
# resources packed beside it (inkguard.data), built by the `web` preset (scripts/web.sh).
set(INK_WEB_DIR ${CMAKE_SOURCE_DIR}/dist/web)
set_target_properties(inkguard PROPERTIES SUFFIX ".html")
# Routines catch what they throw (platform/core/routine.cpp), as on the desktop.
target_compile_options(inkguard_engine PUBLIC -fexceptions)
target_link_options(inkguard PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sFETCH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sENVIRONMENT=web
  # Debian's emscripten 3.1.6 calls its HTML minifier with a malformed command line.
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=[FS]
  # SDL's audio asks for these from its own script (the names start with $, so they are in a
  # file out of the shell's way); they start the sound at the first touch, click or key, as
  # browsers require.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${INK_WEB_DIR}/library_funcs.json
  --preload-file ${CMAKE_SOURCE_DIR}/resources@/resources
  --exclude-file "*.md"
  --pre-js ${INK_WEB_DIR}/pre.js
  --shell-file ${INK_WEB_DIR}/shell.html)
# The link packs the resources, so a changed, added or removed resource links again.
file(GLOB_RECURSE INK_WEB_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set_property(TARGET inkguard APPEND PROPERTY LINK_DEPENDS
  ${INK_WEB_DIR}/pre.js ${INK_WEB_DIR}/shell.html ${INK_WEB_DIR}/library_funcs.json
  ${INK_WEB_RESOURCES})
