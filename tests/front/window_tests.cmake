# The front's side of the viewer window: its pictures of pages, made by the
# real pdftoppm (a stand-in on PATH notes how it was run).
sheaf_native_test(window_page_renderer_test ${CMAKE_CURRENT_LIST_DIR}/window_page_renderer_test.cpp
  ${CMAKE_SOURCE_DIR}/front/window/page_renderer.cpp ${CMAKE_SOURCE_DIR}/front/window/page_alone.cpp
  ${CMAKE_SOURCE_DIR}/front/host/process_group.cpp ${CMAKE_SOURCE_DIR}/front/run/signal_watch.cpp
  ${CMAKE_SOURCE_DIR}/front/run/file_writes.cpp)
target_link_libraries(window_page_renderer_test PRIVATE sheafpdf sheafpdfgen_fixtures Threads::Threads)
