# Read by ctest after the tests found in tests/programs and tests/ebook.
# A run of whole programs on a virtual screen mostly waits on windows: it
# shares the cores with the other tests, but not with another such run, and
# the longest start first so that no one of them is left to run at the end.
foreach(test IN LISTS test_programs_TESTS test_ebook_TESTS)
  if(test MATCHES "^EbookEndToEnd\\.")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK desktop COST 3000)
  elseif(test MATCHES "Process[./]|^PackageEndToEnd\\." AND NOT test MATCHES "ProgramProcess\\.")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK desktop COST 1000)
  endif()
endforeach()
