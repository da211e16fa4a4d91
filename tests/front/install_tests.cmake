# The installed program (cmake --install into a folder of the test's own),
# run as a user would run it.
add_test(NAME installed_test COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/installed_test.sh ${CMAKE_BINARY_DIR}
                                     ${CMAKE_SOURCE_DIR}/samples/sample.pdf)
set_tests_properties(installed_test PROPERTIES TIMEOUT 900)

# The README's examples, on the sample.
add_test(NAME readme_examples_test COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/readme_examples_test.sh
                                           ${CMAKE_SOURCE_DIR}/README.md ${SHEAFCAST_BIN} ${CMAKE_SOURCE_DIR}/samples/sample.pdf)
set_tests_properties(readme_examples_test PROPERTIES TIMEOUT 600)
