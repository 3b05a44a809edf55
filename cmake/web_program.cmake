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
  LINK_DEPENDS "${web_content};${CMAKE_SOURCE_DIR}/web/storage.js")
target_link_options(entourage_web PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's audio calls these; the first resumes sound on the first touch, click or key.
  # (a file, so no shell expands the names' dollar signs)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_functions.json"
  "-sEXPORTED_FUNCTIONS=_main,_entourage_probe,_entourage_capture,_entourage_report_when_synced,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/storage.js"
  "SHELL:--preload-file ${ENTOURAGE_CONTENT_SOURCE}@/content"
  "SHELL:--preload-file ${ENTOURAGE_WEB_FONT}@${ENTOURAGE_WEB_FONT}")
# The page and the browser tests' driver, copied whenever they change.
set(web_page_files "")
foreach(file index.html test_driver.js)
  add_custom_command(OUTPUT "${ENTOURAGE_WEB_OUTPUT}/${file}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${file}" "${ENTOURAGE_WEB_OUTPUT}/${file}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${file}" VERBATIM)
  list(APPEND web_page_files "${ENTOURAGE_WEB_OUTPUT}/${file}")
endforeach()
add_custom_target(entourage_web_page ALL DEPENDS ${web_page_files})
add_dependencies(entourage_web entourage_web_page)
