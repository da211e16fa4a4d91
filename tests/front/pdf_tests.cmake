# The PDF side of the front: the fixtures are made at test time by linking
# the generator's library.
foreach(suite pdf_destinations_test pdf_bad_input_test pdf_write_ranges_test pdf_job_files_test pdf_page_labels_test
      pdf_outline_open_test pdf_job_documents_test pdf_cores_given_test pdf_read_from_bytes_test
      pdf_worker_pool_test)
  sheaf_native_test(${suite} ${CMAKE_CURRENT_SOURCE_DIR}/${suite}.cpp)
  target_link_libraries(${suite} PRIVATE sheafpdf sheafpdfgen_fixtures)
endforeach()
