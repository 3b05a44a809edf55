# The browser program (tools/web): game.js + game.wasm, the packed content game.data and our
# page, all in ENTOURAGE_WEB_OUTPUT (build/web/), a static folder any web server can serve.
set(ENTOURAGE_WEB_OUTPUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page, program and content go")
set(ENTOURAGE_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")

add_executable(entourage_web main/web_main.cpp main/web_stb.cpp)
set_source_files_properties(main/web_stb.cpp PROPERTIES COMPILE_OPTIONS -w)
target_link_libraries(entourage_web PRIVATE game_world platform_window autoplay)
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${ENTOURAGE_CONTENT_SOURCE}/*")
set_target_properties(entourage_web PROPERTIES
  OUTPUT_NAME game SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${ENTOURAGE_WEB_OUTPUT}"
  LINK_DEPENDS "${web_content}")
target_link_options(entourage_web PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_entourage_probe"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  "SHELL:--preload-file ${ENTOURAGE_CONTENT_SOURCE}@/content"
  "SHELL:--preload-file ${ENTOURAGE_WEB_FONT}@${ENTOURAGE_WEB_FONT}")
add_custom_command(TARGET entourage_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html"
          "${ENTOURAGE_WEB_OUTPUT}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/test_driver.js"
          "${ENTOURAGE_WEB_OUTPUT}/test_driver.js"
  VERBATIM)
