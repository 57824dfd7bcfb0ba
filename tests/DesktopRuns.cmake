# Read by ctest after the tests found in tests/programs and tests/ebook.
# A run of whole programs on a virtual screen mostly waits on windows: it
# shares the cores with the other tests and with one such run of the other
# lane, never with another of its own lane. The road and the runs that start
# the reader from a package or a link make one lane, the rest the other, so
# that both lanes take about as long; the longest start first.
foreach(test IN LISTS test_programs_TESTS test_ebook_TESTS)
  if(test MATCHES "^EbookEndToEnd\\.")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK desktop_road COST 3000)
  elseif(test MATCHES "^PackageEndToEnd\\.|^LinkWindowsProcess\\.")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK desktop_road COST 1000)
  elseif(test MATCHES "Process[./]" AND NOT test MATCHES "ProgramProcess\\.")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK desktop COST 1000)
  endif()
endforeach()

# xdotool's search dies on a window that goes while it reads it: the runs find
# windows through a wrapper that searches again then.
foreach(test IN LISTS test_programs_TESTS test_ebook_TESTS)
  if(test MATCHES "Process[./]|EndToEnd\\.")
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT_MODIFICATION
                         "PATH=path_list_prepend:${CMAKE_CURRENT_LIST_DIR}/support/xdo")
  endif()
endforeach()
